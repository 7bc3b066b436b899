#include "app/ZQVTabBarCtrl.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "accounts/ZQVLoginUserInfoModel.h"
#include "accounts/ZQVUserInformation.h"
#include "app/ZQVAddBotItemViewController.h"
#include "contacts/screens/ZQVCommunicationViewController.h"
#include "english/ZQVAutoLearningViewController.h"
#include "foundation/ValueText.h"
#include "foundation/ZQVCustomExtra.h"
#include "homework/screens/ZQVLearningGardenViewController.h"
#include "kits/ChatClient.h"
#include "kits/ChatConversation.h"
#include "notices/ZQVNoticeRequests.h"
#include "notices/ZQVOperationNotificatio.h"
#include "notices/screens/ZQVHomeSchoolViewController.h"
#include "server/ZQVUserDefaults.h"
#include "settings/ZQVSettingViewCtrl.h"
#include "studyfeed/parentschool/ZQVDiscoveryManager.h"
#include "studyfeed/parentschool/ZQVZazarirchoolViewCtrl.h"
#include "sys/Json.h"
#include "sys/NotificationCenter.h"
#include "sys/Text.h"
#include "ui/Application.h"
#include "ui/NavigationController.h"
#include "ui/TabBar.h"

namespace {

std::weak_ptr<ZQVTabBarCtrl>& current() {
  static std::weak_ptr<ZQVTabBarCtrl> tabBar;
  return tabBar;
}

bool signedInWithId() {
  auto user = ZQVUserInformation::loginUser();
  return user && !str(user->userId).empty();
}

// Tab pictures are made at a scale of 2 on every device. A 3x screen's picture has half as many
// pixels again: at scale 2 it would run over the tab's title, so it is brought down to the size
// it has on the screen.
ui::ImagePtr tabPicture(const char* name) {
  auto picture = ui::Image::named(name);
  if (!picture) return nullptr;
  auto atTwo = picture->withScale(2.0);
  return picture->scale() == 2.0 ? atTwo : atTwo->scaledToSize(picture->size());
}

template <class Root>
std::shared_ptr<Root> makeRoot(const char* title, long tag, const char* picture, const char* selected) {
  auto root = std::make_shared<Root>();
  root->setTabBarItem(std::make_shared<ui::TabBarItem>(title, tabPicture(picture), tag, tabPicture(selected)));
  return root;
}

}  // namespace

std::shared_ptr<ZQVTabBarCtrl> ZQVTabBarCtrl::create() { return std::make_shared<ZQVTabBarCtrl>(); }

ZQVTabBarCtrl::~ZQVTabBarCtrl() { sys::NotificationCenter::defaultCenter().removeObserver(this); }

std::shared_ptr<ZQVTabBarCtrl> ZQVTabBarCtrl::synchronizationTabBar() { return current().lock(); }

void ZQVTabBarCtrl::observe(const char* name, void (ZQVTabBarCtrl::*handler)()) {
  std::weak_ptr<ZQVTabBarCtrl> weak = self<ZQVTabBarCtrl>();
  sys::NotificationCenter::defaultCenter().addObserver(self<ZQVTabBarCtrl>(), name,
                                                       [weak, handler](const sys::Notification&) {
                                                         if (auto tabBar = weak.lock(); tabBar && handler) ((*tabBar).*handler)();
                                                       });
}

void ZQVTabBarCtrl::viewDidLoad() {
  TabBarController::viewDidLoad();
  current() = self<ZQVTabBarCtrl>();
  std::weak_ptr<ZQVTabBarCtrl> weak = self<ZQVTabBarCtrl>();
  sys::NotificationCenter::defaultCenter().addObserver(self<ZQVTabBarCtrl>(), "NOTCEBADGEVALUE",
                                                       [weak](const sys::Notification& notification) {
                                                         if (auto tabBar = weak.lock()) tabBar->noticeBadgeValue(notification);
                                                       });
  initCutomBar();
  ZQVChatManager::sharedInstance()->setApplyGroupDelegate(
      std::static_pointer_cast<ZQVChatManagerWithApplyGroupDelegate>(self<ZQVTabBarCtrl>()));
  registerNotifications();
  observe("setupUntreatedApplyCount", &ZQVTabBarCtrl::setupUntreatedApplyCount);
  sys::NotificationCenter::defaultCenter().addObserver(self<ZQVTabBarCtrl>(), "unreadMessageCountExchange",
                                                       [weak](const sys::Notification& notification) {
                                                         if (auto tabBar = weak.lock())
                                                           tabBar->unreadMessageCountExchange(notification);
                                                       });
  observe("setupUnreadMessageCount", &ZQVTabBarCtrl::setupUnreadMessageCount);
  if (ZQVUserDefaults::isLogin()) {
    setupUnreadMessageCount();
    setupUntreatedApplyCount();
  }
  observe("SELECTZAZARIRCHOOLVIEWCTRL_BARCTRL", &ZQVTabBarCtrl::selectZazariRchoolViewCtrl);
  observe("SELECTPARENTCOMMUNICATIONVIEWCTRL_BARCTRL", &ZQVTabBarCtrl::selectCommunicationViewCtrl);
  observe("removeBageValue", &ZQVTabBarCtrl::removeBageValue);
}

void ZQVTabBarCtrl::viewWillAppear(bool animated) {
  TabBarController::viewWillAppear(animated);
  ZQVDiscoveryManager::setRedPointHandler([](bool show) { discoveryRedPointShow(show); });
  ZQVDiscoveryManager::discoveryStatistical();
}

void ZQVTabBarCtrl::initCutomBar() {
  auto bar = tabBar();
  bar->setSelectedTintColor(ui::Color::rgb256(99, 163, 9));
  bar->setBarTintColor(ui::Color::rgb256(247, 247, 247));
  parentSchool_ = makeRoot<ZQVZazarirchoolViewCtrl>("家长学堂", 1, "top_zazarir_school_image",
                                                     "top_zazarir_school_focus_image");
  learningGarden_ = makeRoot<ZQVLearningGardenViewController>("作业", 1, "top_homework_image",
                                                              "top_homework_focus_image");
  homeSchool_ = makeRoot<ZQVHomeSchoolViewController>("vavo", 2, "top_home_school_link_image",
                                                      "top_home_school_link_focus_image");
  autoLearning_ = makeRoot<ZQVAutoLearningViewController>("学习", 2, "top_home_work_image",
                                                          "top_home_work_focus_image");
  setViewControllers({homeSchool_, learningGarden_, autoLearning_, parentSchool_});
  sys::NotificationCenter::defaultCenter().post("NOTCEBADGEVALUE");
  const std::string model = ZQVCustomExtra::getCurrentModel();
  if (model == "iPhone6" || model == "iPhone6 Plus") {
    for (auto& item : bar->items()) item->setTitleTextAttributes(ui::Font::systemFont(12), std::nullopt, 0);
  }
}

void ZQVTabBarCtrl::creatorCommunicationViewCtrl() {
  communicationViewCtrl_ = makeRoot<ZQVCommunicationViewController>(
      ZQVCommunicationViewController::kTitle, 2, "top_communication_image", "top_communication_focus_image");
}

void ZQVTabBarCtrl::creatorAddViewCtrl() {
  addViewCtrl_ = std::make_shared<ZQVAddBotItemViewController>();
  auto picture = tabPicture("top_add_page_image_1");
  if (picture) picture = picture->withRenderingMode(ui::ImageRenderingMode::AlwaysOriginal);
  auto item = std::make_shared<ui::TabBarItem>(" ", picture, 9);
  item->setImageInsets(ui::EdgeInsets{6, 0, -6, 0});
  addViewCtrl_->setTabBarItem(item);
}

// --- Selecting tabs ---

void ZQVTabBarCtrl::setSelectedIndex(std::size_t index) {
  selectItemOld_ = selectedIndex();
  TabBarController::setSelectedIndex(index);
}

void ZQVTabBarCtrl::selectHomeSchoolViewCtrl() {
  if (homeSchool_ && selectedViewController() != homeSchool_) {
    popAllPageToRoot();
    setSelectedViewController(homeSchool_);
  }
}

void ZQVTabBarCtrl::selectLearningGardenViewCtrl() { setSelectedViewController(learningGarden_); }
void ZQVTabBarCtrl::selectZazariRchoolViewCtrl() { setSelectedViewController(parentSchool_); }
void ZQVTabBarCtrl::selectCommunicationViewCtrl() {
  if (communicationViewCtrl_) setSelectedViewController(communicationViewCtrl_);
}

bool ZQVTabBarCtrl::selectpageIsViewCtrl(const std::shared_ptr<ui::ViewController>& screen) const {
  return screen && screen == selectedViewController();
}

void ZQVTabBarCtrl::popAllPageToRoot() {
  if (auto tabBar = synchronizationTabBar()) tabBar->tabBar()->setHidden(false);
  // Every root shares the root navigation; the learning root is not among these.
  for (const std::shared_ptr<ui::ViewController>& root :
       std::initializer_list<std::shared_ptr<ui::ViewController>>{parentSchool_, homeSchool_, communicationViewCtrl_,
                                                                  learningGarden_}) {
    if (!root) continue;
    if (auto navigation = root->navigationController()) navigation->popToRootViewControllerAnimated(true);
  }
}

// --- Dots ---

std::shared_ptr<ui::View> ZQVTabBarCtrl::dot(std::shared_ptr<ui::View>& slot, double factor, const ui::Color& color) {
  if (!slot) {
    auto bar = tabBar();
    const ui::Rect frame = bar->frame();
    slot = std::make_shared<ui::View>(ui::Rect(std::ceil(frame.width() * factor), std::ceil(frame.height() * 0.15),
                                               kDotSize, kDotSize));
    slot->setCornerRadius(kDotSize / 2);
    slot->setClipsToBounds(true);
    slot->setBackgroundColor(color);
    bar->addSubview(slot);
  }
  return slot;
}

void ZQVTabBarCtrl::communicationRedPointShow(bool show) {
  auto tabBar = synchronizationTabBar();
  if (!tabBar) return;
  if (show) {
    tabBar->dot(tabBar->communicationRedPoint_, kHomeworkDotFactor, ui::Color::rgb256(252, 97, 86))->setHidden(false);
  } else if (tabBar->communicationRedPoint_) {
    tabBar->communicationRedPoint_->setHidden(true);
  }
}

void ZQVTabBarCtrl::discoveryRedPointShow(bool show) {
  auto tabBar = synchronizationTabBar();
  if (!tabBar) return;
  if (show) {
    tabBar->dot(tabBar->discoveryRedPoint_, kDiscoveryDotFactor, ui::Color::red())->setHidden(false);
  } else if (tabBar->discoveryRedPoint_) {
    tabBar->discoveryRedPoint_->setHidden(true);
  }
}

// --- Badges ---

void ZQVTabBarCtrl::setHomeSchoolUnreadCount(std::int32_t count) {
  if (!homeSchool_ || !ZQVUserDefaults::isLogin()) return;
  auto item = homeSchool_->tabBarItem();
  if (count >= 100) item->setBadgeValue("99+");
  else if (count > 0) item->setBadgeValue(std::to_string(count));
  else item->setBadgeValue(std::nullopt);
}

int ZQVTabBarCtrl::noticeUnreadCount() {
  int total = 0;
  if (!ZQVUserDefaults::getClassNotificationChatListHide()) total += ZQVOperationNotificatio::countReceiveSession();
  if (!ZQVUserDefaults::getSysNotificationChatListHide()) total += ZQVOperationNotificatio::countSysinReceiveSession();
  if (!ZQVUserDefaults::getHomeWorkChatListHide()) total += ZQVOperationNotificatio::homeWorkNotificationCount();
  if (!ZQVUserDefaults::getAddClassNotificationChatListHide()) {
    total += ZQVOperationNotificatio::countApplyClassReceiveSession();
  }
  if (!ZQVUserDefaults::getAllSchoolNotificationChatListHide()) {
    total += ZQVOperationNotificatio::getAllSchoolNotificationCount();
  }
  return total + int(ZQVUserDefaults::getActivityNotificationCount());
}

void ZQVTabBarCtrl::setupUnreadMessageCount() {
  if (!signedInWithId()) return;
  int unread = 0;
  for (const auto& conversation : kits::ChatClient::sharedInstance()->conversations()) {
    unread += conversation->unreadMessagesCount();
  }
  auto application = ui::Application::shared();
  if (application->applicationState() == ui::ApplicationState::Background) {
    application->setApplicationIconBadgeNumber(unread);
  }
  setHomeSchoolUnreadCount(unread + noticeUnreadCount());
}

void ZQVTabBarCtrl::unreadMessageCountExchange(const sys::Notification& notification) {
  if (!signedInWithId()) return;
  const sys::Json& info = notification.userInfo();
  long long count = 0;
  if (auto it = info.find("count"); it != info.end()) count = integerValueOf(*it);
  // A count past the badge's range still reads as many ("99+") or none.
  setHomeSchoolUnreadCount(std::int32_t(std::clamp<long long>(count, INT32_MIN, INT32_MAX)));
}

void ZQVTabBarCtrl::removeBageValue() {
  for (auto& root : viewControllers()) {
    if (std::dynamic_pointer_cast<ZQVHomeSchoolViewController>(root) || std::dynamic_pointer_cast<ZQVSettingViewCtrl>(root))
      root->tabBarItem()->setBadgeValue(std::nullopt);
  }
}

void ZQVTabBarCtrl::noticeBadgeValue(const sys::Notification&) {}
void ZQVTabBarCtrl::noticeAddBadgeValue(const sys::Notification&) {}
void ZQVTabBarCtrl::noticeCutBadgeValue(const sys::Notification&) {}
void ZQVTabBarCtrl::setupUntreatedApplyCount() {}
void ZQVTabBarCtrl::jumpToChatList() {}

unsigned ZQVTabBarCtrl::supportedInterfaceOrientations() const { return ui::InterfaceOrientationMask::Portrait; }
