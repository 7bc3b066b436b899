#include <gtest/gtest.h>

#include <QCoreApplication>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "media/AudioDevice.h"
#include "media/AudioPlayer.h"
#include "media/AudioRecorder.h"
#include "media/AudioSession.h"
#include "media/MachineDevices.h"
#include "media/MediaError.h"
#include "media/Meter.h"
#include "media/SoundCard.h"
#include "support/core/Patience.h"
#include "support/media/MediaEnvironment.h"

namespace {

namespace fs = std::filesystem;

// A private sound server: one null sink, whose monitor is the default microphone. Started before
// anything in the process talks to the multimedia library.
class NullSoundServer {
 public:
  NullSoundServer() {
    if (!fs::exists("/usr/bin/pulseaudio")) return;
    root_ = fs::temp_directory_path() / ("vavo-sound-" + std::to_string(getpid()));
    fs::create_directories(root_ / "run");
    fs::permissions(root_ / "run", fs::perms::owner_all);
    {
      std::ofstream script(root_ / "server.pa");
      script << "load-module module-null-sink sink_name=vavo_null\n"
             << "load-module module-native-protocol-unix auth-anonymous=1 socket=" << (root_ / "native").string() << "\n"
             // A monitor is no microphone to the multimedia library: a source made from it is.
             << "load-module module-remap-source master=vavo_null.monitor source_name=vavo_mic\n"
             << "set-default-sink vavo_null\nset-default-source vavo_mic\n";
    }
    setenv("HOME", root_.c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (root_ / "run").c_str(), 1);
    pid_ = fork();
    if (pid_ == 0) {
      // Ends with the test program however it ends, and keeps its output out of the test's.
      prctl(PR_SET_PDEATHSIG, SIGTERM);
      const int log = open((root_ / "server.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (log >= 0) {
        dup2(log, STDOUT_FILENO);
        dup2(log, STDERR_FILENO);
      }
      const std::string script = (root_ / "server.pa").string();
      execl("/usr/bin/pulseaudio", "pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--disallow-exit",
            "--log-target=stderr", "--log-level=error", "-F", script.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    if (!test::waitFor([&] { return fs::exists(root_ / "native"); })) return;
    setenv("PULSE_SERVER", ("unix:" + (root_ / "native").string()).c_str(), 1);
    ready_ = true;
  }
  ~NullSoundServer() { remove(); }
  // The server stops and its folder goes.
  void remove() {
    stop();
    std::error_code ignored;
    if (!root_.empty()) fs::remove_all(root_, ignored);
    root_.clear();
  }
  // The server goes away, as when the sound system is shut down.
  void stop() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
      pid_ = -1;
    }
  }
  bool ready() const { return ready_; }

 private:
  fs::path root_;
  pid_t pid_ = -1;
  bool ready_ = false;
};

NullSoundServer& server() {
  static NullSoundServer s;
  return s;
}

QCoreApplication& qtApplication() {
  static int argc = 1;
  static char name[] = "sound_server_tests";
  static char* argv[] = {name, nullptr};
  static QCoreApplication* app = new QCoreApplication(argc, argv);
  return *app;
}

// Runs the multimedia library's events and the app's main loop until `done`; false when it never
// comes (test::hangBound()).
bool runUntil(test::MediaEnvironment& env, const std::function<bool()>& done) {
  return test::waitFor(done, [&] {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    env.runUntilIdle();
  });
}

// Whether a library whose file name starts with `name` is mapped into this process.
bool mapped(const std::string& name) {
  std::ifstream maps("/proc/self/maps");
  std::string line;
  while (std::getline(maps, line)) {
    const auto slash = line.rfind('/');
    if (slash != std::string::npos && line.compare(slash + 1, name.size(), name) == 0) return true;
  }
  return false;
}

// Runs one test of this program in a process of its own (no sharding, no other test before it) and
// answers whether it ran and passed or was skipped.
bool passesInAFreshProcess(const std::string& testName) {
  const auto self = std::filesystem::read_symlink("/proc/self/exe").string();
  const std::string command = "env -u GTEST_TOTAL_SHARDS -u GTEST_SHARD_INDEX '" + self +
                              "' --gtest_filter=" + testName + " 2>&1";
  FILE* child = popen(command.c_str(), "r");
  if (!child) return false;
  std::string output;
  char buffer[4096];
  while (const auto n = fread(buffer, 1, sizeof buffer, child)) output.append(buffer, n);
  const bool ran = output.find("1 test from 1 test suite ran.") != std::string::npos;
  return pclose(child) == 0 && ran;
}

// Nothing of the multimedia library is in the process until the machine's devices are first looked
// for; then the module beside the program brings it, and gives the server's microphone and speaker.
// When another test of this process has looked already, the check runs in a process of its own.
TEST(SoundServerTest, TheDevicesModuleLoadsOnlyWhenTheDevicesAreFirstLookedFor) {
  if (mapped(media::MachineDevices::kModuleName)) {
    EXPECT_TRUE(passesInAFreshProcess("SoundServerTest.TheDevicesModuleLoadsOnlyWhenTheDevicesAreFirstLookedFor"));
    return;
  }
  EXPECT_TRUE(mapped("libQt6Core")) << "the process's own libraries are not where they were looked for";
  EXPECT_FALSE(mapped("libQt6Multimedia"));
  EXPECT_FALSE(mapped(media::MachineDevices::kModuleName));
  const bool withServer = server().ready();
  qtApplication();
  std::string why;
  const auto found = media::MachineDevices::probe(&why);
  ASSERT_TRUE(found) << why;
  EXPECT_TRUE(mapped(media::MachineDevices::kModuleName));
  EXPECT_TRUE(mapped("libQt6Multimedia"));
  if (!withServer) GTEST_SKIP() << "no sound server to start";
  EXPECT_TRUE(found->microphone);
  EXPECT_TRUE(found->speaker);
}

// What the speaker plays the microphone hears, through a real sound server; then the server goes
// away in the middle of a recording.
TEST(SoundServerTest, TheMicrophoneHearsWhatTheSpeakerPlaysUntilTheServerGoesAway) {
  if (!server().ready()) GTEST_SKIP() << "no sound server to start";
  qtApplication();
  test::MediaEnvironment env;
  media::AudioSession::sharedInstance().setCategory(media::AudioCategory::PlayAndRecord);
  auto microphone = media::SoundCardInput::machine();
  auto speaker = media::SoundCardOutput::machine();
  ASSERT_TRUE(microphone);
  ASSERT_TRUE(speaker);
  media::AudioDevices::setInput(microphone);
  media::AudioDevices::setOutput(speaker);

  const fs::path model = env.documentsFile("model.wav");
  test::writeToneWav(model, {.sampleRate = 8000, .channels = 1, .seconds = 1.0, .frequency = 440, .amplitude = 0.5});
  const fs::path answer = env.documentsFile("answer.wav");
  auto recorder = media::AudioRecorder::create(answer, {16000, 2, 16});
  std::vector<bool> recorded;
  std::vector<sys::Error> errors;
  recorder->onFinish = [&](media::AudioRecorder&, bool ok) { recorded.push_back(ok); };
  recorder->onEncodeError = [&](media::AudioRecorder&, const sys::Error& e) { errors.push_back(e); };
  recorder->setMeteringEnabled(true);
  ASSERT_TRUE(recorder->record());

  auto player = media::AudioPlayer::createWithContentsOfFile(model);
  ASSERT_TRUE(player);
  std::vector<bool> played;
  player->onFinish = [&](media::AudioPlayer&, bool ok) { played.push_back(ok); };
  const auto started = std::chrono::steady_clock::now();
  ASSERT_TRUE(player->play());
  float loudest = media::kSilenceDb;
  ASSERT_TRUE(runUntil(env, [&] {
    recorder->updateMeters();
    loudest = std::max(loudest, recorder->peakPowerForChannel(0));
    return !played.empty();
  })) << "the sound never ended";
  const double heardFor = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  EXPECT_EQ(played, std::vector<bool>{true});
  // A lower bound only: a loaded machine makes the sound end later, never sooner (the wait above
  // already stops at a sound that never ends).
  EXPECT_GE(heardFor, 0.9) << "the end came before the sound could have been heard";
  // The microphone's blocks come in the server's own rhythm: wait for the whole tone to be in.
  EXPECT_TRUE(runUntil(env, [&] {
    recorder->updateMeters();
    loudest = std::max(loudest, recorder->peakPowerForChannel(0));
    return recorder->currentTime() >= 1.3;
  }));
  EXPECT_GT(loudest, -10.0f) << "the microphone heard the tone at its level (-6 dB)";

  // The server goes away mid-recording: the recording ends with an error and keeps what it had.
  const double before = recorder->currentTime();
  server().stop();
  ASSERT_TRUE(runUntil(env, [&] { return !recorded.empty(); })) << "the recording never ended";
  EXPECT_EQ(recorded, std::vector<bool>{false});
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].code, media::media_error::kDeviceFailed);
  int rate = 0;
  const auto samples = test::readChannel(answer, 1, &rate);
  EXPECT_EQ(rate, 16000);
  EXPECT_GE(double(samples.size()), before * 16000 - 1);
  // The tone is in there at its pitch. A loaded machine may let the speaker run dry for a moment
  // (the server then plays silence), so the pitch is taken in the stretches where it sounds.
  std::vector<double> pitches;
  constexpr std::size_t kWindow = 1600;  // 0.1 s
  for (std::size_t at = 0; at + kWindow <= samples.size(); at += kWindow) {
    const std::vector<std::int16_t> window(samples.begin() + static_cast<std::ptrdiff_t>(at),
                                           samples.begin() + static_cast<std::ptrdiff_t>(at + kWindow));
    bool sounding = true;
    for (std::size_t block = 0; block < kWindow && sounding; block += 80) {  // every 5 ms
      int peak = 0;
      for (std::size_t i = block; i < block + 80; ++i) peak = std::max(peak, std::abs(int(window[i])));
      sounding = peak > 8000;
    }
    if (sounding) pitches.push_back(test::zeroCrossingFrequency(window, rate));
  }
  ASSERT_GE(pitches.size(), 3u) << "the tone was heard for at least 0.3 s without a break";
  std::sort(pitches.begin(), pitches.end());
  EXPECT_NEAR(pitches[pitches.size() / 2], 440, 10);
}

}  // namespace

// The program ends the way the app does once it has loaded the machine's devices: without the
// multimedia library's exit-time teardown.
int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  const int status = RUN_ALL_TESTS();
  server().remove();
  return media::MachineDevices::finishProgram(status);
}
