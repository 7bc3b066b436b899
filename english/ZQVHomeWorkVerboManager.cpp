/*
 * Sends the English section's requests and hands the results to the caller's block on the main
 * queue, as parsed models or, for a gift bag claim, as the raw reply. Each call builds its
 * parameters and starts its request on a serial queue; the completion handler reads the reply and
 * passes on only finished values. All calls but the gift bag claim share send(), which decides
 * whether a stored reply may replace a failed transfer. A failure leaves the result unset and
 * fills the error; a success leaves the error unset.
 */
#include "english/ZQVHomeWorkVerboManager.h"

#include "english/ZQVHomeWorkVerboRequest.h"
#include "sys/DispatchQueue.h"
#include "sys/Json.h"
#include "sys/Text.h"

namespace verbo_manager_detail {

using Request = std::shared_ptr<ZQVHomeWorkVerboRequest>;
using Action = void (ZQVHomeWorkVerboRequest::*)(BMNetWorkBase::Success, BMNetWorkBase::Failure, const sys::Json&);

// Queues the task even when already on the main queue, so a block does not run inside the
// completion handler that triggered it.
void onMain(std::function<void()> task) { sys::mainQueue().async(std::move(task)); }

// Returns a reference into `reply`, so it must not outlive the reply; the callers build their
// models from it before going to the main queue. A reply that is no object, or has no "data",
// gives a shared null value that fails the later is_array() and is_object() checks.
const sys::Json& dataOf(const sys::Json& reply) {
  static const sys::Json none;
  if (!reply.is_object()) return none;
  auto it = reply.find("data");
  return it == reply.end() ? none : *it;
}

// A refusal comes with the engine's own error domain; any other error is a failed transfer, whose
// reply (if any) is the one stored from an earlier success.
bool isRefusal(const sys::Error& error) { return error.domain == BMNetWorkBase::kErrorDomain; }

// Sends `params` with `action` from a queue made for this call. `read` runs with the reply of a
// success, or with the stored reply after a failed transfer when `storedStandsIn`; `fail` runs for
// everything else.
void send(const char* label, Action action, std::vector<std::pair<std::string, std::string>> values,
          bool storedStandsIn, std::function<void(const sys::Json& reply)> read,
          std::function<void(const sys::Error& error)> fail) {
  // Everything is captured by copy because send() returns before the task runs.
  sys::DispatchQueue::serial(label)->async([=] {
    const sys::Json params = ZQVHomeWorkVerboManager::paramsUntilEmpty(values);
    Request request = ZQVHomeWorkVerboRequest::homeworkVerboNetWork();
    ((*request).*action)([request, read](const sys::Json& reply) { read(reply); },
                         [request, read, fail, storedStandsIn](const sys::Json& reply, const sys::Error& error) {
                           // Three conditions must hold: the caller accepts stored data, the
                           // server did not refuse, and there is a stored object to read. A
                           // refusal therefore reaches `fail` even when it carries a reply.
                           if (storedStandsIn && !isRefusal(error) && reply.is_object()) read(reply);
                           else fail(error);
                         },
                         params);
  });
}

}  // namespace verbo_manager_detail

using namespace verbo_manager_detail;

// Stops at the first empty value instead of skipping it, so the order of the pairs matters: an id
// "7" with an empty grade sends only the id, while an empty id in front drops all the pairs after
// it.
sys::Json ZQVHomeWorkVerboManager::paramsUntilEmpty(const std::vector<std::pair<std::string, std::string>>& values) {
  sys::Json params = sys::Json::object();
  for (const auto& [key, value] : values) {
    if (value.empty()) break;
    params[key] = value;
  }
  return params;
}

// Takes the first textbook flagged "1", or the last dictionary in the list when none is. Flags
// "0", "1", "0" give the second; "0", "0" also give the second, as the last one read. No
// dictionaries give an unset result.
std::optional<ZQVVerboTeachingMaterialModel> ZQVHomeWorkVerboManager::currentTextbookOfReply(const sys::Json& reply) {
  std::optional<ZQVVerboTeachingMaterialModel> current;
  const sys::Json& data = dataOf(reply);
  if (!data.is_array()) return current;
  for (const auto& element : data) {
    if (!element.is_object()) continue;
    current = ZQVVerboTeachingMaterialModel::initWithDictionary(element);
    if (current->selectedFlag == "1") break;
  }
  return current;
}

// Elements that are not dictionaries are left out, so the list can be shorter than the array. Data
// that is no array gives an empty list, not an error.
std::vector<ZQVVerboTeachingMaterialModel> ZQVHomeWorkVerboManager::textbooksOfReply(const sys::Json& reply) {
  std::vector<ZQVVerboTeachingMaterialModel> textbooks;
  const sys::Json& data = dataOf(reply);
  if (data.is_array())
    for (const auto& element : data)
      if (element.is_object()) textbooks.push_back(ZQVVerboTeachingMaterialModel::initWithDictionary(element));
  return textbooks;
}

std::vector<ZQVVerboUnitModel> ZQVHomeWorkVerboManager::unitsOfReply(const sys::Json& reply) {
  std::vector<ZQVVerboUnitModel> units;
  const sys::Json& data = dataOf(reply);
  if (data.is_array())
    for (const auto& element : data)
      if (element.is_object()) units.push_back(ZQVVerboUnitModel::initWithDictionary(element));
  return units;
}

// Uses the same action as the list below, without a grade. A success without any textbook calls
// the block with both arguments unset, so an unset textbook alone does not mean failure.
void ZQVHomeWorkVerboManager::verboSelectTeachingMaterialStudent(const std::string& studentUserId, TextbookBlock block) {
  send(
      "verboTeachingMaterialStudent_QUE", &ZQVHomeWorkVerboRequest::verBoTeachingMaterialAction,
      {{"studentUserId", studentUserId}}, true,
      [block](const sys::Json& reply) {
        auto textbook = currentTextbookOfReply(reply);
        onMain([block, textbook] { block(textbook, std::nullopt); });
      },
      [block](const sys::Error& error) { onMain([block, error] { block(std::nullopt, error); }); });
}

// An empty grade is left out of the request. An empty list is a success; a failure leaves the list
// unset.
void ZQVHomeWorkVerboManager::verboTeachingMaterialStudent(const std::string& studentUserId, const std::string& gradeId,
                                                           TextbookListBlock block) {
  send(
      "verboTeachingMaterialStudent_QUE", &ZQVHomeWorkVerboRequest::verBoTeachingMaterialAction,
      {{"studentUserId", studentUserId}, {"grade", gradeId}}, true,
      [block](const sys::Json& reply) {
        auto textbooks = textbooksOfReply(reply);
        onMain([block, textbooks] { block(textbooks, std::nullopt); });
      },
      [block](const sys::Error& error) { onMain([block, error] { block(std::nullopt, error); }); });
}

// Stored replies are not accepted here, so a failed transfer reports its error even if an earlier
// reply exists.
void ZQVHomeWorkVerboManager::verBoStrengthenListStudentId(const std::string& studentUserId, const std::string& type,
                                                           StrengthenBlock block) {
  send(
      "verbo_strengthen_list_QUE", &ZQVHomeWorkVerboRequest::verBoStrengthenListAction,
      {{"studentUserId", studentUserId}, {"type", type}}, false,
      [block](const sys::Json& reply) {
        const sys::Json& data = dataOf(reply);
        std::optional<std::string> allWordCount, learnedCount;
        // A success always hands over a list: empty when the reply holds no dictionary or no groups.
        std::vector<ZQVStrengthenPracticeModel> groups;
        if (data.is_object()) {
          // Each count is passed as text and stays unset when its key is absent, which lets the
          // caller tell "not sent" from "0".
          if (data.contains("allWordCount")) allWordCount = sys::describe(data["allWordCount"]);
          if (data.contains("learnedCount")) learnedCount = sys::describe(data["learnedCount"]);
          auto list = data.find("classList");
          if (list != data.end() && list->is_array())
            for (const auto& element : *list)
              if (element.is_object()) groups.push_back(ZQVStrengthenPracticeModel::initWithDictionary(element));
        }
        onMain([block, groups = std::move(groups), allWordCount, learnedCount] {
          block(groups, allWordCount, learnedCount, std::nullopt);
        });
      },
      [block](const sys::Error& error) {
        onMain([block, error] { block(std::nullopt, std::nullopt, std::nullopt, error); });
      });
}

// Like the strengthen list, this does not fall back on a stored reply: a failed transfer gives an
// unset list and the error.
void ZQVHomeWorkVerboManager::verBoUnitListStudentId(const std::string& studentUserId, const std::string& bookId,
                                                     UnitListBlock block) {
  send(
      "verbo_unit_list_QUE", &ZQVHomeWorkVerboRequest::verBoUnitListAction,
      {{"studentUserId", studentUserId}, {"bookId", bookId}}, false,
      [block](const sys::Json& reply) {
        auto units = unitsOfReply(reply);
        onMain([block, units] { block(units, std::nullopt); });
      },
      [block](const sys::Error& error) { onMain([block, error] { block(std::nullopt, error); }); });
}

// The id must not be empty: as the first pair it would end the parameters, and the rank type and
// count would be dropped with it.
void ZQVHomeWorkVerboManager::verboIntegralRuleStudent(const std::string& studentUserId, RankingBlock block) {
  send(
      "verboIntegralRuleStudent_QUE", &ZQVHomeWorkVerboRequest::verBoIntegralRuleAction,
      {{"studentUserId", studentUserId}, {"rankType", "1"}, {"rankCount", "50"}}, true,
      [block](const sys::Json& reply) {
        auto ranking = ZQVMeVerboBaintegralRuleModel::initWithDictionary(dataOf(reply));
        onMain([block, ranking] { block(ranking, std::nullopt); });
      },
      [block](const sys::Error& error) { onMain([block, error] { block(std::nullopt, error); }); });
}

// Does not use send(), whose `fail` gets only the error, because here the reply of a refusal has
// to reach the caller.
void ZQVHomeWorkVerboManager::verBoGetGiftBagWithStudentId(const std::string& studentUserId, const std::string& unitId,
                                                           GiftBagBlock block) {
  sys::DispatchQueue::serial("VERBO_GET_GIFT_BAG_QUE")->async([=] {
    const sys::Json params = paramsUntilEmpty({{"studentUserId", studentUserId}, {"unitId", unitId}});
    Request request = ZQVHomeWorkVerboRequest::homeworkVerboNetWork();
    request->verBoGetGiftBagAction(
        [request, block](const sys::Json& reply) { onMain([block, reply] { block(reply, std::nullopt); }); },
        [request, block](const sys::Json& reply, const sys::Error& error) {
          // The server's refusal is its answer to the claim; only a claim without any answer fails.
          if (isRefusal(error) && reply.is_object()) onMain([block, reply] { block(reply, std::nullopt); });
          else onMain([block, error] { block(std::nullopt, error); });
        },
        params);
  });
}
