/*
 * Asks the cache database for the user file's path, and gives an empty path when it has none.
 */
#include "support/sql/FileLocks.h"

#include "server/ZQVCacheDB.h"

std::filesystem::path signedInUsersFile() {
  return ZQVCacheDB::dbPathWithDBName(ZQVCacheDB::userDBName()).value_or(std::filesystem::path());
}
