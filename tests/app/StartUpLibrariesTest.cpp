// What the program loads to start: a headless run draws its first frame with nothing of the
// multimedia library (only the desktop window's devices need it, from their module).
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// The libraries the dynamic loader started (one "calling init:" line each) while the program
// started headless, drew its first frame and left; `exitCode` gets how it ended.
std::string librariesOfAHeadlessStart(int* exitCode) {
  const fs::path data = fs::temp_directory_path() / ("vavo-start-libraries-" + std::to_string(::getpid()));
  const std::string command = "LD_DEBUG=libs QT_QPA_PLATFORM=offscreen '" VAVO_PROGRAM "' --data '" + data.string() +
                              "' --first-frame 2>&1 >/dev/null";
  std::string report;
  if (std::FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[4096];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) report.append(buffer, got);
    *exitCode = ::pclose(pipe);
  }
  fs::remove_all(data);
  std::istringstream lines(report);
  std::string line, started;
  while (std::getline(lines, line))
    if (line.find("calling init:") != std::string::npos) started += line + "\n";
  return started;
}

TEST(StartUpLibraries, AHeadlessStartLoadsNothingOfTheMultimediaOrWidgetsLibraries) {
  int exitCode = -1;
  const std::string started = librariesOfAHeadlessStart(&exitCode);
  EXPECT_EQ(exitCode, 0);
  // The loader's report is read at all: the program's own toolkit is in it.
  ASSERT_NE(started.find("libQt6Gui"), std::string::npos) << started;
  for (const char* library : {"libQt6Multimedia", "libQt6Widgets", "libpulse", "libvavo_machine_devices"})
    EXPECT_EQ(started.find(library), std::string::npos) << library << " was loaded:\n" << started;
}

}  // namespace
