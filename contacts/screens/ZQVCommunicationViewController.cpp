/*
 * Switches the address book's content with the sign-in state. Each appearance resets the bar,
 * refreshes the embedded screen unless the prompt is up, and then lets reLoadLoginComplete()
 * settle the prompt and a pending sign-in. A sign-in notification drops the embedded screens and
 * raises isReLogin_; if this screen is in front the reload follows at once, otherwise the flag
 * waits for the next appearance. An empty userId counts as signed out throughout.
 */
#include "contacts/screens/ZQVCommunicationViewController.h"

#include "accounts/ZQVLoginUserInfoModel.h"
#include "accounts/ZQVUserInformation.h"
#include "accounts/screens/ZQVPromptLoginView.h"
#include "contacts/screens/ContactsPeople.h"
#include "contacts/screens/ZQVCommunicationListViewController.h"
#include "contacts/screens/ZQVMyClassesListViewController.h"
#include "settings/ZQVSettingTableViewController.h"
#include "sys/NotificationCenter.h"
#include "ui/NavigationController.h"
#include "ui/TabBarController.h"

namespace communication_root_detail {

constexpr const char* kLoginComplete = "COMMUNICATION_LOGINCOMPLETE";
constexpr const char* kTransformHeadPortrait = "COMMUNICATION_TRANSFORMHEADPORTRAIT";

// Takes an embedded screen out of the entry screen and drops it.
template <class Screen>
void dropEmbedded(std::shared_ptr<Screen>& screen) {
  // A view that was not loaded has nothing to take out, so view() is asked for only after the
  // check. The reference is reset last, which leaves a null that refreshSubView() reads as "make a
  // new one".
  if (!screen) return;
  if (screen->isViewLoaded()) screen->view()->removeFromSuperview();
  screen->removeFromParentViewController();
  screen.reset();
}

}  // namespace communication_root_detail

ZQVCommunicationViewController::ZQVCommunicationViewController() = default;

ZQVCommunicationViewController::~ZQVCommunicationViewController() {
  if (observerToken_) sys::NotificationCenter::defaultCenter().removeObserver(observerToken_.get());
}

void ZQVCommunicationViewController::observe() {
  // The token marks the registration: a second call returns here, so no notification is handled
  // twice. Its address, not the number in it, is what the destructor passes to unregister.
  if (observerToken_) return;
  observerToken_ = std::make_shared<int>(0);
  // A strong pointer in the handlers would let the notification center keep this screen alive, and
  // the destructor that unregisters them would not run.
  std::weak_ptr<ZQVCommunicationViewController> weak = self<ZQVCommunicationViewController>();
  auto& center = sys::NotificationCenter::defaultCenter();
  center.addObserver(observerToken_, communication_root_detail::kLoginComplete, [weak](const sys::Notification&) {
    if (auto screen = weak.lock()) screen->loginComplete();
  });
  center.addObserver(observerToken_, communication_root_detail::kTransformHeadPortrait,
                     [weak](const sys::Notification&) {
                       if (auto screen = weak.lock()) screen->transformHeadPortrait();
                     });
}

void ZQVCommunicationViewController::viewDidLoad() {
  BaseTableViewController::viewDidLoad();
  view()->setBackgroundColor(ui::Color::white(241.0 / 256));
  observe();
}

void ZQVCommunicationViewController::viewWillAppear(bool animated) {
  BaseTableViewController::viewWillAppear(animated);
  contacts_people::track("MailList");
  if (auto nav = navigationController()) nav->setNavigationBarHidden(false, false);
  ZQVSettingTableViewController::showSettingTableViewController();
  setTheNavTabBar();
  // With the prompt up there is no embedded screen to refresh; loginView() below removes the
  // prompt, and after a sign-in the raised flag brings the refresh.
  if (!promptLoginView_ || promptLoginView_->superview() != view()) refreshSubView();
  reLoadLoginComplete();
  // The embedded screen's appearance clears the shared bar: the back item and title go back on
  // (a class page's "一键邀请" stays).
  setNavBarBackItem();
  setNavBarWithTitle(kTitle);
  setStatusWithUIStatusBarStyleLightContent();
}

void ZQVCommunicationViewController::setTheNavTabBar() {
  setNavBarBackItem();
  setNavBarWithTitle(kTitle);
  clearTopTagButton(kRightTag);
}

void ZQVCommunicationViewController::refreshSubView() {
  auto user = ZQVUserInformation::loginUser();
  if (!user || str(user->userId).empty()) {
    removeSubviews();
    return;
  }
  // Any type other than "T" falls through to the classes screen, an empty one included.
  if (str(user->userType) == "T") {
    // Only one screen is embedded at a time.
    communication_root_detail::dropEmbedded(classesListCtrl_);
    if (!communicationListCtrl_) {
      communicationListCtrl_ = std::make_shared<ZQVCommunicationListViewController>();
      communicationListCtrl_->setParentNav(navigationController());
      addChildViewController(communicationListCtrl_);
      setNavBarWithTitle(communicationListCtrl_->navTitle());
      view()->addSubview(communicationListCtrl_->view());
    }
    communicationListCtrl_->viewWillAppear(true);
    return;
  }
  communication_root_detail::dropEmbedded(communicationListCtrl_);
  if (!classesListCtrl_) {
    classesListCtrl_ = std::make_shared<ZQVMyClassesListViewController>();
    classesListCtrl_->setParentNav(navigationController());
    // The restorer is handed to a child this screen owns; capturing a strong pointer would make a
    // cycle and neither would be freed.
    std::weak_ptr<ZQVCommunicationViewController> weak = self<ZQVCommunicationViewController>();
    classesListCtrl_->setBarRestorer([weak] {
      if (auto self = weak.lock()) {
        self->setNavBarBackItem();
        self->setNavBarWithTitle(kTitle);
      }
    });
    addChildViewController(classesListCtrl_);
    view()->addSubview(classesListCtrl_->view());
  }
  classesListCtrl_->viewWillAppear(true);
  // The embedded book titles itself for its own bar; this screen keeps its title.
  setNavBarWithTitle(kTitle);
}

void ZQVCommunicationViewController::loginView() {
  if (promptLoginView_) {
    promptLoginView_->removeFromSuperview();
    promptLoginView_.reset();
  }
  auto user = ZQVUserInformation::loginUser();
  if (user && !str(user->userId).empty()) return;
  ZQVPromptLoginView::loginView(self<ZQVCommunicationViewController>(), promptLoginView_);
  removeSubviews();
}

void ZQVCommunicationViewController::reLoadLoginComplete() {
  loginView();
  if (!isReLogin_) return;
  // Lowered before the refresh, so one sign-in causes one reload; it is lowered even if no user
  // turns out to be signed in.
  isReLogin_ = false;
  auto user = ZQVUserInformation::loginUser();
  if (user && !str(user->userId).empty()) refreshSubView();
}

void ZQVCommunicationViewController::loginComplete() {
  setNLeftView(nullptr);
  isReLogin_ = true;
  // What was embedded belongs to the user who signed in before.
  removeSubviews();
  auto tabs = tabBarController();
  auto nav = navigationController();
  // The reload runs now only if this tab is selected and this screen is the root of its navigation
  // stack. In other cases isReLogin_ stays raised until viewWillAppear() reaches
  // reLoadLoginComplete().
  if (tabs && nav && tabs->selectedViewController() == nav && nav->viewControllers().front().get() == this) {
    nav->popToRootViewControllerAnimated(false);
    setTheNavTabBar();
    reLoadLoginComplete();
  }
}

void ZQVCommunicationViewController::transformHeadPortrait() { setNLeftView(nullptr); }

void ZQVCommunicationViewController::leftItemAction() { ZQVSettingTableViewController::addSettingTableVIewController(); }

void ZQVCommunicationViewController::removeSubviews() {
  communication_root_detail::dropEmbedded(communicationListCtrl_);
  communication_root_detail::dropEmbedded(classesListCtrl_);
}
