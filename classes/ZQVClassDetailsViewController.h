#pragma once
#include <memory>
#include <optional>
#include <string>

#include "accounts/ZQVClassInfoModel.h"
#include "foundation/BaseTableViewController.h"
#include "foundation/ZQVShareFinishReceiver.h"
#include "kits/ChatTypes.h"

class ClassesSocial;
class ZQVClassDetailsHeadView;
class ZQVPartScialView;
class ZQVTopNavigationView;
namespace ui {
class AlertView;
}

// "班级详情": one class's picture, school and name, its code with a share panel, the way to its
// members, muting the class group's push notifications and clearing the class group's chat. The
// screen draws its own top bar and hides the navigation bar while it is on top.
class ZQVClassDetailsViewController : public BaseTableViewController, public ZQVShareFinishReceiver {
 public:
  // Posted with {"groupId"} when the class chat is cleared, so an open chat of it empties too.
  static constexpr const char* kRemoveAllMessages = "RemoveAllMessages";

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  // The class shown; set before the screen loads.
  const ZQVClassInfoModel& classInfoModel() const { return classInfoModel_; }
  void setClassInfoModel(const ZQVClassInfoModel& model) { classInfoModel_ = model; }

  // The user's group of that id, else a group made from the id alone.
  kits::ChatGroup getIMGroupWithIMGroupID(const std::string& groupId);
  // On: the group's push notifications are ignored; off: received again.
  void isIgnoreGroup(bool ignore);
  void goClassPage();
  void clearAction();
  void showPartScialView();
  // Shares the class code to "qq" or "wxsession".
  void partScialClick(const std::string& platform);
  void sendSMS();
  void partScialClickFuzhi();
  // A class code shared to WeChat or QQ: the screen stays as it is.
  void socialFinish(const std::string&) override {}
  void leftBackNavBar() override;
  void showBgImageView();
  // The share link of the class code for the signed-in user.
  std::string shareLink() const;

  // --- Table ---
  int numberOfSectionsInTableView(ui::TableView& tableView) override { return 3; }
  int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
  ui::TableViewCellPtr tableViewCellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView& tableView,
                                                         const ui::IndexPath& indexPath) override;
  std::optional<double> tableViewHeightForHeaderInSection(ui::TableView& tableView, int section) override;
  ui::ViewPtr tableViewViewForHeaderInSection(ui::TableView& tableView, int section) override;
  void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

  const std::optional<kits::ChatGroup>& imGroup() const { return imGroup_; }
  const std::shared_ptr<ZQVTopNavigationView>& topNavigationView() const { return topNavigationView_; }
  const std::shared_ptr<ZQVClassDetailsHeadView>& classDetailsHeadView() const { return classDetailsHeadView_; }
  const std::shared_ptr<ZQVPartScialView>& partScialView() const { return partScialView_; }
  const std::shared_ptr<ClassesSocial>& social() const { return social_; }

 private:
  // Whether the class group's push notifications are off, from the kit's record of the group.
  bool groupIsIgnored();

  ZQVClassInfoModel classInfoModel_;
  std::optional<kits::ChatGroup> imGroup_;
  std::shared_ptr<ZQVTopNavigationView> topNavigationView_;
  std::shared_ptr<ZQVClassDetailsHeadView> classDetailsHeadView_;
  std::shared_ptr<ZQVPartScialView> partScialView_;
  std::shared_ptr<ClassesSocial> social_;
  std::shared_ptr<ui::AlertView> clearAlert_;
};
