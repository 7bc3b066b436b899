/*
 * Runs the root screen of the home-school tab around three pieces that come and go: the
 * conversation list, the sign-in prompt and the "+" menu with its dimming view. Sign-in changes
 * reach loginComplete through the notification centre; it sets isReLogin_, and
 * reLoadMessageViewCtrl uses that flag up, either at once or at the next viewWillAppear. The menu
 * and the dimming view are put on the window and not into this screen's view, so they have to be
 * taken off explicitly when the screen goes away. A chosen row comes back as an id to
 * isUpDownClickItem.
 */
#include "notices/screens/ZQVHomeSchoolViewController.h"

#include "accounts/ZQVLoginUserInfoModel.h"
#include "accounts/ZQVUserInformation.h"
#include "accounts/screens/ZQVPromptLoginView.h"
#include "accounts/screens/ZQVScanQrcodeViewController.h"
#include "foundation/FoundationHooks.h"
#include "notices/NoticesHooks.h"
#include "notices/ZQVOperationGroupNotice.h"
#include "notices/ZQVOperationNotificatio.h"
#include "settings/ZQVSettingTableViewController.h"
#include "studyfeed/products/ZQVNumbrookViewController.h"
#include "sys/Device.h"
#include "sys/NotificationCenter.h"
#include "ui/Application.h"
#include "ui/GestureRecognizer.h"
#include "ui/Image.h"
#include "ui/NavigationController.h"
#include "ui/TabBarController.h"
#include "ui/TableView.h"
#include "ui/Window.h"

namespace home_school_detail {
// A user object alone is not enough: a missing or empty userId counts as signed out.
bool signedIn() {
  auto user = ZQVUserInformation::loginUser();
  return user && user->userId && !user->userId->empty();
}
// Asks the application first and then the window class. The result can still be null, which
// rightItemAction allows for.
std::shared_ptr<ui::Window> appWindow() {
  auto window = ui::Application::shared()->keyWindow();
  return window ? window : ui::Window::keyWindow();
}
}  // namespace home_school_detail

using home_school_detail::signedIn;

// The token is made in viewDidLoad, so it is null when the view was never loaded, and then there
// is nothing to remove.
ZQVHomeSchoolViewController::~ZQVHomeSchoolViewController() {
  if (observerToken_) sys::NotificationCenter::defaultCenter().removeObserver(observerToken_.get());
}

void ZQVHomeSchoolViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  view()->setBackgroundColor(ui::Color::rgb256(241, 241, 241));
  view()->setFrame(ui::Rect(0, 0, sys::Device::screenWidth(), sys::Device::screenHeight() - 64 - 49));
  showMessageViewCtrl();
  // One token serves both observers, and its address is what the destructor hands to
  // removeObserver. The handlers hold the screen weakly, so the registration does not keep it
  // alive.
  observerToken_ = std::make_shared<int>(0);
  std::weak_ptr<ZQVHomeSchoolViewController> weak = self<ZQVHomeSchoolViewController>();
  auto& center = sys::NotificationCenter::defaultCenter();
  center.addObserver(observerToken_, kLoginComplete, [weak](const sys::Notification&) {
    if (auto screen = weak.lock()) screen->loginComplete();
  });
  center.addObserver(observerToken_, kTransformHeadPortrait, [weak](const sys::Notification&) {
    if (auto screen = weak.lock()) screen->transformHeadPortrait();
  });
}

// May be called repeatedly: the list is made and added once, while the registration and the
// navigation are passed on at each call. If the hook is unset or gives null, the next call tries
// again.
void ZQVHomeSchoolViewController::showMessageViewCtrl() {
  if (!messageViewCtrl_ && noticesHooks().makeChatList) {
    messageViewCtrl_ = noticesHooks().makeChatList();
    if (messageViewCtrl_) {
      if (auto list = messageViewCtrl_->listView()) {
        view()->addSubview(list);
        // The sign-in prompt stays on top.
        if (promptLoginView_) view()->bringSubviewToFront(promptLoginView_);
      }
    }
  }
  if (!messageViewCtrl_) return;
  messageViewCtrl_->registerNotifications();
  messageViewCtrl_->setParentNav(navigationController());
}

void ZQVHomeSchoolViewController::setTheNavTabBar() {
  setNavBarWithTitle(kTitle);
  setMeBarLeft();
  if (signedIn()) {
    setNavBarRightItemWithImg(ui::Image::named("top_add_image"));
  } else {
    // A sign-out can happen while this screen lives, so a "+" left from the signed-in state has to
    // be cleared.
    clearTopTagButton(kRightTag);
  }
}

void ZQVHomeSchoolViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  if (auto navigation = navigationController()) navigation->setNavigationBarHidden(false, false);
  setTheNavTabBar();
  // Read before reLoadMessageViewCtrl updates the prompt below, so it tells whether the prompt has
  // covered the list until now. After a sign-in made while another tab was selected it can still
  // be true; the list is then reached through showMessageViewCtrl instead.
  const bool covered = promptLoginView_ && promptLoginView_->superview() == view();
  if (!covered && messageViewCtrl_) {
    messageViewCtrl_->listWillAppear(animated);
    messageViewCtrl_->setParentNav(navigationController());
  }
  // The pop of a sign-in change shows this screen again without the tab having been left; a drawer
  // that the sign-out is closing must not come back then.
  if (!poppingForSignIn_) ZQVSettingTableViewController::showSettingTableViewController();
  reLoadMessageViewCtrl();
}

void ZQVHomeSchoolViewController::viewWillDisappear(bool animated) {
  BaseViewController::viewWillDisappear(animated);
  dropMenu();
}

void ZQVHomeSchoolViewController::leftItemAction() { ZQVSettingTableViewController::addSettingTableVIewController(); }

void ZQVHomeSchoolViewController::rightItemAction() {
  if (!signedIn()) {
    showErr(nullptr, kNotSignedIn);
    return;
  }
  // An earlier menu goes before its members are overwritten; otherwise its views would stay on the
  // window with nothing here pointing to them.
  dropMenu();
  upDownView_ = std::make_shared<ZQVHomeSchoolUpDownView>(ui::Rect());
  upDownView_->setDelegate(self<ZQVHomeSchoolViewController>());
  // The three arrays are parallel and must be reordered together. Row 0 is the address book with
  // id 2, row 1 the group chat with id 0, row 2 the scanner with id 1.
  upDownView_->setImageNameArr(
      {"up_down_class_address_book_icon_image", "up_down_group_icon_image", "up_down_qrcode_icon_image"});
  upDownView_->setTextArr({"班通讯录", "群聊天", "扫一扫"});
  upDownView_->setIdArr({std::to_string(kAddressBookId), std::to_string(kGroupChatId), std::to_string(kScannerId)});
  upDownView_->showHomeSchoolUpDownView();
  auto window = home_school_detail::appWindow();
  if (!blackView_) {
    // The whole screen, bars included: a tap anywhere off the menu only closes it.
    const ui::Size screen = window ? window->bounds().size
                                   : ui::Size{sys::Device::screenWidth(), sys::Device::screenHeight()};
    blackView_ = std::make_shared<ui::View>(ui::Rect(0, 0, screen.width, screen.height));
    blackView_->setBackgroundColor(ui::Color::black());
    blackView_->setAlpha(0);
    std::weak_ptr<ZQVHomeSchoolViewController> weak = self<ZQVHomeSchoolViewController>();
    blackView_->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
      if (auto screen = weak.lock()) screen->removeUpDownViewClick();
    }));
  }
  upDownView_->tableview()->reloadData();
  if (window) {
    // On the window, above the navigation and tab bars.
    window->addSubview(blackView_);
    window->addSubview(upDownView_);
  }
  // The menu is first framed for 0 rows and then animated to the frames for 3, so it unrolls. The
  // block keeps its own references to both views, because dropMenu may clear the members while the
  // animation runs.
  const std::size_t rows = upDownView_->imageNameArr().size();
  upDownView_->setFrame(upDownView_->selfFrameWithImageArrayCount(0));
  upDownView_->tableview()->setFrame(upDownView_->tableViewFrameWithImageArrayCount(0));
  auto menu = upDownView_;
  auto black = blackView_;
  ui::View::animateWithDuration(0.3, [menu, black, rows] {
    black->setAlpha(0.6);
    menu->setFrame(menu->selfFrameWithImageArrayCount(rows));
    menu->tableview()->setFrame(menu->tableViewFrameWithImageArrayCount(rows));
  });
}

void ZQVHomeSchoolViewController::removeUpDownViewClick() {
  auto menu = upDownView_;
  auto black = blackView_;
  // The views leave the window only after the 0.3 seconds of rolling up. Both blocks use the
  // copies taken above, not the members, which may belong to a newer menu by then.
  ui::View::animateWithDuration(
      0.3,
      [menu, black] {
        if (menu) {
          menu->setFrame(menu->selfFrameWithImageArrayCount(0));
          if (menu->tableview()) menu->tableview()->setFrame(menu->tableViewFrameWithImageArrayCount(0));
        }
        if (black) black->setAlpha(0);
      },
      [weak = std::weak_ptr<ZQVHomeSchoolViewController>(self<ZQVHomeSchoolViewController>()), menu, black](bool) {
        if (menu) menu->removeFromSuperview();
        if (black) black->removeFromSuperview();
        auto screen = weak.lock();
        if (!screen) return;
        // A menu opened again meanwhile stays.
        if (screen->upDownView_ == menu) screen->upDownView_.reset();
        // If "+" is tapped while menu A is closing, the members already hold menu B and a new
        // dimming view. Neither equals A's copies, so both are kept.
        if (screen->blackView_ == black && !screen->upDownView_) screen->blackView_.reset();
      });
}

void ZQVHomeSchoolViewController::dropMenu() {
  if (upDownView_) upDownView_->removeFromSuperview();
  if (blackView_) blackView_->removeFromSuperview();
  upDownView_.reset();
  blackView_.reset();
}

// The menu closes first whatever the id, so it does not lie over a pushed page. For kOutside (-11)
// the switch falls to the default, and closing is all that happens.
void ZQVHomeSchoolViewController::isUpDownClickItem(long item) {
  dropMenu();
  auto navigation = navigationController();
  switch (item) {
    case kAddressBookId:
      if (noticesHooks().makeAddressBook && navigation) {
        if (auto book = noticesHooks().makeAddressBook()) navigation->pushViewController(book, true);
      }
      break;
    case kScannerId:
      ZQVScanQrcodeViewController::scanQrcodeViewControllerPageType(0, std::nullopt, std::nullopt, std::nullopt,
                                                                    std::nullopt, std::nullopt, navigation);
      break;
    case kGroupChatId:
      if (foundationHooks().analyticsEvent) foundationHooks().analyticsEvent("GroupChat");
      // The group list made at the first choice is kept and reloaded at later ones, until
      // loginComplete drops it.
      if (groupController_) {
        reloadGroupView();
      } else if (noticesHooks().makeGroupList) {
        groupController_ = noticesHooks().makeGroupList();
        if (auto base = std::dynamic_pointer_cast<BaseViewController>(groupController_)) base->setBackTitle(kTitle);
      }
      if (groupController_ && navigation) navigation->pushViewController(groupController_, true);
      break;
    default:
      break;
  }
}

void ZQVHomeSchoolViewController::loginView() {
  ZQVPromptLoginView::loginView(self<ZQVHomeSchoolViewController>(), promptLoginView_);
}

// Under a tab bar controller the selected controller must be this very object; without one, the
// view must be in a window. The loaded test comes first, so view() is not called for a view that
// is not loaded.
bool ZQVHomeSchoolViewController::tabSelected() {
  if (auto tabs = tabBarController()) return tabs->selectedViewController().get() == this;
  return isViewLoaded() && view()->window() != nullptr;
}

void ZQVHomeSchoolViewController::loginComplete() {
  setNLeftView(nullptr);
  isReLogin_ = true;
  // The group list belongs to the person who signed in before (its rows, its listeners on the
  // messaging kit): the next "群聊天" makes one for whoever is signed in now.
  groupController_.reset();
  if (!signedIn()) {
    // Without a user these drop their cached sums, so the next user's are read from that user's tables.
    ZQVOperationGroupNotice::countReceiveSession();
    ZQVOperationNotificatio::countReceiveSession();
    ZQVOperationNotificatio::countSysinReceiveSession();
    ZQVOperationNotificatio::homeWorkNotificationCount();
  }
  // Leaving here keeps isReLogin_ set, so the pop and the list's refresh wait for the next
  // viewWillAppear.
  if (!tabSelected()) return;
  setTheNavTabBar();
  setMeBarLeft();
  reLoadMessageViewCtrl();
}

// The prompt is brought up to date at each call; the rest runs once per pending sign-in change.
void ZQVHomeSchoolViewController::reLoadMessageViewCtrl() {
  loginView();
  if (!isReLogin_) return;
  // Cleared before the pop: if the pop makes this screen appear, viewWillAppear calls this method
  // again, and it must stop at the test above instead of popping once more.
  isReLogin_ = false;
  if (auto navigation = navigationController()) {
    poppingForSignIn_ = true;
    navigation->popToRootViewControllerAnimated(false);
    poppingForSignIn_ = false;
  }
  auto list = messageViewCtrl_ ? messageViewCtrl_->listView() : nullptr;
  // Hidden for either outcome and shown again only for a signed-in user, so after a sign-out the
  // list stays hidden.
  if (list) list->setHidden(true);
  if (signedIn()) {
    showMessageViewCtrl();
    list = messageViewCtrl_ ? messageViewCtrl_->listView() : nullptr;
    if (list) list->setHidden(false);
  }
}

// Only lets go of the left view. setMeBarLeft runs again when the screen next appears or a sign-in
// change is handled with the tab selected.
void ZQVHomeSchoolViewController::transformHeadPortrait() { setNLeftView(nullptr); }

void ZQVHomeSchoolViewController::reloadGroupView() {
  if (groupController_ && noticesHooks().reloadGroupList) noticesHooks().reloadGroupList(groupController_);
}

void ZQVHomeSchoolViewController::scanQrcodeClick() {
  if (auto navigation = navigationController()) navigation->pushViewController(std::make_shared<ZQVNumbrookViewController>(), true);
}
