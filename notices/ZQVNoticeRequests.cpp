#include "notices/ZQVNoticeRequests.h"

#include <map>
#include <memory>
#include <mutex>

#include "notices/ZQVActivityNotificationDetailViewController.h"
#include "server/BMNetWorkBase.h"
#include "server/ServerHooks.h"
#include "sys/Json.h"

namespace {

// One request whose object lives until its reply is handled.
void send(const std::string& path, sys::Json params, std::function<void()> done = {}) {
  auto request = std::make_shared<BMNetWorkBase>();
  request->operationAction([request, done](const sys::Json&) { if (done) done(); },
                           [request, done](const sys::Json&, const sys::Error&) { if (done) done(); },
                           [](const sys::Json&) {}, path, params, false);
}

sys::Json withUser(sys::Json params) {
  if (auto userId = signedInUserId()) params["userId"] = *userId;
  return params;
}

std::mutex gCountsMutex;
std::map<std::string, std::map<ZQVOperationNotificatio::Kind, int>> gCounts;

int countOf(ZQVOperationNotificatio::Kind kind) {
  auto userId = signedInUserId();
  if (!userId || userId->empty()) return 0;
  std::lock_guard lock(gCountsMutex);
  auto& counts = gCounts[*userId];
  auto it = counts.find(kind);
  return it == counts.end() ? 0 : it->second;
}

}  // namespace

void ZQVMessagesRequest::requestWithMsgList(std::function<void()> done) {
  send("/02/5/0", withUser({{"types", "1,2,4,7,8,9"}}), std::move(done));
}

void ZQVActivityNotificationListRequest::activityNotification() { send("/001/07/1", withUser(sys::Json::object())); }

void ZQVActivityNotificationListRequest::activityNotificationId(
    const std::string& activityId, std::function<void(std::shared_ptr<ZQVActivityNotificationModel>)> done) {
  auto request = std::make_shared<BMNetWorkBase>();
  request->operationAction(
      [request, done](const sys::Json& reply) {
        auto data = reply.find("data");
        if (done) done(ZQVActivityNotificationModel::initDictionary(data != reply.end() ? *data : sys::Json()));
      },
      [request, done](const sys::Json&, const sys::Error&) {
        if (done) done(nullptr);
      },
      [](const sys::Json&) {}, "/001/07/2", withUser({{"activityId", activityId}}), false);
}

void ZQVNotificationCountToServerRequest::notificationCountToServer(const std::string& count) {
  send("/02/9", withUser({{"count", count}}));
}

int ZQVOperationNotificatio::countReceiveSession() { return countOf(Kind::Class); }
int ZQVOperationNotificatio::countSysinReceiveSession() { return countOf(Kind::System); }
int ZQVOperationNotificatio::homeWorkNotificationCount() { return countOf(Kind::Homework); }
int ZQVOperationNotificatio::countApplyClassReceiveSession() { return countOf(Kind::ApplyClass); }
int ZQVOperationNotificatio::getAllSchoolNotificationCount() { return countOf(Kind::AllSchool); }

void ZQVOperationNotificatio::setUnreadCount(Kind kind, int count) {
  auto userId = signedInUserId();
  if (!userId || userId->empty()) return;
  std::lock_guard lock(gCountsMutex);
  gCounts[*userId][kind] = count;
}
