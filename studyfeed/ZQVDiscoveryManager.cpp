/*
 * Fetches the discovery articles and tells a registered handler whether one is newer than the
 * stored id.
 */
#include "studyfeed/ZQVDiscoveryManager.h"

#include <algorithm>
#include <mutex>

#include "server/BMNetWorkBase.h"
#include "server/ZQVUserDefaults.h"
#include "sys/Json.h"
#include "sys/Text.h"

namespace {

std::mutex gMutex;
std::function<void(bool)> gRedPoint;

void showRedPoint(bool show) {
  // The handler is copied under the lock but called outside it, so it may itself call
  // setRedPointHandler without a deadlock.
  std::function<void(bool)> handler;
  {
    std::lock_guard lock(gMutex);
    handler = gRedPoint;
  }
  if (handler) handler(show);
}

long long contentIdOf(const sys::Json& article) {
  if (!article.is_object() || !article.contains("contentId")) return 0;
  const auto& id = article["contentId"];
  // The id may arrive as a string or a number; both are parsed from text.
  return sys::integerValue(id.is_string() ? id.get<std::string>() : sys::describe(id));
}

}  // namespace

void ZQVDiscoveryManager::setRedPointHandler(std::function<void(bool)> handler) {
  std::lock_guard lock(gMutex);
  gRedPoint = std::move(handler);
}

void ZQVDiscoveryManager::discoveryStatistical() {
  auto request = std::make_shared<BMNetWorkBase>();
  request->operationAction(
      [request](const sys::Json& reply) {
        const sys::Json list = reply.is_object() ? reply.value("data", sys::Json()) : sys::Json();
        if (!list.is_array() || list.empty()) return;
        long long newest = contentIdOf(list[0]);
        if (list.size() > 1) newest = std::max(newest, contentIdOf(list[1]));
        // With ids 120 and 135 and a stored 130, the handler gets true; with a stored 135 it gets
        // false.
        showRedPoint(newest > ZQVUserDefaults::newTypeMaxId());
      },
      [request](const sys::Json&, const sys::Error&) {}, [](const sys::Json&) {}, "/001/02/1", nullptr, false);
}
