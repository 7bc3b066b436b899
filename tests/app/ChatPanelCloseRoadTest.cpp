// A short chat opened from the home-school tab's conversation list: the face panel, the more panel
// and the keyboard each make the list short enough to scroll; when they go, the list grows back and
// its messages stand from its top again, with no empty band left under the last one.
#include <QImage>

#include <filesystem>
#include <functional>
#include <string>

#include "ShellFixture.h"
#include "app/AppHooks.h"
#include "kits/ChatMessage.h"
#include "messaging/ChatListViewController.h"
#include "messaging/ChatViewController.h"
#include "messaging/IMMessageToolBar.h"
#include "messaging/IMMessageTextView.h"
#include "ui/Keyboard.h"
#include "ui/NavigationController.h"
#include "ui/TableView.h"

namespace {

class ChatPanelCloseRoad : public ShellFixture {
 protected:
  void SetUp() override {
    app.hub->registerAccount("20009", "pw");
    tabBar = mainScreen();
    ASSERT_TRUE(tabBar);
    settle(5.0);  // the messaging login after launch
    ASSERT_TRUE(app.chat->isLoggedIn());
    tabBar->selectHomeSchoolViewCtrl();
    settle(1.0);
  }
  void settle(double seconds = 0.5) {
    app.advance(seconds);
    app.runUntilIdle();
  }
  void teacherSays(const std::string& text) {
    kits::ChatMessage message("20001", kits::ChatMessageBody::makeText(text));
    message.from = "20009";
    message.setExt({{"fromConversavtionName", "李老师"}});
    app.hub->injectMessage(message);
    settle(0.2);
  }
  // The teacher's row of the conversation list, tapped: the chat on top afterwards.
  std::shared_ptr<ChatViewController> openTeachersChat() {
    auto list = homeSchoolChatList();
    if (!list) return nullptr;
    const auto& rows = list->dataSource();
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const auto* conversation = std::get_if<std::shared_ptr<kits::ChatConversation>>(&rows[i]);
      if (!conversation || !*conversation || (*conversation)->chatter() != "20009") continue;
      auto cell = list->tableview()->cellForRowAtIndexPath(ui::IndexPath{0, static_cast<int>(i)});
      if (!cell) return nullptr;
      app.tap(*cell);
      settle(1.0);
      return std::dynamic_pointer_cast<ChatViewController>(tabBar->navigationController()->topViewController());
    }
    return nullptr;
  }
  QImage shot(const std::string& name) {
    const auto path = std::filesystem::current_path() / "screenshots" / "chat-panel-close" / (name + ".png");
    std::filesystem::create_directories(path.parent_path());
    EXPECT_TRUE(app.screenshot(path)) << name;
    return app.snapshot();
  }
  std::shared_ptr<ZQVTabBarCtrl> tabBar;
};

TEST_F(ChatPanelCloseRoad, AShortChatStandsFromTheTopAgainWhenThePanelOrKeyboardGoes) {
  for (int i = 1; i <= 4; ++i) teacherSays("第" + std::to_string(i) + "条：明天上午九点开家长会，请准时到校。");
  auto chat = openTeachersChat();
  ASSERT_TRUE(chat);
  auto table = chat->tableview();
  auto bar = chat->chatToolBar();
  ASSERT_TRUE(table && bar);
  const double restHeight = table->frame().height();
  ASSERT_LT(table->contentSize().height, restHeight) << "a chat shorter than the list";
  ASSERT_EQ(table->contentOffset().y, 0);

  struct Opening {
    const char* name;
    std::function<void()> open;
  };
  const Opening openings[] = {
      {"face panel", [&] { app.tap(*bar->faceButton()); }},
      {"more panel", [&] { app.tap(*bar->moreButton()); }},
      {"keyboard", [&] { app.tap(*bar->inputTextView()); }},
  };
  for (const auto& opening : openings) {
    SCOPED_TRACE(opening.name);
    opening.open();
    settle();
    ASSERT_GT(bar->frame().height(), IMMessageToolBar::defaultHeight());
    ASSERT_GT(table->contentSize().height, table->frame().height()) << "the short list scrolls";
    EXPECT_GT(table->contentOffset().y, 0) << "the last message above the bar";

    // A tap on the messages closes what was open, as a parent does.
    const ui::Rect list = test::UiEnvironment::frameInWindow(*table);
    app.tapAt({list.midX(), list.y() + 10});
    settle();
    ASSERT_EQ(bar->frame().height(), IMMessageToolBar::defaultHeight());
    ASSERT_FALSE(ui::Keyboard::shared().isVisible());
    EXPECT_EQ(table->frame().height(), restHeight);
    EXPECT_EQ(table->contentOffset().y, table->minimumContentOffset().y) << "the messages stand from the top";
    // The first row lies at the list's top in the window, the last one over the bar.
    auto first = table->cellForRowAtIndexPath(ui::IndexPath{0, 0});
    ASSERT_TRUE(first);
    EXPECT_EQ(test::UiEnvironment::frameInWindow(*first).y(), list.y());
    auto last = table->cellForRowAtIndexPath(ui::IndexPath{0, static_cast<int>(chat->dataSource().size()) - 1});
    ASSERT_TRUE(last);
    EXPECT_LE(test::UiEnvironment::frameInWindow(*last).maxY(), test::UiEnvironment::frameInWindow(*bar).y());
  }
  settle(4.0);  // passing notices gone
  shot("after-the-panels");
}

}  // namespace
