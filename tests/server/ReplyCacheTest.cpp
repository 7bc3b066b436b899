/*
 * Checks the on-disk cache of server replies: which requests and replies are stored, for whom, and
 * how long a stored reply counts as fresh. A reply and its time stamp are written together but
 * read apart: loading gives the reply whatever its age, and a second call judges the stamp. Both
 * are kept per user, so the tests switch the fixture's user, and they move its clock to age a
 * stamp. Some tests damage or count the files themselves to pin what the cache does with them.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <sys/stat.h>

#include "ServerFixture.h"
#include "server/ZQVCache.h"
#include "server/ZQVCacheBase.h"
#include "server/ZQVCacheTime.h"
#include "sys/Json.h"

namespace {

using sys::Json;
namespace fs = std::filesystem;

class ReplyCache : public ServerFixture {
 protected:
  // A reply that passes each rule tested here: result is 1, nothing in it is null and it has no
  // session key, so it is read back exactly as written.
  const Json ok{{"result", 1}, {"msg", ""}, {"data", {{"list", {1, 2}}}}};
};

// A request is refused when a parameter's text parses to a JSON object whose pageIndex is not 1.
// The first object with any member decides: with a = {} and b = {"pageIndex":3}, a is skipped and
// b refuses, but with a = {"x":1} the search ends at a and the reply is cached. Arrays, plain
// values such as "2" and parameters that are not text decide nothing.
TEST_F(ReplyCache, OnlyFirstPagesAreCached) {
  struct Case {
    const char* name;
    Json body;
    bool cached;
  };
  const Case cases[] = {
      {"no parameters", nullptr, true},
      {"JSON text with pageIndex 2", {{"q", R"({"pageIndex":2})"}}, false},
      {"JSON text with pageIndex 1", {{"q", R"({"pageIndex":1})"}}, true},
      {"JSON text with pageIndex \"1\"", {{"q", R"({"pageIndex":"1"})"}}, true},
      {"JSON text with null pageIndex", {{"q", R"({"pageIndex":null})"}}, false},
      {"JSON text without pageIndex", {{"q", R"({"a":2})"}}, true},
      {"plain pageIndex 2", {{"pageIndex", "2"}}, true},
      {"nested object", {{"q", {{"pageIndex", 2}}}}, true},
      {"JSON array text, then a deciding object", {{"a", "[1,2]"}, {"b", R"({"pageIndex":3})"}}, false},
      {"empty JSON object, then a deciding one", {{"a", "{}"}, {"b", R"({"pageIndex":3})"}}, false},
      {"first object decides", {{"a", R"({"x":1})"}, {"b", R"({"pageIndex":3})"}}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A null body in the table stands for a request without parameters, which the cache takes as a
    // null pointer.
    const Json* body = c.body.is_null() ? nullptr : &c.body;
    EXPECT_EQ(ZQVCache::shouldSaveCacheWithBody(body), c.cached);
    EXPECT_EQ(ZQVCache::writeCacheWithPath("/05/1", body, ok), c.cached);
    EXPECT_EQ(ZQVCache::loadCacheWithPath("/05/1", body).has_value(), c.cached);
  }
}

TEST_F(ReplyCache, ServesOnlyRepliesWithResultOne) {
  // The order matters, as each case writes over the same request. The 0 case shows that a failing
  // reply replaces the served one before it. The null reply is not stored at all, so the "2" reply
  // is still there and is what gets refused; right after a served case, the null case would find a
  // reply.
  const std::pair<Json, bool> cases[] = {{1, true}, {"1", true}, {0, false}, {"2", false}, {nullptr, false}};
  for (const auto& [result, served] : cases) {
    Json reply = ok;
    reply["result"] = result;
    ZQVCache::writeCacheWithPath("/05/1", nullptr, reply);
    EXPECT_EQ(ZQVCache::loadCacheWithPath("/05/1", nullptr).has_value(), served) << result;
  }
}

TEST_F(ReplyCache, StoredReplyLosesItsSessionKey) {
  Json reply = ok;
  reply["sessionKey"] = "secret;device;u1";
  ZQVCache::writeCacheWithPath("/05/1", nullptr, reply);
  // Comparing with the whole of ok shows that the key is gone and that no other field was touched.
  EXPECT_EQ(ZQVCache::loadCacheWithPath("/05/1", nullptr), ok);
}

// A reply holding a JSON null anywhere is not stored: the earlier reply and its stamp stay.
TEST_F(ReplyCache, AReplyWithANullKeepsTheEarlierOne) {
  ASSERT_TRUE(ZQVCache::writeCacheWithPath("/05/1", nullptr, ok));
  const Json stamps = ZQVCache::cacheOutOfTime();
  // Moves the clock so that a renewed stamp would read 08:01:00 and differ from the saved
  // 08:00:00.
  env.advance(60);
  for (const Json& withNull : {Json{{"result", 1}, {"data", nullptr}},
                               Json{{"result", 1}, {"data", {{"list", {1, nullptr}}}}}}) {
    SCOPED_TRACE(withNull.dump());
    EXPECT_FALSE(ZQVCache::writeCacheWithPath("/05/1", nullptr, withNull));
    EXPECT_EQ(ZQVCache::loadCacheWithPath("/05/1", nullptr), ok);
    EXPECT_EQ(ZQVCache::cacheOutOfTime(), stamps) << "no stamp renewed";
  }
}

// The adder returns an object as it came, with or without a key, and gives nothing for an array.
TEST_F(ReplyCache, SessionKeyAdderAndIgnoreListAreInert) {
  const Json withKey{{"sessionKey", "k"}, {"a", 1}};
  EXPECT_EQ(ZQVCache::addSessionKeyWithCache(withKey), withKey);
  EXPECT_EQ(ZQVCache::addSessionKeyWithCache(ok), ok);
  EXPECT_FALSE(ZQVCache::addSessionKeyWithCache(Json::array({1})));
  EXPECT_TRUE(ZQVCache::ignoreList().empty());
  EXPECT_FALSE(ZQVCache::urlInIgnore("/05/1"));
}

TEST_F(ReplyCache, LoadingAnUnknownRequestLeavesAnEmptyFile) {
  EXPECT_FALSE(ZQVCache::loadCacheWithPath("/05/9", nullptr));
  const fs::path file = ZQVCacheBase::filePathWithFileName(ZQVCache::requestKey("/05/9", nullptr));
  EXPECT_TRUE(fs::exists(file));
  // The lookup takes the bare file name, not the path, and reads the new file as an object without
  // members.
  EXPECT_EQ(ZQVCacheBase::cacheWithFileName(file.filename().string()), Json::object());
}

TEST_F(ReplyCache, DamagedFileReadsAsEmpty) {
  ZQVCache::writeCacheWithPath("/05/1", nullptr, ok);
  // Opening the stream empties the file first, so the cut-off JSON is all that it holds.
  std::ofstream(ZQVCacheBase::filePathWithFileName(ZQVCache::requestKey("/05/1", nullptr))) << "{\"cache\": {tru";
  EXPECT_FALSE(ZQVCache::loadCacheWithPath("/05/1", nullptr));
}

TEST_F(ReplyCache, EachUserHasRepliesAndStampsOfTheirOwn) {
  const Json body{{"classId", "c1"}};
  user = "alice";
  ZQVCache::writeCacheWithPath("/05/1", &body, ok);
  // True means still fresh, although the name reads like the opposite.
  EXPECT_TRUE(ZQVCache::cacheOutofTimeWithPath("/05/1", &body, 60));
  user = "bob";
  EXPECT_FALSE(ZQVCache::loadCacheWithPath("/05/1", &body));
  EXPECT_FALSE(ZQVCache::cacheOutofTimeWithPath("/05/1", &body, 60));
  user.reset();
  // With nobody signed in, the replies of the last user must not show through.
  EXPECT_FALSE(ZQVCache::loadCacheWithPath("/05/1", &body));
  user = "alice";
  EXPECT_EQ(ZQVCache::loadCacheWithPath("/05/1", &body), ok);
}

// A reply is fresh while its age is below the limit: 3599 s passes a limit of 3600 and 3600 s does
// not. A limit of zero or less makes nothing fresh, and neither does a missing stamp.
TEST_F(ReplyCache, FreshnessByStampAge) {
  // Stamped at 08:00:00; fresh for 3600 s until just before 09:00:00.
  ZQVCache::writeCacheWithPath("/05/1", nullptr, ok);
  env.advance(3599);
  EXPECT_TRUE(ZQVCache::cacheOutofTimeWithPath("/05/1", nullptr, 3600));
  EXPECT_FALSE(ZQVCache::cacheOutofTimeWithPath("/05/1", nullptr, 0));
  EXPECT_FALSE(ZQVCache::cacheOutofTimeWithPath("/05/1", nullptr, -5));
  env.advance(1);
  EXPECT_FALSE(ZQVCache::cacheOutofTimeWithPath("/05/1", nullptr, 3600));
  EXPECT_FALSE(ZQVCache::cacheOutofTimeWithPath("/05/2", nullptr, 3600));  // never stamped
}

// A stamp is read as a date alone or as a date with a two-digit hour and seconds; "9:00" is
// neither and gives nothing. Unlike the freshness check by path, isValidDataWithOutOfTime takes a
// limit of 0 and a missing stamp as valid, so the two cannot stand in for each other.
TEST_F(ReplyCache, StampsAndTheirReading) {
  EXPECT_EQ(ZQVCacheTime::currentTime(), "2026-03-02 08:00:00");
  EXPECT_EQ(ZQVCacheTime::getTime(7), "07");
  EXPECT_EQ(ZQVCacheTime::getTime(12), "12");
  EXPECT_EQ(ZQVCacheTime::dateFromString("2026-03-02"), env.now());  // a date alone is 08:00:00
  EXPECT_EQ(ZQVCacheTime::dateFromString("2026-03-02 09:00:00"), env.now() + 3600);
  EXPECT_FALSE(ZQVCacheTime::dateFromString("2026-03-02 9:00"));
  EXPECT_EQ(ZQVCacheTime::dateFormat10Length("2026-03-02 09:00:00"), "2026-03-02");
  EXPECT_TRUE(ZQVCacheTime::isValidDataWithOutOfTime(0, "2020-01-01 00:00:00"));
  EXPECT_TRUE(ZQVCacheTime::isValidDataWithOutOfTime(60, std::nullopt));
  EXPECT_FALSE(ZQVCacheTime::isValidDataWithOutOfTime(60, "garbage"));
}

// Only the first piece between & signs that starts with sessionKey is dropped, together with one
// &. The match is by prefix, so sessionKeyX=1 goes too, while a second sessionKey piece stays.
TEST_F(ReplyCache, ArgumentTextLosesItsSessionKeyPiece) {
  const std::pair<const char*, const char*> cases[] = {
      {"a=1&sessionKey=x&b=2&sessionKey=y", "a=1&b=2&sessionKey=y"},
      {"a=1", "a=1"},
      {"", ""},
      {"sessionKey", ""},
      {"sessionKey=1&", ""},
      {"sessionKey=1&b=2", "b=2"},
      {"a&sessionKey", "a"},
      {"a&", "a&"},
      {"&&", "&&"},
      {"a&&sessionKeyX=1&b", "a&&b"},
      {"sessionKe=1&b", "sessionKe=1&b"},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(ZQVCacheBase::getArgsWithPostData(text), expected) << text;

  // These values are JSON strings holding text: "[1]" is three characters, not an array. Blanks or
  // a byte order mark before an object are skipped, and whatever does not parse to an object gives
  // an empty one.
  const std::pair<Json, Json> dictionaries[] = {
      {Json(R"({"a":1})"), Json{{"a", 1}}},
      {Json(" \n\t{\"a\":1}"), Json{{"a", 1}}},
      {Json("\xEF\xBB\xBF{\"a\":1}"), Json{{"a", 1}}},
      {Json("[1]"), Json::object()},
      {Json("c1"), Json::object()},
      {Json(""), Json::object()},
      {Json("{broken"), Json::object()},
  };
  for (const auto& [value, expected] : dictionaries) EXPECT_EQ(ZQVCacheBase::dicFromString(value), expected) << value;
}

// Renewing a stamp the file already holds leaves the file alone; a later one is written.
TEST_F(ReplyCache, StampRenewalWritesOnlyWhatChanges) {
  const fs::path stamps = ZQVCacheBase::filePathWithFileName(ZQVCacheBase::fileNameWithCacheOutOfTime());
  ZQVCache::updateCacheOutOfTimeWithPath("/05/1", nullptr);
  // Tells a rewrite from no write: a file replaced by a new one has another inode, even with the
  // same content.
  const auto inode = [&] {
    struct stat info {};
    return ::stat(stamps.c_str(), &info) == 0 ? info.st_ino : 0;
  };
  const auto first = inode();
  ZQVCache::updateCacheOutOfTimeWithPath("/05/1", nullptr);
  EXPECT_EQ(inode(), first) << "the same stamp again: not rewritten";
  env.advance(5);
  ZQVCache::updateCacheOutOfTimeWithPath("/05/1", nullptr);
  EXPECT_EQ(ZQVCache::cacheOutOfTime().at(ZQVCache::freshnessKey("/05/1", nullptr)), "2026-03-02 08:00:05");
  std::ofstream(stamps, std::ios::trunc) << "{\"cache\": {tru";  // damaged: the stamp is written anew
  ZQVCache::updateCacheOutOfTimeWithPath("/05/1", nullptr);
  EXPECT_EQ(ZQVCache::cacheOutOfTime().at(ZQVCache::freshnessKey("/05/1", nullptr)), "2026-03-02 08:00:05");
}

TEST_F(ReplyCache, ClearingKeepsTheDatabases) {
  // The directory has to be there first, since the streams below create files but no directories.
  ASSERT_TRUE(ZQVCacheBase::cacheDirectoryExist());
  const fs::path dir = ZQVCacheBase::cachePath();
  std::ofstream(dir / "aaaa", std::ios::binary) << std::string(1024, 'x');
  std::ofstream(dir / "bbbb", std::ios::binary) << std::string(1024, 'y');
  std::ofstream(dir / "COOT", std::ios::binary) << std::string(512, 'z');
  std::ofstream(dir / "user.db", std::ios::binary) << std::string(4096, 'd');
  // 1024 + 1024 + 512 = 2560 bytes; the 4096 of user.db are left out. Clearing reports the same
  // sum in units of 1024 bytes, 2560 / 1024 = 2.5, as text with six decimals.
  EXPECT_EQ(ZQVCacheBase::getCacheFileSize(), 2560);
  EXPECT_EQ(ZQVCacheBase::clearAllCache(), (Json{{"fileSize", "2.500000"}, {"fileCount", "3"}}));
  EXPECT_TRUE(fs::exists(dir / "user.db"));
  EXPECT_FALSE(fs::exists(dir / "COOT"));
  EXPECT_EQ(ZQVCacheBase::getFileSizeFromPath(dir / "missing"), "0");
}

}  // namespace
