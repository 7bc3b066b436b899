#pragma once
#include <filesystem>

namespace sys {

// The app's folders, all under one root chosen at start-up:
//   <root>/Container/Documents, Library, Library/Caches, tmp   the app's own data
//   <root>/System                                              survives a wipe of the app's data
// and the read-only bundle (the shipped resources/ folder).
class Sandbox {
 public:
  static void setUp(const std::filesystem::path& root, const std::filesystem::path& bundle);
  static bool isSetUp();

  static std::filesystem::path root();
  static std::filesystem::path container();
  static std::filesystem::path documents();
  static std::filesystem::path library();
  static std::filesystem::path caches();
  static std::filesystem::path tmp();
  static std::filesystem::path system();
  static std::filesystem::path bundle();

  // Removes the app's data folders (as deleting the app would) and lays them out anew; System stays.
  static void wipeAppData();
};

}  // namespace sys
