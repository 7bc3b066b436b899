#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <ostream>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "support/core/Patience.h"
#include "support/net/NetTest.h"
#include "sys/Json.h"
#include "sys/Text.h"
#include "tools/service/DemoAccounts.h"
#include "tools/service/FakeService.h"
#include "tools/service/SpokenRoute.h"

namespace {

using sys::Json;

constexpr const char* kPictureCode = "7K3p";
constexpr const char* kSmsCode = "123456";
constexpr const char* kNewPhone = "13712345678";

// The demo service as vavo-service runs it: the data set of tools/demo with its accounts as state.
class DemoAccountState : public ::testing::Test {
 protected:
  DemoAccountState() {
    fake::FakeService::Options options;
    options.demoFolder = test::Environment::sourceDir() / "tools" / "demo";
    options.onAnswer = [this](const fake::Request& request, const fake::Reply& reply) {
      std::lock_guard lock(answeredMutex);
      answered.push_back(request.path + " " + std::to_string(reply.status));
    };
    // Enough to hold every request of a test at once.
    options.threads = 16;
    service = std::make_unique<fake::FakeService>(options);
    EXPECT_TRUE(service->start());
    // Spoken answers kept and graded, the accounts installed after them, as the demo service does.
    fake::SpokenRoute::Options spoken;
    spoken.demoFolder = options.demoFolder;
    fake::SpokenRoute::install(*service, spoken);
    fake::DemoAccounts::Options accounts;
    accounts.demoFolder = options.demoFolder;
    accounts.groupCreationArrived = [this] { held(&Holds::arrived); };
    accounts.groupsCounted = [this] { held(&Holds::counted); };
    accounts.now = [this] {
      const long long pinned = pinnedTime.load();
      return pinned != 0 ? static_cast<std::time_t>(pinned) : std::time(nullptr) + clockShift.load();
    };
    state = fake::DemoAccounts::install(*service, accounts);
  }
  ~DemoAccountState() override {
    // The service's threads tell the answer log; they end before the log goes.
    net::HttpEngine::closeIdleConnections();
    service->stop();
  }

  // The service's JSON answer to the app's signed request.
  // `user` is the signed-in user the envelope names.
  Json post(const std::string& path, const Json& params, const std::string& user = "") {
    return test::postSigned(engine, env, *service, path, params, user);
  }
  // The service's JSON answer to a file sent as the app uploads one (the form's "file").
  Json postFile(const std::string& path, const Json& params, const std::string& user, const std::string& bytes,
                const std::string& fileName) {
    const std::string moJson = test::sentText(test::signedEnvelope(path, params, service->salt(), "12345", "device-1", user));
    std::optional<net::HttpResponse> response;
    auto operation = engine.operationWithURL(service->url() + path, {{"moJson", moJson}}, "POST");
    operation->addData("file", bytes, fileName, "application/octet-stream");
    operation->onCompletion = [&](const net::HttpResponse& r) { response = r; };
    engine.enqueue(operation);
    env.runUntilIdle();
    if (!response) return nullptr;
    return Json::parse(response->body, nullptr, false);
  }
  // The body of the service's answer to a plain GET of `pathAndQuery`; empty unless it is a 200.
  std::string get(const std::string& pathAndQuery) {
    std::optional<net::HttpResponse> response;
    auto operation = engine.operationWithURL(service->url() + pathAndQuery);
    operation->onCompletion = [&](const net::HttpResponse& r) { response = r; };
    engine.enqueue(operation);
    env.runUntilIdle();
    return response && response->status == 200 ? response->body : "";
  }
  static std::string resultOf(const Json& reply) {
    if (!reply.is_object() || !reply.contains("result")) return "";
    return reply["result"].is_string() ? reply["result"].get<std::string>() : reply["result"].dump();
  }
  Json signIn(const std::string& account, const std::string& password) {
    return post("/00/1", {{"account", account}, {"password", sys::md5Hex(password)}, {"appId", "1"}, {"imei", "x"}});
  }
  Json registerPhone(const std::string& phone, const std::string& password, const Json& social = Json::object()) {
    EXPECT_EQ(resultOf(post("/00/3/0", {{"mobile", phone}, {"code", "7k3P"}})), "1") << "the picture code, any case";
    Json params = {{"validate", kSmsCode}, {"mobile", phone}, {"password", password}, {"userType", "G"}};
    params.update(social);
    return post("/03/21", params);
  }

  test::Environment env;
  // Seconds the service's clock for handed-in homework runs ahead of the machine's (behind: negative).
  std::atomic<long long> clockShift{0};
  // When not 0, the second the service's clock stands at instead.
  std::atomic<long long> pinnedTime{0};
  std::unique_ptr<fake::FakeService> service;
  std::shared_ptr<fake::DemoAccounts> state;
  net::HttpEngine engine;
  std::mutex answeredMutex;
  std::vector<std::string> answered;
  // What each group creation runs on the service's thread: on arrival, and with the creator's
  // groups counted.
  struct Holds {
    std::function<void()> arrived;
    std::function<void()> counted;
  };
  void holdGroupCreations(Holds holds) {
    std::lock_guard lock(holdsMutex);
    holds_ = std::move(holds);
  }

 private:
  void held(std::function<void()> Holds::*which) {
    std::function<void()> hold;
    {
      std::lock_guard lock(holdsMutex);
      hold = holds_.*which;
    }
    if (hold) hold();
  }
  std::mutex holdsMutex;
  Holds holds_;
};

// Requests held where they meet: each waits until all of them are there, or until `patience` is
// out, after which nobody waits there any more.
class Meeting {
 public:
  Meeting(int expected, std::chrono::milliseconds patience) : expected_(expected), patience_(patience) {}
  void meet() {
    std::unique_lock lock(mutex_);
    if (++arrived_ >= expected_ && !open_) full_ = true;
    if (full_) open_ = true;
    changed_.notify_all();
    changed_.wait_for(lock, patience_, [&] { return open_; });
    open_ = true;
    changed_.notify_all();
  }
  // Whether all of them were there at once.
  bool wasFull() const {
    std::lock_guard lock(mutex_);
    return full_;
  }

 private:
  const int expected_;
  const std::chrono::milliseconds patience_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  int arrived_ = 0;
  bool full_ = false;  // all arrived before the patience of any ran out
  bool open_ = false;
};

TEST_F(DemoAccountState, ANewNumberRegistersSignsInAndTakesOnlyItsNewPasswordAfterRecovery) {
  const Json registered = registerPhone(kNewPhone, "abc123");
  ASSERT_EQ(resultOf(registered), "1");
  const Json user = registered["data"]["newUser"];
  const std::string userId = user.value("userId", "");
  EXPECT_FALSE(userId.empty());
  for (const char* demoId : {"20001", "20009"}) EXPECT_NE(userId, demoId) << "an id of its own";
  EXPECT_EQ(user["account"], kNewPhone);
  EXPECT_EQ(user["accountMobile"], kNewPhone);
  EXPECT_EQ(user["password"], sys::md5Hex("abc123"));
  EXPECT_EQ(user["genearChilds"], Json::array());
  EXPECT_EQ(registered["data"]["mobileAsContactUsers"], Json::array());

  // The record and the sign-in are the new account's.
  const Json record = post("/04/2", {{"userId", userId}}, userId);
  EXPECT_EQ(record["data"]["userId"], userId);
  EXPECT_EQ(record["data"]["realName"], "");
  EXPECT_EQ(record["data"]["genearChilds"], Json::array());
  const Json first = signIn(kNewPhone, "abc123");
  ASSERT_EQ(resultOf(first), "1");
  EXPECT_EQ(first["data"]["userId"], userId);
  EXPECT_EQ(resultOf(post("/02/5/0", {{"userId", userId}, {"lastId", "0"}}, userId)), "1");
  EXPECT_EQ(post("/02/5/0", {{"userId", userId}, {"lastId", "0"}}, userId)["data"], Json::array()) << "no notices yet";
  for (const char* list : {"/05/0", "/06/1"}) {
    EXPECT_EQ(post(list, Json::object(), userId)["data"], Json::array()) << list << ": none of its own yet";
    EXPECT_FALSE(post(list, Json::object(), "20001")["data"].empty()) << list << ": the demo parent's";
  }

  // Recovery: the look-up finds the phone, the new password replaces the old one.
  const Json found = post("/03/18", {{"account", kNewPhone}});
  EXPECT_EQ(found["data"]["mobile"], kNewPhone);
  const Json changed =
      post("/00/4", {{"account", kNewPhone}, {"mobile", kNewPhone}, {"validate", kSmsCode}, {"password", "xyz789"}});
  EXPECT_EQ(resultOf(changed), "1");
  EXPECT_EQ(changed["msg"], "密码修改成功");
  EXPECT_EQ(signIn(kNewPhone, "xyz789")["data"]["userId"], userId);
  const Json old = signIn(kNewPhone, "abc123");
  EXPECT_EQ(resultOf(old), "0");
  EXPECT_EQ(old["msg"], "帐号或密码错误");
  EXPECT_EQ(post("/04/2", {{"userId", userId}}, userId)["data"]["password"], sys::md5Hex("xyz789"));

}

// A phone that is already an account's registers nothing: the reply names that account as it is
// now (a name saved since included), with what signs in to it and the password in plain text for
// the phone's owner, and the password typed now is not taken.
TEST_F(DemoAccountState, RegisteringAKnownPhoneLeavesItsAccountAsItWas) {
  const std::string newId = registerPhone(kNewPhone, "abc123")["data"]["newUser"].value("userId", "");
  ASSERT_FALSE(newId.empty());
  ASSERT_EQ(resultOf(post("/03/7", {{"userId", newId}, {"realName", "赵小燕"}, {"isCurUser", "1"}}, newId)), "1");
  const struct {
    const char* phone;
    const char* account;
    const char* password;
    const char* name;
  } cases[] = {{"13800138000", "demo", "123456", "王芳"}, {kNewPhone, kNewPhone, "abc123", "赵小燕"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.phone);
    const std::string before = state->account(c.phone).value_or(Json())["password"];
    const Json again = registerPhone(c.phone, "second1");
    ASSERT_EQ(resultOf(again), "1");
    EXPECT_EQ(again["data"]["newUser"], Json::object());
    const Json existing = again["data"]["mobileAsAccountUser"];
    EXPECT_EQ(existing["account"], c.account);
    EXPECT_EQ(existing["password"], sys::md5Hex(c.password));
    EXPECT_EQ(existing.value("passwordPlaintext", ""), c.password);
    EXPECT_EQ(existing["realName"], c.name);
    EXPECT_EQ(state->account(c.phone).value_or(Json())["password"], before);
    EXPECT_EQ(resultOf(signIn(c.account, c.password)), "1") << "the password as it was still signs in";
    EXPECT_EQ(resultOf(signIn(c.account, "second1")), "0");
    const Json offered = post("/00/1", {{"account", existing["account"]}, {"password", existing["password"]}});
    EXPECT_EQ(offered["data"]["userId"], existing["userId"]) << "the offered sign-in is that account's";
  }
}

// The demo's own accounts keep their files' data, with the password as it is now.
TEST_F(DemoAccountState, TheDemoParentsRecoveredPasswordSignsInEverywhere) {
  EXPECT_EQ(signIn("demo", "123456")["data"]["realName"], "王芳");
  EXPECT_EQ(signIn("13800138000", "123456")["data"]["realName"], "王芳") << "the phone signs in too";
  EXPECT_EQ(signIn("lilaoshi", "123456")["data"]["realName"], "李华");
  const Json changed =
      post("/00/4", {{"account", "demo"}, {"mobile", "13800138000"}, {"validate", kSmsCode}, {"password", "wang2026"}});
  ASSERT_EQ(resultOf(changed), "1");
  const Json parent = signIn("demo", "wang2026");
  ASSERT_EQ(resultOf(parent), "1");
  EXPECT_EQ(parent["data"]["userId"], "20001");
  EXPECT_EQ(parent["data"]["password"], sys::md5Hex("wang2026"));
  EXPECT_FALSE(parent["data"]["genearChilds"].empty()) << "the file's children";
  EXPECT_EQ(post("/04/2", {{"userId", "20001"}}, "20001")["data"]["password"], sys::md5Hex("wang2026"))
      << "the record agrees, or the app would sign her out";
  EXPECT_EQ(resultOf(signIn("demo", "123456")), "0");
  EXPECT_EQ(signIn("lilaoshi", "123456")["data"]["userId"], "20009") << "the teacher's is unchanged";
  EXPECT_EQ(state->account("demo").value_or(Json())["password"], sys::md5Hex("wang2026"));
  EXPECT_EQ(registerPhone("13800138000", "second1")["data"]["mobileAsAccountUser"].value("passwordPlaintext", ""),
            "wang2026")
      << "her phone registering again tells the password she has now";
}

// Every refusal is the service's: result 0 (5 where the app takes another road) and a message.
TEST_F(DemoAccountState, WrongCodesUnknownAccountsAndMalformedPhonesAreRefused) {
  const Json pictureSent = {{"mobile", kNewPhone}, {"code", kPictureCode}};
  const Json registration = {{"validate", kSmsCode}, {"mobile", kNewPhone}, {"password", "abc123"}, {"userType", "G"}};
  const Json recovery = {{"account", "demo"}, {"mobile", "13800138000"}, {"validate", kSmsCode}, {"password", "abc123"}};
  auto with = [](Json params, const char* key, const Json& value) {
    params[key] = value;
    return params;
  };
  const struct {
    const char* what;
    const char* path;
    Json params;
    const char* result;
    const char* msg;
  } cases[] = {
      {"a wrong picture code", "/00/3/0", with(pictureSent, "code", "1234"), "0", "图形验证码错误"},
      {"a phone with a letter", "/00/3/0", with(pictureSent, "mobile", "1371234567a"), "0", "请输入正确的手机号码"},
      {"a phone of ten digits", "/00/3/0", with(pictureSent, "mobile", "1371234567"), "0", "请输入正确的手机号码"},
      {"a wrong SMS code at registration", "/03/21", with(registration, "validate", "654321"), "0", "验证码错误"},
      {"a phone of twelve digits at registration", "/03/21", with(registration, "mobile", "137123456789"), "0",
       "请输入正确的手机号码"},
      {"a password against the rule", "/03/21", with(registration, "password", "ab_12345"), "0",
       "密码为6-20位，包含数字或字母"},
      {"a wrong SMS code at recovery", "/00/4", with(recovery, "validate", "111111"), "0", "验证码错误"},
      {"recovery to another phone", "/00/4", with(recovery, "mobile", kNewPhone), "0", "帐号不存在"},
      {"an unknown number looked up", "/03/18", Json{{"account", "13999999999"}}, "0", "帐号不存在"},
      {"a child's account has no phone", "/03/18", Json{{"account", "xiaoming01"}}, "5", "该帐号没有绑定手机号"},
      {"an unknown account signing in", "/00/1", Json{{"account", "nobody"}, {"password", sys::md5Hex("123456")}}, "0",
       "帐号或密码错误"},
      {"a child's account with a wrong password", "/00/1",
       Json{{"account", "xiaoming01"}, {"password", sys::md5Hex("654321")}}, "0", "帐号或密码错误"},
      {"an unknown QQ account", "/00/1/0", Json{{"dataOrigin", "10"}, {"openid", "demo-qq-user"}}, "5",
       "该帐号尚未注册"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Json reply = post(c.path, c.params);
    EXPECT_EQ(resultOf(reply), c.result);
    EXPECT_EQ(reply.value("msg", ""), c.msg);
  }
  EXPECT_FALSE(state->account(kNewPhone)) << "no refused registration made an account";
  EXPECT_EQ(resultOf(signIn("demo", "123456")), "1") << "no refused recovery changed a password";
  std::lock_guard lock(answeredMutex);
  EXPECT_EQ(answered.size(), std::size(cases) + 1) << "each request is told once";
  EXPECT_EQ(answered.front(), "/00/3/0 200");
}

TEST_F(DemoAccountState, AKnownSocialAccountSignsInAndANewOneRegistersWithItsId) {
  const Json weChat = post("/00/1/0", {{"dataOrigin", "11"}, {"openid", "demo-wxsession-user"}});
  ASSERT_EQ(resultOf(weChat), "1");
  EXPECT_EQ(weChat["data"]["userId"], "20001");
  const Json qq = {{"dataOrigin", "10"}, {"openid", "demo-qq-user"}};
  ASSERT_EQ(resultOf(post("/00/1/0", qq)), "5");
  const Json registered = registerPhone(kNewPhone, "abc123", qq);
  ASSERT_EQ(resultOf(registered), "1");
  EXPECT_EQ(registered["data"]["newUser"]["dataOrigin"], "10");
  const Json signedIn = post("/00/1/0", qq);
  ASSERT_EQ(resultOf(signedIn), "1");
  EXPECT_EQ(signedIn["data"]["userId"], registered["data"]["newUser"]["userId"]);
  EXPECT_EQ(resultOf(post("/00/1/0", {{"dataOrigin", "11"}, {"openid", "demo-qq-user"}})), "5")
      << "an open id counts with its platform";
}

// A name saved on "姓名" stays with its person and comes back at sign-in and in the record: a new
// parent's, the demo parent's, and one of her children's.
TEST_F(DemoAccountState, ASavedNameComesBackAtSignInAndInTheRecord) {
  const std::string newId = registerPhone(kNewPhone, "abc123")["data"]["newUser"].value("userId", "");
  ASSERT_FALSE(newId.empty());
  auto childNamed = [](const Json& user, const std::string& childId) -> std::string {
    for (const auto& child : user["genearChilds"])
      if (child["userId"] == childId) return child.value("realName", "");
    return "(none)";
  };
  const struct {
    const char* who;
    std::string signedIn;  // the session's user
    const char* account;
    const char* password;
    std::string named;     // whose name changes
  } cases[] = {
      {"a new parent", newId, kNewPhone, "abc123", newId},
      {"the demo parent", "20001", "demo", "123456", "20001"},
      {"the demo parent's child", "20001", "demo", "123456", "30002"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.who);
    const Json saved = post("/03/7", {{"userId", c.named}, {"realName", "赵小燕"},
                                      {"isCurUser", c.named == c.signedIn ? "1" : "0"}}, c.signedIn);
    ASSERT_EQ(resultOf(saved), "1") << saved.dump();
    const Json user = signIn(c.account, c.password)["data"];
    const Json record = post("/04/2", {{"userId", c.signedIn}}, c.signedIn)["data"];
    if (c.named == c.signedIn) {
      EXPECT_EQ(user["realName"], "赵小燕");
      EXPECT_EQ(record["realName"], "赵小燕");
    } else {
      EXPECT_EQ(childNamed(user, c.named), "赵小燕");
      EXPECT_EQ(childNamed(record, c.named), "赵小燕");
      EXPECT_EQ(childNamed(user, "30001"), "李小明") << "her other child keeps its name";
    }
  }
  EXPECT_EQ(signIn("lilaoshi", "123456")["data"]["realName"], "李华") << "nobody else's name changed";
  const Json other = post("/03/7", {{"userId", "30001"}, {"realName", "赵小燕"}, {"isCurUser", "0"}}, newId);
  EXPECT_EQ(resultOf(other), "0") << "another parent's child is not the new parent's to name";
  EXPECT_EQ(childNamed(signIn("demo", "123456")["data"], "30001"), "李小明");
}

// What a new parent reads about themselves is theirs: empty at first where the demo parent's
// files have her children, classes and favourites, then what they added, and it stays across a
// sign-in; the demo parent's answers stay her files'.
TEST_F(DemoAccountState, ANewParentsOwnRoutesHoldOnlyWhatTheyAdded) {
  const std::string me = registerPhone(kNewPhone, "abc123")["data"]["newUser"].value("userId", "");
  ASSERT_FALSE(me.empty());
  const struct {
    const char* path;
    Json params;
    const char* list;  // where the answer's list lies in "data"; empty: "data" itself
  } routes[] = {
      {"/001/02/4", {{"userId", me}, {"lastId", "0"}, {"pageSize", "100"}}, "contents"},
      {"/001/04/11", {{"isClassUserCount", "1"}, {"isColleagueCount", "1"}, {"isCurUser", "1"}}, "classes"},
      {"/001/10/1", Json::object(), ""},
      {"/04/2", {{"userId", me}}, "genearChilds"},
      {"/06/4", Json::object(), ""},
      {"/001/12/1", {{"studentUserId", "30001"}}, ""},
  };
  auto listOf = [&](const auto& route, const std::string& user) {
    const Json reply = post(route.path, route.params, user);
    EXPECT_EQ(resultOf(reply), "1") << route.path << " " << reply.dump();
    return *route.list ? reply["data"][route.list] : reply["data"];
  };
  for (const auto& route : routes) {
    SCOPED_TRACE(route.path);
    EXPECT_EQ(listOf(route, me), Json::array()) << "none of the demo parent's";
    Json demoParams = route.params;
    if (demoParams.contains("userId")) demoParams["userId"] = "20001";
    EXPECT_FALSE(post(route.path, demoParams, "20001")["data"].empty()) << "hers are her files'";
  }
  EXPECT_EQ(post("/001/04/1", {{"classId", "7001"}}, me)["data"], Json::object()) << "no class of theirs yet";

  // A bound child joins class C7001; a child made inside it, with a picture; a favourite.
  const Json bound = post("/03/6", {{"account", "xiaogang01"}, {"password", sys::md5Hex("123456")}, {"relation", "1"},
                                    {"userId", me}}, me);
  ASSERT_EQ(resultOf(bound), "1");
  const std::string boundId = bound["data"].value("userId", "");
  ASSERT_EQ(resultOf(post("/001/04/4/0", {{"userId", me}, {"classCode", "C7001"}, {"studentIds", {boundId}}}, me)), "1");
  const Json made = post("/001/04/4", {{"classCode", "C7001"}, {"studentName", "赵小雨"}, {"userId", me}, {"relation", "2"}}, me);
  ASSERT_EQ(resultOf(made), "1");
  EXPECT_EQ(made["data"]["mobiles"], Json::object()) << "no other parent to check against";
  const std::string madeId = made["data"].value("studentUserId", "");
  ASSERT_EQ(resultOf(post("/001/02/3", {{"contentIds", {109}}}, me)), "1");
  ASSERT_EQ(resultOf(post("/03/5", {{"userId", madeId}, {"isCurUser", "0"}}, me)), "1");

  const Json user = signIn(kNewPhone, "abc123")["data"];
  EXPECT_EQ(user["avatar"], "") << "the picture was the child's";
  EXPECT_NE(user["genearChilds"][1].value("avatar", ""), "");
  ASSERT_EQ(user["genearChilds"].size(), 2u);
  EXPECT_EQ(user["genearChilds"][0]["userId"], boundId);
  EXPECT_EQ(user["genearChilds"][0]["relation"], "1");
  EXPECT_EQ(user["genearChilds"][0]["classes"][0]["classId"], "7001");
  EXPECT_EQ(user["genearChilds"][1]["realName"], "赵小雨");
  EXPECT_EQ(user["genearChilds"][1]["classes"][0]["classCode"], "C7001");
  EXPECT_EQ(post("/04/2", {{"userId", me}}, me)["data"]["genearChilds"], user["genearChilds"]);
  const Json classes = listOf(routes[1], me);
  ASSERT_EQ(classes.size(), 1u) << "one class, however many children sit in it";
  EXPECT_EQ(classes[0]["classId"], "7001");
  const Json favourites = listOf(routes[0], me);
  ASSERT_EQ(favourites.size(), 1u);
  EXPECT_EQ(favourites[0]["contentId"], 109);
  EXPECT_EQ(favourites[0]["title"], "培养孩子的阅读习惯") << "the article as the school lists it";
  const Json counts = listOf(routes[2], me);
  ASSERT_EQ(counts.size(), 2u);
  EXPECT_EQ(counts[1]["studentUserId"], madeId);
  EXPECT_EQ(counts[1]["finishedCount"], "0");
  const Json members = post("/001/04/1", {{"classId", "7001"}}, me)["data"];
  std::vector<std::string> ids;
  for (const auto& member : members["students"]) ids.push_back(member.value("userId", ""));
  for (const auto& id : {me, boundId, madeId})
    EXPECT_NE(std::find(ids.begin(), ids.end(), id), ids.end()) << id << " is in the class's list";
  EXPECT_FALSE(members["teachers"].empty()) << "with the class's teachers";
  EXPECT_EQ(post("/001/04/1", {{"classId", "7002"}}, me)["data"], Json::object()) << "a class none of theirs joined";

  // Taken away again.
  ASSERT_EQ(resultOf(post("/001/02/5", {{"userId", me}, {"contentIds", {109}}}, me)), "1");
  EXPECT_EQ(listOf(routes[0], me), Json::array());
  ASSERT_EQ(resultOf(post("/03/10", {{"userId", me}, {"childUserId", boundId}, {"relation", "1"}}, me)), "1");
  ASSERT_EQ(resultOf(post("/03/16", {{"childId", madeId}}, me)), "1");
  EXPECT_EQ(signIn(kNewPhone, "abc123")["data"]["genearChilds"], Json::array());
  EXPECT_EQ(listOf(routes[1], me), Json::array());
  EXPECT_EQ(resultOf(post("/03/16", {{"childId", "30001"}}, me)), "0") << "the demo parent's child is not theirs";
  EXPECT_EQ(signIn("demo", "123456")["data"]["genearChilds"].size(), 2u);
}

// The scanner's web sign-in is answered, so the app says "扫描二维码成功".
TEST_F(DemoAccountState, TheQrWebSignInSucceeds) {
  const Json reply = post("/00/15", {{"uuid", "a1b2c3"}, {"studentUserId", "30001"}, {"redirectType", "7"}}, "20001");
  EXPECT_EQ(resultOf(reply), "1");
}

// Each demo account reads its own notices: the teacher's rows name none of the parent's children.
TEST_F(DemoAccountState, EachDemoAccountGetsItsOwnNoticeList) {
  const Json parent = post("/02/5/0", {{"userId", "20001"}, {"lastId", "0"}}, "20001");
  const Json teacher = post("/02/5/0", {{"userId", "20009"}, {"lastId", "0"}}, "20009");
  ASSERT_TRUE(parent["data"].is_array());
  ASSERT_TRUE(teacher["data"].is_array());
  ASSERT_FALSE(teacher["data"].empty());
  auto namesAChild = [](const Json& row) {
    const std::string text = row.dump();
    for (const char* child : {"李小明", "李小红", "李小兰", "30001", "30002"})
      if (text.find(child) != std::string::npos) return true;
    return false;
  };
  EXPECT_TRUE(std::any_of(parent["data"].begin(), parent["data"].end(), namesAChild));
  for (const auto& row : teacher["data"]) EXPECT_FALSE(namesAChild(row)) << row.dump();
  const Json teacherRecord = signIn("lilaoshi", "123456")["data"];
  for (const auto& row : teacher["data"]) {
    if (!row.contains("classId")) continue;
    bool own = false;
    for (const auto& cls : teacherRecord["classes"]) own = own || cls["classId"] == row["classId"];
    EXPECT_TRUE(own) << "an application to a class of the teacher's: " << row.dump();
  }
}

// A pull gets the asker's notices newer than its "lastId", ids compared as numbers: what the phone
// has already comes no more.
TEST_F(DemoAccountState, ANoticePullGetsOnlyTheNoticesNewerThanItsLastId) {
  struct Case {
    const char* user;
    const char* lastId;
    std::vector<std::string> ids;
  } const cases[] = {
      {"20001", "1007", {"1011", "1008", "1010"}},
      {"20001", "1011", {}},
      {"20001", "999", {"1001", "1002", "1003", "1004", "1011", "1005", "1006", "1007", "1008", "1010"}},
      {"20009", "1006", {"1007", "1010"}},
      {"20009", "", {"1003", "1006", "1007", "1010"}},
  };
  for (const auto& c : cases) {
    const Json reply = post("/02/5/0", {{"userId", c.user}, {"lastId", c.lastId}}, c.user);
    ASSERT_TRUE(reply["data"].is_array()) << c.user << " " << c.lastId;
    std::vector<std::string> ids;
    for (const auto& notice : reply["data"]) ids.push_back(notice["noticeId"].get<std::string>());
    EXPECT_EQ(ids, c.ids) << c.user << " " << c.lastId;
  }
}

// Each account's group list is its own, and names the account by its own nickname in every group:
// the teacher is never signed with the parent's name.
TEST_F(DemoAccountState, EachAccountsGroupsNameItByItsOwnNickname) {
  const std::string newId = registerPhone(kNewPhone, "abc123")["data"]["newUser"].value("userId", "");
  ASSERT_FALSE(newId.empty());
  auto nicknameIn = [](const Json& groups, const std::string& imGroupId) -> std::string {
    for (const auto& group : groups)
      if (group.value("imGroupId", "") == imGroupId) return group.value("groupNickName", "");
    return "(not a member)";
  };
  const struct {
    const char* who;
    std::string userId;
    const char* inClassGroup;  // the nickname in 三年二班家长群
    const char* notHers;       // a nickname of someone else's, never in the list
  } cases[] = {
      {"the teacher", "20009", "李老师", "王芳"},
      {"the demo parent", "20001", "王芳", "李老师"},
      {"a new parent", newId, "(not a member)", "王芳"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.who);
    const Json reply = post("/05/0", {{"avatarCount", "4"}}, c.userId);
    ASSERT_EQ(resultOf(reply), "1");
    ASSERT_TRUE(reply["data"].is_array());
    EXPECT_EQ(nicknameIn(reply["data"], "demo-class-group"), c.inClassGroup);
    for (const auto& group : reply["data"]) EXPECT_NE(group.value("groupNickName", ""), c.notHers) << group.dump();
  }
  EXPECT_EQ(nicknameIn(post("/05/0", {{"avatarCount", "4"}}, "20009")["data"], "90002"), "(not a member)")
      << "the parent's family group is not the teacher's";
}

// A created group is kept: it comes back in its creator's list, counts against the five a user may
// create, and is nobody else's.
TEST_F(DemoAccountState, ACreatedGroupStaysWithItsCreatorUpToFive) {
  const std::string me = registerPhone(kNewPhone, "abc123")["data"]["newUser"].value("userId", "");
  ASSERT_FALSE(me.empty());
  auto count = [&](const std::string& user) {
    return post("/001/03/18", {{"userId", user}}, user)["data"].value("count", "(none)");
  };
  auto names = [&](const std::string& user) {
    std::vector<std::string> found;
    const Json reply = post("/05/0", {{"avatarCount", "4"}}, user);
    for (const auto& group : reply["data"]) found.push_back(group.value("groupName", ""));
    return found;
  };
  auto create = [&](const std::string& user, const std::string& name, const std::string& nickName) {
    return post("/001/03/10", {{"userId", user}, {"groupName", name}, {"groupNickName", nickName}}, user);
  };
  EXPECT_EQ(count(me), "0") << "a new parent has created none";
  EXPECT_EQ(names(me), std::vector<std::string>{});
  const std::vector<std::string> demoGroups = names("20001");
  EXPECT_EQ(count("20001"), "1") << "the family group she keeps";

  const Json made = create(me, "周末读书会", "小燕妈妈");
  ASSERT_EQ(resultOf(made), "1") << made.dump();
  ASSERT_EQ(names(me), std::vector<std::string>{"周末读书会"});
  const Json group = post("/05/0", Json::object(), me)["data"][0];
  EXPECT_EQ(group["groupNickName"], "小燕妈妈");
  EXPECT_EQ(group["isMaster"], "1");
  EXPECT_EQ(group["managers"], Json::array({me}));
  EXPECT_FALSE(group.value("groupId", "").empty());
  EXPECT_FALSE(group.value("imGroupId", "").empty());
  EXPECT_EQ(count(me), "1");
  EXPECT_EQ(names("20001"), demoGroups) << "nobody else's";

  // The demo parent's own creations join her file's groups.
  ASSERT_EQ(resultOf(create("20001", "王家亲友二群", "王芳")), "1");
  std::vector<std::string> hers = demoGroups;
  hers.push_back("王家亲友二群");
  EXPECT_EQ(names("20001"), hers);
  EXPECT_EQ(count("20001"), "2");

  const struct {
    const char* what;
    Json params;
    const char* msg;
  } refused[] = {
      {"no name", {{"groupName", ""}, {"groupNickName", "小燕妈妈"}}, "请输入群名称"},
      {"no nickname", {{"groupName", "读书会"}, {"groupNickName", ""}}, "请输入昵称"},
  };
  for (const auto& r : refused) {
    SCOPED_TRACE(r.what);
    const Json reply = post("/001/03/10", r.params, me);
    EXPECT_EQ(resultOf(reply), "0");
    EXPECT_EQ(reply.value("msg", ""), r.msg);
  }
  for (int i = 2; i <= 5; ++i) ASSERT_EQ(resultOf(create(me, "群" + std::to_string(i), "小燕妈妈")), "1");
  const Json sixth = create(me, "群6", "小燕妈妈");
  EXPECT_EQ(resultOf(sixth), "0");
  EXPECT_EQ(sixth.value("msg", ""), "最多只能创建5个群");
  EXPECT_EQ(count(me), "5");
  EXPECT_EQ(names(me).size(), 5u);
  EXPECT_EQ(resultOf(post("/001/03/10", {{"groupName", "群"}, {"groupNickName", "谁"}})), "0") << "nobody signed in";
}

// The child a new parent makes inside a class is an account: it signs in with the password on the
// card, as that parent's list has the child, and lists that parent as its parent account.
// "/05/1": a group's details come from the asker's own group list, asked by a list of ids or one.
TEST_F(DemoAccountState, GroupDetailsAreTheAskersOwnGroups) {
  const std::string me = registerPhone(kNewPhone, "abc123")["data"]["newUser"].value("userId", "");
  ASSERT_FALSE(me.empty());
  ASSERT_EQ(resultOf(post("/001/03/10", {{"groupName", "周末读书会"}, {"groupNickName", "小燕妈妈"}}, me)), "1");
  const std::string mine = post("/05/0", Json::object(), me)["data"][0].value("groupId", "");
  ASSERT_FALSE(mine.empty());
  const struct {
    const char* who;
    std::string userId;
    Json groupIds;
    std::vector<std::string> names;  // with each one's card
  } cases[] = {
      {"the parent, the class group", "20001", Json::array({"3004"}), {"三年二班家长群 王芳"}},
      {"the teacher, the class group", "20009", Json::array({"3004"}), {"三年二班家长群 李老师"}},
      {"the parent, two groups", "20001", Json::array({"3002", "3001"}), {"三年级3班家长群 李小明妈妈", "王家亲友 王芳"}},
      {"the parent, one id alone", "20001", "3002", {"王家亲友 王芳"}},
      {"the teacher, a group she is not in", "20009", Json::array({"3002"}), {}},
      {"a new parent, the class group", me, Json::array({"3004"}), {}},
      {"a new parent, their own group", me, Json::array({mine}), {"周末读书会 小燕妈妈"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.who);
    const Json reply = post("/05/1", {{"groupIds", c.groupIds}, {"avatarCount", "6"}}, c.userId);
    ASSERT_EQ(resultOf(reply), "1");
    std::vector<std::string> names;
    for (const auto& group : reply["data"]) names.push_back(group.value("groupName", "") + " " + group.value("groupNickName", ""));
    EXPECT_EQ(names, c.names);
    if (c.names.empty()) EXPECT_EQ(reply.value("msg", ""), "没有找到群");
  }
}

TEST_F(DemoAccountState, AChildMadeInAClassSignsInAndListsItsParent) {
  const std::string me = registerPhone(kNewPhone, "abc123")["data"]["newUser"].value("userId", "");
  ASSERT_FALSE(me.empty());
  const Json made = post("/001/04/4", {{"classCode", "C7001"}, {"studentName", "赵小雨"}, {"userId", me}, {"relation", "2"}}, me);
  ASSERT_EQ(resultOf(made), "1");
  const std::string childId = made["data"].value("studentUserId", "");
  const std::string account = made["data"].value("studentAccount", "");
  const std::string password = made["data"].value("studentPassword", "");
  ASSERT_FALSE(account.empty());
  EXPECT_EQ(password, "123456");

  const Json child = signIn(account, password);
  ASSERT_EQ(resultOf(child), "1") << child.dump();
  EXPECT_EQ(child["data"]["userId"], childId);
  EXPECT_EQ(child["data"]["userType"], "S");
  EXPECT_EQ(child["data"]["realName"], "赵小雨");
  EXPECT_EQ(child["data"]["password"], sys::md5Hex(password));
  EXPECT_EQ(child["data"]["classes"][0]["classCode"], "C7001");
  EXPECT_EQ(resultOf(signIn(account, "654321")), "0");

  const Json parents = post("/03/17", Json::object(), childId);
  ASSERT_EQ(resultOf(parents), "1");
  ASSERT_EQ(parents["data"].size(), 1u);
  EXPECT_EQ(parents["data"][0]["userId"], me);
  EXPECT_EQ(parents["data"][0]["account"], kNewPhone);
  EXPECT_EQ(parents["data"][0]["password"], "abc123") << "what the app signs the parent in with";
  EXPECT_EQ(parents["data"][0]["relation"], "2");
  EXPECT_EQ(post("/03/17", Json::object(), "20001")["data"], Json::array()) << "a parent has no parent accounts";

  // Named again by the parent: the child's own sign-in and record follow.
  ASSERT_EQ(resultOf(post("/03/7", {{"userId", childId}, {"realName", "赵小溪"}, {"isCurUser", "0"}}, me)), "1");
  EXPECT_EQ(signIn(account, password)["data"]["realName"], "赵小溪");
  EXPECT_EQ(post("/04/2", {{"userId", childId}}, childId)["data"]["realName"], "赵小溪");
  EXPECT_EQ(signIn(kNewPhone, "abc123")["data"]["genearChilds"][0]["realName"], "赵小溪");
}

// The demo parent's children, as her sign-in and her record list them, sign in as students with the
// demo password and list her as their parent, as she is now: her name, her password, the child's
// name she gave.
TEST_F(DemoAccountState, TheDemoParentsChildrenSignInAndListHer) {
  const struct {
    const char* account;
    const char* userId;
    const char* name;
    const char* classCode;  // "" for none
  } children[] = {{"xiaoming01", "30001", "李小明", "C7001"},
                  {"xiaohong01", "30002", "李小红", "C7002"},
                  {"xiaolan02", "30004", "李小兰", ""}};
  for (const auto& c : children) {
    SCOPED_TRACE(c.account);
    const Json child = signIn(c.account, "123456");
    ASSERT_EQ(resultOf(child), "1") << child.dump();
    EXPECT_EQ(child["data"]["userId"], c.userId);
    EXPECT_EQ(child["data"]["userType"], "S");
    EXPECT_EQ(child["data"]["realName"], c.name);
    EXPECT_EQ(child["data"]["password"], sys::md5Hex("123456"));
    EXPECT_EQ(child["data"]["genearChilds"], Json::array());
    const Json& classes = child["data"]["classes"];
    EXPECT_EQ(classes.empty() ? "" : classes[0].value("classCode", ""), c.classCode);

    const Json parents = post("/03/17", Json::object(), c.userId);
    ASSERT_EQ(resultOf(parents), "1");
    ASSERT_EQ(parents["data"].size(), 1u);
    EXPECT_EQ(parents["data"][0]["userId"], "20001");
    EXPECT_EQ(parents["data"][0]["account"], "demo");
    EXPECT_EQ(parents["data"][0]["password"], "123456") << "what the app signs her in with";
    EXPECT_EQ(parents["data"][0]["relation"], "2");
    EXPECT_EQ(parents["data"][0]["accountMobile"], "13800138000");
  }
  EXPECT_EQ(post("/03/17", Json::object(), "20009")["data"], Json::array()) << "the teacher is nobody's child";
  EXPECT_EQ(resultOf(signIn("xiaogang01", "123456")), "0") << "a child no demo account lists has no account yet";

  // She names a child again and sets a new password: the child's sign-in and its parent list follow.
  ASSERT_EQ(resultOf(post("/03/7", {{"userId", "30001"}, {"realName", "李明明"}, {"isCurUser", "0"}}, "20001")), "1");
  EXPECT_EQ(signIn("xiaoming01", "123456")["data"]["realName"], "李明明");
  ASSERT_EQ(resultOf(post("/00/4", {{"account", "demo"}, {"mobile", "13800138000"}, {"validate", kSmsCode},
                                    {"password", "wang2026"}})),
            "1");
  EXPECT_EQ(post("/03/17", Json::object(), "30001")["data"][0]["password"], "wang2026");
  EXPECT_EQ(resultOf(signIn("xiaoming01", "123456")), "1") << "the child's own password is its own";
}

// A new parent binds 李小明: what the service says of him is his own, whichever of his parents asks:
// his homework and its counts, what either hands in, and his parents, the demo parent first. A child
// the new parent makes has no homework yet.
TEST_F(DemoAccountState, AChildsHomeworkAndParentsAreHisWhicheverParentAsks) {
  const std::string me = registerPhone(kNewPhone, "abc123")["data"]["newUser"].value("userId", "");
  ASSERT_FALSE(me.empty());
  ASSERT_EQ(resultOf(post("/03/6", {{"account", "xiaoming01"}, {"password", sys::md5Hex("123456")}, {"relation", "1"},
                                    {"userId", me}}, me)),
            "1");
  const Json made = post("/03/14/0", {{"realName", "赵小雨"}, {"sex", "2"}, {"relation", "1"}, {"userId", me}}, me);
  ASSERT_EQ(resultOf(made), "1");
  const std::string madeId = made["data"].value("userId", "");

  auto ids = [](const Json& list) {
    std::vector<std::string> found;
    for (const auto& homework : list.is_array() ? list : list.value("datas", Json::array()))
      found.push_back(homework.value("homeworkId", ""));
    return found;
  };
  auto homework = [&](const char* path, const std::string& child, const std::string& parent) {
    return ids(post(path, {{"studentUserId", child}, {"pageSize", "10"}, {"userId", parent}}, parent)["data"]);
  };
  auto countsOf = [&](const std::string& child, const std::string& parent) {
    const Json counts = post("/001/10/1", {{"userId", parent}}, parent);
    for (const auto& line : counts["data"])
      if (line.value("studentUserId", "") == child) return line;
    return Json();
  };
  auto same = [&] {
    for (const char* path : {"/001/12/1", "/001/12/2", "/001/12/3"}) {
      SCOPED_TRACE(path);
      EXPECT_FALSE(homework(path, "30001", "20001").empty());
      EXPECT_EQ(homework(path, "30001", me), homework(path, "30001", "20001"));
    }
    EXPECT_EQ(countsOf("30001", me), countsOf("30001", "20001"));
  };
  same();
  EXPECT_EQ(countsOf("30001", me).value("finishedCount", ""), "12");
  // Handed in by either parent, it is done for both.
  ASSERT_EQ(resultOf(post("/001/13/4", {{"studentUserId", "30001"}, {"homeworkId", "107"}}, me)), "1");
  same();
  EXPECT_EQ(countsOf("30001", me).value("finishedCount", ""), "13");
  EXPECT_EQ(homework("/001/12/3", "30001", "20001").front(), "107");

  EXPECT_EQ(homework("/001/12/1", madeId, me), std::vector<std::string>{}) << "a new child has none yet";
  EXPECT_EQ(countsOf(madeId, me).value("finishedCount", ""), "0");
  EXPECT_EQ(homework("/001/12/1", "30002", me), std::vector<std::string>{}) << "a child not theirs";

  const Json parents = post("/03/17", Json::object(), "30001");
  ASSERT_EQ(resultOf(parents), "1");
  ASSERT_EQ(parents["data"].size(), 2u);
  EXPECT_EQ(parents["data"][0].value("account", ""), "demo");
  EXPECT_EQ(parents["data"][1].value("userId", ""), me);
  EXPECT_EQ(parents["data"][1].value("account", ""), kNewPhone);
  EXPECT_EQ(parents["data"][1].value("password", ""), "abc123");
  EXPECT_EQ(parents["data"][1].value("relation", ""), "1");
  EXPECT_EQ(post("/03/17", Json::object(), "30002")["data"].size(), 1u) << "李小红 was not bound";
  // Let go, he is no longer that parent's.
  ASSERT_EQ(resultOf(post("/03/16", {{"childId", "30001"}}, me)), "1");
  EXPECT_EQ(post("/03/17", Json::object(), "30001")["data"].size(), 1u);
}

// 李小兰's classes and password are hers in every list of her: a new parent binding her is told the
// password she signs in with, not the one the demo's file wrote; once one parent put her into 3班,
// a bind again by that parent or another, her own sign-in and the demo parent's list all have her
// there, and another parent who had her joins the class's group too.
TEST_F(DemoAccountState, AChildsClassesAndPasswordAreHersInEveryList) {
  const std::string me = registerPhone(kNewPhone, "abc123")["data"]["newUser"].value("userId", "");
  const std::string other = registerPhone("13712345679", "abc123")["data"]["newUser"].value("userId", "");
  ASSERT_FALSE(me.empty());
  ASSERT_FALSE(other.empty());
  auto bind = [&](const std::string& parent) {
    return post("/03/6", {{"account", "xiaolan02"}, {"password", sys::md5Hex("123456")}, {"relation", "1"},
                          {"userId", parent}}, parent);
  };
  auto lan = [](const Json& record) {
    for (const auto& child : record.value("genearChilds", Json::array()))
      if (child.value("userId", "") == "30004") return child;
    return Json::object();
  };
  auto classCodes = [](const Json& child) {
    std::vector<std::string> codes;
    for (const auto& one : child.value("classes", Json::array())) codes.push_back(one.value("classCode", ""));
    return codes;
  };
  const Json first = bind(me);
  ASSERT_EQ(resultOf(first), "1");
  EXPECT_EQ(first["data"].value("passwordPlaintext", ""), "123456");
  EXPECT_EQ(classCodes(first["data"]), std::vector<std::string>{});
  auto hers = [&] { return lan(post("/04/2", {{"userId", "20001"}}, "20001")["data"]); };
  EXPECT_EQ(hers().value("passwordPlaintext", ""), "123456") << "the demo parent's record";
  EXPECT_EQ(lan(post("/04/2", {{"userId", me}}, me)["data"]).value("passwordPlaintext", ""), "123456");
  ASSERT_EQ(resultOf(bind(other)), "1");

  ASSERT_EQ(resultOf(post("/001/04/4/0", {{"userId", me}, {"classCode", "C7001"}, {"studentIds", {"30004"}}}, me)), "1");
  const std::vector<std::string> inClass = {"C7001"};
  EXPECT_EQ(classCodes(bind(me)["data"]), inClass) << "bound again";
  EXPECT_EQ(post("/04/2", {{"userId", me}}, me)["data"]["genearChilds"].size(), 1u) << "bound once";
  EXPECT_EQ(classCodes(hers()), inClass);
  EXPECT_EQ(classCodes(lan(post("/04/2", {{"userId", other}}, other)["data"])), inClass);
  EXPECT_EQ(classCodes(signIn("xiaolan02", "123456")["data"]), inClass) << "her own sign-in";
  const Json theirs = post("/05/0", Json::object(), other);
  std::vector<std::string> groups;
  for (const auto& group : theirs["data"]) groups.push_back(group.value("groupId", ""));
  EXPECT_EQ(groups, std::vector<std::string>{"3001"}) << "the other parent is in the class's group";
}

// 李小明 is one child whichever parent looks: what one of his parents changes of him (his name, sex,
// birthday, picture) the other's list, his own sign-in and a bind give too; each parent's relation
// to him stays that parent's own.
TEST_F(DemoAccountState, AChildsNameSexBirthdayAndPictureAreHisInEveryParentsList) {
  const std::string me = registerPhone(kNewPhone, "abc123")["data"]["newUser"].value("userId", "");
  ASSERT_FALSE(me.empty());
  ASSERT_EQ(resultOf(post("/03/6", {{"account", "xiaoming01"}, {"password", sys::md5Hex("123456")}, {"relation", "1"}}, me)),
            "1");
  auto ming = [](const Json& record) {
    for (const auto& child : record.value("genearChilds", Json::array()))
      if (child.value("userId", "") == "30001") return child;
    return Json::object();
  };
  const struct {
    const char* what;
    std::string changer;
    std::string reader;
    const char* path;
    Json params;
    const char* field;
    const char* value;
  } changes[] = {
      {"the new parent's name", me, "20001", "/03/7", {{"userId", "30001"}, {"realName", "李晓明"}, {"isCurUser", "0"}},
       "realName", "李晓明"},
      {"the new parent's sex", me, "20001", "/03/8", {{"userId", "30001"}, {"sex", "2"}}, "sex", "女"},
      {"the new parent's birthday", me, "20001", "/03/20", {{"userId", "30001"}, {"birthday", "2016-03-08"}}, "birthday",
       "2016-03-08"},
      {"the demo parent's sex", "20001", me, "/03/8", {{"userId", "30001"}, {"sex", "1"}}, "sex", "男"},
      {"the demo parent's name", "20001", me, "/03/7", {{"userId", "30001"}, {"realName", "李明明"}, {"isCurUser", "0"}},
       "realName", "李明明"},
  };
  for (const auto& c : changes) {
    SCOPED_TRACE(c.what);
    const Json changed = post(c.path, c.params, c.changer);
    ASSERT_EQ(resultOf(changed), "1") << changed.dump();
    EXPECT_EQ(ming(post("/04/2", {{"userId", c.reader}}, c.reader)["data"]).value(c.field, ""), c.value) << "the other's list";
    EXPECT_EQ(ming(post("/04/2", {{"userId", c.changer}}, c.changer)["data"]).value(c.field, ""), c.value);
    EXPECT_EQ(post("/04/2", {{"userId", "30001"}}, c.reader)["data"].value(c.field, ""), c.value) << "his record";
    EXPECT_EQ(signIn("xiaoming01", "123456")["data"].value(c.field, ""), c.value) << "his own sign-in";
  }
  EXPECT_EQ(ming(signIn("demo", "123456")["data"]).value("realName", ""), "李明明") << "her sign-in";
  const Json picture = post("/03/5", {{"userId", "30001"}, {"isCurUser", "0"}}, me);
  ASSERT_EQ(resultOf(picture), "1") << picture.dump();
  EXPECT_EQ(ming(post("/04/2", {{"userId", "20001"}}, "20001")["data"]).value("avatar", ""),
            picture["data"].value("avatar", "(none)"));

  // The relation is each parent's own.
  ASSERT_EQ(resultOf(post("/03/9", {{"childUserId", "30001"}, {"relation", "3"}}, me)), "1");
  EXPECT_EQ(ming(post("/04/2", {{"userId", me}}, me)["data"]).value("relation", ""), "3");
  EXPECT_EQ(ming(post("/04/2", {{"userId", "20001"}}, "20001")["data"]).value("relation", ""), "2");
  // Bound again by someone else, he is as he is now.
  const std::string other = registerPhone("13712345679", "abc123")["data"]["newUser"].value("userId", "");
  const Json bound = post("/03/6", {{"account", "xiaoming01"}, {"password", sys::md5Hex("123456")}, {"relation", "1"}}, other);
  EXPECT_EQ(bound["data"].value("realName", ""), "李明明");
  EXPECT_EQ(bound["data"].value("birthday", ""), "2016-03-08");
  EXPECT_EQ(bound["data"].value("relation", ""), "1");
  // Nobody changes a child not theirs.
  for (const char* path : {"/03/8", "/03/20", "/03/7"}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(resultOf(post(path, {{"userId", "30002"}, {"sex", "2"}, {"birthday", "2010-01-01"}, {"realName", "某某"}}, me)),
              "0");
  }
  EXPECT_EQ(signIn("xiaohong01", "123456")["data"].value("realName", ""), "李小红");
}

// Every child in every parent's list, and every bind's answer, carries the password its own account
// signs in with: the demo parent's three, one a new parent binds from her, one bound from the demo's
// file, one made on the form and one made in a class.
TEST_F(DemoAccountState, EveryChildCarriesThePasswordItSignsInWith) {
  const std::string me = registerPhone(kNewPhone, "abc123")["data"]["newUser"].value("userId", "");
  ASSERT_FALSE(me.empty());
  std::vector<std::pair<std::string, Json>> children;  // where the child was read, the child
  for (const char* account : {"xiaoming01", "xiaogang01"})
    children.emplace_back(std::string("bound ") + account,
                          post("/03/6", {{"account", account}, {"password", sys::md5Hex("123456")}, {"relation", "1"}}, me)["data"]);
  children.emplace_back("made on the form",
                        post("/03/14/0", {{"realName", "赵小雪"}, {"sex", "2"}, {"relation", "2"}, {"grade", "3"}}, me)["data"]);
  ASSERT_EQ(resultOf(post("/001/04/4", {{"classCode", "C7001"}, {"studentName", "赵小雨"}, {"relation", "2"}}, me)), "1");
  auto fromList = [&](const std::string& where, const Json& user) {
    for (const auto& child : user.value("genearChilds", Json::array())) children.emplace_back(where, child);
  };
  fromList("the demo parent's /04/2", post("/04/2", {{"userId", "20001"}}, "20001")["data"]);
  fromList("the demo parent's sign-in", signIn("demo", "123456")["data"]);
  fromList("the new parent's /04/2", post("/04/2", {{"userId", me}}, me)["data"]);
  fromList("the new parent's sign-in", signIn(kNewPhone, "abc123")["data"]);
  for (const auto& [where, child] : children) {
    SCOPED_TRACE(where + ": " + child.dump());
    const std::string password = child.value("passwordPlaintext", "");
    EXPECT_EQ(password, "123456");
    EXPECT_EQ(resultOf(signIn(child.value("account", ""), password)), "1") << "it signs in with it";
  }
}

// 更换手机号: the code sent to the new number changes the signed-in account's phone, which from then
// on is the phone its record, 账户与安全 and a look-up give, and signs it in; an account named by its
// phone is named by the new one. The old number is nobody's: it signs nobody in, finds nobody to
// recover, registers an account of its own (told no password) and another account may take it. A
// number another account has, a wrong code or a malformed number change nothing.
TEST_F(DemoAccountState, AChangedPhoneIsTheAccountsFromThenOn) {
  const std::string me = registerPhone(kNewPhone, "abc123")["data"]["newUser"].value("userId", "");
  ASSERT_FALSE(me.empty());
  const struct {
    const char* what;
    std::string asker;
    const char* mobile;
    const char* code;
    const char* result;
    const char* message;
  } refused[] = {
      {"the demo parent's number", me, "13800138000", kSmsCode, "5", "该手机号已被其他帐号使用"},
      {"a wrong code", me, "13912345678", "654321", "0", "验证码错误"},
      {"ten digits", me, "1391234567", kSmsCode, "0", "请输入正确的手机号码"},
      {"the new parent's number", "20001", kNewPhone, kSmsCode, "5", "该手机号已被其他帐号使用"},
      {"nobody signed in", "", "13912345678", kSmsCode, "0", "用户不存在"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.what);
    const Json reply = post("/03/4", {{"mobile", c.mobile}, {"validate", c.code}, {"userId", c.asker}}, c.asker);
    EXPECT_EQ(resultOf(reply), c.result);
    EXPECT_EQ(reply.value("msg", ""), c.message);
  }
  EXPECT_EQ(post("/04/6", Json::object(), me)["data"]["mobile"], kNewPhone) << "nothing changed";
  EXPECT_EQ(post("/04/6", Json::object(), "20001")["data"]["mobile"], "13800138000");

  // A child of the new parent's, whose 选择家长 names the parent's account.
  ASSERT_EQ(resultOf(post("/03/6", {{"account", "xiaolan02"}, {"password", sys::md5Hex("123456")}, {"relation", "1"}}, me)),
            "1");
  const struct {
    const char* who;
    std::string userId;
    const char* account;  // its name once the phone changed: a name that was its phone moves with it
    const char* password;
    const char* oldPhone;
    const char* newPhone;
  } changed[] = {
      {"a new parent", me, "13912345678", "abc123", kNewPhone, "13912345678"},
      {"the demo parent", "20001", "demo", "123456", "13800138000", "13912345679"},
  };
  for (const auto& c : changed) {
    SCOPED_TRACE(c.who);
    const Json reply = post("/03/4", {{"mobile", c.newPhone}, {"validate", kSmsCode}, {"userId", c.userId}}, c.userId);
    ASSERT_EQ(resultOf(reply), "1") << reply.dump();
    EXPECT_EQ(post("/04/6", Json::object(), c.userId)["data"]["mobile"], c.newPhone) << "账户与安全";
    EXPECT_EQ(post("/04/2", {{"userId", c.userId}}, c.userId)["data"]["mobile"], c.newPhone);
    const Json byNewPhone = signIn(c.newPhone, c.password);
    ASSERT_EQ(resultOf(byNewPhone), "1") << byNewPhone.dump();
    EXPECT_EQ(byNewPhone["data"]["userId"], c.userId);
    EXPECT_EQ(byNewPhone["data"]["mobile"], c.newPhone);
    EXPECT_EQ(byNewPhone["data"]["account"], c.account);
    const Json lookedUp = post("/03/18", {{"account", c.account}});
    EXPECT_EQ(lookedUp["data"]["mobile"], c.newPhone) << "where its codes go";
    EXPECT_EQ(lookedUp["data"]["account"], c.account) << "what 忘记密码 fills the sign-in with";
    EXPECT_EQ(resultOf(post("/00/4", {{"account", c.account}, {"mobile", c.oldPhone}, {"validate", kSmsCode},
                                      {"password", "other99"}})),
              "0")
        << "the old number is not its phone";
    EXPECT_EQ(resultOf(signIn(c.account, c.password)), "1") << "its password as it was";
    // The old number is nobody's: it signs nobody in and finds nobody to recover.
    EXPECT_EQ(resultOf(signIn(c.oldPhone, c.password)), "0");
    EXPECT_EQ(post("/03/18", {{"account", c.oldPhone}}).value("msg", ""), "帐号不存在");
    EXPECT_EQ(post("/00/4", {{"account", c.oldPhone}, {"mobile", c.oldPhone}, {"validate", kSmsCode},
                             {"password", "other99"}}).value("msg", ""),
              "帐号不存在");
  }
  const Json parents = post("/03/17", Json::object(), "30004");
  ASSERT_EQ(parents["data"].size(), 2u);
  EXPECT_EQ(parents["data"][1].value("account", ""), "13912345678") << "what 选择家长 says she signs in with";
  EXPECT_EQ(resultOf(post("/03/4", {{"mobile", "13912345678"}, {"validate", kSmsCode}}, "20001")), "5")
      << "the new parent's new number is theirs";

  // Whoever registers an old number makes an account of their own and is told no password.
  const Json again = registerPhone(kNewPhone, "xyz789");
  ASSERT_EQ(resultOf(again), "1") << again.dump();
  EXPECT_FALSE(again["data"].contains("mobileAsAccountUser")) << again.dump();
  const std::string next = again["data"]["newUser"].value("userId", "");
  EXPECT_FALSE(next.empty());
  EXPECT_NE(next, me);
  EXPECT_EQ(again.dump().find("abc123"), std::string::npos);
  const Json theirs = signIn(kNewPhone, "xyz789");
  EXPECT_EQ(theirs["data"].value("userId", ""), next);
  EXPECT_EQ(theirs["data"]["genearChilds"], Json::array()) << "none of the old holder's children";
  // And another account may take the demo parent's old number.
  const Json taken = post("/03/4", {{"mobile", "13800138000"}, {"validate", kSmsCode}}, next);
  EXPECT_EQ(resultOf(taken), "1") << taken.dump();
}

// What the app asks at every launch and on each article or help question is answered, each
// article and question with its own page: the device registration, every listed article's detail
// and web page, and every help question's answer.
TEST_F(DemoAccountState, EachArticleAndHelpQuestionHasItsOwnPageAndTheDeviceRegisters) {
  const Json registered = post("/002/01/1", {{"sysType", "4"}, {"imei", "device-1"}}, "20001");
  EXPECT_EQ(resultOf(registered), "1") << registered.dump();
  EXPECT_TRUE(registered["data"].contains("deviceId"));

  const Json articles = post("/001/02/1", {{"userId", ""}, {"contentTypeId", "0"}, {"pageSize", 10}}, "20001");
  ASSERT_GE(articles["data"]["contents"].size(), 2u);
  for (const auto& article : articles["data"]["contents"]) {
    const std::string title = article.value("title", "");
    const std::string id = article["contentId"].dump();
    SCOPED_TRACE(id + " " + title);
    const Json detail = post("/001/02/7", {{"contentId", article["contentId"]}}, "20001");
    EXPECT_EQ(detail["data"]["contentId"], article["contentId"]);
    EXPECT_EQ(detail["data"]["title"], title);
    const std::string page = get("/home/push/detail?id=" + id + "&appId=1&imei=device-1&version=1.0");
    EXPECT_NE(page.find("<h1 class=\"zjxt-title\">" + title + "</h1>"), std::string::npos) << page;
  }

  const Json questions = post("/08/1", Json::object(), "20001");
  ASSERT_GE(questions["data"].size(), 2u);
  for (const auto& question : questions["data"]) {
    const std::string text = question.value("content", "");
    SCOPED_TRACE(text);
    const std::string answer = get("/08/2?feedbackQuestionId=" + question.value("feedbackQuestionId", ""));
    EXPECT_NE(answer.find("<h2>" + text + "</h2>"), std::string::npos) << answer;
  }
}

// The demo parent's third child, whom her record lists (a child made since her sign-in file was
// written), is hers to rename.
TEST_F(DemoAccountState, TheDemoParentsThirdChildIsHersToRename) {
  auto childNamed = [](const Json& user, const std::string& childId) -> std::string {
    for (const auto& child : user["genearChilds"])
      if (child["userId"] == childId) return child.value("realName", "");
    return "(none)";
  };
  ASSERT_EQ(childNamed(post("/04/2", {{"userId", "20001"}}, "20001")["data"], "30004"), "李小兰");
  const Json saved = post("/03/7", {{"userId", "30004"}, {"realName", "李小玉"}, {"isCurUser", "0"}}, "20001");
  ASSERT_EQ(resultOf(saved), "1") << saved.dump();
  EXPECT_EQ(childNamed(post("/04/2", {{"userId", "20001"}}, "20001")["data"], "30004"), "李小玉");
  EXPECT_EQ(resultOf(post("/03/7", {{"userId", "30004"}, {"realName", "李小玉"}, {"isCurUser", "0"}}, "20009")), "0")
      << "the teacher's she is not";
}

// Who asks is the user the session names: a "userId" parameter naming someone else reads and
// changes nothing of theirs.
TEST_F(DemoAccountState, TheAskerIsTheSessionsUserWhateverTheParametersName) {
  const std::string me = registerPhone(kNewPhone, "abc123")["data"]["newUser"].value("userId", "");
  ASSERT_FALSE(me.empty());
  ASSERT_EQ(resultOf(post("/001/02/3", {{"userId", me}, {"contentIds", {109}}}, me)), "1");
  ASSERT_EQ(resultOf(post("/03/11", {{"userId", me}, {"ages", "1,2"}}, me)), "1");

  // Others name the new parent in their requests.
  for (const std::string other : {"20001", "20009"}) {
    SCOPED_TRACE(other);
    post("/001/02/5", {{"userId", me}, {"contentIds", {109}}}, other);
    post("/03/11", {{"userId", me}, {"ages", "9"}}, other);
    const Json favourites = post("/001/02/4", {{"userId", me}, {"lastId", "0"}, {"pageSize", "100"}}, other);
    for (const auto& article : favourites["data"]["contents"]) EXPECT_NE(article["contentId"], 109) << article.dump();
    EXPECT_NE(post("/04/6", {{"userId", me}}, other)["data"]["mobile"], kNewPhone);
  }
  const Json teachersGroups = post("/05/0", {{"userId", "20001"}}, "20009");
  for (const auto& group : teachersGroups["data"]) EXPECT_NE(group.value("groupNickName", ""), "王芳") << group.dump();
  const Json teachersNotices = post("/02/5/0", {{"userId", "20001"}, {"lastId", "0"}}, "20009");
  EXPECT_EQ(teachersNotices, post("/02/5/0", {{"userId", "20009"}, {"lastId", "0"}}, "20009"));

  // The new parent's own are as they made them.
  const Json mine = post("/001/02/4", {{"userId", me}, {"lastId", "0"}, {"pageSize", "100"}}, me);
  ASSERT_EQ(mine["data"]["contents"].size(), 1u);
  EXPECT_EQ(mine["data"]["contents"][0]["contentId"], 109);
  EXPECT_EQ(signIn(kNewPhone, "abc123")["data"]["ages"], "1,2");
  EXPECT_EQ(post("/04/6", {{"userId", "20001"}}, me)["data"]["mobile"], kNewPhone);
}

// "/04/2" answers the signed-in user with their own record, or one of their children's; anybody
// else's record, with its password, is refused as an unknown user's.
TEST_F(DemoAccountState, TheUserRecordIsTheSessionsUsersOrOneOfTheirChildrens) {
  const std::string me = registerPhone(kNewPhone, "abc123")["data"]["newUser"].value("userId", "");
  ASSERT_FALSE(me.empty());
  const Json made =
      post("/001/04/4", {{"classCode", "C7001"}, {"studentName", "赵小雨"}, {"userId", me}, {"relation", "2"}}, me);
  const std::string madeId = made["data"].value("studentUserId", "");
  ASSERT_FALSE(madeId.empty());
  const struct {
    const char* what;
    std::string asker;  // the session's user; empty: nobody signed in
    std::string asked;  // the "userId" parameter
    bool answered;
  } cases[] = {
      {"the demo parent, herself", "20001", "20001", true},
      {"the demo parent, her child", "20001", "30001", true},
      {"the demo parent, the child only her record lists", "20001", "30004", true},
      {"the teacher, herself", "20009", "20009", true},
      {"a new parent, themselves", me, me, true},
      {"a new parent, the child they made", me, madeId, true},
      {"the child made, itself", madeId, madeId, true},
      {"the demo parent, the teacher", "20001", "20009", false},
      {"the teacher, the demo parent", "20009", "20001", false},
      {"the teacher, the demo parent's child", "20009", "30001", false},
      {"nobody signed in, the demo parent", "", "20001", false},
      {"a new parent, the demo parent", me, "20001", false},
      {"the demo parent, a new parent", "20001", me, false},
      {"the demo parent, another parent's child", "20001", madeId, false},
      {"the child made, its parent", madeId, me, false},
      {"the demo parent, a child account of nobody's", "20001", "30003", false},
      {"the demo parent, an unknown id", "20001", "99999", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Json reply = post("/04/2", {{"userId", c.asked}}, c.asker);
    if (c.answered) {
      EXPECT_EQ(resultOf(reply), "1") << reply.dump();
      EXPECT_EQ(reply["data"].value("userId", ""), c.asked);
    } else {
      EXPECT_EQ(resultOf(reply), "0") << reply.dump();
      EXPECT_EQ(reply.value("msg", ""), "用户不存在");
      EXPECT_EQ(reply.value("data", Json()), Json()) << "nothing of the record";
    }
  }
  EXPECT_EQ(post("/04/2", {{"userId", "20001"}}, "20001")["data"]["password"], sys::md5Hex("123456"));
  EXPECT_EQ(post("/04/2", {{"userId", me}}, me)["data"]["password"], sys::md5Hex("abc123"));
}

// A child is bound by account ("/03/6") only with a child's account the demo knows (the file's
// xiaogang01, the demo parent's children) and its password, and a class is found, joined or made a
// child in only by its code; the service refuses anything else, for a new parent and for the demo
// parent alike, and nothing is bound or joined by a refusal.
TEST_F(DemoAccountState, OnlyTheChildsAccountAndPasswordBindAndOnlyAClassCodeFindsItsClass) {
  const std::string me = registerPhone(kNewPhone, "abc123")["data"]["newUser"].value("userId", "");
  ASSERT_FALSE(me.empty());
  const std::string right = sys::md5Hex("123456");
  auto bind = [&](const std::string& account, const std::string& password) {
    return Json{{"account", account}, {"password", password}, {"relation", "1"}};
  };
  auto inClass = [](const std::string& code) {
    return Json{{"classCode", code}, {"studentName", "赵小雨"}, {"relation", "2"}, {"studentIds", {"30001"}}};
  };
  const struct {
    const char* what;
    const char* path;
    Json params;
    const char* msg;
  } refused[] = {
      {"a wrong password", "/03/6", bind("xiaogang01", sys::md5Hex("654321")), "帐号或密码错误"},
      {"the password in plain text", "/03/6", bind("xiaogang01", "123456"), "帐号或密码错误"},
      {"a known child's account with a wrong password", "/03/6", bind("xiaoming01", sys::md5Hex("654321")),
       "帐号或密码错误"},
      {"its password in plain text", "/03/6", bind("xiaohong01", "123456"), "帐号或密码错误"},
      {"a parent's account", "/03/6", bind("demo", right), "帐号或密码错误"},
      {"the teacher's account", "/03/6", bind("lilaoshi", right), "帐号或密码错误"},
      {"an unknown account", "/03/6", bind("nobody", right), "帐号或密码错误"},
      {"no account", "/03/6", bind("", right), "帐号或密码错误"},
      {"an unknown class code", "/001/04/3", inClass("C7002"), "班级不存在"},
      {"a class code in other letters", "/001/04/3", inClass("c7001"), "班级不存在"},
      {"no class code", "/001/04/3", inClass(""), "班级不存在"},
      {"joining by an unknown code", "/001/04/4/0", inClass("C9999"), "班级不存在"},
      {"a child made in an unknown class", "/001/04/4", inClass("C9999"), "班级不存在"},
  };
  for (const std::string& asker : {me, std::string("20001")}) {
    for (const auto& r : refused) {
      SCOPED_TRACE(asker + ": " + r.what);
      const Json reply = post(r.path, r.params, asker);
      EXPECT_EQ(resultOf(reply), "0") << reply.dump();
      EXPECT_EQ(reply.value("msg", ""), r.msg);
    }
  }
  EXPECT_EQ(signIn(kNewPhone, "abc123")["data"]["genearChilds"], Json::array()) << "nothing bound or made";

  const Json bound = post("/03/6", bind("xiaogang01", right), me);
  ASSERT_EQ(resultOf(bound), "1") << bound.dump();
  EXPECT_EQ(bound["data"]["realName"], "李小刚");
  // The demo parent's child as her list has it, with its class; hers stays hers.
  const Json hers = post("/03/6", {{"account", "xiaoming01"}, {"password", right}, {"relation", "2"}}, me);
  ASSERT_EQ(resultOf(hers), "1") << hers.dump();
  EXPECT_EQ(hers["data"]["userId"], "30001");
  EXPECT_EQ(hers["data"]["realName"], "李小明");
  EXPECT_EQ(hers["data"]["relation"], "2");
  EXPECT_FALSE(hers["data"].contains("password"));
  ASSERT_EQ(hers["data"]["classes"].size(), 1u);
  EXPECT_EQ(hers["data"]["classes"][0]["classId"], "7001");
  const Json children = signIn(kNewPhone, "abc123")["data"]["genearChilds"];
  ASSERT_EQ(children.size(), 2u) << "bound to the new parent";
  EXPECT_EQ(children[1]["userId"], "30001");
  EXPECT_EQ(children[1]["relation"], "2");
  // He is the new parent's too now, after the demo parent.
  const Json demoParents = post("/03/17", Json::object(), "30001")["data"];
  ASSERT_EQ(demoParents.size(), 2u);
  EXPECT_EQ(demoParents[0]["userId"], "20001");
  EXPECT_EQ(demoParents[1]["userId"], me);
  EXPECT_EQ(demoParents[0]["relation"], signIn("demo", "123456")["data"]["genearChilds"][0]["relation"]);
  const Json found = post("/001/04/3", inClass("C7001"), me);
  ASSERT_EQ(resultOf(found), "1") << found.dump();
  EXPECT_EQ(found["data"]["className"], "3班");
}

// Every child record the service hands out says its name is not yet authenticated ("isAuth" "0"),
// which lets the parent set it on the child's page: the demo parent's children, a bound child, and
// children made on the form or inside a class.
TEST_F(DemoAccountState, EveryChildRecordLeavesItsNameToTheParent) {
  const std::string me = registerPhone(kNewPhone, "abc123")["data"]["newUser"].value("userId", "");
  ASSERT_FALSE(me.empty());
  const Json bindParams = {{"account", "xiaogang01"}, {"password", sys::md5Hex("123456")}, {"relation", "1"}};
  const Json formParams = {{"realName", "赵小雪"}, {"sex", "2"}, {"relation", "2"}, {"grade", "3"}};
  const Json classParams = {{"classCode", "C7001"}, {"studentName", "赵小雨"}, {"relation", "2"}};
  std::vector<std::pair<std::string, Json>> children;  // where the record was read, the record
  auto fromList = [&](const std::string& where, const Json& user) {
    for (const auto& child : user.value("genearChilds", Json::array())) children.emplace_back(where, child);
  };
  for (const std::string& asker : {me, std::string("20001")}) {
    children.emplace_back(asker + " /03/6", post("/03/6", bindParams, asker)["data"]);
    children.emplace_back(asker + " /03/14/0", post("/03/14/0", formParams, asker)["data"]);
    ASSERT_EQ(resultOf(post("/001/04/4", classParams, asker)), "1");
    fromList(asker + " /04/2", post("/04/2", {{"userId", asker}}, asker)["data"]);
  }
  fromList("new parent's sign-in", signIn(kNewPhone, "abc123")["data"]);
  fromList("demo parent's sign-in", signIn("demo", "123456")["data"]);
  fromList("demo parent's WeChat sign-in", post("/00/1/0", {{"dataOrigin", "11"}, {"openid", "demo-wxsession-user"}})["data"]);
  ASSERT_GE(children.size(), 12u);
  for (const auto& [where, child] : children)
    EXPECT_EQ(child.value("isAuth", "(none)"), "0") << where << ": " << child.dump();
}

// Requests at once cannot pass the five-group limit together: the demo parent, who created one
// already, creates four more with twelve requests that the service holds until all of them are in
// it, so that they reach the count together.
TEST_F(DemoAccountState, GroupsCreatedAtOnceStopAtFive) {
  const std::string me = "20001";
  ASSERT_EQ(post("/001/03/18", Json::object(), me)["data"].value("count", "(none)"), "1");
  const auto before = post("/05/0", Json::object(), me)["data"].size();
  constexpr int kAtOnce = 12;
  // All twelve are in the service before any counts. Where the count and the new group are one
  // step, the first to count holds the others back, so nobody meets it at its count and it goes
  // on after a moment; were they two steps, all twelve would count before any group was added.
  Meeting arrival(kAtOnce, std::chrono::milliseconds(static_cast<long>(1000 * test::hangBound())));
  Meeting counted(kAtOnce, std::chrono::milliseconds(300));
  holdGroupCreations({[&] { arrival.meet(); }, [&] { counted.meet(); }});
  std::vector<std::string> results;
  for (int round = 0; round < kAtOnce; ++round) {
    const std::string moJson = test::sentText(test::signedEnvelope(
        "/001/03/10", {{"groupName", "群" + std::to_string(round)}, {"groupNickName", "小燕妈妈"}}, service->salt(),
        "12345", "device-1", me));
    auto operation = engine.operationWithURL(service->url() + "/001/03/10", {{"moJson", moJson}}, "POST");
    operation->onCompletion = [&](const net::HttpResponse& r) {
      results.push_back(resultOf(Json::parse(r.body, nullptr, false)));
    };
    engine.enqueue(operation);
  }
  env.runUntilIdle();
  EXPECT_TRUE(arrival.wasFull()) << "every request was in the service at once";
  EXPECT_FALSE(counted.wasFull()) << "the requests counted one after another";
  ASSERT_EQ(results.size(), std::size_t(kAtOnce));
  EXPECT_EQ(std::count(results.begin(), results.end(), "1"), 4);
  EXPECT_EQ(post("/001/03/18", Json::object(), me)["data"].value("count", "(none)"), "5");
  EXPECT_EQ(post("/05/0", Json::object(), me)["data"].size(), before + 4);
}

}  // namespace

namespace {

// The members of a group as the service lists them: "userId groupNickName" of each.
std::vector<std::string> memberRows(const Json& reply) {
  std::vector<std::string> rows;
  if (!reply.is_object() || !reply["data"].is_object()) return rows;
  for (const char* list : {"teachers", "genearchs", "users"}) {
    if (!reply["data"].contains(list)) continue;
    for (const auto& member : reply["data"][list])
      rows.push_back(member.value("userId", "") + " " + member.value("groupNickName", ""));
  }
  return rows;
}

std::string userCountOf(const Json& groups, const std::string& groupId) {
  for (const auto& group : groups)
    if (group.value("groupId", "") == groupId) return group.value("userCount", "");
  return "<none>";
}

}  // namespace

// 王丽 applies to 王家亲友 and 王芳 agrees: she is among its members, each asked for alone too, and
// the group counts her. A refusal, or a second agreement, adds nobody;
// only a member of the group answers for it.
TEST_F(DemoAccountState, AnAcceptedApplicantJoinsTheGroupsMembersAndCount) {
  const std::vector<std::string> before = {"20001 王芳", "20014 大哥", "20043 刘梅"};
  EXPECT_EQ(memberRows(post("/05/13", {{"groupId", "3002"}}, "20001")), before);
  EXPECT_EQ(userCountOf(post("/05/0", Json::object(), "20001")["data"], "3002"), "3");
  EXPECT_EQ(post("/05/14", {{"userId", "20014"}, {"groupId", "3002"}}, "20001")["data"].value("realName", ""), "王建国");

  EXPECT_EQ(resultOf(post("/001/03/11", {{"userId", "20015"}, {"groupId", "3002"}, {"groupNickName", "赵爸爸"}, {"status", "0"}},
                          "20001")),
            "1");
  EXPECT_EQ(resultOf(post("/001/03/11", {{"userId", "20012"}, {"groupId", "3002"}, {"groupNickName", "王丽"}, {"status", "1"}},
                          "20009")),
            "0")
      << "李华 is not in 王家亲友";
  EXPECT_EQ(memberRows(post("/05/13", {{"groupId", "3002"}}, "20001")), before);

  for (int time = 0; time < 2; ++time) {
    const Json accepted =
        post("/001/03/11", {{"userId", "20012"}, {"groupId", "3002"}, {"groupNickName", "王丽"}, {"status", "1"}}, "20001");
    ASSERT_EQ(resultOf(accepted), "1");
    EXPECT_EQ(accepted["data"].value("groupId", ""), "3002");
    EXPECT_EQ(accepted["data"].value("userCount", ""), "4");
  }
  EXPECT_EQ(memberRows(post("/05/13", {{"groupId", "3002"}}, "20001")),
            (std::vector<std::string>{"20001 王芳", "20014 大哥", "20043 刘梅", "20012 王丽"}));
  const Json her = post("/05/14", {{"userId", "20012"}, {"groupId", "3002"}}, "20001")["data"];
  EXPECT_EQ(her.value("realName", ""), "王丽");
  EXPECT_EQ(her.value("mobile", ""), "13800138012");
  EXPECT_EQ(userCountOf(post("/05/0", Json::object(), "20001")["data"], "3002"), "4");
  EXPECT_EQ(userCountOf(post("/05/1", {{"groupIds", "3002"}}, "20001")["data"], "3002"), "4");
}

// 邀请好友进群 → 确定: the invitation is served, and those invited join the group under their names,
// a new parent finding it in her own list; someone outside the group cannot invite into it.
TEST_F(DemoAccountState, AnInvitationBringsThoseInvitedIntoTheGroup) {
  const std::string me = registerPhone(kNewPhone, "abc123")["data"]["newUser"].value("userId", "");
  ASSERT_FALSE(me.empty());
  EXPECT_EQ(userCountOf(post("/05/0", Json::object(), me)["data"], "3002"), "<none>");
  EXPECT_EQ(resultOf(post("/001/03/17/1", {{"userId", "20009"}, {"groupId", "3002"}, {"userIds", {"20016"}}}, "20009")), "0");
  const Json invited =
      post("/001/03/17/1", {{"userId", "20001"}, {"groupId", "3002"}, {"userIds", {"20015", "20016", me}}}, "20001");
  ASSERT_EQ(resultOf(invited), "1");
  EXPECT_EQ(memberRows(post("/05/13", {{"groupId", "3002"}}, "20001")),
            (std::vector<std::string>{"20001 王芳", "20014 大哥", "20043 刘梅", "20015 赵爸爸", "20016 孙妈妈",
                                      me + " " + state->account(kNewPhone)->value("realName", "")}));
  EXPECT_EQ(userCountOf(post("/05/0", Json::object(), "20001")["data"], "3002"), "6");
  EXPECT_EQ(userCountOf(post("/05/0", Json::object(), me)["data"], "3002"), "6") << "in her own list";
}

// 王芳 leaves 三年二班家长群 (退出该群), which 李华 manages: it is in no list of hers from then on,
// she is not among its members and the group counts her no more, for her and for the others; the
// group stays for them. Asked in again, she is a member as before. A new parent who joined a group
// leaves it the same way, and so does a member the manager removes.
TEST_F(DemoAccountState, AMemberWhoLeavesAGroupIsNoLongerInIt) {
  auto groupIds = [&](const std::string& user) {
    const Json groups = post("/05/0", Json::object(), user);
    std::vector<std::string> ids;
    for (const auto& group : groups["data"]) ids.push_back(group.value("groupId", ""));
    return ids;
  };
  const std::vector<std::string> members = {"20009 李老师", "20001 王芳", "20042 赵敏"};
  ASSERT_EQ(memberRows(post("/05/13", {{"groupId", "3004"}}, "20009")), members);
  ASSERT_EQ(userCountOf(post("/05/0", Json::object(), "20009")["data"], "3004"), "3");

  ASSERT_EQ(resultOf(post("/05/12", {{"userId", "20001"}, {"groupId", "3004"}}, "20001")), "1");
  for (int fetch = 0; fetch < 2; ++fetch) {
    SCOPED_TRACE(fetch);
    EXPECT_EQ(groupIds("20001"), (std::vector<std::string>{"3001", "3003", "3002"})) << "her other groups stay";
    EXPECT_EQ(post("/05/1", {{"groupIds", {"3004"}}}, "20001")["data"], Json::array());
    EXPECT_EQ(memberRows(post("/05/13", {{"groupId", "3004"}}, "20009")),
              (std::vector<std::string>{"20009 李老师", "20042 赵敏"}));
    EXPECT_EQ(userCountOf(post("/05/0", Json::object(), "20009")["data"], "3004"), "2") << "the teacher's list";
    EXPECT_EQ(resultOf(post("/05/14", {{"userId", "20001"}, {"groupId", "3004"}}, "20009")), "0");
  }
  EXPECT_EQ(resultOf(post("/05/16", {{"groupId", "3004"}, {"groupName", "新名字"}}, "20001")), "0") << "not hers to rename";

  // 李华 accepts her application: she is back, once.
  ASSERT_EQ(resultOf(post("/001/03/11", {{"userId", "20001"}, {"groupId", "3004"}, {"groupNickName", "王芳"}, {"status", "1"}},
                          "20009")),
            "1");
  EXPECT_EQ(memberRows(post("/05/13", {{"groupId", "3004"}}, "20009")), members);
  EXPECT_EQ(userCountOf(post("/05/0", Json::object(), "20001")["data"], "3004"), "3");
  EXPECT_EQ(userCountOf(post("/05/0", Json::object(), "20009")["data"], "3004"), "3");

  // A new parent invited into 王家亲友 leaves it.
  const std::string me = registerPhone(kNewPhone, "abc123")["data"]["newUser"].value("userId", "");
  ASSERT_FALSE(me.empty());
  ASSERT_EQ(resultOf(post("/001/03/17/1", {{"userId", "20001"}, {"groupId", "3002"}, {"userIds", {me}}}, "20001")), "1");
  ASSERT_EQ(groupIds(me), std::vector<std::string>{"3002"});
  ASSERT_EQ(resultOf(post("/05/12", {{"userId", me}, {"groupId", "3002"}}, me)), "1");
  EXPECT_EQ(groupIds(me), std::vector<std::string>{});
  EXPECT_EQ(userCountOf(post("/05/0", Json::object(), "20001")["data"], "3002"), "3");
  EXPECT_EQ(memberRows(post("/05/13", {{"groupId", "3002"}}, "20001")),
            (std::vector<std::string>{"20001 王芳", "20014 大哥", "20043 刘梅"}));

  // Removed by its manager (移出), a member is gone the same way; only a manager removes.
  EXPECT_EQ(resultOf(post("/05/18", {{"userId", "20001"}, {"groupId", "3004"}, {"delUserId", "20042"}}, "20001")), "0");
  ASSERT_EQ(resultOf(post("/05/18", {{"userId", "20009"}, {"groupId", "3004"}, {"delUserId", "20042"}}, "20009")), "1");
  EXPECT_EQ(memberRows(post("/05/13", {{"groupId", "3004"}}, "20009")), (std::vector<std::string>{"20009 李老师", "20001 王芳"}));
  EXPECT_EQ(userCountOf(post("/05/0", Json::object(), "20001")["data"], "3004"), "2");
  EXPECT_EQ(resultOf(post("/05/18", {{"userId", "20009"}, {"groupId", "3004"}, {"delUserId", "20042"}}, "20009")), "0")
      << "no longer a member";
}

// One id is one person in every file of the demo, and every member row names its member.
TEST_F(DemoAccountState, EachIdIsOnePersonInEveryFileAndEveryMemberHasANickname) {
  std::map<std::string, std::map<std::string, std::string>> names;  // id → name → a file naming it so
  std::vector<std::string> unnamedMembers;
  std::function<void(const Json&, const std::string&, bool)> walk = [&](const Json& value, const std::string& file,
                                                                       bool memberFile) {
    if (value.is_object()) {
      const Json id = value.value("userId", Json());
      const Json name = value.value("realName", Json());
      if (id.is_string() && name.is_string() && !name.get<std::string>().empty())
        names[id.get<std::string>()].emplace(name.get<std::string>(), file);
      if (memberFile && value.contains("groupNickName") && value.value("groupNickName", Json("")) == "")
        unnamedMembers.push_back(file + " " + value.value("userId", ""));
      for (const auto& [key, inner] : value.items()) walk(inner, file, memberFile && key != "genearChilds");
    } else if (value.is_array()) {
      for (const auto& inner : value) walk(inner, file, memberFile);
    }
  };
  const auto demo = test::Environment::sourceDir() / "tools" / "demo";
  for (const auto& entry : std::filesystem::recursive_directory_iterator(demo)) {
    if (entry.path().extension() != ".json") continue;
    std::ifstream in(entry.path());
    const Json json = Json::parse(in, nullptr, false);
    const std::string file = std::filesystem::relative(entry.path(), demo).string();
    walk(json, file, file.rfind("api/05/13", 0) == 0);
  }
  for (const auto& [id, named] : names) {
    if (named.size() < 2) continue;
    std::string all;
    for (const auto& [name, file] : named) all += " " + name + " (" + file + ")";
    ADD_FAILURE() << id << " is" << all;
  }
  EXPECT_EQ(unnamedMembers, std::vector<std::string>());
}

namespace {

// The group of that id in a group list; null when it is not there.
Json groupIn(const Json& groups, const std::string& groupId) {
  if (groups.is_array())
    for (const auto& group : groups)
      if (group.value("groupId", "") == groupId) return group;
  return nullptr;
}

}  // namespace

// 王芳, who manages 王家亲友, renames it: every member's list, its details and a search by its number
// name it so from then on, her sign-in's list too. Only a manager renames a group.
TEST_F(DemoAccountState, AManagersRenameNamesTheGroupForEveryMember) {
  const std::string me = registerPhone(kNewPhone, "abc123")["data"]["newUser"].value("userId", "");
  ASSERT_FALSE(me.empty());
  ASSERT_EQ(resultOf(post("/001/03/17/1", {{"groupId", "3002"}, {"userIds", {me}}}, "20001")), "1");

  const Json renamed = post("/05/16", {{"userId", "20001"}, {"groupId", "3002"}, {"groupName", "王家亲友B"}}, "20001");
  ASSERT_EQ(resultOf(renamed), "1") << renamed.dump();
  const struct {
    const char* what;
    std::string path;
    Json params;
    std::string asker;
  } shown[] = {
      {"her list", "/05/0", {{"avatarCount", "4"}}, "20001"},
      {"her details", "/05/1", {{"groupIds", {"3002"}}}, "20001"},
      {"a member's list", "/05/0", {{"avatarCount", "4"}}, me},
      {"a member's details", "/05/1", {{"groupIds", "3002"}}, me},
      {"a search by someone outside", "/05/19", {{"groupId", "3002"}}, "20009"},
  };
  for (const auto& s : shown) {
    SCOPED_TRACE(s.what);
    const Json reply = post(s.path, s.params, s.asker);
    ASSERT_EQ(resultOf(reply), "1");
    EXPECT_EQ(groupIn(reply["data"], "3002").value("groupName", ""), "王家亲友B") << reply.dump();
  }
  EXPECT_EQ(groupIn(post("/05/0", Json::object(), "20001")["data"], "3002").value("groupNickName", ""), "王芳")
      << "her nickname stays hers";
  EXPECT_EQ(groupIn(post("/05/0", Json::object(), "20001")["data"], "3001").value("groupName", ""), "三年级3班家长群")
      << "her other groups keep their names";

  const struct {
    const char* what;
    Json params;
    std::string asker;
    const char* msg;
  } refused[] = {
      {"a member who does not manage it", {{"groupId", "3002"}, {"groupName", "我的群"}}, me, "只有群管理员可以修改群名称"},
      {"someone outside it", {{"groupId", "3002"}, {"groupName", "我的群"}}, "20009", "你不在此群中"},
      {"no name", {{"groupId", "3002"}, {"groupName", ""}}, "20001", "请输入群名称"},
  };
  for (const auto& r : refused) {
    SCOPED_TRACE(r.what);
    const Json reply = post("/05/16", r.params, r.asker);
    EXPECT_EQ(resultOf(reply), "0");
    EXPECT_EQ(reply.value("msg", ""), r.msg);
  }
  EXPECT_EQ(groupIn(post("/05/0", Json::object(), me)["data"], "3002").value("groupName", ""), "王家亲友B");
}

// 我的群名片: a member's nickname is their own: it shows in their list and details and in the
// group's members, each asked for alone too; the others keep theirs. Nobody sets another's.
TEST_F(DemoAccountState, AMembersNicknameIsKeptInTheirListAndAmongTheMembers) {
  const Json changed = post("/05/15", {{"userId", "20001"}, {"groupId", "3002"}, {"groupNickName", "芳芳"}}, "20001");
  ASSERT_EQ(resultOf(changed), "1") << changed.dump();
  EXPECT_EQ(groupIn(post("/05/0", Json::object(), "20001")["data"], "3002").value("groupNickName", ""), "芳芳");
  EXPECT_EQ(groupIn(post("/05/1", {{"groupIds", {"3002"}}}, "20001")["data"], "3002").value("groupNickName", ""), "芳芳");
  EXPECT_EQ(memberRows(post("/05/13", {{"groupId", "3002"}}, "20001")),
            (std::vector<std::string>{"20001 芳芳", "20014 大哥", "20043 刘梅"}));
  EXPECT_EQ(post("/05/14", {{"userId", "20001"}, {"groupId", "3002"}}, "20001")["data"].value("groupNickName", ""), "芳芳");
  EXPECT_EQ(groupIn(post("/05/0", Json::object(), "20001")["data"], "3004").value("groupNickName", ""), "王芳")
      << "only in that group";
  EXPECT_EQ(groupIn(post("/05/0", Json::object(), "20009")["data"], "3004").value("groupNickName", ""), "李老师");

  // Sent empty, it is her name again.
  ASSERT_EQ(resultOf(post("/05/15", {{"userId", "20001"}, {"groupId", "3002"}, {"groupNickName", ""}}, "20001")), "1");
  EXPECT_EQ(groupIn(post("/05/0", Json::object(), "20001")["data"], "3002").value("groupNickName", ""), "王芳");

  const Json others = post("/05/15", {{"userId", "20014"}, {"groupId", "3002"}, {"groupNickName", "老大"}}, "20001");
  EXPECT_EQ(resultOf(others), "0");
  EXPECT_EQ(others.value("msg", ""), "只能修改自己的群昵称");
  EXPECT_EQ(resultOf(post("/05/15", {{"userId", "20009"}, {"groupId", "3002"}, {"groupNickName", "李老师"}}, "20009")), "0")
      << "not her group";
  EXPECT_EQ(memberRows(post("/05/13", {{"groupId", "3002"}}, "20001")),
            (std::vector<std::string>{"20001 王芳", "20014 大哥", "20043 刘梅"}));
}

// A new parent whose child joins class C7001, by joining with a bound child or by a child made in
// it, is one of the class group's members, and the group is in her list.
TEST_F(DemoAccountState, JoiningAClassBringsTheParentIntoTheClassGroup) {
  const std::string me = registerPhone(kNewPhone, "abc123")["data"]["newUser"].value("userId", "");
  ASSERT_FALSE(me.empty());
  const Json bound = post("/03/6", {{"account", "xiaogang01"}, {"password", sys::md5Hex("123456")}, {"relation", "1"}}, me);
  ASSERT_EQ(resultOf(bound), "1");
  EXPECT_TRUE(groupIn(post("/05/0", Json::object(), me)["data"], "3001").is_null()) << "a child in no class";
  const std::vector<std::string> before = memberRows(post("/05/13", {{"groupId", "3001"}}, "20001"));
  const std::string countBefore = userCountOf(post("/05/0", Json::object(), "20001")["data"], "3001");
  ASSERT_NE(countBefore, "<none>");

  const struct {
    const char* how;
    const char* path;
    Json params;
  } joins[] = {
      {"a bound child joins", "/001/04/4/0", {{"classCode", "C7001"}, {"studentIds", {bound["data"].value("userId", "")}}}},
      {"a child made in the class", "/001/04/4", {{"classCode", "C7001"}, {"studentName", "赵小雨"}, {"relation", "2"}}},
  };
  for (const auto& j : joins) {
    SCOPED_TRACE(j.how);
    ASSERT_EQ(resultOf(post(j.path, j.params, me)), "1");
    const Json mine = groupIn(post("/05/0", {{"avatarCount", "4"}}, me)["data"], "3001");
    ASSERT_FALSE(mine.is_null()) << "the class group is in her list";
    EXPECT_EQ(mine.value("classId", ""), "7001");
    EXPECT_EQ(mine.value("imGroupId", ""), "90001");
    EXPECT_EQ(mine.value("isMaster", ""), "0");
    EXPECT_EQ(groupIn(post("/05/1", {{"groupIds", {"3001"}}}, me)["data"], "3001").value("groupName", ""), "三年级3班家长群");
    std::vector<std::string> after = before;
    after.push_back(me + " ");
    EXPECT_EQ(memberRows(post("/05/13", {{"groupId", "3001"}}, "20001")), after) << "once, however many children";
    EXPECT_EQ(userCountOf(post("/05/0", Json::object(), "20001")["data"], "3001"),
              std::to_string(std::stoi(countBefore) + 1));
  }
}

// A group a parent creates has her as its member and manager in every answer: with 孙妈妈 invited it
// has two members, her first.
TEST_F(DemoAccountState, ACreatedGroupsCreatorIsItsMemberAndManager) {
  const std::string me = registerPhone(kNewPhone, "abc123")["data"]["newUser"].value("userId", "");
  ASSERT_FALSE(me.empty());
  ASSERT_EQ(resultOf(post("/03/7", {{"userId", me}, {"realName", "周燕"}}, me)), "1");
  const Json made = post("/001/03/10", {{"groupName", "周末读书会"}, {"groupNickName", "小燕妈妈"}}, me);
  ASSERT_EQ(resultOf(made), "1");
  const std::string groupId = made["data"].value("groupId", "");
  EXPECT_EQ(memberRows(post("/05/13", {{"groupId", groupId}}, me)), std::vector<std::string>{me + " 小燕妈妈"});
  ASSERT_EQ(resultOf(post("/001/03/17/1", {{"groupId", groupId}, {"userIds", {"20016"}}}, me)), "1");

  const Json members = post("/05/13", {{"groupId", groupId}}, me);
  EXPECT_EQ(memberRows(members), (std::vector<std::string>{me + " 小燕妈妈", "20016 孙妈妈"}));
  EXPECT_EQ(members["data"]["users"][0].value("realName", ""), "周燕");
  EXPECT_EQ(userCountOf(post("/05/0", Json::object(), me)["data"], groupId), "2");
  const Json herself = post("/05/14", {{"userId", me}, {"groupId", groupId}}, me);
  ASSERT_EQ(resultOf(herself), "1");
  EXPECT_EQ(herself["data"].value("groupNickName", ""), "小燕妈妈");
  const Json group = groupIn(post("/05/1", {{"groupIds", {groupId}}}, me)["data"], groupId);
  EXPECT_EQ(group.value("isMaster", ""), "1");
  EXPECT_EQ(group["managers"], Json::array({me}));
}

// One group id is one group: a search by its number names it as the lists do, and no two files
// of the demo give one id two names.
TEST_F(DemoAccountState, EachGroupIdIsOneGroupInEveryAnswerAndFile) {
  const Json listed = groupIn(post("/05/0", Json::object(), "20001")["data"], "3003");
  ASSERT_FALSE(listed.is_null());
  for (const std::string& asker : {"20001", "20009"}) {
    SCOPED_TRACE(asker);
    const Json found = post("/05/19", {{"groupId", "3003"}}, asker);
    ASSERT_EQ(resultOf(found), "1");
    ASSERT_FALSE(found["data"].empty());
    for (const char* key : {"groupName", "imGroupId", "classId", "groupType", "userCount"})
      EXPECT_EQ(found["data"].back().value(key, ""), listed.value(key, "")) << key;
  }
  EXPECT_EQ(post("/05/19", {{"groupId", "9999"}}, "20001")["data"], Json::array()) << "a number no group has";

  std::map<std::string, std::map<std::string, std::string>> names;  // group id → name → a file naming it so
  std::function<void(const Json&, const std::string&)> walk = [&](const Json& value, const std::string& file) {
    if (value.is_object()) {
      const Json id = value.value("groupId", Json());
      const Json name = value.value("groupName", Json());
      if (id.is_string() && name.is_string()) names[id.get<std::string>()].emplace(name.get<std::string>(), file);
      for (const auto& [key, inner] : value.items()) walk(inner, file);
    } else if (value.is_array()) {
      for (const auto& inner : value) walk(inner, file);
    }
  };
  const auto demo = test::Environment::sourceDir() / "tools" / "demo" / "api";
  for (const auto& entry : std::filesystem::recursive_directory_iterator(demo)) {
    if (entry.path().extension() != ".json") continue;
    std::ifstream in(entry.path());
    walk(Json::parse(in, nullptr, false), std::filesystem::relative(entry.path(), demo).string());
  }
  for (const auto& [id, named] : names) {
    if (named.size() < 2) continue;
    std::string all;
    for (const auto& [name, file] : named) all += " " + name + " (" + file + ")";
    ADD_FAILURE() << id << " is" << all;
  }
}

// A spoken homework the parent hands in is done from then on: no longer among the child's
// unfinished, first among the finished, and counted so; only a parent's own child's.
TEST_F(DemoAccountState, AHandedInHomeworkIsDoneInEveryList) {
  auto unfinished = [&] {
    std::vector<std::string> ids;
    const Json reply = post("/001/12/1", {{"studentUserId", "30001"}}, "20001");
    for (const auto& homework : reply["data"]) ids.push_back(homework.value("homeworkId", ""));
    return ids;
  };
  auto countsOf = [&](const Json& lines) {
    for (const auto& line : lines)
      if (line.value("studentUserId", "") == "30001")
        return line.value("finishedCount", "") + "/" + line.value("waitingToFishCount", "");
    return std::string("<none>");
  };
  const std::vector<std::string> before = unfinished();
  ASSERT_NE(std::find(before.begin(), before.end(), "102"), before.end());
  const Json firstFinished = post("/001/12/3", {{"studentUserId", "30001"}, {"pageSize", "20"}}, "20001")["data"];
  ASSERT_EQ(countsOf(post("/001/10/1", Json::object(), "20001")["data"]), "12/8");

  EXPECT_EQ(resultOf(post("/001/14/4", {{"homeworkId", "102"}, {"studentUserId", "30001"}}, "20009")), "0")
      << "not the teacher's child";
  EXPECT_EQ(unfinished(), before);
  ASSERT_EQ(resultOf(post("/001/14/4", {{"homeworkId", "102"}, {"studentUserId", "30001"}}, "20001")), "1");

  std::vector<std::string> after = before;
  after.erase(std::find(after.begin(), after.end(), "102"));
  EXPECT_EQ(unfinished(), after);
  EXPECT_EQ(countsOf(post("/001/10/1", Json::object(), "20001")["data"]), "13/7");
  const Json finished = post("/001/12/3", {{"studentUserId", "30001"}, {"pageSize", "20"}}, "20001")["data"];
  EXPECT_EQ(countsOf(Json::array({finished})), "13/7");
  ASSERT_EQ(finished["datas"].size(), firstFinished["datas"].size() + 1);
  EXPECT_EQ(finished["datas"][0].value("homeworkId", ""), "102");
  EXPECT_EQ(finished["datas"][0].value("homeworkName", ""), "Unit 3 口语跟读");
  EXPECT_FALSE(finished["datas"][0].value("completeTime", "").empty());
  EXPECT_EQ(countsOf(Json::array({post("/001/12/2", {{"studentUserId", "30001"}}, "20001")["data"]})), "13/7");
  EXPECT_EQ(post("/001/12/1", {{"studentUserId", "30002"}}, "20001")["data"].size(), 6u) << "her other child's stay";
}

// An offline homework's details follow its hand-ins: done from the first, at the time the finished
// list gives it, with the answer each hand-in left (what it added, less what it took away), whose
// files the service keeps; a homework the demo has finished already is changed over its own answer
// and keeps its time; one never handed in stays as the demo's files give it.
TEST_F(DemoAccountState, AnOfflineHomeworksDetailsShowWhatItsHandInsLeft) {
  auto details = [&](const std::string& homeworkId) {
    return post("/001/13/3", {{"homeworkId", homeworkId}, {"studentUserId", "30001"}}, "20001")["data"];
  };
  auto handIn = [&](const std::string& homeworkId, const Json& changes) {
    Json params = {{"homeworkId", homeworkId}, {"studentUserId", "30001"}, {"homeworkType", "1"}};
    params.update(changes);
    return resultOf(post("/001/13/4", params, "20001"));
  };
  // The addresses of a kind of the details' answer, in order; "<none>" without an answer.
  auto answer = [](const Json& homework, const char* kind) {
    if (!homework.contains("studentAttach")) return std::vector<std::string>{"<none>"};
    std::vector<std::string> urls;
    for (const auto& one : homework["studentAttach"].value(kind, Json::array())) urls.push_back(one.value("url", ""));
    return urls;
  };
  // A file uploaded as the app uploads an answer's, and the address the service gives it.
  auto upload = [&](const std::string& path, const std::string& bytes, const std::string& fileName) {
    const Json reply = postFile(path, {{"studentUserId", "30001"}}, "20001", bytes, fileName);
    return reply.is_object() && reply.contains("data") ? reply["data"].value("url", "") : "";
  };

  ASSERT_EQ(details("106").value("completeTime", ""), "");
  ASSERT_EQ(answer(details("106"), "audio"), std::vector<std::string>{"<none>"});
  const Json before304 = details("304");
  ASSERT_EQ(answer(before304, "audio").size(), 1u);

  const std::string first = upload("/001/13/2", "first recording", "homeworkVoice.amr");
  const std::string second = upload("/001/13/2", "second recording", "homeworkVoice.amr");
  const std::string picture = upload("/001/13/1", "a picture", "homeworkImage.png");
  ASSERT_FALSE(first.empty());
  EXPECT_NE(first, second) << "each file at an address of its own";
  EXPECT_TRUE(get(first.substr(service->url().size())) == "first recording") << "served as it came";
  EXPECT_TRUE(get(picture.substr(service->url().size())) == "a picture") << "served as it came";

  ASSERT_EQ(handIn("106", {{"addAttachments", {{"audio", {{{"url", first}, {"length", "12000"}}}}}}}), "1");
  Json done = details("106");
  const Json finished = post("/001/12/3", {{"studentUserId", "30001"}, {"pageSize", "10"}}, "20001")["data"]["datas"][0];
  ASSERT_EQ(finished.value("homeworkId", ""), "106");
  EXPECT_EQ(done.value("completeTime", ""), finished.value("completeTime", "")) << "the time the finished list gives";
  EXPECT_EQ(done.value("homeworkContent", ""), "背诵乘法口诀并录音") << "the rest as the demo gives it";
  EXPECT_EQ(answer(done, "audio"), std::vector<std::string>{first});
  EXPECT_EQ(done["studentAttach"]["audio"][0].value("length", ""), "12000");
  const std::string firstId = done["studentAttach"]["audio"][0].value("attachId", "");
  EXPECT_FALSE(firstId.empty());

  clockShift += 60;
  ASSERT_EQ(handIn("106", {{"delAttachIds", {firstId}},
                           {"addAttachments", {{"audio", {{{"url", second}, {"length", "4000"}}}}, {"imageArray", {picture}}}}}),
            "1");
  const Json again = details("106");
  EXPECT_EQ(answer(again, "audio"), std::vector<std::string>{second}) << "the recording replaced";
  EXPECT_EQ(answer(again, "image"), std::vector<std::string>{picture});
  EXPECT_EQ(again.value("completeTime", ""), done.value("completeTime", "")) << "handed in again, it keeps its time";

  const std::string oldId = before304["studentAttach"]["audio"][0].value("attachId", "");
  ASSERT_EQ(handIn("304", {{"delAttachIds", {oldId}}, {"addAttachments", {{"audio", {{{"url", first}, {"length", "3000"}}}}}}}),
            "1");
  const Json redone = details("304");
  EXPECT_EQ(answer(redone, "audio"), std::vector<std::string>{first});
  ASSERT_NE(before304.value("completeTime", ""), "");
  EXPECT_EQ(redone.value("completeTime", ""), before304.value("completeTime", ""))
      << "finished by the demo, it keeps its time";

  const Json untouched = details("107");
  EXPECT_EQ(untouched.value("completeTime", ""), "");
  EXPECT_FALSE(untouched.contains("studentAttach"));
  EXPECT_EQ(post("/001/13/3", {{"homeworkId", "106"}, {"studentUserId", "30002"}}, "20001")["data"].value("completeTime", ""), "")
      << "another child's homework of that id";
}

// A picture homework handed in shows, among the finished, the pictures its hand-in sent, as its
// details do: one the demo lists unfinished, and one it finished already, handed in again with
// another picture for its own.
TEST_F(DemoAccountState, TheFinishedListShowsTheAnswerAHandInKept) {
  const struct {
    const char* homeworkId;
    std::vector<std::string> removed;
  } cases[] = {{"103", {}}, {"311", {"9511"}}};
  auto pictures = [](const Json& homework) {
    std::vector<std::string> urls;
    if (homework.contains("studentAttach"))
      for (const auto& one : homework["studentAttach"].value("image", Json::array())) urls.push_back(one.value("urlThumb", ""));
    return urls;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.homeworkId);
    const std::string picture = service->url() + "/homework/answers/" + c.homeworkId + ".png";
    ASSERT_EQ(resultOf(post("/001/13/4", {{"homeworkId", c.homeworkId}, {"studentUserId", "30001"}, {"homeworkType", "1"},
                                          {"delAttachIds", c.removed},
                                          {"addAttachments", {{"imageArray", {picture}}}}},
                            "20001")),
              "1");
    const Json finished = post("/001/12/3", {{"studentUserId", "30001"}, {"pageSize", "20"}}, "20001");
    Json row;
    for (const auto& homework : finished["data"]["datas"])
      if (homework.value("homeworkId", "") == c.homeworkId) row = homework;
    ASSERT_TRUE(row.is_object()) << "among the finished";
    EXPECT_EQ(pictures(row), std::vector<std::string>{picture});
    EXPECT_EQ(pictures(post("/001/13/3", {{"homeworkId", c.homeworkId}, {"studentUserId", "30001"}}, "20001")["data"]),
              std::vector<std::string>{picture})
        << "as its details";
  }
}

namespace {

// The ids of a finished page's homework, in its order.
std::vector<std::string> homeworkIds(const Json& page) {
  std::vector<std::string> ids;
  for (const auto& homework : page.value("datas", Json::array())) ids.push_back(homework.value("homeworkId", ""));
  return ids;
}

}  // namespace

// Homework handed in one after another is finished in that order: the finished list starts with the
// last one, each keeps the time it was handed in, and the counts count each.
TEST_F(DemoAccountState, TheLastHomeworkHandedInIsFirstAmongTheFinished) {
  auto finished = [&] { return post("/001/12/3", {{"studentUserId", "30001"}, {"pageSize", "10"}}, "20001")["data"]; };
  const std::vector<std::string> fileOrder = homeworkIds(finished());
  ASSERT_EQ(fileOrder.front(), "300");
  const struct {
    const char* kind;
    const char* path;
    const char* homeworkId;
    const char* counts;  // finished/unfinished after it
  } handIns[] = {
      {"spoken", "/001/14/4", "102", "13/7"},
      {"offline, a recording", "/001/13/4", "106", "14/6"},
      {"offline, a confirmation", "/001/13/4", "107", "15/5"},
  };
  std::vector<std::string> handedIn;
  std::map<std::string, std::string> timeOf;
  for (const auto& h : handIns) {
    SCOPED_TRACE(h.kind);
    clockShift += 60;  // a minute later
    ASSERT_EQ(resultOf(post(h.path, {{"homeworkId", h.homeworkId}, {"studentUserId", "30001"}}, "20001")), "1");
    handedIn.insert(handedIn.begin(), h.homeworkId);
    const Json page = finished();
    EXPECT_EQ(page.value("finishedCount", "") + "/" + page.value("waitingToFishCount", ""), h.counts);
    std::vector<std::string> expected = handedIn;
    expected.insert(expected.end(), fileOrder.begin(), fileOrder.end() - static_cast<long>(handedIn.size()));
    EXPECT_EQ(homeworkIds(page), expected) << "a page of ten, the newest first";
    timeOf[h.homeworkId] = page["datas"][0].value("completeTime", "");
    EXPECT_EQ(timeOf[h.homeworkId].size(), 19u) << timeOf[h.homeworkId];
  }
  // Asked again later, each has the time it was handed in, a minute apart.
  clockShift += 3600;
  const Json page = finished();
  for (std::size_t i = 0; i < handedIn.size(); ++i)
    EXPECT_EQ(page["datas"][i].value("completeTime", ""), timeOf[handedIn[i]]) << handedIn[i];
  EXPECT_GT(timeOf["106"], timeOf["102"]);
  EXPECT_GT(timeOf["107"], timeOf["106"]);
  EXPECT_EQ(post("/001/10/1", Json::object(), "20001")["data"][0].value("finishedCount", ""), "15");
}

namespace {

struct HandIn {
  const char* path;
  const char* homeworkId;
  long long hoursAgo;  // to the second
};

struct Paging {
  const char* what;
  std::vector<HandIn> handIns;
  std::vector<std::vector<std::string>> pages;
};

void PrintTo(const Paging& paging, std::ostream* out) { *out << paging.what; }

class FinishedPages : public DemoAccountState, public ::testing::WithParamInterface<Paging> {};

// The demo's finished homework is 3, 9, 15 ... 69 hours old.
const Paging kPagings[] = {
    {"one newer than the demo's, one between its eighth and ninth",
     {{"/001/13/4", "103", 1}, {"/001/14/4", "101", 50}},
     {{"103", "300", "301", "302", "303", "304", "305", "306", "307", "101"}, {"308", "309", "310", "311"}}},
    {"two handed in within one second, the tenth and the eleventh",
     {{"/001/13/4", "103", 54}, {"/001/14/4", "101", 54}},
     {{"300", "301", "302", "303", "304", "305", "306", "307", "308", "101", "103"}, {"309", "310", "311"}}},
};

}  // namespace

// The finished list is one list in time order however it is paged: homework handed in takes its
// place by its time among the demo's, and each page after the first holds what finished before the
// previous page's last row ("lastTime"), so none is shown twice or left out; a page whose tenth row
// shares its second with the rows after it holds those too.
TEST_P(FinishedPages, HandedInHomeworkTakesItsPlaceByTimeOnEveryPage) {
  const Paging& c = GetParam();
  SCOPED_TRACE(c.what);
  const long long now = std::time(nullptr);
  for (const auto& h : c.handIns) {
    pinnedTime = now - h.hoursAgo * 3600;
    ASSERT_EQ(resultOf(post(h.path, {{"homeworkId", h.homeworkId}, {"studentUserId", "30001"}}, "20001")), "1");
  }
  pinnedTime = 0;

  std::vector<std::vector<std::string>> pages;
  std::vector<std::string> times;
  Json params = {{"studentUserId", "30001"}, {"pageSize", "10"}};
  for (int asked = 0; asked < 5; ++asked) {
    const Json page = post("/001/12/3", params, "20001")["data"];
    ASSERT_TRUE(page.is_object()) << page.dump();
    EXPECT_EQ(page.value("finishedCount", ""), "14") << "every page counts both";
    pages.push_back(homeworkIds(page));
    for (const auto& homework : page["datas"]) times.push_back(homework.value("completeTime", ""));
    if (page["datas"].size() < 10) break;
    params["lastTime"] = times.back();
  }
  EXPECT_EQ(pages, c.pages);
  EXPECT_TRUE(std::is_sorted(times.rbegin(), times.rend())) << "newest first";
}

INSTANTIATE_TEST_SUITE_P(DemoAccountState, FinishedPages, ::testing::ValuesIn(kPagings));

namespace {

// Every text under `key` in the objects of `value` that `take` takes (all when it is empty).
std::vector<std::string> idsUnder(const Json& value, const std::string& key,
                                  const std::function<bool(const Json&)>& take = {}) {
  std::vector<std::string> ids;
  std::function<void(const Json&)> walk = [&](const Json& v) {
    if (v.is_object()) {
      if (auto it = v.find(key); it != v.end() && (!take || take(v))) {
        const std::string id = it->is_string() ? it->get<std::string>() : it->dump();
        if (!id.empty() && id != "null" && std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
      }
      for (const auto& [k, inner] : v.items()) walk(inner);
    } else if (v.is_array()) {
      for (const auto& inner : v) walk(inner);
    }
  };
  walk(value);
  return ids;
}

// Whether a look-up's answer is that thing: accepted, and its data (or one of its rows) names `id`
// under `key`.
bool names(const Json& reply, const std::string& key, const std::string& id) {
  if (!reply.is_object() || reply.value("result", Json()) != Json(1)) return false;
  const Json data = reply.value("data", Json());
  auto isIt = [&](const Json& one) {
    if (!one.is_object() || !one.contains(key)) return false;
    return (one[key].is_string() ? one[key].get<std::string>() : one[key].dump()) == id;
  };
  if (data.is_array()) return std::any_of(data.begin(), data.end(), isIt);
  return isIt(data);
}

// The first character of a name (a family name).
std::string firstCharacter(const std::string& name) {
  if (name.empty()) return "";
  const auto lead = static_cast<unsigned char>(name[0]);
  const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  return name.substr(0, length);
}

}  // namespace

// What one answer of the demo names, another request of the app looks up: a notice's sender when
// their head picture is tapped, a group's members and its class, a child's classes, a child's
// homework and its details, an article's page, the people and groups of the chat history. Each id
// is known where it is looked up, as the same thing, and the names agree.
TEST_F(DemoAccountState, EveryIdADemoAnswerNamesIsKnownWhereItIsLookedUp) {
  const std::vector<std::string> children = {"30001", "30002"};
  // The answers the ids are taken from, each as its asker has it.
  struct Answer {
    std::string asker;
    std::string path;
    Json params;
  };
  auto answersOf = [&](const std::vector<Answer>& answers) {
    Json all = Json::array();
    for (const auto& a : answers) all.push_back(post(a.path, a.params, a.asker));
    return all;
  };
  const Json notices = answersOf({{"20001", "/02/5/0", Json::object()}, {"20009", "/02/5/0", Json::object()}});
  const Json groups = answersOf({{"20001", "/05/0", Json::object()}, {"20009", "/05/0", Json::object()}});
  const Json records = answersOf({{"20001", "/04/2", Json::object()}});
  std::vector<Answer> homeworkLists;
  for (const auto& child : children) {
    homeworkLists.push_back({"20001", "/001/12/1", {{"studentUserId", child}}});
    homeworkLists.push_back({"20001", "/001/12/2", {{"studentUserId", child}}});
    homeworkLists.push_back({"20001", "/001/12/3", {{"studentUserId", child}, {"pageSize", "10"}}});
  }
  Json homework = answersOf(homeworkLists);
  for (std::size_t i = 0; i < homeworkLists.size(); ++i)
    EXPECT_EQ(idsUnder(homework[i], "studentUserId"), std::vector<std::string>{homeworkLists[i].params["studentUserId"].get<std::string>()})
        << homeworkLists[i].path << " lists the homework of the child asked for";
  // The finished lists with their later pages, after the first page's last row.
  Json finished = Json::array();
  for (const auto& child : children) {
    const Json first = post("/001/12/3", {{"studentUserId", child}, {"pageSize", "10"}}, "20001");
    finished.push_back(first);
    if (first["data"].value("datas", Json::array()).empty()) continue;
    finished.push_back(post("/001/12/3",
                            {{"studentUserId", child}, {"pageSize", "10"},
                             {"lastTime", first["data"]["datas"].back().value("completeTime", "")}},
                            "20001"));
  }
  homework.insert(homework.end(), finished.begin(), finished.end());
  const Json counts = answersOf({{"20001", "/001/10/1", Json::object()}});
  const Json articles = answersOf(
      {{"20001", "/001/02/1", Json::object()}, {"20001", "/001/02/4", Json::object()}, {"20001", "/001/02/8", Json::object()}});
  std::vector<Answer> memberLists;
  for (const auto& groupId : idsUnder(groups, "groupId"))
    memberLists.push_back({"20001", "/05/13", {{"groupId", groupId}}});
  const Json members = answersOf(memberLists);

  // The senders of the chat history's messages (a command is none's).
  std::ifstream in(test::Environment::sourceDir() / "tools" / "demo" / "chat" / "history.json");
  const Json history = Json::parse(in, nullptr, false);
  std::vector<std::string> chatSenders;
  for (const auto& message : history["messages"])
    if (message.value("type", "") != "command") chatSenders.push_back(message.value("from", ""));

  auto ofType = [](const char* type) {
    return [type](const Json& h) { return h.value("homeworkType", "") == type; };
  };
  // Whose each homework is: its details are only for that child's parent, who names the child.
  std::map<std::string, std::string> childOfHomework;
  std::function<void(const Json&)> homeworkOwners = [&](const Json& v) {
    if (v.is_object() && v.contains("homeworkId") && v.contains("studentUserId"))
      childOfHomework[v.value("homeworkId", "")] = v.value("studentUserId", "");
    if (v.is_array() || v.is_object())
      for (const auto& inner : v) homeworkOwners(inner);
  };
  homeworkOwners(homework);
  const struct {
    const char* what;
    std::vector<std::string> ids;
    std::string path;                                  // the look-up
    std::function<Json(const std::string&)> params;    // its parameters for an id
    std::string by;                                    // who asks
    const char* key;                                   // what names the id in its answer
  } references[] = {
      {"a notice's sender, by their head picture", idsUnder(notices, "sendUserId"), "/04/1",
       [](const std::string& id) { return Json{{"userId", id}, {"isCurUser", "0"}}; }, "20001", "userId"},
      {"a chat message's sender, by their head picture", chatSenders, "/04/1",
       [](const std::string& id) { return Json{{"userId", id}, {"isCurUser", "0"}}; }, "20001", "userId"},
      {"a group of a list, its members", idsUnder(groups, "groupId"), "/05/13",
       [](const std::string& id) { return Json{{"groupId", id}}; }, "20001", "groupId"},
      {"a group's class", idsUnder(groups, "classId"), "/001/04/1",
       [](const std::string& id) { return Json{{"classId", id}}; }, "20001", "classId"},
      {"a child's class", idsUnder(records, "classId"), "/001/04/1",
       [](const std::string& id) { return Json{{"classId", id}}; }, "20001", "classId"},
      {"a notice's class", idsUnder(notices, "classId"), "/001/04/1",
       [](const std::string& id) { return Json{{"classId", id}}; }, "20001", "classId"},
      {"a child counted or listed, their record", idsUnder(Json::array({counts, homework}), "studentUserId"), "/04/2",
       [](const std::string& id) { return Json{{"userId", id}}; }, "20001", "userId"},
      {"a spoken homework, its items", idsUnder(homework, "homeworkId", ofType("2")), "/001/14/1",
       [&](const std::string& id) {
         return Json{{"homeworkId", id}, {"appType", "2"}, {"studentUserId", childOfHomework[id]}};
       },
       "20001", "homeworkId"},
      {"an offline homework, its details", idsUnder(homework, "homeworkId", ofType("99")), "/001/13/3",
       [&](const std::string& id) {
         return Json{{"homeworkId", id}, {"homeworkType", "1"}, {"studentUserId", childOfHomework[id]}};
       },
       "20001", "homeworkId"},
      {"a finished synchronous homework, its completion", idsUnder(finished, "homeworkId", ofType("1")), "/001/10/5",
       [&](const std::string& id) {
         return Json{{"homeworkId", id}, {"homeworkType", "1"}, {"studentUserId", childOfHomework[id]}};
       },
       "20001", "homeworkId"},
      {"an article, its page", idsUnder(articles, "contentId"), "/001/02/7",
       [](const std::string& id) { return Json{{"contentId", id}}; }, "20001", "contentId"},
  };
  for (const auto& r : references) {
    SCOPED_TRACE(r.what);
    EXPECT_FALSE(r.ids.empty()) << "the answers name some";
    for (const auto& id : r.ids) {
      const Json reply = post(r.path, r.params(id), r.by);
      EXPECT_TRUE(names(reply, r.key, id)) << id << ": " << r.path << " answers " << reply.dump();
    }
  }

  // A sender's card names them as their notices do (张老师: a 张).
  std::function<void(const Json&)> senders = [&](const Json& v) {
    if (v.is_object() && v.contains("sendUserId") && v.contains("sendRealName")) {
      const std::string id = v.value("sendUserId", "");
      const Json reply = post("/04/1", {{"userId", id}, {"isCurUser", "0"}}, "20001");
      const Json card = reply.is_object() ? reply.value("data", Json()) : Json();
      EXPECT_EQ(firstCharacter(card.is_object() ? card.value("realName", "") : ""), firstCharacter(v.value("sendRealName", "")))
          << id << " sends " << v.value("title", "") << " as " << v.value("sendRealName", "");
    }
    if (v.is_array() || v.is_object())
      for (const auto& inner : v) senders(inner);
  };
  senders(notices);

  // One class id is one class, and a class's group is named after it.
  std::map<std::string, std::set<std::string>> classNames;
  for (const Json* answer : {&notices, &records, &members}) {
    std::function<void(const Json&)> walk = [&](const Json& v) {
      if (v.is_object() && v.contains("classId") && v.contains("className"))
        classNames[v.value("classId", "")].insert(v.value("className", ""));
      if (v.is_array() || v.is_object())
        for (const auto& inner : v) walk(inner);
    };
    walk(*answer);
  }
  for (const auto& [classId, named] : classNames) EXPECT_EQ(named.size(), 1u) << classId;
  std::map<std::string, Json> groupByChat;  // by messaging id
  for (const auto& list : groups)
    for (const auto& group : list.value("data", Json::array())) {
      groupByChat[group.value("imGroupId", "")] = group;
      const std::string classId = group.value("classId", "");
      if (classId.empty() || classNames[classId].empty()) continue;
      EXPECT_NE(group.value("groupName", "").find(*classNames[classId].begin()), std::string::npos)
          << group.value("groupName", "") << " is the group of " << *classNames[classId].begin();
    }

  // Each member a group's members list names is that group's member when tapped.
  for (const auto& list : members) {
    const Json data = list.value("data", Json());
    if (!data.is_object()) continue;  // no members: told above
    const std::string groupId = data.value("groupId", "");
    for (const char* rows : {"teachers", "genearchs", "users"})
      for (const auto& member : data.value(rows, Json::array())) {
        const std::string userId = member.value("userId", "");
        EXPECT_TRUE(names(post("/05/14", {{"groupId", groupId}, {"userId", userId}}, "20001"), "userId", userId))
            << groupId << " " << userId;
      }
  }

  // The chat history's groups are the service's: its owner manages it, its members are members.
  for (const auto& chat : history["groups"]) {
    const std::string chatId = chat.value("groupId", "");
    SCOPED_TRACE(chatId);
    ASSERT_TRUE(groupByChat.count(chatId)) << "a group of the lists";
    const Json& group = groupByChat[chatId];
    const Json managers = group.value("managers", Json::array());
    EXPECT_NE(std::find(managers.begin(), managers.end(), chat["owner"]), managers.end())
        << chat["owner"] << " owns it, " << managers << " manage it";
    const std::vector<std::string> memberIds =
        idsUnder(post("/05/13", {{"groupId", group.value("groupId", "")}}, "20001"), "userId",
                 [](const Json& m) { return m.contains("groupNickName"); });
    for (const auto& member : chat["members"])
      EXPECT_NE(std::find(memberIds.begin(), memberIds.end(), member.get<std::string>()), memberIds.end())
          << member << " is in the chat, not among the members";
  }
}

// Who may read and change what of a child (李小明, in 3班): his parent all of it; another parent, the
// teacher and nobody signed in none of it, but the class's roster is for each of its members, the
// teacher and another family's parent in it too.
TEST_F(DemoAccountState, WhoMayReadAndChangeWhatOfAChild) {
  const std::string other = registerPhone(kNewPhone, "abc123")["data"]["newUser"].value("userId", "");
  const std::string outside = registerPhone("13712345679", "abc123")["data"]["newUser"].value("userId", "");
  ASSERT_FALSE(other.empty());
  ASSERT_FALSE(outside.empty());
  // Another family's child, in 3班 too.
  ASSERT_EQ(resultOf(post("/001/04/4", {{"classCode", "C7001"}, {"studentName", "赵小雨"}, {"relation", "2"}}, other)), "1");
  auto dataIs = [](const char* key, const char* value) {
    return [key, value](const Json& reply) {
      return resultOf(reply) == "1" && reply["data"].is_object() && reply["data"].value(key, "") == value;
    };
  };
  auto listNotEmpty = [](const Json& reply) {
    return resultOf(reply) == "1" && reply["data"].is_array() && !reply["data"].empty();
  };
  auto succeeded = [](const Json& reply) { return resultOf(reply) == "1"; };
  auto uploaded = [](const Json& reply) {
    return resultOf(reply) == "1" && reply["data"].is_object() && !reply["data"].value("url", "").empty();
  };
  auto recorded = [](const Json& reply) {
    return resultOf(reply) == "1" && reply["data"].is_object() && !reply["data"].value("audioPath", "").empty();
  };
  auto graded = [](const Json& reply) {
    return resultOf(reply) == "1" && reply["data"].is_object() && !reply["data"].value("scoreList", Json::array()).empty();
  };
  const Json spokenItem = {{"homeworkId", "102"}, {"studentUserId", "30001"}, {"appType", "2"}, {"type", "1"}};
  struct Access {
    const char* what;
    std::function<Json(const std::string& asker)> ask;
    std::function<bool(const Json&)> granted;
  };
  const Access accesses[] = {
      {"his record", [&](const std::string& a) { return post("/04/2", {{"userId", "30001"}}, a); },
       dataIs("userId", "30001")},
      {"his password", [&](const std::string& a) { return post("/04/2", {{"userId", "30001"}}, a); },
       dataIs("passwordPlaintext", "123456")},
      {"his unfinished homework",
       [&](const std::string& a) { return post("/001/12/1", {{"studentUserId", "30001"}}, a); }, listNotEmpty},
      {"his handed-in answer",
       [&](const std::string& a) { return post("/001/13/3", {{"homeworkId", "304"}, {"studentUserId", "30001"}}, a); },
       dataIs("homeworkId", "304")},
      {"his class's roster", [&](const std::string& a) { return post("/001/04/1", {{"classId", "7001"}}, a); },
       dataIs("classId", "7001")},
      {"his finished homework's results",
       [&](const std::string& a) { return post("/001/10/5", {{"homeworkId", "300"}, {"studentUserId", "30001"}}, a); },
       dataIs("homeworkId", "300")},
      {"a file of his answer",
       [&](const std::string& a) { return postFile("/001/13/1", {{"studentUserId", "30001"}}, a, "a picture", "homeworkImage.png"); },
       uploaded},
      {"his answer handed in",
       [&](const std::string& a) { return post("/001/13/4", {{"homeworkId", "106"}, {"studentUserId", "30001"}}, a); },
       succeeded},
      {"his spoken homework",
       [&](const std::string& a) { return post("/001/14/1", {{"homeworkId", "102"}, {"appType", "2"}, {"studentUserId", "30001"}}, a); },
       dataIs("homeworkId", "102")},
      {"a recording of his spoken answer",
       [&](const std::string& a) {
         Json params = spokenItem;
         params.update({{"id", "w1"}, {"audioLength", "1200"}});
         return postFile("/001/14/2", params, a, "a recording", "homeworkVoice.mp3");
       },
       recorded},
      {"his spoken answers' grades",
       [&](const std::string& a) {
         Json params = spokenItem;
         params["ids"] = Json::array({"w1"});
         return post("/001/14/3", params, a);
       },
       graded},
      {"his spoken homework handed in",
       [&](const std::string& a) { return post("/001/14/4", {{"homeworkId", "102"}, {"studentUserId", "30001"}}, a); },
       succeeded},
      {"his name", [&](const std::string& a) { return post("/03/7", {{"userId", "30001"}, {"realName", "李明明"}}, a); },
       succeeded},
  };
  const struct {
    const char* who;
    std::string asker;
    std::set<std::string> may;  // the accesses granted
  } people[] = {
      {"another parent in his class", other, {"his class's roster"}},
      {"a parent outside his class", outside, {}},
      {"the teacher", "20009", {"his class's roster"}},
      {"nobody signed in", "", {}},
      // Last: what he changes, the others are asked first.
      {"his parent", "20001",
       {"his record", "his password", "his unfinished homework", "his handed-in answer", "his class's roster",
        "his finished homework's results", "a file of his answer", "his answer handed in", "his spoken homework",
        "a recording of his spoken answer", "his spoken answers' grades", "his spoken homework handed in", "his name"}},
  };
  for (const auto& person : people) {
    for (const auto& access : accesses) {
      SCOPED_TRACE(std::string(person.who) + ", " + access.what);
      const Json reply = access.ask(person.asker);
      EXPECT_EQ(access.granted(reply), person.may.count(access.what) > 0) << reply.dump().substr(0, 300);
    }
  }
  EXPECT_EQ(signIn("xiaoming01", "123456")["data"].value("realName", ""), "李明明") << "only his parent renamed him";
}

// A spoken homework holds its own child's recordings, whichever of his parents reads it, and not
// another child's read for the same homework.
TEST_F(DemoAccountState, ASpokenHomeworkHoldsOnlyItsOwnChildsRecordings) {
  const std::string me = registerPhone(kNewPhone, "abc123")["data"]["newUser"].value("userId", "");
  ASSERT_FALSE(me.empty());
  ASSERT_EQ(resultOf(post("/03/6", {{"account", "xiaoming01"}, {"password", sys::md5Hex("123456")}, {"relation", "1"}}, me)),
            "1");
  const Json sent = postFile("/001/14/2",
                             {{"homeworkId", "102"}, {"studentUserId", "30001"}, {"appType", "2"}, {"type", "1"},
                              {"id", "w1"}, {"audioLength", "1200"}},
                             "20001", "a recording", "homeworkVoice.mp3");
  ASSERT_EQ(resultOf(sent), "1");
  const std::string recording = sent["data"].value("audioPath", "");
  ASSERT_FALSE(recording.empty());
  auto firstWordRead = [&](const std::string& child, const std::string& asker) {
    const Json reply = post("/001/14/1", {{"homeworkId", "102"}, {"appType", "2"}, {"studentUserId", child}}, asker);
    EXPECT_EQ(resultOf(reply), "1") << reply.dump().substr(0, 300);
    const Json words = resultOf(reply) == "1" ? reply["data"].value("wordList", Json::array()) : Json::array();
    return words.empty() ? std::string("(none)") : words[0].value("audioPath", "");
  };
  EXPECT_EQ(firstWordRead("30001", "20001"), recording);
  EXPECT_EQ(firstWordRead("30001", me), recording) << "his other parent";
  EXPECT_EQ(firstWordRead("30002", "20001"), "") << "his sister's homework";
}

namespace {

// The people of a class roster ("userId realName" of its teachers, then of its parents and
// children), in order.
std::vector<std::string> rosterRows(const Json& reply) {
  std::vector<std::string> rows;
  if (!reply.is_object() || !reply["data"].is_object()) return rows;
  for (const char* list : {"teachers", "students"})
    for (const auto& member : reply["data"].value(list, Json::array()))
      rows.push_back(member.value("userId", "") + " " + member.value("realName", ""));
  return rows;
}

std::size_t timesIn(const std::vector<std::string>& rows, const std::string& userId) {
  return static_cast<std::size_t>(std::count_if(
      rows.begin(), rows.end(), [&](const std::string& row) { return row.rfind(userId + " ", 0) == 0; }));
}

}  // namespace

// 3班's roster is one, whoever of its members asks: two new parents whose children joined it, the
// demo parent and the teacher see the same people, each once, named as their records are now; a
// child renamed by either of his parents is renamed in every parent's roster.
TEST_F(DemoAccountState, AClassRosterIsTheSameForEveryMemberAndNamesEachAsTheyAreNow) {
  const std::string me = registerPhone(kNewPhone, "abc123")["data"]["newUser"].value("userId", "");
  const std::string other = registerPhone("13712345679", "abc123")["data"]["newUser"].value("userId", "");
  ASSERT_FALSE(me.empty());
  ASSERT_FALSE(other.empty());
  ASSERT_EQ(resultOf(post("/03/6", {{"account", "xiaoming01"}, {"password", sys::md5Hex("123456")}, {"relation", "1"}}, me)),
            "1");
  const Json made = post("/001/04/4", {{"classCode", "C7001"}, {"studentName", "赵小雨"}, {"relation", "2"}}, other);
  ASSERT_EQ(resultOf(made), "1");
  const std::string madeId = made["data"].value("studentUserId", "");
  ASSERT_EQ(resultOf(post("/03/7", {{"userId", other}, {"realName", "赵妈妈"}}, other)), "1");
  auto roster = [&](const std::string& asker) { return rosterRows(post("/001/04/1", {{"classId", "7001"}}, asker)); };

  const struct {
    const char* renamer;
    std::string by;
    const char* name;
  } renames[] = {{"the new parent", me, "李晓明"}, {"the demo parent", "20001", "李明明"}};
  for (const auto& r : renames) {
    SCOPED_TRACE(r.renamer);
    ASSERT_EQ(resultOf(post("/03/7", {{"userId", "30001"}, {"realName", r.name}, {"isCurUser", "0"}}, r.by)), "1");
    const std::vector<std::string> hers = roster("20001");
    EXPECT_EQ(timesIn(hers, "30001"), 1u);
    EXPECT_NE(std::find(hers.begin(), hers.end(), std::string("30001 ") + r.name), hers.end());
    for (const std::string& asker : {me, other, std::string("20009")}) EXPECT_EQ(roster(asker), hers) << asker;
  }
  const std::vector<std::string> rows = roster(other);
  for (const std::string& person : {std::string("20001"), std::string("20009"), me, other, madeId, std::string("30001")})
    EXPECT_EQ(timesIn(rows, person), 1u) << person;
  EXPECT_NE(std::find(rows.begin(), rows.end(), other + " 赵妈妈"), rows.end()) << "named as she named herself";
  EXPECT_NE(std::find(rows.begin(), rows.end(), madeId + " 赵小雨"), rows.end());
  // 李小红's class (1班) lists the demo parent as her parent; its roster is none of the new parents'.
  EXPECT_EQ(timesIn(rosterRows(post("/001/04/1", {{"classId", "7002"}}, "20001")), "20001"), 1u);
  EXPECT_EQ(rosterRows(post("/001/04/1", {{"classId", "7002"}}, me)), std::vector<std::string>{});
}

// A parent who binds a child she has already, naming another relation, has the relation she named.
TEST_F(DemoAccountState, BindingAChildAgainKeepsTheRelationItNames) {
  const std::string me = registerPhone(kNewPhone, "abc123")["data"]["newUser"].value("userId", "");
  ASSERT_FALSE(me.empty());
  for (const char* relation : {"1", "3"}) {
    SCOPED_TRACE(relation);
    const Json bound =
        post("/03/6", {{"account", "xiaoming01"}, {"password", sys::md5Hex("123456")}, {"relation", relation}}, me);
    ASSERT_EQ(resultOf(bound), "1");
    EXPECT_EQ(bound["data"].value("relation", ""), relation);
    const Json children = post("/04/2", {{"userId", me}}, me)["data"]["genearChilds"];
    ASSERT_EQ(children.size(), 1u);
    EXPECT_EQ(children[0].value("relation", ""), relation);
  }
}

// A friendship is one, seen from both sides: the teacher's friends hold 王芳, whose friends hold
// her; nobody is their own friend, and the teacher invites 王芳 into a group of hers.
TEST_F(DemoAccountState, AFriendshipIsSeenFromBothSides) {
  auto friendsOf = [&](const std::string& asker) {
    std::vector<std::string> ids;
    const Json friends = post("/06/1", Json::object(), asker);
    for (const auto& person : friends.value("data", Json::array())) ids.push_back(person.value("userId", ""));
    return ids;
  };
  const std::vector<std::string> hers = friendsOf("20001");
  EXPECT_NE(std::find(hers.begin(), hers.end(), "20009"), hers.end());
  EXPECT_EQ(std::find(hers.begin(), hers.end(), "20001"), hers.end());
  EXPECT_EQ(friendsOf("20009"), std::vector<std::string>{"20001"});
  EXPECT_EQ(resultOf(post("/06/1", Json::object(), "")), "0") << "nobody signed in";

  const Json group = post("/001/03/10", {{"groupName", "语文小组"}, {"groupNickName", "李老师"}}, "20009");
  ASSERT_EQ(resultOf(group), "1");
  const std::string groupId = group["data"].value("groupId", "");
  ASSERT_EQ(resultOf(post("/001/03/17/1", {{"groupId", groupId}, {"userIds", {"20001"}}}, "20009")), "1");
  EXPECT_EQ(memberRows(post("/05/13", {{"groupId", groupId}}, "20009")),
            (std::vector<std::string>{"20009 李老师", "20001 王芳"}));
}

// A person's card names anyone as they are now, whoever asks: a new parent (who the one she asks to
// be her friend must see), the demo parent under a name saved since, and the demo's other people as
// their files give them; an id nobody has is nobody.
TEST_F(DemoAccountState, APersonsCardNamesEveryAccountAsItIsNow) {
  const std::string newId = registerPhone(kNewPhone, "abc123")["data"]["newUser"].value("userId", "");
  ASSERT_FALSE(newId.empty());
  ASSERT_EQ(resultOf(post("/03/7", {{"userId", newId}, {"realName", "赵雨妈"}, {"isCurUser", "1"}}, newId)), "1");
  ASSERT_EQ(resultOf(post("/03/7", {{"userId", "20001"}, {"realName", "王小芳"}, {"isCurUser", "1"}}, "20001")), "1");
  const struct {
    std::string userId;
    std::string asker;
    const char* name;  // null: nobody
    const char* mobile;
  } cases[] = {
      {newId, "20001", "赵雨妈", kNewPhone},
      {"20001", newId, "王小芳", "13800138000"},
      {"20009", newId, "李华", "13900000009"},
      {"20015", "20001", "赵爸爸", "13800138015"},
      {"99999", "20001", nullptr, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.userId);
    const Json card = post("/04/1", {{"userId", c.userId}, {"isCurUser", "0"}}, c.asker);
    if (!c.name) {
      EXPECT_EQ(resultOf(card), "0") << card.dump();
      continue;
    }
    ASSERT_EQ(resultOf(card), "1") << card.dump();
    EXPECT_EQ(card["data"].value("userId", ""), c.userId);
    EXPECT_EQ(card["data"].value("realName", ""), c.name);
    EXPECT_EQ(card["data"].value("mobile", ""), c.mobile);
  }
}

// The teacher has one phone number wherever the service names her.
TEST_F(DemoAccountState, TheTeacherHasOnePhoneNumberEverywhere) {
  std::set<std::string> numbers;
  std::function<void(const Json&)> collect = [&](const Json& v) {
    if (v.is_object() && v.value("userId", "") == "20009")
      for (const char* key : {"mobile", "accountMobile", "mobileAsAccount"})
        if (v.contains(key)) numbers.insert(v.value(key, ""));
    if (v.is_array() || v.is_object())
      for (const auto& inner : v) collect(inner);
  };
  collect(signIn("lilaoshi", "123456"));
  collect(post("/04/1", {{"userId", "20009"}, {"isCurUser", "0"}}, "20001"));
  collect(post("/06/1", Json::object(), "20001"));
  collect(post("/06/3", {{"account", "13900000009"}}, "20001"));
  collect(post("/001/04/1", {{"classId", "7001"}}, "20001"));
  collect(post("/001/04/1", {{"classId", "7003"}}, "20009"));
  for (const char* groupId : {"3001", "3004"}) collect(post("/05/13", {{"groupId", groupId}}, "20001"));
  EXPECT_EQ(numbers, std::set<std::string>{"13900000009"});
  EXPECT_EQ(post("/03/18", {{"account", "lilaoshi"}})["data"].value("mobile", ""), "13900000009");
  std::ifstream card(test::Environment::sourceDir() / "tools" / "demo" / "contacts.vcf");
  const std::string contacts((std::istreambuf_iterator<char>(card)), std::istreambuf_iterator<char>());
  EXPECT_NE(contacts.find("13900000009"), std::string::npos);
}

// A homework whose deadline passes by the service's clock before it is handed in is out of time:
// no longer among the unfinished, first among the out of time, and counted so.
TEST_F(DemoAccountState, AHomeworkPastItsDeadlineIsOutOfTime) {
  auto ids = [&](const char* path) {
    std::vector<std::string> found;
    const Json data = post(path, {{"studentUserId", "30001"}, {"pageSize", "10"}}, "20001")["data"];
    for (const auto& homework : data.is_array() ? data : data.value("datas", Json::array()))
      found.push_back(homework.value("homeworkId", ""));
    return found;
  };
  auto counts = [&] {
    const Json lines = post("/001/10/1", Json::object(), "20001");
    for (const auto& line : lines.value("data", Json::array()))
      if (line.value("studentUserId", "") == "30001") return line;
    return Json();
  };
  const std::vector<std::string> unfinished = ids("/001/12/1");
  const std::vector<std::string> expired = ids("/001/12/2");
  const Json before = counts();
  ASSERT_EQ(unfinished.front(), "101") << "due in 2 hours";
  // 101 (2 hours), 102 (150 minutes) run out; the others are due later. 102 is handed in first.
  ASSERT_EQ(resultOf(post("/001/14/4", {{"studentUserId", "30001"}, {"homeworkId", "102"}}, "20001")), "1");
  clockShift = 3 * 3600;
  std::vector<std::string> left = unfinished;
  std::erase(left, "101");
  std::erase(left, "102");
  EXPECT_EQ(ids("/001/12/1"), left);
  std::vector<std::string> outOfTime = {"101"};
  outOfTime.insert(outOfTime.end(), expired.begin(), expired.end());
  EXPECT_EQ(ids("/001/12/2"), outOfTime);
  EXPECT_EQ(ids("/001/12/3").front(), "102") << "handed in in time";
  const Json after = counts();
  auto number = [](const Json& line, const char* key) { return std::atoll(line.value(key, "0").c_str()); };
  EXPECT_EQ(number(after, "expiredCount"), number(before, "expiredCount") + 1);
  EXPECT_EQ(number(after, "finishedCount"), number(before, "finishedCount") + 1);
  EXPECT_EQ(number(after, "waitingToFishCount"), number(before, "waitingToFishCount") - 2);
  // Handed in after its deadline, it is finished.
  ASSERT_EQ(resultOf(post("/001/14/4", {{"studentUserId", "30001"}, {"homeworkId", "101"}}, "20001")), "1");
  EXPECT_EQ(ids("/001/12/2"), expired);
  EXPECT_EQ(ids("/001/12/3").front(), "101");

  // All of them out of time: the list pages by deadline, each homework on one page.
  clockShift = 60 * 3600;
  const Json all = post("/001/12/2", {{"studentUserId", "30001"}, {"pageSize", "50"}}, "20001")["data"]["datas"];
  ASSERT_EQ(all.size(), unfinished.size() - 2 + expired.size());
  // Rows are compared by id: each answer carries its own "sysTime", which moves with the clock
  // between one request and the next.
  std::vector<std::string> allIds, pagedIds;
  for (const auto& row : all) allIds.push_back(row.value("homeworkId", ""));
  std::string lastTime;
  for (int page = 0; page < 10; ++page) {
    Json params = {{"studentUserId", "30001"}, {"pageSize", "4"}};
    if (!lastTime.empty()) params["lastTime"] = lastTime;
    const Json rows = post("/001/12/2", params, "20001")["data"]["datas"];
    if (rows.empty()) break;
    for (const auto& row : rows) pagedIds.push_back(row.value("homeworkId", ""));
    lastTime = rows.back().value("endTime", "");
  }
  EXPECT_EQ(pagedIds, allIds);
}

// A member's row in a group is made from her record at each answer: a new parent who names herself
// after joining her child's class group is named so among its members and in her own list, until
// she sets a nickname of her own.
TEST_F(DemoAccountState, AGroupMembersRowIsHerRecordAsItIsNow) {
  const std::string me = registerPhone(kNewPhone, "abc123")["data"]["newUser"].value("userId", "");
  ASSERT_FALSE(me.empty());
  ASSERT_EQ(resultOf(post("/001/04/4", {{"classCode", "C7001"}, {"studentName", "赵小雨"}, {"relation", "2"}}, me)), "1");
  ASSERT_EQ(resultOf(post("/03/7", {{"userId", me}, {"realName", "赵妈妈"}}, me)), "1");
  auto myRow = [&] {
    for (const auto& row : memberRows(post("/05/13", {{"groupId", "3001"}}, me)))
      if (row.rfind(me + " ", 0) == 0) return row;
    return std::string("<none>");
  };
  auto myName = [&] {
    return post("/05/14", {{"groupId", "3001"}, {"userId", me}}, me)["data"].value("realName", "");
  };
  EXPECT_EQ(myRow(), me + " 赵妈妈");
  EXPECT_EQ(myName(), "赵妈妈");
  EXPECT_EQ(groupIn(post("/05/0", Json::object(), me)["data"], "3001").value("groupNickName", ""), "赵妈妈");
  ASSERT_EQ(resultOf(post("/05/15", {{"userId", me}, {"groupId", "3001"}, {"groupNickName", "小雨妈妈"}}, me)), "1");
  ASSERT_EQ(resultOf(post("/03/7", {{"userId", me}, {"realName", "赵丽"}}, me)), "1");
  EXPECT_EQ(myRow(), me + " 小雨妈妈") << "the nickname she set";
  EXPECT_EQ(myName(), "赵丽");
  EXPECT_EQ(groupIn(post("/05/0", Json::object(), me)["data"], "3001").value("groupNickName", ""), "小雨妈妈");
}
