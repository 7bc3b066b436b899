#pragma once
#include <SQLiteCpp/SQLiteCpp.h>
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "sys/DebugLog.h"

// The signed-in user's file of the chat, contact and group tables in the cache folder.
std::filesystem::path signedInUsersFile();

// SQLite's own file layer with one change: the test hears when a connection waits for another's
// lock (SQLite's busy handler waits through the layer's sleep). Hurried, the waits take no time, so
// a busy timeout runs out at once. Connections opened while it is in place use it; declare it
// before them. The layer itself stays for the process, as a connection may outlive the watch.
class LockWaitWatch {
 public:
  explicit LockWaitWatch(bool hurried = false) : hurried_(hurried) {
    current_ = this;
    sqlite3_vfs_register(&layer(), 1);
  }
  ~LockWaitWatch() {
    sqlite3_vfs_register(base(), 1);
    sqlite3_vfs_unregister(&layer());
    current_ = nullptr;
  }
  LockWaitWatch(const LockWaitWatch&) = delete;
  LockWaitWatch& operator=(const LockWaitWatch&) = delete;

  // Blocks until a connection waits for a lock or stopWatching() was called (a guard of a minute
  // keeps a broken test from hanging); true when someone waited.
  bool awaitWaiter() {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, std::chrono::minutes(1), [this] { return waits_ > 0 || stopped_; });
    return waits_ > 0;
  }
  void stopWatching() {
    std::lock_guard lock(mutex_);
    stopped_ = true;
    changed_.notify_all();
  }

 private:
  static sqlite3_vfs* base() {
    static sqlite3_vfs* const shared = sqlite3_vfs_find(nullptr);
    return shared;
  }
  static sqlite3_vfs& layer() {
    static sqlite3_vfs shared = [] {
      sqlite3_vfs vfs = *base();
      vfs.zName = "lock-wait-watch";
      vfs.xSleep = &sleep;
      return vfs;
    }();
    return shared;
  }
  static int sleep(sqlite3_vfs*, int micros) {
    LockWaitWatch* self = current_;
    if (self) {
      std::lock_guard lock(self->mutex_);
      ++self->waits_;
      self->changed_.notify_all();
    }
    return self && self->hurried_ ? micros : base()->xSleep(base(), micros);
  }

  static inline std::atomic<LockWaitWatch*> current_ = nullptr;
  const bool hurried_;
  std::mutex mutex_;
  std::condition_variable changed_;
  int waits_ = 0;
  bool stopped_ = false;
};

// Another connection to a file (the signed-in user's unless told) in the middle of a write, as the
// main loop is while it stores group members or the friend list. Like the app's own connections it
// waits for a lock another holds for a moment (the store's connection holds the file's shared lock
// between its tries for the write lock), so its begin and its commit do not fail by the moment
// they meet.
struct OtherWriter {
  explicit OtherWriter(const std::filesystem::path& file = signedInUsersFile())
      : db(file.string(), SQLite::OPEN_READWRITE, 10000), transaction(db, SQLite::TransactionBehavior::IMMEDIATE) {}
  SQLite::Database db;
  SQLite::Transaction transaction;
};

// Another connection that has a file (the signed-in user's unless told) whole: no other connection
// reads or writes it until it lets go.
struct FileHolder {
  explicit FileHolder(const std::filesystem::path& file = signedInUsersFile())
      : db(file.string(), SQLite::OPEN_READWRITE), transaction(db, SQLite::TransactionBehavior::EXCLUSIVE) {}
  SQLite::Database db;
  SQLite::Transaction transaction;
};

// Holds a file (FileHolder; the signed-in user's unless told) from the start of each statement that
// `takes` names until that statement has failed or the next other one starts, so that one read in the
// middle of a caller's work fails while what comes before and after it works. It hears the
// statements through the debug log, where each is written as it starts, before it asks for its
// lock, and again when it fails. With a hurried LockWaitWatch the held statement gives up at once.
class HoldsTheFileDuring {
 public:
  explicit HoldsTheFileDuring(std::function<bool(const std::string& sql)> takes,
                              std::filesystem::path file = signedInUsersFile()) {
    previous_ = sys::setDebugLogSink([state = state_, takes = std::move(takes), file = std::move(file)](const std::string& line) {
      std::lock_guard lock(state->mutex);
      const bool starts = line.rfind("SQL: ", 0) == 0;
      if (!starts || !takes(line.substr(5))) {
        state->holder.reset();  // rolled back
        return;
      }
      if (state->holder) return;
      try {
        state->holder.emplace(file);
        ++state->holds;
      } catch (const std::exception&) {
        // Another connection is in the middle of its work: this statement is not held.
      }
    });
  }
  ~HoldsTheFileDuring() {
    sys::setDebugLogSink(previous_);
    std::lock_guard lock(state_->mutex);
    state_->holder.reset();
  }
  HoldsTheFileDuring(const HoldsTheFileDuring&) = delete;
  HoldsTheFileDuring& operator=(const HoldsTheFileDuring&) = delete;

  int holds() {
    std::lock_guard lock(state_->mutex);
    return state_->holds;
  }

 private:
  struct State {
    std::mutex mutex;
    std::optional<FileHolder> holder;
    int holds = 0;
  };
  std::shared_ptr<State> state_ = std::make_shared<State>();
  sys::DebugLogSink previous_;
};
