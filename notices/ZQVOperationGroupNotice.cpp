/*
 * Keeps the bulletin table, the per-group summary rows and a cached total of unread bulletins in
 * step. A change goes to the bulletin table first, then to the group's summary row, and last to
 * the cache, because each step is worked out from the one before. Changes and summary listings
 * hold the database across all their steps. The cache has a mutex of its own, taken only briefly,
 * and is matched against the user id before it is used.
 */
#include "notices/ZQVOperationGroupNotice.h"

#include <mutex>
#include <optional>

#include "notices/NoticeUser.h"
#include "notices/ZQVGRoupNoticeSessionDB.h"
#include "notices/ZQVGroupNoticeDatabaseOperation.h"
#include "notices/ZQVGroupNoticeReceiveDB.h"
#include "server/ServerHooks.h"

namespace group_notice_facade_detail {

using GroupNotices = ZQVOperationGroupNotice::Notices;

std::optional<std::string> groupNoticeUser() {
  auto userId = NoticeUser::current();
  if (!userId || userId->empty()) return std::nullopt;
  return userId;
}

// The cached unread sum and whose it is.
struct UnreadCache {
  // Guards the two fields below, which are written together so that a sum is never paired with
  // another user's id.
  std::mutex mutex;
  std::string userId;
  long long sum = -1;  // -1: not computed yet
};

// There is one slot for the whole process: storing a sum for a second user replaces the first
// user's.
UnreadCache& unreadCache() {
  static UnreadCache cache;
  return cache;
}

void storeUnreadSum(const std::string& userId, long long sum) {
  auto& cache = unreadCache();
  std::lock_guard guard(cache.mutex);
  cache.userId = userId;
  cache.sum = sum;
}

// The row's count and time replace the bulletin's own: a newest bulletin with count "1" in a group
// whose row says "5" is listed with "5". Groups without a stored bulletin are left out, and the
// order of the rows is kept.
GroupNotices sessionsWithNewest(const ZQVGRoupNoticeSessionDB::Sessions& sessions) {
  GroupNotices notices;
  for (const auto& session : sessions) {
    auto newest = ZQVGroupNoticeReceiveDB::getNewItemClass(session->groupid);
    if (!newest) continue;
    newest->unreadCount = session->unreadCount;
    newest->sendTime = session->sendTime;
    notices.push_back(newest);
  }
  return notices;
}

}  // namespace group_notice_facade_detail

using namespace group_notice_facade_detail;

// Works on a copy, so the caller's bulletin is not altered. The bulletin is written before the
// group's sum is read, so that the sum includes it.
void ZQVOperationGroupNotice::addReceiveModelToDB(const ZQVGroupNoticeModel& notice) {
  auto userId = groupNoticeUser();
  if (!userId) return;
  auto hold = ZQVGroupNoticeDatabaseOperation::openDatabase();
  auto copy = std::make_shared<ZQVGroupNoticeModel>(notice);
  // A look that fails is not "absent": an insert on it could make a second row, and a sum that
  // could not be read is not 0.
  const auto stored = ZQVGroupNoticeReceiveDB::readItem(copy->noticeid, copy->groupid);
  if (!stored) return;
  if (*stored) {
    ZQVGroupNoticeReceiveDB::updateItem(copy);
  } else {
    ZQVGroupNoticeReceiveDB::addItem(copy);
  }
  // Three cases: an existing row gets a new sum and keeps its other fields, a missing row is made
  // from the bulletin itself, and a failed read changes no row.
  const auto session = ZQVGRoupNoticeSessionDB::readItem(copy->groupid);
  if (session && *session) {
    if (auto unread = ZQVGroupNoticeReceiveDB::readClassUnreadCount(copy->groupid)) {
      (*session)->unreadCount = *unread;
      ZQVGRoupNoticeSessionDB::updateItem(*session);
    }
  } else if (session) {
    ZQVGRoupNoticeSessionDB::addItem(copy);
  }
  storeUnreadSum(*userId, ZQVGRoupNoticeSessionDB::countSession());
}

void ZQVOperationGroupNotice::deleteReceiveItem(const ZQVGroupNoticeModel& notice) {
  auto userId = groupNoticeUser();
  if (!userId) return;
  auto hold = ZQVGroupNoticeDatabaseOperation::openDatabase();
  ZQVGroupNoticeReceiveDB::deleteItem(notice.noticeid, notice.groupid);
  // Read after the deletion, so newest is a remaining bulletin. It is then written as the group's
  // row, carrying the group's sum in place of its own count.
  auto session = ZQVGRoupNoticeSessionDB::getItem(notice.groupid);
  auto newest = ZQVGroupNoticeReceiveDB::getNewItemClass(notice.groupid);
  if (session && newest) {
    // The group's sum as stored now: deleting a bulletin twice, or one never stored, lowers nothing.
    if (auto unread = ZQVGroupNoticeReceiveDB::readClassUnreadCount(notice.groupid)) {
      newest->unreadCount = *unread;
      ZQVGRoupNoticeSessionDB::updateItem(newest);
    }
  }
  storeUnreadSum(*userId, ZQVGRoupNoticeSessionDB::countSession());
}

// Without a user the cache is also emptied. A cached 0 is a valid answer; only -1 or another
// user's id leads to the database.
long long ZQVOperationGroupNotice::countReceiveSession() {
  auto userId = groupNoticeUser();
  auto& cache = unreadCache();
  if (!userId) {
    std::lock_guard guard(cache.mutex);
    cache.userId.clear();
    cache.sum = -1;
    return 0;
  }
  {
    // This guard ends before the database is opened. The storing methods take the database first
    // and the mutex second, so holding the mutex while waiting for the database could deadlock.
    std::lock_guard guard(cache.mutex);
    if (cache.sum >= 0 && cache.userId == *userId) return cache.sum;
  }
  auto hold = ZQVGroupNoticeDatabaseOperation::openDatabase();
  const long long sum = ZQVGRoupNoticeSessionDB::countSession();
  storeUnreadSum(*userId, sum);
  return sum;
}

GroupNotices ZQVOperationGroupNotice::getReceiveNotificatioDBItem(long start) {
  if (!groupNoticeUser()) return {};
  return ZQVGroupNoticeReceiveDB::getArrayStartItem(start);
}

GroupNotices ZQVOperationGroupNotice::getReceiveClassNotificatioDB(const ZQVGroupNoticeModel& notice, long start) {
  if (!groupNoticeUser()) return {};
  return ZQVGroupNoticeReceiveDB::getArray(notice.groupid, start);
}

GroupNotices ZQVOperationGroupNotice::searchKey(const std::string& key) {
  if (!groupNoticeUser()) return {};
  return ZQVGroupNoticeReceiveDB::searchKey(key);
}

GroupNotices ZQVOperationGroupNotice::getSessionArr() {
  if (!groupNoticeUser()) return {};
  // Held across the list and the look-ups per group, so the rows and bulletins come from one state
  // of the database.
  auto hold = ZQVGroupNoticeDatabaseOperation::openDatabase();
  return sessionsWithNewest(ZQVGRoupNoticeSessionDB::getArray());
}

GroupNotices ZQVOperationGroupNotice::searchSessionKey(const std::string& key) {
  if (!groupNoticeUser()) return {};
  auto hold = ZQVGroupNoticeDatabaseOperation::openDatabase();
  return sessionsWithNewest(ZQVGRoupNoticeSessionDB::searchKey(key));
}
