/*
 * Runs the request layer against the fake service and follows a request from its signed envelope,
 * through the cache and the reply's result code, to the closures. Calls records which closures ran
 * and with what, and most tests send, let the loop go idle and then compare that record with the
 * service's log. Replies asked for with the cache on are stored, so a second send of the same path
 * and parameters may call the cache closure first. Retries, cancelling, uploads, file downloads
 * and the choice of host are checked in the same way.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "NetServerFixture.h"
#include "net/HttpErrors.h"
#include "net/Reachability.h"
#include "server/BMNetWorkBase.h"
#include "server/SharedReply.h"
#include "server/WQUserDataManager.h"
#include "server/WebServerURLRequest.h"
#include "server/ZQVCache.h"
#include "server/ZQVCacheBase.h"
#include "server/ZQVDownLoadEngine.h"
#include "server/ZQVDownLoadFile.h"
#include "server/ZQVUserDefaults.h"
#include "sys/Json.h"
#include "sys/Sandbox.h"
#include "sys/Text.h"

namespace {

using sys::Json;
namespace fs = std::filesystem;

// Everything the closures of one request saw, in order.
struct Calls {
  // Closure names in the order they ran; the lists below hold what each kind was given.
  std::vector<std::string> order;
  std::vector<Json> replies;
  std::vector<Json> cached;
  // Filled together with errors, so the same index in both belongs to one call.
  std::vector<Json> errorReplies;
  std::vector<sys::Error> errors;
};

// Closures made here capture the fixture, so a test has to let the loop go idle, or cancel, before
// it ends.
class NetWorkBase : public NetServerFixture {
 protected:
  std::shared_ptr<BMNetWorkBase> request = std::make_shared<BMNetWorkBase>();
  Calls calls;

  BMNetWorkBase::Success onSuccess() {
    return [this](const Json& reply) {
      calls.order.push_back("success");
      calls.replies.push_back(reply);
    };
  }
  BMNetWorkBase::Failure onError() {
    return [this](const Json& reply, const sys::Error& error) {
      calls.order.push_back("error");
      calls.errorReplies.push_back(reply);
      calls.errors.push_back(error);
    };
  }
  BMNetWorkBase::Cache onCache() {
    return [this](const Json& cached) {
      calls.order.push_back("cache");
      calls.cached.push_back(cached);
    };
  }
  // Sends and waits for the outcome. The returned operation is empty when the cache alone answered
  // and nothing was sent. With outOfTime at 0 a stored reply is still followed by a request; a
  // positive value is the age in seconds up to which the stored reply is enough.
  BMNetWorkBase::Operation send(const std::string& path, const Json& params, bool useCache = false,
                                double outOfTime = 0, bool onlyReadCache = false) {
    auto op = request->operationAction(onSuccess(), onError(), onCache(), path, params, useCache, outOfTime, onlyReadCache);
    env.runUntilIdle();
    return op;
  }
  // Reads the file as raw bytes. A file that is missing gives an empty string, so tests that care
  // whether it exists ask for that separately.
  static std::string file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
};

TEST_F(NetWorkBase, EnvelopeKeysSignatureAndIdentities) {
  struct Case {
    std::optional<std::string> user;
    int parts;
  };
  // No user and an empty user both leave the session key at two parts; only "u42" adds a third.
  for (const Case& c : {Case{std::nullopt, 2}, Case{"", 2}, Case{"u42", 3}}) {
    user = c.user;
    // Each round expects exactly one logged request, so the earlier round's has to go.
    service.clearLog();
    service.reply("/03/1", Json{{"result", 1}, {"msg", ""}});
    send("/03/1", Json{{"a", 1}});
    const auto logged = service.requestsTo("/03/1");
    ASSERT_EQ(logged.size(), 1u);
    const Json& envelope = logged[0].envelope;
    std::vector<std::string> keys;
    for (auto it = envelope.begin(); it != envelope.end(); ++it) keys.push_back(it.key());
    // This order is not alphabetical, so it holds only while Json keeps keys in the order they
    // were inserted.
    EXPECT_EQ(keys, (std::vector<std::string>{"random", "sessionKey", "appId", "version", "params"}));
    const std::string random = envelope["random"];
    // Five digits of which the first is not 0, from 10000 up.
    EXPECT_TRUE(sys::regexMatches(random, "[1-9][0-9]{4}")) << random;
    std::vector<std::string> parts;
    std::stringstream key(envelope["sessionKey"].get<std::string>());
    for (std::string part; std::getline(key, part, ';');) parts.push_back(part);
    ASSERT_EQ(static_cast<int>(parts.size()), c.parts);
    // The signature is the MD5 of path, salt and random in this order, and it uses the random sent
    // in the same envelope. Changing the order or drawing a second random would break it.
    EXPECT_EQ(parts[0], sys::md5Hex("/03/1" + service.salt() + random));
    EXPECT_EQ(parts[1], WQUserDataManager::readUniqueIdentification());
    if (c.parts == 3) {
      EXPECT_EQ(parts[2], "u42");
    }
    EXPECT_EQ(envelope["appId"], "5807182");
    EXPECT_EQ(envelope["version"], "1.0.0");
    EXPECT_TRUE(logged[0].rejection.empty()) << logged[0].rejection;
  }
}

TEST_F(NetWorkBase, EnvelopeWithoutParametersHasNoParams) {
  const Json envelope = BMNetWorkBase::getRequestPublicPath("/03/1");
  EXPECT_FALSE(envelope.contains("params"));
  // Without parameters the form still has its one field, and the key is left out of the envelope
  // rather than sent as null.
  const auto fields = BMNetWorkBase::mendBody(nullptr, "/03/1");
  ASSERT_EQ(fields.size(), 1u);
  EXPECT_EQ(fields[0].first, "moJson");
  EXPECT_FALSE(Json::parse(fields[0].second).contains("params"));
}

TEST_F(NetWorkBase, SignatureCoversPathSaltAndRandomOnly) {
  std::set<std::string> randoms;
  for (int i = 0; i < 5; ++i) {
    const auto envelope = BMNetWorkBase::getRequestPublicPath("/03/1");
    const std::string random = envelope["random"];
    randoms.insert(random);
    // An MD5 in hex is 32 characters long, so this cuts the signature off before the first ';'.
    const std::string signature = envelope["sessionKey"].get<std::string>().substr(0, 32);
    EXPECT_EQ(signature, sys::md5Hex("/03/1" + service.salt() + random));
  }
  // Asks only for some difference among the five, since two five-digit draws may be equal by
  // chance.
  EXPECT_GT(randoms.size(), 1u);
}

TEST_F(NetWorkBase, ParameterTextsArriveIntact) {
  service.reply("/03/2", Json{{"result", 1}});
  // Each value would show a different encoding mistake: slashes, quotes with a line feed and a
  // backslash, characters outside ASCII including one beyond 16 bits, and a list of mixed types.
  const Json params{{"url", "http://pics.example/a/b.png"},
                    {"say", "he said \"hi\"\nthen left\\"},
                    {"name", "王小明 😀"},
                    {"list", {1, "2"}}};
  send("/03/2", params);
  const auto logged = service.requestsTo("/03/2");
  ASSERT_EQ(logged.size(), 1u);
  EXPECT_EQ(logged[0].params, params);
  EXPECT_NE(logged[0].moJson.find("http://pics.example/a/b.png"), std::string::npos);  // "/" unescaped
  EXPECT_NE(logged[0].moJson.find("王小明"), std::string::npos);                          // raw UTF-8
  // The line feed inside "say" travels as an escape, so a raw one here could come only from
  // indented output.
  EXPECT_EQ(logged[0].moJson.find('\n'), std::string::npos);                             // compact
  // rfind from position 0 tests for a prefix, so a charset may follow the type.
  EXPECT_EQ(logged[0].header("Content-Type").rfind("application/x-www-form-urlencoded", 0), 0u);
}

TEST_F(NetWorkBase, ResultCodeRoad) {
  // One reply and what must come of it. userInfo and replyGiven are compared in the error rows
  // only.
  struct Case {
    const char* name;
    fake::Reply reply;
    const char* outcome;  // "success", "error" or "" (signed out, no closure)
    std::map<std::string, std::string> userInfo;
    bool replyGiven;
  };
  // The result counts as a number or as text, so 1, "1" and 1.0 all succeed. 1e300 fits no integer
  // type, so converting it unchecked would be undefined. The rows with a NUL give their length:
  // {"result":1} is 12 characters, 13 with the NUL and 17 with "tail" after it; without the length
  // the string would end at the NUL and the row would turn into a valid reply.
  const Case cases[] = {
      {"result 1", fake::Reply::json({{"result", 1}, {"data", 5}}), "success", {}, true},
      {"result text 1", fake::Reply::json({{"result", "1"}}), "success", {}, true},
      {"result 2", fake::Reply::json({{"result", 2}, {"msg", "again"}}), "", {}, false},
      {"result text 2", fake::Reply::json({{"result", "2"}}), "", {}, false},
      {"refusal with msg", fake::Reply::json({{"result", 0}, {"msg", "no"}}), "error", {{"ZQVMsg", "no"}, {"ZQVResult", "0"}}, true},
      {"refusal as text", fake::Reply::json({{"result", "5"}, {"msg", "x"}}), "error", {{"ZQVMsg", "x"}, {"ZQVResult", "5"}}, true},
      {"refusal without msg", fake::Reply::json({{"result", 0}}), "error", {}, true},
      {"msg without result", fake::Reply::json({{"msg", "m"}}), "error", {{"ZQVMsg", "m"}}, true},
      // A float result is read safely, and a message that is no text still reaches the screens.
      {"huge float result, number msg", fake::Reply::text(R"({"result":1e300,"msg":404})"), "error",
       {{"ZQVMsg", "404"}, {"ZQVResult", sys::describe(Json::parse("1e300"))}}, true},
      {"negative huge result, list msg", fake::Reply::text(R"({"result":-1e300,"msg":["busy"]})"), "error",
       {{"ZQVMsg", sys::describe(Json::array({"busy"}))}, {"ZQVResult", sys::describe(Json::parse("-1e300"))}}, true},
      {"result 1 as float", fake::Reply::text(R"({"result":1.0})"), "success", {}, true},
      {"no JSON", fake::Reply::text("<html>busy</html>"), "error", {}, false},
      {"JSON, a NUL and more", fake::Reply::text(std::string("{\"result\":1}\0tail", 17)), "error", {}, false},
      {"JSON and a NUL at the end", fake::Reply::text(std::string("{\"result\":1}\0", 13)), "error", {}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Both records are cleared for each row, because the checks below count from zero.
    calls = {};
    logOuts = 0;
    service.reply("/03/3", c.reply);
    send("/03/3", nullptr);
    // An empty outcome text starts with its terminator, so the test on its first character gives
    // an empty list: no closure may run.
    const std::vector<std::string> expected = *c.outcome ? std::vector<std::string>{c.outcome} : std::vector<std::string>{};
    EXPECT_EQ(calls.order, expected);
    // Result 2 signs the user out exactly once, in place of calling a closure.
    EXPECT_EQ(logOuts, *c.outcome ? 0 : 1);
    if (std::string(c.outcome) == "error") {
      // An error made from a reply has this domain and code 0, and its details are in userInfo. A
      // transport failure keeps the domain and code of the engine instead.
      EXPECT_EQ(calls.errors[0].domain, "err");
      EXPECT_EQ(calls.errors[0].code, 0);
      EXPECT_EQ(calls.errors[0].userInfo, c.userInfo);
      // Text that does not parse leaves nothing to hand over, so the closure gets a value that is
      // no object.
      EXPECT_EQ(calls.errorReplies[0].is_object(), c.replyGiven);
    }
  }
}

// A success closure that keeps its reply for later work shares the one parsed value; anything
// else is copied, so the kept value never changes under its holder.
TEST_F(NetWorkBase, ASuccessClosureSharesItsReply) {
  service.reply("/03/5", Json{{"result", 1}, {"data", Json::array({1, 2, 3})}});
  std::shared_ptr<const Json> kept;
  const Json* handed = nullptr;
  request->operationAction(
      [&](const Json& reply) {
        handed = &reply;
        kept = sharedReply(reply);
      },
      onError(), onCache(), "/03/5", nullptr, false);
  env.runUntilIdle();
  ASSERT_TRUE(kept);
  // The same address shows that the reply was shared and not copied; kept holds the value alive
  // after the closure has returned.
  EXPECT_EQ(kept.get(), handed);
  EXPECT_EQ((*kept)["data"], Json::array({1, 2, 3}));

  // This value never came through a request, so sharing it would tie the holder to a local
  // variable. It has to come back as an equal copy at another address.
  const Json local{{"result", 1}};
  auto copy = sharedReply(local);
  EXPECT_NE(copy.get(), &local);
  EXPECT_EQ(*copy, local);
}

TEST_F(NetWorkBase, TransportFailuresCarryTheEnginesErrorAndTheCachedReply) {
  const Json stored{{"result", 1}, {"data", "old"}};
  service.reply("/03/4", stored);
  send("/03/4", nullptr, true);  // stores the reply
  // The round with the cache shows that a failed request leaves the stored reply in place and
  // hands it to the error closure. The round without it gets a null reply, although the same reply
  // is still stored.
  for (bool useCache : {true, false}) {
    SCOPED_TRACE(useCache);
    calls = {};
    service.reply("/03/4", fake::Reply::withStatus(500));
    send("/03/4", nullptr, useCache);
    ASSERT_EQ(calls.errors.size(), 1u);
    EXPECT_EQ(calls.errors[0].code, 500);
    EXPECT_EQ(calls.errors[0].domain, net::kHttpErrorDomain);
    EXPECT_EQ(calls.errorReplies[0], useCache ? stored : Json());
  }
  calls = {};
  // With the service gone there is no HTTP status to report, so the error comes from the
  // connection and has the other domain.
  service.stop();
  send("/03/4", nullptr, false);
  ASSERT_EQ(calls.errors.size(), 1u);
  EXPECT_EQ(calls.errors[0].domain, sys::url_error::kDomain);
}

// A reply nested tens of thousands of levels deep would have its copy and its stored text recurse
// until the stack ran out: it is refused as no JSON, and nothing is stored.
TEST_F(NetWorkBase, RepliesNestedTooDeepAreNoJson) {
  const std::size_t levels = 60'000;
  // The brackets balance and the syntax is right, so depth is the only reason to refuse this
  // reply.
  const std::string deep = "{\"result\":1,\"data\":" + std::string(levels, '[') + std::string(levels, ']') + "}";
  service.reply("/05/9", fake::Reply::text(deep));
  send("/05/9", nullptr, true);
  ASSERT_FALSE(calls.order.empty());
  EXPECT_EQ(calls.order.back(), "error");
  EXPECT_TRUE(calls.replies.empty());
  // The request had the cache on, so a reply that was accepted would be found here.
  EXPECT_FALSE(ZQVCache::loadCacheWithPath("/05/9", nullptr));

  // Nesting of an ordinary depth still passes.
  const std::string fine = "{\"result\":1,\"data\":" + std::string(100, '[') + std::string(100, ']') + "}";
  service.reply("/05/9", fake::Reply::text(fine));
  calls = {};
  send("/05/9", nullptr, true);
  EXPECT_EQ(calls.order.back(), "success");
}

TEST_F(NetWorkBase, CachedReplyComesFirstThenTheFreshOne) {
  service.reply("/05/1", Json{{"result", 1}, {"data", "v1"}});
  send("/05/1", nullptr, true);
  service.reply("/05/1", Json{{"result", 1}, {"data", "v2"}});
  // Drops the record of the first send, so index 0 below belongs to the second one.
  calls = {};
  send("/05/1", nullptr, true);
  EXPECT_EQ(calls.order, (std::vector<std::string>{"cache", "success"}));
  EXPECT_EQ(calls.cached[0]["data"], "v1");
  EXPECT_EQ(calls.replies[0]["data"], "v2");
  // The fresh reply has replaced the one that the cache closure was given a moment before.
  EXPECT_EQ(ZQVCache::loadCacheWithPath("/05/1", nullptr)->at("data"), "v2");
}

// Replies read again with the same bytes are not parsed again; that must never hide a change,
// whichever side changes: the service's reply, the stored file, or only the session key.
TEST_F(NetWorkBase, RepeatedRepliesStillFollowEveryChange) {
  const Json v1{{"result", 1}, {"data", {{"list", {1, 2}}}}};
  const Json v2{{"result", 1}, {"data", {{"list", {1, 3}}}}};
  // Loads on every call, so each check sees the stored reply as it is at that moment.
  const auto stored = [] { return ZQVCache::loadCacheWithPath("/05/1", nullptr); };
  // The file is named by the request key, while the time stamp checked at the end is found under
  // the freshness key.
  const fs::path replyFile = ZQVCacheBase::filePathWithFileName(ZQVCache::requestKey("/05/1", nullptr));

  service.reply("/05/1", v1);
  send("/05/1", nullptr, true);
  send("/05/1", nullptr, true);  // the same bytes again
  EXPECT_EQ(stored(), v1);
  EXPECT_EQ(calls.replies.back(), v1);

  service.reply("/05/1", v2);  // the service changes its mind
  send("/05/1", nullptr, true);
  // The stored reply is handed out before the service answers, so the cache closure still sees v1
  // in the send that brings v2.
  EXPECT_EQ(calls.cached.back(), v1);
  EXPECT_EQ(calls.replies.back(), v2);
  EXPECT_EQ(stored(), v2);

  // The file changes behind the road, to another reply of the very same length.
  Json handMade = v2;
  // The list goes from [1,3] to [1,4]: one digit for another, so comparing lengths would not
  // notice the change.
  handMade["data"]["list"][1] = 4;
  // A stored file wraps its reply under "cache". The temporary stream closes at the end of the
  // statement, so the bytes are written before the next send reads them.
  std::ofstream(replyFile, std::ios::binary | std::ios::trunc) << Json{{"cache", handMade}}.dump();
  send("/05/1", nullptr, true);
  EXPECT_EQ(calls.cached.back(), handMade);
  EXPECT_EQ(stored(), v2) << "the service's reply differs from the file's, so it is stored";

  Json withKey = v2;  // only the session key differs: the stored reply stays, its stamp is renewed
  withKey["sessionKey"] = "k";
  service.reply("/05/1", withKey);
  // The clock moves only when told to, so a stamp 30 seconds later can come only from the send
  // below. It shows that the freshness is renewed even when the stored reply is left as it was.
  env.advance(30);
  send("/05/1", nullptr, true);
  EXPECT_EQ(stored(), v2);
  EXPECT_EQ(ZQVCache::cacheOutOfTime().at(ZQVCache::freshnessKey("/05/1", nullptr)), "2026-03-02 08:00:30");
}

TEST_F(NetWorkBase, OnlyReadCache) {
  service.reply("/05/2", Json{{"result", 1}, {"data", "v1"}});
  // Reading only the cache still sends when nothing is stored; otherwise a first visit would get
  // no answer at all.
  EXPECT_TRUE(send("/05/2", nullptr, true, 0, true));  // nothing stored: sent, and stored
  EXPECT_EQ(service.requestsTo("/05/2").size(), 1u);
  calls = {};
  // Now there is a stored reply: the cache closure gets it, no operation comes back and the
  // service sees no second request.
  EXPECT_FALSE(send("/05/2", nullptr, true, 0, true));
  EXPECT_EQ(calls.order, (std::vector<std::string>{"cache"}));
  EXPECT_EQ(service.requestsTo("/05/2").size(), 1u);
}

TEST_F(NetWorkBase, FreshnessDecidesWhetherToAsk) {
  service.reply("/05/3", Json{{"result", 1}});
  send("/05/3", nullptr, true);
  // 600 seconds is within the 3600 allowed below, so the stored reply is enough and no request is
  // made.
  env.advance(600);
  calls = {};
  EXPECT_FALSE(send("/05/3", nullptr, true, 3600));
  EXPECT_EQ(calls.order, (std::vector<std::string>{"cache"}));
  // Two more hours take the age past 3600. The stale reply is still handed out first, and then the
  // service is asked.
  env.advance(2 * 3600);
  calls = {};
  EXPECT_TRUE(send("/05/3", nullptr, true, 3600));
  EXPECT_EQ(calls.order, (std::vector<std::string>{"cache", "success"}));
}

TEST_F(NetWorkBase, SecondPagesAreNeitherServedNorStored) {
  // The page index sits inside a text that is itself JSON, so it has to be looked for within the
  // parameter's value and not among the keys.
  const Json second{{"p", R"({"pageIndex":2})"}};
  service.reply("/05/4", Json{{"result", 1}});
  send("/05/4", second, true);
  send("/05/4", second, true);
  // Had the first send been stored, the second would begin with "cache".
  EXPECT_EQ(calls.order, (std::vector<std::string>{"success", "success"}));
}

TEST_F(NetWorkBase, RetriedRequestGivesUpAfterThreeAttempts) {
  service.reply("/00/1", Json{{"result", 0}, {"msg", "busy"}});
  // Result 0 is a refusal, and the counted form tries again after it just as it does after a
  // transport failure.
  request->operationActionCount(onSuccess(), onError(), onCache(), "/00/1", Json{{"a", 1}}, false);
  env.runUntilIdle();
  const auto logged = service.requestsTo("/00/1");
  ASSERT_EQ(logged.size(), 3u);
  std::set<std::string> randoms;
  for (const auto& r : logged) {
    // Each attempt builds its envelope anew, with a random and signature of its own, while the
    // parameters stay the same.
    randoms.insert(r.envelope["random"].get<std::string>());
    EXPECT_EQ(r.params, (Json{{"a", 1}}));
  }
  EXPECT_EQ(randoms.size(), 3u);  // a new random (almost surely) for each attempt
  // The first two refusals stay silent; the error closure runs once, after the third, with that
  // refusal's message.
  EXPECT_EQ(calls.order, (std::vector<std::string>{"error"}));
  EXPECT_EQ(calls.errors[0].userInfo.at("ZQVMsg"), "busy");
  EXPECT_EQ(request->opCount(), 3);
}

TEST_F(NetWorkBase, RetriedRequestSucceedsOnTheSecondAttempt) {
  // Counted on the service's thread, read here.
  std::atomic<int> attempt = 0;
  service.handle("/00/1", [&](const fake::Request&) {
    // The first attempt gets a 503 and the later ones succeed, so a count of 2 shows that a
    // success ends the attempts.
    return ++attempt == 1 ? fake::Reply::withStatus(503) : fake::Reply::json({{"result", 1}});
  });
  request->operationActionCount(onSuccess(), onError(), onCache(), "/00/1", nullptr, false);
  env.runUntilIdle();
  EXPECT_EQ(attempt.load(), 2);
  EXPECT_EQ(calls.order, (std::vector<std::string>{"success"}));
}

TEST_F(NetWorkBase, RetriedRequestStopsAtSignOut) {
  service.reply("/00/1", Json{{"result", 2}});
  request->operationActionCount(onSuccess(), onError(), onCache(), "/00/1", nullptr, false);
  env.runUntilIdle();
  // Result 2 is not a failure to try again: one request, one sign-out and no closure.
  EXPECT_EQ(service.requestsTo("/00/1").size(), 1u);
  EXPECT_TRUE(calls.order.empty());
  EXPECT_EQ(logOuts, 1);
}

TEST_F(NetWorkBase, CancelledRequestCallsNothing) {
  // The delay keeps the reply away until the cancel below is done. The request is made directly
  // because send() would wait for the outcome first.
  service.reply("/03/5", fake::Reply::json({{"result", 1}}).delayed(0.2));
  auto op = request->operationAction(onSuccess(), onError(), onCache(), "/03/5", nullptr, false);
  BMNetWorkBase::cancelWithOperation(op);
  // Cancelling no operation at all is allowed and changes nothing.
  BMNetWorkBase::cancelWithOperation(nullptr);
  env.runUntilIdle();
  EXPECT_TRUE(calls.order.empty());
}

TEST_F(NetWorkBase, CancellingByPathAndOwnerLeavesOtherRequestsAlone) {
  for (const char* path : {"/03/5", "/04/1", "/05/8"}) service.reply(path, fake::Reply::json({{"result", 1}}).delayed(0.2));
  auto other = std::make_shared<BMNetWorkBase>();
  std::vector<std::string> answered;
  // The label is captured by copy because the closure runs long after this call; the list it fills
  // outlives the loop's run.
  auto note = [&](const std::string& what) {
    return [&answered, what](const Json&) { answered.push_back(what); };
  };
  auto failed = [&](const std::string& what) {
    return [&answered, what](const Json&, const sys::Error&) { answered.push_back(what + " failed"); };
  };
  // Four requests from two owners: the two of "mine" match by owner, the other's /05/8 matches by
  // path, and the other's /03/5 matches neither. Only that last one may be answered.
  request->operationAction(note("mine /03/5"), failed("mine /03/5"), nullptr, "/03/5", nullptr, false);
  auto upload = request->uploadImageAction(note("mine /04/1"), failed("mine /04/1"), "/04/1", nullptr, "x", "a.png");
  ASSERT_TRUE(upload) << "an upload hands back its operation";
  other->operationAction(note("other /03/5"), failed("other /03/5"), nullptr, "/03/5", nullptr, false);
  other->operationAction(note("other /05/8"), failed("other /05/8"), nullptr, "/05/8", nullptr, false);

  std::vector<std::string> seen;
  BMNetWorkBase::cancelOperationsMatchingBlock([&](const BMNetWorkBase::OperationInfo& info) {
    seen.push_back(info.path);
    return info.owner == request.get() || info.path == "/05/8";
  });
  // A null block selects nothing, so the request that was spared above stays alive.
  BMNetWorkBase::cancelOperationsMatchingBlock(nullptr);
  env.runUntilIdle();
  EXPECT_EQ(answered, (std::vector<std::string>{"other /03/5"}));
  // Operations may be offered in any order, so the paths are sorted before comparing. /03/5
  // appears twice, once for each owner.
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(seen, (std::vector<std::string>{"/03/5", "/03/5", "/04/1", "/05/8"})) << "every live operation is asked";
  EXPECT_TRUE(upload->isCancelled());

  // Finished operations are no longer offered.
  seen.clear();
  // Answering false cancels nothing; the block serves only to list what is still offered.
  BMNetWorkBase::cancelOperationsMatchingBlock([&](const BMNetWorkBase::OperationInfo& info) {
    seen.push_back(info.path);
    return false;
  });
  EXPECT_LE(seen.size(), 1u) << "only what someone still holds (the upload's operation here)";
}

TEST_F(NetWorkBase, UploadSendsTheEnvelopeAndOneFilePart) {
  service.reply("/04/1", Json{{"result", 1}, {"data", "ok"}});
  // Twelve bytes: "RIFF", the NUL, two control bytes and "voice". The length is given because the
  // string would otherwise end at the NUL, and the NUL shows that the part is carried as raw
  // bytes.
  const std::string bytes("RIFF\0\x01\x02voice", 12);
  request->uploadImageAction(onSuccess(), onError(), "/04/1", Json{{"kind", "voice"}}, bytes, "a.amr");
  env.runUntilIdle();
  const auto logged = service.requestsTo("/04/1");
  ASSERT_EQ(logged.size(), 1u);
  // The upload's parameters travel in the same envelope as those of other requests, with the file
  // as a part beside it.
  EXPECT_EQ(logged[0].params, (Json{{"kind", "voice"}}));
  const auto* part = logged[0].file("file");
  ASSERT_TRUE(part);
  EXPECT_EQ(part->fileName, "a.amr");
  EXPECT_EQ(part->contentType, "application/octet-stream");
  EXPECT_EQ(part->bytes, bytes);
  EXPECT_EQ(calls.order, (std::vector<std::string>{"success"}));
}

TEST_F(NetWorkBase, RefusedUploadGivesOnlyTheMessage) {
  service.reply("/04/1", Json{{"result", 0}, {"msg", "too big"}});
  request->uploadImageAction(onSuccess(), onError(), "/04/1", nullptr, "x", "a.png");
  env.runUntilIdle();
  ASSERT_EQ(calls.errors.size(), 1u);
  // Unlike an ordinary refusal, which also gives ZQVResult and the reply, a refused upload gives
  // the message alone and a null reply.
  EXPECT_EQ(calls.errors[0].userInfo, (std::map<std::string, std::string>{{"ZQVMsg", "too big"}}));
  EXPECT_TRUE(calls.errorReplies[0].is_null());
}

// Adds the three closures of a file download. Their results stay from one download to the next, so
// a test with several has to reset what it checks.
class Download : public NetWorkBase {
 protected:
  // 8192 bytes in two unlike halves, so a part that is missing, repeated or joined at the wrong
  // place shows in the comparison.
  std::string content = std::string(4096, 'a') + std::string(4096, 'b');
  std::vector<double> fractions;
  std::optional<std::string> path;
  std::optional<sys::Error> error;

  void download(const std::string& name, const std::string& url) {
    ZQVDownLoadFile::downLoadFileNetWork()->downLoadFileAction(
        [this](const std::string& p) { path = p; }, [this](const sys::Error& e) { error = e; },
        [this](double f) { fractions.push_back(f); }, name, url);
    env.runUntilIdle();
  }
};

TEST_F(Download, ResumesAPartialFile) {
  service.serveFile("/files/v.amr", content);
  const fs::path target = fs::path(BMNetWorkBase::downLoadFolder()) / "v.amr";
  // A quarter of the file, 2048 of 8192 bytes, is there already, so the request has to start at
  // byte 2048 and the rest is appended.
  std::ofstream(target, std::ios::binary) << content.substr(0, 2048);
  download("v.amr", service.url() + "/files/v.amr");
  ASSERT_EQ(path, target.string());
  EXPECT_EQ(file(target), content);
  const auto logged = service.requestsTo("/files/v.amr");
  ASSERT_EQ(logged.size(), 1u);
  EXPECT_EQ(logged[0].header("Range"), "bytes=2048-");
  ASSERT_FALSE(fractions.empty());
  // Progress is measured against the whole file, so a resumed download still ends at 1.0.
  EXPECT_DOUBLE_EQ(fractions.back(), 1.0);
  EXPECT_EQ(target.parent_path(), sys::Sandbox::documents() / "downLoad");
}

TEST_F(Download, FailureRemovesTheFile) {
  const fs::path target = fs::path(BMNetWorkBase::downLoadFolder()) / "gone.amr";
  // Bytes left from an earlier attempt go too: after the failure no file of this name may remain
  // to be taken for a download.
  std::ofstream(target, std::ios::binary) << "partial";
  download("gone.amr", service.url() + "/files/missing.amr");
  ASSERT_TRUE(error);
  EXPECT_EQ(error->code, 404);
  EXPECT_FALSE(path);
  EXPECT_FALSE(fs::exists(target));
}

// Asked for again when the file is already whole, the server has nothing after its end (416 with
// the file's size): the download is finished and the file kept.
TEST_F(Download, AWholeFileOnDiskIsAFinishedDownload) {
  service.serveFile("/files/w.amr", content);
  const fs::path target = fs::path(BMNetWorkBase::downLoadFolder()) / "w.amr";
  std::ofstream(target, std::ios::binary) << content;
  download("w.amr", service.url() + "/files/w.amr");
  ASSERT_EQ(path, target.string()) << (error ? error->localizedDescription() : "");
  EXPECT_EQ(file(target), content);
  ASSERT_FALSE(fractions.empty());
  // No bytes are left to arrive, yet progress is still reported as complete.
  EXPECT_DOUBLE_EQ(fractions.back(), 1.0);
}

TEST_F(Download, OnlyPlainFileNames) {
  service.serveFile("/files/p.zip", "zip");
  const fs::path outside = sys::Sandbox::documents() / "escaped.zip";
  // Parent steps, a subfolder, an empty name and an absolute path are all refused. From the
  // download folder, "../escaped.zip" would land exactly on the outside path checked below.
  for (const std::string name : {"../escaped.zip", "a/b.zip", "", "..", "/tmp/x.zip"}) {
    SCOPED_TRACE(name);
    // Without the reset, the error of the previous name would satisfy the check for this one.
    error.reset();
    download(name, service.url() + "/files/p.zip");
    ASSERT_TRUE(error);
    EXPECT_FALSE(path);
  }
  EXPECT_FALSE(fs::exists(outside));
  // The refusal comes before the network, so the service never sees a request.
  EXPECT_TRUE(service.requestsTo("/files/p.zip").empty());
}

TEST_F(NetWorkBase, RepairParamsFormSendsAsThePlainForm) {
  service.reply("/05/4", Json{{"result", 1}, {"data", "v"}});
  const Json params{{"a", "1"}};
  request->operationActionRepairParams(onSuccess(), onError(), onCache(), "/05/4", params, true);
  env.runUntilIdle();
  EXPECT_EQ(calls.order, (std::vector<std::string>{"success"}));
  ASSERT_EQ(service.requestsTo("/05/4").size(), 1u);
  EXPECT_EQ(service.requestsTo("/05/4")[0].params, params);
  // Found under the parameters as the caller gave them, so both forms share one cache entry.
  EXPECT_TRUE(ZQVCache::loadCacheWithPath("/05/4", &params)) << "the reply was stored";
}

TEST_F(NetWorkBase, BodyJsonStrDropsLineFeedsAndBackslashes) {
  // Only line feeds and backslashes go: the indenting spaces stay, "\/" becomes "/", and an
  // escaped quote loses its escape. The value \"x therefore comes out as "x, so the result need
  // not parse as JSON again.
  EXPECT_EQ(BMNetWorkBase::bodyJsonStr("{\n  \"u\": \"http:\\/\\/h\\/a\",\n  \"q\": \"\\\"x\"\n}"),
            "{  \"u\": \"http://h/a\",  \"q\": \"\"x\"}");
  EXPECT_EQ(BMNetWorkBase::bodyJsonStr(""), "");
}

// The stand-alone downloader: the whole file in memory, one write into the download folder.
TEST_F(Download, StandAloneEngineWritesTheFileAndLetsGoOfItsClosures) {
  service.serveFile("/files/e.bin", content);
  std::optional<std::string> done;
  int failures = 0;
  std::vector<double> seen;
  auto engine = ZQVDownLoadEngine::downLoadFileAction([&](const std::string& p) { done = p; },
                                                      [&](const Json&) { ++failures; },
                                                      [&](double f) { seen.push_back(f); }, "e.bin",
                                                      service.url() + "/files/e.bin");
  // Each call hands back the one shared engine, so its name, folder and closures are those of the
  // latest download.
  EXPECT_EQ(engine, ZQVDownLoadEngine::shared());
  EXPECT_EQ(engine->fileFileName(), "e.bin");
  // This is the folder alone; the done closure gets the full path with the file's name.
  EXPECT_EQ(fs::path(engine->fileFilePath()), sys::Sandbox::documents() / "downLoad");
  env.runUntilIdle();
  const fs::path target = fs::path(BMNetWorkBase::downLoadFolder()) / "e.bin";
  ASSERT_EQ(done, target.string());
  EXPECT_EQ(file(target), content);
  EXPECT_EQ(failures, 0);
  ASSERT_FALSE(seen.empty());
  // Unlike the resuming download, this one reports no value other than 1.0.
  for (double f : seen) EXPECT_EQ(f, 1.0);
  // The closures capture this test's locals, so the shared engine must not hold them once the
  // download has ended.
  EXPECT_FALSE(engine->holdsClosures());
  EXPECT_TRUE(engine->connectionData().empty());

  // A missing file: the error closure once, nothing written, the closures let go.
  done.reset();
  ZQVDownLoadEngine::downLoadFileAction([&](const std::string& p) { done = p; }, [&](const Json& nothing) {
    EXPECT_TRUE(nothing.is_null());
    ++failures;
  }, nullptr, "gone.bin", service.url() + "/files/gone.bin");
  env.runUntilIdle();
  EXPECT_EQ(failures, 1);
  EXPECT_FALSE(done);
  EXPECT_FALSE(fs::exists(fs::path(BMNetWorkBase::downLoadFolder()) / "gone.bin"));
  EXPECT_FALSE(engine->holdsClosures());
  EXPECT_FALSE(engine->isDownloading());

  // Cancelled: nothing is called.
  ZQVDownLoadEngine::downLoadFileAction([&](const std::string& p) { done = p; }, [&](const Json&) { ++failures; },
                                        nullptr, "c.bin", service.url() + "/files/e.bin");
  // Cancelled before the loop runs, so neither outcome has been delivered. The count stays at 1
  // from the missing file, and done stays empty since its reset.
  engine->cancelConnection();
  env.runUntilIdle();
  EXPECT_FALSE(done);
  EXPECT_EQ(failures, 1);
}

TEST_F(NetWorkBase, HostQueryAlwaysGoesToTheDefaultHost) {
  // The set address leads nowhere, so an answer shows that the host query did not use it.
  ZQVUserDefaults::setServerAddress("http://127.0.0.1:9");  // nothing listens there
  auto hostRequest = WebServerURLRequest::webServerURLRequestRequestNetWork();
  std::optional<Json> answer;
  hostRequest->webServerURLAction([&](const Json& reply) { answer = reply; }, nullptr, Json{{"t", "1"}});
  env.runUntilIdle();
  ASSERT_TRUE(answer);
  EXPECT_EQ(service.requestsTo("/07/1").size(), 1u);
  // An ordinary request made now does take the set address, without its scheme.
  EXPECT_EQ(std::make_shared<BMNetWorkBase>()->hostName(), "127.0.0.1:9");
}

TEST_F(NetWorkBase, ReachabilityFollowsTheMonitor) {
  // The override stands in for the real network state, so the result does not depend on the
  // machine: 0 means unreachable, anything else reachable.
  net::Reachability::setOverride(net::NetworkStatus::NotReachable);
  EXPECT_EQ(BMNetWorkBase::reachabilityChanged(), 0);
  net::Reachability::setOverride(net::NetworkStatus::ReachableViaWiFi);
  EXPECT_NE(BMNetWorkBase::reachabilityChanged(), 0);
  // The override is static and would outlast this test, so it is taken back for those that follow.
  net::Reachability::setOverride(std::nullopt);
}

}  // namespace
