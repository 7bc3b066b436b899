#include "groups/ZQVChatAsyncBlockRequest.h"

#include "groups/ZQVChatManager.h"
#include "groups/ZQVChatRecords.h"
#include "kits/ChatClient.h"
#include "server/BMNetWorkBase.h"
#include "sys/Json.h"
#include "sys/MainLoop.h"

std::shared_ptr<ZQVChatAsyncBlockRequest> ZQVChatAsyncBlockRequest::sharedInstance() {
  static auto shared = std::make_shared<ZQVChatAsyncBlockRequest>();
  return shared;
}

void ZQVChatAsyncBlockRequest::asyncFetchMyGroupsList() {
  kits::ChatClient::sharedInstance()->asyncFetchMyGroupsList(
      [](const std::vector<kits::ChatGroup>& groups, const std::optional<sys::Error>& error) {
        if (error) return;
        std::vector<std::shared_ptr<ZQVChatGroupModel>> models;
        for (const auto& group : groups) {
          models.push_back(std::make_shared<ZQVChatGroupModel>(
              ZQVChatGroupModel{group.groupSubject, group.groupId, group.groupId}));
        }
        ZQVChatManager::sharedInstance()->setGroupInfo(std::move(models));
      });
}

void ZQVChatAsyncBlockRequest::asyncFetchPersonInfoWithUserID(const std::string& userId, PersonCompletion completion) {
  if (!completion) return;
  if (userId.empty()) {
    completion(nullptr, sys::Error{"ZQVChatAsyncBlockRequest", -1, {}});
    return;
  }
  // The request object lives until its reply is handled.
  auto request = std::make_shared<BMNetWorkBase>();
  request->operationAction(
      [request, completion](const sys::Json& reply) {
        auto it = reply.find("data");
        completion(ZQVChatPersonModel::initDictionary(it != reply.end() ? *it : sys::Json()), std::nullopt);
      },
      [request, completion](const sys::Json&, const sys::Error& error) { completion(nullptr, error); },
      [](const sys::Json&) {}, "/04/1", sys::Json{{"isCurUser", "0"}, {"userId", userId}}, false);
}
