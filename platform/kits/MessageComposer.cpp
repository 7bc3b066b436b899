#include "kits/MessageComposer.h"

#include "kits/SharedKit.h"
#include "sys/DispatchQueue.h"

namespace kits {

std::shared_ptr<MessageComposer> MessageComposer::shared() {
  return SharedKit<MessageComposer, LocalMessageComposer>::get();
}
void MessageComposer::setShared(std::shared_ptr<MessageComposer> composer) {
  SharedKit<MessageComposer, LocalMessageComposer>::set(std::move(composer));
}

void LocalMessageComposer::setCanSendText(bool can) {
  std::lock_guard lock(mutex_);
  canSend_ = can;
}

void LocalMessageComposer::setResult(ComposeResult result) {
  std::lock_guard lock(mutex_);
  result_ = result;
}

std::vector<LocalMessageComposer::Composed> LocalMessageComposer::composed() const {
  std::lock_guard lock(mutex_);
  return composed_;
}

bool LocalMessageComposer::canSendText() {
  std::lock_guard lock(mutex_);
  return canSend_;
}

void LocalMessageComposer::present(const std::vector<std::string>& recipients, const std::string& body,
                                   ResultHandler completion) {
  ComposeResult result;
  {
    std::lock_guard lock(mutex_);
    // A phone that cannot send texts fails at once.
    result = canSend_ ? result_ : ComposeResult::Failed;
    composed_.push_back(Composed{recipients, body, result});
  }
  sys::mainQueue().async([completion, result] {
    if (completion) completion(result);
  });
}

}  // namespace kits
