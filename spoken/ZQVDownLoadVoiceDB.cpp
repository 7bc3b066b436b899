/*
 * Keeps the list of downloaded files in an SQLite table keyed by the MD5 of the URL, which is what
 * lets ZQVDownLoadVoice skip a second download. Reads and writes other than emptyTable() call
 * create() first, so they also work on a fresh database. A lookup trusts a row only while its file
 * still exists.
 */
#include "spoken/ZQVDownLoadVoiceDB.h"

#include <filesystem>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include "server/SqlConnection.h"
#include "server/SqlIndexes.h"
#include "server/SqlValue.h"
#include "spoken/ZQVDownLoadVoice.h"
#include "spoken/ZQVDownLoadVoiceOperation.h"
#include "sys/Text.h"

namespace {

constexpr const char* kTable = "MARDOWNLOAD_TABLE";

// The table holds just the file name, so the path is rebuilt under the present download folder.
// The URL cannot be recovered from its MD5; a caller that knows it fills it in.
ZQVRecordingVoiceModel recordOf(SQLite::Statement& row) {
  ZQVRecordingVoiceModel item;
  item.voicAmrFileName = row.getColumn("VOICEFILENAME").getString();
  item.voicAmrPath = ZQVDownLoadVoice::voiceAmrFilePath(item.voicAmrFileName);
  item.voiceTime = row.getColumn("VOICETIME").getString();
  return item;
}

bool runVoiceSql(const std::string& sql, const SqlArgs& args) {
  ZQVDownLoadVoiceDB::create();
  auto db = ZQVDownLoadVoiceOperation::openDatabase();
  return db && execSql(*db, sql, args);
}

std::string timeOf(const ZQVRecordingVoiceModel& item) { return item.voiceTime.empty() ? "0" : item.voiceTime; }

}  // namespace

// False means either that the table was there already or that the database did not open, so
// callers here ignore the result and check their own connection.
bool ZQVDownLoadVoiceDB::create() {
  auto db = ZQVDownLoadVoiceOperation::openDatabase();
  if (!db) return false;
  bool made = false;
  makeTable(*db, kTable, "CREATE TABLE MARDOWNLOAD_TABLE (VOICEId text,VOICEFILENAME text,VOICETIME text)", &made);
  return made;
}

bool ZQVDownLoadVoiceDB::addItem(const std::optional<ZQVRecordingVoiceModel>& item) {
  // A file without its URL could never be found again, only mistaken for another one.
  if (!item || item->url.empty()) return false;
  // Nothing in the table makes VOICEId unique: adding a URL twice leaves two rows.
  return runVoiceSql("INSERT INTO MARDOWNLOAD_TABLE (VOICEId,VOICEFILENAME,VOICETIME) VALUES (?,?,?)",
             {sys::md5Hex(item->url), item->voicAmrFileName, timeOf(*item)});
}

// Changes every row of the URL, and adds none when there is no row.
bool ZQVDownLoadVoiceDB::updateItem(const ZQVRecordingVoiceModel& item) {
  return runVoiceSql("UPDATE MARDOWNLOAD_TABLE SET VOICEFILENAME = ?,VOICETIME = ? WHERE VOICEId = ?",
             {item.voicAmrFileName, timeOf(item), sys::md5Hex(item.url)});
}

std::optional<ZQVRecordingVoiceModel> ZQVDownLoadVoiceDB::getOneItem1(const std::string& url) {
  // No URL names no file (a row stored under the MD5 of "" by an older build would be anyone's).
  if (url.empty()) return std::nullopt;
  create();
  auto db = ZQVDownLoadVoiceOperation::openDatabase();
  if (!db) return std::nullopt;
  std::optional<ZQVRecordingVoiceModel> found;
  const bool read = readSqlRows(*db, "SELECT * FROM MARDOWNLOAD_TABLE WHERE VOICEId = ?", {sys::md5Hex(url)},
                                [&found, &url](SQLite::Statement& row) {
                                  // Each row overwrites the one before, so with several rows for a
                                  // URL the last one read counts.
                                  found = recordOf(row);
                                  found->url = url;
                                  return true;
                                });
  if (!read) return std::nullopt;
  // A download that ended while the cache was being cleared leaves a record of a gone file: it
  // counts as none, so the file is fetched again.
  std::error_code ec;
  // The stale row stays in the table. The file name depends only on the URL and kind, so fetching
  // the file again makes that row valid too.
  if (found && !std::filesystem::is_regular_file(found->voicAmrPath, ec)) return std::nullopt;
  return found;
}

// Unlike getOneItem1() this does not check that the files exist, and the records come without
// their URL.
std::vector<ZQVRecordingVoiceModel> ZQVDownLoadVoiceDB::getArray() {
  create();
  std::vector<ZQVRecordingVoiceModel> items;
  auto db = ZQVDownLoadVoiceOperation::openDatabase();
  if (!db) return items;
  readSqlRows(*db, "SELECT * FROM MARDOWNLOAD_TABLE", {}, [&items](SQLite::Statement& row) {
    items.push_back(recordOf(row));
    return true;
  });
  return items;
}

// Removes the rows only; the files are deleted separately through ZQVDownLoadVoice.
void ZQVDownLoadVoiceDB::emptyTable() {
  if (auto db = ZQVDownLoadVoiceOperation::openDatabase()) execSql(*db, "DELETE FROM MARDOWNLOAD_TABLE", {});
}
