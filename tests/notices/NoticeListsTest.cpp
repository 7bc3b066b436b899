/*
 * Drives the class-notice and all-school list screens against the fake service and the phone's own
 * tables, with the clock moved by hand. A test signs in a parent with children and classes, stores
 * notices for those classes and pushes a list onto a navigation controller. It then reads the
 * result from the list's data source, chosen class and scroll offsets, and from the requests the
 * service received. Sign-in comes before storing because the tables belong to the signed-in user,
 * so a round that needs empty tables takes a new user id.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "NoticeFixture.h"
#include "accounts/ZQVClassInfoModel.h"
#include "accounts/ZQVLoginUserInfoModel.h"
#include "accounts/ZQVUserInformation.h"
#include "foundation/ZQVNODataErrView.h"
#include "groups/ZQVChatRecords.h"
#include "groups/screens/ZQVContactCardViewController.h"
#include "notices/ZQVNotificationReceiveDB.h"
#include "notices/screens/ZQVNoificationReceiveTableViewCell.h"
#include "notices/screens/ZQVNotificationListViewController.h"
#include "sys/Json.h"
#include "ui/Button.h"
#include "ui/NavigationController.h"
#include "ui/ScrollView.h"
#include "ui/TableView.h"
#include "ui/Window.h"

using sys::Json;
using Op = ZQVOperationNotificatio;
using List = ZQVNotificationListViewController;

class NoticeLists : public NoticeFixture {
 protected:
  // Opening a list sends a read mark to "/02/10", so that path gets an answer here. The two
  // default class ids are chosen so that "12" is part of the text "112": a filter that searched
  // for text instead of whole ids would show.
  NoticeLists() {
    service.reply("/02/10", fake::Reply::result(1, ""));
    signIn({{"李小明", {{"12", "二班"}}}, {"李小红", {{"112", "一班"}}}});
  }
  // The user information is shared by the whole process; without the reset the next test would
  // start with this family.
  ~NoticeLists() override { ZQVUserInformation::resetShared(); }

  struct ClassSeat {
    std::string id, name;
  };
  // The signed-in parent (and the tables' user) with children and their classes in this order.
  void signIn(const std::vector<std::pair<std::string, std::vector<ClassSeat>>>& children,
              const std::string& userId = "20001") {
    // The same id goes to two places: the fixture's user, which the server hooks read, and the
    // shared user information, which holds the children. They have to agree, or the tables would
    // belong to one parent and the classes to another.
    user = userId;
    auto parent = std::make_shared<ZQVLoginUserInfoModel>();
    parent->userId = userId;
    for (const auto& [name, seats] : children) {
      auto child = std::make_shared<ZQVLoginUserInfoModel>();
      child->realName = name;
      for (const auto& seat : seats) {
        auto info = std::make_shared<ZQVClassInfoModel>();
        info->classId = seat.id;
        info->className = seat.name;
        child->classes.push_back(info);
      }
      parent->genearChilds.push_back(child);
    }
    ZQVUserInformation::synchronousInfo()->setLoginUserInfo(parent);
  }
  std::shared_ptr<ZQVNotificationModel> classNotice(const std::string& id, const std::string& kind, double daysAgo,
                                                    const std::string& classes, const std::string& sender = "9") {
    // Built with notice() and not store(), which would write the row before its classes and sender
    // are set. `classes` is a comma-separated list of ids such as "12,112"; the default sender "9"
    // is not the signed-in parent.
    auto n = notice(id, kind, daysAgo);
    n->objectIds = classes;
    n->sendUserId = sender;
    Op::addReceiveModelToDB(n);
    return n;
  }
  // The list is pushed over an empty root screen, so going back has somewhere to land. The 0.6 s
  // cover the moment at which a long list turns to its newest rows.
  std::shared_ptr<ui::NavigationController> open(const std::shared_ptr<List>& list) {
    auto navigation = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
    env.show(navigation);
    navigation->pushViewController(list, false);
    env.advance(0.6);
    return navigation;
  }
  // Keeps the rows' order, so comparing the result checks the order as well as which notices are
  // there.
  static std::vector<std::string> ids(const List::Notices& notices) {
    std::vector<std::string> out;
    for (const auto& n : notices) out.push_back(n->notieId);
    return out;
  }
  void shot(const std::string& name) {
    const auto path = std::filesystem::current_path() / "screenshots" / "notices" / (name + ".png");
    std::filesystem::create_directories(path.parent_path());
    EXPECT_TRUE(env.screenshot(path));
  }
};

TEST_F(NoticeLists, TabsFollowTheChildrensClasses) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::vector<ClassSeat>>> children;
    std::vector<std::string> tabs;  // empty: no strip
    // One page for all classes and one for each distinct class: {12, 11} and {13, 11} make three
    // classes, so 4 pages and a content width of 1500. A single distinct class still gets its
    // second page, though no strip. The tabs sort by character code, which puts 三 before 二.
    double pages;
  } const cases[] = {
      {"no class", {{"李小明", {}}}, {}, 1},
      {"two children in one class", {{"李小明", {{"12", "二班"}}}, {"李小红", {{"12", "二班"}}}}, {}, 2},
      {"plain text order, each class once",
       {{"李小明", {{"12", "二班"}, {"11", "一班"}}}, {"李小红", {{"13", "三班"}, {"11", "一班"}}}},
       {"全部", "一班", "三班", "二班"},
       4},
  };
  for (const auto& c : cases) {
    signIn(c.children);
    auto list = std::make_shared<List>();
    open(list);
    std::vector<std::string> titles;
    // Without a strip the view is null and `titles` stays empty, which is what the cases with
    // empty `tabs` expect.
    if (list->tabsSlideView()) {
      for (const auto& button : list->tabsSlideView()->butArr()) titles.push_back(button->currentTitle());
    }
    EXPECT_EQ(titles, c.tabs) << c.name;
    const auto& pager = list->pageScrollView();
    EXPECT_DOUBLE_EQ(pager->contentSize().width, 375 * c.pages) << c.name;
    EXPECT_DOUBLE_EQ(pager->frame().y(), c.tabs.empty() ? 0 : 44) << c.name;
    // The strip costs the table its 44 points: 603 high without it, 559 with it.
    EXPECT_DOUBLE_EQ(list->tableview()->frame().height(), c.tabs.empty() ? 667 - 64 : 667 - 108) << c.name;
    // A swipe to the last page narrows the list to the last class.
    pager->setContentOffset({375 * (c.pages - 1), 0}, false);
    // Setting the offset in code is no swipe, so the end of the movement is reported by hand. Page
    // 0 is all classes, hence page 3 of the last case is the third and last class.
    list->scrollViewDidEndDecelerating(*pager);
    if (c.pages > 1) {
      ASSERT_TRUE(list->classModel()) << c.name;
      EXPECT_EQ(list->classModel(), list->classArr().back()) << c.name;
      // One table serves all the pages: it is moved to the page in view, here x = 1125 for page 3.
      EXPECT_DOUBLE_EQ(list->tableview()->frame().x(), 375 * (c.pages - 1)) << c.name;
    } else {
      EXPECT_FALSE(list->classModel()) << c.name;
    }
  }
}

// A list turns to its newest notices a moment after it shows, unless the parent has taken it by
// then: a finger resting on it, or the wheel having moved it, leaves it where they put it.
TEST_F(NoticeLists, ALongListTurnsToItsNewestUnlessTheParentTookItFirst) {
  struct Case {
    const char* name;
    std::function<void()> take;  // what the parent does 0.1 s after the list shows
    bool turned;
  } const cases[] = {
      {"left alone", [] {}, true},
      {"a finger resting on it", [&] { env.window().sendTouch(60, ui::TouchPhase::Began, {187, 300}); }, false},
      {"the wheel turned", [&] { env.window().sendWheel({187, 300}, {0, -40}, {0, -1}); }, false},
  };
  int round = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A user of its own each round, "31001" and on, so the 25 notices are not added to those of
    // the round before.
    signIn({{"李小明", {{"12", "二班"}}}}, "3100" + std::to_string(++round));
    for (int i = 0; i < 25; ++i) classNotice(std::to_string(round * 1000 + i), "1", 25 - i, "12");
    auto list = std::make_shared<List>();
    // Not open(): its 0.6 s would let the list turn before the parent can act.
    auto navigation = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
    env.show(navigation);
    navigation->pushViewController(list, false);
    env.advance(0.1);
    // Shows that the turn is still to come at 0.1 s; otherwise the cases below would act too late
    // and prove nothing.
    ASSERT_EQ(list->tableview()->contentOffset().y, 0);
    c.take();
    // Read after the parent's act, since the wheel moves the list itself; the later check is that
    // nothing moves it further.
    const double taken = list->tableview()->contentOffset().y;
    env.advance(0.6);
    if (c.turned) EXPECT_GT(list->tableview()->contentOffset().y, 0) << "the newest in view";
    else EXPECT_EQ(list->tableview()->contentOffset().y, taken) << "where the parent put it";
    // Ends the touch under the id 60 it began with, so the resting finger does not reach into the
    // next round. The other two rounds send it with no touch begun.
    env.window().sendTouch(60, ui::TouchPhase::Ended, {187, 300});
    env.advance(3);
  }
}

TEST_F(NoticeLists, OpensOnTheNewestPagesBackAndMarksTheKindRead) {
  struct Case {
    const char* name;
    std::function<std::shared_ptr<List>()> make;
    std::string kind, title;
  } const cases[] = {
      {"class notices", [] { return std::make_shared<List>(); }, "1", "班级通知"},
      {"all-school notices", [] { return std::make_shared<ZQVAllSchoolNotificationListViewController>(); }, "8",
       "全校通知"},
  };
  int round = 0;
  for (const auto& c : cases) {
    const std::string base = std::to_string(++round * 1000);
    signIn({{"李小明", {{"12", "二班"}}}}, "3000" + std::to_string(round));
    // The smallest id is the oldest: i = 0 was sent 25 days ago, i = 24 one day ago.
    for (int i = 0; i < 25; ++i) classNotice(std::to_string(round * 1000 + i), c.kind, 25 - i, "12");
    classNotice(base + "99", c.kind == "1" ? "8" : "1", 0, "12");  // the other kind stays unread
    auto list = c.make();
    auto navigation = open(list);
    // The first read takes the newest 10 of 25 and lays them out oldest first: i = 15 to 24, which
    // are ids 1015 to 1024 in round one.
    ASSERT_EQ(list->dataSource().size(), 10u) << c.name;
    EXPECT_EQ(list->dataSource().front()->notieId, std::to_string(round * 1000 + 15)) << c.name;
    EXPECT_EQ(list->dataSource().back()->notieId, std::to_string(round * 1000 + 24)) << c.name;
    EXPECT_GT(list->tableview()->contentOffset().y, 0) << c.name << ": the newest in view";
    EXPECT_TRUE(env.findByText(c.title)) << c.name;
    // `base` is the oldest notice and not among the 10 rows loaded, so the read mark has to cover
    // the whole kind in the table, not just the rows on screen.
    EXPECT_EQ(ZQVNotificationReceiveDB::getItem(base, "")->unreadCount, "0") << c.name;
    EXPECT_EQ(ZQVNotificationReceiveDB::getItem(base + "99", "")->unreadCount, "1") << c.name;
    auto marks = service.requestsTo("/02/10");
    ASSERT_FALSE(marks.empty()) << c.name;
    // The service keeps the requests of earlier rounds too, so the last one is this round's.
    EXPECT_EQ(marks.back().params, (Json{{"userId", *user}, {"status", "4"}, {"noticeTypes", Json{c.kind}}}))
        << c.name;
    if (round == 1) shot("class-notices");

    // Pulling down brings 10, then 5 older ones to the top; a third pull changes nothing.
    for (std::size_t expected : {20u, 25u, 25u}) {
      const auto before = list->dataSource().size();
      // Older rows arrive a second after the pull: at 0.9 s the count must be unchanged, at 1.1 s
      // they must be in.
      list->refreshLoad();
      env.advance(0.9);
      EXPECT_EQ(list->dataSource().size(), before) << c.name << ": nothing before 1 s";
      env.advance(0.2);
      EXPECT_EQ(list->dataSource().size(), expected) << c.name;
    }
    EXPECT_EQ(list->dataSource().front()->notieId, base) << c.name;

    // Drops what opening, or the round before, has posted, so that the single post counted below
    // comes from leaving the list.
    posted.clear();
    list->leftBackNavBar();
    env.advance(0.5);
    EXPECT_EQ(postedCount("RefreshWithChatListExchanged"), 1) << c.name;
    EXPECT_NE(navigation->topViewController(), list) << c.name;
  }
}

TEST_F(NoticeLists, ClassTabsFilterAndPulledNoticesAreAppendedOnce) {
  classNotice("1", "1", 3, "12");
  classNotice("2", "1", 2, "112");
  classNotice("3", "1", 1, "12,112");
  auto list = std::make_shared<List>();
  open(list);
  EXPECT_EQ(ids(list->dataSource()), (std::vector<std::string>{"1", "2", "3"}));
  ASSERT_EQ(list->classArr().size(), 2u);  // 一班 (112), 二班 (12)

  // The strip's second class is 二班, class 12: not 112's notice.
  list->tabsSlideView()->onClick(*list->tabsSlideView()->butArr()[2]);
  EXPECT_EQ(list->classModel()->classId, "12");
  // Notice 3 stays because its list "12,112" names the class; notice 2, for "112", must go
  // although that text contains "12".
  EXPECT_EQ(ids(list->dataSource()), (std::vector<std::string>{"1", "3"}));
  EXPECT_DOUBLE_EQ(list->pageScrollView()->contentOffset().x, 2 * 375.0);
  EXPECT_DOUBLE_EQ(list->tableview()->frame().x(), 2 * 375.0);

  struct Pull {
    const char* name;
    std::string id, classes;
    std::vector<std::string> shown;
  } const pulls[] = {
      {"for class 112 only", "4", "112", {"1", "3"}},
      {"for class 12", "5", "12", {"1", "3", "5"}},
      {"the same newest again", "", "", {"1", "3", "5"}},
  };
  for (const auto& p : pulls) {
    // The case without an id stores nothing and just posts: the newest notice is shown already and
    // must not be added again.
    if (!p.id.empty()) classNotice(p.id, "1", 0, p.classes);
    // The notice has to be stored before the post, because the list handles the post at once: its
    // rows are checked with no turn of the loop between.
    sys::NotificationCenter::defaultCenter().post("MSG_NOTIFICATIONLISTSHOWVIEW");
    EXPECT_EQ(ids(list->dataSource()), p.shown) << p.name;
  }

  // A swipe of the pager that rests on page 0 shows every class again.
  list->pageScrollView()->setContentOffset({0, 0}, false);
  list->scrollViewDidEndDecelerating(*list->pageScrollView());
  EXPECT_FALSE(list->classModel());
  EXPECT_EQ(list->tabsSlideView()->item(), 0);
  // Notice 4 was left out while class 12 was chosen, yet it is here now: the filter hid it without
  // losing it.
  EXPECT_EQ(ids(list->dataSource()), (std::vector<std::string>{"1", "2", "3", "4", "5"}));

  // Under another screen the list does not follow the pull.
  list->navigationController()->pushViewController(std::make_shared<ui::ViewController>(), false);
  env.advance(0.5);
  classNotice("6", "1", 0, "12");
  sys::NotificationCenter::defaultCenter().post("MSG_NOTIFICATIONLISTSHOWVIEW");
  EXPECT_EQ(list->dataSource().size(), 5u);
}

TEST_F(NoticeLists, AnEmptyListShowsTheEmptyViewAndStillTakesANewNotice) {
  auto list = std::make_shared<ZQVAllSchoolNotificationListViewController>();
  open(list);
  ASSERT_TRUE(list->emptyView());
  EXPECT_TRUE(env.findByText(List::kEmptyTitle));
  list->refreshLoad();
  env.advance(1.1);
  EXPECT_TRUE(list->dataSource().empty()) << "nothing to page from";
  // Kind "8", as this is the all-school list.
  classNotice("7", "8", 0, "12");
  list->reLoadNotification();
  EXPECT_EQ(ids(list->dataSource()), (std::vector<std::string>{"7"}));
  EXPECT_TRUE(list->emptyView()) << "until the next read";
  // Item 0 stands for every class. Choosing it reads the list afresh, which takes the empty view
  // off now that there is a row; the reload above added the row but left the view.
  list->isClickItem(0, "");
  EXPECT_FALSE(list->emptyView());
}

TEST_F(NoticeLists, TappingOnesOwnAvatarOpensNothing) {
  // The sender is the signed-in parent's own id, "20001".
  classNotice("1", "1", 1, "12", "20001");
  auto list = std::make_shared<List>();
  auto navigation = open(list);
  auto cell = std::dynamic_pointer_cast<ZQVNoificationReceiveTableViewCell>(
      list->tableview()->cellForRowAtIndexPath(ui::IndexPath::forRow(0, 0)));
  ASSERT_TRUE(cell);
  cell->avatarClick();
  // Gives a card time to appear, so that finding the list still on top means none was opened.
  env.advance(1.0);
  EXPECT_EQ(navigation->topViewController(), list);
  EXPECT_TRUE(service.requestsTo("/04/1").empty());
}

TEST_F(NoticeLists, ASendersAvatarOpensTheirCardOrSaysWhyNot) {
  struct Case {
    const char* name;
    fake::Reply reply;
    std::string shown;  // empty: the card opens
  } const cases[] = {
      {"the sender's record", fake::Reply::result(1, "", Json{{"userId", "10001"}, {"realName", "张明"},
                                                               {"userType", "T"}, {"isImUser", "1"}, {"mobile", "13900000000"}}),
       ""},
      {"the service refuses", fake::Reply::result(0, "查无此人"), "查无此人"},
      {"no answer", fake::Reply::withStatus(500), List::kNetworkError},
  };
  int round = 0;
  for (const auto& c : cases) {
    // A sender of their own each round: a fetched record is kept and not asked for again.
    const std::string sender = std::to_string(10001 + round++);
    service.reply("/04/1", c.reply);
    classNotice(std::to_string(round), "1", 0, "12", sender);
    auto list = std::make_shared<List>();
    auto navigation = open(list);
    // Notices of earlier rounds are still in this user's table, so the newest, this round's, is
    // the last row.
    auto cell = std::dynamic_pointer_cast<ZQVNoificationReceiveTableViewCell>(
        list->tableview()->cellForRowAtIndexPath(ui::IndexPath::forRow(static_cast<int>(list->dataSource().size()) - 1, 0)));
    ASSERT_TRUE(cell) << c.name;
    // Requests add up over the rounds, so the tap is measured by the difference.
    const auto asked = service.requestsTo("/04/1").size();
    cell->avatarClick();
    // First the request and its answer run to their end, then the clock moves on for the screen
    // that follows from them.
    env.runUntilIdle();
    env.advance(1.0);
    EXPECT_EQ(service.requestsTo("/04/1").size(), asked + 1) << c.name;
    // Null unless the top screen is a card, so the two failing cases also show that the parent
    // stayed on the list.
    auto card = std::dynamic_pointer_cast<ZQVContactCardViewController>(navigation->topViewController());
    if (c.shown.empty()) {
      ASSERT_TRUE(card) << c.name;
      EXPECT_EQ(card->personModel()->realName, "张明") << c.name;
      EXPECT_EQ(card->personModel()->isImUser, "1") << c.name;
      EXPECT_TRUE(env.findByText("张明")) << c.name;
    } else {
      EXPECT_FALSE(card) << c.name;
      EXPECT_TRUE(env.findByText(c.shown)) << c.name;
    }
  }
}
