#pragma once
#include <memory>
#include <mutex>

namespace kits {

// The one instance of a kit that the app reaches through Kit::shared(): the local
// implementation until a test or the demo puts another in its place.
template <class Kit, class Local>
class SharedKit {
 public:
  static std::shared_ptr<Kit> get() {
    std::lock_guard lock(mutex());
    auto& kit = slot();
    if (!kit) kit = std::make_shared<Local>();
    return kit;
  }
  static void set(std::shared_ptr<Kit> kit) {
    std::lock_guard lock(mutex());
    slot() = std::move(kit);
  }

 private:
  static std::mutex& mutex() {
    static std::mutex m;
    return m;
  }
  static std::shared_ptr<Kit>& slot() {
    static std::shared_ptr<Kit> kit;
    return kit;
  }
};

}  // namespace kits
