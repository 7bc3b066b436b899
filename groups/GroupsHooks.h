#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "groups/ChatToOpen.h"
#include "sys/Error.h"
#include "sys/JsonFwd.h"

class ZQVClassInfoModel;
namespace kits {
enum class ComposeResult;
}  // namespace kits
namespace ui {
class ViewController;
}  // namespace ui

// A "group_msg" command between an applicant and a group's manager.
struct GroupApplyCommand {
  std::string chatter;  // the receiver's messaging id
  bool requireEncryption = false;
  std::string groupId;
  std::string groupName;
  std::string reason;
  std::string fromUserID;  // always the applicant
  std::string fromUserName;
  std::string fromAvatar;
  int action = 10;  // 10 apply, 11 agree, 12 refuse
};

// What groups/ needs of the layers above it (the signed-in user's record, the messaging screens),
// registered once at start-up by the app. Members left empty fall back as their comments say.
struct GroupsHooks {
  // The signed-in user's name and avatar; empty: "".
  std::function<std::string()> signedInRealName;
  std::function<std::string()> signedInAvatar;
  // Sends the command one to one and waits for the outcome; called on a worker queue, never the
  // main thread. Empty: the command goes straight through the messaging kit.
  std::function<std::optional<sys::Error>(const GroupApplyCommand& command)> sendCmdGroupApplyMessage;
  // The chat screen for a chat to open, made with every value of the record; null for a record
  // without a chatter. The one opener of chats for the group, friend and contacts screens. Empty:
  // no chat opens.
  std::function<std::shared_ptr<ui::ViewController>(const ChatToOpen& chat)> chatViewController;
  // The signed-in user's own profile screen. Empty: none opens.
  std::function<std::shared_ptr<ui::ViewController>()> profileViewController;
  // Records a named analytics event.
  std::function<void(const std::string& event)> analyticsEvent;
  // The lists' short time text of a time in milliseconds since 1970. Empty: "yyyy-MM-dd".
  std::function<std::string(std::int64_t milliseconds)> listTimeText;
  // Ends a friendship through the chat sender, which shows its hints on `screen` and deletes the
  // friend's contact rows; true when it was ended. Empty: nothing is removed.
  std::function<bool(const std::string& userId, bool removeFromRemote, const std::shared_ptr<ui::ViewController>& screen)>
      removeFriendWithUserID;
  // Sends a friend request through the chat sender, which shows its hints on `screen`. Empty: none.
  std::function<bool(const std::string& userId, const std::string& message, const std::shared_ptr<ui::ViewController>& screen)>
      addFriendWithUserID;
  // Opens the SMS composer with the app's invitation to `mobile` (hints on `screen`); `finished`
  // (when given) hears how the composer closed. Empty: none.
  std::function<void(const std::string& mobile, const std::shared_ptr<ui::ViewController>& screen,
                     std::function<void(kits::ComposeResult result)> finished)>
      sendSMSInvitation;
  // Whether a screen of the layers above (the conversation list, the class address lists) is one
  // to go back to after a friend was removed. Empty: none is.
  std::function<bool(const ui::ViewController& screen)> isFriendReturnScreen;
  // Opens the SMS composer with the invitation for a person of `userType` ("T" a teacher) to
  // `mobile`; `finished` (when given) hears how the composer closed. Empty: none.
  std::function<void(const std::string& mobile, const std::string& userType, const std::shared_ptr<ui::ViewController>& screen,
                     std::function<void(kits::ComposeResult result)> finished)>
      sendSMSWithUserType;
  // The screens of the layers above that the chat contacts screen opens: the list of the children's
  // classes, one class's member address list, the friends among the phone's contacts. Empty (or
  // null): nothing opens.
  std::function<std::shared_ptr<ui::ViewController>()> classAddressListViewController;
  std::function<std::shared_ptr<ui::ViewController>(const std::shared_ptr<ZQVClassInfoModel>& classInfo)>
      classAddressMemberListViewController;
  std::function<std::shared_ptr<ui::ViewController>()> contactsFromMobileViewController;
  // The personal drawer: opened from a "我" item, refreshed when such a screen appears. Empty: none.
  std::function<void()> addSettingTableVIewController;
  std::function<void()> showSettingTableViewController;
};

void setGroupsHooks(GroupsHooks hooks);
const GroupsHooks& groupsHooks();

// Sends through the hook, or through the messaging kit when none is set.
std::optional<sys::Error> sendGroupApplyCommand(const GroupApplyCommand& command);
