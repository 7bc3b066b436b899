// Cold start of the app as a person starts it: from a new process to the first frame of the start
// page drawn, against a bare Qt program that starts the same offscreen platform and draws one
// frame of the same size. Then the memory the app holds idle on its main screen (signed in),
// against what the bare program holds after its frame.
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "support/Ratio.h"

namespace {

namespace fs = std::filesystem;

std::string gSelf;
fs::path gData;

// Runs a program to its end with the offscreen platform; its standard output, or nothing on failure.
std::optional<std::string> runProgram(std::vector<std::string> args) {
  int fds[2];
  if (pipe(fds) != 0) return std::nullopt;
  const pid_t child = fork();
  if (child == 0) {
    close(fds[0]);
    dup2(fds[1], STDOUT_FILENO);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    unsetenv("DISPLAY");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(fds[1]);
  std::string out;
  char buffer[256];
  for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) out.append(buffer, std::size_t(n));
  close(fds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return out;
}

void appFirstFrame() {
  if (!runProgram({VAVO_PROGRAM, "--data", gData.string(), "--first-frame"})) {
    std::fprintf(stderr, "vavo --first-frame failed\n");
  }
}

void bareFirstFrame() {
  if (!runProgram({gSelf, "--bare-frame"})) std::fprintf(stderr, "the bare program failed\n");
}

// The bare program: the offscreen platform, one frame of the phone's size with a text on it.
int bareFrame(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  QImage frame(375, 667, QImage::Format_ARGB32_Premultiplied);
  frame.fill(QColor(99, 163, 9));
  QPainter painter(&frame);
  painter.setPen(Qt::white);
  painter.setFont(QFont(QStringLiteral("Noto Sans CJK SC"), 30));
  painter.drawText(frame.rect(), Qt::AlignCenter, QStringLiteral("vavo 家长版"));
  painter.end();
  // Its peak, which for one frame is what it holds at the end.
  std::printf("%ld\n", bench::peakResidentBytes() / 1024);
  return frame.isNull() ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--bare-frame") == 0) return bareFrame(argc, argv);
  gSelf = fs::canonical("/proc/self/exe").string();
  gData = fs::temp_directory_path() / ("vavo-bench-app-" + std::to_string(getpid()));

  appFirstFrame();  // warm the disk cache of both programs and their libraries
  bareFirstFrame();
  bench::ratio("cold start: process start to the start page's first frame, vavo vs bare Qt offscreen program",
               appFirstFrame, bareFirstFrame, 2.0, 7);

  // Idle on the main screen: a parent stored as signed in, the launch run past the root switch.
  const fs::path signIn = fs::path(VAVO_SOURCE_DIR) / "tools" / "demo" / "api" / "00" / "1.json";
  std::vector<std::string> idle = {VAVO_PROGRAM, "--data", (gData / "idle").string(), "--idle-after", "4"};
  if (fs::exists(signIn)) {
    idle.push_back("--sign-in");
    idle.push_back(signIn.string());
  }
  const auto appKb = runProgram(idle);
  const auto bareKb = runProgram({gSelf, "--bare-frame"});
  if (appKb && bareKb) {
    const long a = std::stol(*appKb), b = std::stol(*bareKb);
    std::printf("memory idle on the main screen: vavo %ld KB, bare Qt program after one frame %ld KB (%.2fx)\n", a, b,
                b > 0 ? double(a) / double(b) : 0.0);
  } else {
    std::fprintf(stderr, "the memory runs failed\n");
  }
  std::error_code ignored;
  fs::remove_all(gData, ignored);
  return 0;
}
