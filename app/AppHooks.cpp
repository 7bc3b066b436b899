/*
 * Connects the feature folders to the app's concrete screens and services, by filling structures
 * of functions and handing each to its folder's setter. The functions look up the signed-in user,
 * the tab bar or the app delegate when they are called, not at registration, so they follow later
 * sign-ins and tolerate a missing object by returning null, false or an empty value.
 * registerChildrenHooks adds to structures that are already set, so it has to run after
 * registerSettingsHooks, which starts from an empty one. The only state kept here is a weak
 * reference to the last chat list made.
 */
#include "app/AppHooks.h"
#include "app/StudyFeedVoices.h"

#include "accounts/AccountsHooks.h"

#include "accounts/ZQVClassInfoModel.h"
#include "accounts/ZQVLoginUserInfoModel.h"
#include "accounts/ZQVUserInformation.h"
#include "accounts/screens/AccountRoadSupport.h"
#include "accounts/screens/ZQVAccountManageViewController.h"
#include "accounts/screens/ZQVAuthenticationHintView.h"
#include "accounts/screens/ZQVParentLogViewController.h"
#include "accounts/screens/ZQVRegisterFinishViewController.h"
#include "accounts/screens/ZQVScanQrcodeViewController.h"
#include "accounts/screens/ZQVSocialLoginView.h"
#include "accounts/screens/ZQVUserInformationViewController.h"
#include "app/UpdateVersionEngine.h"
#include "app/ZQVAnalytcs.h"
#include "app/ZQVAppDelegate.h"
#include "app/ZQVFeedback.h"
#include "app/ZQVRootNaviController.h"
#include "app/ZQVSocial.h"
#include "app/ZQVTabBarCtrl.h"
#include "app/ZQVUpdateView.h"
#include "children/screens/ChildrenHooks.h"
#include "children/screens/ZQVAddChildViewController.h"
#include "children/screens/ZQVBingDingChildListViewController.h"
#include "children/screens/ZQVMyChildViewController.h"
#include "children/screens/ZQVRegisterKinshipListViewController.h"
#include "classes/ClassesHooks.h"
#include "classes/ZQVClassDetailsViewController.h"
#include "classes/apply/ZQVApplyClassListViewController.h"
#include "classes/screens/ZQVAddClassViewController.h"
#include "contacts/BMLoadPhone.h"
#include "contacts/screens/ContactsHooks.h"
#include "contacts/screens/ZQVChatContactFromMobileViewController.h"
#include "contacts/screens/ZQVClassAddressChooseMemberListViewController.h"
#include "contacts/screens/ZQVClassAddressListViewController.h"
#include "contacts/screens/ZQVClassAddressMemberListViewController.h"
#include "contacts/screens/ZQVCommunicationViewController.h"
#include "contacts/screens/ZQVMyClassesListDetailViewController.h"
#include "english/EnglishHooks.h"
#include "english/VerboPracticeOpeners.h"
#include "english/ZQVAutoLearingModuleListRequest.h"
#include "foundation/FoundationHooks.h"
#include "foundation/ZQVShareFinishReceiver.h"
#include "groups/GroupsHooks.h"
#include "groups/ZQVChatManager.h"
#include "groups/screens/ZQVAddFriendViewController.h"
#include "groups/screens/ZQVApplyGroupViewController.h"
#include "groups/screens/ZQVChatGroupCardViewController.h"
#include "groups/screens/ZQVChatGroupDetailViewController.h"
#include "groups/screens/ZQVChatPersonCardViewController.h"
#include "groups/screens/ZQVGroupListViewController.h"
#include "groups/screens/ZQVGroupMembersListVIewControllerWithChoose.h"
#include "homework/HomeworkHooks.h"
#include "homework/ZQVChildUpHomeWorkModel.h"
#include "homework/screens/ZQVErrExercisesExplainViewController.h"
#include "homework/screens/ZQVHomeWorkNotificationListViewController.h"
#include "messaging/ChatListViewController.h"
#include "messaging/ChatSendHelper.h"
#include "messaging/ChatViewController.h"
#include "messaging/MessageModelManager.h"
#include "messaging/MessageTimes.h"
#include "messaging/MessagingHooks.h"
#include "notices/NoticesHooks.h"
#include "notices/screens/ZQVActivityNotificationListViewController.h"
#include "notices/screens/ZQVGroupNoticeGroupListViewController.h"
#include "notices/screens/ZQVNotificationListViewController.h"
#include "notices/screens/ZQVSysInNotificationViewController.h"
#include "readalong/ReadAlongHooks.h"
#include "settings/SettingsHooks.h"
#include "settings/ZQVSettingTableViewController.h"
#include "settings/ZQVSettingViewCtrl.h"
#include "settings/screens/ZQVClientHelpListViewController.h"
#include "settings/screens/ZQVFeedBackChatViewController.h"
#include "settings/screens/ZQVSettingPageViewController.h"
#include "spoken/screens/ZQVSpokenHomeworkDetailsViewController.h"
#include "studyfeed/StudyFeedHooks.h"
#include "studyfeed/feed/ZQVStudyDynamicModel.h"
#include "studyfeed/feed/ZQVStudyDynamicViewController.h"
#include "studyfeed/parentschool/StoreViewCtrl.h"
#include "studyfeed/parentschool/ZQVDiscoverDetailsViewController.h"
#include "studyfeed/parentschool/ZQVSubscriptionViewController.h"

namespace app_hooks_detail {
// The share panel for a sharing screen, whichever folder's: the screen keeps the share object.
std::shared_ptr<void> showShareList(const std::string& text, const std::string& title, const std::string& url,
                                    const std::shared_ptr<ZQVShareFinishReceiver>& screen) {
  // The caller gets the share object as a shared_ptr<void>: it can keep the object alive without
  // knowing its type, and the right destructor still runs when the last owner lets go.
  auto social = std::make_shared<ZQVSocial>();
  social->showShareList(text, title, url, screen);
  return social;
}
}  // namespace app_hooks_detail

// Gives the foundation folder its view of the app. Everything is looked up on each call, so
// registering before the window exists or before anyone has signed in does no harm to later
// answers.
void registerFoundationHooks() {
  FoundationHooks hooks;
  hooks.appWindow = []() -> std::shared_ptr<ui::Window> {
    auto delegate = ZQVAppDelegate::shared();
    return delegate ? delegate->window() : nullptr;
  };
  // A record without a user id counts as signed out and gives an empty string, even if it still
  // carries an avatar. The hook of the same name in registerGroupsHooks has no such check.
  hooks.signedInAvatar = []() -> std::string {
    auto user = ZQVUserInformation::loginUser();
    return user && !str(user->userId).empty() ? str(user->avatar) : std::string();
  };
  hooks.sharedUpdateView = []() -> std::shared_ptr<UpdateViewSource> { return ZQVUpdateView::sharedUpdateView(); };
  hooks.analyticsEvent = [](const std::string& name) { ZQVAnalytcs::event(name); };
  // Builds the full message model only to read two flags from it, so the receiver needs to know
  // nothing of the model type.
  hooks.messageDirection = [](const kits::ChatMessage& message) {
    auto model = MessageModelManager::modelWithMessage(message);
    return MessageDirection{model->isSender, model->isChatGroup};
  };
  // An empty optional means the group was not found by its messaging id, which a caller can tell
  // apart from a group that was found.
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

// Sets up three separate things: the login screen maker on ZQVSettingViewCtrl, the settings hooks,
// and the conversation screen maker on ZQVFeedback. The hooks start from a fresh SettingsHooks, so
// anything another function added to the stored one earlier is replaced; myChildrenScreen is added
// later by registerChildrenHooks.
void registerSettingsHooks() {
  // Each call makes a new login screen inside its own navigation controller, so no state of an
  // earlier login attempt is carried over.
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
  hooks.shareList = &app_hooks_detail::showShareList;
  // Copies what the drawer shows into a plain value, so the drawer holds no pointer to the user
  // record. There are three outcomes: no record gives an untouched DrawerUser; a record without a
  // user id sets hasRecord but leaves signedIn false; a record with an id sets both. The children
  // count is the length of the list, so a null entry would be counted too.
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
  // Null while there is no tab bar, so the caller has to check before using the screen.
  hooks.selectedTab = []() -> std::shared_ptr<ui::ViewController> {
    auto tabBar = ZQVTabBarCtrl::synchronizationTabBar();
    return tabBar ? tabBar->selectedViewController() : nullptr;
  };
  hooks.userInformationScreen = [] { return std::make_shared<ZQVUserInformationViewController>(); };
  hooks.settingPageScreen = [] { return std::make_shared<ZQVSettingPageViewController>(); };
  hooks.helpListScreen = [] { return std::make_shared<ZQVClientHelpListViewController>(); };
  // The return type is spelled out because the lambda would otherwise return the concrete screen
  // type. The back title is set here, so a subscription screen opened by another road does not get
  // it from this hook.
  hooks.subscriptionScreen = []() -> std::shared_ptr<ui::ViewController> {
    auto screen = std::make_shared<ZQVSubscriptionViewController>();
    screen->setBackTitle("我");
    return screen;
  };
  hooks.favouritesScreen = []() -> std::shared_ptr<ui::ViewController> { return std::make_shared<StoreViewCtrl>(); };
  // The delegate travels as a weak pointer, so passing it through this hook does not extend the
  // life of the screen behind it.
  hooks.feedback.setDelegate = [](std::weak_ptr<ZQVFeedbackDataDelegate> delegate) {
    ZQVFeedback::feedbackSynchronous()->setDelegate(std::move(delegate));
  };
  hooks.feedback.setIsInFeedbaackPage = [](bool on) { ZQVFeedback::feedbackSynchronous()->setIsInFeedbaackPage(on); };
  hooks.feedback.updateUserInfo = [](const std::string& phone) { ZQVFeedback::updateUserInfo(phone); };
  hooks.feedback.getMessage = &ZQVFeedback::getMessage;
  hooks.feedback.postMessage = &ZQVFeedback::postMessage;
  hooks.feedback.postMessageImage = &ZQVFeedback::postMessageImage;
  hooks.feedback.postMessageAudio = &ZQVFeedback::postMessageAudio;
  hooks.feedback.startRecording = &ZQVFeedback::startRecording;
  hooks.feedback.stopRecording = &ZQVFeedback::stopRecording;
  hooks.feedback.cancelRecording = &ZQVFeedback::cancelRecording;
  hooks.feedback.saveFile = &ZQVFeedback::saveFile;
  hooks.feedback.startPlaybackWithReplyId = &ZQVFeedback::startPlaybackWithReplyId;
  hooks.feedback.stopPlayback = &ZQVFeedback::stopPlayback;
  hooks.feedback.feedBackMessageList = &ZQVFeedback::feedBackMessageList;
  hooks.messagingLogin = [] {
    if (auto delegate = ZQVAppDelegate::shared()) delegate->imKitLogin();
  };
  setSettingsHooks(std::move(hooks));
  // This goes the opposite way from the feedback hooks above: there the settings screens call
  // ZQVFeedback, here ZQVFeedback is given the means to make a settings screen.
  ZQVFeedback::setConversationScreenMaker([] { return std::make_shared<ZQVFeedBackChatViewController>(); });
}

// Starts from the screens already registered and sets only two of them, so those filled in
// elsewhere survive when the structure is stored again. Building a new AccountRoadScreens here
// would drop them.
void registerAccountRoadScreens() {
  AccountRoadScreens screens = accountRoadScreens();
  // The pointer form of dynamic_cast gives null for another type instead of throwing. A subclass
  // of the account screen also counts as a match.
  screens.isAccountManage = [](const ui::ViewController& screen) {
    return dynamic_cast<const ZQVAccountManageViewController*>(&screen) != nullptr;
  };
  // The hint gets an empty callback, so no further step of the app is attached to it from here.
  screens.disabledAccountHint = [] { ZQVAuthenticationHintView::loginStatusEnableDisable([] {}); };
  setAccountRoadScreens(std::move(screens));

  // "立即加入班级" on the success page goes on to joining a class or binding a child.
  ZQVRegisterFinishViewController::setChildRoadOpener([](ZQVRegisterFinishViewController& from, const ChildRoad& road) {
    // A success page that is no longer on a navigation stack has nowhere to push to, so the tap is
    // ignored.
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

// Hands over ZQVSocial's login functions by address. The structure is built from scratch, so this
// function has to name each call the login view is to have.
void registerSocialLoginCalls() {
  SocialLoginCalls calls;
  calls.SocialKitConfiguration = &ZQVSocial::SocialKitConfiguration;
  calls.qqLogin = &ZQVSocial::qqLogin;
  calls.wxLogin = &ZQVSocial::wxLogin;
  calls.sinaLogin = &ZQVSocial::sinaLogin;
  setSocialLoginCalls(std::move(calls));
}

namespace app_hooks_detail {
// Where the last chat list made is remembered. The pointer is weak, so it does not keep the list
// alive once its owners drop it, and the function-local static is created on first use, which
// avoids any dependence on the order of static initialisation.
std::weak_ptr<ChatListViewController>& madeChatList() {
  static std::weak_ptr<ChatListViewController> list;
  return list;
}
}  // namespace app_hooks_detail

// Null before the notices folder has asked for a chat list, and null again once that list has been
// released, so the result has to be checked on each use.
std::shared_ptr<ChatListViewController> homeSchoolChatList() { return app_hooks_detail::madeChatList().lock(); }

void registerNoticesHooks() {
  NoticesHooks hooks;
  // Making the list also records it for homeSchoolChatList. A second call replaces the record even
  // if the first list is still alive, so the newest one is what others find.
  hooks.makeChatList = []() -> std::shared_ptr<ZQVHomeSchoolChatList> {
    auto list = ChatListViewController::create();
    app_hooks_detail::madeChatList() = list;
    return list;
  };
  hooks.showShareList = &app_hooks_detail::showShareList;
  hooks.makeGroupList = []() -> std::shared_ptr<ui::ViewController> {
    return std::make_shared<ZQVGroupListViewController>();
  };
  // The notices folder knows the screen only by its base type. The cast gives null for a null
  // pointer or any other screen, and the call then does nothing.
  hooks.reloadGroupList = [](const std::shared_ptr<ui::ViewController>& screen) {
    if (auto list = std::dynamic_pointer_cast<ZQVGroupListViewController>(screen)) list->reloadDataSource();
  };
  hooks.makeAddressBook = []() -> std::shared_ptr<ui::ViewController> {
    return std::make_shared<ZQVCommunicationViewController>();
  };
  // The helper's result is inverted: the hook answers true when the helper hands back nothing, and
  // false when it hands back something. Dropping the negation would turn every answer round
  // without a compile error.
  hooks.sendGroupNotice = [](const std::string& chatter, const std::string& title, const std::string& content,
                             const std::string& sendName, const std::string& groupName, const std::string& noticeid) {
    return !ChatSendHelper::sendCmdGroupNoticeChatter(chatter, title, content, sendName, groupName, noticeid, {});
  };
  setNoticesHooks(std::move(hooks));
}

void registerReadAlongHooks() {
  ReadAlongHooks hooks;
  // Tests the type here so that the read-along folder can recognise the screen without including
  // its class.
  hooks.isSpokenHomeworkDetails = [](const ui::ViewController& screen) {
    return dynamic_cast<const ZQVSpokenHomeworkDetailsViewController*>(&screen) != nullptr;
  };
  setReadAlongHooks(std::move(hooks));
}

// Gives the homework tab its links to the tab bar, the settings drawer and the screens it opens.
// The hooks that use the tab bar answer false or null while there is none.
void registerHomeworkHooks() {
  HomeworkHooks hooks;
  hooks.redPointShow = [](bool show) { ZQVTabBarCtrl::communicationRedPointShow(show); };
  hooks.addSettingTableVIewController = &ZQVSettingTableViewController::addSettingTableVIewController;
  hooks.showSettingTableViewController = &ZQVSettingTableViewController::showSettingTableViewController;
  hooks.isSelectedTabRoot = [](const std::shared_ptr<ui::ViewController>& screen) {
    auto tabBar = ZQVTabBarCtrl::synchronizationTabBar();
    return tabBar && tabBar->selectpageIsViewCtrl(screen);
  };
  // More than a lookup: it switches the visible tab first and then returns that tab's controller.
  // Without a tab bar nothing is switched and the caller gets null.
  hooks.selectLearningGardenViewCtrl = []() -> std::shared_ptr<ZQVLearningGardenViewController> {
    auto tabBar = ZQVTabBarCtrl::synchronizationTabBar();
    if (!tabBar) return nullptr;
    tabBar->selectLearningGardenViewCtrl();
    return tabBar->getLearningGardenViewController();
  };
  // The state becomes the screen's homework type. The screen is filled completely before it is
  // returned, so the caller has only to show it.
  hooks.spokenHomeworkDetails = [](int state, const HomeWorkPtr& homework, const std::shared_ptr<ZQVUserInfoModel>& child,
                                   const std::shared_ptr<ZQVLineDownHomeWorkDetailsViewControllerDelegate>& delegate) {
    auto screen = std::make_shared<ZQVSpokenHomeworkDetailsViewController>();
    screen->setHomeworkType(state);
    screen->setHomeModel(homework);
    screen->setStudentModel(child);
    screen->setDelegate(delegate);
    // The cast fixes the lambda's deduced return type as the base class.
    return std::static_pointer_cast<ui::ViewController>(screen);
  };
  // "加入班级" on the homework tab: bind a child, or join a class for the chosen child.
  hooks.addChildViewController = []() -> std::shared_ptr<ui::ViewController> {
    auto screen = std::make_shared<ZQVAddChildViewController>();
    screen->setPageType(0);
    return screen;
  };
  hooks.addClassViewController = [](const std::shared_ptr<ZQVUserInfoModel>& child) -> std::shared_ptr<ui::ViewController> {
    auto screen = std::make_shared<ZQVAddClassViewController>();
    screen->setPageType(0);
    screen->setChildModel(child);
    return screen;
  };
  setHomeworkHooks(std::move(hooks));
}

namespace app_hooks_detail {
// The chat screen of a chat a group, friend or contacts screen opens, made with every value the
// record holds.
std::shared_ptr<ui::ViewController> chatScreen(const ChatToOpen& chat) {
  // Without a chatter there is nobody to open a chat with. Callers receive null and have to check
  // for it before pushing the screen.
  if (chat.chatter.empty()) return nullptr;
  switch (chat.kind) {
    case ChatToOpen::Kind::Group:
      // A group that belongs to no class takes the short form, where true marks a group chat. For
      // example chatter "g1" with an empty classId opens as ("g1", true, title), while "g1" with
      // classId "7" goes to the form below and carries the class id in its extra data. In neither
      // case are the other person's name and avatar used.
      if (chat.classId.empty()) return ChatViewController::initWithChatter(chat.chatter, true, chat.chatTitle);
      return ChatViewController::initWithChatter(chat.chatter, chat.chatTitle, chat.fromName,
                                                 ChatViewController::groupChatExtWithClassID(chat.classId));
    case ChatToOpen::Kind::Class:
      // A class chat is with one person, so it carries that person's name and avatar as well as
      // the class details. The two subtitles go into the extra data, with the sender's before the
      // receiver's.
      return ChatViewController::initWithChatter(
          chat.chatter, chat.chatTitle, chat.otherPersonName, chat.otherAvatar, chat.fromName,
          ChatViewController::classChatExtWithClassID(chat.classId, chat.className, chat.fromSubTitle, chat.toSubTitle));
    // Leaves the switch for the return below, which passes false where the group form passes true.
    case ChatToOpen::Kind::Plain:
      break;
  }
  return ChatViewController::initWithChatter(chat.chatter, false, chat.chatTitle, chat.otherPersonName,
                                             chat.otherAvatar);
}
}  // namespace app_hooks_detail

// Gives the groups folder its access to the signed-in user, the chat helper, and the chat, contact
// and profile screens. Screens cross this border as ui::ViewController and are cast back here
// where the helper wants a BaseViewController.
void registerGroupsHooks() {
  GroupsHooks hooks;
  // Both this and the avatar below give an empty string when there is no user record, so a caller
  // cannot tell a missing user from a user with a blank value.
  hooks.signedInRealName = [] {
    auto user = ZQVUserInformation::loginUser();
    return user ? str(user->realName) : std::string();
  };
  hooks.signedInAvatar = [] {
    auto user = ZQVUserInformation::loginUser();
    return user ? str(user->avatar) : std::string();
  };
  // Unpacks the command into the helper's argument list. The order matters: two swapped arguments
  // of the same type would still compile and would send the wrong text in the wrong place.
  hooks.sendCmdGroupApplyMessage = [](const GroupApplyCommand& c) {
    return ChatSendHelper::sendCmdGroupApplyMessageWithChatter(c.chatter, c.requireEncryption, c.groupId, c.groupName,
                                                               c.reason, c.fromUserID, c.fromUserName, c.fromAvatar,
                                                               c.action);
  };
  hooks.analyticsEvent = [](const std::string& event) { ZQVAnalytcs::event(event); };
  hooks.listTimeText = [](std::int64_t milliseconds) { return formattedListTimeFromTimeInterval(milliseconds); };
  hooks.chatViewController = &app_hooks_detail::chatScreen;
  hooks.profileViewController = []() -> std::shared_ptr<ui::ViewController> {
    return std::make_shared<ZQVUserInformationViewController>();
  };
  // A screen that is not a BaseViewController becomes null in the cast, and the helper is called
  // all the same, with that null screen.
  hooks.removeFriendWithUserID = [](const std::string& userId, bool removeFromRemote,
                                    const std::shared_ptr<ui::ViewController>& screen) {
    return ChatSendHelper::removeFriendWithUserID(userId, removeFromRemote,
                                                  std::dynamic_pointer_cast<BaseViewController>(screen));
  };
  hooks.addFriendWithUserID = [](const std::string& userId, const std::string& message,
                                 const std::shared_ptr<ui::ViewController>& screen) {
    return ChatSendHelper::addFriendWithUserID(userId, message, std::dynamic_pointer_cast<BaseViewController>(screen));
  };
  // Sends the general invitation text. The one number is wrapped in a list because sendSMS takes
  // several recipients, and `finished` is moved on to it, so it is not called from here.
  hooks.sendSMSInvitation = [](const std::string& mobile, const std::shared_ptr<ui::ViewController>& screen,
                                std::function<void(kits::ComposeResult result)> finished) {
    ChatSendHelper::sendSMS(ChatSendHelper::addFeiendMsg(), {mobile}, std::dynamic_pointer_cast<BaseViewController>(screen),
                            std::move(finished));
  };
  // True for the chat list and the two class member screens, subclasses included. A new screen
  // that should count as a place to return to has to be added to this test.
  hooks.isFriendReturnScreen = [](const ui::ViewController& screen) {
    return dynamic_cast<const ChatListViewController*>(&screen) != nullptr ||
           dynamic_cast<const ZQVClassAddressMemberListViewController*>(&screen) != nullptr ||
           dynamic_cast<const ZQVClassAddressChooseMemberListViewController*>(&screen) != nullptr;
  };
  // Differs from sendSMSInvitation only in its text, which is chosen by the user type.
  hooks.sendSMSWithUserType = [](const std::string& mobile, const std::string& userType,
                                 const std::shared_ptr<ui::ViewController>& screen,
                                 std::function<void(kits::ComposeResult result)> finished) {
    ChatSendHelper::sendSMS(ChatSendHelper::addFeiendMsgWithClassUserType(userType), {mobile},
                            std::dynamic_pointer_cast<BaseViewController>(screen), std::move(finished));
  };
  hooks.classAddressListViewController = []() -> std::shared_ptr<ui::ViewController> {
    return std::make_shared<ZQVClassAddressListViewController>();
  };
  // The hook takes a pointer but the screen takes the class by reference, so null is turned away
  // before it is dereferenced and comes back as a null screen.
  hooks.classAddressMemberListViewController =
      [](const std::shared_ptr<ZQVClassInfoModel>& classInfo) -> std::shared_ptr<ui::ViewController> {
    if (!classInfo) return nullptr;
    return ZQVClassAddressMemberListViewController::initWithClassInfo(*classInfo);
  };
  hooks.contactsFromMobileViewController = []() -> std::shared_ptr<ui::ViewController> {
    return std::make_shared<ZQVChatContactFromMobileViewController>();
  };
  hooks.addSettingTableVIewController = &ZQVSettingTableViewController::addSettingTableVIewController;
  hooks.showSettingTableViewController = &ZQVSettingTableViewController::showSettingTableViewController;
  setGroupsHooks(std::move(hooks));
}

namespace app_hooks_detail {
// The chat's history clearing, as the person chat settings ask for it.
class ClearHistoryAdapter : public ZQVChatPersonCardViewControllerDelegate {
 public:
  // Wraps a plain function as the delegate the card screen expects. The function is owned by the
  // adapter, so whatever it captured lives as long as the adapter does.
  explicit ClearHistoryAdapter(std::function<void()> clear) : clear_(std::move(clear)) {}
  void clearMsgAction() override {
    // A chat that passes no clearing function gets an adapter that does nothing, since calling an
    // empty std::function would throw.
    if (clear_) clear_();
  }

 private:
  std::function<void()> clear_;
};

// The group member chooser handing the chosen name to the chat that presented it.
class ChatMemberChooser : public ZQVGroupMembersListVIewControllerWithChoose,
                          public ZQVGroupMembersListVIewControllerWithChooseDelegate {
 public:
  // Makes the chooser and wires it up as its own delegate. That needs a shared pointer to the
  // finished screen, so it is done in this factory and not in a constructor; a chooser made
  // another way would have no function to report to.
  static std::shared_ptr<ChatMemberChooser> make(const ZQVChatGroupModel& group,
                                                 std::function<void(const std::string&)> chosen) {
    // The group is copied into a new object, so later changes to the caller's group do not show in
    // the open chooser.
    auto screen = initWithGroupAs<ChatMemberChooser>(std::make_shared<ZQVChatGroupModel>(group));
    // Set before the delegate is connected, so no choice can arrive while the function is still
    // missing.
    screen->chosen_ = std::move(chosen);
    screen->setDelegate(std::static_pointer_cast<ZQVGroupMembersListVIewControllerWithChooseDelegate>(screen));
    return screen;
  }
  // Called by the base chooser through the delegate interface. The name is passed on as received,
  // so any mark put before it in the message is up to the chat.
  void selectNameWithAt(const std::string& name) override {
    if (chosen_) chosen_(name);
  }

 private:
  std::function<void(const std::string&)> chosen_;
};
}  // namespace app_hooks_detail

// Gives the chat screens the group, class and profile screens they open, so that messaging code
// deals only in ui::ViewController. Some of these can answer null, as classDetails and listScreen
// do, and the caller has to allow for it.
void registerMessagingHooks() {
  MessagingHooks hooks;
  hooks.groupDetails = [](const std::string& imGroupId) -> std::shared_ptr<ui::ViewController> {
    return ZQVChatGroupDetailViewController::initWithIMGroupID(imGroupId);
  };
  hooks.groupMemberCard = [](const std::shared_ptr<ZQVChatGroupMember>& member) -> std::shared_ptr<ui::ViewController> {
    return ZQVChatGroupCardViewController::initWithZQVGroupMember(member);
  };
  // `chosen` is moved into the chooser, which calls it with the selected name.
  hooks.memberChooser = [](const ZQVChatGroupModel& group, std::function<void(const std::string&)> chosen)
      -> std::shared_ptr<ui::ViewController> { return app_hooks_detail::ChatMemberChooser::make(group, std::move(chosen)); };
  // Looks the class up by id at the moment of opening. An id that is not found gives null and no
  // empty details screen.
  hooks.classDetails = [](const std::string& classId) -> std::shared_ptr<ui::ViewController> {
    auto info = ZQVUserInfoModel::classInfoWithClassID(classId);
    if (!info) return nullptr;
    auto screen = std::make_shared<ZQVClassDetailsViewController>();
    screen->setClassInfoModel(*info);
    return screen;
  };
  hooks.ownProfile = []() -> std::shared_ptr<ui::ViewController> {
    return std::make_shared<ZQVUserInformationViewController>();
  };
  hooks.personCard = [](const std::string& chatter, const std::string& title, const std::string& subTitle,
                        const std::string& avatar, std::function<void()> clearHistory) -> std::shared_ptr<ui::ViewController> {
    auto screen = ZQVChatPersonCardViewController::initWithPersonID(chatter);
    // The adapter is made inside this call and has no other owner, so it is given to the screen
    // through retainDelegate. Held only weakly, it would be destroyed at the end of the statement
    // and clearing the history would do nothing.
    screen->retainDelegate(std::make_shared<app_hooks_detail::ClearHistoryAdapter>(std::move(clearHistory)));
    screen->setUserNameTitle(title);
    screen->setOtherInfo(subTitle);
    screen->setAvatar(avatar);
    return screen;
  };
  // The list screens of the home-school rows that the app has.
  hooks.listScreen = [](int kind) -> std::shared_ptr<ui::ViewController> {
    switch (kind) {
      case ZQVChatListModel::kActivity: return std::make_shared<ZQVActivityNotificationListViewController>();
      case ZQVChatListModel::kHomework: return std::make_shared<ZQVHomeWorkNotificationListViewController>();
      case ZQVChatListModel::kSystemNotice: return std::make_shared<ZQVSysInNotificationViewController>();
      case ZQVChatListModel::kAddGroup: return std::make_shared<ZQVApplyGroupViewController>();
      case ZQVChatListModel::kNewFriend: return std::make_shared<ZQVAddFriendViewController>();
      case ZQVChatListModel::kClassNotice: return std::make_shared<ZQVNotificationListViewController>();
      case ZQVChatListModel::kApplyClass: return std::make_shared<ZQVApplyClassListViewController>();
      case ZQVChatListModel::kAllSchool: return std::make_shared<ZQVAllSchoolNotificationListViewController>();
      case ZQVChatListModel::kStudyFeed: return std::make_shared<ZQVStudyDynamicViewController>();
      default: return nullptr;
    }
  };
  hooks.analyticsEvent = [](const std::string& event) { ZQVAnalytcs::event(event); };
  setMessagingHooks(std::move(hooks));
}

namespace app_hooks_detail {
// The class screens' view of the share wrapper.
class ClassesSocialAdapter : public ClassesSocial {
 public:
  // Forwards to the one ZQVSocial the adapter owns.
  void shareList(const std::string& text, const std::string& title, const std::string& url,
                 const std::shared_ptr<ZQVShareFinishReceiver>& screen) override {
    social_->shareList(text, title, url, screen);
  }
  void socialViewClick(const std::string& name) override { social_->socialViewClick(name); }

 private:
  // One share object serves the adapter's whole life, so a click reported through socialViewClick
  // reaches the same object that shareList was called on.
  std::shared_ptr<ZQVSocial> social_ = std::make_shared<ZQVSocial>();
};
}  // namespace app_hooks_detail

// Gives the class screens the signed-in user's details as plain strings and lists, with empty
// values when there is no user record. Sharing goes through ClassesSocial, so these screens do not
// depend on ZQVSocial.
void registerClassesHooks() {
  ClassesHooks hooks;
  hooks.loginUserId = [] {
    auto user = ZQVUserInformation::loginUser();
    return user ? str(user->userId) : std::string();
  };
  // Uses the record's own list of child ids, whereas the hook of the same name in
  // registerStudyFeedHooks walks the children itself.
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
  // A new adapter, and with it a new ZQVSocial, for each caller. The caller has to keep the
  // returned pointer for as long as it shares.
  hooks.makeSocial = []() -> std::shared_ptr<ClassesSocial> {
    return std::make_shared<app_hooks_detail::ClassesSocialAdapter>();
  };
  hooks.listTimeText = [](std::int64_t milliseconds) { return formattedListTimeFromTimeInterval(milliseconds); };
  // The class id is also set on its own, besides being part of the class information the screen is
  // made from.
  hooks.makeClassMembersScreen = [](const ZQVClassInfoModel& classInfo) -> std::shared_ptr<ui::ViewController> {
    auto screen = ZQVMyClassesListDetailViewController::initWithClassInfo(classInfo);
    screen->setClassID(classInfo.classId);
    return screen;
  };
  setClassesHooks(std::move(hooks));
}

void registerContactsHooks() {
  ContactsHooks hooks;
  // The page type comes from the caller, unlike the hooks for homework and the study feed, which
  // fix it at 0.
  hooks.makeAddChild = [](int pageType) -> std::shared_ptr<ui::ViewController> {
    auto screen = std::make_shared<ZQVAddChildViewController>();
    screen->setPageType(pageType);
    return screen;
  };
  setContactsHooks(std::move(hooks));
}

// Sets the children folder's own hooks, then adds this folder's screens to the accounts and
// settings hooks. The two additions read the stored structure, change a few fields and store it
// again, so whatever was registered before is kept, and a later registration from scratch would
// wipe them out.
void registerChildrenHooks() {
  ChildrenHooks children;
  children.addClassScreen = [](int pageType, std::shared_ptr<ZQVUserInfoModel> child) -> std::shared_ptr<ui::ViewController> {
    auto screen = std::make_shared<ZQVAddClassViewController>();
    screen->setPageType(pageType);
    screen->setChildModel(std::move(child));
    return screen;
  };
  // Returned as shared_ptr<void>, so the children screens can hold the share object without
  // knowing its type.
  children.makeSocial = []() -> std::shared_ptr<void> { return std::make_shared<ZQVSocial>(); };
  children.groupListScreen = []() -> std::shared_ptr<ui::ViewController> {
    return std::make_shared<ZQVGroupListViewController>();
  };
  setChildrenHooks(std::move(children));

  // Works on the hooks already stored, so that the fields not named here keep their values.
  AccountsHooks accounts = accountsHooks();
  // The children found are moved through to the list screen and not copied, so the caller's vector
  // has been given up by the time the screen opens.
  accounts.bindChildListScreen = [](std::vector<std::shared_ptr<ZQVUserInfoModel>> found, int pageType,
                                    const std::string& phone) -> std::shared_ptr<ui::ViewController> {
    auto list = std::make_shared<ZQVBingDingChildListViewController>();
    list->setDataSource(std::move(found));
    list->setPageType(pageType);
    list->setPhone(phone);
    return list;
  };
  // Carries the student's account and password on to the kinship step, so the user does not have
  // to type them again.
  accounts.registerKinshipScreen = [](const std::string& account,
                                      const std::string& password) -> std::shared_ptr<ui::ViewController> {
    auto kinship = std::make_shared<ZQVRegisterKinshipListViewController>();
    kinship->setStuaccount(account);
    kinship->setStupassword(password);
    return kinship;
  };
  accounts.isChildrenList = [](const ui::ViewController& screen) {
    return dynamic_cast<const ZQVMyChildViewController*>(&screen) != nullptr;
  };
  setAccountsHooks(std::move(accounts));

  // Has to follow registerSettingsHooks: run the other way round, the fresh structure stored there
  // would lose myChildrenScreen.
  SettingsHooks settings = settingsHooks();
  settings.myChildrenScreen = []() -> std::shared_ptr<ui::ViewController> { return std::make_shared<ZQVMyChildViewController>(); };
  setSettingsHooks(std::move(settings));
}

void registerEnglishHooks() {
  EnglishHooks hooks;
  // The same tab test as in registerHomeworkHooks, and false as well while there is no tab bar.
  hooks.isSelectedTabRoot = [](const std::shared_ptr<ui::ViewController>& screen) {
    auto tabBar = ZQVTabBarCtrl::synchronizationTabBar();
    return tabBar && tabBar->selectpageIsViewCtrl(screen);
  };
  setEnglishHooks(std::move(hooks));
  // The practice openers are a separate registration next to the hooks, so both calls are needed
  // for the English screens.
  setVerboPracticeOpeners(verboReadingOpeners());
}

// Gives the study feed its voice playback, scanning, sharing and the screens that feed items open.
// The voice functions come from study_feed_voices and are passed by address; the rest is put
// together here from the user record and the screen classes.
void registerStudyFeedHooks() {
  StudyFeedHooks hooks;
  hooks.playVoices = &study_feed_voices::play;
  hooks.pauseVoices = &study_feed_voices::pause;
  hooks.isVoicePlaying = &study_feed_voices::isPlaying;
  hooks.closeRecoringVoice = &study_feed_voices::close;
  hooks.sendModuleList = [](const sys::Json& params, std::function<void(const sys::Json&)> success,
                            std::function<void(const sys::Error&)> failure) {
    auto request = ZQVAutoLearingModuleListRequest::autoLearningModuleListNetWork();
    // Both callbacks capture `request` although neither uses it. The local pointer ends with this
    // function, before the reply arrives, so the captures are what keep the request alive until
    // then.
    request->requestAutoLearingModuleListAction(
        [request, success](const sys::Json& reply) { success(reply); },
        [request, failure](const sys::Error& error) { failure(error); }, params);
  };
  hooks.scanPage = [](int pageType, const std::string& studentUserId, const std::string& homeworkType,
                      const std::string& homeworkId, const std::string& questionId, const std::string& questionSubId,
                      const std::shared_ptr<ui::NavigationController>& navigation) {
    // The feed passes plain strings, the scanner optional ones, so an empty string is turned into
    // "not given". With homeworkId "12" and an empty questionSubId the scanner gets "12" and no
    // sub-question, not a blank one.
    auto given = [](const std::string& text) -> ZQVScanQrcodeViewController::Text {
      if (text.empty()) return std::nullopt;
      return text;
    };
    ZQVScanQrcodeViewController::scanQrcodeViewControllerPageType(pageType, given(studentUserId), given(homeworkType),
                                                                  given(homeworkId), given(questionId),
                                                                  given(questionSubId), navigation);
  };
  // Null children are skipped, but a child without a user id still adds an empty string, so the
  // result can hold blanks. Without a signed-in user the list is empty.
  hooks.childUserIds = [] {
    std::vector<std::string> ids;
    if (auto user = ZQVUserInformation::loginUser())
      for (const auto& child : user->genearChilds)
        if (child) ids.push_back(child->userId.value_or(""));
    return ids;
  };
  // Opens the homework of one of the user's own children. The result is null when nobody is signed
  // in or the id belongs to none of the children, so the caller has to check it before pushing.
  hooks.spokenHomeworkDetails = [](const ZQVStudyDynamicModel& item,
                                   const std::string& childUserId) -> std::shared_ptr<ui::ViewController> {
    auto user = ZQVUserInformation::loginUser();
    if (!user) return nullptr;
    for (const auto& child : user->genearChilds) {
      // A child without an id compares as an empty string, so an empty childUserId would match
      // such a child. The first match is used and ends the search.
      if (!child || child->userId.value_or("") != childUserId) continue;
      // The details screen wants a homework model, so one is made from the feed item. Two fields
      // change name on the way: the publish time becomes the release time, and the teacher's name
      // goes into realName. Fields not copied here keep their defaults.
      auto homework = std::make_shared<ZQVChildUpHomeWorkModel>();
      homework->homeworkId = item.homeworkId;
      homework->homeworkName = item.homeworkName;
      homework->homeworkType = item.homeworkType;
      homework->releaseTime = item.publishTime;
      homework->realName = item.teacherName;
      homework->studentUserId = item.studentUserId;
      auto screen = std::make_shared<ZQVSpokenHomeworkDetailsViewController>();
      // The screen's homework type is a separate value from the model's homeworkType copied above.
      // It is fixed here, while the homework folder's hook passes its own state.
      screen->setHomeworkType(2);
      screen->setHomeModel(homework);
      screen->setStudentModel(child);
      return screen;
    }
    return nullptr;
  };
  hooks.addChild = []() -> std::shared_ptr<ui::ViewController> {
    auto screen = std::make_shared<ZQVAddChildViewController>();
    screen->setPageType(0);
    return screen;
  };
  hooks.compositionDetails = [](const std::string& compositionId, const std::string& title, const std::string& content,
                                const std::string& type) -> std::shared_ptr<ui::ViewController> {
    // The page takes its content through public fields, filled before it is handed out. Three of
    // them are strings of the same type in a row, so their order in the call has to be kept.
    auto page = std::make_shared<ZQVCompositionDetailsViewController>();
    page->shareCompositionId = compositionId;
    page->shareCompositionTitle = title;
    page->shareCompositionContent = content;
    page->shareCompositionType = type;
    return page;
  };
  // The same function as in the settings and notices hooks, so the caller has to keep the returned
  // object here too.
  hooks.showShareList = &app_hooks_detail::showShareList;
  hooks.isSelectedTab = [](const std::shared_ptr<ui::ViewController>& screen) {
    auto tabBar = ZQVTabBarCtrl::synchronizationTabBar();
    return tabBar && tabBar->selectpageIsViewCtrl(screen);
  };
  hooks.groupNoticeList = []() -> std::shared_ptr<ui::ViewController> {
    return std::make_shared<ZQVGroupNoticeGroupListViewController>();
  };
  hooks.wrongExerciseExplanation = [](const std::shared_ptr<ZQVStudyDynamicModel>& item,
                                      const std::vector<std::string>& images) -> std::shared_ptr<ui::ViewController> {
    auto screen = std::make_shared<ZQVErrExercisesExplainViewController>();
    screen->setStudyDynamicModel(item);
    // Builds one image object from each string, in the order given; an empty list of images gives
    // the screen an empty list.
    screen->setImages(std::vector<ZQVImageObject>(images.begin(), images.end()));
    return screen;
  };
  setStudyFeedHooks(std::move(hooks));
}
