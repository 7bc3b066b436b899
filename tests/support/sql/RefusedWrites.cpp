/*
 * Puts a file layer in front of SQLite's own, to note writes and syncs and to refuse growth after
 * a set number of writes. As the default layer it opens each file through the base layer and
 * passes calls on to it, with writes and syncs stopping here first. A trace hook set on each new
 * connection records the statement that starts, and the next writes are filed under it. The static
 * callbacks find their object through one shared pointer, so only one object can be in effect at a
 * time.
 */
#include "support/sql/RefusedWrites.h"

#include <cstddef>
#include <new>

namespace {

// A file of the layer: the layer's methods in front, SQLite's own file, which the base layer opens,
// in the room after them.
sqlite3_file* realOf(sqlite3_file* file) { return reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(file) + sizeof(sqlite3_file)); }

// The base layer's methods expect their own file object, so they get the inner file and not the
// wrapper. The ## drops the comma when a call has no further arguments.
#define ON_REAL(call, ...) realOf(file)->pMethods->call(realOf(file), ##__VA_ARGS__)

int closeFile(sqlite3_file* file) { return ON_REAL(xClose); }
int readFile(sqlite3_file* file, void* data, int amount, sqlite3_int64 offset) { return ON_REAL(xRead, data, amount, offset); }
int truncateFile(sqlite3_file* file, sqlite3_int64 size) { return ON_REAL(xTruncate, size); }
int fileSize(sqlite3_file* file, sqlite3_int64* size) { return ON_REAL(xFileSize, size); }
int lockFile(sqlite3_file* file, int level) { return ON_REAL(xLock, level); }
int unlockFile(sqlite3_file* file, int level) { return ON_REAL(xUnlock, level); }
int checkLock(sqlite3_file* file, int* out) { return ON_REAL(xCheckReservedLock, out); }
int control(sqlite3_file* file, int op, void* arg) { return ON_REAL(xFileControl, op, arg); }
int sectorSize(sqlite3_file* file) { return ON_REAL(xSectorSize); }
int characteristics(sqlite3_file* file) { return ON_REAL(xDeviceCharacteristics); }
int shmMap(sqlite3_file* file, int page, int size, int extend, void volatile** out) {
  return ON_REAL(xShmMap, page, size, extend, out);
}
int shmLock(sqlite3_file* file, int offset, int n, int flags) { return ON_REAL(xShmLock, offset, n, flags); }
void shmBarrier(sqlite3_file* file) { ON_REAL(xShmBarrier); }
int shmUnmap(sqlite3_file* file, int remove) { return ON_REAL(xShmUnmap, remove); }
int fetch(sqlite3_file* file, sqlite3_int64 offset, int amount, void** out) { return ON_REAL(xFetch, offset, amount, out); }
int unfetch(sqlite3_file* file, sqlite3_int64 offset, void* page) { return ON_REAL(xUnfetch, offset, page); }

#undef ON_REAL

}  // namespace

RefusedWrites::RefusedWrites(std::optional<int> taken) : taken_(taken) {
  current_ = this;
  // Evaluating layer() first looks up the default of that moment and keeps it as the base. Looked
  // up after the registration, the base would be this layer itself and its calls would never end.
  sqlite3_vfs_register(&layer(), 1);
  sqlite3_auto_extension(reinterpret_cast<void (*)()>(&watch));
}

RefusedWrites::~RefusedWrites() {
  sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(&watch));
  // The base becomes the default again before the layer is taken out, since SQLite otherwise picks
  // a new default of its own choosing.
  sqlite3_vfs_register(base(), 1);
  sqlite3_vfs_unregister(&layer());
  // Files still open keep the layer's methods; with no current object their writes and syncs go
  // straight to the base.
  current_ = nullptr;
}

std::vector<std::string> RefusedWrites::writes() const {
  std::lock_guard lock(mutex_);
  return writes_;
}

int RefusedWrites::refused() const {
  std::lock_guard lock(mutex_);
  return refused_;
}

int RefusedWrites::syncs() const {
  std::lock_guard lock(mutex_);
  return syncs_;
}

sqlite3_vfs* RefusedWrites::base() {
  static sqlite3_vfs* const shared = sqlite3_vfs_find(nullptr);
  return shared;
}

sqlite3_vfs& RefusedWrites::layer() {
  static sqlite3_vfs shared = [] {
    sqlite3_vfs vfs = *base();
    vfs.zName = "refused-writes";
    // SQLite allocates this many bytes for a file, so it must cover both parts: with an 8-byte
    // wrapper and a base that asks for 120, it is 128.
    vfs.szOsFile = int(sizeof(sqlite3_file)) + base()->szOsFile;
    vfs.xOpen = &open;
    return vfs;
  }();
  return shared;
}

int RefusedWrites::open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
  static const sqlite3_io_methods methods = {
      3,        &closeFile, &readFile,   &write,        &truncateFile, &sync, &fileSize,
      &lockFile, &unlockFile, &checkLock, &control,   &sectorSize,   &characteristics,
      &shmMap,  &shmLock,   &shmBarrier, &shmUnmap,    &fetch,        &unfetch};
  // SQLite may close a file whose open failed if its methods are set, so they stay null until the
  // base has opened it.
  file->pMethods = nullptr;
  const int rc = base()->xOpen(base(), name, realOf(file), flags, outFlags);
  if (rc == SQLITE_OK) file->pMethods = &methods;
  return rc;
}

int RefusedWrites::write(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset) {
  if (RefusedWrites* self = current_) {
    std::lock_guard lock(self->mutex_);
    self->writes_.push_back(self->running_);
    // A full disk has no room for more of a file; what the file holds can still be written over
    // (a journal played back into the pages the database has).
    sqlite3_int64 size = 0;
    // The write is already in the list, so with `taken_` at 2 the third is the first that can be
    // refused. In a file of 8192 bytes, 4096 bytes at offset 4096 end at 8192 and pass, while at
    // offset 8192 they would end at 12288 and are refused. A size that cannot be read also refuses
    // the write.
    if (self->taken_ && int(self->writes_.size()) > *self->taken_ &&
        (realOf(file)->pMethods->xFileSize(realOf(file), &size) != SQLITE_OK || offset + amount > size)) {
      ++self->refused_;
      return SQLITE_FULL;
    }
  }
  return realOf(file)->pMethods->xWrite(realOf(file), data, amount, offset);
}

int RefusedWrites::sync(sqlite3_file* file, int flags) {
  if (RefusedWrites* self = current_) {
    std::lock_guard lock(self->mutex_);
    // Counted before the base is asked, so a sync that fails counts too.
    ++self->syncs_;
  }
  return realOf(file)->pMethods->xSync(realOf(file), flags);
}

int RefusedWrites::traced(unsigned kind, void*, void*, void* text) {
  if (RefusedWrites* self = current_; self && kind == SQLITE_TRACE_STMT && text) {
    std::lock_guard lock(self->mutex_);
    // The text is copied because it belongs to SQLite and is needed later, when the writes come.
    self->running_ = static_cast<const char*>(text);
  }
  return 0;
}

// SQLite calls this as each connection opens; a result other than SQLITE_OK would make the open
// fail.
int RefusedWrites::watch(sqlite3* db, char**, const sqlite3_api_routines*) {
  sqlite3_trace_v2(db, SQLITE_TRACE_STMT, &traced, nullptr);
  return SQLITE_OK;
}
