#include <SQLiteCpp/SQLiteCpp.h>

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "GroupsFixture.h"
#include "support/sql/FileLocks.h"
#include "groups/ZQVChatAsyncBlockRequest.h"
#include "groups/ZQVChatBaseDB.h"
#include "groups/ZQVChatClassMemberDB.h"
#include "groups/ZQVClassMemberModel.h"
#include "server/ZQVCacheDB.h"
#include "sys/DebugLog.h"
#include "sys/Json.h"
#include "sys/MainLoop.h"

namespace {

using sys::Json;

struct InsertEndListener : ZQVChatClassMemberDBDelegate {
  int calls = 0;
  bool onMainLoop = true;
  void insertEnd() override {
    ++calls;
    onMainLoop = onMainLoop && sys::isMainThread();
  }
};

Json memberMaps(int count) {
  Json maps = Json::array();
  for (int i = 0; i < count; ++i) {
    maps.push_back({{"userId", std::to_string(30000 + i)}, {"realName", "学生" + std::to_string(i)}, {"userType", "S"}});
  }
  return maps;
}

Json classReply(int pupils) {
  return {{"classId", "7001"},
          {"teachers", Json::array({{{"userId", "20009"}, {"realName", "王老师"}, {"userType", "T"}}})},
          {"students", memberMaps(pupils)}};
}

ZQVClassMembers members(int count) {
  ZQVClassMembers all;
  for (const auto& map : memberMaps(count)) all.push_back(ZQVClassMemberModel::memberWithClassMembers(map, "7001"));
  return all;
}

// Another connection takes the signed-in user's file the moment a write transaction begins on it,
// before that transaction has its lock, and keeps it until let go. It hears of the begin through
// the debug log, where every statement is written as it starts.
class TakesTheFileAtTheNextWrite {
 public:
  TakesTheFileAtTheNextWrite() {
    previous_ = sys::setDebugLogSink([state = state_](const std::string& line) {
      if (line.rfind("SQL: BEGIN", 0) != 0) return;
      std::lock_guard lock(state->mutex);
      if (!state->other && !state->taken) state->other.emplace();
      state->taken = true;
    });
  }
  ~TakesTheFileAtTheNextWrite() {
    sys::setDebugLogSink(previous_);
    letGo();
  }
  bool taken() {
    std::lock_guard lock(state_->mutex);
    return state_->taken;
  }
  void letGo() {
    std::lock_guard lock(state_->mutex);
    state_->other.reset();  // rolled back
  }

 private:
  struct State {
    std::mutex mutex;
    std::optional<OtherWriter> other;
    bool taken = false;
  };
  std::shared_ptr<State> state_ = std::make_shared<State>();
  sys::DebugLogSink previous_;
};

class ClassMemberStore : public GroupsFixture {
 protected:
  ClassMemberStore() { ZQVChatClassMemberDB::instance().addDelegate(listener); }
  ~ClassMemberStore() override { ZQVChatClassMemberDB::instance().removeDelegate(); }

  std::size_t storedRows() { return ZQVChatClassMemberDB::loadAllClassMembersWithClassID("7001").size(); }

  std::shared_ptr<InsertEndListener> listener = std::make_shared<InsertEndListener>();
};

}  // namespace

// The store waits for the other writer instead of losing its rows half-way, and the screen hears
// of them on the main loop.
TEST_F(ClassMemberStore, AClassStoredWhileAnotherConnectionWritesIsAllThereOnceItLetsGo) {
  ASSERT_TRUE(ZQVChatClassMemberDB::createTableOrColumnWithClassMembersWithClassID("7001"));
  LockWaitWatch watch;
  OtherWriter other;
  std::thread letGo([&] {
    watch.awaitWaiter();
    other.transaction.commit();
  });
  const bool stored = ZQVChatClassMemberDB::insertOrUpdateClassMembers(members(200), "7001");
  watch.stopWatching();
  letGo.join();

  EXPECT_TRUE(stored);
  EXPECT_EQ(storedRows(), 200u);
  EXPECT_EQ(listener->calls, 0) << "heard on the main loop, not on the storing thread";
  env.runUntilIdle();
  EXPECT_EQ(listener->calls, 1);
  EXPECT_TRUE(listener->onMainLoop);
}

// While another connection never lets go, nothing is stored and nobody is told it was: not the
// table's listener, not the caller of the store, not the screen that asked for the class.
TEST_F(ClassMemberStore, AWriteThatCannotBeMadeIsReportedAsNotStored) {
  ASSERT_TRUE(ZQVChatClassMemberDB::createTableOrColumnWithClassMembersWithClassID("7001"));
  service.reply("/001/04/1", {{"result", "1"}, {"msg", ""}, {"data", classReply(3)}});
  LockWaitWatch watch(/*hurried=*/true);
  std::optional<OtherWriter> other(std::in_place);

  EXPECT_FALSE(ZQVChatClassMemberDB::insertOrUpdateClassMembers(members(3), "7001"));
  bool stored = true;
  EXPECT_TRUE(ZQVClassMemberModel::classMemberInDictionary(classReply(3), ZQVChatBaseDB::dbName(), stored));
  EXPECT_FALSE(stored);

  std::shared_ptr<ZQVClassMemberModel> answered;
  std::string message = "<not called>";
  ZQVChatAsyncBlockRequest::sharedInstance()->asyncFetchClassListWithClassID(
      "7001",
      [&](const auto& model, const auto& error) {
        answered = model;
        message = zqvMessageOf(error);
      },
      true);
  env.runUntilIdle();
  EXPECT_EQ(answered, nullptr);
  EXPECT_EQ(message, "获取班级成员信息失败，请稍后重试");
  EXPECT_EQ(listener->calls, 0);

  other.reset();  // rolled back
  EXPECT_EQ(storedRows(), 0u);
}

// The class's new rows cannot be written (another writer keeps the file past the busy timeout): the
// old rows stay, the screen hears the class page's own words, and the reply is not counted fresh, so
// the next opening asks the service again instead of showing the old rows for an hour.
TEST_F(ClassMemberStore, AClassWhoseNewRowsCannotBeWrittenKeepsItsOldOnesAndIsAskedForAgain) {
  ASSERT_TRUE(ZQVChatClassMemberDB::insertOrUpdateClassMembers(members(2), "7001"));
  env.runUntilIdle();
  service.reply("/001/04/1", {{"result", "1"}, {"msg", ""}, {"data", classReply(3)}});
  LockWaitWatch watch(/*hurried=*/true);
  std::string message = "<not called>";
  auto fetch = [&] {
    message = "<not called>";
    ZQVChatAsyncBlockRequest::sharedInstance()->asyncFetchClassListWithClassID(
        "7001", [&](const auto&, const auto& error) { message = zqvMessageOf(error); }, false);
    env.runUntilIdle();
  };
  {
    TakesTheFileAtTheNextWrite taker;
    fetch();
    ASSERT_TRUE(taker.taken());
    EXPECT_EQ(message, "获取班级成员信息失败，请稍后重试");
    taker.letGo();
  }
  const auto kept = ZQVChatClassMemberDB::loadAllClassMembersWithClassID("7001");
  ASSERT_EQ(kept.size(), 2u) << "the old rows stay";
  EXPECT_EQ(kept[0]->userID, "30000");

  fetch();
  EXPECT_EQ(service.requestsTo("/001/04/1").size(), 2u) << "asked again";
  EXPECT_EQ(message, "<none>");
  EXPECT_EQ(storedRows(), 4u);
  fetch();
  EXPECT_EQ(service.requestsTo("/001/04/1").size(), 2u) << "a stored reply is fresh for an hour";
}

// A large class is still being read when its user signs out and another signs in: its rows go
// into the file of the user who asked, and the next user hears nothing of it.
TEST_F(ClassMemberStore, AClassReadDuringASignInIsStoredForTheUserWhoAskedForIt) {
  ASSERT_TRUE(ZQVChatClassMemberDB::createTableOrColumnWithClassMembersWithClassID("7001"));
  service.reply("/001/04/1", {{"result", "1"}, {"msg", ""}, {"data", classReply(50)}});
  LockWaitWatch watch;
  OtherWriter other;
  std::thread signIn([&] {
    // The reading is held up at its first write; the next user signs in meanwhile.
    watch.awaitWaiter();
    user = "20002";
    other.transaction.commit();
  });
  int completions = 0;
  ZQVChatAsyncBlockRequest::sharedInstance()->asyncFetchClassListWithClassID(
      "7001", [&](const auto&, const auto&) { ++completions; }, true);
  env.runUntilIdle();
  watch.stopWatching();
  signIn.join();

  EXPECT_EQ(completions, 0);
  ASSERT_EQ(*user, "20002");
  EXPECT_EQ(storedRows(), 0u) << "nothing in the next user's file";
  user = "20001";
  EXPECT_EQ(storedRows(), 51u);
}
