#pragma once
#include <mutex>
#include <string>
#include <vector>

namespace kits {

// One call a local kit was asked to make: the operation's name and its arguments as text.
struct KitCall {
  std::string name;
  std::vector<std::string> arguments;
  bool operator==(const KitCall&) const = default;
};

// What a local kit was asked, in order, for tests and the demo to read. Safe on any thread.
class KitCallLog {
 public:
  void record(std::string name, std::vector<std::string> arguments = {});
  std::vector<KitCall> calls() const;
  std::vector<KitCall> callsNamed(const std::string& name) const;
  void clear();

 private:
  mutable std::mutex mutex_;
  std::vector<KitCall> calls_;
};

}  // namespace kits
