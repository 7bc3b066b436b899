#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "server/BMNetWorkBase.h"
#include "sys/Error.h"

struct ZQVAutoLearningModuleModel;
struct ZQVStudyDynamicModel;

// A list of study-feed items from the service. The service has no path for it yet, so it fails at
// once and sends nothing.
class ZQVStudyDynamicListRequest : public BMNetWorkBase {
 public:
  static constexpr const char* kPath = "ToDo:接口号";
  static std::shared_ptr<ZQVStudyDynamicListRequest> studyDynamicListNetWork();
  void requestStudyDynamicListAction(Success success, ErrorOnly error, const sys::Json& params);
};

// Study data fetched off the main thread; every completion runs on the main loop, once.
class ZQVStudyDynamicManager {
 public:
  using ModulesCompletion =
      std::function<void(std::optional<std::vector<ZQVAutoLearningModuleModel>> list, std::optional<sys::Error> error)>;
  using ItemsCompletion = std::function<void(std::optional<std::vector<std::shared_ptr<ZQVStudyDynamicModel>>> list,
                                             std::optional<sys::Error> error)>;

  // The learning events of one child in one web product ("module" "1" to "5"); empty arguments
  // are left out of the request.
  static void requestAutoLearningModuleListBlock(ModulesCompletion completion, const std::string& studentUserId,
                                                 const std::string& moduleType);
  static void requestStudyDynamicListBlock(ItemsCompletion completion, long long pageSize);
  // The events of a reply: "data"."learningEvents" when it is a list, else none.
  static std::vector<ZQVAutoLearningModuleModel> modulesOfReply(const sys::Json& reply);
};
