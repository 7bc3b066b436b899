/*
 * Turns each delegate callback into one line of text in `events`, and appends the message, receipt
 * or request id it carried to a typed list where there is one for it. A test drives the code under
 * test, then compares `events` for order or asks `count` for repeats, and looks into the lists for
 * contents. The texts are built here alone, so changing a word or a space here breaks the tests
 * that compare against it.
 */
#include "support/kits/RecordingChatDelegate.h"

#include <algorithm>

namespace test {

namespace {
// Starts with its own space so that it can be appended to any event: code 7 turns "sent" into
// "sent error 7", and no error leaves "sent" as it is.
std::string errorText(const std::optional<sys::Error>& error) {
  return error ? " error " + std::to_string(error->code) : "";
}
}  // namespace

// Compares whole lines, not beginnings: counting "sent" leaves out "sent error 7", and counting
// "groups" does not find "groups 2".
int RecordingChatDelegate::count(const std::string& event) const {
  return static_cast<int>(std::count(events.begin(), events.end(), event));
}

void RecordingChatDelegate::didReceiveMessage(const kits::ChatMessagePtr& message) {
  events.push_back("message");
  received.push_back(message);
}

void RecordingChatDelegate::didReceiveCmdMessage(const kits::ChatMessagePtr& message) {
  events.push_back("command");
  commands.push_back(message);
}

// A batch is one event however many messages it has, so three messages give "offline messages 3"
// and an empty batch still gives "offline messages 0". The messages join the live ones in
// `received`, in arrival order.
void RecordingChatDelegate::didReceiveOfflineMessages(const std::vector<kits::ChatMessagePtr>& messages) {
  events.push_back("offline messages " + std::to_string(messages.size()));
  received.insert(received.end(), messages.begin(), messages.end());
}

void RecordingChatDelegate::didReceiveOfflineCmdMessages(const std::vector<kits::ChatMessagePtr>& messages) {
  events.push_back("offline commands " + std::to_string(messages.size()));
  commands.insert(commands.end(), messages.begin(), messages.end());
}

// The messages handed over here are not stored; adding them to `received` would count twice any
// that an offline batch had already brought.
void RecordingChatDelegate::didFinishedReceiveOfflineMessages(const std::vector<kits::ChatMessagePtr>&) {
  events.push_back("offline finished");
}

void RecordingChatDelegate::didSendMessage(const kits::ChatMessagePtr& message,
                                           const std::optional<sys::Error>& error) {
  events.push_back("sent" + errorText(error));
  // Stored after a failed send too, so the size of `sent` counts answers, not successes; the
  // event's text tells the two apart.
  sent.push_back(message);
}

void RecordingChatDelegate::didMessageAttachmentsStatusChanged(const kits::ChatMessagePtr&,
                                                               const std::optional<sys::Error>& error) {
  events.push_back("attachment" + errorText(error));
}

void RecordingChatDelegate::didReceiveHasReadResponse(const kits::ChatReadReceipt& receipt) {
  events.push_back("read by " + receipt.chatter);
  receipts.push_back(receipt);
}

void RecordingChatDelegate::didUnreadMessagesCountChanged() { events.push_back("unread changed"); }

void RecordingChatDelegate::didUpdateConversationList(const std::vector<std::shared_ptr<kits::ChatConversation>>& list) {
  events.push_back("conversations " + std::to_string(list.size()));
}

void RecordingChatDelegate::didLoginWithInfo(const std::optional<kits::ChatLoginInfo>& info,
                                             const std::optional<sys::Error>& error) {
  // The login info decides: with it the line is "login " and the username, and an error given
  // alongside is not written. Without it the line is "login", plus the error's code if there is
  // one.
  events.push_back(info ? "login " + info->username : "login" + errorText(error));
}

void RecordingChatDelegate::didConnectionStateChanged(kits::ConnectionState state) {
  // Every state other than Connected is written as "disconnected".
  events.push_back(state == kits::ConnectionState::Connected ? "connected" : "disconnected");
}

void RecordingChatDelegate::didLoginFromOtherDevice() { events.push_back("signed in elsewhere"); }
void RecordingChatDelegate::didRemovedFromServer() { events.push_back("removed from server"); }

void RecordingChatDelegate::didUpdateGroupList(const std::vector<kits::ChatGroup>& groups,
                                               const std::optional<sys::Error>& error) {
  events.push_back("groups " + std::to_string(groups.size()) + errorText(error));
}

void RecordingChatDelegate::groupDidUpdateInfo(const kits::ChatGroup& group, const std::optional<sys::Error>& error) {
  events.push_back("group info " + group.groupId + " " + group.groupSubject + errorText(error));
}

void RecordingChatDelegate::groupDidLeave(const kits::ChatGroup& group, const std::string& reason,
                                          const std::optional<sys::Error>&) {
  // The error is left out of the line, and an empty reason still leaves the space after the
  // group's id.
  events.push_back("left " + group.groupId + " " + reason);
}

void RecordingChatDelegate::didReceiveBuddyRequest(const std::string& username, const std::string& message,
                                                   const std::string& requestId) {
  events.push_back("buddy request " + username + " " + message);
  // The id is kept apart from the event's text, so a test can compare the text without knowing the
  // id and still use the id to answer the request.
  buddyRequestIds.push_back(requestId);
}

void RecordingChatDelegate::didRemovedByBuddy(const std::string& username) { events.push_back("removed by " + username); }
void RecordingChatDelegate::didAcceptedByBuddy(const std::string& username) { events.push_back("accepted by " + username); }
void RecordingChatDelegate::didRejectedByBuddy(const std::string& username) { events.push_back("rejected by " + username); }
void RecordingChatDelegate::didAcceptBuddySucceed(const std::string& username) {
  // "accepted bob" is this side's own acceptance going through; "accepted by bob", above, is the
  // other side's.
  events.push_back("accepted " + username);
}

}  // namespace test
