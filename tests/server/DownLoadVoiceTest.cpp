#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "NetServerFixture.h"
#include "spoken/ZQVDownLoadVoice.h"
#include "spoken/ZQVDownLoadVoiceDB.h"
#include "spoken/ZQVDownLoadVoiceOperation.h"
#include "support/sql/FullDisk.h"
#include "sys/MainLoop.h"
#include "sys/Sandbox.h"
#include "sys/Text.h"

namespace {

namespace fs = std::filesystem;
using Voice = ZQVDownLoadVoice;

class DownLoadVoice : public NetServerFixture {
 protected:
  std::string url(const std::string& path) { return service.url() + path; }

  // Runs a list download to its end; "done" or "failed".
  std::string runList(const std::vector<std::string>& urls) {
    std::string outcome;
    Voice::downLoadVoiceAction([&](const auto&) { outcome = "done"; }, [&](const auto&) { outcome = "failed"; }, urls);
    env.runUntilIdle();
    return outcome;
  }
};

// The launch makes the downloads' table on the connection it keeps open: one a full disk had no
// room for is made when a voice is fetched once there is room, and the voice is recorded.
TEST_F(DownLoadVoice, ATableAFullDiskHadNoRoomForIsMadeForTheNextVoice) {
  service.serveFile("/v/full.amr", "AMR-DATA");
  auto fetch = [&] {
    Voice::downLoadVoiceAction(nullptr, nullptr, nullptr, url("/v/full.amr"));
    env.runUntilIdle();
  };
  ZQVDownLoadVoiceOperation::closeDatabase();
  {
    FullDisk disk;
    EXPECT_FALSE(ZQVDownLoadVoiceDB::create());
    fetch();
    EXPECT_FALSE(ZQVDownLoadVoiceDB::getOneItem1(url("/v/full.amr")));
  }
  {
    auto db = ZQVDownLoadVoiceOperation::openDatabase();
    ASSERT_TRUE(db);
    db->exec("PRAGMA max_page_count = 1000000");  // space freed, under the connection opened on a full disk
  }
  fetch();
  const auto found = ZQVDownLoadVoiceDB::getOneItem1(url("/v/full.amr"));
  ASSERT_TRUE(found);
  std::ifstream in(found->voicAmrPath);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), "AMR-DATA");
  ZQVDownLoadVoiceOperation::closeDatabase();
}

TEST_F(DownLoadVoice, FileNamesByUrl) {
  const std::pair<std::string, std::string> cases[] = {
      {"http://h/a.mp3", "mp3"},
      {"http://h/a.wav?f=b.amr", "amr"},  // ".amr" is tested first, anywhere in the URL
      {"http://h/A.MP3", "mp3"},
      {"http://h/voice", "wav"},
      {"http://h/a.Mp3", "wav"},
  };
  for (const auto& [u, ext] : cases) EXPECT_EQ(Voice::voiceFileName(u), sys::md5Hex(u) + "." + ext) << u;
  EXPECT_EQ(Voice::imageFileName("http://h/p.jpg"), sys::md5Hex("http://h/p.jpg") + ".png");
}

TEST_F(DownLoadVoice, DownloadsOnceThenServesTheRecord) {
  service.serveFile("/v/1.amr", "AMR-DATA");
  std::vector<ZQVRecordingVoiceModel> got;
  auto fetch = [&] {
    Voice::downLoadVoiceAction([&](const auto& r) { got.push_back(*r); }, nullptr, nullptr, url("/v/1.amr"));
    env.runUntilIdle();
  };
  fetch();
  fetch();
  EXPECT_EQ(service.requestsTo("/v/1.amr").size(), 1u);
  ASSERT_EQ(got.size(), 2u);
  for (const auto& r : got) {
    EXPECT_EQ(r.url, url("/v/1.amr"));
    EXPECT_EQ(r.voicAmrFileName, Voice::voiceFileName(url("/v/1.amr")));
    EXPECT_EQ(fs::path(r.voicAmrPath).parent_path(), sys::Sandbox::documents() / "downLoad");
    EXPECT_EQ(r.voiceTime, "0");
  }
  std::ifstream in(got[1].voicAmrPath);
  std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(content, "AMR-DATA");
}

// A voice file on disk without its record: the server has nothing after its end (416), and the
// file is a finished download, kept and recorded.
TEST_F(DownLoadVoice, AWholeFileOnDiskWithoutItsRecordIsKept) {
  service.serveFile("/v/3.amr", "AMR-WHOLE");
  const fs::path onDisk = sys::Sandbox::documents() / "downLoad" / Voice::voiceFileName(url("/v/3.amr"));
  fs::create_directories(onDisk.parent_path());
  std::ofstream(onDisk, std::ios::binary) << "AMR-WHOLE";
  std::optional<ZQVRecordingVoiceModel> got;
  std::optional<sys::Error> error;
  Voice::downLoadVoiceAction([&](const auto& r) { got = *r; }, [&](const auto& e) { error = e; }, nullptr,
                             url("/v/3.amr"));
  env.runUntilIdle();
  ASSERT_TRUE(got) << (error ? error->localizedDescription() : "no outcome");
  ASSERT_EQ(service.requestsTo("/v/3.amr").size(), 1u);
  EXPECT_EQ(service.requestsTo("/v/3.amr")[0].header("Range"), "bytes=9-");
  std::ifstream in(onDisk);
  std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(content, "AMR-WHOLE");
  EXPECT_TRUE(ZQVDownLoadVoiceDB::getOneItem1(url("/v/3.amr")));
}

TEST_F(DownLoadVoice, RecordFormReportsOnTheMainQueue) {
  service.serveFile("/v/2.mp3", "MP3");
  ZQVRecordingVoiceModel model;
  model.url = url("/v/2.mp3");
  model.voiceTime = "12";
  std::optional<ZQVRecordingVoiceModel> got;
  bool onMain = false;
  Voice::downLoadVoiceAction(
      [&](const auto& r) {
        got = r;
        onMain = sys::isMainThread();
      },
      nullptr, nullptr, model);
  env.runUntilIdle();
  ASSERT_TRUE(got);
  EXPECT_TRUE(onMain);
  EXPECT_EQ(got->voiceTime, "12");
  EXPECT_EQ(ZQVDownLoadVoiceDB::getOneItem1(model.url)->voiceTime, "12");
}

TEST_F(DownLoadVoice, FailedSingleDownloadWritesNoRecord) {
  std::optional<sys::Error> error;
  Voice::downLoadImageAction(nullptr, [&](const auto& e) { error = e; }, nullptr, url("/missing.png"));
  env.runUntilIdle();
  ASSERT_TRUE(error);
  EXPECT_EQ(error->code, 404);
  EXPECT_FALSE(ZQVDownLoadVoiceDB::getOneItem1(url("/missing.png")));
}

// A file the server does not have is skipped: the list still completes, so a homework with one
// missing voice opens and plays the others.
TEST_F(DownLoadVoice, ListSkipsAMissingFileAndCompletes) {
  service.serveFile("/v/a.amr", "A");
  service.serveFile("/v/c.amr", "C");
  EXPECT_EQ(runList({url("/v/a.amr"), url("/v/missing.amr"), url("/v/c.amr")}), "done");
  EXPECT_TRUE(ZQVDownLoadVoiceDB::getOneItem1(url("/v/a.amr")));
  EXPECT_FALSE(ZQVDownLoadVoiceDB::getOneItem1(url("/v/missing.amr")));
  EXPECT_TRUE(ZQVDownLoadVoiceDB::getOneItem1(url("/v/c.amr")));
  EXPECT_EQ(service.requestsTo("/v/missing.amr").size(), 1u);  // skipped, not retried
  EXPECT_FALSE(Voice::isAllDownDone({url("/v/a.amr"), url("/v/missing.amr")}));
  EXPECT_TRUE(Voice::isAllDownDone({url("/v/a.amr"), url("/v/c.amr")}));
  // Asked again (the screen opened once more): skipped again, done again.
  EXPECT_EQ(runList({url("/v/missing.amr")}), "done");
  EXPECT_EQ(service.requestsTo("/v/missing.amr").size(), 2u);
}

// A skipped file neither counts as a failure nor clears the failures counted before it.
TEST_F(DownLoadVoice, AMissingFileLeavesTheFailureCountAsItWas) {
  service.serveFile("/v/ok.amr", "OK");
  ASSERT_EQ(runList({url("/v/ok.amr")}), "done");
  service.reply("/v/busy.amr", fake::Reply::withStatus(503));
  ASSERT_EQ(runList({url("/v/busy.amr")}), "failed");
  EXPECT_EQ(runList({url("/v/gone.amr")}), "done");
  EXPECT_EQ(runList({url("/v/busy.amr")}), "failed");
  EXPECT_EQ(service.requestsTo("/v/busy.amr").size(), 4u) << "still raised: the second list ends at its first failure";
  // From a cleared counter, misses between failures do not end the list early.
  ASSERT_EQ(runList({url("/v/ok.amr")}), "done");
  service.reply("/v/flaky.amr", fake::Reply::withStatus(503));
  EXPECT_EQ(runList({url("/v/gone.amr"), url("/v/flaky.amr")}), "failed");
  EXPECT_EQ(service.requestsTo("/v/flaky.amr").size(), 3u);
}

TEST_F(DownLoadVoice, ListGivesUpAfterThreeFailuresInARow) {
  service.serveFile("/v/ok.amr", "OK");
  ASSERT_EQ(runList({url("/v/ok.amr")}), "done");  // a successful step clears the shared counter
  service.reply("/v/busy.amr", fake::Reply::withStatus(503));
  EXPECT_EQ(runList({url("/v/busy.amr"), url("/v/ok.amr")}), "failed");
  EXPECT_EQ(service.requestsTo("/v/busy.amr").size(), 3u);
  // The counter stays raised: the next list ends at its first failure.
  EXPECT_EQ(runList({url("/v/busy.amr")}), "failed");
  EXPECT_EQ(service.requestsTo("/v/busy.amr").size(), 4u);
}

TEST_F(DownLoadVoice, EmptyListIsDoneAtOnce) {
  EXPECT_EQ(runList({}), "done");
  EXPECT_TRUE(Voice::isAllDownDone({}));
}

TEST_F(DownLoadVoice, CacheClearingKeepsOtherFiles) {
  const fs::path dir = Voice::voiceAmrPath();
  for (const char* name : {"a.amr", "b.wav", "c.mp3", "d.png", "e.AMR", "f.txt", "g.Wav"}) std::ofstream(dir / name) << "x";
  Voice::deletePathWavAllFile();
  std::set<std::string> left;
  for (const auto& entry : fs::directory_iterator(dir)) left.insert(entry.path().filename().string());
  EXPECT_EQ(left, (std::set<std::string>{"e.AMR", "f.txt", "g.Wav"}));
}

TEST_F(DownLoadVoice, AfterClearingEverythingIsFetchedAgain) {
  service.serveFile("/v/1.amr", "A");
  runList({url("/v/1.amr")});
  ZQVDownLoadVoiceDB::emptyTable();
  Voice::deletePathAmrAllFile();
  Voice::deletePathWavAllFile();
  EXPECT_FALSE(Voice::isAllDownDone({url("/v/1.amr")}));
  runList({url("/v/1.amr")});
  EXPECT_EQ(service.requestsTo("/v/1.amr").size(), 2u);
}

TEST_F(DownLoadVoice, TableOperations) {
  EXPECT_FALSE(ZQVDownLoadVoiceDB::addItem(std::nullopt));
  // A file without its address could only be mistaken for another one.
  EXPECT_FALSE(ZQVDownLoadVoiceDB::addItem(ZQVRecordingVoiceModel{"", "y.mp3", "", "2"}));
  EXPECT_TRUE(ZQVDownLoadVoiceDB::getArray().empty());
  EXPECT_FALSE(ZQVDownLoadVoiceDB::getOneItem1(""));
  ZQVRecordingVoiceModel item{"http://h/x.amr", "x.amr", "", ""};
  EXPECT_TRUE(ZQVDownLoadVoiceDB::addItem(item));
  EXPECT_FALSE(ZQVDownLoadVoiceDB::create());  // made already
  item.voiceTime = "9";
  EXPECT_TRUE(ZQVDownLoadVoiceDB::updateItem(item));
  const auto all = ZQVDownLoadVoiceDB::getArray();
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0].voiceTime, "9");
  EXPECT_EQ(all[0].voicAmrPath, Voice::voiceAmrFilePath("x.amr"));
}

}  // namespace
