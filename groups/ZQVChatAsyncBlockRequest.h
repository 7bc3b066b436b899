#pragma once
#include <memory>

// The chat request facade.
class ZQVChatAsyncBlockRequest {
 public:
  static std::shared_ptr<ZQVChatAsyncBlockRequest> sharedInstance();
  // Fetches the signed-in user's groups from the messaging service into the groups facade.
  void asyncFetchMyGroupsList();
};
