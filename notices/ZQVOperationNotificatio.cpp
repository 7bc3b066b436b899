/*
 * Puts the received, sent and per-class notice tables behind one interface that answers empty
 * results without a signed-in user. Unread sums are cached per user and database file: reading a
 * sum works it out when it is missing, storing or deleting a received notice works out all five
 * again, and marking a kind as read sets its sum to 0. A Batch postpones that recount until its
 * outermost scope ends. The cache is shared between threads under gSumsMutex, whereas the batch
 * state belongs to each thread. The counting queries run outside the mutex.
 */
#include "notices/ZQVOperationNotificatio.h"

#include <array>
#include <map>
#include <mutex>
#include <optional>

#include "accounts/ZQVClassInfoModel.h"
#include "accounts/ZQVLoginUserInfoModel.h"
#include "accounts/ZQVUserInformation.h"
#include "foundation/ZQVCustomExtra.h"
#include "notices/NoticeUser.h"
#include "notices/ZQVNotificationDatabaseOperation.h"
#include "notices/ZQVNotificationModel.h"
#include "notices/ZQVNotificationReceiveDB.h"
#include "notices/ZQVNotificationSendDB.h"
#include "notices/ZQVNotificationSessionDB.h"
#include "server/ServerHooks.h"

namespace operation_notification_detail {

using ReceiveDB = ZQVNotificationReceiveDB;

// The five sums in the order they are worked out: class, system, class-join application,
// homework, all-school. -1 marks a sum still to be worked out.
enum Sum { kClass, kSystem, kApply, kHomework, kAllSchool, kSumCount };
using Sums = std::array<long long, kSumCount>;

// Hold this for every call of sumsOf and for as long as the reference it returns is in use;
// resetCachedCounts destroys the entries those references point to.
std::mutex gSumsMutex;
std::map<std::string, Sums> gSums;

// Indexed by Sum, so the order must match the enum. Swapping two entries would cache one kind's
// sum under another's name.
long long (*const kCounters[kSumCount])() = {
    &ReceiveDB::getClassNotificationCount, &ReceiveDB::getSysNotificationCount,
    &ReceiveDB::addClassApplyNotificationCount, &ReceiveDB::getHomeWorkNotificationCount,
    &ReceiveDB::getAllSchoolNotificationCount,
};

std::optional<std::string> currentUserId() {
  auto userId = NoticeUser::current();
  if (!userId || userId->empty()) return std::nullopt;
  return userId;
}

// Sums belong to one user's table in one database file.
Sums& sumsOf(const std::string& userId) {
  // The newline keeps path and id apart. A user who is new to this file starts with five times -1,
  // so each sum is worked out when first asked for.
  const std::string key = ZQVNotificationDatabaseOperation::dbPath().string() + "\n" + userId;
  auto it = gSums.find(key);
  if (it == gSums.end()) it = gSums.emplace(key, Sums{-1, -1, -1, -1, -1}).first;
  return it->second;
}

// Replies stored on this thread whose sums are worked out once, when the outermost batch ends.
thread_local int tBatchDepth = 0;
// Set by recount and cleared when the outermost Batch ends. It stays false when nothing was stored
// or deleted, and such a batch then costs no counting.
thread_local bool tBatchRecount = false;

// Works every sum out again from `userId`'s table and keeps them under that user, also when
// another user signs in meanwhile.
void recountNow(const std::string& userId) {
  // The counters take no user argument, so this scope is what ties them to userId's table.
  NoticeUser::Scope scope(userId);
  Sums fresh{};
  for (int i = 0; i < kSumCount; ++i) fresh[i] = kCounters[i]();
  // Taken after the counting, so threads that only want a cached sum do not wait for five queries.
  // The five values are then replaced together.
  std::lock_guard lock(gSumsMutex);
  sumsOf(userId) = fresh;
}

// Storing 40 notices in one batch sets the flag 40 times and runs the five counters once, instead
// of 200 counter calls.
void recount(const std::string& userId) {
  if (tBatchDepth > 0) {
    tBatchRecount = true;
    return;
  }
  recountNow(userId);
}

// Answers from the cache when the sum is 0 or more. Otherwise it counts without the lock and then
// stores the result, so two threads may both count the same sum, which costs time only.
long long cachedSum(Sum which) {
  auto userId = currentUserId();
  if (!userId) return 0;
  {
    std::lock_guard lock(gSumsMutex);
    const long long cached = sumsOf(*userId)[which];
    if (cached >= 0) return cached;
  }
  NoticeUser::Scope scope(*userId);
  const long long worked = kCounters[which]();
  std::lock_guard lock(gSumsMutex);
  sumsOf(*userId)[which] = worked;
  return worked;
}

// The guard lives inside the if block, so the mutex is free again before markRead goes to the
// database. The four other sums are untouched.
void reset(Sum which, bool (*markRead)()) {
  if (auto userId = currentUserId()) {
    std::lock_guard lock(gSumsMutex);
    sumsOf(*userId)[which] = 0;
  }
  markRead();
}

// Read may be a function pointer or a lambda. Without a user it is not called, and Result{} is a
// null notice or an empty list.
template <typename Result, typename Read>
Result guarded(Read read) {
  if (!currentUserId()) return Result{};
  return read();
}

}  // namespace operation_notification_detail

using namespace operation_notification_detail;
using Op = ZQVOperationNotificatio;

// Inserts or updates by notieId. `inserted` becomes true only for a row newly written, so an
// update returns true with `inserted` false. It is cleared first, which gives it a value on the
// early returns as well.
bool Op::addReceiveModelToDB(const Notice& notice, bool* inserted) {
  if (inserted) *inserted = false;
  auto userId = currentUserId();
  if (!userId || !notice) return false;
  const auto look = ReceiveDB::readItem(notice->notieId);
  if (!look) return false;  // not known to be absent: an insert could make a second row
  const auto& stored = *look;
  bool written = false;
  if (stored && stored->notieId == notice->notieId) {
    // The stored unread state stands; the caller's own notice is left as it is.
    auto update = ZQVNotificationModel::initToObj(*notice);
    // A notice already read (stored "0") that arrives again with "1" stays "0"; without this line
    // it would turn unread again.
    update->unreadCount = stored->unreadCount;
    written = ReceiveDB::updateItem(update);
  } else {
    written = ReceiveDB::addItem(notice);
    if (inserted) *inserted = written;
  }
  recount(*userId);
  return written;
}

// A notice the user deleted answers true with isNew false: it counts as dealt with, though nothing
// is stored. False means it could not be checked or written, and the caller may try again.
bool Op::addDeliveredModelToDB(const Notice& notice, bool* isNew) {
  if (isNew) *isNew = false;
  if (!currentUserId() || !notice) return false;
  const auto deleted = ReceiveDB::wasDeleted(notice->notieId);
  if (!deleted) return false;  // it may be one the parent deleted: not stored, the pull asks again
  if (*deleted) return true;
  return addReceiveModelToDB(notice, isNew);
}

void Op::deleteReceiveItem(const Notice& notice) {
  auto userId = currentUserId();
  if (!userId || !notice) return;
  // Remembered before the row goes. If the work stops between the two steps, the notice is merely
  // still listed; in the reverse order a new delivery could bring it back.
  ReceiveDB::rememberDeleted(notice->notieId);
  ReceiveDB::deleteItem(notice->notieId, notice->classId);
  // A deleted unread notice must leave the badge at once.
  recount(*userId);
}

Op::Notice Op::getNewItem() { return guarded<Notice>(&ReceiveDB::getNewItem); }
Op::Notice Op::getSysNewItem() { return guarded<Notice>(&ReceiveDB::getSysNewItem); }
Op::Notice Op::getApplyClassNewItem() { return guarded<Notice>(&ReceiveDB::getAddApplyNewItem); }
Op::Notice Op::getHomeWorkNewItem() { return guarded<Notice>(&ReceiveDB::getHomeWorkNewItem); }
Op::Notice Op::getSchoolNewItem() { return guarded<Notice>(&ReceiveDB::getSchoolNewItem); }

Op::Notices Op::getReceiveClassNotificatioDB(long start) {
  return guarded<Notices>([&] { return ReceiveDB::getArrayStartItem(start); });
}
Op::Notices Op::getArraySysinStartItem(long start) {
  return guarded<Notices>([&] { return ReceiveDB::getArraySysinStartItem(start); });
}
Op::Notices Op::getArrayApplyStartItem(long start) {
  return guarded<Notices>([&] { return ReceiveDB::getArrayAddClassApplyStartItem(start); });
}
Op::Notices Op::getReceiveClassHomeWorkNotificatioDB(long start) {
  return guarded<Notices>([&] { return ReceiveDB::getArrayHomeWork(start); });
}
Op::Notices Op::getArrayAllSchoolStartItem(long start) {
  return guarded<Notices>([&] { return ReceiveDB::getArrayAllSchoolStartItem(start); });
}
Op::Notices Op::getReceiveClassNotificatioDB(const ZQVClassInfoModel& classInfo, long start) {
  return guarded<Notices>([&] { return ReceiveDB::getArray(classInfo.classId, start); });
}
Op::Notices Op::getReceiveClassHomeWorkNotificatioDB(const ZQVClassInfoModel& classInfo, long start) {
  return guarded<Notices>([&] { return ReceiveDB::getArrayHomeWorkClass(classInfo.classId, start); });
}
Op::Notices Op::getAllSchoolArray(const ZQVClassInfoModel& classInfo, long start) {
  return guarded<Notices>([&] { return ReceiveDB::getAllSchoolArray(classInfo.classId, start); });
}
Op::Notices Op::searchReceiveClassModel(const ZQVClassInfoModel& classInfo, const std::string& key) {
  return guarded<Notices>([&] { return ReceiveDB::searchClass(classInfo.classId, key); });
}

namespace operation_notification_detail {
// Each result is the class's newest notice carrying the session's unread count and change time;
// its sendTime stays its own. Sessions whose class has no stored notice are skipped, so the list
// can be shorter than the sessions.
ZQVOperationNotificatio::Notices newestOfSessions(const ZQVNotificationSessionDB::Sessions& sessions) {
  ZQVOperationNotificatio::Notices notices;
  for (const auto& session : sessions) {
    auto notice = ZQVNotificationReceiveDB::getNewItemClass(session->classId);
    if (!notice) continue;
    notice->unreadCount = session->unreadCount;
    notice->modifTime = session->modifTime;
    notices.push_back(notice);
  }
  return notices;
}
}  // namespace operation_notification_detail

Op::Notices Op::getSessionArr() {
  return guarded<Notices>([] { return newestOfSessions(ZQVNotificationSessionDB::getArray()); });
}
Op::Notices Op::searchSessionKey(const std::string& key) {
  return guarded<Notices>([&] { return newestOfSessions(ZQVNotificationSessionDB::searchKey(key)); });
}

// This and the four sums below query the table only when no cached value exists for the current
// user and database file.
long long Op::countReceiveSession() { return cachedSum(kClass); }
long long Op::countSysinReceiveSession() { return cachedSum(kSystem); }
long long Op::countApplyClassReceiveSession() { return cachedSum(kApply); }
long long Op::homeWorkNotificationCount() { return cachedSum(kHomework); }
long long Op::getAllSchoolNotificationCount() { return cachedSum(kAllSchool); }

// The Sum and the function passed here must name the same kind; otherwise one kind's badge would
// drop to 0 while another's rows became read.
void Op::updateClassNotificationCount() { reset(kClass, &ReceiveDB::updateClassNotificationCount); }
void Op::updateSysNotificationCount() { reset(kSystem, &ReceiveDB::updateSysNotificationCount); }
void Op::updateClassApplyNotificationCount() { reset(kApply, &ReceiveDB::updateClassApplyNotificationCount); }
void Op::updateHomeWorkNotificationCount() { reset(kHomework, &ReceiveDB::updateHomeWorkNotificationCount); }
void Op::updateAllSchoolNotificationCount() { reset(kAllSchool, &ReceiveDB::updateAllSchoolNotificationCount); }

// Hands over the caller's own object, not a copy, so the fillUp in ZQVNotificationSendDB acts on
// that object. No recount follows, because the sums cover received notices only.
void Op::addSendModelToDB(const SentNotice& notice) {
  if (!currentUserId() || !notice) return;
  const auto look = ZQVNotificationSendDB::readItem(notice->notieId);
  if (!look) return;  // not known to be absent: an insert could make a second row
  const auto& stored = *look;
  if (stored && stored->notieId == notice->notieId) {
    ZQVNotificationSendDB::updateItem(notice);
  } else {
    ZQVNotificationSendDB::addItem(notice);
  }
}

void Op::deleteSendItem(const SentNotice& notice) {
  if (currentUserId() && notice) ZQVNotificationSendDB::deleteItem(notice->notieId);
}

Op::SentNotices Op::getSendArrayStartItem(long start) {
  return guarded<SentNotices>([&] { return ZQVNotificationSendDB::getArrayStartItem(start); });
}
Op::SentNotices Op::getArrayStartItem(long start, long count) {
  return guarded<SentNotices>([&] { return ZQVNotificationSendDB::getArrayStartItem(start, count); });
}
Op::SentNotices Op::searchSendKey(const std::string& key) {
  return guarded<SentNotices>([&] { return ZQVNotificationSendDB::searchKey(key); });
}

// The fixed id "0" makes this repeatable: a second call updates the same row and keeps its read
// state. The user is entered as the sender, so getNewItemNotieId, which looks for notices from
// somebody else, passes over it.
void Op::welcomeApp() {
  auto userId = currentUserId();
  if (!userId) return;
  auto user = ZQVUserInformation::loginUser();
  // Name and avatar are then left empty rather than taken from another account.
  if (user && user->userId.value_or("") != *userId) user = nullptr;  // stored for a user since gone
  auto notice = std::make_shared<ZQVNotificationModel>();
  notice->notieId = "0";
  notice->loginUserId = *userId;
  notice->sendUserId = *userId;
  notice->sendRealName = user ? user->realName.value_or("") : "";
  notice->sendAvatar = user ? user->avatar.value_or("") : "";
  notice->title = kWelcomeText;
  notice->content = kWelcomeText;
  notice->sendTime = ZQVCustomExtra::getFirstRunTime();
  notice->modifTime = notice->sendTime;
  notice->status = "-1";
  notice->pushType = "2";
  notice->unreadCount = "1";
  notice->fillUp();
  addReceiveModelToDB(notice);
}

// Stores a fixed sample notice under id "1". Calling it again updates that row, and a sample
// already read stays read.
void Op::testDataReceive() {
  auto userId = currentUserId();
  if (!userId) return;
  auto notice = std::make_shared<ZQVNotificationModel>();
  notice->notieId = "1";
  notice->loginUserId = *userId;
  notice->classId = "111111";
  notice->className = "809班";
  notice->pushType = "2";
  notice->title = "系统通知";
  notice->content = "系统通知";
  notice->sendTime = ZQVCustomExtra::getFirstRunTime();
  notice->modifTime = notice->sendTime;
  notice->unreadCount = "1";
  notice->fillUp();
  addReceiveModelToDB(notice);
}

// The depth is counted per thread, so a Batch must end on the thread that began it, and other
// threads go on recounting at once.
Op::Batch::Batch() { ++tBatchDepth; }

Op::Batch::~Batch() {
  // With two nested batches the inner end lowers the depth from 2 to 1 and returns; the outer one
  // reaches 0 and recounts if the flag is set.
  if (--tBatchDepth > 0 || !tBatchRecount) return;
  tBatchRecount = false;
  if (auto userId = currentUserId()) recountNow(*userId);
}

// Drops the sums of all users and files, leaving the tables alone. The next request for a sum
// works it out afresh.
void Op::resetCachedCounts() {
  std::lock_guard lock(gSumsMutex);
  gSums.clear();
}
