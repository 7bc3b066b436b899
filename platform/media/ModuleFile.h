#pragma once
#include <filesystem>

namespace media {

// Where a module the program loads at run time is looked for: beside the program, else in the
// build's program folder `buildFolder` (for the test and benchmark programs, which live elsewhere
// in the build; empty when the build names none).
std::filesystem::path moduleBesideProgram(const char* name, const char* buildFolder);

}  // namespace media
