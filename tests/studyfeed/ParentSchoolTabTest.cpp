/*
 * Runs the parent school's category tab, its favourites list and its rolling banner against
 * scripted service replies, and checks the requests sent, the values kept in the user defaults and
 * what the window shows. A test puts the reply for a path in place, opens the screen through its
 * suite's helper, lets the environment run until idle and then reads the outcome. Later changes
 * reach a screen by a posted notification or by a direct call to one of its callbacks. Time moves
 * only when a test advances it, so delays and guards are stepped over in exact amounts, and a step
 * of the wrong length changes what has been sent by then.
 */
#include <gtest/gtest.h>

#include "ParentSchoolFixture.h"
#include "foundation/ZQVCustomExtraUI.h"
#include "foundation/ZQVNONewWorkTopView.h"
#include "foundation/ZQVStringUtil.h"
#include "server/ServerHooks.h"
#include "server/ZQVUserDefaults.h"
#include "ui/ProgressHUD.h"
#include "studyfeed/parentschool/NewsDetailViewCtrl.h"
#include "studyfeed/parentschool/StoreViewCtrl.h"
#include "studyfeed/parentschool/ZQVSubscriptionViewController.h"
#include "studyfeed/parentschool/ZQVCacheWithFavarite.h"
#include "studyfeed/parentschool/ZQVLEDScrollView.h"
#include "studyfeed/parentschool/ZQVNewsListViewController.h"
#include "studyfeed/parentschool/ZQVNewsModel.h"
#include "studyfeed/parentschool/ZQVNewsTypeModel.h"
#include "studyfeed/parentschool/ZQVZazarirchoolViewCtrl.h"
#include "sys/NotificationCenter.h"
#include "support/core/SignedInUser.h"
#include "sys/UserDefaults.h"
#include "ui/Font.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/TableView.h"
#include "ui/Window.h"

using sys::Json;

namespace parent_school_tab_test {
// contentId is what the tab's newest-id mark is taken from, and count is added to the number kept
// for the type. Title, date and image are the same in each entry, since the checks here do not
// read them.
Json category(const std::string& typeId, long long contentId, int count) {
  return {{"typeId", typeId}, {"typeName", "类" + typeId}, {"contentId", contentId}, {"count", count},
          {"title", "新文章"}, {"contentDate", "2026-03-01 10:00:00"}, {"image", ""}};
}
// The texts of the app-wide notices on the window.
std::vector<std::string> notices(const test::UiEnvironment& env) {
  std::vector<std::string> texts;
  // Overlays in other modes are passed over, so one that is still up does not disturb the
  // comparison with the expected texts.
  for (const auto& hud : env.findAllOf<ui::ProgressHUD>())
    if (hud->mode() == ui::ProgressHUDMode::Text) texts.push_back(hud->labelText());
  return texts;
}
// Keeps the order of globalArr, so comparing the result checks the sorting as well as the
// contents.
std::vector<std::string> typeIds(const ZQVZazarirchoolViewCtrl& tab) {
  std::vector<std::string> out;
  for (const auto& type : tab.globalArr()) out.push_back(type->typeId);
  return out;
}
}  // namespace parent_school_tab_test


class ParentSchoolTab : public ParentSchoolFixture {
 protected:
  ParentSchoolTab() {
    // The current hooks are copied, one is replaced and the whole set is put back, which leaves
    // the others as they were.
    auto hooks = studyFeedHooks();
    // The lambda reads the member at each call, so a test can change the answer while a tab is
    // already open.
    hooks.isSelectedTab = [this](const std::shared_ptr<ui::ViewController>&) { return selected; };
    setStudyFeedHooks(hooks);
    // A standing article list, so that a test which opens a category page has to script the
    // category reply alone.
    service.reply("/001/02/1", articles({3, 2, 1}));
  }
  // Puts a fresh tab in a fresh navigation stack. The clock moves 0.2 seconds before the run to
  // idle, so that work put off by a short delay, like the reload on appearance tested further
  // down, has come due.
  std::shared_ptr<ZQVZazarirchoolViewCtrl> openTab() {
    auto tab = std::make_shared<ZQVZazarirchoolViewCtrl>();
    nav = std::make_shared<ui::NavigationController>(tab);
    env.show(nav);
    env.advance(0.2);
    env.runUntilIdle();
    return tab;
  }
  // Kept in the fixture so that the stack outlives openTab; another openTab puts a new stack in
  // its place.
  std::shared_ptr<ui::NavigationController> nav;
  // What the isSelectedTab hook answers: with true a user change reloads at once, with false it
  // waits for the next appearance.
  bool selected = true;
};

TEST_F(ParentSchoolTab, CategoriesSortByTypeAndAddTheServersCountsToTheKeptOnes) {
  // Type 2 starts with 3 kept and the reply brings 2, so 3 + 2 = 5 is expected both on the
  // category and in the defaults.
  ZQVUserDefaults::setNewTypeCount(std::string("3"), "2");
  // The entries come as 3, 1, 2 and one without an id, so the expected order can only come from
  // sorting.
  service.reply("/001/02/8", ok(Json::array({parent_school_tab_test::category("3", 120, 1), parent_school_tab_test::category("1", 118, 4), parent_school_tab_test::category("2", 119, 2),
                                             {{"typeName", "无编号"}}})));
  auto tab = openTab();
  auto asked = service.requestsTo("/001/02/8");
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].params, (Json{{"maxId", 0}, {"day", 10}, {"ageArea", {"1", "2", "3", "4", "5"}}}));
  // A category without a type id reads "(null)", sorting as 0.
  EXPECT_EQ(parent_school_tab_test::typeIds(*tab), (std::vector<std::string>{"(null)", "1", "2", "3"}));
  EXPECT_EQ(tab->globalArr()[2]->count, "5");
  EXPECT_EQ(ZQVUserDefaults::newTypeCount("2"), 5);
  // The mark is the largest contentId of the reply: 120 from the first entry, which the later 118
  // and 119 do not lower.
  EXPECT_EQ(ZQVUserDefaults::newTypeMaxId(), 120);
  ASSERT_EQ(tab->pageListArr().size(), 1u);  // the first category's page, shown
  EXPECT_EQ(tab->pageListArr()[0]->contentTypeId(), "(null)");
  EXPECT_EQ(tab->globalArr()[0]->count, "0");
  EXPECT_TRUE(env.findByText(ZQVZazarirchoolViewCtrl::kTitle));

  // A later reply with a smaller id leaves the mark; stored counts show first, then the sums.
  service.reply("/001/02/8", ok(Json::array({parent_school_tab_test::category("2", 90, 1)})));
  // This tab opens with the first reply still stored, so it goes from four categories to the one
  // in the fresh reply.
  auto again = openTab();
  EXPECT_EQ(ZQVUserDefaults::newTypeMaxId(), 120);
  EXPECT_EQ(parent_school_tab_test::typeIds(*again), std::vector<std::string>{"2"});
  EXPECT_EQ(again->pageListArr().size(), 1u);  // made by the stored reply, reused by the fresh one
  // Type 2 is now the first category, the one whose page is open, so its count reads 0 although 5
  // was kept and the reply brought 1 more.
  EXPECT_EQ(again->globalArr()[0]->count, "0");
}

TEST_F(ParentSchoolTab, EmptyMissingAndFailedCategoryReplies) {
  // An empty list is a valid answer: it makes no page, and it does not raise the prompt that a
  // reply of the wrong shape or a failure does.
  service.reply("/001/02/8", ok(Json::array()));
  auto tab = openTab();
  EXPECT_TRUE(tab->pageListArr().empty());
  EXPECT_FALSE(env.findByText("当前没有任何内容"));

  // The key ends in 20001, the id the requests send as userId, so the ages belong to that user
  // alone.
  sys::UserDefaults::standard().setObject(std::string("1"), "DEFAULTS_SUBSCRIPTION_AGES_20001");
  // An object where a list is expected counts as having no content, so the prompt appears.
  service.reply("/001/02/8", ok(Json{{"a", 1}}));
  tab = openTab();
  EXPECT_TRUE(env.findByText("当前没有任何内容"));

  // A failure raises the prompt and, as it is answered, the app-wide notice: the service's
  // message, or "加载失败" without one.
  struct {
    // Stored as the subscription before the tab opens, with a different value for each case.
    const char* ages;
    fake::Reply reply;
    const char* notice;
  } const failures[] = {{"2", fake::Reply::result(0, "服务忙"), "服务忙"},
                        {"3", fake::Reply::result(0, ""), "加载失败"},
                        {"4", fake::Reply::withStatus(500), "加载失败"}};
  for (const auto& c : failures) {
    SCOPED_TRACE(c.notice);
    sys::UserDefaults::standard().setObject(std::string(c.ages), "DEFAULTS_SUBSCRIPTION_AGES_20001");
    service.reply("/001/02/8", c.reply);
    tab = openTab();
    EXPECT_TRUE(env.findByText("当前没有任何内容"));
    // The whole list is compared, so a second notice for the same failure would fail the test too.
    EXPECT_EQ(parent_school_tab_test::notices(env), std::vector<std::string>{c.notice});
    // Half a second past the notice's life it has to be gone; one left over would also turn up in
    // the next case's list.
    env.advance(ZQVStringUtil::kNoticeSeconds + 0.5);
    EXPECT_TRUE(parent_school_tab_test::notices(env).empty());
  }
}

// A reload that fails keeps the categories and their page; only the notice tells of it.
TEST_F(ParentSchoolTab, AFailedReloadKeepsTheCategoriesAndSaysSoAtOnce) {
  service.reply("/001/02/8", ok(Json::array({parent_school_tab_test::category("1", 5, 2)})));
  auto tab = openTab();
  ASSERT_EQ(tab->pageListArr().size(), 1u);
  // Takes the place of the first reply for the same path, so the opening succeeds and the reload
  // fails.
  service.reply("/001/02/8", fake::Reply::withStatus(500));
  sys::NotificationCenter::defaultCenter().post(ZQVZazarirchoolViewCtrl::kSubscriptionVariation);
  env.runUntilIdle();
  // One request from the opening and one from the reload. Without this check the kept categories
  // would prove nothing, as no reload might have run.
  EXPECT_EQ(service.requestsTo("/001/02/8").size(), 2u);
  EXPECT_EQ(parent_school_tab_test::typeIds(*tab), std::vector<std::string>{"1"});
  EXPECT_EQ(tab->pageListArr().size(), 1u);
  EXPECT_FALSE(env.findByText("当前没有任何内容"));
  EXPECT_EQ(parent_school_tab_test::notices(env), std::vector<std::string>{"加载失败"});
}

TEST_F(ParentSchoolTab, ASubscriptionChangeClearsTheCountsAndAsksAgain) {
  service.reply("/001/02/8", ok(Json::array({parent_school_tab_test::category("1", 5, 2), parent_school_tab_test::category("2", 6, 3)})));
  auto tab = openTab();
  // Type 9 is in neither entry of the reply, so losing its mark shows that the clearing is not
  // limited to the categories on the tab.
  ZQVUserDefaults::setMaxId(std::string("42"), "9");
  sys::NotificationCenter::defaultCenter().post(ZQVZazarirchoolViewCtrl::kSubscriptionVariation);
  // Read before the environment runs again: the clearing happens inside the post, ahead of the new
  // reply, which would otherwise add to the old numbers.
  EXPECT_EQ(ZQVUserDefaults::getMaxId("9"), "");
  EXPECT_EQ(ZQVUserDefaults::newTypeCount("2"), 0);
  env.runUntilIdle();
  EXPECT_EQ(service.requestsTo("/001/02/8").size(), 2u);
  // The change also goes to the server once, with the user's id and the ages as separate strings.
  ASSERT_EQ(service.requestsTo("/03/11").size(), 1u);
  EXPECT_EQ(service.requestsTo("/03/11")[0].params, (Json{{"userId", "20001"}, {"ages", {"1", "2", "3", "4", "5"}}}));
  // The fresh reply adds to the cleared counts.
  EXPECT_EQ(tab->globalArr()[1]->count, "3");
}

TEST_F(ParentSchoolTab, TheCategoriesAskForEveryPieceOfTheSubscription) {
  service.reply("/001/02/8", ok(Json::array({parent_school_tab_test::category("1", 5, 2)})));
  const struct {
    const char* stored;
    // The stored text cut at its commas with empty pieces kept: "2,3" gives two pieces, "" gives
    // one empty piece, and "2," gives "2" and an empty one.
    Json sent;
  } cases[] = {{"2,3", {"2", "3"}}, {"", {""}}, {"2,", {"2", ""}}};
  for (const auto& c : cases) {
    ZQVUserDefaults::setSubscription(std::string(c.stored));
    openTab();
    // Requests pile up over the loop, so the last one is the one this opening sent.
    EXPECT_EQ(service.requestsTo("/001/02/8").back().params["ageArea"], c.sent) << '"' << c.stored << '"';
  }
  // The report of the subscription leaves a trailing empty piece out.
  EXPECT_EQ(subscribedAges(""), std::vector<std::string>{});
  EXPECT_EQ(subscribedAges("2,"), std::vector<std::string>{"2"});
}

TEST_F(ParentSchoolTab, AUserChangeOnAnotherTabWaitsForTheNextAppearance) {
  service.reply("/001/02/8", ok(Json::array({parent_school_tab_test::category("1", 5, 2)})));
  auto tab = openTab();
  // Makes the hook say that another tab is in front, so the login notice may only be remembered in
  // isReLogin. A whole second then passes without a request.
  selected = false;
  sys::NotificationCenter::defaultCenter().post(ZQVZazarirchoolViewCtrl::kLoginComplete);
  env.advance(1);
  EXPECT_EQ(service.requestsTo("/001/02/8").size(), 1u);
  EXPECT_TRUE(tab->isReLogin());
  // Called by hand, standing in for the user coming back to the tab.
  tab->viewWillAppear(false);
  // The reload follows the appearance after a short delay: nothing at 0.05 seconds, sent by 0.15.
  env.advance(0.05);
  EXPECT_EQ(service.requestsTo("/001/02/8").size(), 1u);
  env.advance(0.1);
  env.runUntilIdle();
  EXPECT_EQ(service.requestsTo("/001/02/8").size(), 2u);
  // On this tab a user change reloads at once.
  selected = true;
  sys::NotificationCenter::defaultCenter().post(ZQVZazarirchoolViewCtrl::kLoginComplete);
  env.runUntilIdle();
  EXPECT_EQ(service.requestsTo("/001/02/8").size(), 3u);
}

TEST_F(ParentSchoolTab, NoNetworkAtLoadShowsTheBanner) {
  // Set before the tab opens, because the banner answers to the network state found at load.
  net::Reachability::setOverride(net::NetworkStatus::NotReachable);
  auto tab = openTab();
  ASSERT_TRUE(tab->noNetView());
  EXPECT_EQ(tab->noNetView()->frame().height(), 44);
  EXPECT_TRUE(env.findByText("网络连接失败，请检查你的网络设置"));
  tab->clearMaxId();
  EXPECT_EQ(ZQVUserDefaults::newTypeMaxId(), 0);
}

// --- Favourites ---

class ParentSchoolFavourites : public ParentSchoolFixture {
 protected:
  // Pushes the list over a plain root screen, as in use, so that an article opened from it can be
  // popped back to the list.
  std::shared_ptr<StoreViewCtrl> openStore() {
    auto screen = std::make_shared<StoreViewCtrl>();
    nav = std::make_shared<ui::NavigationController>(std::make_shared<BaseViewController>());
    env.show(nav);
    nav->pushViewController(screen, false);
    env.runUntilIdle();
    return screen;
  }
  // Stores a favourite straight in the cache. The newest is listed first, so rows come out in the
  // reverse order of these calls.
  static void favour(const std::string& id, const std::string& tag = "") {
    ZQVNewsModel model;
    model.contentId = id;
    model.contentTitle = "收藏" + id;
    model.tag = tag;
    ZQVCacheWithFavarite::insertFavariteContentCache(model);
  }
  static std::vector<std::string> shownIds(const StoreViewCtrl& screen) {
    std::vector<std::string> out;
    // A missing list reads as an empty one here, so a test that must tell the two apart asks
    // datasource() itself. value_or returns a value, which the loop keeps alive to its end.
    for (const auto& model : screen.datasource().value_or(std::vector<std::shared_ptr<ZQVNewsModel>>{}))
      out.push_back(model->contentId);
    return out;
  }
  std::vector<std::string> paths() const {
    std::vector<std::string> out;
    // rfind from position 0 is a test for the prefix. Requests to other paths are left out, so the
    // sizes compared below count this group alone.
    for (const auto& request : service.requests())
      if (request.path.rfind("/001/02/", 0) == 0) out.push_back(request.path);
    return out;
  }
  std::shared_ptr<ui::NavigationController> nav;
};

TEST_F(ParentSchoolFavourites, TheListShowsTheStoreAndOpensTheNativeArticle) {
  // Opened while nothing is stored: the list is then absent, not just empty.
  auto empty = openStore();
  EXPECT_TRUE(env.findByText("这里什么都没有,"));
  EXPECT_FALSE(empty->datasource());

  // 3000000005 is above 2147483647, the largest 32-bit signed value, so it comes through to the
  // article only if it is held in a wider type on the way.
  favour("3000000005", "心理,安全");
  favour("7");
  auto screen = openStore();
  EXPECT_EQ(shownIds(*screen), (std::vector<std::string>{"7", "3000000005"}));
  auto cell = std::dynamic_pointer_cast<ZQVNewsTableViewCell>(screen->tableview()->cellForRowAtIndexPath({0, 1}));
  ASSERT_TRUE(cell);
  ASSERT_EQ(cell->labelImageArr().size(), 2u);
  EXPECT_EQ(cell->labelImageArr()[0]->frame().y(), 70);
  EXPECT_LT(cell->labelImageArr()[1]->frame().x(), cell->labelImageArr()[0]->frame().x());  // "安全" left of "心理"
  EXPECT_EQ(ZQVNewsTableViewCell::labelImageName("安全"), "img_tag_bg4");
  EXPECT_EQ(ZQVNewsTableViewCell::labelImageName("其他"), "img_tag_bg10");
  {
    // Rows are reused as the list reloads; each keeps one separator line.
    for (int i = 0; i < 3; ++i) {
      screen->tableview()->reloadData();
      env.runUntilIdle();
    }
    auto shown = std::dynamic_pointer_cast<ZQVNewsTableViewCell>(screen->tableview()->cellForRowAtIndexPath({0, 1}));
    ASSERT_TRUE(shown);
    // Fills the same cell once more by hand; a fill that added a line each time would show two
    // below.
    shown->showcell(*(*screen->datasource())[1]);
    int lines = 0;
    // The separator is recognised by its height of half a point.
    for (const auto& view : shown->contentView()->subviews()) lines += view->frame().height() == 0.5 ? 1 : 0;
    EXPECT_EQ(lines, 1);
    ASSERT_TRUE(shown->separator());
    EXPECT_EQ(shown->separator()->frame(), ui::Rect(10, 94.5, shown->frame().width(), 0.5));
  }

  service.reply("/001/02/7", ok());
  screen->tableViewDidSelectRowAtIndexPath(*screen->tableview(), {0, 1});
  env.runUntilIdle();
  auto article = std::dynamic_pointer_cast<NewsDetailViewCtrl>(nav->topViewController());
  ASSERT_TRUE(article);
  EXPECT_EQ(article->globalContentId(), 3000000005LL);
  // The favourite keeps its id as text, but the request carries it as a number.
  EXPECT_EQ(service.requestsTo("/001/02/7")[0].params, (Json{{"contentId", 3000000005LL}}));
}

// The summary is as wide as its measured text, two points less on the row that made the label;
// a favourite whose id is not all digits opens with the number the id starts with.
TEST_F(ParentSchoolFavourites, TheSummaryTakesItsMeasuredWidthAndAnyIdOpens) {
  ZQVNewsModel model;
  model.contentId = "12ab";
  model.contentTitle = "收藏";
  model.contentPart = "一句简短的摘要";
  ZQVCacheWithFavarite::insertFavariteContentCache(model);
  // The same model under another id becomes a second favourite, and as the newer one it takes row
  // 0.
  model.contentId = "draft";
  ZQVCacheWithFavarite::insertFavariteContentCache(model);
  auto screen = openStore();
  ASSERT_EQ(screen->datasource()->size(), 2u);
  auto cell = std::dynamic_pointer_cast<ZQVNewsTableViewCell>(screen->tableview()->cellForRowAtIndexPath({0, 0}));
  ASSERT_TRUE(cell);
  auto summary = std::dynamic_pointer_cast<ui::Label>(cell->contentView()->viewWithTag(3));
  ASSERT_TRUE(summary);
  // The same font, text and limits as the cell uses: its width less 105, and 40 high.
  const ui::Size measured = ZQVCustomExtraUI::adjustWithFont(ui::Font::systemFont(14), model.contentPart,
                                                             {cell->frame().width() - 105, 40});
  EXPECT_EQ(summary->frame().width(), measured.width - 2) << "first made";
  // The label exists by now, so this fill sets the measured width without taking the two points
  // off.
  cell->showcell(*(*screen->datasource())[0]);
  EXPECT_EQ(summary->frame().width(), measured.width) << "shown again";

  service.reply("/001/02/7", ok());
  struct Case {
    int row;
    long long opened;
  } const cases[] = {{0, 0}, {1, 12}};  // newest first: "draft", then "12ab"
  // "12ab" is read up to its first non-digit and gives 12; "draft" has no leading digit and gives
  // 0.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    screen->tableViewDidSelectRowAtIndexPath(*screen->tableview(), {0, c.row});
    env.runUntilIdle();
    auto article = std::dynamic_pointer_cast<NewsDetailViewCtrl>(nav->topViewController());
    ASSERT_TRUE(article);
    EXPECT_EQ(article->globalContentId(), c.opened);
    // Back to the list, so that the next round's top screen is the article it opened itself.
    nav->popViewControllerAnimated(false);
    env.runUntilIdle();
  }
}

TEST_F(ParentSchoolFavourites, SynchronisingSendsRemovalsThenFetchesMergesAndUploads) {
  favour("7");
  ZQVUserDefaults::addCancelFavariteContentID(std::string("5"));
  service.reply("/001/02/5", ok());
  // The bare 3 is not an article and is skipped; the two objects around it are still merged.
  service.reply("/001/02/4", ok(Json{{"contents", Json::array({article(30), article(7), 3})}}));
  service.reply("/001/02/3", ok());
  auto screen = openStore();
  screen->requestWithCancelConnectionIdToServer();
  env.runUntilIdle();
  const auto sent = paths();
  ASSERT_EQ(sent.size(), 3u);
  // Removals go first. Were the fetch ahead of them, the server could still list a favourite
  // removed here and the merge would bring it back.
  EXPECT_EQ(sent[0], "/001/02/5");
  EXPECT_EQ(service.requestsTo("/001/02/5")[0].params, (Json{{"userId", "20001"}, {"contentIds", {"5"}}}));
  EXPECT_EQ(service.requestsTo("/001/02/4")[0].params, (Json{{"userId", "20001"}, {"lastId", "0"}, {"pageSize", "100"}}));
  // Only 7, held here before the fetch, is uploaded; 30 came from the server and is not sent back.
  EXPECT_EQ(service.requestsTo("/001/02/3")[0].params, (Json{{"contentIds", {"7"}}}));
  EXPECT_TRUE(ZQVUserDefaults::cancelFavariteContentIDs().empty());
  // The server's favourites are stored again now, so they come first.
  EXPECT_EQ(shownIds(*screen), (std::vector<std::string>{"7", "30"}));
  env.advance(0.5);
  EXPECT_TRUE(env.findByText("同步成功"));

  // The guard: nothing more until five seconds after the list came.
  screen->requestWithCancelConnectionIdToServer();
  env.runUntilIdle();
  EXPECT_EQ(paths().size(), 3u);
  env.advance(5.1);
  screen->requestWithCancelConnectionIdToServer();
  env.runUntilIdle();
  // The second round adds two requests, 3 + 2 = 5: the fetch and the upload, as no removal is left
  // to send.
  EXPECT_EQ(paths().size(), 5u);
}

// The removals sent are the signed-in owner's, also while the app's memory still holds another
// user's record; that user's removals wait for them.
TEST_F(ParentSchoolFavourites, TheRemovalsSentAreTheOwnersOwn) {
  test::SignedInUser inMemory{std::string("20002")};
  // The first reader gives the signed-in owner, 20001, the second the user still in memory, 20002.
  // The removals have to follow the first.
  setServerHooks({user.reader(), inMemory.reader(), [this] { ++signOuts; }});
  ZQVUserDefaults::addCancelFavariteContentID(std::string("5"), "20001");
  ZQVUserDefaults::addCancelFavariteContentID(std::string("9"), "20002");
  service.reply("/001/02/5", ok());
  service.reply("/001/02/4", ok(Json{{"contents", Json::array()}}));
  service.reply("/001/02/3", ok());
  auto screen = openStore();
  screen->requestWithCancelConnectionIdToServer();
  env.runUntilIdle();
  ASSERT_EQ(service.requestsTo("/001/02/5").size(), 1u);
  EXPECT_EQ(service.requestsTo("/001/02/5")[0].params, (Json{{"userId", "20001"}, {"contentIds", {"5"}}}));
  EXPECT_TRUE(ZQVUserDefaults::cancelFavariteContentIDs("20001").empty());
  EXPECT_EQ(ZQVUserDefaults::cancelFavariteContentIDs("20002"), Json::array({"9"}));
}

TEST_F(ParentSchoolFavourites, FailuresKeepWhatWillBeSentAndOddRepliesMergeNothing) {
  ZQVUserDefaults::addCancelFavariteContentID(std::string("5"));
  service.reply("/001/02/5", fake::Reply::withStatus(500));
  auto screen = openStore();
  screen->requestWithCancelConnectionIdToServer();
  env.runUntilIdle();
  // A failed removal stops the chain: neither the fetch nor the upload is sent, and the id stays
  // stored for the next try.
  EXPECT_EQ(paths(), std::vector<std::string>{"/001/02/5"});
  EXPECT_EQ(ZQVUserDefaults::cancelFavariteContentIDs(), Json::array({"5"}));
  EXPECT_TRUE(screen->guarded());
  // After a failure the guard holds longer than the five seconds after a list: up to fifteen.
  env.advance(15.1);
  EXPECT_FALSE(screen->guarded());

  // With no removals left the next round starts at the fetch.
  ZQVUserDefaults::setCancelFavariteContentIDsIsNull();
  // A bare list where an object with "contents" is expected, so its article 30 must not be merged.
  service.reply("/001/02/4", ok(Json::array({article(30)})));
  screen->requestWithCancelConnectionIdToServer();
  env.runUntilIdle();
  EXPECT_FALSE(screen->datasource());  // nothing merged, list reloaded
  EXPECT_TRUE(service.requestsTo("/001/02/3").empty());  // nothing local to upload
  env.advance(1);
  EXPECT_FALSE(screen->HUD() && screen->HUD()->isShowing()) << "the overlay ends with the merge";

  // Steps past the guard of the round before, so that the next call gets as far as the network
  // check.
  env.advance(15.1);
  net::Reachability::setOverride(net::NetworkStatus::NotReachable);
  screen->requestWithCancelConnectionIdToServer();
  env.advance(1);
  EXPECT_TRUE(env.findByText("网络异常稍后重试"));
  net::Reachability::setOverride(net::NetworkStatus::ReachableViaWiFi);
  user = std::nullopt;
  // One second after the refusal for want of a network: that refusal does not hold back this call,
  // which gets its own message.
  screen->requestWithCancelConnectionIdToServer();
  env.advance(1);
  EXPECT_TRUE(env.findByText("你当前未登录"));
}

// --- Banner ---

TEST_F(ParentSchoolFixture, TheBannerRollsRoundItsItemsAndShowsNothingWithoutAny) {
  auto banner = ZQVLEDScrollView::initWithFrame({0, 0, 375, 150});
  env.window().addSubview(banner);
  std::vector<ZQVAdLedModel> items;
  for (int i = 0; i < 3; ++i)
    items.push_back(ZQVAdLedModel::initNSDictionary({{"id", i}, {"img", ""}, {"title", "广告" + std::to_string(i)}}));
  EXPECT_EQ(items[0].adid, "0");
  // A missing field reads as the text "(null)", not as an empty one.
  EXPECT_EQ(ZQVAdLedModel::initNSDictionary(Json::object()).adurl, "(null)");
  banner->showLEDView(items);
  EXPECT_EQ(banner->textLabel()->text(), "广告0");
  // An item with an empty image address shows the stock picture.
  EXPECT_EQ(banner->firstImageView()->image(), ui::Image::named("parent_shcool_ad_d_image"));
  env.advance(ZQVLEDScrollView::kInterval + 1);
  EXPECT_EQ(banner->showItem(), 1);
  EXPECT_EQ(banner->textLabel()->text(), "广告1");
  // The view rests one banner width in, which leaves a page to its left for swiping back.
  EXPECT_EQ(banner->scrollView()->contentOffset().x, 375);
  // The timer has to be set again after each step, or the banner would stop at the second item.
  EXPECT_TRUE(banner->timerPending());

  struct Watcher : ZQVLEDScrollViewDelegate {
    std::vector<long> taps;
    void adViewClick(long index) override { taps.push_back(index); }
  };
  auto watcher = std::make_shared<Watcher>();
  banner->setDelegate(watcher);
  env.tap(*banner->showImageView());
  // The delegate gets the index of the item shown, not the page of the scroll view.
  EXPECT_EQ(watcher->taps, std::vector<long>{1});

  // Swiped back from the first item: the last one.
  banner->showLEDView(items);
  banner->scrollView()->setContentOffset({0, 0});
  // Moving the offset does not by itself end a swipe, so the callback that does is called by hand.
  // One back from 0 wraps to 2, the last of three.
  banner->scrollViewDidEndDecelerating(*banner->scrollView());
  EXPECT_EQ(banner->showItem(), 2);

  // No items hides the banner and ends its timer.
  banner->showLEDView({});
  EXPECT_TRUE(banner->isHidden());
  EXPECT_FALSE(banner->timerPending());
  // Stopping again with no timer pending must do no harm.
  banner->stopTime();
}
