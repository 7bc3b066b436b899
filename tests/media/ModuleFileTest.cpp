#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "media/ModuleFile.h"
#include "support/core/Environment.h"

namespace {

namespace fs = std::filesystem;

// Sets VAVO_MODULE_DIR (or clears it) for one test and puts the program's own value back.
class ModuleFolderVariable {
 public:
  explicit ModuleFolderVariable(const std::optional<std::string>& value) {
    if (const char* before = std::getenv(media::kModuleFolderVariable)) before_ = before;
    if (value) setenv(media::kModuleFolderVariable, value->c_str(), 1);
    else unsetenv(media::kModuleFolderVariable);
  }
  ~ModuleFolderVariable() {
    if (before_) setenv(media::kModuleFolderVariable, before_->c_str(), 1);
    else unsetenv(media::kModuleFolderVariable);
  }

 private:
  std::optional<std::string> before_;
};

TEST(ModuleFile, ModulesAreLoadedBesideTheProgramOrFromTheNamedFolderOnly) {
  const fs::path program = fs::read_symlink("/proc/self/exe");
  {
    ModuleFolderVariable unset(std::nullopt);
    EXPECT_EQ(media::moduleFile("libvavo_film.so"), program.parent_path() / "libvavo_film.so")
        << "a program without its modules beside it goes without them, never to another build's";
  }
  {
    ModuleFolderVariable empty(std::string{});
    EXPECT_EQ(media::moduleFile("libvavo_film.so"), program.parent_path() / "libvavo_film.so");
  }
  {
    ModuleFolderVariable named(std::string("/opt/vavo/modules"));
    EXPECT_EQ(media::moduleFile("libvavo_film.so"), fs::path("/opt/vavo/modules/libvavo_film.so"));
  }
}

TEST(ModuleFile, AModuleThatCannotBeLoadedIsSaidOnceWithItsReason) {
  test::Environment env;
  const fs::path missing = env.root() / "nowhere" / "libvavo_missing.so";
  testing::internal::CaptureStderr();
  std::string first, second;
  EXPECT_EQ(media::openModule(missing, &first), nullptr);
  EXPECT_EQ(media::openModule(missing, &second), nullptr);
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_NE(first.find("libvavo_missing.so"), std::string::npos) << first;
  EXPECT_EQ(first, second) << "every caller still learns why";
  const std::string line = "module " + missing.string() + " cannot be loaded";
  ASSERT_NE(said.find(line), std::string::npos) << said;
  EXPECT_EQ(said.find(line, said.find(line) + 1), std::string::npos) << "said once: " << said;
}

}  // namespace
