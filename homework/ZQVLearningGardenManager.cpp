/*
 * Turns homework calls into server requests, their JSON replies into records, and those records
 * into list rows. A request method builds its parameters on a labelled queue, starts a request
 * object, reads "data" from the reply and hands the result to the caller's block through onMain;
 * only the spoken submission calls its block straight from the callback. The two paged lists share
 * pageRequest and the two homework details share detailRequest, with a flag choosing the variant.
 * The row, prompt and subject helpers at the end work on records already fetched. The manager
 * keeps nothing between calls, so the caller holds its rows and the last time for the next page.
 */
#include "homework/ZQVLearningGardenManager.h"

#include <algorithm>

#include "homework/HomeworkHooks.h"
#include "homework/ZQVChildHomeWorkStatisticalModel.h"
#include "homework/requests/ZQVUpHomeWorkListRequest.h"
#include "foundation/ZQVCustomExtra.h"
#include "spoken/ZQVSpokenHomeWorkModel.h"
#include "spoken/ZQVSpokenHomeworkRequests.h"
#include "sys/DispatchQueue.h"
#include "sys/Json.h"
#include "sys/Text.h"

namespace learning_garden_manager_detail {

// The result refers into `reply` or to the one shared null, so it must not outlive the reply. A
// reply that is no object, or has no "data", gives the null, and callers test its type instead of
// handling a separate failure.
const sys::Json& dataOf(const sys::Json& reply) {
  static const sys::Json kNull;
  if (!reply.is_object()) return kNull;
  auto it = reply.find("data");
  return it != reply.end() ? *it : kNull;
}

// The task runs after the calling callback may have returned, so the closures passed here capture
// their results by value.
void onMain(std::function<void()> task) { sys::mainQueue().async(std::move(task)); }

// As the queue is made for the call, two requests with the same label are not ordered against each
// other.
void inQueue(const char* label, std::function<void()> task) { sys::DispatchQueue::serial(label)->async(std::move(task)); }

// A page reply: the statistics from "data" itself, the homework from its "datas".
void readPage(const sys::Json& reply, std::optional<std::vector<HomeWorkPtr>>& list,
              ZQVLearningGardenManager::Statistics& statistics) {
  // A page without its list is no page: neither its homework nor its counts are taken.
  const sys::Json& data = dataOf(reply);
  // Both early returns leave `list` absent and `statistics` null, and pageRequest then calls the
  // block with no error either. An empty "datas" array is different: it gives a present list of no
  // records.
  if (!data.is_object()) return;
  auto datas = data.find("datas");
  if (datas == data.end() || !datas->is_array()) return;
  statistics = ZQVChildHomeWorkStatisticalModel::initWithDictionary(data);
  list = ZQVLearningGardenManager::homeworksOfList(*datas);
}

// The strings come in by reference, but [=] copies them into the task, which may run after the
// caller's own strings are gone. `finished` only decides which action is called at the end;
// parameters and reply handling are the same for both lists.
void pageRequest(bool finished, ZQVLearningGardenManager::PageBlock block, const std::string& lastTime,
                 const std::string& pageSize, const std::string& studentUserId) {
  inQueue("CHILDUPHOMEWORKLIST_QUE", [=] {
    sys::Json params = sys::Json::object();
    // For the first page the key is left out altogether, not sent as an empty text.
    if (!lastTime.empty()) params["lastTime"] = lastTime;
    params["pageSize"] = pageSize;
    params["studentUserId"] = studentUserId;
    auto request = ZQVUpHomeWorkListRequest::upHomeWorkNetWork();
    // The local pointer ends with the queued task, so the copy captured by the callbacks is what
    // keeps the request object alive until the reply.
    auto success = [request, block](const sys::Json& reply) {
      std::optional<std::vector<HomeWorkPtr>> list;
      ZQVLearningGardenManager::Statistics statistics;
      readPage(reply, list, statistics);
      onMain([block, list, statistics] { block(list, statistics, std::nullopt); });
    };
    auto failure = [request, block](const sys::Json&, const sys::Error& error) {
      onMain([block, error] { block(std::nullopt, nullptr, error); });
    };
    if (finished) request->finishedUpHomeWorkListAction(success, failure, {}, params);
    else request->outTimeUpHomeWorkListAction(success, failure, {}, params);
  });
}

// `offline` decides three things together: the queue label, the request class and how a reply
// without "data" is treated. The parameters are the same in both cases.
void detailRequest(bool offline, const std::string& homeworkId, const std::string& studentUserId,
                   ZQVLearningGardenManager::DetailBlock block) {
  inQueue(offline ? "CHILDUPHOMEWORKDETAIL_QUE" : "CHILDUPHOMEWORKLIST_QUE", [=] {
    const sys::Json params = {{"homeworkId", homeworkId}, {"studentUserId", studentUserId}, {"homeworkType", "1"}};
    auto success = [block, offline](const sys::Json& reply) {
      const sys::Json& data = dataOf(reply);
      // An offline homework's reply without its "data" would stand in as an empty homework (no
      // id, no attachments): the caller keeps the record it has instead.
      if (offline && !data.is_object()) {
        sys::Error error{BMNetWorkBase::kErrorDomain, 0, {{sys::Error::kLocalizedDescriptionKey, "no homework"}}};
        onMain([block, error] { block(nullptr, error); });
        return;
      }
      // Without a "data" object only the non-offline case gets here. It then answers with a record
      // built from an empty object, its fields at their defaults, and no error.
      auto homework = ZQVChildUpHomeWorkModel::initWithDictionary(data.is_object() ? data : sys::Json::object());
      onMain([block, homework] { block(homework, std::nullopt); });
    };
    auto failure = [block](const sys::Json&, const sys::Error& error) {
      onMain([block, error] { block(nullptr, error); });
    };
    if (offline) {
      auto request = ZQVDownLineHomeWorkDoneRequest::downLineHomeWorkDoneNetWork();
      // `success` is built before the request exists and cannot capture it, so this wrapper adds
      // the pointer that holds the request until the reply.
      request->downLineHomeWorkDoneAction([request, success](const sys::Json& r) { success(r); }, failure, params);
    } else {
      auto request = ZQVMyChildsCompleteHomeWorkInfoRequest::myChildsCompleteHomeWorkInfoNetWork();
      request->myChildsCompleteHomeWorkInfoAction([request, success](const sys::Json& r) { success(r); }, failure, params);
    }
  });
}

// Appends to a copy of `rows`; `time` selects the member whose day is compared. With 3 rows ending
// in a record of day A and new records of days A, B, B, the result has 3 + 3 + 1 = 7 rows, since
// only the first B gets a day text. Each day is compared with the current one only, so records
// must come grouped by day: A, B, A would repeat A.
HomeworkRows insertByDay(const HomeworkRows& rows, const std::vector<HomeWorkPtr>& addArr,
                         std::string ZQVChildUpHomeWorkModel::*time) {
  HomeworkRows result;
  // In the worst case each new record brings its own day text, hence two rows per record.
  // Reserving before the copy avoids growing the vector later.
  result.reserve(rows.size() + 2 * addArr.size());
  result.assign(rows.begin(), rows.end());
  std::string current;
  if (!result.empty()) {
    // Picks up the day where the earlier rows stopped, so that a further page does not repeat its
    // heading. The last row may be a day text or a record; a null record leaves `current` empty,
    // and the next record with a day gets a text.
    if (auto* day = std::get_if<std::string>(&result.back())) current = *day;
    else if (auto& homework = std::get<HomeWorkPtr>(result.back())) current = ZQVChildUpHomeWorkModel::dayOf(*homework.*time);
  }
  for (const auto& homework : addArr) {
    if (!homework) continue;
    const std::string day = ZQVChildUpHomeWorkModel::dayOf(*homework.*time);
    // A record without a day is added with no text and leaves `current` as it is: days A, none, A
    // give a single heading.
    if (!day.empty() && day != current) {
      current = day;
      result.emplace_back(day);
    }
    result.emplace_back(homework);
  }
  return result;
}

}  // namespace learning_garden_manager_detail

using namespace learning_garden_manager_detail;

// A value that is no array gives an empty list, never an absent one, so callers that must tell the
// two apart check the type first, as readPage does.
std::vector<HomeWorkPtr> ZQVLearningGardenManager::homeworksOfList(const sys::Json& list) {
  std::vector<HomeWorkPtr> records;
  if (!list.is_array()) return records;
  records.reserve(list.size());
  for (const auto& element : list)
    if (element.is_object()) records.push_back(ZQVChildUpHomeWorkModel::initWithDictionary(element));
  return records;
}

void ZQVLearningGardenManager::LGChildHomeWorkStatisticalBlouk(StatisticsBlock block) {
  inQueue("CHILDUPHOMEWORKSTATISTICAL_QUE", [block] {
    auto request = ZQVMyChildsHomeWorkSituationRequest::myChildsHomeWorkSituationNetWork();
    request->myChildsHomeWorkSituationAction(
        [request, block](const sys::Json& reply) {
          std::vector<Statistics> list;
          const sys::Json& data = dataOf(reply);
          // Null models are dropped here because LGChildHomeWorkStatistical dereferences the
          // entries without a check. If "data" is no array, the block gets an empty list and no
          // error.
          if (data.is_array())
            for (const auto& element : data)
              if (auto model = ZQVChildHomeWorkStatisticalModel::initWithDictionary(element)) list.push_back(model);
          onMain([block, list] { block(list, std::nullopt); });
        },
        [request, block](const sys::Json&, const sys::Error& error) {
          onMain([block, error] { block(std::nullopt, error); });
        },
        {}, nullptr);
  });
}

// Reduces the statistics to one flag: counts of 0 and 3 give true, 0 and 0 give false. After an
// error `list` is absent and the flag stays false.
void ZQVLearningGardenManager::LGChildHomeWorkStatistical() {
  LGChildHomeWorkStatisticalBlouk([](const std::optional<std::vector<Statistics>>& list, const std::optional<sys::Error>&) {
    bool waiting = false;
    if (list)
      waiting = std::any_of(list->begin(), list->end(),
                            [](const Statistics& s) { return sys::intValue(s->waitingToFishCount) > 0; });
    // With no hook set the result is simply dropped.
    if (homeworkHooks().redPointShow) homeworkHooks().redPointShow(waiting);
  });
}

void ZQVLearningGardenManager::LGChildUnFinishedHomeWorkListBlock(ListBlock block, const std::string& studentUserId) {
  inQueue("CHILDUPHOMEWORKLIST_QUE", [block, studentUserId] {
    auto request = ZQVUpHomeWorkListRequest::upHomeWorkNetWork();
    request->noFinishedHomeWorkListAction(
        [request, block](const sys::Json& reply) {
          // A reply whose "data" is not an array arrives as an empty list without an error.
          auto list = homeworksOfList(dataOf(reply));
          onMain([block, list] { block(list, std::nullopt); });
        },
        [request, block](const sys::Json&, const sys::Error& error) {
          onMain([block, error] { block(std::nullopt, error); });
        },
        {}, sys::Json{{"studentUserId", studentUserId}});
  });
}

void ZQVLearningGardenManager::LGChildOutTimeHomeWorkListBlouk(PageBlock block, const std::string& lastTime,
                                                               const std::string& pageSize,
                                                               const std::string& studentUserId) {
  pageRequest(false, std::move(block), lastTime, pageSize, studentUserId);
}

// Here the third argument is the student's id, while in the longer form it is the page size. Both
// are strings, so the compiler will not notice a mix-up.
void ZQVLearningGardenManager::LGChildOutTimeHomeWorkListBlouk(PageBlock block, const std::string& lastTime,
                                                               const std::string& studentUserId) {
  LGChildOutTimeHomeWorkListBlouk(std::move(block), lastTime, kPageSize, studentUserId);
}

void ZQVLearningGardenManager::LGChildFinishedHomeWorkListBlock(PageBlock block, const std::string& lastTime,
                                                                const std::string& pageSize,
                                                                const std::string& studentUserId) {
  pageRequest(true, std::move(block), lastTime, pageSize, studentUserId);
}

void ZQVLearningGardenManager::LGChildFinishedHomeWorkListBlock(PageBlock block, const std::string& lastTime,
                                                                const std::string& studentUserId) {
  LGChildFinishedHomeWorkListBlock(std::move(block), lastTime, kPageSize, studentUserId);
}

void ZQVLearningGardenManager::LGChildFinishedHomeWorkDetailBlock(const std::string& homeworkId,
                                                                  const std::string& studentUserId, DetailBlock block) {
  detailRequest(false, homeworkId, studentUserId, std::move(block));
}

void ZQVLearningGardenManager::LGLineDownHomeWorkDoneDetail(const std::string& homeworkId,
                                                            const std::string& studentUserId, DetailBlock block) {
  detailRequest(true, homeworkId, studentUserId, std::move(block));
}

void ZQVLearningGardenManager::spokenHomeworkDetailsAppType(const std::string& appType, const std::string& homeworkId,
                                                            const std::string& unitId, const std::string& strengthenId,
                                                            const std::string& studentUserId, SpokenBlock block) {
  inQueue("CHILDUPHOMEWORKDETAIL_QUE", [=] {
    sys::Json params = sys::Json::object();
    // The pointers refer to the task's own captured copies, so they stay valid for the loop below.
    const std::pair<const char*, const std::string*> values[] = {{"appType", &appType},
                                                                 {"homeworkId", &homeworkId},
                                                                 {"unitId", &unitId},
                                                                 {"strengthenId", &strengthenId},
                                                                 {"studentUserId", &studentUserId}};
    // Empty values leave no key, which lets the short forms pass "" for ids they do not use. With
    // appType "2" and a homework id, neither "unitId" nor "strengthenId" is sent.
    for (const auto& [key, value] : values)
      if (!value->empty()) params[key] = *value;
    auto request = ZQVSpokenHomeworkDetailRequest::spokenHomeworkDetailsNetWork();
    request->spokenHomeworkDetailsAction(
        [request, block](const sys::Json& reply) {
          // A reply without its homework would read as an empty homework with everything read,
          // ready to be handed in: that is an error.
          if (!dataOf(reply).is_object()) {
            sys::Error error{BMNetWorkBase::kErrorDomain, 0, {{sys::Error::kLocalizedDescriptionKey, "no homework"}}};
            onMain([block, error] { block(nullptr, error); });
            return;
          }
          auto homework = ZQVSpokenHomeWorkModel::initWithDictionary(dataOf(reply));
          onMain([block, homework] { block(homework, std::nullopt); });
        },
        [request, block](const sys::Json& reply, const sys::Error& error) {
          // A refusal (the request engine's own error domain) carries the server's reply: that is an
          // error. Only the stored reply handed over after a transport failure stands in.
          const bool refusal = error.domain == BMNetWorkBase::kErrorDomain;
          if (!refusal && dataOf(reply).is_object()) {
            // The stored homework goes out with no error, so the block cannot tell it from a fresh
            // one.
            auto homework = ZQVSpokenHomeWorkModel::initWithDictionary(dataOf(reply));
            onMain([block, homework] { block(homework, std::nullopt); });
            return;
          }
          onMain([block, error] { block(nullptr, error); });
        },
        [](const sys::Json&) {}, params);
  });
}

// The appType and the id filled in belong together: "2" with the homework id here, "1" with the
// unit id and "3" with the strengthen id below.
void ZQVLearningGardenManager::spokenHomeworkDetailsHomeworkId(const std::string& homeworkId,
                                                               const std::string& studentUserId, SpokenBlock block) {
  spokenHomeworkDetailsAppType("2", homeworkId, "", "", studentUserId, std::move(block));
}

void ZQVLearningGardenManager::verboUnitId(const std::string& unitId, const std::string& studentUserId,
                                           SpokenBlock block) {
  spokenHomeworkDetailsAppType("1", "", unitId, "", studentUserId, std::move(block));
}

void ZQVLearningGardenManager::verboStrengthenId(const std::string& strengthenId, const std::string& studentUserId,
                                                 SpokenBlock block) {
  spokenHomeworkDetailsAppType("3", "", "", strengthenId, studentUserId, std::move(block));
}

void ZQVLearningGardenManager::spokenHomeworkSubmitHomeworkId(const std::string& homeworkId,
                                                              const std::string& studentUserId, SubmitBlock block) {
  inQueue("SPOKENHOMEWORKSUBMIT_QUE", [=] {
    auto request = ZQVSumbitSpokenHomeWorkRequest::sumbitSpokenHomeWorkNetWork();
    request->sumbitSpokenHomeWorkAction(
        [request, block](const sys::Json& reply) {
          // The order of the tests keeps "result" from being read where it does not exist. Any
          // other outcome gives false without an error, so the block must look at `submitted` and
          // not only at the error.
          const bool ok = reply.is_object() && reply.contains("result") && sys::describe(reply["result"]) == "1";
          block(ok, std::nullopt);
        },
        [request, block](const sys::Json&, const sys::Error& error) { block(false, error); },
        sys::Json{{"homeworkId", homeworkId}, {"studentUserId", studentUserId}});
  });
}

// `rows` should come from this same method, because the day of its last record is read from
// `endTime` again.
HomeworkRows ZQVLearningGardenManager::homeWorkInsertOutTime(const HomeworkRows& rows,
                                                             const std::vector<HomeWorkPtr>& addArr) {
  return insertByDay(rows, addArr, &ZQVChildUpHomeWorkModel::endTime);
}

HomeworkRows ZQVLearningGardenManager::homeWorkInsertTime(const HomeworkRows& rows,
                                                          const std::vector<HomeWorkPtr>& addArr) {
  return insertByDay(rows, addArr, &ZQVChildUpHomeWorkModel::completeTime);
}

// Compares `endTime` as text, which matches time order only while the values share one fixed-width
// format with the largest unit first. On equal times the earlier list entry wins.
HomeWorkPtr ZQVLearningGardenManager::promptOutTimeHomeWork(const std::vector<HomeWorkPtr>& list) {
  HomeWorkPtr first;
  for (const auto& homework : list)
    if (homework && (!first || homework->endTime < first->endTime)) first = homework;
  if (!first) return nullptr;
  // Three hours are 10800 seconds, so 10799 passes and 10800 gives nothing. Only the earliest
  // record is tested.
  return ZQVCustomExtra::timeIntervalFromTheJetLag(first->endTime) <= 10799 ? first : nullptr;
}

// Groups follow the code order "1" to "4", and records keep their list order within a group.
// Subjects "3", "1", "3", "9" give two groups: one record for "1", then two for "3"; "9" is left
// out, and subjects without records get no group.
std::vector<ZQVLearningGardenManager::SubjectGroup> ZQVLearningGardenManager::homeWorkTypeTosubjects(
    const std::vector<HomeWorkPtr>& list) {
  std::vector<SubjectGroup> groups;
  for (const char* code : {"1", "2", "3", "4"}) {
    SubjectGroup group;
    for (const auto& homework : list)
      if (homework && homework->subject == code) group.homeworks.push_back(homework);
    group.subject = ZQVChildUpHomeWorkModel::subjectName(code);
    if (!group.homeworks.empty()) groups.push_back(std::move(group));
  }
  return groups;
}
