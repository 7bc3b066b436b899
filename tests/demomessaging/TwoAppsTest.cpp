// Two running apps, a parent's and the teacher's, on the demo service and its messaging server:
// what one writes reaches the other's conversation list with its badge, and a new parent's first
// message in her class's group reaches the teacher.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "DemoOnServer.h"

extern char** environ;

namespace {

using namespace demo_on_server;
using sys::Json;
namespace fs = std::filesystem;

// One app process, headless, on `settings`, signed in with `signIn`, with a --talk of `talk`.
class RunningApp {
 public:
  RunningApp(const fs::path& folder, const std::string& name, const fs::path& settings, const fs::path& signIn,
             const Json& talk)
      : output_(folder / (name + ".out")) {
    const std::vector<std::string> words = {VAVO_PROGRAM,      "--config", settings.string(),  "--data",
                                            (folder / name).string(), "--sign-in", signIn.string(), "--talk",
                                            talk.dump()};
    std::vector<char*> argv;
    for (const auto& word : words) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    // The apps run with this program's environment, the sanitizers' options too: an app that leaks
    // fails its exit status under the address sanitizer, and so this test.
    if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
  }
  // One that a failed step leaves running is stopped.
  ~RunningApp() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
  // Waits for it to end (each of its steps is bounded by the app itself); true when it did all.
  bool finished() {
    if (pid_ > 0) {
      waitpid(pid_, &status_, 0);
      pid_ = -1;
    }
    return WIFEXITED(status_) && WEXITSTATUS(status_) == 0;
  }
  // Waits until it has said `line`; false when it ended without.
  bool says(const std::string& line) {
    while (said().find(line) == std::string::npos) {
      if (pid_ <= 0 || waitpid(pid_, &status_, WNOHANG) == pid_) {
        pid_ = -1;
        return said().find(line) != std::string::npos;
      }
      usleep(50 * 1000);
    }
    return true;
  }
  std::string said() const {
    std::ifstream in(output_);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

 private:
  fs::path output_;
  pid_t pid_ = -1;
  int status_ = -1;
};

class TwoApps : public DemoOnMessagingServer {
 protected:
  TwoApps() {
    // The example settings pointed at this service and its messaging server.
    std::ifstream in(test::Environment::sourceDir() / "config" / "settings.example.json");
    Json config = Json::parse(in, nullptr, false);
    if (!server || !config.is_object()) return;
    config["apiHost"] = service->host();
    config["websiteURL"] = service->url();
    config["staticAssetURL"] = service->url();
    config["messagingHost"] = server->host() + ":" + std::to_string(server->clientPort());
    config["messagingDomain"] = server->domain();
    settings = folder / "settings.json";
    std::ofstream(settings) << config.dump();
  }
  // The service's sign-in answer for the account, as a file the app starts signed in with.
  fs::path signInFile(const std::string& name, const std::string& account, const std::string& password) {
    const Json reply =
        post("/00/1", {{"account", account}, {"password", sys::md5Hex(password)}, {"appId", "1"}, {"imei", "x"}});
    EXPECT_EQ(resultOf(reply), "1") << reply.dump();
    const fs::path file = folder / (name + "-sign-in.json");
    std::ofstream(file) << reply.dump();
    return file;
  }

  fs::path settings;
};

TEST_F(TwoApps, ATextAndAPictureEachWayArriveWithTheListAndTheBadgeAndANewParentReachesTheTeacher) {
  ASSERT_TRUE(demo);
  const fs::path parentSignIn = signInFile("parent", "13800138000", "123456");
  const fs::path teacherSignIn = signInFile("teacher", "lilaoshi", "123456");
  {
    // The parent writes first; the teacher finds it on her list and answers from the chat.
    RunningApp parent(folder, "parent", settings, parentSignIn,
                      {{"peer", "20009"}, {"picture", (kDemoFolder / "files" / "avatar" / "child.png").string()}});
    RunningApp teacher(folder, "teacher", settings, teacherSignIn,
                       {{"peer", "20001"}, {"picture", (kDemoFolder / "chat" / "classroom.png").string()}, {"answer", true}});
    const bool teacherDone = teacher.finished();
    const bool parentDone = parent.finished();
    EXPECT_TRUE(teacherDone) << teacher.said();
    EXPECT_TRUE(parentDone) << parent.said();
    for (const auto* app : {&parent, &teacher}) {
      const std::string said = app->said();
      EXPECT_NE(said.find("talk: sent"), std::string::npos) << said;
      EXPECT_NE(said.find("talk: listed"), std::string::npos) << said;
      EXPECT_NE(said.find("talk: read"), std::string::npos) << said;
    }
  }

  // A parent who registers now and whose child joins 3班 writes in its group; the teacher's app,
  // started afterwards, finds it on her list.
  const Json newcomer =
      post("/03/21", {{"validate", "123456"}, {"mobile", "13712345030"}, {"password", "abc123"}, {"userType", "G"}});
  const std::string me = newcomer["data"]["newUser"].value("userId", "");
  ASSERT_FALSE(me.empty()) << newcomer.dump();
  ASSERT_EQ(resultOf(post("/001/04/4", {{"classCode", "C7001"}, {"studentName", "赵小雨"}, {"userId", me}, {"relation", "2"}},
                          me)),
            "1");
  demo->flush();
  RunningApp writer(folder, "newcomer", settings, signInFile("newcomer", "13712345030", "abc123"),
                    {{"peer", "90001"}, {"group", true}, {"expect", 0}});
  ASSERT_TRUE(writer.finished()) << writer.said();
  RunningApp reader(folder, "teacher-again", settings, teacherSignIn,
                    {{"peer", "90001"}, {"group", true}, {"listen", true}, {"expect", 1}});
  EXPECT_TRUE(reader.finished()) << reader.said();
  EXPECT_NE(reader.said().find("talk: read"), std::string::npos);
  EXPECT_EQ(problems, "");
}

// Both apps keep their class group's chat open while the messaging server goes away and comes back:
// what each wrote while it was away and after it came back shows sent in its own chat, and both in
// the other's open chat, in order.
TEST_F(TwoApps, ChatsOpenAcrossAServerRestartShowWhatEachSideWroteWhileAwayAndAfter) {
  ASSERT_TRUE(demo);
  const Json talk = {{"peer", "90001"}, {"group", true}, {"across", true}};
  RunningApp parent(folder, "parent", settings, signInFile("parent", "13800138000", "123456"), talk);
  RunningApp teacher(folder, "teacher", settings, signInFile("teacher", "lilaoshi", "123456"), talk);
  ASSERT_TRUE(parent.says("talk: open")) << parent.said();
  ASSERT_TRUE(teacher.says("talk: open")) << teacher.said();
  ASSERT_TRUE(server->stop());
  ASSERT_TRUE(parent.says("talk: away")) << parent.said();
  ASSERT_TRUE(teacher.says("talk: away")) << teacher.said();
  std::string error;
  ASSERT_TRUE(server->restart(&error)) << error;
  const bool parentDone = parent.finished(), teacherDone = teacher.finished();
  EXPECT_TRUE(parentDone) << parent.said();
  EXPECT_TRUE(teacherDone) << teacher.said();
}

}  // namespace
