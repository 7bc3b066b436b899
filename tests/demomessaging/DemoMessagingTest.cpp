// The demo service keeps a real messaging server as a back end does: its accounts log in with the
// secrets its answers carry and reach each other, the demo's friends, waiting request and
// conversations are there from the start, and every change of a group's members reaches the room
// and the member.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "DemoOnServer.h"
#include "sys/Json.h"
#include "sys/Text.h"

namespace {

using namespace demo_on_server;
using sys::Json;
namespace fs = std::filesystem;

TEST_F(DemoOnMessagingServer, ANewAccountAndTheTeacherLogInWithTheSecretsTheirAnswersCarryAndTalk) {
  ASSERT_TRUE(demo);
  const Json parent = registerParent("13712345001");
  const std::string me = parent.value("userId", "");
  const std::string secret = parent.value("imPassword", "");
  ASSERT_FALSE(secret.empty()) << "the registration's answer carries her own secret";
  EXPECT_EQ(parent.value("isImUser", ""), "1");
  EXPECT_EQ(signIn("13712345001", "abc123").value("imPassword", ""), secret) << "and her sign-in";
  const std::string other = registerParent("13712345002").value("imPassword", "");
  EXPECT_NE(other, secret) << "each account its own";
  EXPECT_NE(secret, "im-demo-7Qx2Lk9Pz4") << "never the demo parent's";
  EXPECT_FALSE(login(me, other)) << "another's secret does not let her in";

  const std::string teacherSecret = signIn("lilaoshi", "123456").value("imPassword", "");
  ASSERT_FALSE(teacherSecret.empty());
  auto teacher = login("20009", teacherSecret);
  auto newcomer = login(me, secret);
  ASSERT_TRUE(teacher);
  ASSERT_TRUE(newcomer);
  ASSERT_TRUE(teacher->send(chat(jid(me), "t1", "欢迎")));
  auto got = newcomer->waitFor([&](const fake::XmppSession::Stanza& s) { return s.name == "message" && s.id == "t1"; });
  ASSERT_TRUE(got);
  EXPECT_EQ(got->from.substr(0, got->from.find('/')), jid("20009"));
  ASSERT_TRUE(newcomer->send(chat(jid("20009"), "p1", "谢谢老师")));
  EXPECT_TRUE(teacher->waitFor([&](const fake::XmppSession::Stanza& s) { return s.name == "message" && s.id == "p1"; }));
  EXPECT_EQ(problems, "");
}

// A child made inside 3班 brings its parent into the class's room, and she hears it; what she
// writes there reaches the teacher from her own address; 移出 takes her out and tells her.
TEST_F(DemoOnMessagingServer, ANewParentJoinsHerClassRoomAndIsTakenOutOfIt) {
  ASSERT_TRUE(demo);
  const Json parent = registerParent("13712345003");
  const std::string me = parent.value("userId", "");
  auto newcomer = login(me, parent.value("imPassword", ""));
  ASSERT_TRUE(newcomer);
  EXPECT_FALSE(enter(*newcomer, "90001", me)) << "not a member before her child joins";

  ASSERT_EQ(resultOf(post("/001/04/4", {{"classCode", "C7001"}, {"studentName", "赵小雨"}, {"userId", me}, {"relation", "2"}}, me)),
            "1");
  demo->flush();
  const Json joined = nextNews(*newcomer);
  EXPECT_EQ(joined.value("op", ""), "joined");
  EXPECT_EQ(joined.value("groupId", ""), "90001");
  EXPECT_EQ(joined.value("subject", ""), "三年级3班家长群");
  EXPECT_EQ(joined.value("owner", ""), "20009");

  auto teacher = login("20009", signIn("lilaoshi", "123456").value("imPassword", ""));
  ASSERT_TRUE(teacher);
  ASSERT_TRUE(enter(*teacher, "90001", "20009"));
  ASSERT_TRUE(enter(*newcomer, "90001", me));
  // The room shows everyone her real address beside her name in it.
  auto arrived = teacher->waitFor([&](const fake::XmppSession::Stanza& s) {
    return s.name == "presence" && s.from == room("90001") + "/" + me;
  });
  ASSERT_TRUE(arrived);
  EXPECT_NE(arrived->xml.find("jid=\"" + jid(me) + "/vavo\""), std::string::npos) << arrived->xml;
  ASSERT_TRUE(newcomer->send(chat(room("90001"), "g1", "老师好", "groupchat")));
  EXPECT_TRUE(teacher->waitFor([&](const fake::XmppSession::Stanza& s) {
    return s.name == "message" && s.id == "g1" && s.from == room("90001") + "/" + me;
  }));

  ASSERT_EQ(resultOf(post("/05/18", {{"groupId", "3001"}, {"delUserId", me}}, "20009")), "1");
  demo->flush();
  const Json left = nextNews(*newcomer);
  EXPECT_EQ(left.value("op", ""), "left");
  EXPECT_EQ(left.value("groupId", ""), "90001");
  EXPECT_EQ(left.value("reason", ""), "removed");
  auto again = login(me, parent.value("imPassword", ""));
  newcomer.reset();
  ASSERT_TRUE(again);
  EXPECT_FALSE(enter(*again, "90001", me)) << "the room no longer lets her in";
  EXPECT_EQ(problems, "");
}

// Every road into a group the service answers makes the parent a member of its room and tells
// her, here at her next login.
TEST_F(DemoOnMessagingServer, EveryRoadIntoAGroupMakesHerAMemberOfItsRoomAndTellsHer) {
  ASSERT_TRUE(demo);
  struct Case {
    const char* name;
    std::function<bool(const std::string& me)> join;
    const char* room;
    const char* subject;
  };
  const Case cases[] = {
      {"a child made in the class",
       [&](const std::string& me) {
         return resultOf(post("/001/04/4", {{"classCode", "C7001"}, {"studentName", "赵小雨"}, {"userId", me}, {"relation", "2"}},
                              me)) == "1";
       },
       "90001", "三年级3班家长群"},
      {"a child of hers put into the class by its code",
       [&](const std::string& me) {
         const Json made = post("/03/14/0", {{"realName", "赵小雨"}, {"sex", "2"}, {"relation", "1"}, {"userId", me}}, me);
         return resultOf(post("/001/04/4/0", {{"userId", me}, {"classCode", "C7001"},
                                              {"studentIds", {made["data"].value("userId", "")}}},
                              me)) == "1";
       },
       "90001", "三年级3班家长群"},
      {"a child bound who sits in the class",
       [&](const std::string& me) {
         return resultOf(post("/03/6", {{"account", "xiaoming01"}, {"password", sys::md5Hex("123456")}, {"relation", "1"},
                                        {"userId", me}},
                              me)) == "1";
       },
       "90001", "三年级3班家长群"},
      {"her application accepted by the group's manager",
       [&](const std::string& me) {
         return resultOf(post("/001/03/11", {{"groupId", "3002"}, {"userId", me}, {"status", "1"}, {"groupNickName", "表妹"}},
                              "20001")) == "1";
       },
       "90002", "王家亲友"},
  };
  int phone = 10;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Json parent = registerParent("137123450" + std::to_string(phone++));
    const std::string me = parent.value("userId", "");
    ASSERT_TRUE(c.join(me));
    demo->flush();
    auto session = login(me, parent.value("imPassword", ""));
    ASSERT_TRUE(session);
    const Json joined = nextNews(*session);
    EXPECT_EQ(joined.value("op", ""), "joined");
    EXPECT_EQ(joined.value("groupId", ""), c.room);
    EXPECT_EQ(joined.value("subject", ""), c.subject);
    EXPECT_TRUE(enter(*session, c.room, me));
  }
  EXPECT_EQ(problems, "");
}

// A server restarted under the service: the next change of a group's members still reaches it.
TEST_F(DemoOnMessagingServer, AChangeAfterTheServerRestartedReachesIt) {
  ASSERT_TRUE(demo);
  const Json parent = registerParent("13712345020");
  const std::string me = parent.value("userId", "");
  std::string error;
  ASSERT_TRUE(server->restart(&error)) << error;
  ASSERT_EQ(resultOf(post("/001/04/4", {{"classCode", "C7001"}, {"studentName", "赵小雨"}, {"userId", me}, {"relation", "2"}}, me)),
            "1");
  demo->flush();
  auto session = login(me, parent.value("imPassword", ""));
  ASSERT_TRUE(session);
  EXPECT_EQ(nextNews(*session).value("groupId", ""), "90001");
  EXPECT_TRUE(enter(*session, "90001", me));
  EXPECT_EQ(problems, "");
}

// A group made by a new parent is a room with her its owner; whoever she invites is a member and
// hears it at the next login; its members hear its new name; 退出该群 and 解散该群 end it for them.
TEST_F(DemoOnMessagingServer, AGroupsRoomFollowsItsMembersFromCreationToItsEnd) {
  ASSERT_TRUE(demo);
  const Json owner = registerParent("13712345004");
  const Json guest = registerParent("13712345005");
  const std::string ownerId = owner.value("userId", ""), guestId = guest.value("userId", "");
  const Json made = post("/001/03/10", {{"groupName", "读书会"}, {"groupNickName", "王妈妈"}}, ownerId);
  ASSERT_EQ(resultOf(made), "1");
  const std::string groupId = made["data"].value("groupId", "");
  const std::string imGroupId = made["data"].value("imGroupId", "");
  ASSERT_EQ(resultOf(post("/001/03/17/1", {{"groupId", groupId}, {"userIds", {guestId}}}, ownerId)), "1");
  demo->flush();

  struct Case {
    const char* name;
    bool dissolve;
    const char* reason;
  };
  auto ownerSession = login(ownerId, owner.value("imPassword", ""));
  ASSERT_TRUE(ownerSession);
  EXPECT_EQ(nextNews(*ownerSession).value("owner", ""), ownerId);
  {
    auto guestSession = login(guestId, guest.value("imPassword", ""));
    ASSERT_TRUE(guestSession);
    const Json joined = nextNews(*guestSession);
    EXPECT_EQ(joined.value("groupId", ""), imGroupId) << "told while she was away";
    EXPECT_EQ(joined.value("subject", ""), "读书会");
    EXPECT_TRUE(enter(*guestSession, imGroupId, guestId));
  }
  // A new name reaches every member.
  ASSERT_EQ(resultOf(post("/05/16", {{"groupId", groupId}, {"groupName", "周末读书会"}}, ownerId)), "1");
  demo->flush();
  const Json renamed = nextNews(*ownerSession);
  EXPECT_EQ(renamed.value("op", ""), "updated");
  EXPECT_EQ(renamed.value("subject", ""), "周末读书会");
  for (const Case c : {Case{"退出该群", false, "removed"}, Case{"解散该群", true, "dissolved"}}) {
    SCOPED_TRACE(c.name);
    if (c.dissolve) {
      ASSERT_EQ(resultOf(post("/001/03/17/1", {{"groupId", groupId}, {"userIds", {guestId}}}, ownerId)), "1");
      ASSERT_EQ(resultOf(post("/05/12", {{"groupId", groupId}}, ownerId)), "1");
    } else {
      ASSERT_EQ(resultOf(post("/05/12", {{"groupId", groupId}}, guestId)), "1");
    }
    demo->flush();
    auto guestSession = login(guestId, guest.value("imPassword", ""));
    ASSERT_TRUE(guestSession);
    Json left = nextNews(*guestSession);
    while (!left.empty() && left.value("op", "") != "left") left = nextNews(*guestSession);
    EXPECT_EQ(left.value("groupId", ""), imGroupId);
    EXPECT_EQ(left.value("reason", ""), c.reason);
    EXPECT_FALSE(enter(*guestSession, imGroupId, guestId));
  }
  EXPECT_EQ(problems, "");
}

// The demo parent finds on the server what the app's own seeding gave her: her friends, the
// waiting request with its words, and the conversations with their ids and times.
TEST_F(DemoOnMessagingServer, TheDemosFriendsRequestAndConversationsAreOnTheServer) {
  ASSERT_TRUE(demo);
  const Json parent = signIn("13800138000", "123456");
  auto session = login("20001", parent.value("imPassword", ""));
  ASSERT_TRUE(session);
  auto request = session->waitFor([&](const fake::XmppSession::Stanza& s) {
    return s.name == "presence" && s.type == "subscribe" && s.from == jid("20015");
  });
  ASSERT_TRUE(request) << "the waiting friend request";
  EXPECT_NE(request->xml.find("我是周妈妈"), std::string::npos);
  EXPECT_TRUE(payloadOf(request->xml).contains("requestId"));

  const std::string rosterId = session->newId();
  auto roster = session->ask("<iq type='get' id='" + rosterId + "'><query xmlns='jabber:iq:roster'/></iq>", rosterId);
  ASSERT_TRUE(roster);
  for (const char* friendId : {"20009", "20016"}) {
    const auto at = roster->xml.find("\"" + jid(friendId) + "\"");
    ASSERT_NE(at, std::string::npos) << roster->xml;
    const auto item = roster->xml.rfind("<item", at);
    EXPECT_NE(roster->xml.substr(item, roster->xml.find('>', at) - item).find("subscription=\"both\""), std::string::npos)
        << roster->xml;
  }

  // Her archive and the class group's: each entry of the history once, under the id the app's
  // seeding names it by (after the entry), with its kind and its extension.
  std::map<std::string, Json> archived;
  for (const std::string& archive : {std::string(), room("demo-class-group")}) {
    const std::string query = session->newId();
    ASSERT_TRUE(session->send("<iq type='set' id='" + query + "'" + (archive.empty() ? "" : " to='" + archive + "'") +
                              "><query xmlns='urn:xmpp:mam:2'/></iq>"));
    for (;;) {
      auto stanza = session->waitFor([&](const fake::XmppSession::Stanza& s) {
        return (s.name == "message" && s.xml.find("urn:xmpp:mam:2") != std::string::npos) || (s.name == "iq" && s.id == query);
      });
      ASSERT_TRUE(stanza);
      if (stanza->name == "iq") break;
      const Json payload = payloadOf(stanza->xml);
      if (payload.contains("id")) EXPECT_TRUE(archived.emplace(payload["id"], payload).second) << payload["id"];
    }
  }
  std::ifstream in(kDemoFolder / "chat" / "history.json");
  const Json history = Json::parse(in);
  const std::map<std::string, int> kinds = {{"text", 1}, {"image", 2}, {"location", 4}, {"voice", 5}, {"command", 7}};
  for (const auto& item : history["messages"]) {
    const std::string id = "demo-" + sys::md5Hex(item.dump());
    ASSERT_TRUE(archived.count(id)) << item.dump();
    EXPECT_EQ(archived[id]["chatType"], item.value("group", false) ? 1 : 0);
    EXPECT_EQ(archived[id]["ext"], item["ext"]);
    EXPECT_EQ(archived[id]["bodies"][0]["type"], kinds.at(item.value("type", "text")));
  }
  EXPECT_EQ(archived.size(), history["messages"].size());
  // The picture is served where its body says.
  const Json& picture = archived["demo-" + sys::md5Hex(history["messages"][1].dump())]["bodies"][0];
  std::optional<net::HttpResponse> response;
  auto operation = engine.operationWithURL(picture.value("remotePath", ""));
  operation->onCompletion = [&](const net::HttpResponse& r) { response = r; };
  engine.enqueue(operation);
  env.runUntilIdle();
  ASSERT_TRUE(response);
  std::ifstream png(kDemoFolder / "chat" / "classroom.png", std::ios::binary);
  EXPECT_EQ(response->body, std::string(std::istreambuf_iterator<char>(png), {}));
  EXPECT_EQ(picture["fileLength"], static_cast<long long>(response->body.size()));
  // Their own times: the oldest a day before the newest, as the entries' minutes say.
  const auto first = archived["demo-" + sys::md5Hex(history["messages"][0].dump())]["time"].get<long long>();
  const auto third = archived["demo-" + sys::md5Hex(history["messages"][2].dump())]["time"].get<long long>();
  EXPECT_EQ(third - first, (1500 - 30) * 60 * 1000LL);
  EXPECT_EQ(problems, "");
}

}  // namespace
