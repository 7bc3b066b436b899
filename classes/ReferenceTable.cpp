/*
 * Opens the database, looks for the table and runs createSql if it is missing; a std::exception on
 * the way gives false.
 */
#include "classes/ReferenceTable.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include "server/ZQVUserInfoOperation.h"

bool createReferenceTable(const char* table, const char* createSql) {
  auto db = ZQVUserInfoOperation::openDatabase();
  if (!db) return false;
  try {
    if (db->tableExists(table)) return false;
    db->exec(createSql);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}
