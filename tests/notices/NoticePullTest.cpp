#include <gtest/gtest.h>
#include <sqlite3.h>

#include <SQLiteCpp/SQLiteCpp.h>
#include <atomic>
#include <chrono>
#include <thread>
#include <cstdio>

#include "NoticeFixture.h"
#include "accounts/StoredSignIn.h"
#include "accounts/ZQVUserInformation.h"
#include "notices/NoticeUser.h"
#include "notices/ZQVNoticeRequests.h"
#include "notices/ZQVNotificationDatabaseOperation.h"
#include "notices/ZQVNotificationReceiveDB.h"
#include "server/ZQVUserDefaults.h"
#include "support/core/Patience.h"
#include "studyfeed/feed/ZQVOperationStudyDynamic.h"
#include "studyfeed/feed/ZQVStudyDynamicDB.h"
#include "studyfeed/feed/ZQVStudyDynamicDatabaseOperation.h"
#include "studyfeed/feed/ZQVStudyDynamicModel.h"
#include "sys/DispatchQueue.h"
#include "sys/MainLoop.h"
#include "sys/Json.h"
#include "sys/Text.h"
#include "sys/UserDefaults.h"

using sys::Json;
using Op = ZQVOperationNotificatio;

class NoticePull : public NoticeFixture {
 protected:
  // Pulls with `reply` as the service's answer; true when the completion ran.
  bool pull(const fake::Reply& reply) {
    service.reply("/02/5/0", reply);
    bool done = false;
    ZQVMessagesRequest::requestWithMsgList([&done] { done = true; });
    env.runUntilIdle();
    return done;
  }
  bool pull(const Json& data) { return pull(fake::Reply::result(1, "", data)); }
  // The service answers the messages of `all` newer than the pull's "lastId", in their order.
  void serveNewerThanLastId(const Json& all) {
    service.handle("/02/5/0", [all](const fake::Request& request) {
      const long long last = sys::integerValue(request.params.value("lastId", ""));
      Json data = Json::array();
      for (const auto& m : all) {
        if (sys::integerValue(m["noticeId"].get<std::string>()) > last) data.push_back(m);
      }
      return fake::Reply::result(1, "", data);
    });
  }
  // Pulls; the "lastId" the pull asked from.
  std::string pullAndAsked() {
    bool done = false;
    ZQVMessagesRequest::requestWithMsgList([&done] { done = true; });
    env.runUntilIdle();
    EXPECT_TRUE(done);
    return service.requestsTo("/02/5/0").back().params.value("lastId", "");
  }
  static Json message(const std::string& id, const Json& kind, const std::string& sendTime = "2026-03-01 09:00:00") {
    return Json{{"noticeId", id}, {"noticeType", kind}, {"sendTime", sendTime}, {"title", "t" + id},
                {"content", "c" + id}, {"sendUserId", "9"}};
  }
};

TEST_F(NoticePull, ParametersOfAFirstPull) {
  ASSERT_TRUE(pull(Json::array()));
  const auto asked = service.requestsTo("/02/5/0");
  ASSERT_EQ(asked.size(), 1u);
  const Json& p = asked[0].params;
  EXPECT_EQ(p["userId"], "20001");
  EXPECT_EQ(p["lastId"], "0");
  EXPECT_EQ(p["objectType"], "0");
  EXPECT_EQ(p["classIds"], Json::array());
  EXPECT_EQ(p["noticeTypes"], (Json{"1", "2", "4", "7", "8", "9"}));
  EXPECT_EQ(p["startDate"], "2026-03-02");
  EXPECT_EQ(p["status"], "");
}

TEST_F(NoticePull, LastIdIsTheGreaterByNumber) {
  struct Case {
    std::string received, feed, expected;
  } const cases[] = {{"120", "118", "120"}, {"115", "118", "118"}, {"10", "9", "10"},
                     {"9", "10", "10"},     {"7", "7", "7"},       {"x", "3", "3"}};
  for (const auto& c : cases) EXPECT_EQ(ZQVMessagesRequest::lastIdOf(c.received, c.feed), c.expected) << c.received;

  // Through the tables: feed ids "9" and "10" are numbers, not texts.
  for (const char* id : {"9", "10"}) {
    auto item = ZQVStudyDynamicModel::studyDynamicWithDic(Json{{"noticeId", id}, {"learningDynaContent", "{}"}});
    item->loginUserId = signedInUserId().value_or("");
    ZQVOperationStudyDynamic::addStudyDynamicModelToDB(item);
  }
  store("8", "1");
  EXPECT_EQ(ZQVMessagesRequest::msgListParams()["lastId"], "10");
}

TEST_F(NoticePull, MessagesAreStoredCountedAndAnnounced) {
  ZQVUserDefaults::setClassNotificationChatListHide(true);
  ZQVUserDefaults::setHomeWorkChatListHide(true);
  const Json data = {message("101", 1), message("102", "4"),
                     Json{{"noticeId", "103"}, {"noticeType", "9"}, {"dataServerDomain", "http://feed"}, {"learningDynaContent", "{}"}}};
  int heardOffTheMainLoop = 0;
  auto listening = std::make_shared<int>(0);
  sys::NotificationCenter::defaultCenter().addObserver(listening, "MSG_NOTIFICATIONLISTSHOWVIEW",
                                                       [&](const sys::Notification&) {
                                                         if (!sys::mainQueue().isCurrent()) ++heardOffTheMainLoop;
                                                       });
  ASSERT_TRUE(pull(data));
  sys::NotificationCenter::defaultCenter().removeObserver(listening.get());
  EXPECT_EQ(heardOffTheMainLoop, 0) << "the lists reload on the main loop";
  EXPECT_EQ(postedCount("MSG_NOTIFICATIONLISTSHOWVIEW"), 2) << "the three messages, then the welcome notice";
  EXPECT_EQ(postedCount("RefreshWithChatListExchanged"), 1);
  EXPECT_EQ(Op::getNewItem()->notieId, "101");
  EXPECT_EQ(Op::getHomeWorkNewItem()->unreadCount, "1");
  EXPECT_EQ(Op::getSysNewItem()->notieId, "0");
  EXPECT_EQ(Op::countReceiveSession(), 1);
  EXPECT_EQ(Op::homeWorkNotificationCount(), 1);
  EXPECT_FALSE(ZQVUserDefaults::getClassNotificationChatListHide()) << "a hidden row shows again";
  EXPECT_FALSE(ZQVUserDefaults::getHomeWorkChatListHide());
  auto feed = ZQVStudyDynamicDB::getItem("103");
  ASSERT_TRUE(feed) << "kind 9 goes to the study feed";
  EXPECT_EQ(feed->unreadCount, "1");
  EXPECT_EQ(feed->dataServerDomain, "http://feed");
  EXPECT_FALSE(ZQVNotificationReceiveDB::getItem("103", ""));

  // The same messages again: stored once, and a read notice stays read.
  Op::updateClassNotificationCount();
  ASSERT_TRUE(pull(data));
  EXPECT_EQ(Op::getReceiveClassNotificatioDB(0).size(), 1u);
  EXPECT_EQ(Op::countReceiveSession(), 0);
  EXPECT_EQ(Op::getArraySysinStartItem(0).size(), 1u) << "one welcome notice";
}

// A row the parent swiped off stays off while pulls bring back what the phone has: the same
// notice again, or one she deleted. Only a notice new to the phone brings its kind's row back, and
// only that kind's, for the user it was stored for.
TEST_F(NoticePull, ASwipedOffRowComesBackOnlyForANewNoticeOfItsKind) {
  struct Kind {
    const char* name;
    const char* type;
    bool (*hidden)();
    void (*hide)(bool);
    const char* key;
  } const kinds[] = {
      {"班级通知", "1", &ZQVUserDefaults::getClassNotificationChatListHide,
       [](bool h) { ZQVUserDefaults::setClassNotificationChatListHide(h); }, "CLASSNOTIFICATIONCHATLISTSHOW_"},
      {"系统通知", "2", &ZQVUserDefaults::getSysNotificationChatListHide,
       [](bool h) { ZQVUserDefaults::setSysNotificationChatListHide(h); }, "SYSNOTIFICATIONCHATLISTSHOW_"},
      {"作业通知", "4", &ZQVUserDefaults::getHomeWorkChatListHide,
       [](bool h) { ZQVUserDefaults::setHomeWorkChatListHide(h); }, "HOMEWORKCHATLISTSHOW_"},
      {"班级申请", "7", &ZQVUserDefaults::getAddClassNotificationChatListHide,
       [](bool h) { ZQVUserDefaults::setAddClassNotificationChatListHide(h); }, "ADDCLASSNOTIFICATIONCHATLISTSHOW_"},
      {"全校通知", "8", &ZQVUserDefaults::getAllSchoolNotificationChatListHide,
       [](bool h) { ZQVUserDefaults::setAllSchoolNotificationChatListHide(h); }, "ALLSCHOOLNOTIFICATIONCHATLISTSHOW_"},
  };
  auto hiddenRows = [&] {
    std::string hidden;
    for (const auto& k : kinds) hidden += k.hidden() ? std::string(" ") + k.type : "";
    return hidden;
  };
  int id = 200;
  for (const auto& k : kinds) {
    SCOPED_TRACE(k.name);
    const Json stored = message(std::to_string(++id), k.type);
    const Json deleted = message(std::to_string(++id), k.type);
    ASSERT_TRUE(pull(Json{stored, deleted}));
    Op::deleteReceiveItem(ZQVNotificationReceiveDB::getItem(deleted["noticeId"].get<std::string>(), ""));
    for (const auto& each : kinds) each.hide(true);  // every row swiped off

    ASSERT_TRUE(pull(Json{stored, deleted})) << "what the phone has, or had";
    EXPECT_EQ(hiddenRows(), " 1 2 4 7 8");
    ASSERT_TRUE(pull(Json{stored, message(std::to_string(++id), k.type)})) << "one new notice";
    std::string others;
    for (const auto& each : kinds) others += &each == &k ? "" : std::string(" ") + each.type;
    EXPECT_EQ(hiddenRows(), others) << "its kind's row only";

    // A new notice stored for a parent who has gone shows her row, not the one of who is signed in.
    k.hide(true);
    sys::UserDefaults::standard().setBool(true, std::string(k.key) + "20002");
    {
      NoticeUser::Scope scope("20002");
      EXPECT_TRUE(ZQVMessagesRequest::dealPushMessage(message(std::to_string(++id), k.type)));
    }
    EXPECT_TRUE(k.hidden()) << "the signed-in parent's row stays off";
    EXPECT_FALSE(sys::UserDefaults::standard().boolForKey(std::string(k.key) + "20002"));
  }
}

// However long a reply, the lists hear of it once for its messages and once for a welcome notice:
// a post per message made a long reply cost the main loop a reload per message.
TEST_F(NoticePull, TheListsHearOfAReplyOnceWhateverItsLength) {
  struct Case {
    const char* name;
    int messages;
    bool welcomed;  // the welcome notice was stored before
    int posts;
  } const cases[] = {
      {"an empty first reply", 0, false, 1}, {"one message", 1, false, 2},   {"forty messages", 40, false, 2},
      {"forty messages, welcomed", 40, true, 1}, {"an empty reply, welcomed", 0, true, 0},
  };
  int next = 0;
  for (const auto& c : cases) {
    user = "3000" + std::to_string(++next);  // a first pull each
    if (c.welcomed) Op::welcomeApp();
    posted.clear();
    Json data = Json::array();
    for (int i = 0; i < c.messages; ++i) data.push_back(message(std::to_string(500 + i), i % 2 ? "4" : "1"));
    ASSERT_TRUE(pull(data)) << c.name;
    EXPECT_EQ(postedCount("MSG_NOTIFICATIONLISTSHOWVIEW"), c.posts) << c.name;
    EXPECT_EQ(postedCount("RefreshWithChatListExchanged"), c.messages > 0 ? 1 : 0) << c.name;
    EXPECT_EQ(Op::countReceiveSession() + Op::homeWorkNotificationCount(), c.messages) << c.name;
    EXPECT_TRUE(Op::getSysNewItem()) << c.name;
  }
}

TEST_F(NoticePull, BadRepliesStoreNothingAndDoNotCrash) {
  struct Case {
    const char* name;
    fake::Reply reply;
  };
  const Case cases[] = {
      {"not JSON", fake::Reply::text("<html>")},
      {"no data", fake::Reply::result(1, "")},
      {"null data", fake::Reply::json(Json{{"result", 1}, {"msg", ""}, {"data", nullptr}})},
      {"data an object", fake::Reply::result(1, "", Json{{"noticeId", "1"}, {"noticeType", "1"}})},
      {"elements without ids", fake::Reply::result(1, "", Json{"x", 5, Json{{"noticeType", "1"}},
                                                               Json{{"noticeId", nullptr}, {"noticeType", "1"}}})},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(pull(c.reply)) << c.name;
    EXPECT_FALSE(Op::getNewItem()) << c.name;
  }
  ASSERT_TRUE(pull(Json{"x", message("5", 1)}));
  EXPECT_EQ(Op::getNewItem()->notieId, "5") << "the good element of a mixed list is stored";
}

TEST_F(NoticePull, OddFieldsOfAStoredMessage) {
  Json odd = message("7", 4, "2016-3-1");
  odd["status"] = nullptr;
  odd["classes"] = "12";
  Json timeless = message("8", 4);
  timeless.erase("sendTime");
  ASSERT_TRUE(pull(Json{odd, timeless}));
  auto stored = ZQVNotificationReceiveDB::getItem("7", "");
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->pushType, "4");
  EXPECT_EQ(stored->status, "");
  EXPECT_EQ(stored->objectIds, "");
  EXPECT_EQ(ZQVNotificationReceiveDB::getItem("8", "")->sendTime, "");
  EXPECT_EQ(Op::homeWorkNotificationCount(), 2);
}

TEST_F(NoticePull, AFailedPullStillCompletes) {
  EXPECT_TRUE(pull(fake::Reply::result(0, "失败")));
  EXPECT_FALSE(Op::getSysNewItem()) << "no welcome notice without a reply";
  EXPECT_EQ(postedCount("RefreshWithChatListExchanged"), 0);
}

TEST_F(NoticePull, ALateReplyForAnotherUserIsDropped) {
  // Another parent signs in while the service is still answering.
  service.handle("/02/5/0", [this](const fake::Request&) {
    user = "20002";
    return fake::Reply::result(1, "", Json::array({Json{{"noticeId", "1"}, {"noticeType", "1"},
                                                       {"sendTime", "2026-03-01 09:00:00"}}}));
  });
  bool done = false;
  ZQVMessagesRequest::requestWithMsgList([&done] { done = true; });
  env.runUntilIdle();
  EXPECT_TRUE(done);
  EXPECT_FALSE(Op::getNewItem());
  EXPECT_FALSE(Op::getSysNewItem());
  user = "20001";
  EXPECT_FALSE(Op::getNewItem());
}

// A database (the notices' unless told) refuses its `nth` commit from now on, once, or with `nth`
// 0 every commit while this lives, as a full disk or a locked file would: the write is rolled back.
class RefusedCommit {
 public:
  using Opener = SharedDatabase::Lock (*)();
  explicit RefusedCommit(int nth, Opener open = &ZQVNotificationDatabaseOperation::openDatabase)
      : left_(nth), every_(nth == 0), open_(open) {
    auto db = open_();
    handle_ = db->getHandle();
    sqlite3_commit_hook(handle_, &RefusedCommit::hook, this);
  }
  ~RefusedCommit() {
    auto db = open_();
    sqlite3_commit_hook(handle_, nullptr, nullptr);
  }
  RefusedCommit(const RefusedCommit&) = delete;
  RefusedCommit& operator=(const RefusedCommit&) = delete;

 private:
  static int hook(void* self) {
    auto& me = *static_cast<RefusedCommit*>(self);
    return me.every_ || --me.left_ == 0 ? 1 : 0;
  }
  std::atomic<int> left_;
  const bool every_;
  const Opener open_;
  sqlite3* handle_ = nullptr;
};

// Messages are stored 25 to a commit. When the database refuses one, the messages of that group
// (and the groups after it) come again with the next pull, which asks from where the failed pull
// asked: asking from the newest stored id would skip every older message that was not stored.
TEST_F(NoticePull, MessagesOfARefusedCommitComeAgainWithTheNextPull) {
  // Sixty class notices 101 to 160, sent a minute apart; the service answers those newer than
  // "lastId", newest first.
  Json all = Json::array();
  for (int id = 160; id > 100; --id) {
    char sent[32];
    std::snprintf(sent, sizeof sent, "2026-03-01 10:%02d:00", id - 101);
    all.push_back(message(std::to_string(id), "1", sent));
  }
  serveNewerThanLastId(all);
  auto storedCount = [] {
    int count = 0;
    for (int id = 101; id <= 160; ++id) count += ZQVNotificationReceiveDB::getItem(std::to_string(id), "") ? 1 : 0;
    return count;
  };
  struct Case {
    const char* name;
    int refused;  // which commit of the pull
    int storedFirst;
  } const cases[] = {{"the first group", 1, 0}, {"the second group", 2, 25}, {"the last group", 3, 50}};
  int next = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    user = "3100" + std::to_string(++next);  // a first pull each
    ZQVMessagesRequest::msgListParams();  // makes the user's tables: the commits counted are the pull's
    {
      RefusedCommit refused(c.refused);
      EXPECT_EQ(pullAndAsked(), "0");
    }
    EXPECT_EQ(storedCount(), c.storedFirst);
    EXPECT_EQ(pullAndAsked(), "0") << "asked again from where the failed pull asked";
    EXPECT_EQ(storedCount(), 60);
    EXPECT_EQ(Op::countReceiveSession(), 60) << "each stored once, unread";
    EXPECT_EQ(pullAndAsked(), "160") << "everything stored: on from the newest";
  }
}

// A pull that asks again delivers messages already stored: they keep what the parent did to them
// meanwhile (read marks, deletions), and only the missing ones are added, once.
TEST_F(NoticePull, AskingAgainKeepsWhatTheParentDidAndAddsOnlyWhatIsMissing) {
  // Thirty messages 101 to 130, a minute apart: every third a study-feed item, the rest class
  // notices. The service answers those newer than "lastId", newest first.
  Json all = Json::array();
  for (int id = 130; id > 100; --id) {
    char sent[32];
    std::snprintf(sent, sizeof sent, "2026-03-01 10:%02d:00", id - 101);
    Json m = message(std::to_string(id), id % 3 == 0 ? "9" : "1", sent);
    if (id % 3 == 0) m["learningDynaContent"] = "{}";
    all.push_back(m);
  }
  serveNewerThanLastId(all);
  auto count = [](bool feed) {
    int stored = 0;
    for (int id = 101; id <= 130; ++id) {
      if ((id % 3 == 0) != feed) continue;
      const std::string key = std::to_string(id);
      stored += (feed ? !!ZQVStudyDynamicDB::getItem(key) : !!ZQVNotificationReceiveDB::getItem(key, "")) ? 1 : 0;
    }
    return stored;
  };
  struct Case {
    const char* name;
    RefusedCommit::Opener database;
    int refused;  // which commit of the pull, 0 every one
    int unreadNotices, unreadFeed;  // after the second pull
  } const cases[] = {
      // The second group (105 to 101) is rolled back; the feed items are all stored.
      {"a refused commit of the notices", &ZQVNotificationDatabaseOperation::openDatabase, 2, 3, 0},
      {"a refused save of the feed", &ZQVStudyDynamicDatabaseOperation::openDatabase, 0, 0, 10},
  };
  int next = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    user = "3200" + std::to_string(++next);  // a first pull each
    ZQVMessagesRequest::msgListParams();  // makes the user's tables: the commits counted are the pull's
    {
      RefusedCommit refused(c.refused, c.database);
      EXPECT_EQ(pullAndAsked(), "0");
    }
    // The parent reads everything stored and deletes the newest notice.
    Op::updateClassNotificationCount();
    ZQVOperationStudyDynamic::updateStudyDynamicCount();
    Op::deleteReceiveItem(ZQVNotificationReceiveDB::getItem("130", ""));
    ASSERT_FALSE(ZQVNotificationReceiveDB::getItem("130", ""));

    EXPECT_EQ(pullAndAsked(), "0") << "asked again from where the failed pull asked";
    EXPECT_FALSE(ZQVNotificationReceiveDB::getItem("130", "")) << "deleted stays deleted";
    EXPECT_EQ(count(false), 19);
    EXPECT_EQ(count(true), 10);
    std::size_t rows = 0;
    for (long page = 0; page < 3; ++page) rows += Op::getReceiveClassNotificatioDB(page * 10).size();
    EXPECT_EQ(rows, 19u) << "each stored once";
    EXPECT_EQ(Op::countReceiveSession(), c.unreadNotices) << "the read stay read, the missing come unread";
    EXPECT_EQ(ZQVOperationStudyDynamic::getStudyDynamicUnreadCount(), c.unreadFeed);

    // Everything is stored: on from the newest kept message, which brings the deleted one again.
    EXPECT_EQ(pullAndAsked(), "129");
    EXPECT_FALSE(ZQVNotificationReceiveDB::getItem("130", ""));
  }
}

// With the app's own user hooks and a stored sign-in, a pull queued before the main loop has
// loaded the user finds nobody in memory and loads nothing itself: loading publishes the record
// and may sign out, which is the main loop's work. The launch's load on the main loop does both.
TEST_F(NoticePull, WorkersReadTheSignedInUserTheMainLoopLoaded) {
  struct Case {
    const char* name;
    const char* rememberedPassword;  // "p1" was the password at sign-in
    int signOuts;
  } const cases[] = {{"the same password", "p1", 0}, {"a password changed elsewhere", "p2", 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ZQVUserInformation::resetShared();
    StoredSignIn::save(Json{{"userId", "20001"}, {"password", "p1"}, {"userType", "P"}});
    ZQVUserDefaults::setPassWord(std::string(c.rememberedPassword));
    std::atomic<int> signOutsOnMain{0}, signOutsElsewhere{0};
    setServerHooks({});
    ZQVUserInformation::registerServerHooks();
    updateServerHooks([&](ServerHooks& hooks) {
      hooks.logOut = [&] { ++(sys::isMainThread() ? signOutsOnMain : signOutsElsewhere); };
    });
    service.reply("/02/5/0", fake::Reply::result(1, "", Json::array()));
    const auto pulls = service.requestsTo("/02/5/0").size();

    bool done = false;
    ZQVMessagesRequest::requestWithMsgList([&done] { done = true; });
    std::optional<std::string> seen = "not asked";
    sys::Semaphore answered;
    sys::DispatchQueue::serial("SIGNED_IN_PROBE")->async([&] {
      seen = signedInUserId();
      answered.signal();
    });
    ASSERT_TRUE(answered.waitFor(test::hangBound()));
    test::waitFor([&] { return service.requestsTo("/02/5/0").size() != pulls; });
    ASSERT_EQ(service.requestsTo("/02/5/0").size(), pulls + 1);
    EXPECT_EQ(seen, std::nullopt);
    EXPECT_EQ(service.requestsTo("/02/5/0").back().params["userId"], "");
    EXPECT_FALSE(ZQVUserInformation::synchronousInfo()->loginUserInfo()) << "nothing published off the main loop";

    // The launch loads the user on the main loop; the reply of the pull that found nobody is dropped.
    const auto loaded = ZQVUserInformation::loginUser();
    env.runUntilIdle();
    EXPECT_TRUE(done);
    EXPECT_EQ(signOutsOnMain, c.signOuts);
    EXPECT_EQ(signOutsElsewhere, 0);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(signedInUserId(), "20001");
  }
  StoredSignIn::remove();
  ZQVUserDefaults::setPassWord(std::nullopt);
  ZQVUserInformation::resetShared();
  setServerHooks({user.reader(), user.reader(), [] {}});
}

TEST_F(NoticePull, ReadMarksDetailsCountAndDelete) {
  for (const char* path : {"/02/10", "/02/9", "/10006/06/02"}) service.reply(path, fake::Reply::result(1, ""));
  ZQVNotificationModificationStatusRequest::modificationNotificationReadStatus("8");
  ZQVNotificationCountToServerRequest::notificationCountToServer("7");
  auto remove = ZQVDeleteMessagesRequest::deleteMessagesRequestNetWork();
  remove->deleteMessagesAction([remove](const Json&) {}, [remove](const Json&, const sys::Error&) {},
                               Json{{"noticeId", "3"}});
  env.runUntilIdle();
  ASSERT_EQ(service.requestsTo("/02/10").size(), 1u);
  EXPECT_EQ(service.requestsTo("/02/10")[0].params,
            (Json{{"userId", "20001"}, {"status", "4"}, {"noticeTypes", {"8"}}}));
  ASSERT_EQ(service.requestsTo("/02/9").size(), 1u);
  EXPECT_EQ(service.requestsTo("/02/9")[0].params, (Json{{"userId", "20001"}, {"count", "7"}}));
  EXPECT_EQ(service.requestsTo("/10006/06/02")[0].params["noticeId"], "3");

  user.reset();
  ZQVNotificationCountToServerRequest::notificationCountToServer("7");
  env.runUntilIdle();
  EXPECT_EQ(service.requestsTo("/02/9").size(), 1u) << "no count while nobody is signed in";
}
