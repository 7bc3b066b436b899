// The main tab bar's messaging events: new messages, commands and forced sign-out.
#include <chrono>

#include "accounts/ZQVLoginUserInfoModel.h"
#include "accounts/ZQVUserInformation.h"
#include "app/ZQVAppDelegate.h"
#include "app/ZQVTabBarCtrl.h"
#include "groups/ZQVChatManager.h"
#include "kits/ChatClient.h"
#include "kits/ChatMessage.h"
#include "media/SystemSound.h"
#include "foundation/ZQVCustomExtra.h"
#include "server/ZQVUserDefaults.h"
#include "sys/DateFormat.h"
#include "sys/Json.h"
#include "sys/MainLoop.h"
#include "sys/NotificationCenter.h"
#include "ui/AlertView.h"
#include "ui/Application.h"

namespace {

std::shared_ptr<kits::ChatClient> chat() { return kits::ChatClient::sharedInstance(); }

bool applicationActive() { return ui::Application::shared()->applicationState() == ui::ApplicationState::Active; }

bool isCommand(const kits::ChatMessageBody& body) { return body.type == kits::BodyType::Command; }

std::string extText(const kits::ChatMessage& message, const char* key) {
  const sys::Json& ext = message.ext();
  auto it = ext.find(key);
  return it != ext.end() && it->is_string() ? it->get<std::string>() : "";
}

// The summary of a message's first body for a notification.
std::string summary(const kits::ChatMessageBody& body) {
  switch (body.type) {
    case kits::BodyType::Text: return body.text;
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

}  // namespace

void ZQVTabBarCtrl::registerNotifications() {
  auto kit = chat();
  if (!kit) return;
  kit->removeDelegate(this);
  kit->addDelegate(std::static_pointer_cast<kits::ChatDelegate>(self<ZQVTabBarCtrl>()));
}

// --- New messages ---

void ZQVTabBarCtrl::didReceiveMessage(const kits::ChatMessagePtr& message) {
  if (!message) return;
  if (!message->messageBodies.empty() && isCommand(message->messageBodies.front())) return;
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
    media::SystemSound::play(kNewMessageSoundID);
  }
  if (ZQVUserDefaults::notification_ReceiveMsg_Vibrate()) media::SystemSound::vibrate();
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
    std::string sender = message.messageType == kits::ChatType::GroupChat ? message.groupSenderName : message.from;
    if (message.ext().contains("fromConversavtionName")) sender = extText(message, "fromConversavtionName");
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
    // A bulletin counts only when the kit says it came through a group from a member; the names in
    // its extension are display text, never who sent it.
    if (message.messageType != kits::ChatType::GroupChat || message.groupSenderName.empty()) return;
    std::string noticeId = extText(message, "noticeid");
    if (noticeId.empty()) noticeId = std::to_string(ZQVCustomExtra::getTimeSp());
    sys::Json notice = {{"noticeid", noticeId},
                        {"title", extText(message, "title")},
                        {"sendid", message.groupSenderName},
                        {"content", extText(message, "content")},
                        {"sendTime", ZQVCustomExtra::getFirstRunTime()},
                        {"groupid", message.from},
                        {"groupName", extText(message, "groupName")},
                        {"unreadCount", "1"},
                        {"sendName", extText(message, "sendName")}};
    sys::NotificationCenter::defaultCenter().post("GROUP_NOTICERELOADTABLEVIEWLIST_NOTIFICATION", nullptr,
                                                  std::move(notice));
  } else if (action == "group_msg") {
    // An application to join a group is sent one to one by the applicant: its claimed applicant must
    // be the kit's sender.
    const std::string applicant = extText(message, "userID");
    if (message.messageType != kits::ChatType::Chat || applicant.empty() || applicant != message.from) return;
    ZQVUserDefaults::setAddGroupChatListHide(false);
  }
}

// --- Forced sign-out ---

void ZQVTabBarCtrl::showForcedSignOutAlert(const std::string& message, long tag) {
  auto alert = std::make_shared<ui::AlertView>("提示", message, std::weak_ptr<ui::AlertViewDelegate>(), "确定",
                                               std::vector<std::string>{});
  alert->setTag(tag);
  alert->show();
}

void ZQVTabBarCtrl::didLoginFromOtherDevice() {
  if (auto delegate = ZQVAppDelegate::shared()) delegate->logOutMethod();
  std::weak_ptr<ZQVTabBarCtrl> weak = self<ZQVTabBarCtrl>();
  chat()->asyncLogoff(false, [weak](const std::optional<sys::Error>&) {
    if (auto tabBar = weak.lock()) tabBar->showForcedSignOutAlert("你的帐号已在其他地方登录", kOtherDeviceAlertTag);
  });
}

void ZQVTabBarCtrl::didRemovedFromServer() {
  // The account is gone from the messaging service only; the app's own sign-in stays.
  std::weak_ptr<ZQVTabBarCtrl> weak = self<ZQVTabBarCtrl>();
  chat()->asyncLogoff(false, [weak](const std::optional<sys::Error>&) {
    if (auto tabBar = weak.lock()) tabBar->showForcedSignOutAlert("你的帐号已被从服务器端移除", kRemovedAlertTag);
  });
}
