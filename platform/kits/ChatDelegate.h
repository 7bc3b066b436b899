#pragma once
#include <optional>
#include <string>
#include <vector>

#include "kits/ChatMessage.h"
#include "kits/ChatTypes.h"
#include "sys/Error.h"

namespace kits {

class ChatConversation;

// Events of the messaging kit. Every operation does nothing unless overridden; the kit calls them
// on the main loop, on every delegate that is still alive.
class ChatDelegate {
 public:
  virtual ~ChatDelegate() = default;

  // Messages.
  virtual void didReceiveMessage(const ChatMessagePtr& message) {}
  virtual void didReceiveCmdMessage(const ChatMessagePtr& message) {}
  virtual void didReceiveOfflineMessages(const std::vector<ChatMessagePtr>& messages) {}
  virtual void didReceiveOfflineCmdMessages(const std::vector<ChatMessagePtr>& messages) {}
  virtual void didFinishedReceiveOfflineMessages(const std::vector<ChatMessagePtr>& messages) {}
  virtual void didSendMessage(const ChatMessagePtr& message, const std::optional<sys::Error>& error) {}
  virtual void didMessageAttachmentsStatusChanged(const ChatMessagePtr& message,
                                                  const std::optional<sys::Error>& error) {}
  virtual void didFetchingMessageAttachments(const ChatMessagePtr& message) {}
  virtual void didReceiveHasReadResponse(const ChatReadReceipt& receipt) {}
  virtual void didUnreadMessagesCountChanged() {}
  virtual void didUpdateConversationList(const std::vector<std::shared_ptr<ChatConversation>>& conversations) {}

  // Login and connection.
  virtual void didLoginWithInfo(const std::optional<ChatLoginInfo>& info, const std::optional<sys::Error>& error) {}
  virtual void didLogoffWithError(const std::optional<sys::Error>& error) {}
  virtual void didConnectionStateChanged(ConnectionState state) {}
  virtual void willAutoReconnect() {}
  virtual void didAutoReconnectFinishedWithError(const std::optional<sys::Error>& error) {}
  virtual void didLoginFromOtherDevice() {}
  virtual void didRemovedFromServer() {}

  // Groups.
  virtual void didUpdateGroupList(const std::vector<ChatGroup>& groups, const std::optional<sys::Error>& error) {}
  // A group's information (its subject, owner or members) changed; with an error when the kit could
  // not read the new information, and then `group` is the kit's last copy.
  virtual void groupDidUpdateInfo(const ChatGroup& group, const std::optional<sys::Error>& error) {}
  virtual void groupDidLeave(const ChatGroup& group, const std::string& reason, const std::optional<sys::Error>& error) {}
  virtual void didReceiveGroupInvitationFrom(const std::string& groupId, const std::string& inviter,
                                             const std::string& message) {}
  virtual void didAutoAcceptedGroupInvitationFrom(const ChatGroup& group, const std::string& inviter,
                                                  const std::string& message) {}
  virtual void didReceiveApplyToJoinGroup(const std::string& groupId, const std::string& groupName,
                                          const std::string& applyUsername, const std::string& reason,
                                          const std::optional<sys::Error>& error) {}
  virtual void didReceiveRejectApplyToJoinGroupFrom(const std::string& groupId, const std::string& groupName,
                                                    const std::string& reason) {}

  // Friends.
  // `requestId` names the request (BuddyRequest): the same at each hand-over of one request.
  virtual void didReceiveBuddyRequest(const std::string& username, const std::string& message,
                                      const std::string& requestId) {}
  virtual void didUpdateBuddyList(const std::vector<std::string>& buddies, const std::vector<std::string>& changed,
                                  bool isAdd) {}
  virtual void didRemovedByBuddy(const std::string& username) {}
  virtual void didAcceptedByBuddy(const std::string& username) {}
  virtual void didRejectedByBuddy(const std::string& username) {}
  virtual void didAcceptBuddySucceed(const std::string& username) {}
};

}  // namespace kits
