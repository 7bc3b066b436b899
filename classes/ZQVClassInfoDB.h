#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "accounts/ZQVTeacherSubjectModel.h"
#include "classes/ZQVPhaseOfStudyingModel.h"
#include "classes/ZQVSchoolInfoModel.h"

class ZQVClassInfoModel;
using ZQVClassInfoModelPtr = std::shared_ptr<ZQVClassInfoModel>;

// The reference tables of the user-info database. Every operation runs on the shared connection
// with bound arguments; a read returns at once. A read that finds nothing starts a refresh from the
// service, and the caller's completion then runs on the main loop, where the caller reads again.
// Writes of one refresh run in one transaction on the main loop.

// CLASSINFO_TABLE: classId, className, classCode, schoolId, schoolName.
class ZQVClassInfoDB {
 public:
  static bool create();
  static bool deleteItem(const std::string& classId);
  // fillUp first; false without a model or a connection.
  static bool addItem(const ZQVClassInfoModelPtr& model);
  static bool updateItem(const ZQVClassInfoModelPtr& model);
  // Updates the row of the model's id when there is one, else inserts; writes nothing (false) when the
  // look for the row fails.
  static bool addItemClass(const ZQVClassInfoModelPtr& model);
  // The last row of that id.
  static ZQVClassInfoModelPtr getItem(const std::string& classId);
  // Every row ordered by classId as text. An empty table starts a refresh that runs `loadBlock`
  // once done; without a connection `loadBlock` runs all the same, on the main loop.
  static std::vector<ZQVClassInfoModelPtr> getArrayLoadBlock(std::function<void()> loadBlock);
  // "/001/03/7/0": stores every class of the reply; `loadBlock` runs on the main loop after
  // success and after failure.
  static void loadPhasegrade(std::function<void()> loadBlock);
};

// SUBJECT_TABLE. Reads answer from the five built-in subjects, never from the table.
class ZQVSubjectInfoDB {
 public:
  static bool create();
  static bool deleteItem(const std::string& subjectId);
  static bool addItem(ZQVTeacherSubjectModel model);
  static bool updateItem(ZQVTeacherSubjectModel model);
  // Update when the built-in list knows the id, else insert.
  static bool addItemSubject(const ZQVTeacherSubjectModel& model);
  // The built-in subject of that id, else the last one ("5").
  static ZQVTeacherSubjectModel getItem(const std::string& subjectId);
  static std::vector<ZQVTeacherSubjectModel> getArray();
  // 语文, 数学, 英语, 科学, 其他(音乐、体育等副科), ids "1" to "5".
  static std::vector<ZQVTeacherSubjectModel> createSubjectInfoArr();
};

// PHASEOFSTUDYING_TABLE: phaseId, phaseName.
class ZQVPhaseOfStudyingDB {
 public:
  static bool create();
  static bool deleteItem(const std::string& phaseId);
  static bool addItem(const ZQVPhaseOfStudyingModel& model);
  static bool updateItem(const ZQVPhaseOfStudyingModel& model);
  // Updates the row of the model's id when there is one, else inserts; writes nothing (false) when the
  // look for the row fails.
  static bool addItemPhase(const ZQVPhaseOfStudyingModel& model);
  static std::optional<ZQVPhaseOfStudyingModel> getItem1(const std::string& phaseId);
  // A non-empty name or id that no row holds starts a refresh; `loadBlock` runs on the main loop
  // only after a successful one.
  static std::optional<ZQVPhaseOfStudyingModel> getOneItem(const std::string& phaseName, std::function<void()> loadBlock);
  static std::optional<ZQVPhaseOfStudyingModel> getItem(const std::string& phaseId, std::function<void()> loadBlock);
  static std::vector<ZQVPhaseOfStudyingModel> getArray();
  // "/03/13" on the queue "MSG_LIST_QUEUE2"; stores every phase of a successful reply.
  static void loadPhaseStudying(std::function<void()> loadBlock);
};

// GRADEDB_TABLE: gradeId, gradeName.
class ZQVGradeDB {
 public:
  static bool create();
  static bool deleteItem(const std::string& gradeId);
  static bool addItem(const ZQVGradeModel& model);
  static bool updateItem(const ZQVGradeModel& model);
  // Updates the row of the model's id when there is one, else inserts; writes nothing (false) when the
  // look for the row fails.
  static bool addItemPhase(const ZQVGradeModel& model);
  static std::optional<ZQVGradeModel> getOneItem1(const std::string& gradeName);
  static std::optional<ZQVGradeModel> getItem1(const std::string& gradeId);
  static std::optional<ZQVGradeModel> getOneItem(const std::string& gradeName, std::function<void()> loadBlock);
  static std::optional<ZQVGradeModel> getItem(const std::string& gradeId, std::function<void()> loadBlock);
  // Grades 1 to 6 in number order; a table without rows starts a refresh.
  static std::vector<ZQVGradeModel> getArrayLoadBlock(std::function<void()> loadBlock);
  // Keeps the grades whose id reads as 1 to 6, ordered by that number (stable).
  static std::vector<ZQVGradeModel> gradeArrAorting(const std::vector<ZQVGradeModel>& grades);
  // "/05/8" on the queue "MSG_LIST_QUEUE3"; `loadBlock` runs on the main loop after a cached
  // reply, after success and after failure.
  static void loadPhasegrade(std::function<void()> loadBlock);
};
