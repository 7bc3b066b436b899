// What the program loads to start: a headless run draws its first frame with nothing of the
// multimedia library (only the desktop window's devices need it, from their module) nor of the XMPP
// library (opened only when the settings name a messaging server), and stops
// before it writes anything without the crypto library it cannot work without.
#include <gtest/gtest.h>

#include <openssl/opensslv.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// What the program said on stderr while it started headless with `environment` (variable
// assignments for the shell) on the data folder `data`, drew its first frame and left; `exitCode`
// gets its exit status.
std::string stderrOfAHeadlessStart(const std::string& environment, const fs::path& data, int* exitCode) {
  const std::string command = environment + " QT_QPA_PLATFORM=offscreen '" VAVO_PROGRAM "' --data '" + data.string() +
                              "' --first-frame 2>&1 >/dev/null";
  std::string said;
  if (std::FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[4096];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) said.append(buffer, got);
    const int status = ::pclose(pipe);
    *exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  return said;
}

// The libraries the dynamic loader started (one "calling init:" line each) while the program
// started headless, drew its first frame and left; `exitCode` gets how it ended.
std::string librariesOfAHeadlessStart(int* exitCode) {
  const fs::path data = fs::temp_directory_path() / ("vavo-start-libraries-" + std::to_string(::getpid()));
  const std::string report = stderrOfAHeadlessStart("LD_DEBUG=libs", data, exitCode);
  fs::remove_all(data);
  std::istringstream lines(report);
  std::string line, started;
  while (std::getline(lines, line))
    if (line.find("calling init:") != std::string::npos) started += line + "\n";
  return started;
}

TEST(StartUpLibraries, AHeadlessStartLoadsNothingOfTheMultimediaWidgetsOrMessagingLibraries) {
  int exitCode = -1;
  const std::string started = librariesOfAHeadlessStart(&exitCode);
  EXPECT_EQ(exitCode, 0);
  // The loader's report is read at all: the program's own toolkit is in it.
  ASSERT_NE(started.find("libQt6Gui"), std::string::npos) << started;
  for (const char* library : {"libQt6Multimedia", "libQt6Widgets", "libpulse", "libvavo_machine_devices", "libstrophe"})
    EXPECT_EQ(started.find(library), std::string::npos) << library << " was loaded:\n" << started;
}

// libcrypto is opened at start-up, before anything is written. Where it cannot be (a broken install:
// here a file of its name that is no library, found first along the library path) the program
// stops with a line naming it, and the parent's data folder is never made.
TEST(StartUpLibraries, WithoutTheCryptoLibraryTheProgramStopsBeforeWritingAnything) {
  const fs::path root = fs::temp_directory_path() / ("vavo-no-crypto-" + std::to_string(::getpid()));
  const std::string library = "libcrypto.so." + std::to_string(OPENSSL_VERSION_MAJOR);
  fs::create_directories(root / "lib");
  std::ofstream(root / "lib" / library) << "not a library";
  int exitCode = -1;
  const std::string said = stderrOfAHeadlessStart("LD_LIBRARY_PATH='" + (root / "lib").string() + "'", root / "data", &exitCode);
  EXPECT_EQ(exitCode, 1);
  EXPECT_NE(said.find("vavo: the crypto library " + library + " cannot be loaded"), std::string::npos) << said;
  EXPECT_FALSE(fs::exists(root / "data")) << "nothing is written";
  fs::remove_all(root);
}

}  // namespace
