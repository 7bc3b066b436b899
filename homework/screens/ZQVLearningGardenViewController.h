#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/BaseTableViewController.h"
#include "homework/ZQVLearningGardenManager.h"
#include "homework/screens/ZQVLineDownHomeWorkDetailsViewController.h"

namespace ui {
class Button;
class ImageView;
class Label;
class ScrollView;
}  // namespace ui
class ZQVPromptLoginView;
class ZQVNODataErrView;
class ZQVLGChildHeadView;
class ZQVUserInfoModel;

// The homework tab's root screen ("作业"). Signed in with children, a paged child switcher heads the
// list and the chosen child's unfinished homework follows under day rows; "历史作业" opens that
// child's history. Not signed in, without children, for a child without a class and without
// homework it shows the matching prompt. A sign-in or sign-out rebuilds the switcher and empties the
// rows; an answer is taken only while the list still shows what its request was sent for (the same
// child in the same classes, no later refresh); any other answer is dropped, but still ends the wait
// when no later request is pending. A change of the record's children (a child bound or let go)
// rebuilds the switcher too; the chosen child is always one of its pages.
// The switcher keeps the children's ids only: the chosen child is the record's child of its page's
// id as the record is now, and when a change of the record gives that child other classes (a class
// joined, the record read again) the list below follows them.
class ZQVLearningGardenViewController : public BaseTableViewController,
                                        public ZQVLineDownHomeWorkDetailsViewControllerDelegate {
 public:
  static constexpr const char* kTitle = "作业";
  static constexpr const char* kLoginComplete = "LEARNINGGARDEN_LOGINCOMPLETE";
  static constexpr const char* kTransformHeadPortrait = "LEARNINGGARDEN_TRANSFORMHEADPORTRAIT";
  static constexpr double kSwitcherHeight = 150;
  static constexpr const char* kHomeworkCell = "ZQVRemainHomeworkTableViewCell";

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void leftItemAction() override;
  void rightItemAction() override;
  void refreshLoad() override;
  void scrollViewDidEndDeceleratingSubView(ui::ScrollView& scrollView) override;
  int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
  std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  ui::TableViewCellPtr tableViewCellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

  // Shows that child's page and homework once the switcher holds every child.
  void goChlidPage(const std::string& childUserId);
  void sumbitLineDownHomeWorkSuccessful() override;

  void setTheNavTabBar();
  void loginView();
  void reLoadViewCtrl();
  void loginComplete();
  void transformHeadPortrait();
  void refreshLoad(int index);
  void createChlidsScrollView();
  void showMoreChildsHint();
  void createChilds();
  void goNextChild(int index);
  void onChildHintLeftCliok();
  void onChildHintRightCliok();
  void addChilds();
  void addClass();

  int childItem() const { return childItem_; }
  bool isReLogin() const { return isReLogin_; }
  const std::optional<std::string>& selectChildId() const { return selectChildId_; }
  // The user ids of the children the switcher was last built for, in its pages' order.
  const std::optional<std::vector<std::string>>& childs() const { return childs_; }
  const HomeworkRows& dataSource() const { return dataSource_; }
  const std::vector<std::shared_ptr<ZQVLGChildHeadView>>& childHeadArr() const { return childHeadArr_; }
  const std::shared_ptr<ui::View>& chldView() const { return chldView_; }
  const std::shared_ptr<ui::ScrollView>& chlidsScrollView() const { return chlidsScrollView_; }
  const std::shared_ptr<ui::Label>& childHintLabel() const { return childHintLabel_; }
  const std::shared_ptr<ui::Button>& childHintLeftImage() const { return childHintLeftImage_; }
  const std::shared_ptr<ui::Button>& childHintRightImage() const { return childHintRightImage_; }
  const std::shared_ptr<ZQVPromptLoginView>& promptLoginView() const { return promptLoginView_; }
  const std::shared_ptr<ZQVNODataErrView>& noChildsView() const { return noChildsView_; }
  const std::shared_ptr<ZQVNODataErrView>& noClassView() const { return noClassView_; }
  const std::shared_ptr<ui::View>& noHomeWorkView() const { return noHomeWorkView_; }

 private:
  std::vector<std::shared_ptr<ZQVUserInfoModel>> currentChildren() const;
  // The record's child of the switcher's page, as the record is now; nothing past the pages or when
  // the record no longer holds that child.
  std::shared_ptr<ZQVUserInfoModel> chosenChild() const;
  // The id of the switcher's page `index`; empty past its pages.
  std::string shownId(int index) const;
  // How many children the switcher shows.
  int shownCount() const;
  // Rebuilds the switcher when the record's children are no longer those it shows (or after a
  // sign-in), keeping the child it showed while that child is still there; true when it rebuilt.
  bool showCurrentChildren();
  // The record changed: the switcher and its list follow its children.
  void recordChanged();
  // `sent` is the refresh that sent the request, `sentFor` what the list showed then (listedFor_).
  void homeworkAnswered(std::uint64_t sent, const std::string& sentFor,
                        const std::optional<std::vector<HomeWorkPtr>>& list, const std::optional<sys::Error>& error);
  // Whatever the list showed before is replaced: an answer still to come for it is outdated.
  void supersedeRequests() { ++refreshes_; }
  // The refresh ends and the wait goes: nothing is pending for what the list shows.
  void endWait();
  void showNoHomeWorkView();
  void scrollToPage(int index, bool animated);
  // Pops the navigation back to this screen (or the tab bar holding it).
  void popToSelf();

  bool isReLogin_ = false;
  int childItem_ = 0;
  std::optional<std::string> selectChildId_;
  std::optional<std::vector<std::string>> childs_;
  // The child, and its classes, the list below the switcher was last filled for (its homework or
  // the no-class view).
  std::string listedFor_;
  // The refreshes made so far (each one makes older answers outdated), and the one whose request the
  // wait stands for (0: none).
  std::uint64_t refreshes_ = 0;
  std::uint64_t awaited_ = 0;
  HomeworkRows dataSource_;
  std::vector<std::shared_ptr<ZQVLGChildHeadView>> childHeadArr_;
  std::shared_ptr<ui::View> chldView_;
  std::shared_ptr<ui::ImageView> chldBgImageView_;
  std::shared_ptr<ui::ScrollView> chlidsScrollView_;
  std::shared_ptr<ui::Label> childHintLabel_;
  std::shared_ptr<ui::Button> childHintLeftImage_;
  std::shared_ptr<ui::Button> childHintRightImage_;
  std::shared_ptr<ZQVPromptLoginView> promptLoginView_;
  std::shared_ptr<ZQVNODataErrView> noChildsView_;
  std::shared_ptr<ZQVNODataErrView> noClassView_;
  std::shared_ptr<ui::View> noHomeWorkView_;
};
