#include "app/AppHooks.h"

#include "accounts/ZQVLoginUserInfoModel.h"
#include "accounts/ZQVUserInformation.h"
#include "accounts/screens/AccountRoadSupport.h"
#include "accounts/screens/ZQVAccountManageViewController.h"
#include "accounts/screens/ZQVAuthenticationHintView.h"
#include "accounts/screens/ZQVParentLogViewController.h"
#include "accounts/screens/ZQVRegisterFinishViewController.h"
#include "accounts/screens/ZQVSocialLoginView.h"
#include "app/ZQVAnalytcs.h"
#include "app/ZQVAppDelegate.h"
#include "app/ZQVRootNaviController.h"
#include "app/ZQVSocial.h"
#include "app/ZQVUpdateView.h"
#include "children/screens/ZQVAddChildViewController.h"
#include "classes/screens/ZQVAddClassViewController.h"
#include "classes/ClassesHooks.h"
#include "classes/ZQVClassInfoModel.h"
#include "contacts/screens/ZQVMyClassesListDetailViewController.h"
#include "contacts/BMLoadPhone.h"
#include "foundation/FoundationHooks.h"
#include "groups/GroupsHooks.h"
#include "groups/ZQVChatManager.h"
#include "messaging/ChatSendHelper.h"
#include "homework/HomeworkHooks.h"
#include "app/ZQVTabBarCtrl.h"
#include "spoken/screens/ZQVSpokenHomeworkDetailsViewController.h"
#include "messaging/MessageModelManager.h"
#include "notices/NoticesHooks.h"
#include "app/UpdateVersionEngine.h"
#include "settings/SettingsHooks.h"
#include "settings/ZQVSettingViewCtrl.h"
#include "settings/screens/ZQVClientHelpDetailsViewController.h"
#include "settings/screens/ZQVClientHelpListViewController.h"
#include "settings/screens/ZQVSettingPageViewController.h"
#include "accounts/screens/ZQVUserInformationViewController.h"
#include "app/ZQVTabBarCtrl.h"

void registerFoundationHooks() {
  FoundationHooks hooks;
  hooks.appWindow = []() -> std::shared_ptr<ui::Window> {
    auto delegate = ZQVAppDelegate::shared();
    return delegate ? delegate->window() : nullptr;
  };
  hooks.signedInAvatar = []() -> std::string {
    auto user = ZQVUserInformation::loginUser();
    return user && !str(user->userId).empty() ? str(user->avatar) : std::string();
  };
  hooks.sharedUpdateView = []() -> std::shared_ptr<UpdateViewSource> { return ZQVUpdateView::sharedUpdateView(); };
  hooks.analyticsEvent = [](const std::string& name) { ZQVAnalytcs::event(name); };
  hooks.messageDirection = [](const kits::ChatMessage& message) {
    auto model = MessageModelManager::modelWithMessage(message);
    return MessageDirection{model->isSender, model->isChatGroup};
  };
  hooks.groupNameForIMGroupId = [](const std::string& id) -> std::optional<std::string> {
    auto group = ZQVChatManager::sharedInstance()->getGroupWithIMGroupID(id);
    if (!group) return std::nullopt;
    return group->groupName;
  };
  hooks.regExpMatch = [](const std::string& pattern, const std::string& text) {
    return BMLoadPhone::regExpMatch(pattern, text);
  };
  setFoundationHooks(std::move(hooks));
}

void registerSettingsHooks() {
  ZQVSettingViewCtrl::setLoginNavigationMaker([]() -> std::shared_ptr<ui::ViewController> {
    auto navigation = std::make_shared<ZQVRootNaviController>(std::make_shared<ZQVParentLogViewController>());
    navigation->dressNavigationBar();
    return navigation;
  });
  SettingsHooks hooks;
  hooks.signOut = [] {
    if (auto delegate = ZQVAppDelegate::shared()) delegate->logOutMethod();
  };
  hooks.isNewVersion = [] { return UpdateVersionEngine::upDateVersionSynchronous()->isNewVersion(); };
  hooks.shareList = [](const std::string& text, const std::string& title, const std::string& url,
                       const std::shared_ptr<ui::ViewController>& screen) -> std::shared_ptr<void> {
    auto social = std::make_shared<ZQVSocial>();
    social->showShareList(text, title, url, screen);
    return social;
  };
  hooks.drawerUser = [] {
    DrawerUser shown;
    auto user = ZQVUserInformation::loginUser();
    if (!user) return shown;
    shown.hasRecord = true;
    shown.signedIn = !str(user->userId).empty();
    shown.userType = str(user->userType);
    shown.realName = str(user->realName);
    shown.avatar = str(user->avatar);
    shown.children = user->genearChilds.size();
    return shown;
  };
  hooks.rootNavigation = []() -> std::shared_ptr<ui::NavigationController> {
    auto delegate = ZQVAppDelegate::shared();
    return delegate ? delegate->rootNaviController() : nullptr;
  };
  hooks.selectedTab = []() -> std::shared_ptr<ui::ViewController> {
    auto tabBar = ZQVTabBarCtrl::synchronizationTabBar();
    return tabBar ? tabBar->selectedViewController() : nullptr;
  };
  hooks.userInformationScreen = [] { return std::make_shared<ZQVUserInformationViewController>(); };
  hooks.settingPageScreen = [] { return std::make_shared<ZQVSettingPageViewController>(); };
  hooks.helpListScreen = [] { return std::make_shared<ZQVClientHelpListViewController>(); };
  setSettingsHooks(std::move(hooks));
}

void registerAccountRoadScreens() {
  AccountRoadScreens screens = accountRoadScreens();
  screens.isAccountManage = [](const ui::ViewController& screen) {
    return dynamic_cast<const ZQVAccountManageViewController*>(&screen) != nullptr;
  };
  screens.disabledAccountHint = [] { ZQVAuthenticationHintView::loginStatusEnableDisable([] {}); };
  setAccountRoadScreens(std::move(screens));

  // "立即加入班级" on the success page goes on to joining a class or binding a child.
  ZQVRegisterFinishViewController::setChildRoadOpener([](ZQVRegisterFinishViewController& from, const ChildRoad& road) {
    auto navigation = from.navigationController();
    if (!navigation) return;
    if (road.kind == ChildRoad::Kind::AddClass) {
      auto screen = std::make_shared<ZQVAddClassViewController>();
      screen->setPageType(road.pageType);
      screen->setChildModel(road.childModel);
      navigation->pushViewController(screen, true);
    } else {
      auto screen = std::make_shared<ZQVAddChildViewController>();
      screen->setPageType(road.pageType);
      navigation->pushViewController(screen, true);
    }
  });
}

void registerSocialLoginCalls() {
  SocialLoginCalls calls;
  calls.SocialKitConfiguration = &ZQVSocial::SocialKitConfiguration;
  calls.qqLogin = &ZQVSocial::qqLogin;
  calls.wxLogin = &ZQVSocial::wxLogin;
  calls.sinaLogin = &ZQVSocial::sinaLogin;
  setSocialLoginCalls(std::move(calls));
}

void registerNoticesHooks() {
  NoticesHooks hooks;
  hooks.showShareList = [](const std::string& text, const std::string& title, const std::string& url,
                           const std::shared_ptr<ui::ViewController>& screen) -> std::shared_ptr<void> {
    auto social = std::make_shared<ZQVSocial>();
    social->showShareList(text, title, url, screen);
    return social;
  };
  setNoticesHooks(std::move(hooks));
  // The activity page and the help article take a share's result.
  ZQVSocial::setFinishReceiver([](ui::ViewController& screen, const std::string& code) {
    if (auto* receiver = dynamic_cast<ZQVShareFinishReceiver*>(&screen)) {
      receiver->socialFinish(code);
      return true;
    }
    if (auto* article = dynamic_cast<ZQVClientHelpDetailsViewController*>(&screen)) {
      article->socialFinish(code);
      return true;
    }
    return false;
  });
}

void registerHomeworkHooks() {
  HomeworkHooks hooks;
  hooks.redPointShow = [](bool show) { ZQVTabBarCtrl::communicationRedPointShow(show); };
  hooks.isSelectedTabRoot = [](const std::shared_ptr<ui::ViewController>& screen) {
    auto tabBar = ZQVTabBarCtrl::synchronizationTabBar();
    return tabBar && tabBar->selectpageIsViewCtrl(screen);
  };
  hooks.selectLearningGardenViewCtrl = []() -> std::shared_ptr<ZQVLearningGardenViewController> {
    auto tabBar = ZQVTabBarCtrl::synchronizationTabBar();
    if (!tabBar) return nullptr;
    tabBar->selectLearningGardenViewCtrl();
    return tabBar->getLearningGardenViewController();
  };
  hooks.spokenHomeworkDetails = [](int state, const HomeWorkPtr& homework, const std::shared_ptr<ZQVUserInfoModel>& child,
                                   const std::shared_ptr<ZQVLineDownHomeWorkDetailsViewControllerDelegate>& delegate) {
    auto screen = std::make_shared<ZQVSpokenHomeworkDetailsViewController>();
    screen->setHomeworkType(state);
    screen->setHomeModel(homework);
    screen->setStudentModel(child);
    screen->setDelegate(delegate);
    return std::static_pointer_cast<ui::ViewController>(screen);
  };
  setHomeworkHooks(std::move(hooks));
}

void registerGroupsHooks() {
  GroupsHooks hooks;
  hooks.signedInRealName = [] {
    auto user = ZQVUserInformation::loginUser();
    return user ? str(user->realName) : std::string();
  };
  hooks.signedInAvatar = [] {
    auto user = ZQVUserInformation::loginUser();
    return user ? str(user->avatar) : std::string();
  };
  hooks.sendCmdGroupApplyMessage = [](const GroupApplyCommand& c) {
    return ChatSendHelper::sendCmdGroupApplyMessageWithChatter(c.chatter, c.requireEncryption, c.groupId, c.groupName,
                                                               c.reason, c.fromUserID, c.fromUserName, c.fromAvatar,
                                                               c.action);
  };
  hooks.analyticsEvent = [](const std::string& event) { ZQVAnalytcs::event(event); };
  setGroupsHooks(std::move(hooks));
}

namespace app_hooks_detail {
// The class screens' view of the share wrapper.
class ClassesSocialAdapter : public ClassesSocial {
 public:
  void shareList(const std::string& text, const std::string& title, const std::string& url,
                 const std::shared_ptr<ui::ViewController>& screen) override {
    social_->shareList(text, title, url, screen);
  }
  void socialViewClick(const std::string& name) override { social_->socialViewClick(name); }

 private:
  std::shared_ptr<ZQVSocial> social_ = std::make_shared<ZQVSocial>();
};
}  // namespace app_hooks_detail

void registerClassesHooks() {
  ClassesHooks hooks;
  hooks.loginUserId = [] {
    auto user = ZQVUserInformation::loginUser();
    return user ? str(user->userId) : std::string();
  };
  hooks.childUserIds = [] {
    auto user = ZQVUserInformation::loginUser();
    return user ? user->genearChildUserIDs() : std::vector<std::string>();
  };
  hooks.loginRealName = [] {
    auto user = ZQVUserInformation::loginUser();
    return user ? str(user->realName) : std::string();
  };
  hooks.webLink = [] { return ZQVSocial::serverLink(); };
  hooks.socialConfiguration = [](const std::string& url) { ZQVSocial::SocialKitConfiguration(url); };
  hooks.makeSocial = []() -> std::shared_ptr<ClassesSocial> {
    return std::make_shared<app_hooks_detail::ClassesSocialAdapter>();
  };
  hooks.makeClassMembersScreen = [](const ZQVClassInfoModel& classInfo) -> std::shared_ptr<ui::ViewController> {
    auto screen = ZQVMyClassesListDetailViewController::initWithClassInfo(classInfo);
    screen->setClassID(classInfo.classId);
    return screen;
  };
  setClassesHooks(std::move(hooks));
}
