#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "sys/Error.h"

struct ZQVChatPersonModel;

// The chat request facade.
class ZQVChatAsyncBlockRequest {
 public:
  static std::shared_ptr<ZQVChatAsyncBlockRequest> sharedInstance();
  // Fetches the signed-in user's groups from the messaging service into the groups facade.
  void asyncFetchMyGroupsList();
  // Looks a person up ("/04/1"); the completion gets the person or an error (at once for an empty
  // id). It runs on the main loop.
  using PersonCompletion =
      std::function<void(const std::shared_ptr<ZQVChatPersonModel>& person, const std::optional<sys::Error>& error)>;
  void asyncFetchPersonInfoWithUserID(const std::string& userId, PersonCompletion completion);
};
