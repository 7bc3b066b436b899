#pragma once
#include <memory>
#include <string>
#include <vector>

#include "sys/JsonFwd.h"

// The older homework interface's records: a homework with its pictures and the child's answer
// pictures, and the day groups its to-do and history views showed. Every text is read by hand;
// a missing value becomes the empty text, a missing picture list an empty one.

class ZQVHomeWorkImageModel {
 public:
  std::string imgBig;
  std::string imgSmall;
};

class ZQVHomeWorkModel;
using WorkPtr = std::shared_ptr<ZQVHomeWorkModel>;
using WorkGroups = std::vector<std::vector<WorkPtr>>;

class ZQVHomeWorkModel {
 public:
  static std::vector<WorkPtr> worksModelWithArray(const sys::Json& array);
  static WorkPtr initNSDictionary(const sys::Json& dictionary);
  static std::vector<std::shared_ptr<ZQVHomeWorkImageModel>> workImagesWithArray(const sys::Json& array);

  // The unfinished groups, then the group of homework completed today when there is any.
  static WorkGroups tbdWorksDataSourceByDayWithWorkDataSource(const std::vector<WorkPtr>& works);
  static WorkGroups historyWorksDataSourceByDayWithWorkDataSource(const std::vector<WorkPtr>& works);
  // Status 0 homework, a new group whenever the day changes from the last one kept.
  static WorkGroups workAllUnFinishedWithDataSource(const std::vector<WorkPtr>& works);
  static std::vector<WorkPtr> workFinishedTimeIsToDayWithDataSource(const std::vector<WorkPtr>& works);
  // Per day: its not-done homework, then its finished homework.
  static WorkGroups workAllHistoryWithDataSource(const std::vector<WorkPtr>& works);
  static bool workFinishedIsToDayWithWorkModel(const WorkPtr& work);
  // Submitted (status 1 or 2), or its end day lies before today.
  static bool workFinished(const WorkPtr& work);
  // The first ten characters of `endTime`.
  std::string day() const;

  std::string homeWorkId;
  std::string startTime;
  std::string endTime;
  std::string completeTime;
  std::string homeworkName;
  std::string imageFlag;
  std::string memo;
  std::string unfinishedCount;
  std::string status;
  std::string listId;
  std::string rowNum;
  std::vector<std::shared_ptr<ZQVHomeWorkImageModel>> images;
  std::vector<std::shared_ptr<ZQVHomeWorkImageModel>> finishedImages;
};
