#include "media/ModuleFile.h"

#include <system_error>

namespace media {

std::filesystem::path moduleBesideProgram(const char* name, const char* buildFolder) {
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error) {
    const std::filesystem::path beside = program.parent_path() / name;
    if (std::filesystem::exists(beside, error)) return beside;
  }
  if (buildFolder && *buildFolder) return std::filesystem::path(buildFolder) / name;
  return program.parent_path() / name;
}

}  // namespace media
