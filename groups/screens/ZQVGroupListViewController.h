#pragma once
#include <memory>
#include <string>
#include <vector>

#include "foundation/BaseTableViewController.h"
#include "groups/ZQVChatManager.h"
#include "kits/ChatDelegate.h"
#include "ui/AlertView.h"

struct ZQVChatGroupModel;
namespace ui {
class ImageView;
}  // namespace ui

// "我的群组": the signed-in user's groups from the chat manager, each opening its group chat, with
// a menu to join or create a group. An empty list asks the service once per appearance.
class ZQVGroupListViewController : public BaseTableViewController,
                                   public ZQVChatManagerDelegate,
                                   public kits::ChatDelegate,
                                   public ui::ActionSheetDelegate {
 public:
  ~ZQVGroupListViewController() override;

  void viewWillAppear(bool animated) override;
  void leftBackNavBar() override;
  void viewDidLoad() override;

  int numberOfSectionsInTableView(ui::TableView& tableView) override { return 1; }
  int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
  ui::TableViewCellPtr tableViewCellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

  // Fetches the groups from the service; also the pull-down.
  void refreshLoad() override;
  // The messaging kit's report that the group list changed: reloads whatever its error.
  void didUpdateGroupList(const std::vector<kits::ChatGroup>& groups, const std::optional<sys::Error>& error) override;
  // The kit's report that a group's information changed: reloads unless it carries an error.
  void groupDidUpdateInfo(const kits::ChatGroup& group, const std::optional<sys::Error>& error) override;
  virtual void addNoContentTitle();
  virtual void clearPromptViewTitle();
  // Rows from the chat manager; an empty list fetches (once per appearance) and shows the empty view.
  virtual void reloadDataSource();
  void groupUpdated() override;
  void rightItemAction() override;
  void actionSheetClickedButtonAtIndex(ui::ActionSheet& sheet, int buttonIndex) override;
  void goAddClassPage();
  void goCreateGroup();

  std::vector<std::shared_ptr<ZQVChatGroupModel>>& dataSource() { return dataSource_; }
  const std::shared_ptr<ui::ImageView>& noContentTitleImageView() const { return noContentTitleImageView_; }
  const std::shared_ptr<ui::ActionSheet>& groupMenu() const { return groupMenu_; }

  // Pops `navigation` to its first group list (or a screen derived from it), else to its root.
  static void popToGroupList(const std::shared_ptr<ui::NavigationController>& navigation);
  // The same without the root: false, and nothing moves, when no group list is in `navigation`.
  static bool popToGroupListBelow(const std::shared_ptr<ui::NavigationController>& navigation);

 private:
  void event(const std::string& name);
  std::vector<std::shared_ptr<ZQVChatGroupModel>> dataSource_;
  std::shared_ptr<ui::ImageView> noContentTitleImageView_;
  std::shared_ptr<ui::ActionSheet> groupMenu_;
  bool fetchedWhileEmpty_ = false;
};
