/*
 * Holds the process-wide folder paths behind one mutex. Sandbox::setUp() makes the directories and
 * fills the paths; until then the folder getters throw, while bundle() returns an empty path.
 * Getters return copies taken under the lock, so no caller holds a reference into the shared
 * state.
 */
#include "sys/Sandbox.h"

#include <mutex>
#include <stdexcept>

namespace sys {

namespace fs = std::filesystem;

namespace {
std::mutex gSandboxMutex;
// Empty means not set up; the getters and isSetUp() rely on that.
fs::path gRoot;
fs::path gBundle;

// The folders under the root, made once at set-up: they are asked for on every file access.
struct SandboxFolders {
  fs::path container, documents, library, caches, tmp, system;
};
SandboxFolders gFolders;

fs::path rootOrThrow() {
  std::lock_guard lock(gSandboxMutex);
  if (gRoot.empty()) throw std::logic_error("Sandbox::setUp() was not called");
  return gRoot;
}

// The member pointer picks the folder, so one locked check serves six getters.
fs::path folderOrThrow(fs::path SandboxFolders::*folder) {
  std::lock_guard lock(gSandboxMutex);
  if (gRoot.empty()) throw std::logic_error("Sandbox::setUp() was not called");
  return gFolders.*folder;
}

void layOut(const fs::path& root) {
  for (const char* dir : {"Container/Documents", "Container/Library/Caches", "Container/Library/Preferences",
                          "Container/tmp", "System"}) {
    // Makes missing parents too and accepts folders that already exist, so laying out twice does
    // no harm.
    fs::create_directories(root / dir);
  }
}
}  // namespace

void Sandbox::setUp(const fs::path& root, const fs::path& bundle) {
  // Comes before any path is stored: if a folder cannot be made, the throw leaves the earlier
  // state as it was.
  layOut(root);
  std::lock_guard lock(gSandboxMutex);
  // Made absolute so that a later change of working directory does not move the sandbox.
  gRoot = fs::absolute(root);
  gBundle = bundle.empty() ? fs::path() : fs::absolute(bundle);
  gFolders.container = gRoot / "Container";
  gFolders.documents = gFolders.container / "Documents";
  gFolders.library = gFolders.container / "Library";
  gFolders.caches = gFolders.library / "Caches";
  gFolders.tmp = gFolders.container / "tmp";
  gFolders.system = gRoot / "System";
}

bool Sandbox::isSetUp() {
  std::lock_guard lock(gSandboxMutex);
  return !gRoot.empty();
}

fs::path Sandbox::root() { return rootOrThrow(); }
fs::path Sandbox::container() { return folderOrThrow(&SandboxFolders::container); }
fs::path Sandbox::documents() { return folderOrThrow(&SandboxFolders::documents); }
fs::path Sandbox::library() { return folderOrThrow(&SandboxFolders::library); }
fs::path Sandbox::caches() { return folderOrThrow(&SandboxFolders::caches); }
fs::path Sandbox::tmp() { return folderOrThrow(&SandboxFolders::tmp); }
fs::path Sandbox::system() { return folderOrThrow(&SandboxFolders::system); }

fs::path Sandbox::bundle() {
  std::lock_guard lock(gSandboxMutex);
  return gBundle;
}

void Sandbox::wipeAppData() {
  // A copy, so the lock is not held during the slow file work. Without set-up this throws before
  // anything is deleted.
  const fs::path root = rootOrThrow();
  fs::remove_all(root / "Container");
  layOut(root);
}

}  // namespace sys
