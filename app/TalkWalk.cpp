/*
 * Lets one side of a conversation talk to another running side and checks what arrives, on the
 * messaging kit and on the screens. After the login and the main screen, the walk's fields choose
 * the road: answer first receives and then sends, across stays in an open chat while the
 * connection drops and returns, and otherwise it sends, unless it just listens, and then receives.
 * The steps are printed as "talk:" lines. Waits poll the kit's conversations, so messages are told
 * apart by direction and by a start time shared by sending and receiving.
 */
#include "app/TalkWalk.h"

#include <cstdio>
#include <memory>
#include <variant>

#include "app/AppHooks.h"
#include "app/WalkSteps.h"
#include "app/ZQVTabBarCtrl.h"
#include "kits/ChatClient.h"
#include "kits/ChatConversation.h"
#include "messaging/ChatListViewController.h"
#include "messaging/ChatViewController.h"
#include "messaging/MessageModelManager.h"
#include "notices/screens/ZQVHomeSchoolViewController.h"
#include "sys/MainLoop.h"
#include "ui/Image.h"
#include "ui/NavigationController.h"
#include "ui/TabBar.h"

namespace talk_walk_detail {

std::int64_t nowMs() { return static_cast<std::int64_t>(sys::now() * 1000); }

// The other side's messages in the conversation newer than `since` (ms), newest last.
std::vector<kits::ChatMessagePtr> theirsSince(const kits::ChatConversationPtr& conversation, std::int64_t since) {
  std::vector<kits::ChatMessagePtr> theirs;
  if (!conversation) return theirs;
  // The time given lies a minute ahead of now, so messages stamped by a clock running slightly
  // fast are still taken in.
  for (const auto& message : conversation->loadNumbersOfMessages(50, nowMs() + 60000))
    if (message && !message->isOutgoing && message->timestamp >= since) theirs.push_back(message);
  return theirs;
}

kits::ChatConversationPtr conversationWith(const std::string& peer) {
  // Null until the kit has a conversation with this peer; the polling callers take that as nothing
  // there yet and look again.
  for (const auto& conversation : kits::ChatClient::sharedInstance()->conversations())
    if (conversation && conversation->chatter() == peer) return conversation;
  return nullptr;
}

// Flushed at once, so a process reading the output through a pipe sees the step when it happens.
// Returns true so that a last step can report and succeed in one statement.
bool said(const char* what) {
  std::printf("talk: %s\n", what);
  std::fflush(stdout);
  return true;
}

// The texts the open chat shows, in its order: the user's own (`mine`) or the others'.
std::vector<std::shared_ptr<MessageModel>> shownTexts(const ChatViewController& chat, bool mine) {
  std::vector<std::shared_ptr<MessageModel>> shown;
  for (const auto& row : chat.dataSource())
    if (const auto* m = std::get_if<std::shared_ptr<MessageModel>>(&row); m && *m && (*m)->type == 1 && (*m)->isSender == mine)
      shown.push_back(*m);
  return shown;
}

// The chat stays open while the server goes away and comes back (TalkWalk::across).
bool acrossWalk(const TalkWalk& walk, const std::function<void(double seconds)>& runFor,
                const std::shared_ptr<ChatViewController>& chat, const std::string& me) {
  auto kit = kits::ChatClient::sharedInstance();
  said("open");
  if (!walk_steps::waitFor(runFor, "the server gone", [&] { return !kit->isConnected(); }, walk.limit)) return false;
  said("away");
  // Written while the connection is gone; it has to be shown as delivered after the return, ahead
  // of the text written then.
  chat->sendTextMessage("途中来自" + me);
  if (!walk_steps::waitFor(runFor, "the server back", [&] { return kit->isConnected(); }, walk.limit)) return false;
  said("back");
  chat->sendTextMessage("之后来自" + me);
  // The delivered texts must equal this list, order included. With just the second one delivered
  // the list is {"之后来自…"}, which does not match, so the wait goes on; a further delivered text of
  // one's own in the chat would keep it from matching too.
  const std::vector<std::string> mine = {"途中来自" + me, "之后来自" + me};
  if (!walk_steps::waitFor(runFor, "both shown sent in the open chat", [&] {
        std::vector<std::string> sent;
        for (const auto& model : shownTexts(*chat, true))
          if (model->status() == static_cast<int>(kits::DeliveryState::Delivered)) sent.push_back(model->content);
        return sent == mine;
      }, walk.limit))
    return false;
  said("sent");
  // The other side's two, in the order they were written.
  std::vector<std::string> theirs;
  const bool shown = walk_steps::waitFor(runFor, "the other side's two in the open chat", [&] {
    // Collected afresh in each round, otherwise a text seen in two rounds would count twice.
    theirs.clear();
    for (const auto& model : shownTexts(*chat, false))
      if (model->content.rfind("途中来自", 0) == 0 || model->content.rfind("之后来自", 0) == 0) theirs.push_back(model->content);
    return theirs.size() >= 2;
  }, walk.limit);
  // Printed before the check, so the output shows what arrived even when the walk fails.
  for (const auto& text : theirs) std::printf("talk: shown %s\n", text.c_str());
  // The wait ends at two or more, but exactly two in the right order pass: "途中", "途中", "之后" makes
  // three and fails, as does "之后" before "途中".
  if (!shown || theirs.size() != 2 || theirs[0].rfind("途中来自", 0) != 0 || theirs[1].rfind("之后来自", 0) != 0) return false;
  return said("read");
}

}  // namespace talk_walk_detail

std::optional<TalkWalk> TalkWalk::fromJson(const sys::Json& json) {
  // The peer is the one required field. With nothing else given, the walk is a one-to-one talk
  // that sends a text without a picture and expects two messages back.
  if (!json.is_object() || !json.contains("peer") || !json["peer"].is_string()) return std::nullopt;
  TalkWalk walk;
  walk.peer = json["peer"].get<std::string>();
  walk.group = json.value("group", false);
  walk.listen = json.value("listen", false);
  walk.picture = json.value("picture", std::string());
  walk.expect = json.value("expect", 2);
  walk.answer = json.value("answer", false);
  walk.across = json.value("across", false);
  return walk;
}

bool talkWalk(const TalkWalk& walk, const std::function<void(double seconds)>& runFor) {
  using namespace talk_walk_detail;
  // Set a minute back, so messages the other side sent shortly before this walk began still count.
  // Messages of one's own from that minute count as well.
  const auto startedAt = nowMs() - 60000;
  auto kit = kits::ChatClient::sharedInstance();
  // The login info is awaited along with the login because it is dereferenced right after.
  if (!walk_steps::waitFor(runFor, "the messaging login", [&] { return kit->isLoggedIn() && kit->loginInfo(); }, walk.limit))
    return false;
  const std::string me = kit->loginInfo()->username;
  said("logged in");
  std::shared_ptr<ZQVTabBarCtrl> tabBar;
  // The assignment inside the condition keeps the tab bar found for the code below; the wait ends
  // once it also has a navigation controller.
  if (!walk_steps::waitFor(runFor, "the main screen", [&] {
        return bool(tabBar = ZQVTabBarCtrl::synchronizationTabBar()) && tabBar->navigationController();
      }, walk.limit))
    return false;
  auto navigation = tabBar->navigationController();
  tabBar->selectHomeSchoolViewCtrl();
  runFor(0.5);

  // Writes the text and sends the picture in `chat`, and waits until the server has them.
  auto send = [&](const std::shared_ptr<ChatViewController>& chat) {
    chat->sendTextMessage("来自" + me + "的问候");
    if (!walk.picture.empty()) {
      auto picture = ui::Image::withContentsOfFile(walk.picture);
      if (!picture) return false;
      chat->sendImageMessage(*picture);
    }
    // One message for the text, two with a picture. The wait below counts the delivered outgoing
    // messages since the start, so with a picture one delivered message is not enough.
    const std::size_t sending = walk.picture.empty() ? 1 : 2;
    if (!walk_steps::waitFor(runFor, "the server has what was sent", [&] {
          std::size_t delivered = 0;
          if (auto conversation = conversationWith(walk.peer))
            for (const auto& message : conversation->loadNumbersOfMessages(50, nowMs() + 60000))
              if (message && message->isOutgoing && message->timestamp >= startedAt &&
                  message->deliveryState == kits::DeliveryState::Delivered)
                ++delivered;
          return delivered >= sending;
        }, walk.limit))
      return false;
    return said("sent");
  };

  // Waits for the other side's messages on the list, unread, with the badge, and opens them.
  auto receive = [&]() -> std::shared_ptr<ChatViewController> {
    auto list = homeSchoolChatList();
    // A missing tab item or badge text reads as 0, so the wait simply goes on until a number is
    // shown.
    auto badge = [&]() -> int {
      auto item = tabBar->homeSchoolViewCtrl() ? tabBar->homeSchoolViewCtrl()->tabBarItem() : nullptr;
      return item && item->badgeValue() ? std::atoi(item->badgeValue()->c_str()) : 0;
    };
    int row = -1;
    if (!walk_steps::waitFor(runFor, "the other side's messages on the list, unread, and the badge", [&] {
          auto conversation = conversationWith(walk.peer);
          if (!list || !conversation || static_cast<int>(theirsSince(conversation, startedAt).size()) < walk.expect)
            return false;
          // The conversation's own count and the tab's badge are checked separately, as either may
          // lag behind the arrival of the messages. With two expected, a badge of 1 keeps the wait
          // going.
          if (conversation->unreadMessagesCount() < walk.expect || badge() < walk.expect) return false;
          const auto& rows = list->dataSource();
          // The row is looked for after the counts hold, and is used for the tap below. Rows of
          // another kind are stepped over, but their index still counts.
          for (std::size_t i = 0; i < rows.size(); ++i) {
            const auto* shown = std::get_if<std::shared_ptr<kits::ChatConversation>>(&rows[i]);
            if (shown && *shown && (*shown)->chatter() == walk.peer) row = static_cast<int>(i);
          }
          return row >= 0;
        }, walk.limit))
      return nullptr;
    std::printf("talk: listed %d unread, badge %d\n", conversationWith(walk.peer)->unreadMessagesCount(), badge());
    list->tableViewDidSelectRowAtIndexPath(*list->tableview(), ui::IndexPath::forRow(row, 0));
    auto chat = walk_steps::screenOnTop<ChatViewController>(runFor, *navigation, "the conversation", tabBar, walk.limit);
    if (!chat) return nullptr;
    const std::string theirText = "来自" + walk.peer + "的问候";
    if (!walk_steps::waitFor(runFor, "the other side's text and picture in the chat", [&] {
          bool text = false, picture = false;
          for (const auto& message : theirsSince(conversationWith(walk.peer), startedAt)) {
            if (message->messageBodies.empty()) continue;
            const auto& body = message->messageBodies.front();
            // In a group the peer names the group and not the writer, so any text is accepted;
            // between two people it must be the greeting with the peer's name.
            if (body.type == kits::BodyType::Text && (walk.group || body.text == theirText)) text = true;
            // A picture counts once its thumbnail has been downloaded, not when its message
            // arrives.
            if (body.type == kits::BodyType::Image && body.thumbnailDownloadStatus == kits::DownloadStatus::Succeeded)
              picture = true;
          }
          bool shown = false;
          for (const auto& model : chat->dataSource())
            if (const auto* m = std::get_if<std::shared_ptr<MessageModel>>(&model); m && *m && !(*m)->isSender) shown = true;
          // The picture is waived when fewer than two messages are expected. The kit having the
          // messages is not enough: the open chat must also show a row from the other side.
          return text && (picture || walk.expect < 2) && shown;
        }, walk.limit))
      return nullptr;
    said("read");
    return chat;
  };

  if (walk.answer) {
    // The other side writes first; the answer goes from the chat that showed it.
    auto chat = receive();
    // A failed receive gives null, and then nothing is sent.
    return chat && send(chat);
  }
  auto openChat = [&] {
    // A group chat and a one-to-one chat are made by different overloads; both get the peer as
    // chatter and the user's own name.
    auto chat = walk.group ? ChatViewController::initWithChatter(walk.peer, walk.peer, me, sys::Json::object())
                           : ChatViewController::initWithChatter(walk.peer, walk.peer, walk.peer, "", me, sys::Json::object());
    navigation->pushViewController(chat, false);
    runFor(1.0);
    return chat;
  };
  if (walk.across) {
    // In touch with the server first (caught up), so that its going away is what the walk sees.
    if (!walk_steps::waitFor(runFor, "the messaging connection", [&] { return kit->isConnected(); }, walk.limit))
      return false;
    return acrossWalk(walk, runFor, openChat(), me);
  }
  if (!walk.listen) {
    auto chat = openChat();
    if (!send(chat)) return false;
    // Back to the tab bar, because receive() needs the messages to stay unread on the list and
    // opens the chat from there.
    navigation->popToViewController(tabBar, false);
    runFor(0.5);
  }
  // With nothing expected the walk is done after sending; otherwise the chat having opened with
  // the messages decides the result.
  return walk.expect <= 0 || receive() != nullptr;
}
