#pragma once
#include <ctime>
#include <cstddef>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "sys/Json.h"
#include "tools/service/FakeService.h"

namespace fake {

// The children's homework as the demo service keeps it: the lists the demo's files give each child
// with what a parent handed in while the service runs ("/001/14/4", "/001/13/4"), which is done from
// then on, finished when it was handed in, with the child's answer as its hand-ins left it; one whose
// deadline passes by the service's clock before it is handed in is out of time from then on; and the
// answers' files ("/001/13/1", "/001/13/2"), each served at an address of its own. The homework is
// the child's: whose child it is, the caller checks. Locked on its own.
class DemoHomework {
 public:
  // `now`: the service's clock, which times what is handed in and tells which deadlines passed.
  DemoHomework(FakeService& service, std::function<std::time_t()> now);

  // "/001/14/4" (spoken), "/001/13/4" (offline): the child's homework handed in; handed in again,
  // it keeps the time it was first handed in.
  Reply handIn(const Request& request);
  // "/001/13/1" (a picture), "/001/13/2" (a recording): the file of an offline homework's answer.
  Reply uploadAnswer(const Request& request);
  // "/001/13/3": an offline homework's details.
  Reply offlineDetails(const Request& request);
  // A counts line of the demo's ("finishedCount", "expiredCount", "waitingToFishCount") with what was
  // handed in since and what ran out of time.
  void countDone(sys::Json& counts, const std::string& studentId) const;
  // The "data" of the demo's "/001/12/1" (unfinished), "/001/12/2" (out of time) or "/001/12/3"
  // (finished, paged by the request's "lastTime" and "pageSize") with what was handed in since and
  // what ran out of time since (out of the unfinished, among the out of time by deadline, paged by
  // "lastTime" and "pageSize" as the finished are).
  void asNow(const std::string& path, const std::string& studentId, const sys::Json& params, sys::Json& data) const;

 private:
  // A homework handed in: when, and how many were handed in before it (of two handed in within one
  // second, the later is the newer).
  struct HandedIn {
    std::string time;  // "yyyy-MM-dd HH:mm:ss", the service's local time
    long long order = 0;
    // The child's answer to an offline homework as its hand-ins left it ({"image": [...], "audio":
    // [...]}); null while none sent or kept anything.
    sys::Json studentAttach;
  };

  bool unfinishedInFiles(const std::string& studentId, const std::string& homeworkId) const;
  std::optional<sys::Json> offlineDetailsFile(const std::string& studentId, const std::string& homeworkId) const;
  void changeAnswer(sys::Json& answer, const sys::Json& params);
  static void withAnswer(sys::Json& homework, const HandedIn& handIn);
  static void markDone(sys::Json& homework, const std::string& homeworkId, const HandedIn& handIn);
  std::vector<sys::Json> handedInOf(const std::string& studentId) const;
  static void countDone(sys::Json& counts, std::size_t done);
  static bool pastDeadline(const sys::Json& homework, const std::string& now);
  std::vector<sys::Json> overdueOf(const std::string& studentId) const;
  static void countOverdue(sys::Json& counts, std::size_t overdue);
  static void countMoved(sys::Json& counts, const char* to, std::size_t moved);
  sys::Json finishedPage(const std::string& studentId, const sys::Json& params) const;
  static sys::Json pageOf(std::vector<sys::Json>& all, const char* timeKey, const sys::Json& params);

  FakeService& service_;
  std::function<std::time_t()> now_;
  mutable std::mutex mutex_;
  // By (child's user id, homework id).
  std::map<std::pair<std::string, std::string>, HandedIn> handedIn_;
  // The ids given the attachments handed in, and how many answer files were uploaded.
  long long nextAttachId_ = 96001;
  long long uploads_ = 0;
};

}  // namespace fake
