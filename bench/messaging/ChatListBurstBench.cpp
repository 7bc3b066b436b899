// The home-school list under a burst of incoming messages: the main thread's processor time from the
// first message handed in until the loop is idle again, for 200 messages from 200 people against 20
// from 20. Each message brings the tab bar's two callbacks and the list's own, as in the app; the
// burst should cost about ten times the small one, not a rebuild of the whole list per callback.
#include <memory>
#include <string>

#include "kits/ChatClient.h"
#include "kits/ChatConversation.h"
#include "kits/ChatDelegate.h"
#include "kits/ChatHub.h"
#include "kits/LocalChatClient.h"
#include "messaging/ChatListViewController.h"
#include "SignedInKit.h"
#include "support/Ratio.h"
#include "support/ui/UiEnvironment.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"

namespace chat_list_burst_bench {

// What the main tab bar does with the kit's events: a new message or a changed conversation list
// asks the list for its rows again, a changed unread count sums the conversations' for the badge.
class TabBarStandIn : public kits::ChatDelegate {
 public:
  explicit TabBarStandIn(std::weak_ptr<ChatListViewController> list) : list_(std::move(list)) {}
  void didReceiveMessage(const kits::ChatMessagePtr&) override { refresh(); }
  void didUpdateConversationList(const std::vector<std::shared_ptr<kits::ChatConversation>>&) override { refresh(); }
  void didUnreadMessagesCountChanged() override {
    int sum = 0;
    for (const auto& conversation : kits::ChatClient::sharedInstance()->conversations()) {
      sum += conversation->unreadMessagesCount();
    }
    unread = sum;
  }
  int unread = 0;

 private:
  void refresh() {
    if (auto list = list_.lock()) list->refreshDataSource();
  }
  std::weak_ptr<ChatListViewController> list_;
};

// A fresh parent with the list on screen; `senders` people each send one message at once. Returns
// the main thread's processor seconds until the loop settles.
double burst(test::UiEnvironment& env, int senders) {
  static int round = 0;
  auto hub = kits::ChatHub::create(env.root() / ("hub-" + std::to_string(++round)));
  auto me = signedInKit(env, hub);

  auto list = ChatListViewController::create();
  auto host = std::make_shared<ui::ViewController>();
  env.show(std::make_shared<ui::NavigationController>(host));
  host->view()->addSubview(list->listView());
  list->registerNotifications();
  list->listWillAppear(false);
  auto tabBar = std::make_shared<TabBarStandIn>(list);
  me->addDelegate(tabBar);
  env.advance(0.2);
  env.runUntilIdle();

  const double start = bench::threadSeconds();
  for (int i = 0; i < senders; ++i) {
    kits::ChatMessage message("20001", kits::ChatMessageBody::makeText("请查看今天的作业"));
    message.from = std::to_string(30000 + i);
    message.messageId = "r" + std::to_string(round) + "-" + std::to_string(i);
    hub->injectMessage(message);
  }
  env.runUntilIdle();
  env.window().layoutIfNeeded();
  const double seconds = bench::threadSeconds() - start;

  kits::ChatClient::setSharedInstance(nullptr);
  env.runUntilIdle();
  return seconds;
}

}  // namespace chat_list_burst_bench

void chatListBurstReport() {
  using namespace chat_list_burst_bench;
  test::UiEnvironment env;
  bench::measuredRatio("conversation list, main thread's time for a burst of 200 vs 20 incoming messages",
                       [&] { return burst(env, 200); }, [&] { return burst(env, 20); }, 12.0, 5);
}
