#pragma once
#include <filesystem>
#include <string>

namespace media {

// Where a module the program loads at run time is looked for: beside the program, else in the
// build's program folder `buildFolder` (for the test and benchmark programs, which live elsewhere
// in the build; empty when the build names none).
std::filesystem::path moduleBesideProgram(const char* name, const char* buildFolder);

// Loads `module` for good (never closed: what it made lives on in its code); null, with the reason
// in `why`, when it cannot be loaded.
void* openModule(const std::filesystem::path& module, std::string* why);

// The call `name` of the loaded `module` (its handle from openModule); null, with the reason in
// `why`, when the module has none.
void* moduleCall(void* handle, const std::filesystem::path& module, const char* name, std::string* why);

template <class Call>
Call moduleCall(void* handle, const std::filesystem::path& module, const char* name, std::string* why) {
  return reinterpret_cast<Call>(moduleCall(handle, module, name, why));
}

}  // namespace media
