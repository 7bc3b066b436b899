/*
 * Sends device registrations one after another, with a counter in place of a list of waiting
 * calls. The call that finds the counter idle starts a run; each reply, good or bad, takes one off
 * and starts the next while some remain. Parameters are gathered on a serial queue, while the
 * counter and the request in flight belong to the main queue.
 */
#include "app/LoginVoradEduzRequest.h"

#include "foundation/ZQVCustomExtra.h"
#include "server/WQUserDataManager.h"
#include "server/ZQVUserDefaults.h"
#include "sys/Config.h"
#include "sys/DispatchQueue.h"
#include "sys/Json.h"
#include "sys/Text.h"

namespace {

std::int64_t gPending = 0;
// The one registration in flight; kept until its reply has been handled.
std::shared_ptr<LoginVoradEduzRequest> gInFlight;

// One registration finished (either way): the next one asked for meanwhile goes out.
void finished() {
  gInFlight.reset();
  // The count before the decrement decides: after three calls made while idle the replies see 3, 2
  // and 1, so the first two send another request and the last one stops.
  const std::int64_t before = gPending--;
  if (before > 1) LoginVoradEduzRequest::loginVoradEduzQue();
}

}  // namespace

std::shared_ptr<LoginVoradEduzRequest> LoginVoradEduzRequest::loginVoradEduzRequestNetWork() {
  return std::make_shared<LoginVoradEduzRequest>();
}

std::int64_t LoginVoradEduzRequest::pendingCount() { return gPending; }
void LoginVoradEduzRequest::resetPendingCount() {
  gPending = 0;
  gInFlight.reset();
}

void LoginVoradEduzRequest::loginVoradEduz() {
  // Only a call that finds the count at zero or below starts a request; the others just raise it
  // and are served from `finished()`.
  const std::int64_t before = gPending++;
  if (before <= 0) loginVoradEduzQue();
}

void LoginVoradEduzRequest::loginVoradEduzQue() {
  auto queue = sys::DispatchQueue::serial("LOGIN_VORAD_EDUZ_QUE");
  queue->async([] {
    const auto identifier = WQUserDataManager::readUniqueIdentification().value_or("");
    const sys::Json params = {{"mblTag", ZQVCustomExtra::getCurrentModel()},
                              {"sysType", "4"},
                              {"sysVersion", ZQVCustomExtra::getCurrentVersion()},
                              {"channelId", sys::Config::string("pushChannelId")},
                              {"appUserId", ZQVUserDefaults::devToken().value_or(identifier)},
                              {"appId", ZQVCustomExtra::getAppId()},
                              {"version", ZQVCustomExtra::getAppVersion()},
                              {"imei", identifier}};
    sys::mainQueue().async([params] {
      gInFlight = loginVoradEduzRequestNetWork();
      gInFlight->loginVoradEduzRequestAction(
          [](const sys::Json& reply) {
            auto data = reply.find("data");
            // A reply without a deviceId leaves the stored one as it was and still counts as
            // finished.
            if (data != reply.end() && data->is_object() && data->contains("deviceId")) {
              ZQVUserDefaults::setVoradEduzDeviceId(sys::describe((*data)["deviceId"]));
            }
            finished();
          },
          [](const sys::Json&, const sys::Error&) { finished(); }, params);
    });
  });
}

void LoginVoradEduzRequest::loginVoradEduzRequestAction(Success success, Failure error, const sys::Json& params) {
  operationAction(std::move(success), std::move(error), [](const sys::Json&) {}, "/002/01/1", params, false);
}
