/*
 * Asks for a student's learning modules and for the study feed list, and hands the results to
 * completions on the main queue. Each request is prepared on a serial queue; module replies are
 * parsed where the sender calls back, and only finished values move to main. A completion gets
 * either a value without an error or no value with one. Modules go out through the sendModuleList
 * hook, while the feed list request ends in noPathError without sending.
 */
#include "studyfeed/feed/ZQVStudyDynamicManager.h"

#include "studyfeed/StudyFeedHooks.h"
#include "studyfeed/feed/ZQVStudyDynamicModel.h"
#include "studyfeed/products/ZQVAutoLearningModuleModel.h"
#include "sys/DispatchQueue.h"
#include "sys/Json.h"

namespace study_dynamic_manager_detail {
// Used wherever a request has nowhere to go: the feed list, and the module list when no sender is
// set.
sys::Error noPathError() {
  return sys::Error{BMNetWorkBase::kErrorDomain, 0, {{"ZQVMsg", "加载失败"}}};
}
}  // namespace study_dynamic_manager_detail

std::shared_ptr<ZQVStudyDynamicListRequest> ZQVStudyDynamicListRequest::studyDynamicListNetWork() {
  return std::make_shared<ZQVStudyDynamicListRequest>();
}

// The success handler and the parameters are unnamed because they are not used. The error is
// posted rather than called directly, so it arrives after this function has returned.
void ZQVStudyDynamicListRequest::requestStudyDynamicListAction(Success, ErrorOnly error, const sys::Json&) {
  // There is no such path on the service: asking for it would only earn a refusal, so nothing goes out.
  if (error) sys::mainQueue().async([error] { error(study_dynamic_manager_detail::noPathError()); });
}

std::vector<ZQVAutoLearningModuleModel> ZQVStudyDynamicManager::modulesOfReply(const sys::Json& reply) {
  std::vector<ZQVAutoLearningModuleModel> modules;
  // Expects {"data": {"learningEvents": [...]}}; any other shape gives an empty list, not an
  // error. Each key is tested first because reading a missing key of a const JSON object is
  // undefined. Events keep their order, and repeated ones are kept.
  if (!reply.is_object() || !reply.contains("data") || !reply["data"].is_object()) return modules;
  const auto& data = reply["data"];
  if (!data.contains("learningEvents") || !data["learningEvents"].is_array()) return modules;
  for (const auto& event : data["learningEvents"]) modules.push_back(ZQVAutoLearningModuleModel::moduleWithDictionary(event));
  return modules;
}

void ZQVStudyDynamicManager::requestAutoLearningModuleListBlock(ModulesCompletion completion,
                                                                const std::string& studentUserId,
                                                                const std::string& moduleType) {
  auto queue = sys::DispatchQueue::serial("AUTO_LEARNING_MODULE_QUE");
  // The hooks belong to the main loop: the queue gets its own copy of the sender.
  queue->async([completion = std::move(completion), studentUserId, moduleType,
                send = studyFeedHooks().sendModuleList] {
    sys::Json params = sys::Json::object();
    // Empty filters are left out of the parameters rather than sent as empty strings.
    if (!moduleType.empty()) params["module"] = moduleType;
    if (!studentUserId.empty()) params["studentUserId"] = studentUserId;
    if (!send) {
      // Even this early failure goes through the main queue, so the completion has one calling
      // context on every path.
      sys::mainQueue().async([completion] {
        if (completion) completion(std::nullopt, study_dynamic_manager_detail::noPathError());
      });
      return;
    }
    send(
        params,
        [completion](const sys::Json& reply) {
          // Parsed before the hop, so the main queue receives a finished list and the reply need
          // not outlive this callback.
          auto modules = modulesOfReply(reply);
          sys::mainQueue().async([completion, modules = std::move(modules)] {
            if (completion) completion(modules, std::nullopt);
          });
        },
        [completion](const sys::Error& error) {
          sys::mainQueue().async([completion, error] {
            if (completion) completion(std::nullopt, error);
          });
        });
  });
}

// The number argument is accepted but has no effect on the request.
void ZQVStudyDynamicManager::requestStudyDynamicListBlock(ItemsCompletion completion, long long) {
  auto queue = sys::DispatchQueue::serial("STUDYDYNAMIC_QUE");
  queue->async([completion = std::move(completion)] {
    // Both callbacks capture the request, which keeps it alive for as long as either of them is
    // held.
    auto request = ZQVStudyDynamicListRequest::studyDynamicListNetWork();
    request->requestStudyDynamicListAction(
        [completion, request](const sys::Json& reply) {
          // A reply whose data is not an array counts as a success with no items.
          std::vector<std::shared_ptr<ZQVStudyDynamicModel>> items;
          if (reply.is_object() && reply.contains("data") && reply["data"].is_array())
            for (const auto& element : reply["data"]) items.push_back(ZQVStudyDynamicModel::studyDynamicWithDic(element));
          sys::mainQueue().async([completion, items = std::move(items)] {
            if (completion) completion(items, std::nullopt);
          });
        },
        [completion, request](const sys::Error& error) {
          // The request already reports its error on the main queue; this posts once more, so the
          // completion runs in a later turn of it.
          sys::mainQueue().async([completion, error] {
            if (completion) completion(std::nullopt, error);
          });
        },
        sys::Json::object());
  });
}
