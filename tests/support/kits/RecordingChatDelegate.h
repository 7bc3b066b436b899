/*
 * Declares a delegate that keeps everything in public vectors, which a test reads directly once
 * the callbacks have run. `events` gives the order across all callbacks, while the other vectors
 * keep the objects of one kind each. Nothing here locks, so callbacks and the test's reads must
 * not overlap on different threads.
 */
#pragma once
#include <string>
#include <vector>

#include "kits/ChatDelegate.h"

namespace test {

// A messaging-kit delegate that writes down what it hears: one line per event, and the
// messages it was handed.
class RecordingChatDelegate : public kits::ChatDelegate {
 public:
  // One line per callback, oldest first; no callback removes or rewrites a line, so a test that
  // wants a fresh start clears it itself.
  std::vector<std::string> events;
  // Ordinary messages, live and offline alike; only `events` shows which way they came.
  std::vector<kits::ChatMessagePtr> received;
  // Command messages, live and offline, kept out of `received` so that its size counts ordinary
  // messages alone.
  std::vector<kits::ChatMessagePtr> commands;
  // Messages whose sending was answered, with or without an error.
  std::vector<kits::ChatMessagePtr> sent;
  std::vector<kits::ChatReadReceipt> receipts;
  std::vector<std::string> buddyRequestIds;  // each friend request's id, in the order they came

  // The number of lines equal to `event` in full, 0 when there is none.
  int count(const std::string& event) const;

  void didReceiveMessage(const kits::ChatMessagePtr& message) override;
  void didReceiveCmdMessage(const kits::ChatMessagePtr& message) override;
  void didReceiveOfflineMessages(const std::vector<kits::ChatMessagePtr>& messages) override;
  void didReceiveOfflineCmdMessages(const std::vector<kits::ChatMessagePtr>& messages) override;
  void didFinishedReceiveOfflineMessages(const std::vector<kits::ChatMessagePtr>& messages) override;
  void didSendMessage(const kits::ChatMessagePtr& message, const std::optional<sys::Error>& error) override;
  void didMessageAttachmentsStatusChanged(const kits::ChatMessagePtr& message,
                                          const std::optional<sys::Error>& error) override;
  void didReceiveHasReadResponse(const kits::ChatReadReceipt& receipt) override;
  void didUnreadMessagesCountChanged() override;
  void didUpdateConversationList(const std::vector<std::shared_ptr<kits::ChatConversation>>& list) override;
  void didLoginWithInfo(const std::optional<kits::ChatLoginInfo>& info,
                        const std::optional<sys::Error>& error) override;
  void didConnectionStateChanged(kits::ConnectionState state) override;
  void didLoginFromOtherDevice() override;
  void didRemovedFromServer() override;
  void didUpdateGroupList(const std::vector<kits::ChatGroup>& groups, const std::optional<sys::Error>& error) override;
  void groupDidUpdateInfo(const kits::ChatGroup& group, const std::optional<sys::Error>& error) override;
  void groupDidLeave(const kits::ChatGroup& group, const std::string& reason,
                     const std::optional<sys::Error>& error) override;
  void didReceiveBuddyRequest(const std::string& username, const std::string& message,
                              const std::string& requestId) override;
  void didRemovedByBuddy(const std::string& username) override;
  void didAcceptedByBuddy(const std::string& username) override;
  void didRejectedByBuddy(const std::string& username) override;
  void didAcceptBuddySucceed(const std::string& username) override;
};

}  // namespace test
