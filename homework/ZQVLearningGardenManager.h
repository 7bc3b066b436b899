#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "homework/ZQVChildUpHomeWorkModel.h"
#include "sys/Error.h"
#include "sys/JsonFwd.h"

class ZQVChildHomeWorkStatisticalModel;
class ZQVSpokenHomeWorkModel;

// A row of the homework lists: a day text ("yyyy-MM-dd") or a homework record.
using HomeworkRow = std::variant<std::string, HomeWorkPtr>;
using HomeworkRows = std::vector<HomeworkRow>;

// The class-operation facade through which the screens get homework data. Each request runs its
// set-up on a serial queue made for the call; closures run on the main queue (the spoken
// submission's directly from the request's callbacks, which arrive on the main thread). A cached
// form may answer twice: the stored first page, then the fresh one (or the error).
class ZQVLearningGardenManager {
 public:
  using Statistics = std::shared_ptr<ZQVChildHomeWorkStatisticalModel>;
  using StatisticsBlock =
      std::function<void(const std::optional<std::vector<Statistics>>& list, const std::optional<sys::Error>& error)>;
  using ListBlock =
      std::function<void(const std::optional<std::vector<HomeWorkPtr>>& list, const std::optional<sys::Error>& error)>;
  using PageBlock = std::function<void(const std::optional<std::vector<HomeWorkPtr>>& list, const Statistics& statistics,
                                       const std::optional<sys::Error>& error)>;
  using DetailBlock = std::function<void(const HomeWorkPtr& homework, const std::optional<sys::Error>& error)>;
  using SpokenBlock =
      std::function<void(const std::shared_ptr<ZQVSpokenHomeWorkModel>& homework, const std::optional<sys::Error>& error)>;
  using SubmitBlock = std::function<void(bool submitted, const std::optional<sys::Error>& error)>;

  static constexpr const char* kPageSize = "10";

  // "/001/10/1".
  static void LGChildHomeWorkStatisticalBlouk(StatisticsBlock block);
  // Shows the homework tab's red dot when a child has homework to do, hides it otherwise.
  static void LGChildHomeWorkStatistical();
  // "/001/12/1".
  static void LGChildUnFinishedHomeWorkListBlock(ListBlock block, const std::string& studentUserId);
  // "/001/12/2" and "/001/12/3": an empty `lastTime` asks for the first page.
  static void LGChildOutTimeHomeWorkListBlouk(PageBlock block, const std::string& lastTime, const std::string& pageSize,
                                              const std::string& studentUserId);
  static void LGChildOutTimeHomeWorkListBlouk(PageBlock block, const std::string& lastTime,
                                              const std::string& studentUserId);
  static void LGChildFinishedHomeWorkListBlock(PageBlock block, const std::string& lastTime, const std::string& pageSize,
                                               const std::string& studentUserId);
  static void LGChildFinishedHomeWorkListBlock(PageBlock block, const std::string& lastTime,
                                               const std::string& studentUserId);
  // "/001/10/5" and "/001/13/3" (both with "homeworkType" "1").
  static void LGChildFinishedHomeWorkDetailBlock(const std::string& homeworkId, const std::string& studentUserId,
                                                 DetailBlock block);
  static void LGLineDownHomeWorkDoneDetail(const std::string& homeworkId, const std::string& studentUserId,
                                           DetailBlock block);
  // "/001/14/1": only the stored reply after a transport failure stands in for the fresh one.
  static void spokenHomeworkDetailsAppType(const std::string& appType, const std::string& homeworkId,
                                           const std::string& unitId, const std::string& strengthenId,
                                           const std::string& studentUserId, SpokenBlock block);
  static void spokenHomeworkDetailsHomeworkId(const std::string& homeworkId, const std::string& studentUserId,
                                              SpokenBlock block);
  static void verboUnitId(const std::string& unitId, const std::string& studentUserId, SpokenBlock block);
  static void verboStrengthenId(const std::string& strengthenId, const std::string& studentUserId, SpokenBlock block);
  // "/001/14/4".
  static void spokenHomeworkSubmitHomeworkId(const std::string& homeworkId, const std::string& studentUserId,
                                             SubmitBlock block);

  // --- Helpers (any thread, no request) ---
  // The rows so far followed by the records, a day text before each record whose day of `endTime`
  // (`completeTime`) differs from the current day.
  static HomeworkRows homeWorkInsertOutTime(const HomeworkRows& rows, const std::vector<HomeWorkPtr>& addArr);
  static HomeworkRows homeWorkInsertTime(const HomeworkRows& rows, const std::vector<HomeWorkPtr>& addArr);
  // The record due first when it is due within three hours (or already past), else nothing.
  static HomeWorkPtr promptOutTimeHomeWork(const std::vector<HomeWorkPtr>& list);
  struct SubjectGroup {
    std::vector<HomeWorkPtr> homeworks;
    std::string subject;
  };
  static std::vector<SubjectGroup> homeWorkTypeTosubjects(const std::vector<HomeWorkPtr>& list);

  // Reading a reply's list: elements that are not objects are skipped.
  static std::vector<HomeWorkPtr> homeworksOfList(const sys::Json& list);
};
