/*
 * Stands between the app and the feed's table, adding a cache of unread sums. Storing an item
 * recounts the sum for its owner, marking everything read sets it to 0, and reading it asks the
 * database just once per key. Items and domains are passed on to ZQVStudyDynamicDB without being
 * cached. The cache is shared by all threads and guarded by one mutex.
 */
#include "studyfeed/feed/ZQVOperationStudyDynamic.h"

#include <map>
#include <mutex>
#include <optional>

#include "server/ServerHooks.h"
#include "studyfeed/feed/ZQVStudyDynamicDB.h"
#include "studyfeed/feed/ZQVStudyDynamicDatabaseOperation.h"
#include "studyfeed/feed/ZQVStudyDynamicModel.h"

namespace operation_study_dynamic_detail {

// Unread sums counted so far, per parent; the pull writes from its queue, screens read on main.
struct UnreadCache {
  std::mutex mutex;
  // Keyed by what cacheKeyOf returns, not by the bare user id.
  std::map<std::string, long long> counts;
};

UnreadCache& unreadCache() {
  // A function static is built on first use, and the language makes that first use thread-safe.
  static UnreadCache cache;
  return cache;
}

// The argument named userId must be a full key from cacheKeyOf; a bare id would land in an entry
// that is never looked up.
void setCached(const std::string& userId, long long count) {
  auto& cache = unreadCache();
  std::lock_guard guard(cache.mutex);
  cache.counts[userId] = count;
}

// The cache's key: the parent, in the database file in use (a new sandbox starts afresh).
std::optional<std::string> cacheKeyOf(const std::string& userId) {
  // Without an id there is no key, and callers take that as nobody being signed in.
  if (userId.empty()) return std::nullopt;
  return ZQVStudyDynamicDatabaseOperation::dbPath().string() + "\n" + userId;
}

// Returns the cache key of the signed-in parent, not the plain id, so it must not be used in a
// query.
std::optional<std::string> signedInId() { return cacheKeyOf(signedInUserId().value_or("")); }

}  // namespace operation_study_dynamic_detail

using namespace operation_study_dynamic_detail;

bool ZQVOperationStudyDynamic::addStudyDynamicModelToDB(const std::shared_ptr<ZQVStudyDynamicModel>& item) {
  return addStudyDynamicModelToDB(item, signedInUserId().value_or(""));
}

bool ZQVOperationStudyDynamic::addStudyDynamicModelToDB(const std::shared_ptr<ZQVStudyDynamicModel>& item,
                                                        const std::string& owner) {
  auto key = cacheKeyOf(owner);
  if (!key || !item) return false;
  const auto look = ZQVStudyDynamicDB::readItem(item->noticeId, owner);
  if (!look) return false;  // not known to be absent: an insert could make a second row
  const auto& stored = *look;
  bool written = false;
  if (stored && stored->noticeId == item->noticeId) {
    // An item that comes again (a pull asking once more) must not make a read item unread.
    auto update = std::make_shared<ZQVStudyDynamicModel>(*item);
    // updateItem writes the unread column too, so the stored mark is carried over: stored "0" and
    // arriving "1" stays "0". Both this and the fillUp in updateItem work on the copy.
    update->unreadCount = stored->unreadCount;
    written = ZQVStudyDynamicDB::updateItem(update, owner);
  } else {
    written = ZQVStudyDynamicDB::addItem(item, owner);
  }
  // The key belongs to the owner, so a pull that ends after another parent signed in does not
  // touch that parent's sum.
  setCached(*key, ZQVStudyDynamicDB::getStudyDynamicUnreadCount(owner));
  return written;
}

std::vector<std::shared_ptr<ZQVStudyDynamicModel>> ZQVOperationStudyDynamic::getStudyDynamicArrayStartItem(
    long long offset) {
  if (!signedInId()) return {};
  return ZQVStudyDynamicDB::getArrayStartItem(offset);
}

std::vector<std::shared_ptr<ZQVStudyDynamicModel>> ZQVOperationStudyDynamic::getArrayStartItem(long long offset,
                                                                                               long long count) {
  if (!signedInId()) return {};
  return ZQVStudyDynamicDB::getArrayStartItem(offset, count);
}

long long ZQVOperationStudyDynamic::getStudyDynamicUnreadCount() {
  auto userId = signedInId();
  if (!userId) return 0;
  {
    // The scope releases the mutex before the query. setCached below locks the same mutex, which
    // is not recursive, so holding it any longer would deadlock.
    auto& cache = unreadCache();
    std::lock_guard guard(cache.mutex);
    if (auto it = cache.counts.find(*userId); it != cache.counts.end()) return it->second;
  }
  const long long count = ZQVStudyDynamicDB::getStudyDynamicUnreadCount();
  setCached(*userId, count);
  return count;
}

void ZQVOperationStudyDynamic::updateStudyDynamicCount() {
  if (auto userId = signedInId()) setCached(*userId, 0);
  ZQVStudyDynamicDB::updateStudyDynamicCount();
}

void ZQVOperationStudyDynamic::updateDataServerDomain(const std::string& domain) {
  ZQVStudyDynamicDB::updateDataServerDomain(domain);
}

void ZQVOperationStudyDynamic::updateDataServerDomain(const std::string& domain, const std::string& owner) {
  ZQVStudyDynamicDB::updateDataServerDomain(domain, owner);
}
