#include <gtest/gtest.h>

#include <algorithm>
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

// A relative VAVO_MODULE_DIR would load from wherever the program was started, and a program that
// cannot tell its own path would end up searching the library path: either way nothing is loaded,
// and one line says why, however many modules ask.
TEST(ModuleFile, WithoutAnAbsoluteFolderNoModuleIsLoadedAndOneLineSaysWhy) {
  struct Case {
    const char* name;
    std::optional<std::string> variable;
    bool programKnown;
    const char* said;
  } const cases[] = {
      {"relative folder", std::string("build/modules-of-the-relative-case"), true,
       "VAVO_MODULE_DIR \"build/modules-of-the-relative-case\" is not an absolute folder"},
      {"no program path", std::nullopt, false, "the program's own path cannot be read (No such file)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ModuleFolderVariable variable(c.variable);
    const auto locate = [&](const char* module) {
      return c.programKnown ? media::moduleFile(module)
                            : media::module_file_detail::moduleFile(module, fs::path(), "No such file");
    };
    testing::internal::CaptureStderr();
    for (const char* module : {"libvavo_film.so", "libvavo_machine_devices.so"})
      EXPECT_EQ(locate(module), fs::path()) << module;
    std::string why;
    EXPECT_EQ(media::openModule(locate("libvavo_film.so"), &why), nullptr);
    EXPECT_FALSE(why.empty());
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find(c.said), std::string::npos) << said;
  }
}

// Only an absolute path is opened: a bare name is not looked up along the library path, nor a
// relative one from the current folder.
TEST(ModuleFile, OnlyAnAbsolutePathIsOpened) {
  for (const char* module : {"libc.so.6", "./libvavo_film.so"}) {
    SCOPED_TRACE(module);
    std::string why;
    EXPECT_EQ(media::openModule(module, &why), nullptr);
    EXPECT_NE(why.find(module), std::string::npos) << why;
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
