// Linked into every test program: the program works in its own build folder, wherever it was
// started from, so that the pictures and files the tests leave behind for a person to look at land
// beside the program (build/<config>/tests/<folder>/) and never in the source tree. ctest starts
// the programs there already; a program started by hand from the repository root now does the same.
// The run-time modules (films, the machine's devices, phone numbers) sit beside the app, not beside
// the test programs: they are loaded from the build's program folder, unless VAVO_MODULE_DIR names
// another.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace {

const bool kModulesFound = [] { return setenv("VAVO_MODULE_DIR", VAVO_MODULE_FOLDER, 0) == 0; }();

const bool kInBuildFolder = [] {
  std::error_code error;
  std::filesystem::current_path(VAVO_TEST_BUILD_FOLDER, error);
  if (error) std::fprintf(stderr, "cannot work in %s: %s\n", VAVO_TEST_BUILD_FOLDER, error.message().c_str());
  return !error;
}();

}  // namespace
