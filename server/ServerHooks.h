#pragma once
#include <functional>
#include <optional>
#include <string>

// What the server layer needs of the layers above it, registered once at start-up by the app's
// accounts and app-shell code (the server layer never includes their headers).
struct ServerHooks {
  // The signed-in user's id, rebuilding the user from the stored sign-in data when needed;
  // nothing when nobody is signed in (or the user record has no id).
  std::function<std::optional<std::string>()> loginUserId;
  // The id of the user held in memory, without rebuilding; nothing when none is held.
  std::function<std::optional<std::string>()> memoryUserId;
  // Signs the current user out (the app delegate's logOutMethod); main loop only.
  std::function<void()> logOut;
};

// Replaces the registered hooks; members left empty answer "nobody" and do nothing. Safe from any
// thread; serverHooks() gives a copy of the current set.
void setServerHooks(ServerHooks hooks);
ServerHooks serverHooks();
// Changes some members of the registered set and keeps the others, in one locked step (two
// registrations at once do not undo each other). `change` runs under the lock: it must not reach the
// hooks itself.
void updateServerHooks(const std::function<void(ServerHooks&)>& change);

// Shorthands over the hooks.
std::optional<std::string> signedInUserId();
std::optional<std::string> inMemoryUserId();
// The id written into per-user keys: the user id, or "(null)" when there is none.
std::string userKeySuffix(const std::optional<std::string>& userId);
