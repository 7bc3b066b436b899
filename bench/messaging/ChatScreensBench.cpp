// The chat screens against the size of the history: what the conversation list reads of the kit's
// store for its rows, the chat screen's first page and a page at its top, and scrolling a chat.
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "kits/ChatClient.h"
#include "kits/ChatConversation.h"
#include "kits/ChatHub.h"
#include "kits/ChatStore.h"
#include "messaging/ChatViewController.h"
#include "SignedInKit.h"
#include "support/Ratio.h"
#include "support/ui/UiEnvironment.h"
#include "ui/NavigationController.h"
#include "ui/TableView.h"

namespace chat_screens_bench {

namespace fs = std::filesystem;

// A store of `conversations` chats sharing `messages` messages, written in one go.
std::shared_ptr<kits::ChatStore> filledStore(const fs::path& file, int conversations, int messages) {
  fs::remove(file);
  auto store = kits::ChatStore::open(file);
  for (int i = 0; i < messages; ++i) {
    const std::string chatter = "u" + std::to_string(i % conversations);
    kits::ChatMessage message(chatter, kits::ChatMessageBody::makeText("第" + std::to_string(i) + "条消息"));
    message.messageId = "m" + std::to_string(i);
    message.conversationChatter = chatter;
    message.from = chatter;
    message.timestamp = 1700000000000LL + i * 1000LL;
    message.isRead = i % 7 != 0;
    store->insertMessage(message);
  }
  return store;
}

// What a rebuild of the list asks the store: every conversation, its latest message and its
// unread count.
void listReads(kits::ChatStore& store) {
  for (const auto& [chatter, type] : store.conversations()) {
    auto latest = store.latestMessage(chatter);
    volatile int unread = store.unreadCount(chatter);
    (void)latest;
    (void)unread;
  }
}

// The chat screen's first page (20 before the latest) and the page after one pull at the top (40).
void pages(kits::ChatStore& store, const std::string& chatter) {
  auto latest = store.latestMessage(chatter);
  const std::int64_t before = latest ? latest->timestamp + 1 : 0;
  volatile auto first = store.loadMessages(chatter, 20, before).size();
  volatile auto top = store.loadMessages(chatter, 40, before).size();
  (void)first;
  (void)top;
}

// A chat screen showing `count` messages of one teacher, every row loaded.
std::shared_ptr<ChatViewController> openChat(test::UiEnvironment& env, const std::shared_ptr<kits::ChatHub>& hub,
                                             const std::string& teacher, int count) {
  hub->registerAccount(teacher, teacher);
  for (int i = 0; i < count; ++i) {
    kits::ChatMessage message("20001", kits::ChatMessageBody::makeText("第" + std::to_string(i) + "条"));
    message.from = teacher;
    message.messageId = teacher + "-" + std::to_string(i);
    message.timestamp = static_cast<std::int64_t>(env.now() * 1000) - (count - i) * 60000LL;
    hub->injectMessage(message);
  }
  env.runUntilIdle();
  auto chat = ChatViewController::initWithChatter(teacher, false, "老师");
  env.show(std::make_shared<ui::NavigationController>(chat));
  env.runUntilIdle();
  while (static_cast<int>(chat->dataSource().size()) < count) {
    const auto before = chat->dataSource().size();
    chat->tableview()->setContentOffset({0, 0});
    env.advance(0.3);
    env.runUntilIdle();
    if (chat->dataSource().size() == before) break;
  }
  return chat;
}

// How far one screen of scrolling goes.
constexpr double kScrollSpan = 600;

// Puts the chat where a screen of scrolling down still has rows under every frame: a screen and
// the span above the end (both chats scroll over their latest messages, none into empty space).
// False when the chat is too short for that.
bool placeForScrolling(ChatViewController& chat) {
  auto& table = *chat.tableview();
  table.layoutIfNeeded();
  const double start = table.contentSize().height - table.bounds().height() - kScrollSpan;
  if (start <= 0) return false;  // 0 would also load an earlier page
  table.setContentOffset({0, start});
  table.layoutIfNeeded();
  return true;
}

// One screen of scrolling in 20 frames and back.
void scrollScreen(ChatViewController& chat) {
  auto& table = *chat.tableview();
  const double start = table.contentOffset().y;
  for (int frame = 1; frame <= 20; ++frame) {
    table.setContentOffset({0, start + kScrollSpan / 20 * frame});
    table.layoutIfNeeded();
  }
  table.setContentOffset({0, start});
  table.layoutIfNeeded();
}

}  // namespace chat_screens_bench

void chatScreensReport() {
  using namespace chat_screens_bench;
  const fs::path folder = fs::temp_directory_path() / "vavo-bench-chat-screens";
  fs::create_directories(folder);
  {
    auto large = filledStore(folder / "large.db", 20, 100000);
    auto small = filledStore(folder / "small.db", 20, 1000);
    bench::ratio("conversation list reads for 20 chats, 100,000 vs 1,000 messages", [&] { listReads(*large); },
                 [&] { listReads(*small); }, 2.0);
    auto oneLarge = filledStore(folder / "one-large.db", 1, 100000);
    auto oneSmall = filledStore(folder / "one-small.db", 1, 100);
    bench::ratio("chat first page and a page at the top, 100,000 vs 100 messages", [&] { pages(*oneLarge, "u0"); },
                 [&] { pages(*oneSmall, "u0"); }, 2.0);
  }
  {
    test::UiEnvironment env;
    auto hub = kits::ChatHub::create(env.root() / "hub");
    signedInKit(env, hub);
    auto small = openChat(env, hub, "20020", 20);
    auto smallRows = small->dataSource().size();
    auto large = openChat(env, hub, "22000", 2000);
    std::printf("chat rows: %zu and %zu\n", smallRows, large->dataSource().size());
    if (!placeForScrolling(*small) || !placeForScrolling(*large)) {
      std::printf("chat scrolling: a chat is shorter than two screens; not measured\n");
      kits::ChatClient::setSharedInstance(nullptr);
      return;
    }
    bench::ratio("chat scrolling per frame, 2,000 vs 20 messages", [&] { scrollScreen(*large); },
                 [&] { scrollScreen(*small); }, 2.0);
    kits::ChatClient::setSharedInstance(nullptr);
  }
}
