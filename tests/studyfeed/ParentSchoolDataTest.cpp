/*
 * Checks the data side of the parent school feature: how models read JSON, what the requests post
 * and when a stored reply is delivered, the local tables of favourites and read marks, and the
 * discovery code that decides on the red dot. Network tests set a reply on the fixture's service,
 * start a call and let env.runUntilIdle run the callbacks before checking. The fixture's user
 * decides whose rows the stores read and write, so a test changes owner by assigning it. Stored
 * replies, rows and the seen mark outlast a single call, so the order of steps inside a test
 * matters.
 */
#include <gtest/gtest.h>

#include <SQLiteCpp/SQLiteCpp.h>

#include <functional>
#include <string>
#include <vector>

#include "ParentSchoolFixture.h"
#include "server/ZQVCacheDB.h"
#include "support/sql/IndexTries.h"
#include "server/ZQVUserDefaults.h"
#include "studyfeed/parentschool/ZQVCacheWithFavarite.h"
#include "studyfeed/parentschool/ZQVCacheWithNewsListClick.h"
#include "studyfeed/parentschool/ZQVContentTypeModel.h"
#include "studyfeed/parentschool/ZQVDiscoveryManager.h"
#include "studyfeed/parentschool/ZQVNewsModel.h"
#include "studyfeed/parentschool/ZQVNewsTypeModel.h"
#include "studyfeed/parentschool/ZQVNewsTypeTableViewCell.h"
#include "studyfeed/parentschool/ZQVZazarirchoolRequests.h"
#include "ui/Label.h"

using sys::Json;

class ParentSchoolData : public ParentSchoolFixture {};

TEST_F(ParentSchoolData, ArticleModelReadsTextsAndDefaults) {
  // Numbers in the reply become text in the model, and contentIdValue turns the id back into a
  // number. The id 9000000000 is above the signed 32-bit limit of 2147483647, so a narrower
  // integer anywhere on the way would fail here.
  auto full = ZQVNewsModel::initNSDictionary(
      {{"contentId", 9000000000LL}, {"summary", "s"}, {"title", "t"}, {"image", "http://x/p.png"}, {"tag", 5},
       {"typeId", 3}, {"viewCount", 7}, {"isTop", 1}});
  EXPECT_EQ(full->contentId, "9000000000");
  EXPECT_EQ(full->contentIdValue(), 9000000000LL);
  EXPECT_EQ(full->contentPart, "s");
  EXPECT_EQ(full->tag, "5");
  EXPECT_EQ(full->typeId, "3");
  EXPECT_EQ(full->viewCount, "7");
  EXPECT_EQ(full->isTop, "1");

  // Missing keys do not share one fallback. contentId becomes the literal text "(null)" with the
  // number 0, tag and typeId become empty, isTop becomes "0", and viewCount has no value at all.
  auto bare = ZQVNewsModel::initNSDictionary({{"title", 12}, {"image", nullptr}});
  EXPECT_EQ(bare->contentId, "(null)");
  EXPECT_EQ(bare->contentIdValue(), 0);
  EXPECT_EQ(bare->tag, "");
  EXPECT_EQ(bare->typeId, "");
  EXPECT_EQ(bare->isTop, "0");
  EXPECT_FALSE(bare->viewCount);
  EXPECT_EQ(bare->contentTitle, "");  // a number is not a title
  EXPECT_EQ(bare->imgUrl, "");
  EXPECT_FALSE(bare->isRead);

  auto type = ZQVContentTypeModel::initWithDictionary({{"typeId", 3}, {"typeName", "亲子"}});
  auto other = ZQVContentTypeModel::initWithDictionary({{"typeId", "4"}, {"typeName", "成长"}});
  // The matching type is second in the list, so taking the first entry would give "成长". The match
  // is between the article's "3" and a typeId that also came as a number. An empty list finds
  // nothing and leaves the earlier name standing.
  full->setTypeNameWithTypeList({other, type});
  EXPECT_EQ(full->typeName, "亲子");
  full->setTypeNameWithTypeList({});
  EXPECT_EQ(full->typeName, "亲子");
  EXPECT_EQ(ZQVContentTypeModel::initWithDictionary(Json::object())->typeName, "");
}

TEST_F(ParentSchoolData, CategoryModelAndItsBadge) {
  auto type = ZQVNewsTypeModel::initNSDictionary({{"typeId", 2}, {"typeName", "安全"}, {"count", 7}});
  EXPECT_EQ(type->typeId, "2");
  EXPECT_EQ(type->count, "7");
  EXPECT_EQ(ZQVNewsTypeModel::initNSDictionary({{"typeId", "1"}})->count, "(null)");

  struct Case {
    int count;
    bool hidden;
    std::string text;
    double width;
  };
  // The badge changes at 10 and at 100: 9 is 18 wide, 10 and 99 are 28, and 100 is cut to "99+" at
  // 32. Zero hides the label and empties its text, with the width still 18.
  for (const Case& c : {Case{0, true, "", 18}, Case{9, false, "9", 18}, Case{10, false, "10", 28},
                        Case{99, false, "99", 28}, Case{100, false, "99+", 32}}) {
    // Each count gets a new cell, so no width or text carries over from the case before. The time
    // label is filled in advance to show that an empty contentDate leaves it untouched instead of
    // clearing it.
    auto cell = ZQVNewsTypeTableViewCell::create();
    cell->timeLabel()->setText("kept");
    type->count = std::to_string(c.count);
    type->contentDate = "";
    cell->cellShowModel(*type);
    EXPECT_EQ(cell->countLabel()->isHidden(), c.hidden) << c.count;
    EXPECT_EQ(cell->countLabel()->text(), c.text) << c.count;
    EXPECT_EQ(cell->countLabel()->frame().width(), c.width) << c.count;
    EXPECT_EQ(cell->timeLabel()->text(), "kept");
    EXPECT_EQ(cell->titleLabel()->text(), "安全");
  }
}

// Every request: its path, how the parameters travel, and whether the stored reply is used.
TEST_F(ParentSchoolData, RequestsPostTheirPathsAndUseTheCacheWhereTheyShould) {
  using Send = std::function<void(BMNetWorkBase::Success, BMNetWorkBase::ErrorOnly, BMNetWorkBase::Cache,
                                  const Json&)>;
  struct Case {
    std::string path;
    bool cached;
    Send send;
  };
  // Each lambda hides another request class behind the same four arguments, so one loop can drive
  // them all. The flag says whether the cache callback is expected to deliver a stored reply.
  const std::vector<Case> cases = {
      {"/001/02/1", true, [](auto s, auto e, auto c, const Json& p) { CategoryRequest::categoryRequestNetWork()->categoryAction(s, e, c, p); }},
      {"/001/02/8", true, [](auto s, auto e, auto c, const Json& p) { CategoryListRequest::categoryListRequestNetWork()->categoryListAction(s, e, c, p); }},
      {"/10002/002/06", true, [](auto s, auto e, auto c, const Json& p) { NewRecommendRequest::newRecommendRequestNetWork()->newRecommendAction(s, e, c, p); }},
      {"/001/02/7", true, [](auto s, auto e, auto c, const Json& p) { CategoryDetailRequest::categoryDetailRequestNetWork()->categoryDetailAction(s, e, c, p); }},
      {"/001/02/3", false, [](auto s, auto e, auto c, const Json& p) { ConnectionRequest::connectionRequestNetWork()->connectionAction(s, e, c, p); }},
      {"/001/02/5", false, [](auto s, auto e, auto c, const Json& p) { CancelConnectionRequest::cancelConnectionRequestNetWork()->cancelConnectionAction(s, e, c, p); }},
      {"/001/02/4", false, [](auto s, auto e, auto c, const Json& p) { ConnectionListRequest::connectionListRequestNetWork()->connectionListAction(s, e, c, p); }},
      {"/001/02/6", false, [](auto s, auto e, auto c, const Json& p) { NewSocialRequest::newSocialRequestNetWork()->newSocialAction(s, e, c, p); }},
      {"/03/11", false, [](auto s, auto e, auto c, const Json& p) { ZQVScreenNewsRequest::screenNewsRequestNetWork()->screenNewsAction(s, e, c, p); }},
      {"/00/9", true, [](auto s, auto e, auto c, const Json& p) { ZQVAdvertisementListRequest::advertisementListRequestNetWork()->advertisementListAction(s, e, c, p); }},
  };
  const Json params{{"userId", ""}, {"pageSize", 10}, {"ageArea", {"2", "3"}}};
  for (const auto& c : cases) {
    service.reply(c.path, ok({{"n", 1}}));
    // The callbacks hold references to these counters, which live for one round of the loop. The
    // runUntilIdle inside send lets them finish before the round ends.
    int successes = 0, caches = 0;
    auto send = [&] {
      c.send([&](const Json& reply) { successes += reply["data"]["n"] == 1; }, [](const sys::Error&) {},
             [&](const Json&) { ++caches; }, params);
      env.runUntilIdle();
    };
    send();
    // The second send is the one that can find a stored reply, left by the first. On a cached path
    // it calls the cache callback with that and then still gets the fresh reply, which makes two
    // successes and one cache call in total.
    send();
    EXPECT_EQ(successes, 2) << c.path;
    EXPECT_EQ(caches, c.cached ? 1 : 0) << c.path;
    auto sent = service.requestsTo(c.path);
    ASSERT_EQ(sent.size(), 2u) << c.path;
    // The empty userId is expected in the request too. At this level nothing is dropped, unlike in
    // the article fetch of ZQVDiscoveryManager.
    EXPECT_EQ(sent[0].params, params) << c.path;  // numbers stay numbers, arrays arrays
  }
}

TEST_F(ParentSchoolData, RefusalsReachTheFailureWithTheMessageAndResultTwoSignsOut) {
  // A refusal is a delivered reply whose result is 0. It goes to the error callback, with the
  // server's message and the result, as the text "0", in userInfo.
  service.reply("/001/02/5", fake::Reply::result(0, "没有权限"));
  std::optional<sys::Error> failure;
  bool succeeded = false;
  CancelConnectionRequest::cancelConnectionRequestNetWork()->cancelConnectionAction(
      [&](const Json&) { succeeded = true; }, [&](const sys::Error& error) { failure = error; }, nullptr,
      {{"userId", "20001"}, {"contentIds", {"1"}}});
  env.runUntilIdle();
  ASSERT_TRUE(failure);
  EXPECT_FALSE(succeeded);
  EXPECT_EQ(failure->userInfo.at("ZQVMsg"), "没有权限");
  EXPECT_EQ(failure->userInfo.at("ZQVResult"), "0");

  // Result 2 reaches neither callback; only the sign-out count goes up. A caller that waits for
  // one of its callbacks to end a loading state gets no call in this case.
  service.reply("/001/02/1", fake::Reply::result(2, "登录失效"));
  bool called = false;
  CategoryRequest::categoryRequestNetWork()->categoryAction([&](const Json&) { called = true; },
                                                            [&](const sys::Error&) { called = true; }, nullptr, {});
  env.runUntilIdle();
  EXPECT_FALSE(called);
  EXPECT_EQ(signOuts, 1);
}

// --- Stores ---

namespace parent_school_data_test {
// The title is built from the id, so favourite("11") is called "标题11" and a loaded row can be told
// from its neighbours by more than its id.
ZQVNewsModel favourite(const std::string& id, const std::string& typeId = "2") {
  ZQVNewsModel model;
  model.contentId = id;
  model.contentTitle = "标题" + id;
  model.contentPart = "摘要";
  model.tag = "心理";
  model.typeId = typeId;
  return model;
}
// No list and an empty list both come out empty here. Tests that care about the difference ask the
// store directly.
std::vector<std::string> favouriteIds() {
  auto ids = ZQVCacheWithFavarite::loadFavariteWithAllContentID();
  return ids ? *ids : std::vector<std::string>{};
}
}  // namespace parent_school_data_test


TEST_F(ParentSchoolData, FavouritesArePerOwnerNewestFirstAndMarkRead) {
  // An owner without favourites gets no value rather than an empty list, so the result has to be
  // tested before it is dereferenced.
  EXPECT_FALSE(ZQVCacheWithFavarite::loadFavariteContentCache());
  EXPECT_FALSE(ZQVCacheWithFavarite::loadFavariteWithAllContentID());
  EXPECT_TRUE(ZQVCacheWithFavarite::insertFavariteContentCache(parent_school_data_test::favourite("11")));
  EXPECT_TRUE(ZQVCacheWithFavarite::insertFavariteContentCache(parent_school_data_test::favourite("12")));
  EXPECT_TRUE(ZQVCacheWithFavarite::insertFavariteContentCache(parent_school_data_test::favourite("11")));
  // Same second: the later insert first; the re-added one leaves one row.
  EXPECT_EQ(parent_school_data_test::favouriteIds(), (std::vector<std::string>{"11", "12"}));
  auto rows = *ZQVCacheWithFavarite::loadFavariteContentCache();
  EXPECT_EQ(rows[0]->contentTitle, "标题11");
  EXPECT_EQ(rows[0]->typeId, "2");
  EXPECT_FALSE(rows[0]->isRead);
  EXPECT_EQ(ZQVCacheWithFavarite::loadFavariteWithMinContentID(), "11");

  ZQVNewsModel listed;
  listed.contentId = "11";
  EXPECT_TRUE(ZQVCacheWithNewsListClick::loadContentListClickCacheWithContentList(&listed));
  // Nothing in this test marks an article as read, yet both favourites count as read under their
  // type "2": saving a favourite leaves a read mark as well. Saving "11" twice still counts once,
  // hence "2" and not "3". The loaded favourite's own isRead stays false all the same.
  EXPECT_EQ(ZQVCacheWithNewsListClick::allReadCountWithContentTypeId("2"), "2");

  // The owner is looked up at each call, so assigning user is enough to switch; the rows of 20001
  // are untouched and visible again after switching back.
  user = "20002";
  EXPECT_FALSE(ZQVCacheWithFavarite::isFavariteWithContentID("11"));
  EXPECT_FALSE(ZQVCacheWithFavarite::loadFavariteContentCache());
  user = "20001";
  EXPECT_TRUE(ZQVCacheWithFavarite::isFavariteWithContentID("11"));

  EXPECT_TRUE(ZQVCacheWithFavarite::deleteFavariteContentCache(parent_school_data_test::favourite("99")));  // nothing there: no change
  EXPECT_TRUE(ZQVCacheWithFavarite::deleteFavariteContentCache(parent_school_data_test::favourite("11")));
  EXPECT_EQ(parent_school_data_test::favouriteIds(), std::vector<std::string>{"12"});
  // The answer maps each id to its own result, "1" for a deleted one. An empty list of ids gives
  // an empty map.
  auto answers = ZQVCacheWithFavarite::deleteFavariteContentCacheWithContentIDs({"12"});
  EXPECT_EQ(answers["12"], "1");
  EXPECT_TRUE(ZQVCacheWithFavarite::deleteFavariteContentCacheWithContentIDs({}).empty());
  // By now this owner has no rows left, and clearing an empty list still counts as success.
  EXPECT_TRUE(ZQVCacheWithFavarite::deleteFavariteAllContentCache());
}

TEST_F(ParentSchoolData, FavouritesSavedSignedOutPassToTheNextUser) {
  user = std::nullopt;
  ZQVCacheWithFavarite::insertFavariteContentCache(parent_school_data_test::favourite("31"));
  ZQVCacheWithFavarite::updateFavariteContentCache();  // nobody signed in: stays with the default owner
  EXPECT_EQ(parent_school_data_test::favouriteIds(), std::vector<std::string>{"31"});
  user = "20003";
  // The rows change owner and are not copied: 20003 now has "31", and after signing out the
  // default owner's list is empty.
  EXPECT_TRUE(ZQVCacheWithFavarite::updateFavariteContentCache());
  EXPECT_EQ(parent_school_data_test::favouriteIds(), std::vector<std::string>{"31"});
  user = std::nullopt;
  EXPECT_TRUE(parent_school_data_test::favouriteIds().empty());
}

TEST_F(ParentSchoolData, AFailedInsertKeepsTheEarlierRowAndSaysSo) {
  // This first insert has to succeed, because it creates the file and the table that the trigger
  // needs: the database is opened below without OPEN_CREATE. The inner block closes that
  // connection before the store is used again.
  ASSERT_TRUE(ZQVCacheWithFavarite::insertFavariteContentCache(parent_school_data_test::favourite("41")));
  // A trigger that refuses every later insert stands for a full or broken file.
  auto path = *ZQVCacheDB::dbPathWithDBName(ZQVCacheWithFavarite::dbName());
  {
    SQLite::Database db(path.string(), SQLite::OPEN_READWRITE);
    db.exec("CREATE TRIGGER refuse BEFORE INSERT ON tbl_zazariRchoolFavarite BEGIN SELECT RAISE(ABORT, 'full'); END");
  }
  // Saving an id again replaces its row, and the trigger refuses only the insert, not a delete.
  // The old row therefore survives only if a failed replacement is undone as a whole.
  EXPECT_FALSE(ZQVCacheWithFavarite::insertFavariteContentCache(parent_school_data_test::favourite("41")));
  EXPECT_EQ(parent_school_data_test::favouriteIds(), std::vector<std::string>{"41"});
}

TEST_F(ParentSchoolData, ReadMarksTrimOnlyTheOwnersOldest) {
  user = "other";
  for (int i = 0; i < 100; ++i) ZQVCacheWithNewsListClick::insertCacheWithContentListClick("o" + std::to_string(i), "1");
  user = "20001";
  // An owner keeps 100 marks. The 101st insert pushes out mark 1 and leaves 2 to 101, while
  // "other", with exactly 100, loses none. A limit counted over all 201 inserts would have cut
  // into that owner's marks too.
  for (int i = 1; i <= 101; ++i) ZQVCacheWithNewsListClick::insertCacheWithContentListClick(std::to_string(i), "1");
  // All inserted within a second: the row order decides, so mark 1 is the oldest.
  ZQVNewsModel first, last;
  first.contentId = "1";
  last.contentId = "101";
  EXPECT_FALSE(ZQVCacheWithNewsListClick::loadContentListClickCacheWithContentList(&first));
  EXPECT_TRUE(ZQVCacheWithNewsListClick::loadContentListClickCacheWithContentList(&last));
  EXPECT_TRUE(last.isRead);
  EXPECT_EQ(ZQVCacheWithNewsListClick::allReadCountWithContentTypeId("1"), "100");
  user = "other";
  EXPECT_EQ(ZQVCacheWithNewsListClick::allReadCountWithContentTypeId("1"), "100");
  EXPECT_TRUE(ZQVCacheWithNewsListClick::checkTable());
  // Without an id the call clears all the marks of the current owner, which is "other" at this
  // point, and not just one article's.
  EXPECT_TRUE(ZQVCacheWithNewsListClick::deleteContentListClickCacheWithContentID(std::nullopt));
  EXPECT_EQ(ZQVCacheWithNewsListClick::allReadCountWithContentTypeId("1"), "0");
  // A null article is answered with false, so the call can be made without an article at hand.
  EXPECT_FALSE(ZQVCacheWithNewsListClick::loadContentListClickCacheWithContentList(nullptr));
}

// --- Discovery ---

TEST_F(ParentSchoolData, ContentTypesComeAsAListEvenFromAnOddReply) {
  // The data here is a single object where a list is expected. It must come through as an empty
  // list without an error, not as a failure.
  service.reply("/001/02/2", ok(Json{{"typeId", 3}, {"typeName", 7}}));
  std::vector<std::size_t> sizes;
  ZQVDiscoveryManager::discoveryGetContentTypeBlock([&](auto types, auto error) {
    EXPECT_FALSE(error);
    // 99 stands for no list at all. A result of {0} therefore says that the callback came exactly
    // once and brought a list with nothing in it.
    sizes.push_back(types ? types->size() : 99);
  });
  env.runUntilIdle();
  EXPECT_EQ(sizes, std::vector<std::size_t>{0});

  service.reply("/001/02/2", ok(Json::array({{{"typeId", 3}, {"typeName", 7}}})));
  std::vector<std::string> names;
  ZQVDiscoveryManager::discoveryGetContentTypeBlock([&](auto types, auto) {
    // The numbers 3 and 7 are read as the texts "3" and "7", which join to "37". Calls that bring
    // no types are passed over, so the check covers only those with content.
    if (types && !types->empty()) names.push_back(types->front()->typeId + types->front()->typeName);
  });
  env.runUntilIdle();
  EXPECT_EQ(names, std::vector<std::string>{"37"});
}

TEST_F(ParentSchoolData, ArticlesFetchLeavesEmptyTextsOut) {
  service.reply("/001/02/1", articles({5, 4}));
  // The count has no value until the callback runs, so a callback that never comes cannot pass for
  // an empty result.
  std::optional<std::size_t> count;
  ZQVDiscoveryManager::getDiscoveryArticlesBlock([&](auto list, auto) { count = list ? list->size() : 0; }, "0", "",
                                                 "2,3", "", "");
  env.runUntilIdle();
  EXPECT_EQ(count, 2u);
  // Three of the five texts passed in are empty, and their keys are missing from the request
  // instead of being sent as "". Only the type "0" and the age range remain.
  EXPECT_EQ(service.requestsTo("/001/02/1").back().params, (Json{{"contentTypeId", "0"}, {"ageArea", "2,3"}}));
}

TEST_F(ParentSchoolData, TheDotFollowsTheCandidateAgainstTheSeenMark) {
  auto list = [](const std::vector<long long>& ids) {
    std::vector<std::shared_ptr<ZQVNewsModel>> models;
    for (long long id : ids) models.push_back(ZQVNewsModel::initNSDictionary({{"contentId", id}}));
    return models;
  };
  struct Case {
    std::vector<long long> ids;
    std::string seen;
    // Three answers are possible: show the dot, hide it, or no value when there are no articles to
    // judge by.
    std::optional<bool> dot;
  };
  // The seen mark only ever rises, so the cases go up.
  const Case cases[] = {{{}, "0", std::nullopt},  {{120, 118}, "119", true}, {{120, 118}, "120", false},
                        {{118, 121}, "120", true}, {{121, 121}, "120", true}, {{3000000000LL}, "2999999999", true},
                        {{2999999999LL}, "2999999999", false}};
  for (const auto& c : cases) {
    // The id must be above the mark, not equal to it: 120 against 119 gives a dot, 120 against 120
    // does not. For {118, 121} against 120 the first id alone would give none, so later articles
    // count too. The last two cases use values beyond signed 32 bits.
    ZQVUserDefaults::setNewTypeMaxId(c.seen);
    EXPECT_EQ(ZQVDiscoveryManager::redPointForArticles(list(c.ids)), c.dot) << c.seen;
  }
}

TEST_F(ParentSchoolData, StatisticalAsksForTypeZeroAndTheFreshReplyHasTheLastWord) {
  std::vector<bool> shown;
  // The handler is set on the class and holds a reference to the local vector, so it has to be
  // removed at the end of the test, before the vector is gone.
  ZQVDiscoveryManager::setRedPointHandler([&](bool show) { shown.push_back(show); });
  ZQVUserDefaults::setNewTypeMaxId("119");
  service.reply("/001/02/1", articles({120, 118}));
  ZQVDiscoveryManager::discoveryStatistical();
  env.runUntilIdle();
  // No reply was stored before the first call, so only the fresh one speaks: 120 is above the seen
  // 119, which gives a single true.
  EXPECT_EQ(shown, std::vector<bool>{true});
  EXPECT_EQ(service.requestsTo("/001/02/1").front().params, (Json{{"contentTypeId", "0"}}));

  // A fresh empty list changes nothing (only the stored reply speaks, once) and then is the stored
  // reply itself; a failure after it changes nothing either.
  service.reply("/001/02/1", articles({}));
  ZQVDiscoveryManager::discoveryStatistical();
  env.runUntilIdle();
  EXPECT_EQ(shown, (std::vector<bool>{true, true}));
  service.reply("/001/02/1", fake::Reply::withStatus(500));
  ZQVDiscoveryManager::discoveryStatistical();
  env.runUntilIdle();
  EXPECT_EQ(shown.size(), 2u);
  ZQVDiscoveryManager::setRedPointHandler(nullptr);
}

// The favourites and the read marks, in a table made before it had its index, in a file that can
// never take it (read-only): the index is tried once while the app runs, not at every read.
TEST_F(ParentSchoolData, AnIndexTheFileCannotTakeIsTriedOnceAndTheRowsStillRead) {
  const struct {
    const char* store;
    std::string db;
    const char* createSql;
    const char* insertSql;
    // A plain function pointer takes only lambdas without captures, so each one creates what it
    // needs itself.
    bool (*reads)();
  } stores[] = {
      {"favourites", ZQVCacheWithFavarite::dbName(),
       "CREATE TABLE 'tbl_zazariRchoolFavarite' ('id' INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL  DEFAULT 1, "
       "'contentId' TEXT, 'contentPart' TEXT, 'contentTitle' TEXT, 'imgUrl' TEXT, 'tag' TEXT, 'insertTime' TEXT, "
       "'userID' TEXT, 'contentID_long' INTEGER, 'typeID' INTEGER)",
       "INSERT INTO tbl_zazariRchoolFavarite (contentId, userID) VALUES ('81', ?)",
       [] {
         auto ids = ZQVCacheWithFavarite::loadFavariteWithAllContentID();
         return ids && *ids == std::vector<std::string>{"81"};
       }},
      {"read marks", ZQVCacheWithNewsListClick::dbName(),
       "CREATE TABLE 'tbl_zazariRchoolContentListClick' ('id' INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL  DEFAULT 1, "
       "'contentId' TEXT, 'isRead' TEXT, 'insertTime' TEXT, 'userID' TEXT, 'contentTypeID' TEXT)",
       "INSERT INTO tbl_zazariRchoolContentListClick (contentId, isRead, userID) VALUES ('81', '1', ?)",
       [] {
         ZQVNewsModel article;
         article.contentId = "81";
         return ZQVCacheWithNewsListClick::loadContentListClickCacheWithContentList(&article);
       }},
  };
  IndexTries tries;
  for (const auto& store : stores) {
    SCOPED_TRACE(store.store);
    const auto file = ZQVCacheDB::dbPathWithDBName(store.db);
    ASSERT_TRUE(file);
    {
      // The file is built by hand with the older table layout, so it has to be created here,
      // before the store opens it. The block closes the connection before the file is made
      // read-only.
      SQLite::Database db(file->string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
      db.exec(store.createSql);
      SQLite::Statement insert(db, store.insertSql);
      // The stores read only the current owner's rows, so the row must carry the same id they will
      // look for.
      insert.bind(1, ZQVCacheDB::userID());
      insert.exec();
    }
    markReadOnly(*file);
    // Taking the count also resets it, so tries made before this point, including those for the
    // previous store, are left out.
    tries.take();
    for (int read = 0; read < 3; ++read) EXPECT_TRUE(store.reads());
    // Three reads, one try: the first read fails to add the index and still returns its row, and
    // the next two read without trying again.
    EXPECT_EQ(tries.take(), 1);
  }
}
