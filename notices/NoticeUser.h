#pragma once
#include <optional>
#include <string>

// Whose notice and bulletin tables an operation reads and writes: the signed-in user, unless work
// begun for one user names that user while it runs. A publish whose reply comes after a sign-out
// or an account change, or a pull stored on its queue, still files under the user it began for.
class NoticeUser {
 public:
  // The named user of this thread's current scope, else the signed-in user; nothing when that id
  // is missing or empty.
  static std::optional<std::string> current();

  // Names `userId` on the calling thread until the scope ends (scopes nest). An empty id names
  // nobody: the operations inside do nothing.
  class Scope {
   public:
    explicit Scope(std::string userId);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    std::optional<std::string> previous_;
  };
};
