#pragma once
#include <memory>
#include <optional>
#include <string>

#include "english/VerboPageParts.h"
#include "english/ZQVVerboRecords.h"
#include "readalong/ZQVLinkReadViewController.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"

namespace ui {
class Button;
class ImageView;
class Label;
class NavigationController;
}  // namespace ui
class ZQVUserInfoModel;

// The child's own standing: "我的 ", an "A" badge and the count, or "第<n>名" once on the list.
class ZQVRankingListTitleView : public ui::View {
 public:
  explicit ZQVRankingListTitleView(const ui::Rect& frame);
  // " ：<count>个 " with the badge; the count still needed is not shown.
  void setCountLabelCount(const std::string& count, const std::string& inRanking);
  // "第<place>名" without the badge.
  void setInIntegralTuleList(const std::string& place);
  const std::shared_ptr<ui::Label>& meLabel() const { return meLabel_; }
  const std::shared_ptr<ui::Label>& aLabel() const { return aLabel_; }
  const std::shared_ptr<ui::Label>& aCountLable() const { return aCountLable_; }
  const char* className() const override { return "ZQVRankingListTitleView"; }

 private:
  void showSubLabel();
  std::shared_ptr<ui::Label> meLabel_;
  std::shared_ptr<ui::Label> aLabel_;
  std::shared_ptr<ui::Label> aCountLable_;
};

// One place of the list: medal (or the place on a plain badge from 4 on), avatar, name, school and
// the A count.
class ZQVRankingListTableViewCell : public ui::TableViewCell {
 public:
  ZQVRankingListTableViewCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier);
  static double tableviewCellH() { return 73; }
  void showContentRanking(const ZQVVerboBaintegralRuleModel& entry);
  static std::string rankImage(const std::string& rank);
  void rankText(const std::string& rank);

  const std::shared_ptr<ui::View>& bgView() const { return bgView_; }
  const std::shared_ptr<ui::ImageView>& medalImageView() const { return medalImageView_; }
  const std::shared_ptr<ui::ImageView>& userImageView() const { return userImageView_; }
  const std::shared_ptr<ui::Label>& userNameLabel() const { return userNameLabel_; }
  const std::shared_ptr<ui::Label>& userSchoolLabel() const { return userSchoolLabel_; }
  const std::shared_ptr<ui::Label>& aLabel() const { return aLabel_; }
  const std::shared_ptr<ui::Label>& aCountLabel() const { return aCountLabel_; }
  const std::shared_ptr<ui::Label>& rankLabel() const { return rankLabel_; }
  const std::shared_ptr<ui::View>& lineView() const { return lineView_; }
  const char* className() const override { return "ZQVRankingListTableViewCell"; }

 private:
  void createElement();
  std::shared_ptr<ui::View> bgView_;
  std::shared_ptr<ui::ImageView> medalImageView_;
  std::shared_ptr<ui::ImageView> userImageView_;
  std::shared_ptr<ui::Label> userNameLabel_;
  std::shared_ptr<ui::Label> userSchoolLabel_;
  std::shared_ptr<ui::Label> aLabel_;
  std::shared_ptr<ui::Label> aCountLabel_;
  std::shared_ptr<ui::Label> rankLabel_;
  std::shared_ptr<ui::View> lineView_;
};

// "排行榜", the entry box's third page: this month's A-grade list with the season's picture, the
// child's own standing and up to 50 places. Loaded once, when the page is first shown. A record
// with nothing in it (a reply without its "data") is taken as no record.
class ZQVVerboIntegralRuleViewController : public VerboPageScreen {
 public:
  // No background picture (the page draws its gradient) and the white leave button.
  ZQVVerboIntegralRuleViewController();
  void viewDidLoad() override;
  // The list is the frame's table over the whole page: no white panel, no bottom bar.
  void createTableView() override {}
  void createBotView() override {}
  bool prefersStatusBarHidden() const override { return true; }
  // The leave button: asks before leaving the section.
  void leftBackNavBar() override;

  void topViewShowSubView();
  void topViewTitle();
  void topViewRightButton();
  // "奖励规则": the rules page.
  void topViewRightButtonClick();
  void createLayerView();
  void createDataImageVIew();
  void loadDataSource();

  int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
  ui::TableViewCellPtr tableViewCellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  std::optional<double> tableViewHeightForHeaderInSection(ui::TableView&, int) override { return 0.0; }
  void scrollViewDidScroll(ui::ScrollView& scrollView) override;

  std::shared_ptr<ZQVUserInfoModel> student;
  std::weak_ptr<ui::NavigationController> boxNavigationController;

  const std::optional<ZQVMeVerboBaintegralRuleModel>& integralRuleModel() const { return integralRuleModel_; }
  const std::shared_ptr<ui::Button>& rulesButton() const { return rulesButton_; }
  const std::shared_ptr<ui::Label>& monthLabel() const { return monthLabel_; }
  const std::shared_ptr<ui::Label>& dayLabel() const { return dayLabel_; }
  const std::shared_ptr<ZQVRankingListTitleView>& rankingTitleView() const { return rankingTitleView_; }

 private:
  void rankingArrived(const std::optional<ZQVMeVerboBaintegralRuleModel>& ranking);

  std::optional<ZQVMeVerboBaintegralRuleModel> integralRuleModel_;
  std::shared_ptr<ui::View> layerView_;
  std::shared_ptr<ui::Button> rulesButton_;
  std::shared_ptr<ui::View> tableViewHeadView_;
  std::shared_ptr<ui::ImageView> dataImageVIew_;
  std::shared_ptr<ui::Label> monthLabel_;
  std::shared_ptr<ui::Label> dayLabel_;
  std::shared_ptr<ZQVRankingListTitleView> rankingTitleView_;
};
