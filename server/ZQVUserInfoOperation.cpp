/*
 * Forwards each static call to one shared ResourceDatabase opened on "userinfodatabase", so that
 * callers meet on the same object.
 */
#include "server/ZQVUserInfoOperation.h"

namespace {
// Built on the first call, which C++ guards between threads, and then kept.
ResourceDatabase& database() {
  static ResourceDatabase db("userinfodatabase");
  return db;
}
}  // namespace

std::filesystem::path ZQVUserInfoOperation::dbPath() { return database().dbPath(); }
bool ZQVUserInfoOperation::dbExists() { return database().dbExists(); }
void ZQVUserInfoOperation::copyDB() { database().copyDB(); }
SharedDatabase::Lock ZQVUserInfoOperation::openDatabase() { return database().openDatabase(); }
void ZQVUserInfoOperation::closeDatabase() { database().closeDatabase(); }
bool ZQVUserInfoOperation::executeUpdateWithSqlString(const std::string& sql) {
  return database().executeUpdateWithSqlString(sql);
}
