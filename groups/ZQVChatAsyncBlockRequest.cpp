#include "groups/ZQVChatAsyncBlockRequest.h"

#include "groups/ZQVChatManager.h"
#include "kits/ChatClient.h"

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
