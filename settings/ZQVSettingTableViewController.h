#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "foundation/BaseViewController.h"
#include "settings/ZQVSettingCellShowModel.h"
#include "ui/TableView.h"

namespace sys {
class Timer;
}
namespace ui {
class Button;
class ImageView;
class Label;
class NavigationController;
}  // namespace ui

// The personal drawer: a panel five sixths of the screen wide that slides in from the left over the
// key window, dimming the rest. It shows the avatar and name (or a sign-in button), the row "我的
// 孩子" with the number of children, the rows "订阅" and "我的收藏", and the settings and help entries. One instance lives for the
// whole process; the four class operations drive it through the shown flag. Screens it opens are
// pushed on the root navigation, and the drawer steps aside until a tab root appears again.
class ZQVSettingTableViewController : public BaseViewController,
                                      public ui::TableViewDataSource,
                                      public ui::TableViewDelegate {
 public:
  static constexpr const char* kMyChildrenRow = "1003";
  static constexpr const char* kSubscriptionRow = "1004";
  static constexpr const char* kFavouritesRow = "1005";
  static constexpr double kRowHeight = 50;

  // Opens the drawer (made on first use).
  static void addSettingTableVIewController();
  // Brings the drawer back when it is still open.
  static void showSettingTableViewController();
  // Steps aside for a screen the drawer opened; the drawer stays open.
  static void hiedSettingTableViewController();
  // Closes the drawer (also with no drawer yet: the flag is cleared). Sign-in and sign-out call it;
  // with a user signed in it also posts "USERINFORMATIONVIEW_PHOTOCAMERA" and
  // "CHILDINFORMATIONVIEW_PHOTOCAMERA" (no object), once per call.
  static void popSettingTableVIewController();
  static bool isShown();
  // Forgets the drawer at once (off the window, no animation, no notification): for a process that
  // starts the app again, as the tests do.
  static void resetShared();
  // The one drawer, or nothing before the first opening.
  static std::shared_ptr<ZQVSettingTableViewController> instance();

  void viewDidLoad() override;
  void touchesBegan(const ui::Touches& touches, const ui::Event& event) override;
  void userAvatar();
  void subivWebImage();
  void dataSourceData();
  void tableviewShow();

  // --- Table ---
  int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
  ui::TableViewCellPtr tableViewCellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

  // --- Actions ---
  void userViewClick();
  void goLoginButtonClick();
  void settingButClick();
  void goHelpPage();

  const std::shared_ptr<ui::View>& bgView() const { return bgView_; }
  const std::shared_ptr<ui::View>& userView1() const { return userView1_; }
  const std::shared_ptr<ui::View>& personImageView() const { return personImageView_; }
  const std::shared_ptr<ui::ImageView>& subIV() const { return subIV_; }
  const std::shared_ptr<ui::Label>& nameLabel() const { return nameLabel_; }
  const std::shared_ptr<ui::Button>& nameImageIcon() const { return nameImageIcon_; }
  const std::shared_ptr<ui::Button>& goLoginButton() const { return goLoginButton_; }
  const std::shared_ptr<ui::Button>& settingButton() const { return settingButton_; }
  const std::shared_ptr<ui::Button>& helpButton() const { return helpButton_; }
  const std::shared_ptr<ui::TableView>& tableview() const { return tableview_; }
  const std::vector<ZQVSettingCellShowModel>& dataSource() const { return dataSource_; }
  std::shared_ptr<ui::NavigationController> navigationCtrl() const { return navigationCtrl_.lock(); }

 private:
  static void closeDrawer();
  void loadLayout();
  void movePanel(double x);
  void takeTouches(bool take);
  // Pushes a made screen on the root navigation, then steps aside.
  void pushAndHide(const std::shared_ptr<ui::ViewController>& screen);
  // A removal of the view in `seconds`, replacing any pending one.
  void removeViewLater(double seconds);
  void cancelPendingRemoval();

  std::weak_ptr<ui::NavigationController> navigationCtrl_;
  std::shared_ptr<ui::View> bgView_, userView1_, personImageView_, avatarViews_;
  std::shared_ptr<ui::ImageView> subIV_;
  std::shared_ptr<ui::Label> nameLabel_;
  std::shared_ptr<ui::Button> nameImageIcon_, goLoginButton_, settingButton_, helpButton_, userButton_;
  std::shared_ptr<ui::TableView> tableview_;
  std::vector<ZQVSettingCellShowModel> dataSource_;
  std::weak_ptr<sys::Timer> removal_;
};
