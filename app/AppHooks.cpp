#include "app/AppHooks.h"

#include "accounts/ZQVLoginUserInfoModel.h"
#include "accounts/ZQVUserInformation.h"
#include "accounts/screens/AccountRoadSupport.h"
#include "accounts/screens/ZQVAccountManageViewController.h"
#include "accounts/screens/ZQVAuthenticationHintView.h"
#include "accounts/screens/ZQVParentLogViewController.h"
#include "accounts/screens/ZQVSocialLoginView.h"
#include "app/ZQVAnalytcs.h"
#include "app/ZQVAppDelegate.h"
#include "app/ZQVRootNaviController.h"
#include "app/ZQVSocial.h"
#include "app/ZQVUpdateView.h"
#include "classes/ClassesHooks.h"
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
}

void registerSocialLoginCalls() {
  SocialLoginCalls calls;
  calls.SocialKitConfiguration = &ZQVSocial::SocialKitConfiguration;
  calls.qqLogin = &ZQVSocial::qqLogin;
  calls.wxLogin = &ZQVSocial::wxLogin;
  calls.sinaLogin = &ZQVSocial::sinaLogin;
  setSocialLoginCalls(std::move(calls));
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
  // The class address book is not in the app yet: its row leads nowhere until it is.
  setClassesHooks(std::move(hooks));
}
