#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "english/ZQVVerboRecords.h"
#include "sys/Error.h"

// The English section's data. Each call returns at once, sends its request from a serial queue of
// its own and runs its block once on the main queue with the records read from the reply — except
// when the server signs the user out (result 2), when no block runs.
//
// A refusal by the server is no data: the block gets the error. Only where a call keeps its last
// good reply (the two textbook calls and the ranking) does that stored reply stand in after a
// failed transfer, as an ordinary result. The treasure-box claim hands back the server's reply as
// it came, refusals included, and an error only when no reply came.
//
// Parameters go in the order each call lists them and stop at the first empty value, so a call
// without the child's id sends none.
class ZQVHomeWorkVerboManager {
 public:
  using Error = std::optional<sys::Error>;
  using TextbookBlock = std::function<void(const std::optional<ZQVVerboTeachingMaterialModel>& textbook, const Error&)>;
  using TextbookListBlock =
      std::function<void(const std::optional<std::vector<ZQVVerboTeachingMaterialModel>>& textbooks, const Error&)>;
  using StrengthenBlock =
      std::function<void(const std::optional<std::vector<ZQVStrengthenPracticeModel>>& groups,
                         const std::optional<std::string>& allWordCount, const std::optional<std::string>& learnedCount,
                         const Error&)>;
  using UnitListBlock = std::function<void(const std::optional<std::vector<ZQVVerboUnitModel>>& units, const Error&)>;
  using RankingBlock = std::function<void(const std::optional<ZQVMeVerboBaintegralRuleModel>& ranking, const Error&)>;
  using GiftBagBlock = std::function<void(const std::optional<sys::Json>& reply, const Error&)>;

  // "/001/16/3" {"studentUserId"}: the first textbook flagged "selectedFlag" "1", else the last one.
  static void verboSelectTeachingMaterialStudent(const std::string& studentUserId, TextbookBlock block);
  // "/001/16/3" {"studentUserId", "grade"}: the grade's textbooks.
  static void verboTeachingMaterialStudent(const std::string& studentUserId, const std::string& gradeId,
                                           TextbookListBlock block);
  // "/001/16/5" {"studentUserId", "type"}: the bank's groups with its word and learned counts; no
  // list (and no error) when the reply's "data" is not a dictionary.
  static void verBoStrengthenListStudentId(const std::string& studentUserId, const std::string& type,
                                           StrengthenBlock block);
  // "/001/16/4" {"studentUserId", "bookId"}.
  static void verBoUnitListStudentId(const std::string& studentUserId, const std::string& bookId, UnitListBlock block);
  // "/001/16/2" {"studentUserId", "rankType": "1", "rankCount": "50"}.
  static void verboIntegralRuleStudent(const std::string& studentUserId, RankingBlock block);
  // "/001/16/6" {"studentUserId", "unitId"}.
  static void verBoGetGiftBagWithStudentId(const std::string& studentUserId, const std::string& unitId,
                                           GiftBagBlock block);

  // --- Reading replies (any thread) ---
  static std::optional<ZQVVerboTeachingMaterialModel> currentTextbookOfReply(const sys::Json& reply);
  static std::vector<ZQVVerboTeachingMaterialModel> textbooksOfReply(const sys::Json& reply);
  static std::vector<ZQVVerboUnitModel> unitsOfReply(const sys::Json& reply);
  // The parameters up to the first empty value.
  static sys::Json paramsUntilEmpty(const std::vector<std::pair<std::string, std::string>>& values);
};
