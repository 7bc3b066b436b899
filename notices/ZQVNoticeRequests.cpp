#include "notices/ZQVNoticeRequests.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <algorithm>
#include <mutex>
#include <optional>

#include "notices/NoticeUser.h"
#include "notices/ZQVActivityNotificationDB.h"
#include "notices/ZQVActivityNotificationModel.h"
#include "notices/ZQVNotificationDatabaseOperation.h"
#include "notices/ZQVNotificationModel.h"
#include "notices/ZQVNotificationReceiveDB.h"
#include "notices/ZQVOperationNotificatio.h"
#include "server/ServerHooks.h"
#include "server/SharedReply.h"
#include "server/ZQVUserDefaults.h"
#include "studyfeed/feed/ZQVOperationStudyDynamic.h"
#include "studyfeed/feed/ZQVStudyDynamicDB.h"
#include "studyfeed/feed/ZQVStudyDynamicModel.h"
#include "sys/DispatchQueue.h"
#include "sys/Json.h"
#include "sys/NotificationCenter.h"
#include "sys/Text.h"
#include "sys/UserDefaults.h"

namespace notice_requests_detail {

void postNotice(const char* name) { sys::NotificationCenter::defaultCenter().post(name); }

// The notice lists reload on "MSG_NOTIFICATIONLISTSHOWVIEW": it reaches them on the main loop, one
// post a pass, then `then` runs.
void postListShowViewsThen(int count, std::function<void()> then) {
  if (count <= 0) {
    if (then) sys::mainQueue().async(std::move(then));
    return;
  }
  sys::mainQueue().async([count, then = std::move(then)]() mutable {
    postNotice(kMsgNotificationListShowView);
    postListShowViewsThen(count - 1, std::move(then));
  });
}

bool nonEmptyArray(const sys::Json& reply, const char* key) {
  if (!reply.is_object()) return false;
  auto it = reply.find(key);
  return it != reply.end() && it->is_array() && !it->empty();
}

// The kind's conversation row, swiped off by `userId`, shows again: a new notice of it arrived.
void showRowOf(const std::string& kind, const std::string& userId) {
  if (kind == "1") ZQVUserDefaults::setClassNotificationChatListHide(false, userId);
  if (kind == "2") ZQVUserDefaults::setSysNotificationChatListHide(false, userId);
  if (kind == "7") ZQVUserDefaults::setAddClassNotificationChatListHide(false, userId);
  if (kind == "4") ZQVUserDefaults::setHomeWorkChatListHide(false, userId);
  if (kind == "8") ZQVUserDefaults::setAllSchoolNotificationChatListHide(false, userId);
}

// Whether a pulled message can be stored: a dictionary with a non-empty id.
bool usableMessage(const sys::Json& message) {
  return message.is_object() && !ZQVNotificationBaseModel::textOf(message, "noticeId").empty();
}

// Messages of a reply written in one transaction: one flush to disk a group instead of one a
// message, and the connection is let go between groups, so a reader elsewhere waits one group at most.
constexpr std::ptrdiff_t kMessagesPerCommit = 25;

// Where the next pull of a user starts when a pull's messages could not all be stored (a commit
// refused by a full disk or a locked file): the "lastId" that pull was sent with. Pulling from the
// newest stored id would skip the messages older than it that were not stored; a message that
// comes twice is stored once. Kept in the settings store, so a relaunch still asks again.
class PullRedo {
 public:
  // The id to pull from: `lastId`, or the redo point when that is older.
  static std::string from(const std::string& userId, const std::string& lastId) {
    std::lock_guard lock(mutex_);
    auto redo = sys::UserDefaults::standard().stringForKey(key(userId));
    return redo && sys::integerValue(*redo) < sys::integerValue(lastId) ? *redo : lastId;
  }
  // After a pull sent with `lastId`: a pull that stored everything clears a redo point it reached
  // back to; one that did not keeps the older of the two.
  static void settle(const std::string& userId, const std::string& lastId, bool storedAll) {
    std::lock_guard lock(mutex_);
    auto& store = sys::UserDefaults::standard();
    auto redo = store.stringForKey(key(userId));
    const bool covered = !redo || sys::integerValue(lastId) <= sys::integerValue(*redo);
    if (storedAll) {
      if (redo && covered) store.removeObject(key(userId));
      return;
    }
    if (!covered) return;
    store.setObject(lastId, key(userId));
    store.synchronize();
  }

 private:
  static std::string key(const std::string& userId) { return "NOTICE_PULL_REDO_FROM_" + userId; }
  static inline std::mutex mutex_;
};

bool committed(SQLite::Transaction& transaction) {
  try {
    transaction.commit();
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

struct StoredReply {
  // "MSG_NOTIFICATIONLISTSHOWVIEW" posts owed: one for the reply's messages, whatever their number
  // (a list reloads its newest notice, which is the same after the last message as after each), and
  // one for the welcome notice.
  int posts = 0;
  // False when some of the reply's messages are not on the phone (a write or a commit failed).
  bool all = true;
};

// Stores a reply's messages and, when there is no system notice, the welcome notice.
StoredReply storeMsgsList(const sys::Json& reply) {
  // The sums come out the same after the last message as after each: they are worked out once.
  ZQVOperationNotificatio::Batch batch;
  bool stored = false;
  bool all = true;
  if (nonEmptyArray(reply, "data")) {
    const auto& messages = reply["data"];
    for (auto from = messages.begin(); from != messages.end();) {
      const auto to = from + std::min<std::ptrdiff_t>(kMessagesPerCommit, messages.end() - from);
      std::optional<SharedDatabase::Lock> db(ZQVNotificationDatabaseOperation::openDatabase());
      std::optional<SQLite::Transaction> transaction;
      try {
        if (*db) transaction.emplace(**db);
      } catch (const std::exception&) {
        // Stored message by message instead.
      }
      if (!transaction) db.reset();
      for (; from != to; ++from) {
        if (!usableMessage(*from)) continue;
        all = ZQVMessagesRequest::dealPushMessage(*from) && all;
        stored = true;
      }
      if (transaction && !committed(*transaction)) {
        all = false;
        break;  // the rest comes again with the next pull
      }
    }
  }
  StoredReply result{stored ? 1 : 0, all};
  if (!ZQVOperationNotificatio::getSysNewItem()) {
    ZQVOperationNotificatio::welcomeApp();
    ++result.posts;
  }
  return result;
}

}  // namespace notice_requests_detail

using namespace notice_requests_detail;

// --- ZQVMessagesRequest ---

std::shared_ptr<ZQVMessagesRequest> ZQVMessagesRequest::messagesRequestNetWork() {
  return std::make_shared<ZQVMessagesRequest>();
}

void ZQVMessagesRequest::messagesAction(Success success, Failure error, const sys::Json& params) {
  operationAction(std::move(success), std::move(error), [](const sys::Json&) {}, "/02/5/0", params, false);
}

std::string ZQVMessagesRequest::lastIdOf(const std::string& receivedId, const std::string& feedId) {
  return sys::integerValue(receivedId) < sys::integerValue(feedId) ? feedId : receivedId;
}

sys::Json ZQVMessagesRequest::msgListParams() {
  const std::string received = ZQVNotificationReceiveDB::getNewItemNotieId().value_or("0");
  const std::string feed = ZQVStudyDynamicDB::getNewItemNotieId().value_or("0");
  const std::string userId = signedInUserId().value_or("");
  sys::Json params = sys::Json::object();
  params["userId"] = userId;
  params["lastId"] = PullRedo::from(userId, lastIdOf(received, feed));
  params["objectType"] = "0";
  params["classIds"] = sys::Json::array();
  params["noticeTypes"] = sys::Json::array({"1", "2", "4", "7", "8", "9"});
  params["startDate"] = ZQVUserDefaults::getUserFirstLoginTime();
  params["status"] = "";
  return params;
}

void ZQVMessagesRequest::requestWithMsgList(std::function<void()> done) {
  auto finish = [done] {
    if (done) done();
  };
  auto queue = sys::DispatchQueue::serial("MSG_LIST_QUEUE");
  queue->async([queue, finish] {
    const auto userId = signedInUserId();
    const sys::Json params = msgListParams();
    const std::string lastId = params["lastId"].get<std::string>();
    auto request = messagesRequestNetWork();
    request->messagesAction(
        [request, queue, finish, userId, lastId](const sys::Json& reply) {
          // A reply for a user who has gone belongs to nobody here now.
          if (!userId || signedInUserId() != userId) return finish();
          // A long reply stored here would hold the main loop: it is stored on the pull's queue,
          // for the user the pull began for, whoever is signed in by then. The queue shares the
          // parsed reply; a copy of a thousand messages would itself be a long pass.
          queue->async([reply = sharedReply(reply), finish, userId = *userId, lastId] {
            StoredReply stored;
            {
              NoticeUser::Scope scope(userId);
              stored = storeMsgsList(*reply);
            }
            PullRedo::settle(userId, lastId, stored.all);
            const int posts = stored.posts;
            const bool any = nonEmptyArray(*reply, "data");
            postListShowViewsThen(posts, [finish, any] {
              if (any) postNotice(kRefreshWithChatListExchanged);
              finish();
            });
          });
        },
        [request, finish](const sys::Json&, const sys::Error&) { finish(); }, params);
  });
}

void ZQVMessagesRequest::getMsgsListFinishResult(const sys::Json& reply) {
  postListShowViewsThen(storeMsgsList(reply).posts, nullptr);
}

bool ZQVMessagesRequest::dealPushMessage(const sys::Json& message) {
  if (!usableMessage(message)) return false;
  const std::string kind = ZQVNotificationBaseModel::textOf(message, "noticeType");
  if (kind == "9") {
    auto item = ZQVStudyDynamicModel::studyDynamicWithDic(message);
    item->unreadCount = "1";
    item->loginUserId = NoticeUser::current().value_or("");
    // Into the feed of the user the pull began for, as its notices are.
    const bool written = ZQVOperationStudyDynamic::addStudyDynamicModelToDB(item, item->loginUserId);
    ZQVOperationStudyDynamic::updateDataServerDomain(item->dataServerDomain, item->loginUserId);
    return written;
  }
  auto notice = ZQVNotificationModel::initDictionary(message);
  notice->unreadCount = "1";
  bool isNew = false;
  const bool written = ZQVOperationNotificatio::addDeliveredModelToDB(notice, &isNew);
  // A notice delivered again (every pull may bring back what is stored, or what the parent
  // deleted) leaves a row she swiped off hidden; only a new one brings it back, for the user the
  // notice was stored for.
  if (isNew) showRowOf(notice->pushType, NoticeUser::current().value_or(""));
  return written;
}

// --- Read marks, details, count, delete ---

std::shared_ptr<ZQVNotificationModificationStatusRequest>
ZQVNotificationModificationStatusRequest::notificationModificationStatusRequestNetWork() {
  return std::make_shared<ZQVNotificationModificationStatusRequest>();
}

void ZQVNotificationModificationStatusRequest::notificationModificationStatusAction(Success success, Failure error,
                                                                                   const sys::Json& params) {
  operationAction(std::move(success), std::move(error), [](const sys::Json&) {}, "/02/2", params, false);
}

void ZQVNotificationModificationStatusRequest::notificationModificationAllStatusAction(Success success, Failure error,
                                                                                      const sys::Json& params) {
  operationAction(std::move(success), std::move(error), [](const sys::Json&) {}, "/02/10", params, false);
}

void ZQVNotificationModificationStatusRequest::modificationNotificationReadStatus(const std::string& kind) {
  auto request = notificationModificationStatusRequestNetWork();
  const sys::Json params = {
      {"userId", signedInUserId().value_or("")}, {"status", "4"}, {"noticeTypes", sys::Json::array({kind})}};
  request->notificationModificationAllStatusAction([request](const sys::Json&) {},
                                                   [request](const sys::Json&, const sys::Error&) {}, params);
}

std::shared_ptr<ZQVNotificationDetailRequest> ZQVNotificationDetailRequest::notificationDetailRequestNetWork() {
  return std::make_shared<ZQVNotificationDetailRequest>();
}

void ZQVNotificationDetailRequest::notificationDetailAction(Success success, Failure error, const sys::Json& params) {
  operationAction(std::move(success), std::move(error), [](const sys::Json&) {}, "/02/3", params, false);
}

std::shared_ptr<ZQVNotificationCountToServerRequest>
ZQVNotificationCountToServerRequest::notificationCountToServerRequestNetWork() {
  return std::make_shared<ZQVNotificationCountToServerRequest>();
}

void ZQVNotificationCountToServerRequest::notificationCountToServerRequestAction(Success success, Failure error,
                                                                                const sys::Json& params) {
  operationAction(std::move(success), std::move(error), [](const sys::Json&) {}, "/02/9", params, false);
}

void ZQVNotificationCountToServerRequest::notificationCountToServer(const std::string& count) {
  auto userId = signedInUserId();
  if (!userId || userId->empty()) return;
  sys::DispatchQueue::serial("ACTIVITY_NOTIFICATION_COUNT_QUEUE")->async([userId = *userId, count] {
    auto request = notificationCountToServerRequestNetWork();
    request->notificationCountToServerRequestAction([request](const sys::Json&) {},
                                                    [request](const sys::Json&, const sys::Error&) {},
                                                    {{"userId", userId}, {"count", count}});
  });
}

std::shared_ptr<ZQVDeleteMessagesRequest> ZQVDeleteMessagesRequest::deleteMessagesRequestNetWork() {
  return std::make_shared<ZQVDeleteMessagesRequest>();
}

void ZQVDeleteMessagesRequest::deleteMessagesAction(Success success, Failure error, const sys::Json& params) {
  operationAction(std::move(success), std::move(error), [](const sys::Json&) {}, "/10006/06/02", params, false);
}

// --- Activity notices ---

std::shared_ptr<ZQVActivityNotificationListRequest>
ZQVActivityNotificationListRequest::activityNotificationListRequestNetWork() {
  return std::make_shared<ZQVActivityNotificationListRequest>();
}

void ZQVActivityNotificationListRequest::ativityNotificationListAction(Success success, Failure error,
                                                                      const sys::Json& params) {
  operationAction(std::move(success), std::move(error), [](const sys::Json&) {}, "/001/07/1", params, false);
}

void ZQVActivityNotificationListRequest::ativityNotificationAction(Success success, Failure error,
                                                                  const sys::Json& params) {
  operationAction(std::move(success), std::move(error), [](const sys::Json&) {}, "/001/07/2", params, false);
}

ZQVActivityNotificationListRequest::Activities ZQVActivityNotificationListRequest::storeActivityList(
    const sys::Json& reply) {
  Activities activities;
  auto data = reply.is_object() ? reply.find("data") : reply.end();
  const bool listed = data != reply.end() && data->is_array();
  // A "data" of another shape is no list at all: keep what is stored.
  if (data != reply.end() && !data->is_array() && !data->is_null()) return activities;
  long long count = ZQVUserDefaults::getActivityNotificationCount();
  const auto old = ZQVActivityNotificationDB::getArray();
  ZQVActivityNotificationDB::emptyTable();
  if (!listed || data->empty()) count = 0;
  if (listed) {
    for (const auto& element : *data) {
      if (!element.is_object()) continue;
      auto activity = ZQVActivityNotificationModel::initDictionary(element);
      ZQVActivityNotificationDB::addItem(activity);
      activities.push_back(activity);
      bool known = false;
      for (const auto& seen : old) known = known || seen->activityId == activity->activityId;
      if (!known) ++count;
    }
    count = std::min<long long>(count, static_cast<long long>(data->size()));
  }
  ZQVUserDefaults::setActivityNotificationCount(count);
  return activities;
}

void ZQVActivityNotificationListRequest::activityNotificationList(
    std::function<void(std::optional<Activities>)> done) {
  sys::DispatchQueue::serial("ACTIVITY_NOTIFICATION_LIST_QUEUE")->async([done] {
    auto request = activityNotificationListRequestNetWork();
    request->ativityNotificationListAction(
        [request, done](const sys::Json& reply) {
          auto activities = storeActivityList(reply);
          if (!activities.empty()) postNotice(kRefreshWithChatListExchanged);
          if (done) done(activities);
        },
        [request, done](const sys::Json&, const sys::Error&) {
          if (done) done(std::nullopt);
        },
        sys::Json());
  });
}

void ZQVActivityNotificationListRequest::activityNotification() {
  activityNotificationList([](const std::optional<Activities>&) { postNotice(kActivityNotificationListShowView); });
}

void ZQVActivityNotificationListRequest::activityNotificationId(const std::string& activityId,
                                                                std::function<void(Activity)> done) {
  sys::DispatchQueue::serial("ACTIVITY_NOTIFICATION_QUEUE")->async([activityId, done] {
    auto request = activityNotificationListRequestNetWork();
    request->ativityNotificationAction(
        [request, done](const sys::Json& reply) {
          auto data = reply.is_object() ? reply.find("data") : reply.end();
          Activity activity;
          if (data != reply.end() && data->is_object()) activity = ZQVActivityNotificationModel::initDictionary(*data);
          // Without its id or page there is nothing to keep or to open.
          if (activity && (activity->activityId.empty() || activity->url.empty())) activity.reset();
          if (activity) {
            // Stored only when known to be absent: a failed look could make a second row.
            const auto stored = ZQVActivityNotificationDB::readItem(activity->activityId);
            if (stored && !*stored) ZQVActivityNotificationDB::addItem(activity);
          }
          if (done) done(activity);
        },
        [request, done](const sys::Json&, const sys::Error&) {
          if (done) done(nullptr);
        },
        {{"activityId", activityId}});
  });
}

std::shared_ptr<AddNoticeRequest> AddNoticeRequest::addNoticeRequestNetWork() {
  return std::make_shared<AddNoticeRequest>();
}

void AddNoticeRequest::addNoticeRequestAction(Success success, Failure error, Cache cache, const sys::Json& params) {
  operationAction(std::move(success), std::move(error), std::move(cache), "/02/1/0", params, false);
}
