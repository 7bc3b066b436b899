/*
 * Tests the province, city and school tables of the city database and the area tree, which comes
 * from the service once and is answered from the stored reply afterwards. Most network tests
 * follow one path: a canned reply is set on the service, a load is started, the environment runs
 * until idle, and then the rows, the closure's result and the requests are checked. The index and
 * table tests also work on the database file directly through SQLite, to prepare a table or to
 * count its indexes. Where a test needs a new connection it calls closeDatabase first, since the
 * remembered tries belong to a connection and the next use opens another.
 */
#include <SQLiteCpp/SQLiteCpp.h>

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "ClassesFixture.h"
#include "classes/ZQVCityDbOperation.h"
#include "support/sql/IndexTries.h"
#include "sys/DebugLog.h"

namespace {

using sys::Json;

class CityDatabase : public ClassesFixture {
 protected:
  // Loads the area tree and returns what the closure got (nothing when it did not run).
  std::optional<std::optional<ZQVProvinceList>> loadTree() {
    // The two levels keep two outcomes apart: the outer one is empty when the closure never ran,
    // the inner one when it ran without a tree, as after a 500 reply.
    std::optional<std::optional<ZQVProvinceList>> heard;
    ZQVProvinceTableDB::loadPhasegrade([&](std::optional<ZQVProvinceList> tree) { heard = std::move(tree); });
    // The closure writes to a local by reference, so the load has to finish before this function
    // returns.
    env.runUntilIdle();
    return heard;
  }
};

// Province name, then a list of one-key objects for cities, each holding a list of one-key objects
// from area code to area name. 温州 has an empty list and the only city of 空省 holds a text instead
// of a list, so just 浙江 with 杭州 and its two areas may survive.
const Json kTree = {
    {"浙江", Json::array({Json{{"杭州", Json::array({Json{{"330106", "西湖区"}}, Json{{"330102", "上城区"}}})}},
                          Json{{"温州", Json::array()}}})},
    {"空省", Json::array({Json{{"无区市", "不是数组"}}})},
};

TEST_F(CityDatabase, TheAreaTreeKeepsOnlyCitiesWithAreasAndProvincesWithCities) {
  auto tree = ZQVProvinceTableDB::provincesFromData(kTree);
  ASSERT_EQ(tree.size(), 1u);
  EXPECT_EQ(tree[0]->provinceName, "浙江");
  ASSERT_EQ(tree[0]->citys.size(), 1u);
  const auto& city = tree[0]->citys[0];
  EXPECT_EQ(city->cityName, "杭州");
  EXPECT_EQ(city->provinceName, "浙江");
  // The tree carries codes for areas but none for cities, so a city built from it has an empty id.
  EXPECT_EQ(city->cityId, "");
  ASSERT_EQ(city->areas.size(), 2u);
  EXPECT_EQ(city->areas[0]->areaId, "330106");
  EXPECT_EQ(city->areas[0]->areaName, "西湖区");
  // An area repeats the names of the province and city it hangs under, although its own entry
  // holds just code and name.
  EXPECT_EQ(city->areas[1]->provinceName, "浙江");
  EXPECT_EQ(city->areas[1]->cityName, "杭州");
}

TEST_F(CityDatabase, EntriesOfAnotherShapeAreSkipped) {
  // The shapes go wrong one level deeper each time: the root, the value of a province, a city
  // entry, an area entry. In the last one 杭州 loses both of its entries, so the city is dropped for
  // having no areas and then 浙江 for having no cities.
  const struct {
    const char* name;
    Json data;
  } shapes[] = {
      {"null", nullptr},
      {"an array", Json::array({1, 2})},
      {"a text", "浙江"},
      {"cities not an array", Json{{"浙江", "杭州"}}},
      {"city entries not objects", Json{{"浙江", Json::array({"杭州", 3})}}},
      {"area entries not objects or empty", Json{{"浙江", Json::array({Json{{"杭州", Json::array({"西湖区", Json::object()})}}})}}},
  };
  for (const auto& s : shapes) {
    SCOPED_TRACE(s.name);
    EXPECT_TRUE(ZQVProvinceTableDB::provincesFromData(s.data).empty());
  }
}

TEST_F(CityDatabase, TheTreeIsFetchedOnceThenReadFromTheStoredReply) {
  service.reply("/00/8/0", ok(kTree));
  auto first = loadTree();
  ASSERT_TRUE(first && *first);
  EXPECT_EQ((*first)->size(), 1u);
  // loadTree would not do here: it runs the loop before it returns and would hide a closure that
  // is called late.
  std::optional<ZQVProvinceList> within;
  ZQVProvinceTableDB::loadPhasegrade([&](std::optional<ZQVProvinceList> tree) { within = std::move(tree); });
  ASSERT_TRUE(within) << "answered before the load returns";
  EXPECT_EQ(within->size(), 1u);
  // Gives a request that the second load might have started the chance to reach the service before
  // the count.
  env.runUntilIdle();
  EXPECT_EQ(service.requestsTo("/00/8/0").size(), 1u);
}

// An empty object is a valid reply, so the closure gets a tree with no provinces rather than
// nothing. Such a stored reply is not final: the second load sends request number two and gets 浙江,
// and the third finds that reply and leaves the count at two.
TEST_F(CityDatabase, AStoredTreeWithoutProvincesIsAskedForAgain) {
  service.reply("/00/8/0", ok(Json::object()));
  auto first = loadTree();
  ASSERT_TRUE(first && *first);
  EXPECT_TRUE((*first)->empty());
  service.reply("/00/8/0", ok(kTree));
  auto second = loadTree();
  ASSERT_TRUE(second && *second);
  EXPECT_EQ((*second)->size(), 1u);
  EXPECT_EQ(service.requestsTo("/00/8/0").size(), 2u);
  loadTree();
  EXPECT_EQ(service.requestsTo("/00/8/0").size(), 2u) << "a good tree is final";
}

TEST_F(CityDatabase, AFailedTreeLoadAnswersNothing) {
  service.reply("/00/8/0", fake::Reply::withStatus(500));
  auto heard = loadTree();
  // The closure must run even when the load fails, so that a waiting caller hears of it; what it
  // gets is the empty inner value.
  ASSERT_TRUE(heard);
  EXPECT_FALSE(*heard);
}

TEST_F(CityDatabase, SchoolsOfAnAreaAreFetchedOnceAndAnotherAreaNeverStoresThemAgain) {
  service.reply("/001/03/7", ok({{"s1", "第一小学"}, {"s2", "第二小学"}}));
  bool loaded = false;
  // getArray returns the rows already stored for the area, here none, and starts the fetch. The
  // closure brings no rows, it just tells that the fetch is over, so the caller reads them with a
  // second call.
  EXPECT_TRUE(ZQVSchoolTableDB::getArray("330106", [&] { loaded = true; }).empty());
  env.runUntilIdle();
  EXPECT_TRUE(loaded);
  EXPECT_EQ(paramsTo("/001/03/7"), (Json{{"areaCode", "330106"}}));
  // With rows in the table the closure must not run. It stays armed during the later runUntilIdle,
  // so a delayed call would fail the test as well.
  auto schools = ZQVSchoolTableDB::getArray("330106", [] { ADD_FAILURE() << "stored"; });
  ASSERT_EQ(schools.size(), 2u);
  EXPECT_EQ(schools[0].cityId, "330106");

  // The other area's reply lists s2 again: it stays with the first area.
  service.reply("/001/03/7", ok({{"s2", "第二小学"}, {"s3", "第三小学"}}));
  ZQVSchoolTableDB::getArray("330102", [] {});
  env.runUntilIdle();
  auto other = ZQVSchoolTableDB::getArray("330102", [] {});
  // The reply listed two schools, but s2 already has a row under 330106, so 330102 is left with
  // s3.
  ASSERT_EQ(other.size(), 1u);
  EXPECT_EQ(other[0].schoolId, "s3");
  EXPECT_EQ(ZQVSchoolTableDB::getOneItem1("s2")->cityId, "330106");
}

// The school table's indexes are made with the table: a refresh stores its schools without
// defining anything again, however many it stores.
TEST_F(CityDatabase, TheSchoolTableAndItsIndexesAreDefinedOnce) {
  // The mutex lets the sink add lines from another thread while the test reads them, and the
  // shared pointer keeps the list alive for as long as a sink holds it.
  struct Lines {
    std::mutex mutex;
    std::vector<std::string> definitions;
  };
  auto log = std::make_shared<Lines>();
  auto previous = sys::setDebugLogSink([log](const std::string& line) {
    // A search limited to position 0 is a prefix test. The five characters cut off below are "SQL:
    // ", so the kept text starts at CREATE.
    if (line.rfind("SQL: CREATE", 0) != 0) return;
    std::lock_guard lock(log->mutex);
    log->definitions.push_back(line.substr(5));
  });
  auto definitionsSoFar = [&] {
    std::lock_guard lock(log->mutex);
    // Taking the list also empties it, so each call gives the definitions made since the one
    // before. The last check depends on this: it sees what the second refresh defined, without the
    // three from the first.
    return std::exchange(log->definitions, {});
  };
  service.reply("/001/03/7", ok({{"s1", "第一小学"}, {"s2", "第二小学"}, {"s3", "第三小学"}}));
  ZQVSchoolTableDB::getArray("330106", [] {});
  env.runUntilIdle();
  EXPECT_EQ(definitionsSoFar(), (std::vector<std::string>{
                                    "CREATE TABLE SCHOOL_TABLE (cityId text,schoolId text,schoolName text)",
                                    "CREATE INDEX IF NOT EXISTS SCHOOL_TABLE_cityId ON SCHOOL_TABLE (cityId)",
                                    "CREATE INDEX IF NOT EXISTS SCHOOL_TABLE_schoolId ON SCHOOL_TABLE (schoolId)"}));
  service.reply("/001/03/7", ok({{"s4", "第四小学"}, {"s5", "第五小学"}}));
  ZQVSchoolTableDB::getArray("330102", [] {});
  env.runUntilIdle();
  EXPECT_EQ(ZQVSchoolTableDB::getArray("330102", [] {}).size(), 2u);
  EXPECT_EQ(ZQVSchoolTableDB::getOneItem1("s1")->schoolName, "第一小学");
  EXPECT_TRUE(definitionsSoFar().empty());
  // No ASSERT stands between the two calls that set the sink, so a failed check does not return
  // early and leave this sink in place for later tests.
  sys::setDebugLogSink(previous);

  SQLite::Database file(ZQVCityDbOperation::dbPath().string(), SQLite::OPEN_READONLY);
  EXPECT_EQ(file.execAndGet("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND tbl_name = 'SCHOOL_TABLE'")
                .getInt64(),
            2);
}

// A city database whose school table was made without its indexes: the first use of the table on
// a connection makes them; later uses on that connection do not look again, and the next connection
// does. A use while another connection writes cannot make them, and the next use tries again.
TEST_F(CityDatabase, ASchoolTableWithoutItsIndexesGetsThemOncePerConnection) {
  const std::string path = ZQVCityDbOperation::dbPath().string();
  // The table is prepared behind the back of the table classes, so their connection is closed
  // first and the next use meets the file as it was made here.
  ZQVCityDbOperation::closeDatabase();
  {
    SQLite::Database file(path, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    file.exec("CREATE TABLE SCHOOL_TABLE (cityId text,schoolId text,schoolName text)");
    file.exec("INSERT INTO SCHOOL_TABLE VALUES ('330106', 's1', '第一小学')");
  }
  // Counts through a connection of its own, so that looking at the indexes is not itself a use of
  // the school table.
  auto indexes = [&] {
    SQLite::Database file(path, SQLite::OPEN_READWRITE);
    return file.execAndGet("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND tbl_name = 'SCHOOL_TABLE'")
        .getInt64();
  };
  ASSERT_EQ(indexes(), 0);

  {
    SQLite::Database writer(path, SQLite::OPEN_READWRITE);
    // BEGIN IMMEDIATE takes SQLite's write lock at once, without a write. Other connections can
    // still read, but a CREATE INDEX from them fails until the ROLLBACK.
    writer.exec("BEGIN IMMEDIATE");
    ASSERT_TRUE(ZQVSchoolTableDB::getOneItem1("s1")) << "a database another connection writes to still reads";
    writer.exec("ROLLBACK");
  }
  ASSERT_EQ(indexes(), 0) << "made while another connection was writing";
  ASSERT_TRUE(ZQVSchoolTableDB::getOneItem1("s1"));
  EXPECT_EQ(indexes(), 2) << "made on the first use the database allowed";
  {
    SQLite::Database file(path, SQLite::OPEN_READWRITE);
    // Removes one of the two indexes behind the open connection. If that connection looked again,
    // the count would be back at two; staying at one shows that it remembers having looked.
    file.exec("DROP INDEX SCHOOL_TABLE_cityId");
  }
  EXPECT_EQ(ZQVSchoolTableDB::getArray("330106", [] { ADD_FAILURE() << "stored"; }).size(), 1u);
  EXPECT_EQ(indexes(), 1) << "the connection looked once";

  ZQVCityDbOperation::closeDatabase();
  EXPECT_EQ(ZQVSchoolTableDB::getOneItem1("s1")->schoolName, "第一小学");
  EXPECT_EQ(indexes(), 2) << "the next connection looks again";
}

// A file that can never take the school table's indexes (read-only) costs their making once on a
// connection, not on every use; one that cannot take them for now (full) tries at every use. The
// next connection tries again.
TEST_F(CityDatabase, SchoolIndexesAFileNeverTakesAreTriedOncePerConnectionOthersAtEveryUse) {
  const std::string path = ZQVCityDbOperation::dbPath().string();
  IndexTries tries;
  for (const auto& c : kUnwritableFiles) {
    SCOPED_TRACE(c.file);
    ZQVCityDbOperation::closeDatabase();
    std::filesystem::remove(path);
    {
      SQLite::Database file(path, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
      file.exec("CREATE TABLE SCHOOL_TABLE (cityId text,schoolId text,schoolName text)");
      file.exec("INSERT INTO SCHOOL_TABLE VALUES ('330106', 's1', '第一小学')");
    }
    ZQVCityDbOperation::openDatabase()->exec(c.pragma);
    // Discards the tries counted so far, so that the next take covers just the three uses below.
    tries.take();
    for (int use = 0; use < 3; ++use) ASSERT_EQ(ZQVSchoolTableDB::getOneItem1("s1")->schoolName, "第一小学");
    // There are two indexes and three uses: trying once on the connection makes 2, trying at each
    // use makes 3 times 2, or 6.
    EXPECT_EQ(tries.take(), c.forGood ? 2 : 6) << "each index tried once on the connection, or at every use";

    ZQVCityDbOperation::closeDatabase();
    ASSERT_TRUE(ZQVSchoolTableDB::getOneItem1("s1"));
    EXPECT_EQ(tries.take(), 2) << "the next connection tries again";
  }
  ZQVCityDbOperation::closeDatabase();
}

// A read-only file without the tables: each read finds nothing, and the table it lacks is tried
// once on the connection, not at every read; the next connection tries again.
TEST_F(CityDatabase, TablesTheFileCannotTakeAreTriedOncePerConnection) {
  const struct {
    const char* store;
    bool (*found)();
  } stores[] = {
      {"provinces", [] { return ZQVProvinceTableDB::getOneItem1("浙江") != nullptr; }},
      {"cities", [] { return ZQVCityTableDB::getOneItem1("330100") != nullptr; }},
      {"schools", [] { return ZQVSchoolTableDB::getOneItem1("s1").has_value(); }},
  };
  // The argument turns the counter from index definitions to table definitions.
  IndexTries tries("CREATE TABLE");
  for (const auto& store : stores) {
    SCOPED_TRACE(store.store);
    // The second round shows that the memory of a failed try ends with its connection: the count
    // is 1 again, neither 0 nor 3.
    for (int connection = 0; connection < 2; ++connection) {
      ZQVCityDbOperation::closeDatabase();
      ZQVCityDbOperation::openDatabase()->exec("PRAGMA query_only = 1");
      tries.take();
      for (int use = 0; use < 3; ++use) EXPECT_FALSE(store.found());
      EXPECT_EQ(tries.take(), 1) << "connection " << connection;
    }
  }
  ZQVCityDbOperation::closeDatabase();
}

TEST_F(CityDatabase, AFailedSchoolRefreshRunsTheClosureOnceAndStoresNothing) {
  service.reply("/001/03/7", fake::Reply::withStatus(500));
  int calls = 0;
  ZQVSchoolTableDB::getArray("1", [&] { ++calls; });
  env.runUntilIdle();
  EXPECT_EQ(calls, 1);
  // Nothing was stored by the failed refresh, so the same area still reads as empty. This second
  // closure counts as well, but its calls are not checked.
  EXPECT_TRUE(ZQVSchoolTableDB::getArray("1", [&] { ++calls; }).empty());
  // The second closure refers to the local counter, so pending work is finished before the test
  // returns.
  env.runUntilIdle();
}

TEST_F(CityDatabase, ProvinceAndCityTablesKeepOneRowPerName) {
  ZQVProvinceModel province;
  province.provinceName = "浙江";
  EXPECT_TRUE(ZQVProvinceTableDB::addItemPhase(province));
  EXPECT_FALSE(ZQVProvinceTableDB::addItemPhase(province));
  EXPECT_EQ(ZQVProvinceTableDB::getArrayLoadBlock(nullptr).size(), 1u);
  ZQVCityModel city;
  city.cityId = "3301";
  city.cityName = "杭州";
  city.provinceName = "浙江";
  EXPECT_TRUE(ZQVCityTableDB::addItemPhase(city));
  EXPECT_FALSE(ZQVCityTableDB::addItemPhase(city));
  // The id stays 3301 and just the name changes. One row with the new name afterwards shows that
  // the update hit the existing row and did not add another.
  city.cityName = "杭州市";
  EXPECT_TRUE(ZQVCityTableDB::updateItem(city));
  auto cities = ZQVCityTableDB::getArray("浙江");
  ASSERT_EQ(cities.size(), 1u);
  EXPECT_EQ(cities[0]->cityName, "杭州市");
  EXPECT_TRUE(ZQVCityDbOperation::dbExists());
}

}  // namespace
