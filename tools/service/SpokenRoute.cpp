/*
 * Plays the spoken-homework part of the service: it takes recordings, grades them by a fixed
 * rotation rather than by listening, and writes both back into the homework it serves. The route
 * handlers share one State, which install makes and the returned SpokenRoute reads. An upload adds
 * an answer, a score query gives its id a grade, and the homework route joins the two by id before
 * it works out the averages. An answer therefore shows "-1" in the homework until a score query
 * has graded its id. Handlers and readers take the State's mutex around its changing fields.
 */
#include "tools/service/SpokenRoute.h"

#include <cctype>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <optional>

#include "sys/Json.h"
#include "tools/service/FakeService.h"

namespace fake {

// Held by shared pointer in the handlers and in the SpokenRoute, so it lives as long as the last
// of them. The options and serviceUrl are set before the first route is registered and not written
// again, so they may be read without the mutex; the other fields need it.
struct SpokenRoute::State {
  SpokenRoute::Options options;
  std::string serviceUrl;
  mutable std::mutex mutex;
  // Grows at the end only: its length gives the next recording its number, so removing an entry
  // would hand out an address twice.
  std::vector<Answer> answers;
  std::vector<std::string> submitted;
  std::vector<std::vector<std::string>> queries;
  std::map<std::string, int> timesAsked;  // per id
  std::map<std::string, std::string> grades;  // per id, once graded
  // How many ids have been graded so far; its remainder by the length of the grades list picks the
  // next grade.
  std::size_t nextGrade = 0;
};

namespace spoken_route_detail {

// Lets ids and grades be sent as strings or as numbers: "12" and 12 both give 12. Null gives the
// empty string, as a missing value does in param.
std::string textOf(const sys::Json& value) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_null()) return "";
  return value.dump();
}

std::string param(const Request& request, const char* key) {
  if (!request.params.is_object() || !request.params.contains(key)) return "";
  return textOf(request.params[key]);
}

// Accepts a list of ids or a single one: ["5","6"] gives two entries, "5" gives one. A missing
// "ids" gives none, and the query is then answered with an empty score list.
std::vector<std::string> idsOf(const Request& request) {
  std::vector<std::string> ids;
  if (!request.params.is_object() || !request.params.contains("ids")) return ids;
  const sys::Json& value = request.params["ids"];
  if (value.is_array()) {
    for (const auto& id : value) ids.push_back(textOf(id));
  } else {
    ids.push_back(textOf(value));
  }
  return ids;
}

// The plain id of a homework, fit for a file name.
bool plainId(const std::string& id) {
  // Slashes and dots fail the test below, so an id stays one part of a file name and cannot name
  // another folder.
  if (id.empty() || id.size() > 64) return false;
  for (char c : id)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_') return false;
  return true;
}

// Nothing when the file cannot be opened, which the homework route takes as "try the next key"; an
// empty file gives an empty string instead.
std::optional<std::string> readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The search goes on behind the inserted text, so a replacement that contains the searched text is
// not replaced again. The searched text must not be empty, as an empty one is found at each
// position and the loop would not end.
void replaceAllText(std::string& text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

// An item's grade, "1" (D) to "4" (A); nothing while it has none ("", "-1", ...).
std::optional<int> gradeOf(const sys::Json& item, const char* key) {
  if (!item.is_object() || !item.contains(key)) return std::nullopt;
  const std::string text = textOf(item[key]);
  // The length test comes first, so "-1" and "10" are turned away before the digit is looked at.
  if (text.size() != 1 || text[0] < '1' || text[0] > '4') return std::nullopt;
  return text[0] - '0';
}

// The service's average of grades, rounded to a grade.
std::string meanGrade(const std::vector<int>& grades) {
  // The list must not be empty, since its size is the divisor; the callers check that first.
  // Grades 4, 3 and 4 average 3.67 and give "4".
  double sum = 0;
  for (int grade : grades) sum += grade;
  char text[16];
  std::snprintf(text, sizeof text, "%.0f", sum / static_cast<double>(grades.size()));
  return text;
}

// A kind's average once every item of it is graded, and its best average so far.
void writeAverage(sys::Json& data, const std::vector<int>& grades, std::size_t items, const char* averageKey,
                  const char* bestKey) {
  // One ungraded item makes the counts differ, and the reply then keeps the average it came with.
  // An empty list is left out too, which keeps meanGrade from dividing by zero.
  if (items == 0 || grades.size() != items) return;
  const std::string average = meanGrade(grades);
  data[averageKey] = average;
  if (!bestKey) return;
  const auto best = gradeOf(data, bestKey);
  // The best only rises: with "3" in the reply an average of "4" replaces it and "2" does not. A
  // best that is missing or no grade is filled with this average.
  if (!best || *best < average[0] - '0') data[bestKey] = average;
}

// The averages a reading's reply carries, from its items' grades: words, sentences and extended
// sentences when all are graded; a dialogue's from the lines the child read, the dialogues' when
// each has one.
void writeAverages(sys::Json& data) {
  struct Kind {
    const char* list;
    const char* average;
    const char* best;
  };
  for (const Kind& kind : {Kind{"wordList", "wordAvgScore", "bestWordAvgScore"},
                           Kind{"sentenceList", "sentenceAvgScore", "bestSentenceAvgScore"},
                           Kind{"extraSentenceList", "extraSentenceAvgScore", nullptr}}) {
    // A list the reply does not carry is passed over, so no average is added for a kind the
    // homework lacks.
    if (!data.contains(kind.list) || !data[kind.list].is_array()) continue;
    std::vector<int> grades;
    for (const auto& item : data[kind.list])
      if (auto grade = gradeOf(item, "score")) grades.push_back(*grade);
    writeAverage(data, grades, data[kind.list].size(), kind.average, kind.best);
  }
  if (!data.contains("dialogList") || !data["dialogList"].is_array()) return;
  std::vector<int> dialogGrades;
  for (auto& dialog : data["dialogList"]) {
    if (!dialog.is_object() || !dialog.contains("sentenceList") || !dialog["sentenceList"].is_array()) continue;
    std::vector<int> lineGrades;
    for (const auto& line : dialog["sentenceList"])
      if (auto grade = gradeOf(line, "score")) lineGrades.push_back(*grade);
    // A dialogue without a graded line adds nothing to dialogGrades, so the count stays short of
    // the number of dialogues and writeAverage leaves out the dialogue average.
    if (lineGrades.empty()) continue;
    // Ungraded lines do not count here: lines graded 4 and 4 beside one without a grade still give
    // the dialogue "4".
    const std::string overall = meanGrade(lineGrades);
    // The demo grades pronunciation, completeness and fluency alike.
    for (const char* key : {"overallForApp", "accuracy", "integrity", "fluency"}) dialog[key] = overall;
    dialogGrades.push_back(overall[0] - '0');
  }
  writeAverage(data, dialogGrades, data["dialogList"].size(), "dialogAvgScore", "bestDialogAvgScore");
}

}  // namespace spoken_route_detail

using namespace spoken_route_detail;

std::shared_ptr<SpokenRoute> SpokenRoute::install(FakeService& service, Options options) {
  auto state = std::make_shared<State>();
  state->options = std::move(options);
  state->serviceUrl = service.url();
  FakeService* host = &service;

  service.handle("/001/14/2", [state, host](const Request& request) {
    const UploadedFile* file = request.file("file");
    if (!file || file->bytes.empty()) return Reply::result(0, "没有录音文件");
    // The values are given by position and must follow the order of Answer's fields. The empty one
    // is audioPath, which is known only once the answer has its number.
    Answer answer{param(request, "studentUserId"), param(request, "appType"), param(request, "type"),
                  param(request, "id"), param(request, "audioLength"), "", file->bytes};
    std::string path;
    {
      std::lock_guard lock(state->mutex);
      // Numbered and stored under one lock, so two uploads at once cannot get the same path. The
      // first answer is served at /spoken/answers/1.mp3.
      path = "/spoken/answers/" + std::to_string(state->answers.size() + 1) + ".mp3";
      answer.audioPath = state->serviceUrl + path;
      state->answers.push_back(answer);
    }
    // Called after the lock is released, so the State is not held while the service stores the
    // file.
    host->serveFile(path, file->bytes);
    return Reply::result(1, "", {{"audioPath", answer.audioPath}});
  });

  service.handle("/001/14/3", [state](const Request& request) {
    const auto ids = idsOf(request);
    const std::string type = param(request, "type");
    sys::Json list = sys::Json::array();
    std::lock_guard lock(state->mutex);
    state->queries.push_back(ids);
    for (const auto& id : ids) {
      // Counts the queries before this one. With unscoredQueries at 2, an id sees 0 and 1 and gets
      // "-1" twice; its third query sees 2 and is graded.
      const int asked = state->timesAsked[id]++;
      std::string score = "-1";
      if (asked >= state->options.unscoredQueries && !state->options.grades.empty()) {
        // Adds an entry only for an id without a grade, so later queries return the same grade and
        // do not use up another. With the default grades, five new ids get 4, 3, 4, 2 and again 4.
        auto [it, added] = state->grades.try_emplace(id);
        if (added) it->second = state->options.grades[state->nextGrade++ % state->options.grades.size()];
        score = it->second;
      }
      const bool scored = score != "-1";
      list.push_back({{"id", id},
                      {"type", type},
                      {"score", score},
                      {"accuracy", scored ? "86" : "0"},
                      {"fluency", scored ? "82" : "0"},
                      {"integrity", scored ? "90" : "0"},
                      {"tipId", ""}});
    }
    return Reply::result(1, "", {{"scoreList", list}});
  });

  service.handle("/001/14/4", [state](const Request& request) {
    std::lock_guard lock(state->mutex);
    state->submitted.push_back(param(request, "homeworkId"));
    return Reply::result(1, "");
  });

  // Without a demo folder this route is not registered at all.
  if (!state->options.demoFolder.empty()) {
    service.handle("/001/14/1", [state](const Request& request) {
      // A homework by its id; the English section's unit or word group (no homework id) by its own
      // id, else by its kind ("appType").
      std::optional<std::string> text;
      for (const char* key : {"homeworkId", "unitId", "strengthenId", "appType"}) {
        const std::string id = param(request, key);
        if (!plainId(id)) continue;
        text = readFile(state->options.demoFolder / "api" / "001" / "14" / ("1@" + std::string(key) + "=" + id + ".json"));
        // A plain homework id settles the matter even when it has no file: the reply is then "not
        // found", not the file of a broader key. A missing unit or word group goes on to the next
        // key.
        if (text || std::string(key) == "homeworkId") break;
      }
      if (!text) return Reply::result(0, "作业不存在");
      // Done on the raw text before parsing, so the placeholder may stand anywhere in the file,
      // also inside a longer address.
      replaceAllText(*text, "{{service}}", state->serviceUrl);
      // Parsing is told not to throw; a broken demo file shows as a discarded value and is
      // answered with status 500.
      auto reply = sys::Json::parse(*text, nullptr, false);
      if (reply.is_discarded() || !reply.is_object()) return Reply::withStatus(500);
      std::lock_guard lock(state->mutex);
      // The child's answers so far (another child's are not his), by the id they were sent under,
      // with their grades once given.
      const std::string child = param(request, "studentUserId");
      // Goes through the answers in the order they came, so a second recording for the same item
      // overwrites the first one's address and length.
      auto apply = [&](sys::Json& item) {
        if (!item.is_object()) return;
        for (const auto& answer : state->answers) {
          if (answer.studentUserId != child) continue;
          for (const char* key : {"homeworkEnglishId", "contentListId", "strengthenId"}) {
            if (!item.contains(key) || textOf(item[key]) != answer.id || answer.id.empty()) continue;
            item["audioPath"] = answer.audioPath;
            item["timeLength"] = answer.audioLength;
            auto grade = state->grades.find(answer.id);
            item["score"] = grade == state->grades.end() ? "-1" : grade->second;
          }
        }
      };
      if (reply.contains("data") && reply["data"].is_object()) {
        sys::Json& data = reply["data"];
        for (const char* list : {"wordList", "sentenceList", "extraSentenceList"})
          if (data.contains(list) && data[list].is_array())
            for (auto& item : data[list]) apply(item);
        if (data.contains("dialogList") && data["dialogList"].is_array())
          for (auto& dialog : data["dialogList"])
            if (dialog.is_object() && dialog.contains("sentenceList") && dialog["sentenceList"].is_array())
              for (auto& line : dialog["sentenceList"]) apply(line);
        // Has to follow the apply calls, as it reads the scores they have just written.
        writeAverages(data);
      }
      return Reply::json(reply);
    });
  }
  return std::make_shared<SpokenRoute>(state);
}

// Returns a copy made under the lock, so the caller can read it while requests go on changing the
// State; the two readers below do the same.
std::vector<SpokenRoute::Answer> SpokenRoute::answers() const {
  std::lock_guard lock(state_->mutex);
  return state_->answers;
}

std::vector<std::string> SpokenRoute::submitted() const {
  std::lock_guard lock(state_->mutex);
  return state_->submitted;
}

std::vector<std::vector<std::string>> SpokenRoute::queries() const {
  std::lock_guard lock(state_->mutex);
  return state_->queries;
}

}  // namespace fake
