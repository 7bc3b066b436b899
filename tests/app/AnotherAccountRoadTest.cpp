// One parent signs out and another signs in on the same phone: the tabs' lists the main screen
// keeps open at their top for the next parent, not where the previous one left them.
#include <filesystem>
#include <fstream>
#include <string>

#include "ShellFixture.h"
#include "app/AppHooks.h"
#include "kits/ChatMessage.h"
#include "kits/ImagePicker.h"
#include "messaging/ChatListViewController.h"
#include "messaging/ChatViewController.h"
#include "messaging/IMChatBarMoreView.h"
#include "messaging/IMChatBaseBubbleView.h"
#include "messaging/IMChatViewCell.h"
#include "messaging/IMMessageToolBar.h"
#include "messaging/MessageModelManager.h"
#include "messaging/MessageReadManager.h"
#include "ui/Image.h"
#include "ui/TabBar.h"
#include "ui/TableView.h"

namespace {

// Starts each test on the main screen with twelve teachers registered on the hub, and supplies a
// parent's gestures and incoming messages. The same tabBar serves before and after the change of
// parent.
class AnotherAccountRoad : public ShellFixture {
 protected:
  void SetUp() override {
    for (int i = 0; i < kTeachers; ++i) app.hub->registerAccount(teacher(i), "pw");
    tabBar = mainScreen();
    ASSERT_TRUE(tabBar);
    settle(5.0);  // the messaging login after launch
  }
  static constexpr int kTeachers = 12;
  static std::string teacher(int i) { return std::to_string(20100 + i); }
  // The first run drains work already queued, so that timers it starts are covered by the advance;
  // the second drains what those timers queued in turn.
  void settle(double seconds = 0.5) {
    app.runUntilIdle();
    app.advance(seconds);
    app.runUntilIdle();
  }
  // Every teacher writes to `parent`: a conversation list longer than the screen.
  void teachersWriteTo(const std::string& parent) {
    for (int i = 0; i < kTeachers; ++i) {
      kits::ChatMessage message(parent, kits::ChatMessageBody::makeText("请查看今天的作业"));
      // A different sender for each message gives twelve conversations instead of one; the name
      // set below is the text a test finds the row by.
      message.from = teacher(i);
      message.setExt({{"fromConversavtionName", "老师" + std::to_string(i)}});
      app.hub->injectMessage(message);
    }
    settle();
  }
  // The tab's item on the bar, tapped.
  void tapTab(const std::string& title, std::size_t index) {
    auto bar = tabBar->tabBar();
    ASSERT_EQ(bar->items().at(index)->title(), title);
    // The item's rectangle is in the bar's coordinates, while tapAt takes a point in the window.
    app.tapAt(bar->convertRect(bar->itemRect(index), nullptr).center());
    settle();
    ASSERT_EQ(tabBar->selectedIndex(), index) << title;
  }
  // Swipes up on `table` until it shows its end.
  void scrollToTheEnd(ui::TableView& table) {
    // Each swipe runs from 30 points above the table's bottom edge to 30 below its top, so a table
    // 500 high is dragged by 440. The limit of 8 ends the loop even if the table never reaches its
    // end; callers check the offset themselves.
    for (int i = 0; i < 8 && table.contentOffset().y < table.maximumContentOffset().y; ++i) {
      const ui::Rect shown = test::UiEnvironment::frameInWindow(table);
      app.swipe({shown.midX(), shown.maxY() - 30}, {shown.midX(), shown.y() + 30}, 0.3, 10);
      settle();
    }
  }
  std::shared_ptr<ZQVTabBarCtrl> tabBar;
};

TEST_F(AnotherAccountRoad, TheTabsListsOpenAtTheirTopForTheNextParent) {
  teachersWriteTo("20001");
  tapTab("vavo", 0);
  auto conversations = homeSchoolChatList();
  ASSERT_TRUE(conversations);
  auto conversationTable = conversations->tableview();
  scrollToTheEnd(*conversationTable);
  ASSERT_GT(conversationTable->contentOffset().y, 0) << "the first parent's conversations, scrolled";

  tapTab("学习", 2);
  auto learning = tabBar->autoLearningViewCtrl()->tableview();
  scrollToTheEnd(*learning);
  // Without a scrolled list here, finding it at its top later would prove nothing.
  ASSERT_GT(learning->contentOffset().y, 0) << "the products, scrolled";

  app.delegate->logOutMethod();
  settle(1.0);
  app.hub->registerAccount("20002", test::AppEnvironment::chatSecret("20002"));
  signInFromDrawer(tabBar, test::AppEnvironment::parent("20002"));
  settle(5.0);  // the messaging login of the next parent
  // The next parent needs a long list too: a short one could sit at its top simply because there
  // is nothing to scroll.
  teachersWriteTo("20002");

  struct Kept {
    const char* tab;
    std::size_t index;
    // Holds the very table the first parent scrolled; the window check below shows that it is
    // still the one on screen, not a replacement.
    std::shared_ptr<ui::TableView> table;
  };
  const Kept kept[] = {{"学习", 2, learning}, {"vavo", 0, conversationTable}};
  for (const auto& list : kept) {
    SCOPED_TRACE(list.tab);
    tapTab(list.tab, list.index);
    ASSERT_FALSE(list.table->isHidden());
    ASSERT_TRUE(list.table->window()) << "the list is on the screen";
    // Compared with the table's own minimum, since content insets can make the top differ from 0.
    EXPECT_EQ(list.table->contentOffset().y, list.table->minimumContentOffset().y);
  }
}

// The picture viewer the chats share: the previous parent's picture is not kept in it for the next.
TEST_F(AnotherAccountRoad, ThePictureViewerLetsGoOfThePreviousParentsPictures) {
  auto album = std::make_shared<kits::LocalImagePicker>();
  const auto picture = app.root() / "album-picture.png";
  const auto bytes = ui::Image::withColor(ui::Color::rgb256(30, 120, 200), {300, 200})->pngData();
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // picker is given it.
  std::ofstream(picture, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  album->setChoices({picture});
  kits::ImagePicker::setShared(album);
  // The shared picker outlives the test, and a failed ASSERT returns early; the destructor puts
  // the picker back on either way out.
  struct AlbumBack {
    ~AlbumBack() { kits::ImagePicker::setShared(nullptr); }
  } albumBack;

  // The first parent sends a teacher a picture from the album and looks at it full screen.
  teachersWriteTo("20001");
  tapTab("vavo", 0);
  auto row = app.findByText("老师0");
  ASSERT_TRUE(row);
  app.tap(*row);
  settle(1.0);
  auto navigation = tabBar->navigationController();
  auto chat = std::dynamic_pointer_cast<ChatViewController>(navigation->topViewController());
  ASSERT_TRUE(chat);
  app.tap(*chat->chatToolBar()->moreButton());
  settle();
  auto panel = std::dynamic_pointer_cast<IMChatBarMoreView>(chat->chatToolBar()->moreView());
  ASSERT_TRUE(panel && panel->window()) << "the more panel";
  app.tap(*panel->photoButton());  // "图片"
  settle(1.0);
  // Entries of dataSource match rows of section 0 one to one, so the last index also finds the
  // cell of the picture just sent.
  const int last = static_cast<int>(chat->dataSource().size()) - 1;
  const auto* model = std::get_if<std::shared_ptr<MessageModel>>(&chat->dataSource().back());
  ASSERT_TRUE(model && *model && (*model)->type == 2) << "the picture sent";
  auto cell = std::dynamic_pointer_cast<IMChatViewCell>(chat->tableview()->cellForRowAtIndexPath({0, last}));
  ASSERT_TRUE(cell && cell->bubbleView());
  app.tap(*cell->bubbleView());
  settle(1.0);
  ASSERT_TRUE(navigation->presentedViewController()) << "the picture full screen";
  app.tapAt(app.window().bounds().center());
  settle(1.0);
  ASSERT_FALSE(navigation->presentedViewController()) << "a tap closes it";
  // Closing the viewer leaves its picture in the shared manager, which gives the sign-out below
  // something to clear.
  ASSERT_EQ(MessageReadManager::defaultManager()->photos().size(), 1u) << "the picture kept for the next opening";
  // Drops the test's own reference, so that it does not keep the first parent's chat alive past
  // the sign-out.
  chat.reset();

  app.delegate->logOutMethod();
  settle(1.0);
  EXPECT_TRUE(MessageReadManager::defaultManager()->photos().empty()) << "nobody signed in";
  app.hub->registerAccount("20002", test::AppEnvironment::chatSecret("20002"));
  signInFromDrawer(tabBar, test::AppEnvironment::parent("20002"));
  settle(5.0);
  EXPECT_TRUE(MessageReadManager::defaultManager()->photos().empty()) << "the next parent";
}

}  // namespace
