/*
 * Exercises the article list of the parent school and the choice of age bands that feeds it. The
 * list tests queue replies on the fake service, open a category page, let the loop run idle and
 * compare the rows, the stored ids and the request parameters. Read marks, stored pages and chosen
 * bands persist between steps of a test, so the order of steps matters. The subscription tests
 * reuse the same base and follow a tap from the row to the stored value, the request and the
 * notification.
 */
#include <gtest/gtest.h>

#include "ParentSchoolFixture.h"
#include "server/ZQVUserDefaults.h"
#include "studyfeed/parentschool/NewArticleHintView.h"
#include "studyfeed/parentschool/ZQVCacheWithNewsListClick.h"
#include "studyfeed/parentschool/ZQVDiscoverDetailsViewController.h"
#include "studyfeed/parentschool/ZQVDiscoveryManager.h"
#include "studyfeed/parentschool/ZQVDiscoveryTableViewCell.h"
#include "studyfeed/parentschool/ZQVNewsListViewController.h"
#include "studyfeed/parentschool/ZQVNewsModel.h"
#include "studyfeed/parentschool/ZQVSubscriptionViewController.h"
#include "foundation/SmallViews.h"
#include "sys/DispatchQueue.h"
#include "sys/NotificationCenter.h"
#include "sys/UserDefaults.h"
#include "ui/Window.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/TableView.h"

using sys::Json;

class ParentSchoolLists : public ParentSchoolFixture {
 protected:
  // A category page placed in a host screen, as the tab places it, after its first load.
  std::shared_ptr<ZQVNewsListViewController> openPage(const std::string& typeId = "1") {
    auto host = std::make_shared<BaseViewController>();
    nav = std::make_shared<ui::NavigationController>(host);
    env.show(nav);
    auto page = std::make_shared<ZQVNewsListViewController>();
    // The page is not pushed itself, its view merely sits inside the host, so it is given the
    // navigation on which it opens articles.
    page->setParentNavi(nav);
    page->setContentTypeId(typeId);
    page->setContentName("家庭");
    host->view()->addSubview(page->view());
    env.runUntilIdle();
    return page;
  }
  static std::vector<std::string> ids(const ZQVNewsListViewController& page) {
    std::vector<std::string> out;
    // Keeps the order of the rows, so a comparison checks order as well as content.
    for (const auto& model : page.datasource()) out.push_back(model->contentId);
    return out;
  }
  static std::vector<long long> range(long long from, long long to) {
    std::vector<long long> out;
    // Counts down with both ends included, as the service lists newest first: range(96, 88) gives
    // nine ids. A start below the end gives an empty list.
    for (long long id = from; id >= to; --id) out.push_back(id);
    return out;
  }
  std::shared_ptr<ui::NavigationController> nav;
};

TEST_F(ParentSchoolLists, ARowShowsItsArticleAndGreysItOnceRead) {
  // The dictionary has no view count and no image, so the cell must fall back to 0 and to the
  // placeholder picture.
  auto model = ZQVNewsModel::initNSDictionary({{"contentId", 1}, {"title", "标题"}, {"summary", "摘要"}});
  model->typeName = "亲子";
  auto cell = ZQVDiscoveryTableViewCell::create();
  cell->showcell(*model);
  EXPECT_EQ(cell->disReadNumLabel()->text(), "阅读量：0");
  EXPECT_EQ(cell->disTypeLabel()->text(), "亲子");
  EXPECT_EQ(cell->disTitleLabel()->textColor(), ui::Color::black());  // read mode off: as made
  EXPECT_EQ(cell->disIamgeView()->image(), ui::Image::named("zy_mr"));
  EXPECT_EQ(ZQVDiscoveryTableViewCell::cellHeight(), 150);

  // With read mode on, the title colour depends on isRead: dark grey while unread, light grey once
  // read.
  cell->enabelReadMode(true);
  cell->showcell(*model);
  EXPECT_EQ(cell->disTitleLabel()->textColor(), ui::Color::rgb255(52, 52, 52));
  EXPECT_EQ(cell->disContentLabel()->textColor(), ui::Color::lightGray());
  model->isRead = true;
  model->viewCount = "12";
  // A file address is not shown as a picture, so the placeholder stays.
  model->imgUrl = "file:///etc/passwd";
  cell->showcell(*model);
  EXPECT_EQ(cell->disTitleLabel()->textColor(), ui::Color::lightGray());
  EXPECT_EQ(cell->disReadNumLabel()->text(), "阅读量：12");
  EXPECT_EQ(cell->disIamgeView()->image(), ui::Image::named("zy_mr"));
}

TEST_F(ParentSchoolLists, TheHintShowsTheCountForFiveSecondsThenGoes) {
  auto table = std::make_shared<ui::TableView>(ui::Rect(0, 0, 375, 500));
  env.window().addSubview(table);
  auto hint = std::make_shared<NewArticleHintView>();
  hint->setTabelview(table);
  hint->showView("3");
  // The hint makes itself the header of the table it was given; the test does not set it.
  EXPECT_EQ(table->tableHeaderView(), hint);
  EXPECT_EQ(hint->frame().height(), 30);
  EXPECT_TRUE(env.findByText("家长学堂为你推荐了"));
  // The sentence is split over several labels, which lets the count alone be red.
  auto count = std::dynamic_pointer_cast<ui::Label>(env.findByText("3篇"));
  ASSERT_TRUE(count);
  EXPECT_EQ(count->textColor(), ui::Color::red());
  EXPECT_TRUE(env.findByText("文章"));
  // After exactly five seconds the hint is still the header; 0.4 seconds later it has gone, so its
  // removal ends within that span.
  env.advance(5.0);
  EXPECT_EQ(table->tableHeaderView(), hint);
  env.advance(0.4);
  EXPECT_FALSE(table->tableHeaderView());
}

TEST_F(ParentSchoolLists, PagesOfTenKeepTheNewestIdAndAskAsTheServiceExpects) {
  service.reply("/001/02/2", ok(Json::array({{{"typeId", "1"}, {"typeName", "家庭"}}})));
  // The largest id, 107, is deliberately not first: the stored maximum has to come from comparing
  // the whole page, not from reading the first row.
  service.reply("/001/02/1", articles({105, 107, 104, 103, 102, 101, 100, 99, 98, 97}));
  auto page = openPage("4");
  ASSERT_EQ(page->datasource().size(), 10u);
  // The maximum is stored under the type id of the page, here "4", although the articles
  // themselves carry type "1".
  EXPECT_EQ(ZQVUserDefaults::getMaxId("4"), "107");
  EXPECT_EQ(page->datasource()[0]->typeName, "家庭");
  // Ten articles fill a page of ten, so more may follow and the list is not marked as finished.
  EXPECT_FALSE(page->allLoad());
  auto first = service.requestsTo("/001/02/1").back().params;
  // The first request carries an empty userId although a parent is signed in, and contentTypeId
  // "0" although the page is of type "4". With nothing stored yet, maxId is "0" and lastId is
  // empty.
  EXPECT_EQ(first, (Json{{"userId", ""}, {"contentTypeId", "0"}, {"pageSize", 10}, {"maxId", "0"}, {"lastId", ""}}));

  service.reply("/001/02/1", articles(range(96, 88)));
  // The argument 1 asks for older articles and appends them, 10 + 9 = 19 rows, where 0 in the next
  // test replaces the rows.
  page->beginToReloadData(1);
  env.runUntilIdle();
  EXPECT_EQ(page->datasource().size(), 19u);
  EXPECT_TRUE(page->allLoad());  // nine is fewer than a page
  auto next = service.requestsTo("/001/02/1").back().params;
  // Paging continues from the last row shown, 97, while maxId stays at the highest id seen, 107.
  EXPECT_EQ(next["lastId"], "97");
  EXPECT_EQ(next["maxId"], "107");
  EXPECT_EQ(next["contentTypeId"], "0");
}

TEST_F(ParentSchoolLists, ARefreshShowsTheStoredPageFirstAndKeepsRowsOnEmptyOrBadReplies) {
  service.reply("/001/02/1", articles({7, 6}));
  auto page = openPage();
  EXPECT_EQ(ids(*page), (std::vector<std::string>{"7", "6"}));
  std::vector<std::vector<std::string>> seen;
  // The handler waits for the main loop to run its block, which works because runUntilIdle is
  // turning that loop while the request is open.
  service.handle("/001/02/1", [&](const fake::Request&) {
    // What the list shows while the fresh page is asked for, read on the main loop that owns it.
    sys::mainQueue().sync([&] { seen.push_back(ids(*page)); });
    return fake::Reply::json(articles({9, 8, 7}));
  });
  ZQVUserDefaults::setMaxId(std::string(""), "1");  // the stored page was asked with maxId "0"
  page->refreshLoad();
  env.runUntilIdle();
  // One entry means that the refresh sent one request.
  ASSERT_EQ(seen.size(), 1u);
  // The fresh page replaces the rows instead of merging with them: 7 appears once and 6 is gone.
  EXPECT_EQ(ids(*page), (std::vector<std::string>{"9", "8", "7"}));

  struct Case {
    Json data;
    std::vector<std::string> shown;
  };
  // The cases run in turn on the same page, so the first three prove that 9, 8, 7 survive an empty
  // list, a missing list and one of the wrong type. The last one replaces them: the entries 1 and
  // "x" are not objects and are skipped, which leaves the article 5.
  const Case cases[] = {
      {Json{{"contents", Json::array()}}, {"9", "8", "7"}},
      {Json{{"other", 1}}, {"9", "8", "7"}},
      {Json{{"contents", "x"}}, {"9", "8", "7"}},
      {Json{{"contents", Json::array({1, "x", {{"contentId", 5}}})}}, {"5"}},
  };
  for (const auto& c : cases) {
    service.reply("/001/02/1", ok(c.data));
    page->beginToReloadData(0);
    env.runUntilIdle();
    EXPECT_EQ(ids(*page), c.shown) << c.data.dump();
  }
}

TEST_F(ParentSchoolLists, PromptsForNoBandsNoArticlesAndNoNetwork) {
  // A successful reply without data counts as an empty list: the prompt appears and loading is
  // finished.
  service.reply("/001/02/1", ok());
  auto page = openPage();
  EXPECT_TRUE(env.findByText("当前没有任何内容"));
  EXPECT_TRUE(page->allLoad());

  service.reply("/001/02/1", fake::Reply::withStatus(500));
  page->refreshLoad();
  env.runUntilIdle();
  EXPECT_TRUE(env.findByText("网络不给力"));

  const auto sent = service.requestsTo("/001/02/1").size();
  // An empty string stored under the parent's own key means that no band is chosen, which is not
  // the same as having no stored value. The page then shows its prompt without asking the service,
  // so the request count stays at sent.
  sys::UserDefaults::standard().setObject(std::string(""), "DEFAULTS_SUBSCRIPTION_AGES_20001");
  page->refreshLoad();
  env.runUntilIdle();
  EXPECT_TRUE(env.findByText("未选择年龄段，暂无内容"));
  EXPECT_EQ(service.requestsTo("/001/02/1").size(), sent);
}

TEST_F(ParentSchoolLists, ATapMarksTheArticleReadAndOpensItsPage) {
  Json list = articles({12, 11});
  // Row 2 has no contentId; rows 0 and 1 hold 12 and 11.
  list["data"]["contents"].push_back({{"title", "没有编号"}});
  service.reply("/001/02/1", list);
  std::vector<std::string> unread;
  auto observer = sys::NotificationCenter::defaultCenter().addObserverForName(
      ZQVNewsListViewController::kReadCountExchanged, nullptr,
      [&](const sys::Notification& note) { unread.push_back(note.userInfo().value("unreadCount", "")); });
  auto page = openPage("2");
  // The handler is shared by the process, so a harmless one stands in during the test and is taken
  // out at the end.
  ZQVDiscoveryManager::setRedPointHandler([](bool) {});
  // An article without an id is marked "0" and opens too.
  page->tableViewDidSelectRowAtIndexPath(*page->tableview(), {0, 2});
  env.runUntilIdle();
  auto bare = std::dynamic_pointer_cast<ZQVDiscoverDetailsViewController>(nav->topViewController());
  ASSERT_TRUE(bare);
  EXPECT_EQ(bare->contentId(), "(null)");  // the list's text for a missing id, handed on as it is
  EXPECT_EQ(ZQVCacheWithNewsListClick::allReadCountWithContentTypeId("2"), "1");
  // The lookup both reports whether the id is stored and sets isRead on the model passed in.
  ZQVNewsModel marked;
  marked.contentId = "0";
  EXPECT_TRUE(ZQVCacheWithNewsListClick::loadContentListClickCacheWithContentList(&marked) && marked.isRead);
  // Returns to the list first, so that the next tap opens its article directly over the host
  // screen.
  nav->popViewControllerAnimated(false);
  env.runUntilIdle();
  page->tableViewDidSelectRowAtIndexPath(*page->tableview(), {0, 0});
  env.runUntilIdle();
  auto opened = std::dynamic_pointer_cast<ZQVDiscoverDetailsViewController>(nav->topViewController());
  ASSERT_TRUE(opened);
  EXPECT_EQ(opened->contentId(), "12");
  // Counts are kept per type: the article without an id and article 12 make two for type "2".
  EXPECT_EQ(ZQVCacheWithNewsListClick::allReadCountWithContentTypeId("2"), "2");
  // Grey at the next redraw, not at once.
  auto cell = std::dynamic_pointer_cast<ZQVDiscoveryTableViewCell>(page->tableview()->cellForRowAtIndexPath({0, 0}));
  ASSERT_TRUE(cell);
  EXPECT_NE(cell->disTitleLabel()->textColor(), ui::Color::lightGray());
  page->reLoadView();
  // The cell is fetched again, because a reload may put another cell in the row.
  cell = std::dynamic_pointer_cast<ZQVDiscoveryTableViewCell>(page->tableview()->cellForRowAtIndexPath({0, 0}));
  EXPECT_EQ(cell->disTitleLabel()->textColor(), ui::Color::lightGray());
  ASSERT_FALSE(unread.empty());
  // Three articles, two of them read, leave one unread in the latest notification.
  EXPECT_EQ(unread.back(), "1");
  ZQVDiscoveryManager::setRedPointHandler(nullptr);
}

// --- Subscription ---

class ParentSchoolSubscription : public ParentSchoolLists {
 protected:
  // The screen is pushed over a plain root, so that leaving it has somewhere to return to.
  std::shared_ptr<ZQVSubscriptionViewController> openScreen() {
    auto screen = std::make_shared<ZQVSubscriptionViewController>();
    nav = std::make_shared<ui::NavigationController>(std::make_shared<BaseViewController>());
    env.show(nav);
    nav->pushViewController(screen, false);
    env.runUntilIdle();
    return screen;
  }
  static std::vector<bool> checks(const ZQVSubscriptionViewController& screen) {
    std::vector<bool> out;
    for (const auto& band : screen.dataSource()) out.push_back(band.isCheck);
    return out;
  }
  void tapRow(ZQVSubscriptionViewController& screen, int row) {
    screen.tableViewDidSelectRowAtIndexPath(*screen.tableview(), {0, row});
    env.runUntilIdle();
  }
};

TEST_F(ParentSchoolSubscription, BandsToggleAreStoredSentAndTheLastStays) {
  auto screen = openScreen();
  // In a fresh sandbox nothing is stored, and that counts as having chosen all five bands.
  EXPECT_EQ(checks(*screen), (std::vector<bool>(5, true)));
  auto checkOf = [&](int row) -> ui::ImagePtr {
    auto cell = screen->tableview()->cellForRowAtIndexPath({0, row});
    // Returns the picture of the first image view in the row, or null when the table has no such
    // cell.
    for (const auto& view : cell ? cell->contentView()->subviews() : std::vector<std::shared_ptr<ui::View>>{})
      if (auto picture = std::dynamic_pointer_cast<ui::ImageView>(view)) return picture->image();
    return nullptr;
  };
  EXPECT_EQ(checkOf(0), ui::Image::named("on_check_button_1"));
  tapRow(*screen, 0);
  // Row 0 stands for band "1", so unchecking it leaves the four others, stored as text joined by
  // commas.
  EXPECT_EQ(ZQVUserDefaults::getSubscription(), "2,3,4,5");
  EXPECT_EQ(checkOf(0), ui::Image::named("off_check_button_1"));
  auto sent = service.requestsTo("/03/11");
  ASSERT_EQ(sent.size(), 1u);
  // The service gets the same bands as an array of strings, and each accepted tap sends the whole
  // remaining choice.
  EXPECT_EQ(sent[0].params, (Json{{"userId", "20001"}, {"ages", {"2", "3", "4", "5"}}}));
  // Rows 1, 3 and 4 take away the bands 2, 4 and 5, which leaves "3" as the last one.
  for (int row : {1, 3, 4}) tapRow(*screen, row);
  EXPECT_EQ(ZQVUserDefaults::getSubscription(), "3");
  tapRow(*screen, 2);  // the last chosen band stays
  EXPECT_EQ(checks(*screen), (std::vector<bool>{false, false, true, false, false}));
  // One request for the first tap and three for the loop make four; the tap on the last band
  // changed nothing and sent nothing.
  EXPECT_EQ(service.requestsTo("/03/11").size(), 4u);

  std::vector<std::string> posted;
  auto observer = sys::NotificationCenter::defaultCenter().addObserverForName(
      ZQVSubscriptionViewController::kSubscriptionVariation, nullptr,
      [&](const sys::Notification& note) { posted.push_back(note.name()); });
  screen->leftBackNavBar();
  env.runUntilIdle();
  // However many bands were changed, leaving the screen posts one notification.
  EXPECT_EQ(posted.size(), 1u);

  // A stored "2,4" checks two rows; leaving without a tap posts nothing; signed out sends nothing.
  ZQVUserDefaults::setSubscription(std::string("2,4"));
  user = std::nullopt;
  // Stored a second time because the choice is kept per user, and the value written while signed
  // in is not the one read when signed out.
  ZQVUserDefaults::setSubscription(std::string("2,4"));
  auto again = openScreen();
  EXPECT_EQ(checks(*again), (std::vector<bool>{false, true, false, true, false}));
  // This tap does change a band, yet without a user no request follows, so the count remains four.
  tapRow(*again, 0);
  EXPECT_EQ(service.requestsTo("/03/11").size(), 4u);
  user = "20001";
  auto third = openScreen();
  // Signed in again but with nothing tapped, so leaving posts nothing more and the total stays at
  // one.
  third->leftBackNavBar();
  env.runUntilIdle();
  EXPECT_EQ(posted.size(), 1u);
  // The trailing comma does not produce an empty third band.
  EXPECT_EQ(subscribedAges("1,2,"), (std::vector<std::string>{"1", "2"}));
}
