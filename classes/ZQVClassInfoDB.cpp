/*
 * Stores class rows in CLASSINFO_TABLE and subject rows in SUBJECT_TABLE, and answers subject
 * reads from a list built in code. Reading the class list of an empty table starts a fetch: the
 * request is sent from a queue, the reply's map of id to name is written in one transaction, and
 * then the caller's closure is posted to the main loop so that a second read finds the rows.
 * Neither table declares a key, so one row per class id depends on writers going through
 * addItemClass.
 */
#include "classes/ZQVClassInfoDB.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include "accounts/ReferenceTable.h"
#include "accounts/ZQVClassInfoModel.h"
#include "accounts/requests/ZQVClassInitRequest.h"
#include "server/SqlIndexes.h"
#include "server/ZQVUserInfoOperation.h"
#include "sys/DispatchQueue.h"
#include "sys/Json.h"
#include "sys/Text.h"

namespace class_info_db_detail {

// Columns are fetched by name, so the SELECT * queries that feed this do not depend on the column
// order of the table.
ZQVClassInfoModelPtr classFromRow(const TextRow& row) {
  auto model = std::make_shared<ZQVClassInfoModel>();
  model->classId = columnText(row, "classId");
  model->className = columnText(row, "className");
  model->classCode = columnText(row, "classCode");
  model->schoolId = columnText(row, "schoolId");
  model->schoolName = columnText(row, "schoolName");
  return model;
}

// Upserts look classes up by id; the index keeps a refresh of many classes linear.
void ensureClassIndex(SqlConnection& db) {
  // IF NOT EXISTS lets every refresh run this again. The index is not UNIQUE: it speeds up the
  // lookup but does not stop a second row with the same classId.
  makeTableIndexes(db, "CLASSINFO_TABLE",
                   {{"CLASSINFO_TABLE_classId",
                     "CREATE INDEX IF NOT EXISTS CLASSINFO_TABLE_classId ON CLASSINFO_TABLE (classId)"}},
                   false);
}

// Expects an object of id to name. An entry "12": "Class A" becomes a model with classId "12" and
// className "Class A"; it is inserted if no row has id "12" and updates that row otherwise.
// Anything but an object, such as the null Json used when the reply has no data, stores nothing.
void storeClasses(const sys::Json& data) {
  if (!data.is_object()) return;
  auto db = ZQVUserInfoOperation::openDatabase();
  if (!db) return;
  ensureClassIndex(*db);
  inTransaction(*db, [&] {
    for (const auto& [id, name] : data.items()) {
      auto model = std::make_shared<ZQVClassInfoModel>();
      model->classId = id;
      model->className = jsonText(name);
      // The result is dropped, so an entry that returns false does not stop the ones after it.
      // addItemClass opens its own handle, and its writes belong to this transaction only because
      // handles share one connection.
      ZQVClassInfoDB::addItemClass(model);
    }
  });
}

}  // namespace class_info_db_detail

bool ZQVClassInfoDB::create() {
  return createReferenceTable(
      "CLASSINFO_TABLE",
      "CREATE TABLE CLASSINFO_TABLE (classId text,className text,classCode text,schoolId text,schoolName text)");
}

// Removes every row with this id, duplicates included. The check of db comes first because execSql
// needs a connection to dereference.
bool ZQVClassInfoDB::deleteItem(const std::string& classId) {
  auto db = ZQVUserInfoOperation::openDatabase();
  return db && execSql(*db, "DELETE FROM CLASSINFO_TABLE WHERE classId = ?", {classId});
}

bool ZQVClassInfoDB::addItem(const ZQVClassInfoModelPtr& model) {
  if (!model) return false;
  model->fillUp();
  auto db = ZQVUserInfoOperation::openDatabase();
  return db && execSql(*db,
                       "INSERT INTO CLASSINFO_TABLE (classId,className,classCode,schoolId,schoolName) VALUES "
                       "(?,?,?,?,?)",
                       {model->classId, model->className, model->classCode, model->schoolId, model->schoolName});
}

// Writes all columns except the id, so the model must be complete: a field the caller left unset
// replaces the stored value too. The arguments follow the order of the placeholders, which puts
// classId last here and first in addItem.
bool ZQVClassInfoDB::updateItem(const ZQVClassInfoModelPtr& model) {
  if (!model) return false;
  model->fillUp();
  auto db = ZQVUserInfoOperation::openDatabase();
  return db && execSql(*db,
                       "UPDATE CLASSINFO_TABLE SET className = ?,classCode = ?,schoolId = ?,schoolName = ? WHERE "
                       "classId = ?",
                       {model->className, model->classCode, model->schoolId, model->schoolName, model->classId});
}

bool ZQVClassInfoDB::addItemClass(const ZQVClassInfoModelPtr& model) {
  if (!model) return false;
  // A look that fails is not "absent": an insert on it could make a second row.
  const auto stored = userInfoRowExists("SELECT COUNT(*) FROM CLASSINFO_TABLE WHERE classId = ?", {model->classId});
  // stored has three states: no answer, row present, row absent. It may be dereferenced only after
  // this check.
  if (!stored) return false;
  return *stored ? updateItem(model) : addItem(model);
}

ZQVClassInfoModelPtr ZQVClassInfoDB::getItem(const std::string& classId) {
  auto row = lastUserInfoRow("SELECT * FROM CLASSINFO_TABLE WHERE classId = ?", classId);
  return row ? class_info_db_detail::classFromRow(*row) : nullptr;
}

// loadBlock is used only when no rows come back; with rows present it is dropped without being
// run, so the caller must use the returned list.
std::vector<ZQVClassInfoModelPtr> ZQVClassInfoDB::getArrayLoadBlock(std::function<void()> loadBlock) {
  std::vector<ZQVClassInfoModelPtr> classes;
  {
    // The inner scope releases this handle before a refresh is started.
    auto db = ZQVUserInfoOperation::openDatabase();
    if (!db) {
      // Nothing can be read or stored, but a caller waiting for the refresh still hears back.
      runOnMainLater(std::move(loadBlock));
      return classes;
    }
    for (const auto& row : queryTextRows(*db, "SELECT * FROM CLASSINFO_TABLE ORDER BY classId ASC"))
      classes.push_back(class_info_db_detail::classFromRow(row));
  }
  if (classes.empty()) loadPhasegrade(std::move(loadBlock));
  return classes;
}

// Returns at once; the request is created and sent from the queue. A cached reply is ignored here,
// so loadBlock waits for the live reply or the error.
void ZQVClassInfoDB::loadPhasegrade(std::function<void()> loadBlock) {
  auto queue = sys::DispatchQueue::serial("CLASSDB_LIST_QUEUE3");
  queue->async([loadBlock = std::move(loadBlock)] {
    auto request = ZQVClassListRequest::classListRequestNetWork();
    // The callbacks capture request to keep it alive after this block ends, when the local pointer
    // is gone.
    request->classListAction(
        [request, loadBlock](const sys::Json& reply) {
          // Storing comes before the closure is posted, so the caller's next read sees the new
          // rows.
          class_info_db_detail::storeClasses(reply.value("data", sys::Json()));
          runOnMainLater(loadBlock);
        },
        [request, loadBlock](const sys::Error&) { runOnMainLater(loadBlock); }, [](const sys::Json&) {}, nullptr);
  });
}

// --- Subjects ---

bool ZQVSubjectInfoDB::create() {
  return createReferenceTable("SUBJECT_TABLE", "CREATE TABLE SUBJECT_TABLE (subjectId text,subjectName text)");
}

bool ZQVSubjectInfoDB::deleteItem(const std::string& subjectId) {
  auto db = ZQVUserInfoOperation::openDatabase();
  return db && execSql(*db, "DELETE FROM SUBJECT_TABLE WHERE subjectId = ?", {subjectId});
}

// The model is taken by value, so fillUp changes a copy and the caller's model stays as it was.
bool ZQVSubjectInfoDB::addItem(ZQVTeacherSubjectModel model) {
  model.fillUp();
  auto db = ZQVUserInfoOperation::openDatabase();
  return db && execSql(*db, "INSERT INTO SUBJECT_TABLE (subjectId,subjectName) VALUES (?,?)",
                       {model.subjectId, model.subjectName});
}

bool ZQVSubjectInfoDB::updateItem(ZQVTeacherSubjectModel model) {
  model.fillUp();
  auto db = ZQVUserInfoOperation::openDatabase();
  return db && execSql(*db, "UPDATE SUBJECT_TABLE SET subjectName = ? WHERE subjectId = ?",
                       {model.subjectName, model.subjectId});
}

bool ZQVSubjectInfoDB::addItemSubject(const ZQVTeacherSubjectModel& model) {
  // The ids have to be compared because getItem falls back to another subject for an unknown id:
  // "3" returns "3" and matches, while "9" returns "5" and goes to the insert.
  if (getItem(model.subjectId).subjectId == model.subjectId) return updateItem(model);
  return addItem(model);
}

ZQVTeacherSubjectModel ZQVSubjectInfoDB::getItem(const std::string& subjectId) {
  auto subjects = createSubjectInfoArr();
  for (const auto& subject : subjects) {
    if (subject.subjectId == subjectId) return subject;
  }
  // back() needs a list with entries, so createSubjectInfoArr must never return an empty one.
  return subjects.back();
}

std::vector<ZQVTeacherSubjectModel> ZQVSubjectInfoDB::getArray() { return createSubjectInfoArr(); }

std::vector<ZQVTeacherSubjectModel> ZQVSubjectInfoDB::createSubjectInfoArr() {
  std::vector<ZQVTeacherSubjectModel> subjects;
  // The order matters: getItem uses the last entry as its fallback, so a subject appended here
  // would become the new fallback.
  for (const auto& [id, name] : std::vector<std::pair<const char*, const char*>>{
           {"1", "语文"}, {"2", "数学"}, {"3", "英语"}, {"4", "科学"}, {"5", "其他(音乐、体育等副科)"}}) {
    ZQVTeacherSubjectModel subject;
    subject.subjectId = id;
    subject.subjectName = name;
    subjects.push_back(std::move(subject));
  }
  return subjects;
}
