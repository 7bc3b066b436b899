/*
 * Appends calls to one list behind a mutex and gives readers copies made under the lock, so a
 * result stays as it was while other threads record more or clear the log.
 */
#include "kits/KitCallLog.h"

namespace kits {

void KitCallLog::record(std::string name, std::vector<std::string> arguments) {
  std::lock_guard lock(mutex_);
  calls_.push_back(KitCall{std::move(name), std::move(arguments)});
}

std::vector<KitCall> KitCallLog::calls() const {
  std::lock_guard lock(mutex_);
  return calls_;
}

std::vector<KitCall> KitCallLog::callsNamed(const std::string& name) const {
  std::lock_guard lock(mutex_);
  std::vector<KitCall> found;
  for (const auto& call : calls_) {
    if (call.name == name) found.push_back(call);
  }
  return found;
}

void KitCallLog::clear() {
  std::lock_guard lock(mutex_);
  calls_.clear();
}

}  // namespace kits
