#pragma once
#include <sqlite3.h>

#include <mutex>
#include <optional>
#include <string>
#include <vector>

// A disk that fills up at a chosen write, for the connections opened while it lives (what SQLite
// writes of a database, its log and its journals): it takes that many writes, and from then on
// answers SQLITE_FULL to every write that would make a file longer, while what a file holds can
// still be written over. Without a number it takes every write and counts them, so a test can learn
// how many writes a piece of work asks for and then fill the disk at each in turn: each write is a
// point where the work can fail.
// It also counts the syncs asked of those files (each one waits for the disk's flush).
// Each write is noted with the statement its connection was running, the point's name (the layer
// hears the statements through SQLite's trace, which it takes over on those connections).
class RefusedWrites {
 public:
  explicit RefusedWrites(std::optional<int> taken = std::nullopt);
  ~RefusedWrites();
  RefusedWrites(const RefusedWrites&) = delete;
  RefusedWrites& operator=(const RefusedWrites&) = delete;

  // The writes asked for so far, taken or refused, each by the statement it was asked for under,
  // and how many were refused.
  std::vector<std::string> writes() const;
  int refused() const;
  int syncs() const;

 private:
  static sqlite3_vfs* base();
  static sqlite3_vfs& layer();
  static int open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags);
  static int write(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset);
  static int sync(sqlite3_file* file, int flags);
  static int traced(unsigned kind, void*, void* statement, void* text);
  static int watch(sqlite3* db, char**, const sqlite3_api_routines*);

  static inline RefusedWrites* current_ = nullptr;
  const std::optional<int> taken_;
  mutable std::mutex mutex_;
  std::string running_;
  std::vector<std::string> writes_;
  int refused_ = 0;
  int syncs_ = 0;
};
