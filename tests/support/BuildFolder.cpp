// Linked into every test program: the program works in its own build folder, wherever it was
// started from, so that the pictures and files the tests leave behind for a person to look at land
// beside the program (build/<config>/tests/<folder>/) and never in the source tree. ctest starts
// the programs there already; a program started by hand from the repository root now does the same.
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace {

const bool kInBuildFolder = [] {
  std::error_code error;
  std::filesystem::current_path(VAVO_TEST_BUILD_FOLDER, error);
  if (error) std::fprintf(stderr, "cannot work in %s: %s\n", VAVO_TEST_BUILD_FOLDER, error.message().c_str());
  return !error;
}();

}  // namespace
