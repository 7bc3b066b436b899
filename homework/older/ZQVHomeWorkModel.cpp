/*
 * Turns the service's homework records into objects and sorts them into the day groups for the
 * to-do and history views. Records are built one per array entry, in the order received, and the
 * grouping functions then walk that list once, so a day forms one group only if its records stand
 * next to each other. The functions keep no state between calls and share the record pointers
 * rather than copying records. The current date is read through ZQVCacheTime each time it is
 * needed.
 */
#include "homework/older/ZQVHomeWorkModel.h"

#include "foundation/ZQVBaseModel.h"
#include "foundation/ZQVObjectUtil.h"
#include "server/ZQVCacheTime.h"
#include "sys/Json.h"
#include "sys/MainLoop.h"
#include "sys/Text.h"

namespace homework_model_detail {

// The typed read is reached only when the converted value is a string; anything else is turned
// into text by sys::describe.
std::string textOf(const sys::Json& dictionary, const char* key) {
  const sys::Json value = ZQVBaseModel::convertToString(dictionary, key);
  return value.is_string() ? value.get<std::string>() : sys::describe(value);
}

}  // namespace homework_model_detail

using namespace homework_model_detail;

std::vector<WorkPtr> ZQVHomeWorkModel::worksModelWithArray(const sys::Json& array) {
  std::vector<WorkPtr> works;
  if (!array.is_array()) return works;
  for (const auto& item : array) works.push_back(initNSDictionary(item));
  return works;
}

WorkPtr ZQVHomeWorkModel::initNSDictionary(const sys::Json& dictionary) {
  auto work = std::make_shared<ZQVHomeWorkModel>();
  // An entry that is not an object is read as an empty one, so the list keeps one record per
  // entry. The conditional yields a temporary, which lives as long as the reference d.
  const sys::Json& d = dictionary.is_object() ? dictionary : sys::Json::object();
  work->homeWorkId = textOf(d, "homeworkId");
  work->startTime = textOf(d, "startTime");
  work->endTime = textOf(d, "endTime");
  work->completeTime = textOf(d, "completeTime");
  work->homeworkName = textOf(d, "homeworkName");
  work->imageFlag = textOf(d, "imageFlag");
  work->memo = textOf(d, "memo");
  work->unfinishedCount = textOf(d, "unfinishedCount");
  work->status = textOf(d, "status");
  work->listId = textOf(d, "listId");
  work->rowNum = textOf(d, "rownum");
  work->images = workImagesWithArray(ZQVBaseModel::convertToArray(d, "images"));
  work->finishedImages = workImagesWithArray(ZQVBaseModel::convertToArray(d, "finishedImages"));
  return work;
}

std::vector<std::shared_ptr<ZQVHomeWorkImageModel>> ZQVHomeWorkModel::workImagesWithArray(const sys::Json& array) {
  std::vector<std::shared_ptr<ZQVHomeWorkImageModel>> images;
  if (!array.is_array()) return images;
  for (const auto& item : array) {
    auto image = std::make_shared<ZQVHomeWorkImageModel>();
    const sys::Json& d = item.is_object() ? item : sys::Json::object();
    image->imgBig = textOf(d, "imgBig");
    image->imgSmall = textOf(d, "imgSmall");
    images.push_back(image);
  }
  return images;
}

std::string ZQVHomeWorkModel::day() const { return ZQVCacheTime::dateFormat10Length(endTime); }

WorkGroups ZQVHomeWorkModel::tbdWorksDataSourceByDayWithWorkDataSource(const std::vector<WorkPtr>& works) {
  WorkGroups groups = workAllUnFinishedWithDataSource(works);
  auto today = workFinishedTimeIsToDayWithDataSource(works);
  if (!today.empty()) groups.push_back(std::move(today));
  return groups;
}

WorkGroups ZQVHomeWorkModel::historyWorksDataSourceByDayWithWorkDataSource(const std::vector<WorkPtr>& works) {
  return workAllHistoryWithDataSource(works);
}

WorkGroups ZQVHomeWorkModel::workAllUnFinishedWithDataSource(const std::vector<WorkPtr>& works) {
  WorkGroups groups;
  std::vector<WorkPtr> current;
  for (const auto& work : works) {
    if (!work || sys::intValue(work->status) != 0) continue;
    // Only the last kept record is compared: days A, A, B, A give the groups [A, A], [B], [A]. The
    // empty test must come first, since back() on an empty vector is undefined.
    if (!current.empty() && current.back()->day() != work->day()) {
      groups.push_back(std::move(current));
      // A moved-from vector has no guaranteed content, so it is cleared before being filled again.
      current.clear();
    }
    current.push_back(work);
  }
  if (!current.empty()) groups.push_back(std::move(current));
  return groups;
}

// Goes by completeTime alone; status is not consulted.
bool ZQVHomeWorkModel::workFinishedIsToDayWithWorkModel(const WorkPtr& work) {
  if (!work || !ZQVObjectUtil::isValidString(work->completeTime)) return false;
  return ZQVCacheTime::dateFormat10Length(work->completeTime).substr(0, 10) ==
         ZQVCacheTime::currentTime().substr(0, 10);
}

std::vector<WorkPtr> ZQVHomeWorkModel::workFinishedTimeIsToDayWithDataSource(const std::vector<WorkPtr>& works) {
  std::vector<WorkPtr> today;
  for (const auto& work : works)
    if (workFinishedIsToDayWithWorkModel(work)) today.push_back(work);
  return today;
}

WorkGroups ZQVHomeWorkModel::workAllHistoryWithDataSource(const std::vector<WorkPtr>& works) {
  WorkGroups result;
  // A day's first record always goes into current, whatever its status, and is sorted only once a
  // second record of that day arrives. Statuses 1, 0, 1 on one day end as current [0] and finished
  // [1, 1], pushed in that order; a lone finished record simply forms its day's only group.
  std::vector<WorkPtr> current, finished;
  bool started = false;
  for (const auto& work : works) {
    if (!work) continue;
    if (!started) {
      started = true;
      current.push_back(work);
      continue;
    }
    // Moving the first record over can leave current empty, so the day in hand is then taken from
    // finished.
    const std::string inHand = !current.empty() ? current.back()->day() : (!finished.empty() ? finished.back()->day() : "");
    if (work->day() == inHand) {
      if (current.size() == 1 && sys::intValue(current.front()->status) == 1) {
        finished.push_back(current.front());
        current.clear();
      }
      if (sys::intValue(work->status) != 0) finished.push_back(work);
      else current.push_back(work);
      continue;
    }
    if (!current.empty()) result.push_back(current);
    if (!finished.empty()) result.push_back(finished);
    current.clear();
    finished.clear();
    current.push_back(work);
  }
  if (!current.empty()) result.push_back(current);
  if (!finished.empty()) result.push_back(finished);
  return result;
}

bool ZQVHomeWorkModel::workFinished(const WorkPtr& work) {
  if (!work) return false;
  const int status = sys::intValue(work->status);
  if (status == 1 || status == 2) return true;
  // Both days are set to the same hour so that only the date decides; homework ending today is not
  // yet over. If either date cannot be parsed, the answer is false.
  auto end = ZQVCacheTime::dateFromString(work->day() + " 08:00:00");
  auto today = ZQVCacheTime::dateFromString(ZQVCacheTime::currentTime().substr(0, 10) + " 08:00:00");
  return end && today && *end < *today;
}
