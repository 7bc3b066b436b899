#pragma once
#include <memory>
#include <string>
#include <vector>

#include "ui/TableView.h"
#include "ui/View.h"

namespace ui {
class ImageView;
}

class ZQVHomeSchoolUpDownViewDelegate {
 public:
  virtual ~ZQVHomeSchoolUpDownViewDelegate() = default;
  // The id of the chosen row, or kOutside for a touch beside the rows.
  virtual void isUpDownClickItem(long item) = 0;
};

// The home-school "+" menu: a white panel of rows (picture and title, 42 points each) hanging from
// the right of the bar. A row reports its id, not its position; a touch on the menu beside the
// panel reports kOutside.
class ZQVHomeSchoolUpDownView : public ui::View, public ui::TableViewDataSource, public ui::TableViewDelegate {
 public:
  static constexpr double kRowHeight = 42;
  static constexpr double kPanelWidth = 138;
  static constexpr double kTopMargin = 13;
  static constexpr double kBottomMargin = 4;
  static constexpr long kOutside = -11;

  explicit ZQVHomeSchoolUpDownView(const ui::Rect& frame = {});

  // Lays the menu out for the current rows.
  void showHomeSchoolUpDownView();
  ui::Rect tableViewFrameWithImageArrayCount(std::size_t count) const;
  ui::Rect selfFrameWithImageArrayCount(std::size_t count) const;
  std::shared_ptr<ui::View> itemButtonIconTitle(const std::string& iconFile, const std::string& title) const;

  int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
  ui::TableViewCellPtr tableViewCellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override {
    return kRowHeight;
  }
  void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void touchesBegan(const ui::Touches& touches, const ui::Event& event) override;

  void setImageNameArr(std::vector<std::string> names) { imageNameArr_ = std::move(names); }
  void setTextArr(std::vector<std::string> texts) { textArr_ = std::move(texts); }
  void setIdArr(std::vector<std::string> ids) { idArr_ = std::move(ids); }
  const std::vector<std::string>& imageNameArr() const { return imageNameArr_; }
  const std::vector<std::string>& textArr() const { return textArr_; }
  const std::vector<std::string>& idArr() const { return idArr_; }
  void setDelegate(const std::shared_ptr<ZQVHomeSchoolUpDownViewDelegate>& delegate) { delegate_ = delegate; }
  const std::shared_ptr<ui::TableView>& tableview() const { return tableview_; }
  const std::shared_ptr<ui::View>& panel() const { return panel_; }
  long item() const { return item_; }
  const char* className() const override { return "ZQVHomeSchoolUpDownView"; }

 private:
  std::vector<std::string> imageNameArr_, textArr_, idArr_;
  std::weak_ptr<ZQVHomeSchoolUpDownViewDelegate> delegate_;
  std::shared_ptr<ui::View> panel_;
  std::shared_ptr<ui::ImageView> background_;
  std::shared_ptr<ui::TableView> tableview_;
  long item_ = 0;
};
