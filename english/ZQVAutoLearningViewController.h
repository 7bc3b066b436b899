#pragma once
#include <memory>
#include <vector>

#include "english/ZQVAutoLearningTableViewCell.h"
#include "foundation/BaseTableViewController.h"

class ZQVPromptLoginView;
class ZQVUserInfoModel;

// The learning tab's root screen: five product cards (the English section and four web products of
// the service). A card opens its product for a child, its round button the English section or a
// web product's scanner page; the parent picks the child in an overlay when there are several, and
// goes to "我的孩子" when there is none. While nobody is signed in the sign-in prompt covers it; a
// sign-in or sign-out while the tab is selected goes back to the tab.
class ZQVAutoLearningViewController : public BaseTableViewController, public ZQVAutoLearningDelegate {
 public:
  static constexpr const char* kTitle = "学习";
  static constexpr const char* kLoginComplete = "AUTOLEARNING_LOGINCOMPLETE";
  static constexpr const char* kTransformHeadPortrait = "AUTOLEARNING_TRANSFORMHEADPORTRAIT";

  ~ZQVAutoLearningViewController() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  // "me" opens the personal drawer.
  void leftItemAction() override;
  void loginComplete();
  void transformHeadPortrait();
  // Takes the sign-in prompt off, and lays it over the screen again while nobody is signed in.
  void loginView();
  void refreshLoad() override;
  void loadDataSource();

  // Opens the product at `itemIndex` for the child.
  void pushItemViewControllerStudent(const std::shared_ptr<ZQVUserInfoModel>& student, long itemIndex);
  void clickAutoLearningType(long type) override;

  int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
  ui::TableViewCellPtr tableViewCellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

  const std::vector<ZQVAutoLearningModel>& dataSource() const { return dataSource_; }
  const std::shared_ptr<ZQVPromptLoginView>& promptLoginView() const { return promptLoginView_; }
  const std::shared_ptr<ZQVAutoLearningChooseChildView>& changeChildView() const { return changeChildView_; }
  bool isReLogin() const { return isReLogin_; }

 private:
  // Picks the child (at once, by the overlay, or none: "我的孩子"), then runs `then` with it.
  void chooseChild(std::function<void(const std::shared_ptr<ZQVUserInfoModel>&)> then);
  void removeChooser();
  void showTableForUser();

  std::vector<ZQVAutoLearningModel> dataSource_;
  std::shared_ptr<ZQVPromptLoginView> promptLoginView_;
  std::shared_ptr<ZQVAutoLearningChooseChildView> changeChildView_;
  bool isReLogin_ = false;
};
