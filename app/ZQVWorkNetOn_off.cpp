/*
 * Fetches a dictionary of switches from the service and keeps the last successful answer in one
 * object shared by the whole process. Callers run requestOnOff() and read isOn() in its callback;
 * before the first success every switch reads as off.
 */
#include "app/ZQVWorkNetOn_off.h"

#include "foundation/ValueText.h"
#include "server/BMNetWorkBase.h"
#include "sys/Json.h"

std::shared_ptr<ZQVWorkNetOn_off> ZQVWorkNetOn_off::sharedWorkNetOn_off() {
  static const auto shared = std::make_shared<ZQVWorkNetOn_off>();
  return shared;
}

ZQVWorkNetOn_off::ZQVWorkNetOn_off() : onoffDic_(std::make_unique<sys::Json>(sys::Json::object())) {}
ZQVWorkNetOn_off::~ZQVWorkNetOn_off() = default;

const sys::Json& ZQVWorkNetOn_off::onoffDic() const { return *onoffDic_; }

void ZQVWorkNetOn_off::requestOnOff(std::function<void()> done) {
  auto request = std::make_shared<BMNetWorkBase>();
  std::weak_ptr<ZQVWorkNetOn_off> weak = weak_from_this();
  // The request object stays alive until one of its closures has run.
  request->operationAction(
      [weak, request, done](const sys::Json& reply) {
        auto self = weak.lock();
        if (!self) return;
        // A successful reply without a "data" object empties the dictionary, so all switches go
        // off, and `done` still runs.
        auto data = reply.find("data");
        *self->onoffDic_ = data != reply.end() && data->is_object() ? *data : sys::Json::object();
        if (done) done();
      },
      [request](const sys::Json&, const sys::Error&) {}, [](const sys::Json&) {}, "/00/13", nullptr, false);
}

bool ZQVWorkNetOn_off::isOn(const std::string& key) const {
  // A missing key counts as off.
  auto it = onoffDic_->find(key);
  return it != onoffDic_->end() && integerValueOf(*it) == 1;
}
