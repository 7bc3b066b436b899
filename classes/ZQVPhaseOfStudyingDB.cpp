/*
 * Keeps the phases of studying in PHASEOFSTUDYING_TABLE and refills it from the service when a
 * lookup by name or id misses. A refresh sends its request from one serial queue, writes the reply
 * in one transaction and then posts the closure to the main loop. getItem1 and getArray only read
 * the table and never start a refresh.
 */
#include <SQLiteCpp/SQLiteCpp.h>

#include "accounts/ReferenceTable.h"
#include "classes/ZQVClassInfoDB.h"
#include "classes/ZQVModifyPhaseStudyingRequest.h"
#include "server/ZQVUserInfoOperation.h"
#include "sys/DispatchQueue.h"
#include "sys/Json.h"

namespace phase_of_studying_db_detail {

// Created on first use and shared from then on, so phase refreshes are started one after another.
std::shared_ptr<sys::DispatchQueue> phaseQueue() {
  static auto queue = sys::DispatchQueue::serial("MSG_LIST_QUEUE2");
  return queue;
}

// Filled by position, id first and then name, which is the reverse of the grade model. Both are
// strings, so the compiler would not notice a swap.
ZQVPhaseOfStudyingModel phaseFromRow(const TextRow& row) {
  return {columnText(row, "phaseId"), columnText(row, "phaseName")};
}

std::optional<ZQVPhaseOfStudyingModel> lastPhase(const char* sql, const std::string& value) {
  auto row = lastUserInfoRow(sql, value);
  if (!row) return std::nullopt;
  return phaseFromRow(*row);
}

}  // namespace phase_of_studying_db_detail

// The table has no key, so the database itself accepts two rows with the same phaseId;
// addItemPhase avoids that by counting before it writes.
bool ZQVPhaseOfStudyingDB::create() {
  return createReferenceTable("PHASEOFSTUDYING_TABLE",
                              "CREATE TABLE PHASEOFSTUDYING_TABLE (phaseId text,phaseName text)");
}

bool ZQVPhaseOfStudyingDB::deleteItem(const std::string& phaseId) {
  auto db = ZQVUserInfoOperation::openDatabase();
  return db && execSql(*db, "DELETE FROM PHASEOFSTUDYING_TABLE WHERE phaseId = ?", {phaseId});
}

bool ZQVPhaseOfStudyingDB::addItem(const ZQVPhaseOfStudyingModel& model) {
  auto db = ZQVUserInfoOperation::openDatabase();
  return db && execSql(*db, "INSERT INTO PHASEOFSTUDYING_TABLE (phaseId,phaseName) VALUES (?,?)",
                       {model.phaseId, model.phaseName});
}

// The name is bound first and the id last, following the placeholders; addItem binds them the
// other way round.
bool ZQVPhaseOfStudyingDB::updateItem(const ZQVPhaseOfStudyingModel& model) {
  auto db = ZQVUserInfoOperation::openDatabase();
  return db && execSql(*db, "UPDATE PHASEOFSTUDYING_TABLE SET phaseName = ? WHERE phaseId = ?",
                       {model.phaseName, model.phaseId});
}

bool ZQVPhaseOfStudyingDB::addItemPhase(const ZQVPhaseOfStudyingModel& model) {
  // A look that fails is not "absent": an insert on it could make a second row.
  const auto stored =
      userInfoRowExists("SELECT COUNT(*) FROM PHASEOFSTUDYING_TABLE WHERE phaseId = ?", {model.phaseId});
  // No value here means the count failed, and the line below may dereference stored only once that
  // is ruled out.
  if (!stored) return false;
  return *stored ? updateItem(model) : addItem(model);
}

std::optional<ZQVPhaseOfStudyingModel> ZQVPhaseOfStudyingDB::getItem1(const std::string& phaseId) {
  return phase_of_studying_db_detail::lastPhase("SELECT * FROM PHASEOFSTUDYING_TABLE WHERE phaseId = ?", phaseId);
}

// Unlike getItem, this starts a refresh on a miss even when loadBlock is empty. An empty name asks
// for nothing.
std::optional<ZQVPhaseOfStudyingModel> ZQVPhaseOfStudyingDB::getOneItem(const std::string& phaseName,
                                                                       std::function<void()> loadBlock) {
  auto found =
      phase_of_studying_db_detail::lastPhase("SELECT * FROM PHASEOFSTUDYING_TABLE WHERE phaseName = ?", phaseName);
  if (!found && !phaseName.empty()) loadPhaseStudying(std::move(loadBlock));
  return found;
}

std::optional<ZQVPhaseOfStudyingModel> ZQVPhaseOfStudyingDB::getItem(const std::string& phaseId,
                                                                    std::function<void()> loadBlock) {
  auto found = getItem1(phaseId);
  // A caller that passes no closure has said it will not read again (the profile rebuilds its rows
  // without one), so nothing is asked of the service for it.
  if (!found && !phaseId.empty() && loadBlock) loadPhaseStudying(std::move(loadBlock));
  return found;
}

// An empty list can mean either no rows or no connection; the caller cannot tell which. The query
// has no ORDER BY, so callers must not rely on the order of the rows.
std::vector<ZQVPhaseOfStudyingModel> ZQVPhaseOfStudyingDB::getArray() {
  std::vector<ZQVPhaseOfStudyingModel> phases;
  auto db = ZQVUserInfoOperation::openDatabase();
  if (!db) return phases;
  for (const auto& row : queryTextRows(*db, "SELECT * FROM PHASEOFSTUDYING_TABLE"))
    phases.push_back(phase_of_studying_db_detail::phaseFromRow(row));
  return phases;
}

// On an error the closure is not run, so a caller must not make anything wait on it alone. A
// cached reply is ignored too; only a live reply stores rows and reports back.
void ZQVPhaseOfStudyingDB::loadPhaseStudying(std::function<void()> loadBlock) {
  phase_of_studying_db_detail::phaseQueue()->async([loadBlock = std::move(loadBlock)] {
    auto request = ZQVPhaseStudyingListRequest::phaseStudyingListRequestNetWork();
    request->phaseStudyingListAction(
        [request, loadBlock](const sys::Json& reply) {
          // A reply without data yields a null Json, which fails the object check: nothing is
          // written, but loadBlock still runs.
          const sys::Json data = reply.value("data", sys::Json());
          if (data.is_object()) {
            if (auto db = ZQVUserInfoOperation::openDatabase()) {
              inTransaction(*db, [&] {
                // Each call opens its own handle, so these writes fall inside the transaction only
                // through the shared connection. A phase that returns false is skipped and the
                // rest are still stored.
                for (const auto& [id, name] : data.items()) addItemPhase({id, jsonText(name)});
              });
            }
          }
          // Posted after the transaction call has returned, so the caller's next read sees the new
          // phases.
          runOnMainLater(loadBlock);
        },
        [request](const sys::Error&) {}, [](const sys::Json&) {}, nullptr);
  });
}
