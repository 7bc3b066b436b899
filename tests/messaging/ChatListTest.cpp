// The home-school conversation list and its rows: models, badges, conversation rows, the row
// order and filter, the unread total, swipes, taps and rebuild requests.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include <QImage>
#include <fstream>
#include <thread>
#include <utility>

#include "MessagingFixture.h"
#include "foundation/HeadView.h"
#include "foundation/ZQVCustomExtra.h"
#include "groups/ZQVChatGroupListDB.h"
#include "groups/ZQVChatGroupModel.h"
#include "kits/ChatConversation.h"
#include "messaging/ChatListCell.h"
#include "messaging/ChatListViewController.h"
#include "messaging/ChatViewController.h"
#include "messaging/EmoticonTextConverter.h"
#include "messaging/MessageTimes.h"
#include "messaging/MessagingHooks.h"
#include "groups/ZQVChatAddFriendDB.h"
#include "groups/ZQVChatAsyncBlockRequest.h"
#include "groups/ZQVChatPersonModel.h"
#include "net/HttpEngine.h"
#include "sys/Config.h"
#include "sys/DispatchQueue.h"
#include "tools/service/FakeService.h"
#include "notices/ZQVActivityNotificationDB.h"
#include "notices/ZQVActivityNotificationModel.h"
#include "notices/ZQVNotificationModel.h"
#include "notices/ZQVOperationNotificatio.h"
#include "server/ServerHooks.h"
#include "server/ZQVUserDefaults.h"
#include "studyfeed/feed/ZQVStudyDynamicDB.h"
#include "studyfeed/feed/ZQVStudyDynamicModel.h"
#include "sys/NotificationCenter.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/TableView.h"
#include "ui/Window.h"

namespace {

// Fixture for the list tests. inject() and storeNotice() fill the kit and the notice table,
// showList() puts a list on screen, and the observer collects the unread totals the list posts.
// Most tests store their data first and then show the list, because showing it builds the rows.
class ChatList : public MessagingFixture {
 protected:
  ChatList() {
    setServerHooks({[] { return std::optional<std::string>("20001"); },
                    [] { return std::optional<std::string>("20001"); }, [] {}});
    // The totals are appended in the order they are posted, so counts.back() is the latest. A
    // notification without a count adds an empty text, which no test would take for a number.
    sys::NotificationCenter::defaultCenter().addObserver(observer, ChatListViewController::kUnreadCountNotification,
                                                         [this](const sys::Notification& note) {
                                                           counts.push_back(note.userInfo().value("count", ""));
                                                         });
    // The request object is shared by the whole process. A group list answered in an earlier test
    // would change which groups count as unknown, so the answer is forgotten both before and after
    // a test.
    ZQVChatAsyncBlockRequest::sharedInstance()->forgetGroupListAnswer();
  }
  ~ChatList() override {
    ZQVChatAsyncBlockRequest::sharedInstance()->forgetGroupListAnswer();
    // The hooks are global too; resetting them keeps this test's user id from reaching the next
    // test.
    setMessagingHooks({});
    setServerHooks({});
  }

  void inject(const std::string& from, const std::string& text, double secondsAgo) {
    kits::ChatMessage message("20001", kits::ChatMessageBody::makeText(text));
    message.from = from;
    message.messageId = "m" + std::to_string(++made);
    // Message times are in milliseconds and the environment's clock is in seconds: 10 seconds ago
    // is (now - 10) * 1000. A larger secondsAgo therefore sorts further down the list.
    message.timestamp = static_cast<std::int64_t>((env.now() - secondsAgo) * 1000);
    hub->injectMessage(message);
    // The hub delivers while the loop runs, so the message is in the kit's conversation when this
    // returns.
    env.runUntilIdle();
  }
  // Stores one unread notice. Kind "1" appears in the list as row type 7 and kind "2" as row type
  // 8. The send time is a text in the form timeText() makes, and it decides the row's place.
  void storeNotice(const std::string& kind, const std::string& text, const std::string& sendTime) {
    auto notice = std::make_shared<ZQVNotificationModel>();
    notice->notieId = std::to_string(++made + 9000);
    notice->pushType = kind;
    notice->title = text;
    notice->content = text;
    notice->sendTime = sendTime;
    notice->unreadCount = "1";
    ZQVOperationNotificatio::addReceiveModelToDB(notice);
  }
  std::filesystem::path pictureFile() {
    auto path = env.root() / "sent.png";
    auto bytes = ui::Image::withColor(ui::Color::rgb256(40, 90, 200), {60, 40})->pngData();
    // The stream is a temporary and closes at the end of this statement, so the file is complete
    // before its path is handed to a message.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
  }
  // The list embedded as the home-school screen embeds it: its view in the screen's view.
  std::shared_ptr<ChatListViewController> showList() {
    auto list = ChatListViewController::create();
    host = std::make_shared<ui::ViewController>();
    nav = std::make_shared<ui::NavigationController>(host);
    nav->navigationBar()->setTranslucent(false);  // as the app's navigation
    env.show(nav);
    env.runUntilIdle();
    // Just the list's view is embedded, not its controller, so the navigation does not tell the
    // list that it appears. The calls below do that by hand, with the notifications registered
    // first so that a change made from here on is heard.
    host->view()->addSubview(list->listView());
    list->registerNotifications();
    list->setParentNav(nav);
    list->listWillAppear(false);
    // Time moves a little and the loop runs dry, so the first build is finished and the rows can
    // be read as soon as this returns.
    env.advance(0.2);
    env.runUntilIdle();
    env.window().layoutIfNeeded();
    return list;
  }
  // Turns the rows into their type numbers so that a whole order can be compared at once: 1 is a
  // conversation, 3 the new friends, 5 the activities, 7 and 8 notices and 11 the study feed.
  static std::vector<int> kinds(const ChatListViewController& list) {
    std::vector<int> out;
    for (const auto& row : list.dataSource()) out.push_back(ChatListViewController::dataSourceTypeWithDataSource(row));
    return out;
  }
  static std::string timeText(double secondsAgo, double now) {
    return DateFormatter{"yyyy-MM-dd HH:mm:ss"}.stringFromDate(now - secondsAgo);
  }

  // The number is never read; the pointer is what identifies this observer to the notification
  // centre.
  std::shared_ptr<int> observer = std::make_shared<int>(0);
  std::vector<std::string> counts;
  std::shared_ptr<ui::NavigationController> nav;
  std::shared_ptr<ui::ViewController> host;
  // Counts messages and notices together, so ids made by inject() and storeNotice() do not repeat
  // within a test.
  int made = 0;
};

// --- Rows ---

TEST_F(ChatList, ModelsTakeTheirKindsTitleAndTimeStamp) {
  struct Case {
    std::int32_t kind;
    const char* title;
    const char* picture;
  };
  const Case cases[] = {{0, "", ""},
                        {1, "", ""},
                        {2, "自定义群申请", "hs_add_group"},
                        {5, "活动通知", "hs_activity_notification"},
                        {6, "作业通知", "hs_homework_notification"},
                        {7, "班级通知", "hs_class_notification"},
                        {8, "岚舟团队", "hs_lzw_notification"},
                        {9, "班级申请", "hs_add_class_notification"},
                        {10, "全校通知", "hs_all_school_natification"},
                        {11, "学习动态", "hs_study_dynamic_image"}};
  for (const auto& c : cases) {
    auto model = ZQVChatListModel::modelWithSubTitle("x", "", "0", c.kind);
    EXPECT_EQ(model->title(), c.title) << c.kind;
    EXPECT_EQ(model->defaultImageName(), c.picture) << c.kind;
    EXPECT_TRUE(model->iconName().empty());
  }
  // A bare date counts as eight in the morning of that day. A text that is no date, an empty one
  // and the literal "(null)" give no time.
  struct TimeCase {
    const char* text;
    const char* full;  // the same moment written out; null: no time
  };
  const TimeCase times[] = {{"2026-03-04", "2026-03-04 08:00:00"},
                            {"2026-03-04 21:15:00", "2026-03-04 21:15:00"},
                            {"yesterday", nullptr},
                            {"", nullptr},
                            {"(null)", nullptr}};
  for (const auto& t : times) {
    SCOPED_TRACE(t.text);
    auto model = ZQVChatListModel::modelWithSubTitle("x", t.text, "0", 7);
    if (!t.full) {
      // Without a time the stamp is 0 and the shown text is empty, so the row has no date instead
      // of a wrong one.
      EXPECT_EQ(model->timestamp(), 0);
      EXPECT_EQ(model->msgTime(), "");
      continue;
    }
    // The expected moment is parsed from its written-out form instead of being given as a number,
    // so the test holds in any time zone. The check against 0 is needed because two texts that
    // both fail to parse would also be equal.
    auto full = ZQVChatListModel::modelWithSubTitle("x", t.full, "0", 7);
    EXPECT_NE(model->timestamp(), 0);
    EXPECT_EQ(model->timestamp(), full->timestamp());
    EXPECT_FALSE(model->msgTime().empty());
  }
}

TEST_F(ChatList, BadgesShowCountsUpTo99WithTheirWidths) {
  struct Case {
    const char* count;
    bool shown;
    const char* text;
    double width;
  };
  const Case cases[] = {{"0", false, "", 0},   {"", false, "", 0},     {"7", true, "7", 18},
                        {"42", true, "42", 27}, {"120", true, "99+", 32}, {"99", true, "99", 27}};
  auto table = std::make_shared<ui::TableView>(ui::Rect(0, 0, 375, 400));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.count);
    ChatListNotificationCell cell(ui::TableViewCellStyle::Default, "notification");
    cell.setFrame(ui::Rect(0, 0, 375, 62));
    cell.showCellWithNotification(*ZQVChatListModel::modelWithSubTitle("新通知", "", c.count, 7));
    // The cell is in no window, so its layout is called directly; the badge's width and position
    // are set by then.
    cell.layoutSubviews();
    env.advance(0.2);
    EXPECT_EQ(!cell.unreadLabel()->isHidden(), c.shown);
    if (!c.shown) continue;
    EXPECT_EQ(cell.unreadLabel()->text(), c.text);
    EXPECT_DOUBLE_EQ(cell.unreadLabel()->frame().width(), c.width);
    // The badge keeps its right edge 10 points from the cell's and grows to the left: "7" is 18
    // wide and starts at 347, "99+" is 32 wide and starts at 333.
    EXPECT_DOUBLE_EQ(cell.unreadLabel()->frame().x(), 375 - c.width - 10);
  }
}

TEST_F(ChatList, TheLastRowsLineStartsAtTheEdge) {
  std::vector<ChatListRow> rows{ZQVChatListModel::modelWithSubTitle("a", "", "0", 7),
                                ZQVChatListModel::modelWithSubTitle("b", "", "0", 8)};
  for (int row : {0, 1}) {
    ChatListNotificationCell cell(ui::TableViewCellStyle::Default, "notification");
    cell.showCellWithDataSource(rows, row);
    // The cell learns from the list and the index whether it is the last row. With two rows, index
    // 0 has its line start at 72 and index 1 has it at 0.
    EXPECT_DOUBLE_EQ(cell.lineView()->frame().x(), row == 1 ? 0 : 72);
    EXPECT_EQ(cell.name(), row == 0 ? "班级通知" : "岚舟团队");
  }
}

TEST_F(ChatList, AConversationRowMeasuresTextWrappedWithinASize) {
  ChatListCell cell(ui::TableViewCellStyle::Default, "chatListCell");
  EXPECT_TRUE(cell.imageURL.empty());
  EXPECT_FALSE(cell.placeholderImage);
  EXPECT_TRUE(cell.headImageURLs.empty());
  const ui::Font font = ui::Font::systemFont(15);
  const ui::Size line = cell.adjustWithFont(font, "家长会", {200, 100});
  EXPECT_GT(line.width, 0);
  EXPECT_LE(line.width, 200);
  // A longer text wraps within the width and takes more lines, up to the height given.
  const std::string longer = "明天下午三点在学校礼堂召开家长会，请各位家长准时参加，谢谢配合。";
  const ui::Size wrapped = cell.adjustWithFont(font, longer, {200, 1000});
  EXPECT_LE(wrapped.width, 200);
  EXPECT_GE(wrapped.height, 2 * line.height);
  // With room for one line the longer text may not report more than that line. The half point
  // leaves space for rounding.
  EXPECT_LE(cell.adjustWithFont(font, longer, {200, line.height}).height, line.height + 0.5);
  EXPECT_EQ(cell.adjustWithFont(font, "", {200, 100}), (ui::Size{0, 0}));
}

TEST_F(ChatList, ConversationRowsNameTheirPartner) {
  // One to one, no extension keys: the partner id and the default head.
  inject("20009", "你好[):]", 10);
  auto person = me->conversationForChatter("20009", kits::ChatType::Chat);
  ChatListCell cell(ui::TableViewCellStyle::Default, "chatListCell");
  cell.showCellWithConversation(person);
  EXPECT_EQ(cell.name(), "20009");
  EXPECT_EQ(cell.heads(), std::vector<std::string>{ChatListCell::kPlaceholderAvatar});
  // The expected text goes through the same converter, so this checks that the row converts
  // emoticon codes, not which character comes out.
  EXPECT_EQ(cell.detailMsg, EmoticonTextConverter::convertToSystemEmoticons("你好[):]"));
  EXPECT_EQ(cell.unreadCount, 1);

  // With the peer's keys: its name (as text only) and avatar.
  kits::ChatMessage named("20001", kits::ChatMessageBody::makeText("作业"));
  named.from = "20009";
  named.messageId = "named";
  named.timestamp = static_cast<std::int64_t>(env.now() * 1000);
  named.setExt({{"fromConversavtionName", "李老师"}, {"fromAvatar", "http://img.example/li.png"}});
  hub->injectMessage(named);
  env.runUntilIdle();
  // The cell does not follow the conversation by itself and has to be shown again. The
  // conversation object from before is still good, and already has the new message.
  cell.showCellWithConversation(person);
  EXPECT_EQ(cell.name(), "李老师");
  EXPECT_EQ(cell.heads(), std::vector<std::string>{"http://img.example/li.png"});

  // A group not stored: the partner id, the placeholder head and "sender: text"; a picture the
  // user sent reads "[图片]" with the user's own name.
  hub->putGroup({"g-unknown", "家长群", "20009", {"20001", "20009"}});
  auto picture = std::make_shared<kits::ChatMessage>("g-unknown", kits::ChatMessageBody::makeImage(pictureFile()),
                                                     kits::ChatType::GroupChat);
  picture->setExt({{"fromConversavtionName", "王芳"}});
  me->asyncSendMessage(picture);
  // The row describes the conversation's latest message, so the picture has to be in the kit
  // before the group is shown.
  env.runUntilIdle();
  auto group = me->conversationForChatter("g-unknown", kits::ChatType::GroupChat);
  cell.showCellWithConversation(group);
  EXPECT_EQ(cell.name(), "g-unknown");
  EXPECT_EQ(cell.heads(), std::vector<std::string>{ChatListCell::kPlaceholderAvatar});
  EXPECT_EQ(cell.detailMsg, "王芳: [图片]");
  // The sender's name is added by the cell. The helper gives the bare text for the same message.
  EXPECT_EQ(ChatListCell::subTitleMessageByConversation(*group), "[图片]");
}

// --- The list ---

TEST_F(ChatList, ActivityThenStudyFeedThenNewestFirst) {
  const double now = env.now();
  auto activity = std::make_shared<ZQVActivityNotificationModel>();
  activity->activityId = "a1";
  activity->name = "春季运动会";
  // 90000 seconds is 25 hours, by far the oldest item here, and yet its row must come first: the
  // activity row and the study-feed row after it are not sorted by time.
  activity->releaseTime = timeText(90000, now);
  ZQVActivityNotificationDB::addItem(activity);
  ZQVUserDefaults::setActivityNotificationCount(2);
  storeNotice("1", "明天春游", timeText(600, now));
  storeNotice("2", "系统维护", timeText(60, now));
  inject("20009", "老师的话", 300);

  auto list = showList();
  // No study-feed item: its placeholder with no badge.
  EXPECT_EQ(kinds(*list), (std::vector<int>{5, 11, 8, 1, 7}));
  const auto& feed = std::get<std::shared_ptr<ZQVChatListModel>>(list->dataSource()[1]);
  EXPECT_EQ(feed->subTitle(), ChatListViewController::kStudyFeedPlaceholder);
  EXPECT_EQ(feed->unreadMessagesCount(), "0");
  // Activity 2, class 1, system 1, the teacher's 1.
  ASSERT_FALSE(counts.empty());
  EXPECT_EQ(counts.back(), "5");
  EXPECT_TRUE(env.findByText("春季运动会"));
  EXPECT_TRUE(env.findByText("老师的话"));
}

TEST_F(ChatList, NoticeRowsShowTheTextOfTheirHtml) {
  storeNotice("1", "<p>下周一&nbsp;家长会</p>", timeText(600, env.now()));
  auto list = showList();
  for (const auto& row : list->dataSource()) {
    const auto* model = std::get_if<std::shared_ptr<ZQVChatListModel>>(&row);
    if (!model || (*model)->msgType() != ZQVChatListModel::kClassNotice) continue;
    // The tags are removed and the non-breaking space disappears altogether, so the two parts join
    // with no gap.
    EXPECT_EQ((*model)->subTitle(), "下周一家长会");
    return;
  }
  // Reached when no row was a class notice. Without it the loop would end quietly and the test
  // would pass with nothing checked.
  ADD_FAILURE() << "no class-notice row";
}

TEST_F(ChatList, ScreenshotShowsTitlesTextsAndBadges) {
  const double now = env.now();
  storeNotice("1", "明天春游", timeText(600, now));
  inject("20009", "老师的话", 300);
  auto list = showList();
  const auto path = std::filesystem::current_path() / "screenshots" / "messaging" / "home-school-list.png";
  std::filesystem::create_directories(path.parent_path());
  EXPECT_TRUE(env.screenshot(path));
  const QImage shot = env.snapshot();
  EXPECT_FALSE(test::UiEnvironment::showsPlaceholder(shot));
  for (const char* text : {"学习动态", "班级通知", "明天春游", "老师的话"}) EXPECT_TRUE(env.findByText(text)) << text;
  // The class-notice row's badge is red at its centre.
  auto cell = std::dynamic_pointer_cast<ChatListBaseCell>(list->tableview()->cellForRowAtIndexPath({0, 2}));
  ASSERT_TRUE(cell);
  ASSERT_FALSE(cell->unreadLabel()->isHidden());
  const auto badge = test::UiEnvironment::frameInWindow(*cell->unreadLabel());
  // Samples 3 points in from the badge's left edge at half its height, beside the digit, whose own
  // colour would fail the comparison.
  EXPECT_TRUE(test::near(test::UiEnvironment::colorAt(shot, {badge.x() + 3, badge.y() + badge.height() / 2}),
                         ui::Color::rgb255(255, 68, 57)));
}

TEST_F(ChatList, ConversationsThatAreNotShown) {
  // Oneself, and two groups the group table does not hold yet: "g-kept" is in the list the service
  // answers, "g-gone" is not.
  inject("20009", "留下", 10);
  inject("20001", "自己", 5);
  for (const char* group : {"g-gone", "g-kept"}) {
    hub->putGroup({group, "旧群", "20009", {"20001", "20009"}});
    kits::ChatMessage inGroup(group, kits::ChatMessageBody::makeText("群里"), kits::ChatType::GroupChat);
    // In a group the message comes from the group itself, and the member who wrote it is in the
    // separate sender name.
    inGroup.from = group;
    inGroup.groupSenderName = "20009";
    inGroup.messageId = std::string("in-") + group;
    inGroup.timestamp = static_cast<std::int64_t>(env.now() * 1000);
    hub->injectMessage(inGroup);
  }
  env.runUntilIdle();
  // Sorted by name, because this test asks which conversations show and not in what order.
  auto shownChatters = [](const ChatListViewController& list) {
    std::vector<std::string> shown;
    for (const auto& row : list.dataSource())
      if (const auto* c = std::get_if<std::shared_ptr<kits::ChatConversation>>(&row)) shown.push_back((*c)->chatter());
    std::sort(shown.begin(), shown.end());
    return shown;
  };
  // What the kit reads from its store at its next login.
  auto storedChatters = [this] {
    // Logging off and on again makes the kit read its conversations from the store. The result
    // shows what was really kept or removed, not what was merely hidden in memory.
    me->asyncLogoff(false);
    env.runUntilIdle();
    me->asyncLogin("20001", "20001", [](const auto&, const auto&) {});
    env.runUntilIdle();
    std::vector<std::string> kept;
    for (const auto& c : me->conversations()) kept.push_back(c->chatter());
    std::sort(kept.begin(), kept.end());
    return kept;
  };

  // Before the service has answered the group list, the groups are hidden but kept.
  sys::Config::load(test::Environment::sourceDir() / "config" / "settings.example.json");
  fake::FakeService service;
  ASSERT_TRUE(service.start()) << service.startError();
  // The settings are loaded first, then the host is pointed at the local service. The other way
  // round, loading could put the file's host back.
  sys::Config::set("apiHost", service.host());
  auto list = showList();
  EXPECT_EQ(shownChatters(*list), std::vector<std::string>{"20009"});
  // Both groups are still stored although the list hides them. The conversation with oneself is
  // gone from the store as well.
  EXPECT_EQ(storedChatters(), (std::vector<std::string>{"20009", "g-gone", "g-kept"}));

  // The answer rebuilds the list: the group it names shows, the other leaves the kit (its messages
  // stay, so it comes back whole once stored again).
  service.reply("/05/0", fake::Reply::result(1, "", sys::Json::array({{{"groupId", "3005"},
                                                                       {"imGroupId", "g-kept"},
                                                                       {"groupName", "三年二班家长群"},
                                                                       {"groupType", "9"}}})));
  ZQVChatAsyncBlockRequest::sharedInstance()->asyncFetchMyGroupsList();
  // The answer comes over a real connection, so the test asks repeatedly, moving its clock by 0.01
  // each time. After 200 tries it goes on, and the checks below fail instead of the test hanging.
  for (int i = 0; i < 200 && !ZQVChatAsyncBlockRequest::sharedInstance()->groupListAnswered(); ++i) {
    env.advance(0.01);
    env.runUntilIdle();
  }
  env.runUntilIdle();
  EXPECT_EQ(shownChatters(*list), (std::vector<std::string>{"20009", "g-kept"}));
  EXPECT_EQ(storedChatters(), (std::vector<std::string>{"20009", "g-kept"}));
  // Removing the conversation must not delete its messages: the one in the removed group can still
  // be loaded by its id.
  EXPECT_TRUE(me->conversationForChatter("g-gone", kits::ChatType::GroupChat)->loadMessageWithId("in-g-gone"));
  // Done while the service is still running, since it is a local object and ends with this test;
  // the engine outlives it.
  net::HttpEngine::closeIdleConnections();
}

TEST_F(ChatList, TheTabsBadgeIsTheSumOfTheBadgesTheRowsShow) {
  const double now = env.now();
  // A stored activity count with no activity to show, and study-feed counts with no item: no row
  // shows them, so the tab does not count them.
  ZQVUserDefaults::setActivityNotificationCount(3);
  storeNotice("1", "明天春游", timeText(600, now));
  inject("20009", "老师的话", 300);
  inject("20009", "再说一句", 200);
  auto list = showList();
  long shown = 0;
  for (const auto& row : list->dataSource()) {
    if (const auto* conversation = std::get_if<std::shared_ptr<kits::ChatConversation>>(&row)) {
      shown += (*conversation)->unreadMessagesCount();
    } else {
      // Notice rows keep their count as text, while conversations have a number. An empty text
      // counts as 0.
      shown += std::atol(std::get<std::shared_ptr<ZQVChatListModel>>(row)->unreadMessagesCount().c_str());
    }
  }
  // One notice and two messages. If the stored activity count of 3 were included, the total would
  // be 6.
  EXPECT_EQ(shown, 3);
  ASSERT_FALSE(counts.empty());
  EXPECT_EQ(counts.back(), std::to_string(shown));
}

TEST_F(ChatList, AFriendRequestStoredRebuildsTheList) {
  auto list = showList();
  // A rebuild posts the unread total, even an unchanged one, so a longer list of totals shows that
  // a rebuild took place.
  const auto before = counts.size();
  auto person = std::make_shared<ZQVChatPersonModel>();
  person->userId = "20015";
  person->realName = "用户20015";
  person->addStatus = "0";
  // The table tells its listener on the writing thread; the rebuild comes on the main loop.
  auto writer = sys::DispatchQueue::serial("test.friendRequests");
  writer->async([person] { ZQVChatAddFriendDB::insertOrUpdatePersons({person}); });
  // The write happens on another thread, so running the loop once could come too early. The loop
  // stops at the first new total and gives up after 50 tries.
  for (int i = 0; i < 50 && counts.size() == before; ++i) {
    env.advance(0.01);
    env.runUntilIdle();
  }
  EXPECT_GT(counts.size(), before);
}

// "新朋友" shows while the friend-request table holds a row: the newest request's message and time,
// the requests not seen yet as its badge, in its place by time among the other rows. The tab does
// not count it.
TEST_F(ChatList, TheNewFriendsRowFollowsTheRequestTable) {
  const double now = env.now();
  storeNotice("1", "明天春游", timeText(7200, now));
  inject("20009", "老师的话", 3600);
  auto list = showList();
  EXPECT_EQ(kinds(*list), (std::vector<int>{11, 1, 7})) << "no row while the table is empty";

  auto request = [](const std::string& userId, const std::string& reason) {
    auto person = std::make_shared<ZQVChatPersonModel>();
    person->userId = userId;
    person->realName = "用户" + userId;
    person->addStatus = "4";
    person->reason = reason;
    ZQVChatAddFriendDB::insertOrUpdatePersons({person});
  };
  request("20015", "我是周妈妈");
  // Without this minute both requests could carry the same time and it would be open which is the
  // newest. The row has to show the second one.
  env.advance(60);
  request("20042", "我是小军妈妈");
  env.runUntilIdle();
  // No refresh is asked for here: storing the requests is enough to rebuild the list. The row
  // stands above the message, which is an hour old.
  ASSERT_EQ(kinds(*list), (std::vector<int>{11, 3, 1, 7}));
  auto row = std::get<std::shared_ptr<ZQVChatListModel>>(list->dataSource()[1]);
  EXPECT_EQ(row->title(), "新朋友");
  EXPECT_EQ(row->defaultImageName(), "hs_notification");
  EXPECT_EQ(row->subTitle(), "用户20042想加你为好友") << "the newest row's line, as the new-friends list words it";
  // Request times are kept in whole seconds and rows count in milliseconds, hence the rounding
  // down before the multiplication.
  EXPECT_EQ(row->timestamp(), static_cast<std::int64_t>(std::floor(now + 60)) * 1000);
  EXPECT_EQ(row->unreadMessagesCount(), "2");
  EXPECT_TRUE(env.findByText("新朋友"));
  EXPECT_TRUE(env.findByText("用户20042想加你为好友"));
  ASSERT_FALSE(counts.empty());
  EXPECT_EQ(counts.back(), "2") << "the teacher's message and the class notice";

  // Marking as seen clears the badge but leaves the row; the row goes when the table is empty, as
  // the last step shows.
  ZQVChatAddFriendDB::maskAsRead(true);
  env.runUntilIdle();
  ASSERT_EQ(kinds(*list), (std::vector<int>{11, 3, 1, 7}));
  EXPECT_EQ(std::get<std::shared_ptr<ZQVChatListModel>>(list->dataSource()[1])->unreadMessagesCount(), "0");

  ZQVChatAddFriendDB::deleteAllPersons();
  env.runUntilIdle();
  EXPECT_EQ(kinds(*list), (std::vector<int>{11, 1, 7}));
}

// 新朋友 swiped to the left and its button tapped: the row goes and stays gone for this parent (a
// list made later, as at the next launch, leaves it out too) until a request is stored after it.
TEST_F(ChatList, SwipingTheNewFriendsRowHidesItUntilANewerRequest) {
  auto request = [](const std::string& userId) {
    auto person = std::make_shared<ZQVChatPersonModel>();
    person->userId = userId;
    person->realName = "用户" + userId;
    person->addStatus = "4";
    person->reason = "我是" + userId;
    ZQVChatAddFriendDB::insertOrUpdatePersons({person});
  };
  request("20015");
  auto list = showList();
  ASSERT_EQ(kinds(*list), (std::vector<int>{11, 3}));
  auto cell = std::dynamic_pointer_cast<ui::SwipeTableViewCell>(list->tableview()->cellForRowAtIndexPath({0, 1}));
  ASSERT_TRUE(cell);
  const auto frame = env.frameInWindow(*cell);
  const double y = frame.midY();
  // A drag of 100 points to the left along the middle of the row, starting 20 points inside its
  // right edge. The time moved on below lets the row come to rest before it is asked whether it is
  // open.
  env.swipe({frame.maxX() - 20, y}, {frame.maxX() - 120, y});
  env.advance(0.5);
  env.runUntilIdle();
  ASSERT_TRUE(cell->isOpen()) << "the swipe shows the button";
  ASSERT_EQ(cell->rightButtonViews().size(), 1u);
  env.tap(*cell->rightButtonViews().front());
  env.advance(0.5);
  env.runUntilIdle();
  EXPECT_EQ(kinds(*list), std::vector<int>{11}) << "the row went";
  EXPECT_FALSE(env.findByText("新朋友"));
  // The hidden state is kept in the user's settings, apart from the request table. That is why the
  // row can go while the request itself stays.
  EXPECT_TRUE(ZQVUserDefaults::getAddFriendChatListHide());
  EXPECT_EQ(ZQVChatAddFriendDB::loadAllPersons().size(), 1u) << "the requests stay in the new-friends list";

  std::vector<int> later;
  // A second controller knows nothing of the swipe and can learn of it from the saved state alone.
  // Its rows are loaded directly, without putting it on screen.
  for (const auto& row : ChatListViewController::create()->loadDataSource())
    later.push_back(ChatListViewController::dataSourceTypeWithDataSource(row));
  EXPECT_EQ(later, std::vector<int>{11}) << "a list made later leaves it out too";
  list->refreshDataSource();
  env.runUntilIdle();
  EXPECT_EQ(kinds(*list), std::vector<int>{11});

  // The new request has to be later than the swipe, because a request counts as newer by its time.
  env.advance(60);
  request("20042");
  env.runUntilIdle();
  ASSERT_EQ(kinds(*list), (std::vector<int>{11, 3})) << "a newer request brings it back";
  EXPECT_EQ(std::get<std::shared_ptr<ZQVChatListModel>>(list->dataSource()[1])->subTitle(), "用户20042想加你为好友");
  // Hiding the row did not mark the first request as seen, so it is counted again beside the new
  // one.
  EXPECT_EQ(std::get<std::shared_ptr<ZQVChatListModel>>(list->dataSource()[1])->unreadMessagesCount(), "2");
  EXPECT_TRUE(env.findByText("新朋友"));
}

TEST_F(ChatList, TotalsReachTheTabAsText) {
  // The age falls from 1000 seconds to 851, so the messages arrive in the order of their times.
  // With 150 of them a row's badge would say "99+", while the total must keep the exact number.
  for (int i = 0; i < 150; ++i) inject("20009", "第" + std::to_string(i), 1000 - i);
  auto list = showList();
  ASSERT_FALSE(counts.empty());
  EXPECT_EQ(counts.back(), "150");
}

TEST_F(ChatList, SwipingANoticeRowHidesItAndReadsItsKind) {
  const double now = env.now();
  storeNotice("1", "班级的事", timeText(60, now));
  storeNotice("1", "又一件", timeText(30, now));
  auto list = showList();
  ASSERT_EQ(kinds(*list), (std::vector<int>{11, 7}));
  // Calls the action as the swipe button would, with the row's index and the button's tag. Both
  // notices share row 1, so one swipe has to mark the two of them as read.
  list->swipingCellActionForCell(1, ChatListViewController::kDeleteTag);
  env.runUntilIdle();
  EXPECT_EQ(kinds(*list), std::vector<int>{11});
  EXPECT_TRUE(ZQVUserDefaults::getClassNotificationChatListHide());
  EXPECT_EQ(ZQVOperationNotificatio::countReceiveSession(), 0);
  EXPECT_EQ(counts.back(), "0");
  // A tag other than the delete button does nothing.
  list->swipingCellActionForCell(0, 2);
  EXPECT_EQ(kinds(*list), std::vector<int>{11});
}

TEST_F(ChatList, SwipingAConversationKeepsItsMessages) {
  inject("20009", "旧消息", 60);
  auto list = showList();
  ASSERT_EQ(kinds(*list), (std::vector<int>{11, 1}));
  list->swipingCellActionForCell(1, ChatListViewController::kDeleteTag);
  env.runUntilIdle();
  EXPECT_EQ(kinds(*list), std::vector<int>{11});
  // A new message brings it back with its history.
  inject("20009", "新消息", 0);
  list->refreshDataSource();
  env.runUntilIdle();
  ASSERT_EQ(kinds(*list), (std::vector<int>{11, 1}));
  auto conversation = std::get<std::shared_ptr<kits::ChatConversation>>(list->dataSource()[1]);
  // Asks for up to 10 messages with the largest possible time as the limit, so none is left out
  // for being too new. Two come back: the one from before the swipe and the new one.
  EXPECT_EQ(conversation->loadNumbersOfMessages(10, INT64_MAX).size(), 2u);
}

TEST_F(ChatList, TapOpensTheChatOnThePartnerUnlessAButtonIsOpen) {
  kits::ChatMessage message("20001", kits::ChatMessageBody::makeText("家长会"));
  message.from = "20009";
  message.messageId = "c1";
  message.timestamp = static_cast<std::int64_t>(env.now() * 1000);
  // A class the user is not in: the chat still opens in the message's class context.
  message.setExt({{"fromConversavtionName", "李老师"},
                  {"toConversavtionName", "王芳"},
                  {"classInfo", {{"classId", "not-mine"}, {"className", "三年二班"}, {"fromSubTitle", "李老师 语文"}}}});
  hub->injectMessage(message);
  env.runUntilIdle();
  auto list = showList();
  ASSERT_EQ(kinds(*list), (std::vector<int>{11, 1}));

  // An open swipe button: the tap only closes it.
  auto cell = std::dynamic_pointer_cast<ui::SwipeTableViewCell>(list->tableview()->cellForRowAtIndexPath({0, 1}));
  ASSERT_TRUE(cell);
  cell->openButtons(false);
  // The selection is reported directly instead of by a tap. With a button open it must close the
  // button and leave the navigation where it is; the same call below then opens the chat.
  list->tableViewDidSelectRowAtIndexPath(*list->tableview(), {0, 1});
  env.runUntilIdle();
  EXPECT_EQ(nav->topViewController(), host);
  EXPECT_FALSE(cell->isOpen());

  list->tableViewDidSelectRowAtIndexPath(*list->tableview(), {0, 1});
  // Gives the push time to finish before the top controller is read.
  env.advance(0.5);
  env.runUntilIdle();
  auto chat = std::dynamic_pointer_cast<ChatViewController>(nav->topViewController());
  ASSERT_TRUE(chat);
  EXPECT_EQ(chat->chatter(), "20009");
  EXPECT_EQ(chat->chatTitle(), "李老师");
  // The message was written from the peer's side, so the names change places: its "to" name is the
  // user's own, and its "from" name becomes the chat's title.
  EXPECT_EQ(chat->fromName(), "王芳");
  ASSERT_TRUE(chat->classChatExtdic());
  // The user's own subtitle first: the peer sent it, so theirs is "toSubTitle" here.
  EXPECT_EQ(*chat->classChatExtdic(), (sys::Json{{"classId", "not-mine"},
                                                 {"className", "三年二班"},
                                                 {"fromSubTitle", ""},
                                                 {"toSubTitle", "李老师 语文"}}));
  EXPECT_EQ(chat->backTitle(), "vavo");
  // Opening the chat also marks the conversation as read.
  EXPECT_EQ(me->conversationForChatter("20009", kits::ChatType::Chat)->unreadMessagesCount(), 0);
}

TEST_F(ChatList, AGroupOpensInTheClassOfItsLatestMessageWithAValidClassId) {
  hub->putGroup({"g-class", "三年二班家长群", "20009", {"20001", "20009"}});
  struct Case {
    sys::Json classInfo;
    bool inClass;
  } const cases[] = {
      {{{"classId", "not-mine"}, {"className", "三年二班"}}, true},
      {{{"classId", 3021}}, true},
      {{{"className", "三年二班"}}, false},  // no "classId"
      {sys::Json::object(), false},
  };
  int n = 0;
  for (const auto& c : cases) {
    kits::ChatMessage message("g-class", kits::ChatMessageBody::makeText("通知"), kits::ChatType::GroupChat);
    message.from = "20009";
    message.messageId = "gc" + std::to_string(++n);
    // The clock stands still between the cases, so n adds a millisecond to each message. Each
    // case's message is then the latest in the conversation, which the result depends on.
    message.timestamp = static_cast<std::int64_t>(env.now() * 1000) + n;
    message.setExt({{"fromConversavtionName", "李老师"}, {"classInfo", c.classInfo}});
    hub->injectMessage(message);
    env.runUntilIdle();
    auto conversation = me->conversationForChatter("g-class", kits::ChatType::GroupChat);
    ASSERT_TRUE(conversation);
    auto list = ChatListViewController::create();
    // Builds the chat directly from the conversation, so the list need not be shown or have rows.
    auto chat = list->chatToGroupWithConversation(*conversation);
    EXPECT_EQ(chat->chatter(), "g-class") << c.classInfo.dump();
    EXPECT_TRUE(chat->isChatGroup()) << c.classInfo.dump();
    // A numeric class id is accepted like a text. The messages of earlier cases stay in the
    // conversation, so the third case also shows that an older message with a class id is not used
    // when the latest has none.
    EXPECT_EQ(chat->classChatExtdic() != nullptr, c.inClass) << c.classInfo.dump();
  }
}

TEST_F(ChatList, RebuildRequestsFromWritersAndDuringARebuildAreNotLost) {
  auto list = showList();
  // The counts below are relative to this one, because showing the list has already rebuilt it.
  const int before = list->rebuilds();
  // From another thread: it hops to the main loop.
  std::thread writer([&] { list->insertEnd(); });
  // The thread has finished before the loop runs, so the rebuild counted next was made on the main
  // loop and the thread merely asked for it.
  writer.join();
  env.runUntilIdle();
  EXPECT_EQ(list->rebuilds(), before + 1);

  // Several in one turn of the loop share one rebuild.
  for (int i = 0; i < 3; ++i) sys::NotificationCenter::defaultCenter().post(ChatListViewController::kRefreshNotification);
  // A fourth request on top of the three posted ones, made by a direct call. The four together
  // raise the count by one, to before + 2.
  list->didUnreadMessagesCountChanged();
  env.runUntilIdle();
  EXPECT_EQ(list->rebuilds(), before + 2);

  // One made while the rows are rebuilt (here by whoever hears the unread total) brings one more.
  auto listener = std::make_shared<int>(0);
  bool asked = false;
  sys::NotificationCenter::defaultCenter().addObserver(listener, ChatListViewController::kUnreadCountNotification,
                                                       [&](const sys::Notification&) {
                                                         // exchange() makes the listener ask just once.
                                                         // Without it each rebuild would ask for the next and
                                                         // the loop would not become idle.
                                                         if (!std::exchange(asked, true)) list->refreshDataSource();
                                                       });
  list->refreshDataSource();
  env.runUntilIdle();
  // The explicit refresh brings the count to before + 3 and the request made during it to before +
  // 4. A request dropped because a rebuild was already running would leave it at 3.
  EXPECT_EQ(list->rebuilds(), before + 4);
  // The callback refers to local variables of this test, so it is taken out before they go.
  sys::NotificationCenter::defaultCenter().removeObserver(listener.get());
}

TEST_F(ChatList, AFailedLoginShowsTheStripAsTheHeader) {
  auto list = showList();
  list->isConnect(false);
  // The strip appears by becoming the table's header, so it moves the rows down instead of
  // covering them. Connecting again must take it out of that place.
  EXPECT_EQ(list->tableview()->tableHeaderView(), list->networkStateView());
  list->isConnect(true);
  EXPECT_NE(list->tableview()->tableHeaderView(), list->networkStateView());
}

}  // namespace
