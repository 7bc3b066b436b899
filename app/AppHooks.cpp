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
#include "contacts/BMLoadPhone.h"
#include "foundation/FoundationHooks.h"
#include "groups/ZQVChatManager.h"
#include "messaging/MessageModelManager.h"
#include "settings/ZQVSettingViewCtrl.h"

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
