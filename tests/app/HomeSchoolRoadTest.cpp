// A signed-in parent's road through the home-school tab as the app builds it: the list the
// home-school screen embeds, the class notices and back, a teacher's message, the chat (a text and
// a voice sent), and a swiped-away conversation; the screens saved as pictures and looked at.
#include <QImage>

#include <climits>
#include <filesystem>
#include <string>
#include <utility>

#include "ShellFixture.h"
#include "app/AppHooks.h"
#include "foundation/BaseViewController.h"
#include "kits/ChatConversation.h"
#include "kits/ChatMessage.h"
#include "media/AudioDevice.h"
#include "media/AudioSession.h"
#include "media/ScriptedInput.h"
#include "messaging/ChatListCell.h"
#include "messaging/ChatListViewController.h"
#include "messaging/ChatViewController.h"
#include "messaging/IMChatBaseBubbleView.h"
#include "messaging/IMChatViewCell.h"
#include "messaging/IMMessageToolBar.h"
#include "notices/ZQVNotificationModel.h"
#include "notices/ZQVOperationNotificatio.h"
#include "notices/screens/ZQVNotificationListViewController.h"
#include "sys/Json.h"
#include "ui/MenuController.h"
#include "ui/NavigationController.h"
#include "ui/TabBar.h"
#include "ui/TableView.h"

namespace {

class HomeSchoolRoad : public ShellFixture {
 protected:
  void SetUp() override {
    app.hub->registerAccount("20009", "pw");
    tabBar = mainScreen();
    ASSERT_TRUE(tabBar);
    app.advance(5.0);  // the messaging login after launch
    app.runUntilIdle();
    ASSERT_TRUE(app.chat->isLoggedIn());
    ZQVOperationNotificatio::updateSysNotificationCount();
  }
  void settle(double seconds = 0.5) {
    app.advance(seconds);
    app.runUntilIdle();
  }
  int rowOf(const ChatListViewController& list, int kind, const std::string& chatter = {}) {
    const auto& rows = list.dataSource();
    for (std::size_t i = 0; i < rows.size(); ++i) {
      if (ChatListViewController::dataSourceTypeWithDataSource(rows[i]) != kind) continue;
      const auto* conversation = std::get_if<std::shared_ptr<kits::ChatConversation>>(&rows[i]);
      if (!chatter.empty() && !(conversation && *conversation && (*conversation)->chatter() == chatter)) continue;
      return static_cast<int>(i);
    }
    return -1;
  }
  QImage shot(const std::string& name) {
    settle(4.0);  // passing notices gone
    const auto path = std::filesystem::current_path() / "screenshots" / "home-school-road" / (name + ".png");
    std::filesystem::create_directories(path.parent_path());
    EXPECT_TRUE(app.screenshot(path)) << name;
    const QImage image = app.snapshot();
    EXPECT_FALSE(test::UiEnvironment::showsPlaceholder(image)) << name;
    return image;
  }
  std::shared_ptr<ZQVTabBarCtrl> tabBar;
};

TEST_F(HomeSchoolRoad, NoticesTeachersMessageChatAndSwipe) {
  tabBar->selectHomeSchoolViewCtrl();
  settle(1.0);
  auto navigation = tabBar->navigationController();
  ASSERT_TRUE(navigation);
  // The home-school screen made the list through the app's maker and shows it.
  auto list = homeSchoolChatList();
  ASSERT_TRUE(list);
  ASSERT_TRUE(list->listView()->window());
  ASSERT_FALSE(list->dataSource().empty());

  // A class notice stored: its row comes.
  auto notice = std::make_shared<ZQVNotificationModel>();
  notice->notieId = "9101";
  notice->pushType = "1";
  notice->title = notice->content = "明天春游";
  notice->sendTime = "2026-12-13 08:00:00";
  notice->unreadCount = "1";
  ZQVOperationNotificatio::addReceiveModelToDB(notice);
  list->refreshDataSource();
  settle();

  // The class-notice row opens the class notices with the app's back title; back returns.
  const int noticeRow = rowOf(*list, ZQVChatListModel::kClassNotice);
  ASSERT_GE(noticeRow, 0);
  list->tableViewDidSelectRowAtIndexPath(*list->tableview(), ui::IndexPath{0, noticeRow});
  settle();
  auto notices = std::dynamic_pointer_cast<ZQVNotificationListViewController>(navigation->topViewController());
  ASSERT_TRUE(notices);
  EXPECT_EQ(notices->backTitle(), "vavo");
  notices->leftBackNavBar();
  settle();
  EXPECT_EQ(navigation->topViewController(), tabBar);

  // A teacher's message: its row comes with a badge on the tab.
  kits::ChatMessage message("20001", kits::ChatMessageBody::makeText("明天带彩笔"));
  message.from = "20009";
  message.setExt({{"fromConversavtionName", "李老师"}});
  app.hub->injectMessage(message);
  settle();
  int teacherRow = rowOf(*list, ZQVChatListModel::kConversation, "20009");
  ASSERT_GE(teacherRow, 0);
  EXPECT_EQ(tabBar->homeSchoolViewCtrl()->tabBarItem()->badgeValue(), "1");
  shot("list-with-teacher");
  EXPECT_TRUE(app.findByText("李老师"));

  // The chat: a text and a voice go out and are stored.
  list->tableViewDidSelectRowAtIndexPath(*list->tableview(), ui::IndexPath{0, teacherRow});
  settle();
  auto chat = std::dynamic_pointer_cast<ChatViewController>(navigation->topViewController());
  ASSERT_TRUE(chat);
  EXPECT_EQ(chat->chatter(), "20009");
  chat->didSendText("好的，谢谢老师");
  settle();
  media::AudioDevices::setInput(media::ScriptedInput::tone(440, 3.0));
  media::AudioSession::sharedInstance().setRecordPermissionAnswer(true);
  media::AudioSession::sharedInstance().requestRecordPermission(nullptr);
  app.runUntilIdle();
  auto overlay = std::make_shared<ui::View>(ui::Rect(0, 0, 140, 140));
  chat->didStartRecordingVoiceAction(*overlay);
  app.runUntilIdle();
  app.advance(2.5);
  chat->didFinishRecoingVoiceAction(*overlay);
  settle();
  auto conversation = app.chat->conversationForChatter("20009", kits::ChatType::Chat);
  auto stored = conversation->loadNumbersOfMessages(100, INT64_MAX);
  ASSERT_EQ(stored.size(), 3u);
  EXPECT_EQ(stored[1]->messageBodies.front().text, "好的，谢谢老师");
  EXPECT_EQ(stored[2]->messageBodies.front().type, kits::BodyType::Voice);
  const QImage chatShot = shot("chat-teacher");
  EXPECT_TRUE(app.findByText("好的，谢谢老师"));
  // The own text's bubble is green; the input bar lies at the bottom of the window.
  const int textRow = static_cast<int>(chat->dataSource().size()) - 2;
  auto ownCell = std::dynamic_pointer_cast<IMChatViewCell>(chat->tableview()->cellForRowAtIndexPath({0, textRow}));
  ASSERT_TRUE(ownCell);
  const auto own = ownCell->bubbleView();
  EXPECT_TRUE(test::near(test::UiEnvironment::colorAt(chatShot, own->convertPoint({6, own->frame().size.height / 2}, nullptr)),
                         ui::Color::fromHex("#A6E15F").value()));
  const auto bar = test::UiEnvironment::frameInWindow(*chat->chatToolBar());
  EXPECT_NEAR(bar.y() + bar.height(), app.window().bounds().height(), 1);

  // Back: the read chat leaves no badge; a swipe removes the conversation's row.
  chat->leftBackNavBar();
  settle();
  EXPECT_EQ(navigation->topViewController(), tabBar);
  EXPECT_FALSE(tabBar->homeSchoolViewCtrl()->tabBarItem()->badgeValue().has_value());
  teacherRow = rowOf(*list, ZQVChatListModel::kConversation, "20009");
  ASSERT_GE(teacherRow, 0);
  list->swipingCellActionForCell(teacherRow, ChatListViewController::kDeleteTag);
  settle();
  EXPECT_LT(rowOf(*list, ZQVChatListModel::kConversation, "20009"), 0);
  shot("list-after-swipe");
  EXPECT_FALSE(app.findByText("好的，谢谢老师"));
  // The stored messages stay.
  EXPECT_EQ(app.chat->conversationForChatter("20009", kits::ChatType::Chat)->loadNumbersOfMessages(100, INT64_MAX).size(),
            3u);
}

// The "+" menu dims the whole window, bars included: a tap anywhere off the menu, on the last
// conversation row at the list's foot or on the tab bar, closes it with its animation and opens
// nothing.
TEST_F(HomeSchoolRoad, TheMenusDimmingCoversTheLastRowAndTheTabBar) {
  tabBar->selectHomeSchoolViewCtrl();
  settle(1.0);
  auto navigation = tabBar->navigationController();
  ASSERT_TRUE(navigation);
  auto home = tabBar->homeSchoolViewCtrl();
  auto list = homeSchoolChatList();
  ASSERT_TRUE(list);
  // Enough teachers' messages for the list to run past the bottom of the screen; scrolled to its end.
  for (int i = 0; i < 12; ++i) {
    kits::ChatMessage message("20001", kits::ChatMessageBody::makeText("第" + std::to_string(i) + "条"));
    message.from = std::to_string(20100 + i);
    message.setExt({{"fromConversavtionName", "老师" + std::to_string(i)}});
    app.hub->injectMessage(message);
  }
  settle();
  auto table = list->tableview();
  const int last = static_cast<int>(list->dataSource().size()) - 1;
  table->scrollToRowAtIndexPath(ui::IndexPath{0, last}, ui::TableViewScrollPosition::Bottom, false);
  settle();
  auto lastCell = table->cellForRowAtIndexPath(ui::IndexPath{0, last});
  ASSERT_TRUE(lastCell);
  const ui::Rect lastRow = test::UiEnvironment::frameInWindow(*lastCell);
  const ui::Rect window = app.window().bounds();
  ASSERT_NEAR(lastRow.maxY(), window.height() - 49, 1) << "the last row stands on the tab bar";
  const ui::Point onLastRow{lastRow.midX(), lastRow.midY()};
  const ui::Point onTabBar{window.width() * 7 / 8, window.height() - 49.0 / 2};
  const auto selected = tabBar->selectedViewController();

  for (const auto& [name, at] : {std::pair{"last row", onLastRow}, std::pair{"tab bar", onTabBar}}) {
    SCOPED_TRACE(name);
    navigation->popToViewController(tabBar, false);
    settle();
    ASSERT_TRUE(home->nRightButton());
    app.tap(*home->nRightButton());
    app.advance(0.35);
    auto menu = home->upDownView();
    ASSERT_TRUE(menu);
    ASSERT_TRUE(home->blackView());
    EXPECT_EQ(home->blackView()->frame(), app.window().bounds()) << "the layer dims the whole window";
    if (std::string(name) == "last row") shot("menu-open");
    app.tapAt(at);
    app.advance(0.1);
    EXPECT_TRUE(menu->superview()) << "still closing";
    app.advance(0.3);
    app.runUntilIdle();
    EXPECT_FALSE(menu->superview());
    EXPECT_FALSE(home->upDownView());
    EXPECT_EQ(navigation->topViewController(), tabBar) << "nothing opened";
    EXPECT_EQ(tabBar->selectedViewController(), selected);
  }
}

// The message menu belongs to the chat: a touch off it closes it and still lands where it was
// made; leaving the chat takes it away, and the list behind takes its taps again.
TEST_F(HomeSchoolRoad, TheMessageMenuClosesOnATouchOffItAndWithTheChat) {
  tabBar->selectHomeSchoolViewCtrl();
  settle(1.0);
  auto navigation = tabBar->navigationController();
  auto list = homeSchoolChatList();
  ASSERT_TRUE(navigation && list);
  kits::ChatMessage message("20001", kits::ChatMessageBody::makeText("明天带彩笔"));
  message.from = "20009";
  message.setExt({{"fromConversavtionName", "李老师"}});
  app.hub->injectMessage(message);
  settle();
  const int teacherRow = rowOf(*list, ZQVChatListModel::kConversation, "20009");
  ASSERT_GE(teacherRow, 0);
  auto& menu = ui::MenuController::sharedMenuController();
  auto holdTheText = [&](ChatViewController& chat) {
    settle();
    auto cell = std::dynamic_pointer_cast<IMChatViewCell>(
        chat.tableview()->cellForRowAtIndexPath(ui::IndexPath{0, static_cast<int>(chat.dataSource().size()) - 1}));
    if (!cell) return false;
    app.longPress(*cell->bubbleView());
    settle(0.1);
    return menu.isMenuVisible() && app.findByText("复制") && app.findByText("删除");
  };

  auto teacherCell = list->tableview()->cellForRowAtIndexPath(ui::IndexPath{0, teacherRow});
  ASSERT_TRUE(teacherCell);
  app.tap(*teacherCell);
  settle();
  auto chat = std::dynamic_pointer_cast<ChatViewController>(navigation->topViewController());
  ASSERT_TRUE(chat);
  ASSERT_TRUE(holdTheText(*chat));
  shot("message-menu");
  // A tap on the face key: the menu goes and the key still takes the tap.
  auto faceKey = chat->chatToolBar()->faceButton();
  ASSERT_FALSE(faceKey->isSelected());
  app.tap(*faceKey);
  settle(0.1);
  EXPECT_FALSE(menu.isMenuVisible());
  EXPECT_FALSE(app.findByText("复制"));
  EXPECT_TRUE(faceKey->isSelected());
  EXPECT_EQ(navigation->topViewController(), chat);

  // Held again, then back to the list: no menu over it, and its first row (the study feed, under
  // where the menu stood) opens on a tap.
  ASSERT_TRUE(holdTheText(*chat));
  const ui::Rect menuAt = menu.menuFrame();
  auto back = app.findByText(chat->backTitle());
  ASSERT_TRUE(back);
  app.tap(*back);
  settle();
  ASSERT_EQ(navigation->topViewController(), tabBar);
  EXPECT_FALSE(menu.isMenuVisible());
  EXPECT_FALSE(app.findByText("复制"));
  EXPECT_FALSE(app.findByText("删除"));
  chat.reset();
  auto firstRow = list->tableview()->cellForRowAtIndexPath(ui::IndexPath{0, 0});
  ASSERT_TRUE(firstRow);
  const ui::Rect underMenu = menuAt.intersection(test::UiEnvironment::frameInWindow(*firstRow));
  ASSERT_FALSE(underMenu.isEmpty()) << "the menu stood over the first row";
  app.tapAt({underMenu.midX(), underMenu.midY()});
  settle();
  EXPECT_NE(navigation->topViewController().get(), tabBar.get()) << "the list's first row opens on a tap";
}

}  // namespace
