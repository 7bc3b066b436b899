#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace fake {

class FakeService;

// Spoken homework on the fake service, with memory: "/001/14/2" keeps each uploaded answer, serves
// it under a fresh address and answers with that "audioPath"; "/001/14/3" grades the "ids" it is
// asked for; "/001/14/4" takes the homework in. With a demo folder, "/001/14/1" answers the
// homework's api/001/14/1@homeworkId=<id>.json with the child's ("studentUserId") answers and
// grades so far written into its items and each kind's average once all its items are graded, as the real service would after
// a reading. A request without a homework id (the English section's unit or word group) answers
// api/001/14/1@unitId=<id>.json or @strengthenId=<id>.json when there is one, else
// api/001/14/1@appType=<appType>.json.
class SpokenRoute {
 public:
  struct Options {
    // How many queries each id answers with "-1" (not scored yet) before its grade.
    int unscoredQueries = 0;
    // Handed out in turn to ids as they are first graded; an id keeps its grade.
    std::vector<std::string> grades = {"4", "3", "4", "2"};
    std::filesystem::path demoFolder;
  };

  struct Answer {
    std::string studentUserId;
    std::string appType;
    std::string type;
    std::string id;
    std::string audioLength;  // milliseconds, as sent
    std::string audioPath;    // the address it is served at
    std::string bytes;
  };

  // Registers the routes on `service` (which keeps them); the returned object reads their state.
  static std::shared_ptr<SpokenRoute> install(FakeService& service, Options options);
  static std::shared_ptr<SpokenRoute> install(FakeService& service) { return install(service, Options()); }

  std::vector<Answer> answers() const;
  // Home work ids handed in, in order.
  std::vector<std::string> submitted() const;
  // The score queries received, their "ids" as sent.
  std::vector<std::vector<std::string>> queries() const;

  struct State;
  explicit SpokenRoute(std::shared_ptr<State> state) : state_(std::move(state)) {}

 private:
  std::shared_ptr<State> state_;
};

}  // namespace fake
