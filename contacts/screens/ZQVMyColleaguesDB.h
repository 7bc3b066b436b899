#pragma once
#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class ZQVColleagueModel;

// Follows the colleagues table's writes.
class ZQVMyColleaguesDBDelegate {
 public:
  virtual ~ZQVMyColleaguesDBDelegate() = default;
  // A bulk write or a deletion has finished; called on the writing thread.
  virtual void insertEnd() {}
  // The bulk write's progress ("37%"); called on the main loop.
  virtual void updateProgress(const std::string& /*progress*/) {}
};

// The signed-in teacher's colleagues, table "tbl_colleagues" of the per-user chat database. The
// shared instance holds one delegate at a time, not owned. Every value is bound to its statement.
class ZQVMyColleaguesDB {
 public:
  using Colleagues = std::vector<std::shared_ptr<ZQVColleagueModel>>;

  static ZQVMyColleaguesDB& instance();

  void addDelegate(const std::weak_ptr<ZQVMyColleaguesDBDelegate>& delegate);
  // Clears the delegate, whoever set it.
  void removeDelegate();
  bool isUpdate() const { return isUpdate_; }

  static bool createTableOrColumnWithMyColleagues();
  // Nothing when the table cannot be read.
  static std::optional<bool> checkColleaguesExistWithColleagues(const ZQVColleagueModel& colleague);
  // Newest change first; nothing when the table is empty or cannot be made.
  static std::optional<Colleagues> loadAllColleagues();
  static std::shared_ptr<ZQVColleagueModel> loadColleaguesWithColleagueID(const std::string& userId);
  // Inserts or updates each model, reporting progress; false at once while another bulk write
  // runs, and for an empty list. The whole list is written in one transaction or not at all.
  static bool insertOrUpdateColleagues(const Colleagues& colleagues);
  // The table of the database `dbName` holds exactly `colleagues` afterwards, or, when the write
  // fails, what it held before. Waits for a bulk write that runs; reports progress and insertEnd.
  static bool replaceAllColleagues(const Colleagues& colleagues, const std::string& dbName);
  static bool insertColleague(const ZQVColleagueModel& colleague);
  static bool updateColleague(const ZQVColleagueModel& colleague);
  static bool deleteColleagueWithColleagueID(const std::string& userId);
  static bool deleteAllColleagues();
  static void sendDelegateMsg();
  // "%d%%" of index over count, truncated, and 100 for the last; handed to the delegate on the
  // main loop.
  static void sendProgressWithCurrindex(int index, int allCount);
  static int progressPercent(int index, int allCount);

 private:
  std::shared_ptr<ZQVMyColleaguesDBDelegate> delegate() const;

  mutable std::mutex delegateMutex_;
  std::weak_ptr<ZQVMyColleaguesDBDelegate> delegate_;
  std::atomic<bool> isUpdate_{false};
};
