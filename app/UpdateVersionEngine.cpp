/*
 * Asks the service about the app's version and turns a reply that carries data into an update
 * offer. updateVersion makes a new request for each check, hands the reply's "data" to
 * updateWithUpdateDic, and that shows the update view, whose button opens the address from
 * installAddress. The engine is one shared object, which also holds the latest request and
 * remembers that an update was offered.
 */
#include "app/UpdateVersionEngine.h"

#include "app/AppBuild.h"
#include "app/ZQVUpdateView.h"
#include "foundation/ZQVCustomExtra.h"
#include "sys/Json.h"
#include "sys/Text.h"
#include "ui/Application.h"

std::shared_ptr<UpdataVersionRequest> UpdataVersionRequest::updataVersionRequestNetWork() {
  return std::make_shared<UpdataVersionRequest>();
}

void UpdataVersionRequest::updataVersionAction(Success success, ErrorOnly error, Cache cache,
                                               const sys::Json& params) {
  // operationAction reports a failure with two arguments; the first is dropped here, because the
  // caller's callback takes the error alone.
  operationAction(
      std::move(success),
      [error = std::move(error)](const sys::Json&, const sys::Error& failure) {
        if (error) error(failure);
      },
      std::move(cache), "/01/1", params, false);
}

namespace {
std::shared_ptr<UpdateVersionEngine>& engineSlot() {
  static std::shared_ptr<UpdateVersionEngine> shared;
  return shared;
}
}  // namespace

std::shared_ptr<UpdateVersionEngine> UpdateVersionEngine::upDateVersionSynchronous() {
  if (!engineSlot()) engineSlot() = std::make_shared<UpdateVersionEngine>();
  return engineSlot();
}

void UpdateVersionEngine::resetShared() { engineSlot().reset(); }

void UpdateVersionEngine::updateVersion(std::function<void()> done) {
  const sys::Json params = {{"version", ZQVCustomExtra::getAppVersion()},
                            {"appId", ZQVCustomExtra::getAppId()},
                            {"appName", "ZQVParentEnd.plist"},
                            {"sysType", "4"}};
  versionRequest_ = UpdataVersionRequest::updataVersionRequestNetWork();
  // The engine holds the request, so its callbacks refer back weakly and cannot keep the engine
  // alive through it.
  std::weak_ptr<UpdateVersionEngine> weak = shared_from_this();
  versionRequest_->updataVersionAction(
      [weak, done](const sys::Json& reply) {
        auto self = weak.lock();
        const sys::Json data = reply.is_object() ? reply.value("data", sys::Json()) : sys::Json();
        // A reply without an object in "data", or with an empty one, offers nothing; `done` runs
        // all the same.
        if (self && data.is_object() && !data.empty()) {
          self->isNewVersion_ = true;
          self->updateWithUpdateDic(data);
        }
        if (done) done();
      },
      [done](const sys::Error&) {
        if (done) done();
      },
      [](const sys::Json&) {}, params);
}

void UpdateVersionEngine::updateWithUpdateDic(const sys::Json& data) {
  bool forced = false;
  // The flag may come as text or as another JSON value; the latter is turned into text first, so
  // both pass through boolValue. A missing flag means not forced.
  if (auto it = data.find("isForcedUpdate"); it != data.end()) {
    forced = sys::boolValue(it->is_string() ? it->get<std::string>() : sys::describe(*it));
  }
  const std::string address = installAddress(data);
  ZQVUpdateView::showUpdateViewWithStyle(forced ? 2 : 1, data, [address](int index) {
    // Only button 1 opens the address; without an "appUrl" the tap opens nothing.
    if (index == 1 && !address.empty()) ui::Application::shared()->openURL(address);
  });
}

std::string UpdateVersionEngine::installAddress(const sys::Json& data) const {
  auto it = data.find("appUrl");
  if (it == data.end() || !it->is_string()) return "";
  const std::string url = it->get<std::string>();
  return getAPPUpdateFrom() == 2 ? "itms-services:///?action=download-manifest&url=" + url : url;
}

int UpdateVersionEngine::getAPPUpdateFrom() const { return isInHouseBuild() ? 2 : 1; }
