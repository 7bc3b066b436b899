#pragma once
#include <memory>
#include <vector>

#include "foundation/BaseTableViewController.h"
#include "ui/TableViewCell.h"

namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui
class ZQVUserInfoModel;

// One child in the parent's children list: picture, name, and school and class.
class ZQVUserInfoTableViewCell : public ui::TableViewCell {
 public:
  ZQVUserInfoTableViewCell();
  static std::shared_ptr<ZQVUserInfoTableViewCell> initWithStyle(const std::string& reuseIdentifier);
  static double heightForRowAtIndexPath();
  void showController(const ZQVUserInfoModel& child);

  const std::shared_ptr<ui::ImageView>& headView() const { return headView_; }
  const std::shared_ptr<ui::Label>& nameLabel() const { return nameLabel_; }
  const std::shared_ptr<ui::Label>& othenLabel() const { return othenLabel_; }
  const std::shared_ptr<ui::View>& lineView() const { return lineView_; }
  const std::shared_ptr<ui::ImageView>& accessImageView() const { return accessImageView_; }  // never made
  const char* className() const override { return "ZQVUserInfoTableViewCell"; }

 private:
  std::shared_ptr<ui::ImageView> headView_;
  std::shared_ptr<ui::Label> nameLabel_, othenLabel_;
  std::shared_ptr<ui::View> lineView_;
  std::shared_ptr<ui::ImageView> accessImageView_;
};

// A plain row kept for the children screens; nothing shows it.
class ZQVChildMsgTableViewCell : public ui::TableViewCell {
 public:
  using ui::TableViewCell::TableViewCell;
  const char* className() const override { return "ZQVChildMsgTableViewCell"; }
};

// "我的孩子": the children bound to the signed-in parent, read again at each appearance and whenever
// the record changes (an answer that came while the list shows), a tap opens a child's information;
// the bind screen from the bar's picture or, without children, from an empty view ("没有绑定孩子").
class ZQVMyChildViewController : public BaseTableViewController {
 public:
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void rightItemAction() override;
  void noChildViewShow();
  void addChildClicck();
  void goAddChildPage();
  // An action sheet's answer: index 0 opens the bind screen.
  void actionSheetClickedButtonAtIndex(long buttonIndex);

  int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
  std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  std::optional<double> tableViewHeightForHeaderInSection(ui::TableView& tableView, int section) override;
  ui::ViewPtr tableViewViewForHeaderInSection(ui::TableView& tableView, int section) override;
  ui::TableViewCellPtr tableViewCellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

  const std::shared_ptr<ui::View>& nochildView() const { return nochildView_; }
  const std::shared_ptr<ui::Label>& nochildLable() const { return nochildLable_; }
  const std::shared_ptr<ui::Button>& addChildButton() const { return addChildButton_; }
  const std::shared_ptr<ui::ImageView>& noChildImageView() const { return noChildImageView_; }
  const std::vector<std::shared_ptr<ZQVUserInfoModel>>& dataSource() const { return dataSource_; }

 private:
  void buildNoChildView();
  void readChildren();
  // The bar's title and right item for the children read.
  void showBar();
  void recordChanged();

  std::shared_ptr<ui::View> nochildView_;
  std::shared_ptr<ui::Label> nochildLable_;
  std::shared_ptr<ui::Button> addChildButton_;
  std::shared_ptr<ui::ImageView> noChildImageView_;
  std::vector<std::shared_ptr<ZQVUserInfoModel>> dataSource_;
};
