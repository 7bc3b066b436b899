/*
 * Keeps grades in GRADEDB_TABLE and refills it from the service when a read finds nothing. The
 * plain lookups only query the table; those that take a closure query first and call
 * loadPhasegrade on a miss. The refresh sends its request from one serial queue, stores the reply
 * in one transaction and posts the closure to the main loop, where the caller reads again.
 */
#include <SQLiteCpp/SQLiteCpp.h>

#include "accounts/ReferenceTable.h"
#include "accounts/requests/ZQVClassInitRequest.h"
#include "classes/ZQVClassInfoDB.h"
#include "server/ZQVUserInfoOperation.h"
#include "sys/DispatchQueue.h"
#include "sys/Json.h"
#include "sys/Text.h"

namespace grade_db_detail {

// The static local is created on first use and then shared, so all grade refreshes are started
// from the same serial queue.
std::shared_ptr<sys::DispatchQueue> gradeQueue() {
  static auto queue = sys::DispatchQueue::serial("MSG_LIST_QUEUE3");
  return queue;
}

// The model is filled by position, name first and then id. Both are strings, so swapping them
// would still compile.
ZQVGradeModel gradeFromRow(const TextRow& row) { return {columnText(row, "gradeName"), columnText(row, "gradeId")}; }

// The statement must have exactly one placeholder, which value is bound to. No matching row gives
// nullopt.
std::optional<ZQVGradeModel> lastGrade(const char* sql, const std::string& value) {
  auto row = lastUserInfoRow(sql, value);
  if (!row) return std::nullopt;
  return gradeFromRow(*row);
}

}  // namespace grade_db_detail

bool ZQVGradeDB::create() {
  return createReferenceTable("GRADEDB_TABLE", "CREATE TABLE GRADEDB_TABLE (gradeId text,gradeName text)");
}

bool ZQVGradeDB::deleteItem(const std::string& gradeId) {
  auto db = ZQVUserInfoOperation::openDatabase();
  return db && execSql(*db, "DELETE FROM GRADEDB_TABLE WHERE gradeId = ?", {gradeId});
}

bool ZQVGradeDB::addItem(const ZQVGradeModel& model) {
  auto db = ZQVUserInfoOperation::openDatabase();
  return db && execSql(*db, "INSERT INTO GRADEDB_TABLE (gradeId,gradeName) VALUES (?,?)",
                       {model.gradeId, model.gradeName});
}

bool ZQVGradeDB::updateItem(const ZQVGradeModel& model) {
  auto db = ZQVUserInfoOperation::openDatabase();
  return db && execSql(*db, "UPDATE GRADEDB_TABLE SET gradeName = ? WHERE gradeId = ?",
                       {model.gradeName, model.gradeId});
}

bool ZQVGradeDB::addItemPhase(const ZQVGradeModel& model) {
  // A look that fails is not "absent": an insert on it could make a second row.
  const auto stored = userInfoRowExists("SELECT COUNT(*) FROM GRADEDB_TABLE WHERE gradeId = ?", {model.gradeId});
  // An empty result means the count could not be read, and dereferencing it below would be
  // invalid.
  if (!stored) return false;
  return *stored ? updateItem(model) : addItem(model);
}

std::optional<ZQVGradeModel> ZQVGradeDB::getOneItem1(const std::string& gradeName) {
  return grade_db_detail::lastGrade("SELECT * FROM GRADEDB_TABLE WHERE gradeName = ?", gradeName);
}

std::optional<ZQVGradeModel> ZQVGradeDB::getItem1(const std::string& gradeId) {
  return grade_db_detail::lastGrade("SELECT * FROM GRADEDB_TABLE WHERE gradeId = ?", gradeId);
}

// An empty name never starts a refresh, since no reply could satisfy it. When the grade is found,
// loadBlock is dropped without being run.
std::optional<ZQVGradeModel> ZQVGradeDB::getOneItem(const std::string& gradeName, std::function<void()> loadBlock) {
  auto found = getOneItem1(gradeName);
  if (!found && !gradeName.empty()) loadPhasegrade(std::move(loadBlock));
  return found;
}

std::optional<ZQVGradeModel> ZQVGradeDB::getItem(const std::string& gradeId, std::function<void()> loadBlock) {
  auto found = getItem1(gradeId);
  if (!found && !gradeId.empty()) loadPhasegrade(std::move(loadBlock));
  return found;
}

std::vector<ZQVGradeModel> ZQVGradeDB::getArrayLoadBlock(std::function<void()> loadBlock) {
  std::vector<ZQVGradeModel> grades;
  if (auto db = ZQVUserInfoOperation::openDatabase()) {
    for (const auto& row : queryTextRows(*db, "SELECT * FROM GRADEDB_TABLE ORDER BY gradeId ASC"))
      grades.push_back(grade_db_detail::gradeFromRow(row));
  }
  // This tests the raw rows, before the filter. A table holding only grade "7" returns an empty
  // list yet starts no refresh, while a missing connection leaves grades empty and does start one.
  if (grades.empty()) loadPhasegrade(std::move(loadBlock));
  return gradeArrAorting(grades);
}

std::vector<ZQVGradeModel> ZQVGradeDB::gradeArrAorting(const std::vector<ZQVGradeModel>& grades) {
  std::vector<ZQVGradeModel> kept;
  for (const auto& grade : grades) {
    const int value = sys::intValue(grade.gradeId);
    // Ids that read as 0 or as more than 6 are left out: "6" stays, "7" goes.
    if (value != 0 && value <= 6) kept.push_back(grade);
  }
  // Compares ids as numbers, not as text. Ids that read as the same number keep the order in which
  // they came in.
  std::stable_sort(kept.begin(), kept.end(), [](const ZQVGradeModel& a, const ZQVGradeModel& b) {
    return sys::intValue(a.gradeId) < sys::intValue(b.gradeId);
  });
  return kept;
}

// loadBlock can run more than once for one refresh, first for a cached reply and again for the
// live one, so it must tolerate being repeated. The cached reply only triggers the closure; rows
// are written from the live reply alone.
void ZQVGradeDB::loadPhasegrade(std::function<void()> loadBlock) {
  grade_db_detail::gradeQueue()->async([loadBlock = std::move(loadBlock)] {
    auto request = ZQVGradeListRequest::gradeListRequestNetWork();
    request->gradeListAction(
        [request, loadBlock](const sys::Json& reply) {
          const sys::Json data = reply.value("data", sys::Json());
          if (data.is_object()) {
            if (auto db = ZQVUserInfoOperation::openDatabase()) {
              inTransaction(*db, [&] {
                // The braces follow the model's order, name before id, although the map yields the
                // id first. A false result is dropped and the loop goes on.
                for (const auto& [id, name] : data.items()) addItemPhase({jsonText(name), id});
              });
            }
          }
          runOnMainLater(loadBlock);
        },
        [request, loadBlock](const sys::Error&) { runOnMainLater(loadBlock); },
        [loadBlock](const sys::Json&) { runOnMainLater(loadBlock); }, nullptr);
  });
}
