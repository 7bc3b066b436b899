#include "sys/Sandbox.h"

#include <mutex>
#include <stdexcept>

namespace sys {

namespace fs = std::filesystem;

namespace {
std::mutex gSandboxMutex;
fs::path gRoot;
fs::path gBundle;

fs::path rootOrThrow() {
  std::lock_guard lock(gSandboxMutex);
  if (gRoot.empty()) throw std::logic_error("Sandbox::setUp() was not called");
  return gRoot;
}

void layOut(const fs::path& root) {
  for (const char* dir : {"Container/Documents", "Container/Library/Caches", "Container/Library/Preferences",
                          "Container/tmp", "System"}) {
    fs::create_directories(root / dir);
  }
}
}  // namespace

void Sandbox::setUp(const fs::path& root, const fs::path& bundle) {
  layOut(root);
  std::lock_guard lock(gSandboxMutex);
  gRoot = fs::absolute(root);
  gBundle = bundle.empty() ? fs::path() : fs::absolute(bundle);
}

bool Sandbox::isSetUp() {
  std::lock_guard lock(gSandboxMutex);
  return !gRoot.empty();
}

fs::path Sandbox::root() { return rootOrThrow(); }
fs::path Sandbox::container() { return rootOrThrow() / "Container"; }
fs::path Sandbox::documents() { return container() / "Documents"; }
fs::path Sandbox::library() { return container() / "Library"; }
fs::path Sandbox::caches() { return library() / "Caches"; }
fs::path Sandbox::tmp() { return container() / "tmp"; }
fs::path Sandbox::system() { return rootOrThrow() / "System"; }

fs::path Sandbox::bundle() {
  std::lock_guard lock(gSandboxMutex);
  return gBundle;
}

void Sandbox::wipeAppData() {
  const fs::path root = rootOrThrow();
  fs::remove_all(root / "Container");
  layOut(root);
}

}  // namespace sys
