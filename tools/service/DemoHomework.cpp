#include "tools/service/DemoHomework.h"

#include <algorithm>
#include <utility>

#include "sys/Text.h"
#include "tools/service/DemoText.h"

namespace fake {

DemoHomework::DemoHomework(FakeService& service, std::function<std::time_t()> now)
    : service_(service), now_(std::move(now)) {}

Reply DemoHomework::handIn(const Request& request) {
  const std::string studentId = demo_text::textOf(request.params, "studentUserId");
  const std::string homeworkId = demo_text::textOf(request.params, "homeworkId");
  if (studentId.empty() || homeworkId.empty()) return Reply::result(0, "作业不存在");
  std::lock_guard lock(mutex_);
  // Handed in again, it keeps the time it was first handed in.
  const long long order = static_cast<long long>(handedIn_.size());
  auto [done, first] = handedIn_.try_emplace({studentId, homeworkId}, HandedIn{demo_text::localTime(now_()), order, nullptr});
  if (request.path == "/001/13/4") {
    // A homework the demo has finished already is handed in again over the answer it has.
    if (first && !unfinishedInFiles(studentId, homeworkId))
      if (auto details = offlineDetailsFile(studentId, homeworkId); details && details->contains("studentAttach"))
        done->second.studentAttach = (*details)["studentAttach"];
    changeAnswer(done->second.studentAttach, request.params);
  }
  return Reply::result(1, "");
}

void DemoHomework::countDone(sys::Json& counts, const std::string& studentId) const {
  std::lock_guard lock(mutex_);
  countDone(counts, handedInOf(studentId).size());
  countOverdue(counts, overdueOf(studentId).size());
}

void DemoHomework::asNow(const std::string& path, const std::string& studentId, const sys::Json& params,
                         sys::Json& data) const {
  std::lock_guard lock(mutex_);
  const std::string now = demo_text::localTime(now_());
  if (path == "/001/12/1" && data.is_array()) {
    data.erase(std::remove_if(data.begin(), data.end(),
                              [&](const sys::Json& homework) {
                                return handedIn_.count({studentId, demo_text::textOf(homework, "homeworkId")}) != 0 ||
                                       pastDeadline(homework, now);
                              }),
               data.end());
  } else if (data.is_object()) {
    const std::vector<sys::Json> overdue = overdueOf(studentId);
    countDone(data, handedInOf(studentId).size());
    countOverdue(data, overdue.size());
    if (path == "/001/12/3" && data.contains("datas") && data["datas"].is_array()) data["datas"] = finishedPage(studentId, params);
    if (path == "/001/12/2" && data.contains("datas") && data["datas"].is_array()) {
      // The demo's out of time with those that ran out since, paged by their deadlines.
      std::vector<sys::Json> expired = overdue;
      for (const auto& homework : data["datas"]) expired.push_back(homework);
      std::stable_sort(expired.begin(), expired.end(), [](const sys::Json& a, const sys::Json& b) {
        return demo_text::textOf(a, "endTime") > demo_text::textOf(b, "endTime");
      });
      data["datas"] = pageOf(expired, "endTime", params);
    }
  }
}

// Whether the homework's deadline lies before `now` (both "yyyy-MM-dd HH:mm:ss").
bool DemoHomework::pastDeadline(const sys::Json& homework, const std::string& now) {
  const std::string end = demo_text::textOf(homework, "endTime");
  return !end.empty() && end < now;
}

// The child's homework of the demo's unfinished list whose deadline passed by the service's clock
// without its being handed in: out of time now, the latest deadline first. The lock held.
std::vector<sys::Json> DemoHomework::overdueOf(const std::string& studentId) const {
  std::vector<sys::Json> overdue;
  auto file = service_.demoJson("/001/12/1", {{"studentUserId", studentId}});
  if (!file || !file->contains("data") || !(*file)["data"].is_array()) return overdue;
  const std::string now = demo_text::localTime(now_());
  for (const auto& homework : (*file)["data"])
    if (pastDeadline(homework, now) && handedIn_.count({studentId, demo_text::textOf(homework, "homeworkId")}) == 0)
      overdue.push_back(homework);
  std::stable_sort(overdue.begin(), overdue.end(), [](const sys::Json& a, const sys::Json& b) {
    return demo_text::textOf(a, "endTime") > demo_text::textOf(b, "endTime");
  });
  return overdue;
}

// A child's counts ("expiredCount", "waitingToFishCount") with `overdue` more out of time.
void DemoHomework::countOverdue(sys::Json& counts, std::size_t overdue) { countMoved(counts, "expiredCount", overdue); }

// Whether the demo's files list the homework among the child's unfinished; the lock held.
bool DemoHomework::unfinishedInFiles(const std::string& studentId, const std::string& homeworkId) const {
  auto file = service_.demoJson("/001/12/1", {{"studentUserId", studentId}});
  if (!file || !file->contains("data") || !(*file)["data"].is_array()) return false;
  const sys::Json& list = (*file)["data"];
  return std::any_of(list.begin(), list.end(), [&](const sys::Json& homework) {
    return demo_text::textOf(homework, "homeworkId") == homeworkId;
  });
}

// The demo's details of that offline homework ("/001/13/3"), its "data"; nothing when the files
// have none of that homework.
std::optional<sys::Json> DemoHomework::offlineDetailsFile(const std::string& studentId, const std::string& homeworkId) const {
  auto file = service_.demoJson("/001/13/3", {{"homeworkId", homeworkId}, {"studentUserId", studentId}});
  if (!file || !file->contains("data") || !(*file)["data"].is_object()) return std::nullopt;
  // The file without a homework id of its own answers every other homework: it is not this one.
  if (demo_text::textOf((*file)["data"], "homeworkId") != homeworkId) return std::nullopt;
  return (*file)["data"];
}

// A hand-in's changes to the child's answer: the attachments "delAttachIds" names go, and what
// "addAttachments" sends ({"imageArray": [address...], "audio": [{"url", "length"}...]}) comes,
// each with an id of its own; the lock held.
void DemoHomework::changeAnswer(sys::Json& answer, const sys::Json& params) {
  const std::vector<std::string> removed = demo_text::textsOf(params, "delAttachIds");
  const sys::Json added = params.is_object() && params.contains("addAttachments") && params["addAttachments"].is_object()
                              ? params["addAttachments"]
                              : sys::Json::object();
  if (removed.empty() && added.empty()) return;
  if (!answer.is_object()) answer = sys::Json::object();
  for (const char* kind : {"image", "audio"}) {
    if (!answer.contains(kind) || !answer[kind].is_array()) answer[kind] = sys::Json::array();
    sys::Json& list = answer[kind];
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](const sys::Json& attachment) {
                                const std::string id = demo_text::textOf(attachment, "attachId");
                                return std::find(removed.begin(), removed.end(), id) != removed.end();
                              }),
               list.end());
  }
  for (const std::string& url : demo_text::textsOf(added, "imageArray"))
    answer["image"].push_back({{"attachId", std::to_string(nextAttachId_++)}, {"url", url}, {"urlThumb", url}});
  if (added.contains("audio") && added["audio"].is_array())
    for (const auto& voice : added["audio"])
      answer["audio"].push_back({{"attachId", std::to_string(nextAttachId_++)},
                                 {"url", demo_text::textOf(voice, "url")},
                                 {"length", demo_text::textOf(voice, "length")}});
}

// "/001/13/1" (a picture), "/001/13/2" (a recording): the file of an offline homework's answer,
// kept and served at an address of its own, which the hand-in then sends.
Reply DemoHomework::uploadAnswer(const Request& request) {
  const UploadedFile* file = request.file("file");
  if (!file || file->bytes.empty()) return Reply::result(0, "没有上传文件");
  std::string path;
  {
    std::lock_guard lock(mutex_);
    path = "/homework/answers/" + std::to_string(++uploads_) + (request.path == "/001/13/1" ? ".png" : ".amr");
  }
  service_.serveFile(path, file->bytes);
  return Reply::result(1, "", {{"url", service_.url() + path}});
}

// "/001/13/3": an offline homework's details. One handed in since the demo listed it unfinished is
// done, finished when it was handed in; every one handed in has the child's answer as the hand-ins
// left it.
Reply DemoHomework::offlineDetails(const Request& request) {
  auto file = service_.demoJson(request.path, request.params);
  if (!file) return Reply::json({{"result", 0}, {"msg", "nothing is served at " + request.path}}, 404);
  if (!file->contains("data") || !(*file)["data"].is_object()) return Reply::json(*file);
  sys::Json& data = (*file)["data"];
  const std::string studentId = demo_text::textOf(request.params, "studentUserId");
  const std::string homeworkId = demo_text::textOf(request.params, "homeworkId");
  std::lock_guard lock(mutex_);
  auto done = handedIn_.find({studentId, homeworkId});
  if (done == handedIn_.end() || demo_text::textOf(data, "homeworkId") != homeworkId) return Reply::json(*file);
  const bool unfinished = unfinishedInFiles(studentId, homeworkId);
  if (unfinished) markDone(data, homeworkId, done->second);
  // An answer the demo has for a homework it lists unfinished was never handed in.
  if (done->second.studentAttach.is_object()) withAnswer(data, done->second);
  else if (unfinished) data.erase("studentAttach");
  return Reply::json(*file);
}

// A homework with the child's answer as its hand-ins left it, where they sent or kept one.
void DemoHomework::withAnswer(sys::Json& homework, const HandedIn& handIn) {
  if (handIn.studentAttach.is_object()) homework["studentAttach"] = handIn.studentAttach;
}

// A homework of the demo's unfinished list as it is once handed in.
void DemoHomework::markDone(sys::Json& homework, const std::string& homeworkId, const HandedIn& handIn) {
  homework["completeTime"] = handIn.time;
  homework["completeId"] = homeworkId;
  homework["usedTime"] = "0";
  homework["errorCnt"] = "0";
}

// The child's homework of the demo's unfinished list that was handed in since, done now, each
// finished when it was handed in, the newest first; the lock held.
std::vector<sys::Json> DemoHomework::handedInOf(const std::string& studentId) const {
  std::vector<std::pair<HandedIn, sys::Json>> done;
  auto file = service_.demoJson("/001/12/1", {{"studentUserId", studentId}});
  if (!file || !file->contains("data") || !(*file)["data"].is_array()) return {};
  for (const auto& homework : (*file)["data"]) {
    const std::string homeworkId = demo_text::textOf(homework, "homeworkId");
    auto it = handedIn_.find({studentId, homeworkId});
    if (it == handedIn_.end()) continue;
    sys::Json finished = homework;
    markDone(finished, homeworkId, it->second);
    withAnswer(finished, it->second);
    done.emplace_back(it->second, std::move(finished));
  }
  std::sort(done.begin(), done.end(), [](const auto& a, const auto& b) {
    return a.first.time != b.first.time ? a.first.time > b.first.time : a.first.order > b.first.order;
  });
  std::vector<sys::Json> newestFirst;
  for (auto& [when, homework] : done) newestFirst.push_back(std::move(homework));
  return newestFirst;
}

// A child's counts ("finishedCount", "waitingToFishCount") with `done` more finished.
void DemoHomework::countDone(sys::Json& counts, std::size_t done) { countMoved(counts, "finishedCount", done); }

// A child's counts with `moved` of the waiting ones ("waitingToFishCount") counted under `to`.
void DemoHomework::countMoved(sys::Json& counts, const char* to, std::size_t moved) {
  if (!counts.is_object() || moved == 0) return;
  const long long n = static_cast<long long>(moved);
  counts[to] = std::to_string(sys::integerValue(demo_text::textOf(counts, to)) + n);
  counts["waitingToFishCount"] = std::to_string(
      std::max(0LL, sys::integerValue(demo_text::textOf(counts, "waitingToFishCount")) - n));
}

// One page of a child's finished homework, newest first: what was handed in since with the demo's
// pages ("/001/12/3", and its later page "/001/12/3@lastTime"), those finished before `lastTime`
// when it is given, "pageSize" of them (10 without one) and those finished within the same second
// as the last of them: the next page, asked for before that second, would leave them out. The
// lock held.
sys::Json DemoHomework::finishedPage(const std::string& studentId, const sys::Json& params) const {
  std::vector<sys::Json> all = handedInOf(studentId);
  auto add = [&](const std::optional<sys::Json>& page) {
    if (!page || !page->contains("data") || !(*page)["data"].is_object()) return;
    const sys::Json& datas = (*page)["data"].value("datas", sys::Json::array());
    if (!datas.is_array()) return;
    for (const auto& homework : datas) {
      const std::string id = demo_text::textOf(homework, "homeworkId");
      if (std::any_of(all.begin(), all.end(),
                      [&](const sys::Json& h) { return demo_text::textOf(h, "homeworkId") == id; }))
        continue;
      all.push_back(homework);
      // One the demo has finished and a parent handed in again: with the answer it has now.
      if (auto again = handedIn_.find({studentId, id}); again != handedIn_.end()) withAnswer(all.back(), again->second);
    }
  };
  add(service_.demoJson("/001/12/3", {{"studentUserId", studentId}}));
  add(service_.demoJson("/001/12/3", {{"studentUserId", studentId}, {"lastTime", "later"}}));
  // Handed in first: of two finished within the same second, the one handed in is the newer.
  std::stable_sort(all.begin(), all.end(), [](const sys::Json& a, const sys::Json& b) {
    return demo_text::textOf(a, "completeTime") > demo_text::textOf(b, "completeTime");
  });
  return pageOf(all, "completeTime", params);
}

// One page of a list newest first by `timeKey`: those before the request's "lastTime" when it is
// given, "pageSize" of them (10 without one) and those of the same second as the last of them.
sys::Json DemoHomework::pageOf(std::vector<sys::Json>& all, const char* timeKey, const sys::Json& params) {
  const std::string lastTime = demo_text::textOf(params, "lastTime");
  long long pageSize = sys::integerValue(demo_text::textOf(params, "pageSize"));
  if (pageSize <= 0) pageSize = 10;
  sys::Json page = sys::Json::array();
  std::string pageEnd;  // the last row's time
  for (auto& homework : all) {
    const std::string time = demo_text::textOf(homework, timeKey);
    if (!lastTime.empty() && !(time < lastTime)) continue;
    if (static_cast<long long>(page.size()) >= pageSize && time != pageEnd) break;
    pageEnd = time;
    page.push_back(std::move(homework));
  }
  return page;
}

}  // namespace fake
