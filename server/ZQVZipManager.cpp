/*
 * Deletes files and builds the paths of the web folder and of bundled files.
 */
#include "server/ZQVZipManager.h"

#include <filesystem>

#include "sys/Sandbox.h"

void ZQVZipManager::UnzipOpenFile(const std::string&, const std::function<void()>&, const std::function<void()>&) {}

void ZQVZipManager::deleteFile(const std::string& path) {
  // With an error_code, remove does not throw when it fails.
  std::error_code ignored;
  std::filesystem::remove(path, ignored);
}

std::string ZQVZipManager::HtmlPath() { return (sys::Sandbox::documents() / "www").string(); }

std::string ZQVZipManager::htmlResPath(const std::string& fileName) {
  return (sys::Sandbox::bundle() / fileName).string();
}
