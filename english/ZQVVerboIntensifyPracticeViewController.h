#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "english/ZQVVerboRecords.h"
#include "foundation/BaseViewController.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"

namespace ui {
class Button;
class ImageView;
class Label;
class NavigationController;
}  // namespace ui
class ZQVSegmentedControl;
class ZQVUserInfoModel;

// One word group: its name, "共 <n>个 词汇" and the grade badge, over a dashed rule.
class ZQVVerboIntensifyPracticeTableViewCell : public ui::TableViewCell {
 public:
  ZQVVerboIntensifyPracticeTableViewCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier);
  void showCellWithModel(const ZQVStrengthenPracticeModel& group);
  // "4" to "1" the A to D badges, anything else the record button.
  static std::string scoreImageWithModel(const ZQVStrengthenPracticeModel& group);
  static double cellHeightWithModel(const ZQVStrengthenPracticeModel&) { return 66; }
  static ui::AttributedString attributeStringWithModel(const ZQVStrengthenPracticeModel& group);

  const std::shared_ptr<ui::View>& bgView() const { return bgView_; }
  const std::shared_ptr<ui::View>& dashLine() const { return dashLine_; }
  const std::shared_ptr<ui::Label>& itemNameLabel() const { return itemNameLabel_; }
  const std::shared_ptr<ui::Label>& detailsLabel() const { return detailsLabel_; }
  const std::shared_ptr<ui::ImageView>& scoreImageView() const { return scoreImageView_; }
  const char* className() const override { return "ZQVVerboIntensifyPracticeTableViewCell"; }

 private:
  std::shared_ptr<ui::View> bgView_;
  std::shared_ptr<ui::View> dashLine_;
  std::shared_ptr<ui::Label> itemNameLabel_;
  std::shared_ptr<ui::Label> detailsLabel_;
  std::shared_ptr<ui::ImageView> scoreImageView_;
};

// "强化练习", the entry box's second page: two word banks ("分类单词", "小升初词库") with their word
// and learned-group counts, and the bank's groups. A group opens its word reading (or the words
// with scores once all are recorded); a finished reading ("HAVE_DONE_READ") reloads the bank.
// An answer for the bank no longer chosen is dropped.
class ZQVVerboIntensifyPracticeViewController : public BaseViewController,
                                                public ui::TableViewDataSource,
                                                public ui::TableViewDelegate {
 public:
  static constexpr const char* kHaveDoneRead = "HAVE_DONE_READ";

  void viewDidLoad() override;
  bool prefersStatusBarHidden() const override { return true; }
  // The leave button: asks before leaving the section.
  void leftBackNavBar() override;

  // Loads bank `index` + 1.
  void selectedSegmentIndex(long index);
  void reloadData();
  void loadStrengthenDetails(const ZQVStrengthenPracticeModel& group);

  int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
  ui::TableViewCellPtr tableViewCellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

  std::shared_ptr<ZQVUserInfoModel> student;
  std::weak_ptr<ui::NavigationController> boxNavigationController;
  std::string bgImageName = "verbo_view_bg";
  std::string topLeftButtonImageName = "verbo_logout_btn_image";

  const std::vector<ZQVStrengthenPracticeModel>& dataSource() const { return dataSource_; }
  const std::shared_ptr<ZQVSegmentedControl>& segmentedControl() const { return segmentedControl_; }
  const std::shared_ptr<ui::View>& topView() const { return topView_; }
  const std::shared_ptr<ui::Button>& topLeftButton() const { return topLeftButton_; }
  const std::shared_ptr<ui::Label>& topWordsArrayLabel() const { return topWordsArrayLabel_; }
  const std::shared_ptr<ui::Label>& topWordsNumLabel() const { return topWordsNumLabel_; }
  const std::shared_ptr<ui::View>& tableviewBgView() const { return tableviewBgView_; }
  const std::shared_ptr<ui::TableView>& tableview() const { return tableview_; }

 private:
  void groupsArrived(long index, const std::optional<std::vector<ZQVStrengthenPracticeModel>>& groups,
                     const std::optional<std::string>& allWordCount, const std::optional<std::string>& learnedCount,
                     const std::optional<sys::Error>& error);

  std::vector<ZQVStrengthenPracticeModel> dataSource_;
  std::shared_ptr<ZQVSegmentedControl> segmentedControl_;
  std::shared_ptr<ui::ImageView> bgImageView_;
  std::shared_ptr<ui::View> topView_;
  std::shared_ptr<ui::Button> topLeftButton_;
  std::shared_ptr<ui::View> topWordsNumView_;
  std::shared_ptr<ui::Label> topWordsArrayLabel_;
  std::shared_ptr<ui::Label> topWordsNumLabel_;
  std::shared_ptr<ui::View> tableviewBgView_;
  std::shared_ptr<ui::TableView> tableview_;
};
