// The main tab bar's messaging events: new messages, commands, friend and group-application events
// and forced sign-out.
#include <algorithm>
#include <chrono>

#include "accounts/ZQVLoginUserInfoModel.h"
#include "accounts/ZQVUserInformation.h"
#include "app/AppHooks.h"
#include "app/ZQVAppDelegate.h"
#include "app/ZQVTabBarCtrl.h"
#include "foundation/ZQVObjectUtil.h"
#include "groups/ZQVChatAsyncBlockRequest.h"
#include "groups/ZQVChatBaseDB.h"
#include "groups/ZQVGroupRequests.h"
#include "groups/ZQVChatGroupMembersModel.h"
#include "groups/ZQVChatManager.h"
#include "groups/ZQVChatRecords.h"
#include "groups/ZQVChatAddFriendDB.h"
#include "groups/ZQVChatAddGroupDB.h"
#include "groups/ZQVChatContactDB.h"
#include "groups/ZQVChatPersonModel.h"
#include "kits/ChatClient.h"
#include "kits/ChatMessage.h"
#include "messaging/ChatListViewController.h"
#include "messaging/EmoticonTextConverter.h"
#include "messaging/IMCDDeviceManager.h"
#include "messaging/MessageModelManager.h"
#include "notices/ZQVOperationGroupNotice.h"
#include "foundation/ZQVCustomExtra.h"
#include "server/ServerHooks.h"
#include "server/ZQVUserDefaults.h"
#include "sys/DateFormat.h"
#include "sys/Json.h"
#include "sys/MainLoop.h"
#include "sys/NotificationCenter.h"
#include "server/BMNetWorkBase.h"
#include "ui/AlertView.h"
#include "ui/ProgressHUD.h"
#include "ui/Application.h"

namespace {

std::shared_ptr<kits::ChatClient> chat() { return kits::ChatClient::sharedInstance(); }

bool applicationActive() { return ui::Application::shared()->applicationState() == ui::ApplicationState::Active; }

bool isCommand(const kits::ChatMessageBody& body) { return body.type == kits::BodyType::Command; }

// A bulletin's extension value as text: a number as written, anything else but text as "".
std::string bulletinText(const kits::ChatMessage& message, const char* key) {
  const sys::Json& ext = message.ext();
  auto it = ext.find(key);
  if (it == ext.end()) return "";
  if (it->is_string()) return it->get<std::string>();
  return it->is_number() ? it->dump() : "";
}

// The summary of a message's first body for a notification.
std::string summary(const kits::ChatMessageBody& body) {
  switch (body.type) {
    case kits::BodyType::Text: return EmoticonTextConverter::convertToSystemEmoticons(body.text);
    case kits::BodyType::Image: return "[图片]";
    case kits::BodyType::Video: return "[视频]";
    case kits::BodyType::Location: return "[位置]";
    case kits::BodyType::Voice: return "[声音]";
    case kits::BodyType::File: return "[文件]";
    default: return "";
  }
}

int currentHour() {
  return std::stoi(sys::formatDate(sys::now(), "H"));
}

void storeGroupApplyStep(const std::shared_ptr<ZQVChatAddGroupsModel>& record) {
  ZQVChatAddGroupDB::insertOrUpdateRecords({record});
  ZQVChatManager::sharedInstance()->didReceiveGroupApply(*record);
  ZQVUserDefaults::setAddGroupChatListHide(false);
}

// Applications and their answers travel one to one, and no extension key speaks for someone else:
// an application ("10") counts only from the applicant it names, and never names me; an answer
// ("11", "12") must name me as the applicant and come from one of the group's managers as the
// service lists them ("/05/19"). Anything else is dropped.
void receiveGroupApplyCommand(const kits::ChatMessage& message) {
  if (message.messageType != kits::ChatType::Chat) return;
  auto record = ZQVChatAddGroupsModel::addGroupsWithMessageExt(message.ext());
  if (!record || !ZQVObjectUtil::isValidString(record->userID) || !ZQVObjectUtil::isValidString(record->groupID)) return;
  const std::string me = signedInUserId().value_or("");
  if (record->actionID == "10") {
    if (record->userID != message.from || record->userID == me) return;
    storeGroupApplyStep(record);
    return;
  }
  if (record->actionID != "11" && record->actionID != "12") return;
  if (me.empty() || record->userID != me || message.from.empty() || message.from == me) return;
  const std::string sender = message.from;
  const std::string owner = ZQVChatBaseDB::dbName();
  auto request = ZQVSearchGroupRequest::searchGroupRequestNetWork();
  request->searchGroupAction(
      [request, record, sender, owner](const sys::Json& reply) {
        if (ZQVChatBaseDB::dbName() != owner) return;
        auto data = reply.find("data");
        if (data == reply.end() || !data->is_array() || data->empty() || !data->back().is_object()) return;
        auto group = ZQVChatGroupModel::initNSDictionary(data->back());
        if (group->groupId != record->groupID) return;
        if (std::find(group->managers.begin(), group->managers.end(), sender) == group->managers.end()) return;
        storeGroupApplyStep(record);
      },
      [request](const sys::Error&) {}, sys::Json{{"groupId", record->groupID}});
}

}  // namespace

void ZQVTabBarCtrl::registerNotifications() {
  auto kit = chat();
  if (!kit) return;
  kit->removeDelegate(this);
  kit->addDelegate(std::static_pointer_cast<kits::ChatDelegate>(self<ZQVTabBarCtrl>()));
  // Commands and friend events that arrived with the messaging login, before this tab bar existed.
  if (auto delegate = ZQVAppDelegate::shared()) {
    const auto waiting = delegate->takeWaitingCommands();
    if (!waiting.empty()) didReceiveOfflineCmdMessages(waiting);
    for (const auto& event : delegate->takeWaitingFriendEvents()) event(*this);
  }
}

// --- New messages ---

void ZQVTabBarCtrl::didReceiveMessage(const kits::ChatMessagePtr& message) {
  if (!message) return;
  if (!message->messageBodies.empty() && isCommand(message->messageBodies.front())) return;
  if (auto list = homeSchoolChatList()) list->refreshDataSource();
  if (message->messageType == kits::ChatType::GroupChat && !needShowNotification(message->conversationChatter)) return;
  playSoundAndVibration();
  if (!applicationActive()) showNotificationWithMessage(*message);
}

void ZQVTabBarCtrl::didUnreadMessagesCountChanged() { setupUnreadMessageCount(); }
void ZQVTabBarCtrl::didFinishedReceiveOfflineMessages(const std::vector<kits::ChatMessagePtr>&) {
  setupUnreadMessageCount();
}

bool ZQVTabBarCtrl::needShowNotification(const std::string& groupId) const {
  auto kit = chat();
  for (const auto& ignored : kit->ignoredGroupIds()) {
    if (ignored == groupId) return false;
  }
  const kits::PushOptions options = kit->pushNotificationOptions();
  if (options.noDisturbStatus == kits::NoDisturbStatus::Off) return true;
  const int hour = currentHour();
  const int start = options.noDisturbingStartH;
  const int end = options.noDisturbingEndH;
  const bool quiet = end < start ? (hour >= start || hour <= end) : (hour >= start && hour <= end);
  return !quiet;
}

void ZQVTabBarCtrl::playSoundAndVibration() {
  const double now = sys::now();
  if (lastPlaySoundDate_ && now - *lastPlaySoundDate_ < kSoundInterval) return;
  lastPlaySoundDate_ = now;
  if (!ZQVUserDefaults::notification_MessageRemind()) return;
  if (ZQVUserDefaults::notification_ReceiveMsg_Voice() && !applicationActive()) {
    IMCDDeviceManager::sharedInstance()->playNewMessageSound();
  }
  if (ZQVUserDefaults::notification_ReceiveMsg_Vibrate()) IMCDDeviceManager::sharedInstance()->playVibration();
}

void ZQVTabBarCtrl::showNotificationWithMessage(const kits::ChatMessage& message) {
  auto user = ZQVUserInformation::loginUser();
  if (!user || str(user->userId).empty()) return;
  auto kit = chat();
  kits::PushOptions options = kit->pushNotificationOptions();
  options.displayStyle = 1;
  kit->updatePushOptions(options);
  ui::LocalNotification notification;
  notification.fireDate = sys::now();
  if (options.displayStyle == 1) {
    const std::string text = message.messageBodies.empty() ? "" : summary(message.messageBodies.front());
    // The kit's sender, shown by the display name the sender's app attached when there is one.
    std::string sender = MessageModelManager::modelWithMessage(message)->username;
    // Any peer writes the extension: only a text names the sender.
    if (const auto it = message.ext().find("fromConversavtionName"); it != message.ext().end() && it->is_string())
      sender = it->get<std::string>();
    if (message.messageType == kits::ChatType::GroupChat) {
      auto group = ZQVChatManager::sharedInstance()->getGroupWithIMGroupID(message.conversationChatter);
      if (!group || group->groupName == message.conversationChatter) return;
      notification.alertBody = sender + "(" + group->groupName + "):" + text;
    } else {
      notification.alertBody = sender + ":" + text;
    }
  } else {
    notification.alertBody = "你有一条新消息";
  }
  notification.alertAction = "打开";
  notification.userInfo = sys::Json{{"localNotification_PushType", "1111"}};
  ui::Application::shared()->scheduleLocalNotification(notification);
}

// --- Commands ---

void ZQVTabBarCtrl::didReceiveCmdMessage(const kits::ChatMessagePtr& message) {
  if (message) didReceiveCustomCmdMessage(*message);
}

void ZQVTabBarCtrl::didReceiveOfflineCmdMessages(const std::vector<kits::ChatMessagePtr>& messages) {
  for (const auto& message : messages) didReceiveCmdMessage(message);
}

void ZQVTabBarCtrl::didReceiveCustomCmdMessage(const kits::ChatMessage& message) {
  if (message.messageBodies.empty() || !isCommand(message.messageBodies.back())) return;
  const std::string& action = message.messageBodies.back().action;
  if (action == "group_notice") {
    // A bulletin counts only when the kit says it came from a member through one of my groups; the
    // names in its extension are display text, shown only where no stored record names them.
    if (message.messageType != kits::ChatType::GroupChat || message.groupSenderName.empty()) return;
    if (!chat()->groupWithId(message.from)) return;
    ZQVGroupNoticeModel notice;
    notice.noticeid = bulletinText(message, "noticeid");
    if (notice.noticeid.empty()) notice.noticeid = std::to_string(ZQVCustomExtra::getTimeSp());
    notice.title = bulletinText(message, "title");
    notice.sendid = message.groupSenderName;
    notice.content = bulletinText(message, "content");
    notice.sendTime = ZQVCustomExtra::getFirstRunTime();
    notice.groupid = message.from;
    notice.groupName = bulletinText(message, "groupName");
    notice.unreadCount = "1";
    notice.sendName = bulletinText(message, "sendName");
    if (auto group = ZQVChatManager::sharedInstance()->getGroupWithIMGroupID(message.from)) {
      if (!group->groupName.empty()) notice.groupName = group->groupName;
      auto member = ZQVChatGroupMembersModel::memberWithUserID(notice.sendid, group->groupId);
      if (member && !member->realName.empty()) notice.sendName = member->realName;
    }
    ZQVOperationGroupNotice::addReceiveModelToDB(notice);
    sys::NotificationCenter::defaultCenter().post(
        "GROUP_NOTICERELOADTABLEVIEWLIST_NOTIFICATION", nullptr,
        sys::Json{{"noticeid", notice.noticeid}, {"sendid", notice.sendid}, {"groupid", notice.groupid},
                  {"title", notice.title}});
  } else if (action == "group_msg") {
    receiveGroupApplyCommand(message);
  }
}

// --- Friends ---

void ZQVTabBarCtrl::storeFriendEvent(const std::string& username, const std::string& status,
                                     const std::string& reason, bool isFriend, const std::string& requestId) {
  ZQVChatAsyncBlockRequest::sharedInstance()->asyncFetchPersonInfoWithUserID(
      username, [username, status, reason, isFriend, requestId](const std::shared_ptr<ZQVChatPersonModel>& person,
                                                                const std::optional<sys::Error>& error) {
        // Only the person the kit named is stored, whoever else the answer may describe.
        if (error || !person || !ZQVObjectUtil::isValidString(person->userId) || person->userId != username) return;
        if (isFriend) {
          person->isFromFriendList = "1";
          ZQVChatContactDB::insertOrUpdatePersons({person});
        }
        person->addStatus = status;
        // An answer carries no message of its own: the request's stays with its row.
        if (!reason.empty()) {
          person->reason = reason;
        } else if (auto stored = ZQVChatAddFriendDB::loadGroupWithPersonID(username)) {
          person->reason = stored->reason;
        }
        if (ZQVChatAddFriendDB::insertOrUpdatePersons({person}) && !requestId.empty())
          ZQVChatAddFriendDB::rememberRequestTakenIn(requestId);
      });
}

void ZQVTabBarCtrl::didReceiveBuddyRequest(const std::string& username, const std::string& message,
                                           const std::string& requestId) {
  const std::string text = message.empty() ? "想加你为好友" : message;
  // The service hands every request still waiting for an answer in again at each login: one this
  // user has taken in before, even if she has cleared it from 新朋友 since, is heard only once.
  if (!requestId.empty() && ZQVChatAddFriendDB::wasRequestTakenIn(requestId).value_or(false)) return;
  if (auto known = ZQVChatAddFriendDB::loadGroupWithPersonID(username); known && known->addStatus == "4") {
    if (!requestId.empty()) ZQVChatAddFriendDB::rememberRequestTakenIn(requestId);  // the waiting row stands for it
    return;
  }
  playSoundAndVibration();
  if (!applicationActive()) {
    ui::LocalNotification notification;
    notification.fireDate = sys::now();
    notification.alertBody = text;
    notification.alertAction = "打开";
    ui::Application::shared()->scheduleLocalNotification(notification);
  }
  if (ZQVObjectUtil::isValidString(username)) storeFriendEvent(username, "4", text, false, requestId);
}

void ZQVTabBarCtrl::didRemovedByBuddy(const std::string& username) {
  chat()->removeConversationByChatter(username, true, true);
  if (auto list = homeSchoolChatList()) list->refreshDataSource();
  ZQVChatContactDB::deletePerson(username);
}

void ZQVTabBarCtrl::didAcceptedByBuddy(const std::string& username) { storeFriendEvent(username, "5", "", true); }

void ZQVTabBarCtrl::didRejectedByBuddy(const std::string& username) {
  if (ZQVObjectUtil::isValidString(username)) storeFriendEvent(username, "6", "", false);
}

void ZQVTabBarCtrl::didAcceptBuddySucceed(const std::string& username) { storeFriendEvent(username, "2", "", true); }

// --- Group applications ---

void ZQVTabBarCtrl::didReceiveGroupApplyAgreeWithAddGroupResult(const ZQVChatAddGroupsModel& record) {
  ZQVChatAsyncBlockRequest::sharedInstance()->asyncFetchMyGroupsList();
  ZQVChatAddGroupDB::insertOrUpdateRecords({std::make_shared<ZQVChatAddGroupsModel>(record)});
  ZQVUserDefaults::setAddGroupChatListHide(false);
}

void ZQVTabBarCtrl::didReceiveGroupApplyDisagreeWithAddGroupResult(const ZQVChatAddGroupsModel& record) {
  ZQVChatAddGroupDB::insertOrUpdateRecords({std::make_shared<ZQVChatAddGroupsModel>(record)});
  ZQVUserDefaults::setAddGroupChatListHide(false);
}

// --- Forced sign-out ---

void ZQVTabBarCtrl::showForcedSignOutAlert(const std::string& message, long tag) {
  auto alert = std::make_shared<ui::AlertView>("提示", message, std::weak_ptr<ui::AlertViewDelegate>(), "确定",
                                               std::vector<std::string>{});
  alert->setTag(tag);
  // Said after the screens of the signed-out parent have gone, over whatever shows next.
  alert->setOutlivesScreen(true);
  alert->show();
}

void ZQVTabBarCtrl::didLoginFromOtherDevice() {
  if (auto delegate = ZQVAppDelegate::shared()) delegate->logOutMethod();
  std::weak_ptr<ZQVTabBarCtrl> weak = self<ZQVTabBarCtrl>();
  chat()->asyncLogoff(false, [weak](const std::optional<sys::Error>&) {
    if (auto tabBar = weak.lock()) tabBar->showForcedSignOutAlert("你的帐号已在其他地方登录", kOtherDeviceAlertTag);
  });
}

void ZQVTabBarCtrl::willAutoReconnect() { hideHud(); }

void ZQVTabBarCtrl::didAutoReconnectFinishedWithError(const std::optional<sys::Error>&) { hideHud(); }

// The buddy list, whole at login and one friend at a time after, names friends made on another
// phone or while this one was away (the answer to a request sent from elsewhere): each one the
// contacts do not hold yet is stored as a friend, without a 新朋友 line. A friend gone comes as
// didRemovedByBuddy.
void ZQVTabBarCtrl::didUpdateBuddyList(const std::vector<std::string>&, const std::vector<std::string>& changed,
                                       bool isAdd) {
  if (!isAdd) return;
  auto user = ZQVUserInformation::loginUser();
  const std::string me = user ? str(user->userId) : "";
  for (const auto& username : changed) {
    if (!ZQVObjectUtil::isValidString(username) || username == me) continue;
    if (ZQVChatContactDB::personIsMyFriendWithUserID(username, true)) continue;
    ZQVChatAsyncBlockRequest::sharedInstance()->asyncFetchPersonInfoWithUserID(
        username, [username](const std::shared_ptr<ZQVChatPersonModel>& person, const std::optional<sys::Error>& error) {
          if (error || !person || person->userId != username) return;
          person->isFromFriendList = "1";
          ZQVChatContactDB::insertOrUpdatePersons({person});
        });
  }
}

void ZQVTabBarCtrl::hideHud() {
  if (isViewLoaded()) ui::ProgressHUD::hideHUDForView(view(), true);
}

void ZQVTabBarCtrl::didConnectionStateChanged(kits::ConnectionState state) {
  connectionState_ = state;
  if (auto list = homeSchoolChatList()) list->networkChanged(static_cast<int>(state));
}

void ZQVTabBarCtrl::didUpdateConversationList(const std::vector<std::shared_ptr<kits::ChatConversation>>&) {
  if (auto list = homeSchoolChatList()) list->refreshDataSource();
}

void ZQVTabBarCtrl::didLoginWithInfo(const std::optional<kits::ChatLoginInfo>& info, const std::optional<sys::Error>& error) {
  // A refused login shows the connection strip; the next login that gets through (the same user's
  // retry or the next user's own) takes it away again.
  if (auto list = homeSchoolChatList()) list->isConnect(info && !error);
}

void ZQVTabBarCtrl::reachabilityChanged(const sys::Notification&) {
  didConnectionStateChanged(BMNetWorkBase::reachabilityChanged() != 0 ? kits::ConnectionState::Connected
                                                                      : kits::ConnectionState::Disconnected);
}

void ZQVTabBarCtrl::didRemovedFromServer() {
  // The account is gone from the messaging service only; the app's own sign-in stays.
  std::weak_ptr<ZQVTabBarCtrl> weak = self<ZQVTabBarCtrl>();
  chat()->asyncLogoff(false, [weak](const std::optional<sys::Error>&) {
    if (auto tabBar = weak.lock()) tabBar->showForcedSignOutAlert("你的帐号已被从服务器端移除", kRemovedAlertTag);
  });
}
