/*
 * Keeps an on-screen keyboard's visibility, announces its moves and turns typed text into calls on
 * the current first responder. attach() and detach() decide whether visibility changes, and post()
 * makes the change, sending the will- notifications at once and the did- ones after the animation.
 * KeyboardInfo packs the frames and timing into each notification's JSON and reads them back.
 */
#include "ui/Keyboard.h"

#include <vector>

#include "sys/Device.h"
#include "sys/Json.h"
#include "sys/MainLoop.h"
#include "sys/NotificationCenter.h"
#include "ui/Responder.h"
#include "ui/TextRange.h"

namespace ui {

namespace {

sys::Json rectJson(const Rect& r) { return {{"x", r.x()}, {"y", r.y()}, {"width", r.width()}, {"height", r.height()}}; }

// Anything but an object gives an empty rect, and a missing coordinate counts as 0.
Rect rectFrom(const sys::Json& j) {
  if (!j.is_object()) return {};
  return {j.value("x", 0.0), j.value("y", 0.0), j.value("width", 0.0), j.value("height", 0.0)};
}

// Splits a text into the pieces one key press makes: composed characters.
std::vector<std::string> keyPresses(const std::string& text) {
  std::vector<std::string> pieces;
  // Pieces are cut from the end backwards and reversed at the return. Ranges count UTF-16 units
  // while substr needs bytes: in "a中" the last piece is unit 1 to 2 but bytes 1 to 4.
  std::size_t end = utf16Length(text);
  while (end > 0) {
    TextRange r = lastComposedCharacterRange(text, end);
    if (r.length == 0) break;
    std::size_t from = utf8OffsetOfUtf16(text, r.location);
    std::size_t to = utf8OffsetOfUtf16(text, r.end());
    pieces.push_back(text.substr(from, to - from));
    end = r.location;
  }
  return {pieces.rbegin(), pieces.rend()};
}

}  // namespace

KeyboardInfo KeyboardInfo::from(const sys::Notification& notification) {
  const sys::Json& info = notification.userInfo();
  KeyboardInfo k;
  if (!info.is_object()) return k;
  k.frameBegin = rectFrom(info.value(Keyboard::FrameBeginUserInfoKey, sys::Json()));
  k.frameEnd = rectFrom(info.value(Keyboard::FrameEndUserInfoKey, sys::Json()));
  k.animationDuration = info.value(Keyboard::AnimationDurationUserInfoKey, 0.0);
  k.animationCurve = info.value(Keyboard::AnimationCurveUserInfoKey, 0);
  return k;
}

sys::Json KeyboardInfo::toJson() const {
  return {{Keyboard::FrameBeginUserInfoKey, rectJson(frameBegin)},
          {Keyboard::FrameEndUserInfoKey, rectJson(frameEnd)},
          {Keyboard::AnimationDurationUserInfoKey, animationDuration},
          {Keyboard::AnimationCurveUserInfoKey, animationCurve}};
}

Keyboard& Keyboard::shared() {
  static Keyboard keyboard;
  return keyboard;
}

double Keyboard::height() const {
  double width = sys::Device::screenWidth();
  return width >= 414 ? 226 : 216;
}

// On a screen 375 by 667 the top edge is at 667 while hidden and at 667 - 216 = 451 while shown.
Rect Keyboard::frame() const {
  double w = sys::Device::screenWidth(), h = sys::Device::screenHeight();
  return {0, visible_ ? h - height() : h, w, height()};
}

void Keyboard::attach(KeyboardType type, ReturnKeyType returnKey) {
  // The traits are stored even when the keyboard is already up, so a change of input updates them
  // without new notifications.
  type_ = type;
  returnKey_ = returnKey;
  if (visible_) return;
  post(true);
}

void Keyboard::detach() {
  if (!visible_ || handOvers_ > 0) return;
  post(false);
}

void Keyboard::post(bool show) {
  KeyboardInfo info;
  // frame() depends on visible_, so the old frame must be read before the flag changes and the new
  // one after.
  info.frameBegin = frame();
  visible_ = show;
  info.frameEnd = frame();
  info.animationDuration = kAnimationDuration;
  info.animationCurve = kAnimationCurve;
  auto& center = sys::NotificationCenter::defaultCenter();
  center.post(show ? WillShowNotification : WillHideNotification, nullptr, info.toJson());
  center.post(WillChangeFrameNotification, nullptr, info.toJson());
  // Passing this as the target lets reset() cancel the task; info is captured by value because the
  // local is gone by then.
  sys::MainLoop::shared().postDelayed(
      kAnimationDuration,
      [show, info] {
        auto& c = sys::NotificationCenter::defaultCenter();
        c.post(show ? DidShowNotification : DidHideNotification, nullptr, info.toJson());
        c.post(DidChangeFrameNotification, nullptr, info.toJson());
      },
      this);
}

void Keyboard::reset() {
  sys::MainLoop::shared().cancelTarget(this);
  visible_ = false;
  handOvers_ = 0;
}

// A count instead of a flag lets hand-overs nest; detach() can hide again once it is back at 0.
Keyboard::HandOver::HandOver() { ++Keyboard::shared().handOvers_; }
Keyboard::HandOver::~HandOver() { --Keyboard::shared().handOvers_; }

void Keyboard::type(const std::string& text) {
  for (const std::string& key : keyPresses(text)) {
    if (key == "\n") {
      pressReturn();
    } else if (auto r = Responder::currentFirstResponder()) {
      r->insertText(key);
    }
  }
}

void Keyboard::commit(const std::string& text) {
  if (auto r = Responder::currentFirstResponder()) r->insertText(text);
}

void Keyboard::pressReturn() {
  if (auto r = Responder::currentFirstResponder()) r->insertText("\n");
}

void Keyboard::deleteBackward() {
  if (auto r = Responder::currentFirstResponder()) r->deleteBackward();
}

}  // namespace ui
