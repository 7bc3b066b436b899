#pragma once
#include <sqlite3.h>

// A full disk for every SQLite connection opened while it lives: none can add a page to its file
// (a table, an index or a row that does not fit the pages there), while what fits in the pages the
// file has (a column added, a row changed in place) can still be written. Connections opened once
// it is gone have room again; those opened meanwhile stay full.
class FullDisk {
 public:
  FullDisk() { sqlite3_auto_extension(reinterpret_cast<void (*)()>(&fill)); }
  ~FullDisk() { sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(&fill)); }
  FullDisk(const FullDisk&) = delete;
  FullDisk& operator=(const FullDisk&) = delete;

 private:
  static int fill(sqlite3* db, char**, const sqlite3_api_routines*) {
    sqlite3_exec(db, "PRAGMA max_page_count = 1", nullptr, nullptr, nullptr);  // never below the pages it has
    return SQLITE_OK;
  }
};
