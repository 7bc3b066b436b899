/*
 * Forwards each static call to one ResourceDatabase named "downloadvoice". It is built when
 * database() first runs, so callers share the same object and it isn't constructed before
 * something asks for it.
 */
#include "server/ZQVDownLoadVoiceOperation.h"

namespace {
ResourceDatabase& database() {
  static ResourceDatabase db("downloadvoice");
  return db;
}
}  // namespace

std::filesystem::path ZQVDownLoadVoiceOperation::dbPath() { return database().dbPath(); }
bool ZQVDownLoadVoiceOperation::dbExists() { return database().dbExists(); }
void ZQVDownLoadVoiceOperation::copyDB() { database().copyDB(); }
SharedDatabase::Lock ZQVDownLoadVoiceOperation::openDatabase() { return database().openDatabase(); }
void ZQVDownLoadVoiceOperation::closeDatabase() { database().closeDatabase(); }
bool ZQVDownLoadVoiceOperation::executeUpdateWithSqlString(const std::string& sql) {
  return database().executeUpdateWithSqlString(sql);
}
