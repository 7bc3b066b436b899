// Linked into every benchmark program: the run-time modules (films, the machine's devices, phone
// numbers) sit beside the app, not beside the benchmarks, so they are loaded from the build's program
// folder unless VAVO_MODULE_DIR names another.
#include <cstdlib>

namespace {

const bool kModulesFound = [] { return setenv("VAVO_MODULE_DIR", VAVO_MODULE_FOLDER, 0) == 0; }();

}  // namespace
