#pragma once
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sys/JsonFwd.h"

namespace sys {

// The app's persistent settings store: text keys mapped to texts, numbers, flags, JSON arrays and
// dictionaries, and bytes, kept in one file (Library/Preferences/<bundle id>.json in the sandbox).
//
// A write is visible to every thread at once. It reaches the file a moment later (kSaveDelay on
// the main loop's clock, several writes saved together, the file written off the main thread), or
// at once with synchronize(). The file is replaced whole through a flushed temporary file, and the
// content it had before is kept as "<file>.bak", which is read when the file is missing, truncated
// or corrupt, so a damaged file costs at most the changes of the last save.
class UserDefaults {
 public:
  // The app's store, in the sandbox set up at the time: when Sandbox::setUp() moves the sandbox,
  // the next standard() reads the store of the new one.
  static UserDefaults& standard();
  // A store on a file of its own.
  explicit UserDefaults(std::filesystem::path file);
  // Saves what is not saved yet.
  ~UserDefaults();
  UserDefaults(const UserDefaults&) = delete;
  UserDefaults& operator=(const UserDefaults&) = delete;

  // Seconds between a write and the save it schedules.
  static constexpr double kSaveDelay = 1.0;

  // --- Reading (any thread). A missing key reads as nothing, 0 or false. ---

  // The stored value as it is; bytes come back as a JSON binary value.
  std::optional<Json> objectForKey(const std::string& key) const;
  // A text; a number or flag as its "%@" text; nothing for other kinds.
  std::optional<std::string> stringForKey(const std::string& key) const;
  std::optional<Json> arrayForKey(const std::string& key) const;
  std::optional<Json> dictionaryForKey(const std::string& key) const;
  std::optional<std::string> dataForKey(const std::string& key) const;
  // Numbers and flags by value; a text by its leading number ("12abc" 12); anything else 0.
  long long integerForKey(const std::string& key) const;
  double doubleForKey(const std::string& key) const;
  // Numbers: not zero; flags as they are; a text by boolValue() ("YES", "1", "true"); else false.
  bool boolForKey(const std::string& key) const;
  bool hasKey(const std::string& key) const;
  std::vector<std::string> keys() const;

  // --- Writing (any thread) ---

  // Stores a text, number, flag, array or dictionary; a JSON null (nothing) removes the key.
  void setObject(const Json& value, const std::string& key);
  void setInteger(long long value, const std::string& key);
  void setDouble(double value, const std::string& key);
  void setBool(bool value, const std::string& key);
  void setData(const std::string& bytes, const std::string& key);
  void removeObject(const std::string& key);

  // --- The file ---

  // Saves now, on the calling thread. False when the file could not be written; the changes are
  // kept and saved again later.
  bool synchronize();
  // Drops the values in memory, unsaved ones too, and reads the file again.
  void reload();
  std::filesystem::path filePath() const;

 private:
  struct State;
  std::shared_ptr<State> d_;

  UserDefaults();
};

}  // namespace sys
