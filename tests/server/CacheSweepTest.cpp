/*
 * Checks what the sweeps of the cache and voice folders remove and what they must leave. A file is
 * protected by a token from ZQVHeldFiles::hold for as long as a token for it lives, and the reply
 * cache also spares databases with their side files. The tests write small files, take holds, run
 * a sweep and compare what is left. The last one downloads from the fixture's local service to
 * follow a voice through table, folder and a second fetch.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "NetServerFixture.h"
#include "server/ZQVCacheBase.h"
#include "server/ZQVHeldFiles.h"
#include "spoken/ZQVDownLoadVoice.h"
#include "spoken/ZQVDownLoadVoiceDB.h"
#include "sys/Json.h"

namespace {

namespace fs = std::filesystem;
using Voice = ZQVDownLoadVoice;

class CacheSweep : public NetServerFixture {
 protected:
  static void write(const fs::path& path) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << "x";
  }
  // Lists regular files at any depth by their path relative to dir, so "sub/free.wav" and a file
  // directly in dir stay distinct.
  static std::set<std::string> namesIn(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
      if (entry.is_regular_file()) names.insert(fs::relative(entry.path(), dir).string());
    }
    return names;
  }
  std::string url(const std::string& path) { return service.url() + path; }
};

// SQLite keeps a journal, a write-ahead log and its index beside a database while writing.
TEST_F(CacheSweep, ReplyCacheClearingSparesDatabasesTheirJournalsAndHeldFiles) {
  ASSERT_TRUE(ZQVCacheBase::cacheDirectoryExist());
  const fs::path dir = ZQVCacheBase::cachePath();
  const struct {
    const char* name;
    bool kept;
  } cases[] = {
      {"20001_cache.db", true},        {"20001_cache.db-journal", true}, {"20001_cache.db-wal", true},
      {"20001_cache.db-shm", true},    {"20002/other.db", true},         {"20002/other.db-wal", true},
      {"reply", false},                {"COOT", false},                  {"notes-wal", false},
      {"db-journal.txt", false},       {"held.amr", true},               {"sub/held again.wav", true},
      {"sub/free.wav", false},
  };
  for (const auto& c : cases) write(dir / c.name);
  // Both tokens have to stay in named variables until after the sweep; a discarded result would
  // end the hold at once.
  const auto first = ZQVHeldFiles::hold((dir / "held.amr").string());
  // Another spelling of the same file is the same hold.
  const auto second = ZQVHeldFiles::hold((dir / "sub" / "." / "held again.wav").string());

  ZQVCacheBase::clearAllCache();
  const auto left = namesIn(dir);
  for (const auto& c : cases) EXPECT_EQ(left.count(fs::path(c.name).string()), c.kept ? 1u : 0u) << c.name;
}

TEST_F(CacheSweep, AHoldLastsAsLongAsItsTokens) {
  const fs::path file = fs::path(Voice::voiceWavPath()) / "r1.wav";
  write(file);
  auto one = ZQVHeldFiles::hold(file.string());
  auto two = ZQVHeldFiles::hold(file.string());
  // Despite its name, this call sweeps the folder given by voiceWavPath, which is where r1.wav was
  // written.
  Voice::deletePathAmrAllFile();
  EXPECT_TRUE(fs::exists(file));
  // Two holds on one file are counted: dropping the first changes nothing, and only the second
  // reset lets the sweep take the file.
  one.reset();
  EXPECT_TRUE(ZQVHeldFiles::isHeld(file.string())) << "still held by the other";
  Voice::deletePathAmrAllFile();
  EXPECT_TRUE(fs::exists(file));
  two.reset();
  EXPECT_FALSE(ZQVHeldFiles::isHeld(file.string()));
  Voice::deletePathAmrAllFile();
  EXPECT_FALSE(fs::exists(file));

  // An empty path yields no token and is never held.
  EXPECT_FALSE(ZQVHeldFiles::hold(""));
  EXPECT_FALSE(ZQVHeldFiles::isHeld(""));
}

TEST_F(CacheSweep, DownloadSweepSkipsHeldRecordingsOnly) {
  const fs::path downloads = Voice::voiceAmrPath();
  write(downloads / "queued.amr");
  write(downloads / "played.amr");
  write(downloads / "picture.png");
  const auto queued = ZQVHeldFiles::hold((downloads / "queued.amr").string());
  // This one sweeps the folder given by voiceAmrPath, whatever the file type: the picture goes as
  // well, and only the held recording stays.
  Voice::deletePathWavAllFile();
  EXPECT_EQ(namesIn(downloads), (std::set<std::string>{"queued.amr"}));
}

// The sweep empties the table, then the folder: a download ending in between records a file that
// is then removed.
TEST_F(CacheSweep, ARecordWhoseFileIsGoneCountsAsNoneAndIsFetchedAgain) {
  service.serveFile("/v/late.amr", "LATE");
  std::optional<ZQVRecordingVoiceModel> got;
  Voice::downLoadVoiceAction([&](const auto& r) { got = r; }, nullptr, nullptr, url("/v/late.amr"));
  // Runs the pending work to its end, so the callback has filled got and the table has its record
  // before the checks.
  env.runUntilIdle();
  ASSERT_TRUE(got);
  ASSERT_TRUE(ZQVDownLoadVoiceDB::getOneItem1(url("/v/late.amr")));

  Voice::deletePathWavAllFile();
  EXPECT_FALSE(ZQVDownLoadVoiceDB::getOneItem1(url("/v/late.amr")));
  EXPECT_FALSE(Voice::isAllDownDone({url("/v/late.amr")}));

  // Cleared so that the next ASSERT can pass only through the second callback.
  got.reset();
  Voice::downLoadVoiceAction([&](const auto& r) { got = r; }, nullptr, nullptr, url("/v/late.amr"));
  env.runUntilIdle();
  ASSERT_TRUE(got);
  // Two requests show that the second call went back to the service and did not answer from an old
  // record.
  EXPECT_EQ(service.requestsTo("/v/late.amr").size(), 2u);
  EXPECT_TRUE(fs::exists(got->voicAmrPath));
  EXPECT_TRUE(ZQVDownLoadVoiceDB::getOneItem1(url("/v/late.amr")));
}

}  // namespace
