/*
 * Checks the vocabulary records and the manager calls that fetch them. The record tests build
 * models straight from dictionaries. The others queue a reply on the fake service, make a call,
 * run the environment until idle, and then look at what the callback received or what the service
 * was sent. Together they fix three outcomes for a call: data, an error, or no callback at all
 * when the server demands a new sign-in.
 */
#include <gtest/gtest.h>

#include "VerboDataFixture.h"
#include "english/ZQVHomeWorkVerboManager.h"
#include "homework/ZQVLearningGardenManager.h"
#include "spoken/ZQVSpokenHomeWorkModel.h"
#include "spoken/ZQVSpokenReadModels.h"
#include "tools/service/SpokenRoute.h"
#include "sys/Json.h"
#include "sys/Text.h"

using sys::Json;

namespace verbo_data_test {

// The grade is a number and the term a text on purpose, so reading a textbook also exercises the
// conversion of values to text.
Json textbook(const std::string& id, const std::string& flag) {
  return {{"bookId", id}, {"grade", 3}, {"term", "1"}, {"name", "英语" + id}, {"selectedFlag", flag}};
}

}  // namespace verbo_data_test

using namespace verbo_data_test;

// Numbers, booleans and null all become text: 4 gives "4", true gives "1", and an explicit null
// gives "<null>". Null is therefore different from a missing key, which leaves an empty text as
// unitId does here.
TEST(VerboRecords, FieldsTakeTheTextFormOfTheirValues) {
  struct Case {
    const char* name;
    Json value;
    std::string text;
  } const cases[] = {
      {"text", "4", "4"}, {"number", 4, "4"}, {"null", nullptr, "<null>"}, {"true", true, "1"}, {"float", 2.5, "2.5"},
  };
  for (const auto& c : cases) {
    auto unit = ZQVVerboUnitModel::initWithDictionary({{"avgScore", c.value}});
    EXPECT_EQ(unit.avgScore, c.text) << c.name;
    EXPECT_EQ(unit.unitId, "") << c.name;
  }
}

// Most of the fields checked here turn a missing key into an empty text, but some stay absent so
// that callers can tell "not sent" from "sent empty".
TEST(VerboRecords, MissingKeysGiveEmptyTextsExceptTheFieldsThatStayAbsent) {
  const Json none = Json::object();
  auto ranking = ZQVMeVerboBaintegralRuleModel::initWithDictionary(none);
  EXPECT_EQ(ranking.rankMonth, "");
  EXPECT_EQ(ranking.isInRank, "");
  EXPECT_FALSE(ranking.myRank);
  EXPECT_FALSE(ranking.rankList);
  EXPECT_FALSE(ZQVVerboBaintegralRuleModel::initWithDictionary(none).aCount);
  // The content record leaves bestAvgScore absent even though the key is given, while the
  // strengthen record below reads the same key.
  EXPECT_FALSE(ZQVVerboContentModel::initWithDictionary({{"avgScore", "3"}, {"bestAvgScore", "4"}}).bestAvgScore);
  EXPECT_EQ(ZQVStrengthenPracticeModel::initWithDictionary({{"bestAvgScore", "4"}}).bestAvgScore, "4");

  // An empty list is a list; a list that is not one is empty; non-dictionaries are skipped.
  EXPECT_EQ(ZQVMeVerboBaintegralRuleModel::initWithDictionary({{"rankList", Json::array()}}).rankList->size(), 0u);
  EXPECT_EQ(ZQVMeVerboBaintegralRuleModel::initWithDictionary({{"rankList", "x"}}).rankList->size(), 0u);
  // Of the four entries only the two dictionaries survive, in their order. The second has no
  // aCount, which stays absent rather than empty.
  auto mixed = ZQVMeVerboBaintegralRuleModel::initWithDictionary(
      {{"myRank", 7}, {"rankList", {{{"rank", 1}, {"aCount", 30}}, 5, "x", {{"rank", "2"}}}}});
  EXPECT_EQ(mixed.myRank, "7");
  ASSERT_EQ(mixed.rankList->size(), 2u);
  EXPECT_EQ((*mixed.rankList)[0].aCount, "30");
  EXPECT_EQ((*mixed.rankList)[1].rank, "2");
  EXPECT_FALSE((*mixed.rankList)[1].aCount);
}

// The record keeps its source dictionary unchanged, with the unknown "extra" key and unitCount
// still a number, although the field itself reads "8". Rebuilding from that dictionary must give
// an equal record.
TEST(VerboRecords, ATextbookReadFromItsOwnDictionaryIsTheSame) {
  Json dictionary = textbook("b1", "1");
  dictionary["unitCount"] = 8;
  dictionary["extra"] = {{"kept", true}};
  auto first = ZQVVerboTeachingMaterialModel::initWithDictionary(dictionary);
  EXPECT_EQ(first.grade, "3");
  EXPECT_EQ(first.unitCount, "8");
  EXPECT_EQ(first.teachingMaterialDic, dictionary);
  EXPECT_EQ(ZQVVerboTeachingMaterialModel::initWithDictionary(first.teachingMaterialDic), first);
}

// Key order matters: everything after the first empty value is dropped, even when it has a value.
// In the second case bookId is empty, so x is lost too and only studentUserId remains.
TEST(VerboRecords, ParametersStopAtTheFirstEmptyValue) {
  EXPECT_EQ(ZQVHomeWorkVerboManager::paramsUntilEmpty({{"studentUserId", ""}, {"bookId", "b"}}), Json::object());
  EXPECT_EQ(ZQVHomeWorkVerboManager::paramsUntilEmpty({{"studentUserId", "3"}, {"bookId", ""}, {"x", "y"}}),
            (Json{{"studentUserId", "3"}}));
}

class VerboData : public VerboDataFixture {};

// When several books are flagged the first wins, and when none is flagged the last one does.
// Entries that are not objects are removed before choosing: in the final case "a" is returned
// although "x" comes last. A reply with no usable book is still a success, so the callback runs
// once with neither record nor error.
TEST_F(VerboData, TheCurrentTextbookIsTheFirstFlaggedElseTheLast) {
  struct Case {
    const char* name;
    Json data;
    std::optional<std::string> bookId;
  } const cases[] = {
      {"none flagged", {textbook("a", "0"), textbook("b", "0"), textbook("c", "")}, "c"},
      {"second flagged", {textbook("a", "0"), textbook("b", "1"), textbook("c", "1")}, "b"},
      {"flag as a number", {textbook("a", "0"), {{"bookId", "b"}, {"selectedFlag", 1}}}, "b"},
      {"empty", Json::array(), std::nullopt},
      {"not a list", {{"bookId", "a"}}, std::nullopt},
      {"non-objects skipped", {5, textbook("a", "0"), "x"}, "a"},
  };
  for (const auto& c : cases) {
    service.reply("/001/16/3", fake::Reply::result(1, "", c.data));
    int calls = 0;
    std::optional<std::string> got;
    ZQVHomeWorkVerboManager::verboSelectTeachingMaterialStudent("3001", [&](const auto& record, const auto& error) {
      ++calls;
      EXPECT_FALSE(error) << c.name;
      if (record) got = record->bookId;
    });
    env.runUntilIdle();
    EXPECT_EQ(calls, 1) << c.name;
    EXPECT_EQ(got, c.bookId) << c.name;
  }
  // The current textbook and the textbook list share a path; this call is the one that sends no
  // grade.
  EXPECT_EQ(service.requestsTo("/001/16/3").back().params, (Json{{"studentUserId", "3001"}}));
}

// Comparing the dumped text makes the order of the keys part of the check, as well as their
// values. The replies are empty and the callbacks ignore them, because only the requests matter.
TEST_F(VerboData, EachCallSendsItsParametersInOrder) {
  for (const char* path : {"/001/16/2", "/001/16/3", "/001/16/4", "/001/16/5", "/001/16/6"})
    service.reply(path, fake::Reply::result(1, "", Json::object()));
  ZQVHomeWorkVerboManager::verboTeachingMaterialStudent("3001", "4", [](auto&&...) {});
  ZQVHomeWorkVerboManager::verBoStrengthenListStudentId("3001", "2", [](auto&&...) {});
  // An empty book id is left out of the request instead of being sent as an empty text.
  ZQVHomeWorkVerboManager::verBoUnitListStudentId("3001", "", [](auto&&...) {});
  // The caller gives only the student; the rank type and count are filled in by the manager.
  ZQVHomeWorkVerboManager::verboIntegralRuleStudent("3001", [](auto&&...) {});
  // The student id comes first and is empty, so the unit id "u1" is dropped with it and nothing is
  // sent.
  ZQVHomeWorkVerboManager::verBoGetGiftBagWithStudentId("", "u1", [](auto&&...) {});
  env.runUntilIdle();
  EXPECT_EQ(service.requestsTo("/001/16/3")[0].params.dump(), R"({"studentUserId":"3001","grade":"4"})");
  EXPECT_EQ(service.requestsTo("/001/16/5")[0].params.dump(), R"({"studentUserId":"3001","type":"2"})");
  EXPECT_EQ(service.requestsTo("/001/16/4")[0].params.dump(), R"({"studentUserId":"3001"})");
  EXPECT_EQ(service.requestsTo("/001/16/2")[0].params.dump(),
            R"({"studentUserId":"3001","rankType":"1","rankCount":"50"})");
  EXPECT_EQ(service.requestsTo("/001/16/6")[0].params.dump(), "{}");
}

// The counts arrive as text whether the server sends a number or a string, and the stray 7 among
// the groups is skipped, leaving one.
TEST_F(VerboData, StrengthenListsReadTheirCountsAndGroups) {
  service.reply("/001/16/5",
                fake::Reply::result(1, "", {{"allWordCount", 1200}, {"learnedCount", "3"},
                                            {"classList", {{{"strengthenId", "s1"}, {"name", "水果"}}, 7}}}));
  std::optional<std::vector<ZQVStrengthenPracticeModel>> groups;
  std::optional<std::string> all, learned;
  ZQVHomeWorkVerboManager::verBoStrengthenListStudentId("3001", "1", [&](auto g, auto a, auto l, auto error) {
    groups = g, all = a, learned = l;
    EXPECT_FALSE(error);
  });
  env.runUntilIdle();
  ASSERT_TRUE(groups);
  ASSERT_EQ(groups->size(), 1u);
  EXPECT_EQ((*groups)[0].name, "水果");
  EXPECT_EQ(all, "1200");
  EXPECT_EQ(learned, "3");

  // A success without "data", or with one that is no dictionary: an empty list and no counts; a
  // dictionary without its list: an empty list.
  for (const Json& reply : {Json{{"result", 1}, {"msg", ""}}, Json{{"result", 1}, {"msg", ""}, {"data", Json::array()}}}) {
    service.reply("/001/16/5", fake::Reply::json(reply));
    // Only the groups are reset, to prove that the callback ran. The counts still hold 1200 and 3
    // from the first reply, so the callback has to overwrite them with nothing for the checks to
    // pass.
    groups.reset();
    ZQVHomeWorkVerboManager::verBoStrengthenListStudentId("3001", "1", [&](auto g, auto a, auto l, auto error) {
      groups = g, all = a, learned = l;
      EXPECT_FALSE(error);
    });
    env.runUntilIdle();
    ASSERT_TRUE(groups) << reply.dump();
    EXPECT_TRUE(groups->empty());
    EXPECT_FALSE(all);
    EXPECT_FALSE(learned);
  }
  service.reply("/001/16/5", fake::Reply::result(1, "", {{"learnedCount", 2}}));
  groups.reset();
  ZQVHomeWorkVerboManager::verBoStrengthenListStudentId("3001", "1", [&](auto g, auto, auto, auto) { groups = g; });
  env.runUntilIdle();
  ASSERT_TRUE(groups);
  EXPECT_TRUE(groups->empty());
}

// After one good reply per call, the server refuses and then the network fails: a refusal is never
// data; after a failed transfer only the calls that keep their reply fall back on it.
TEST_F(VerboData, ARefusalIsAnErrorAndOnlyStoredRepliesStandInForAFailedTransfer) {
  // The month marks this ranking as coming from the good reply. The rank list is empty, so it
  // could not serve as the sign.
  const Json ranking = {{"rankMonth", "3"}, {"rankList", Json::array()}};
  service.reply("/001/16/3", fake::Reply::result(1, "", Json::array({textbook("b1", "1")})));
  service.reply("/001/16/4", fake::Reply::result(1, "", {{{"unitId", "u1"}}}));
  service.reply("/001/16/5", fake::Reply::result(1, "", {{"classList", {{{"strengthenId", "s"}}}}}));
  service.reply("/001/16/2", fake::Reply::result(1, "", ranking));

  // Each callback stores its own previous count plus one, so a callback that runs twice shows up
  // as 2.
  struct Got {
    int calls = 0;
    bool data = false;
    std::optional<sys::Error> error;
  };
  Got current, list, units, groups, rank;
  // Clears the previous round, sends all five calls and then waits for them together. It is run
  // three times, once for each kind of server behaviour.
  auto runAll = [&] {
    current = list = units = groups = rank = {};
    ZQVHomeWorkVerboManager::verboSelectTeachingMaterialStudent("3001", [&](auto r, auto e) {
      current = {current.calls + 1, r.has_value(), e};
    });
    ZQVHomeWorkVerboManager::verboTeachingMaterialStudent("3001", "3", [&](auto r, auto e) {
      list = {list.calls + 1, r && !r->empty(), e};
    });
    ZQVHomeWorkVerboManager::verBoUnitListStudentId("3001", "b1", [&](auto r, auto e) {
      units = {units.calls + 1, r && !r->empty(), e};
    });
    ZQVHomeWorkVerboManager::verBoStrengthenListStudentId("3001", "1", [&](auto r, auto, auto, auto e) {
      groups = {groups.calls + 1, r && !r->empty(), e};
    });
    ZQVHomeWorkVerboManager::verboIntegralRuleStudent("3001", [&](auto r, auto e) {
      rank = {rank.calls + 1, r && r->rankMonth == "3", e};
    });
    env.runUntilIdle();
  };
  runAll();
  for (auto* got : {&current, &list, &units, &groups, &rank}) {
    EXPECT_EQ(got->calls, 1);
    EXPECT_TRUE(got->data);
    EXPECT_FALSE(got->error);
  }

  // The refusal carries a well-formed textbook list, so code that looked at the data without
  // checking the result first would report success here. The server's message must reach the
  // caller inside the error.
  for (const char* path : {"/001/16/2", "/001/16/3", "/001/16/4", "/001/16/5"})
    service.reply(path, fake::Reply::result(0, "服务繁忙", Json::array({textbook("b9", "1")})));
  runAll();
  for (auto* got : {&current, &list, &units, &groups, &rank}) {
    EXPECT_EQ(got->calls, 1);
    EXPECT_FALSE(got->data);
    ASSERT_TRUE(got->error);
    EXPECT_EQ(got->error->userInfo["ZQVMsg"], "服务繁忙");
  }

  // The refusals came after the good replies, so this round also shows that a refusal does not
  // replace what was stored: the ranking must still have month 3, which the refused reply did not
  // contain.
  for (const char* path : {"/001/16/2", "/001/16/3", "/001/16/4", "/001/16/5"})
    service.reply(path, fake::Reply::dropped());
  runAll();
  EXPECT_TRUE(current.data && !current.error);
  EXPECT_TRUE(list.data && !list.error);
  EXPECT_TRUE(rank.data && !rank.error);
  // Units and strengthen groups have no stored reply to fall back on, so the failed transfer
  // reaches the caller as an error.
  EXPECT_TRUE(!units.data && units.error);
  EXPECT_TRUE(!groups.data && groups.error);

  // The stored reply is the child's own: another child has none.
  bool otherData = true;
  // The flag starts as true, so the check below also fails if this callback never runs.
  ZQVHomeWorkVerboManager::verboSelectTeachingMaterialStudent("3002", [&](auto r, auto e) {
    otherData = r.has_value();
    EXPECT_TRUE(e);
  });
  env.runUntilIdle();
  EXPECT_FALSE(otherData);
}

// Unlike the list calls, a claim passes a refusal on as a reply, and the caller has to read its
// result: "0" for refused, "1" for claimed. An error comes only when there is no readable answer,
// which includes a body that is not JSON. Reply and error are never both set.
TEST_F(VerboData, TheClaimHandsBackTheServersAnswerAndFailsOnlyWithoutOne) {
  struct Case {
    const char* name;
    fake::Reply reply;
    bool hasReply;
    std::string result;
  } const cases[] = {
      {"claimed", fake::Reply::result(1, "", {{"point", 20}}), true, "1"},
      {"refused", fake::Reply::result(0, "未达成"), true, "0"},
      {"no answer", fake::Reply::dropped(), false, ""},
      {"not JSON", fake::Reply::text("<html>"), false, ""},
  };
  for (const auto& c : cases) {
    service.reply("/001/16/6", c.reply);
    int calls = 0;
    std::optional<Json> got;
    std::optional<sys::Error> error;
    ZQVHomeWorkVerboManager::verBoGetGiftBagWithStudentId("3001", "u1", [&](auto reply, auto e) {
      ++calls;
      got = reply, error = e;
    });
    env.runUntilIdle();
    EXPECT_EQ(calls, 1) << c.name;
    EXPECT_EQ(got.has_value(), c.hasReply) << c.name;
    EXPECT_EQ(error.has_value(), !c.hasReply) << c.name;
    if (got) {
      EXPECT_EQ(sys::describe((*got)["result"]), c.result) << c.name;
    }
  }
}

// Result 2 ends the session: the sign-out hook runs once and the caller's block not at all, not
// even with an error. A caller must not rely on the block to finish its own work.
TEST_F(VerboData, ASignOutAnswerRunsNoBlock) {
  service.reply("/001/16/4", fake::Reply::result(2, "请重新登录"));
  int calls = 0;
  ZQVHomeWorkVerboManager::verBoUnitListStudentId("3001", "b1", [&](auto&&...) { ++calls; });
  env.runUntilIdle();
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(signOuts, 1);
}

// The demo's spoken route answers a unit's content and a word group by their kind.
TEST_F(VerboData, TheDemoAnswersUnitsAndWordGroups) {
  // The route is installed on the same fake service, but its answers come from the demo folder in
  // the source tree, so the counts below depend on that content.
  fake::SpokenRoute::Options options;
  options.demoFolder = test::Environment::sourceDir() / "tools" / "demo";
  auto route = fake::SpokenRoute::install(service, options);
  std::shared_ptr<ZQVSpokenHomeWorkModel> unit, group;
  ZQVLearningGardenManager::verboUnitId("u1", "30001", [&](const auto& content, const auto&) { unit = content; });
  // Both calls deliver the same record type. A unit fills words, sentences and dialogs, while a
  // word group fills only its words here and leaves the sentence list absent, not empty, so it
  // must be tested before use.
  ZQVLearningGardenManager::verboStrengthenId("s1-1", "30001", [&](const auto& content, const auto&) { group = content; });
  env.runUntilIdle();
  ASSERT_TRUE(unit);
  EXPECT_EQ(unit->wordList->size(), 3u);
  EXPECT_EQ(unit->sentenceList->size(), 2u);
  ASSERT_EQ(unit->dialogList->size(), 1u);
  EXPECT_EQ((*unit->dialogList)[0]->dialogUsers().size(), 2u);
  ASSERT_TRUE(group);
  EXPECT_EQ(group->wordList->size(), 3u);
  EXPECT_FALSE(group->sentenceList);
}
