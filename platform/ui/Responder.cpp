/*
 * Gives responders their default behaviour: touches and router events go to the next responder
 * until one overrides the handler or the chain ends. It also tracks the one first responder, in a
 * slot shared by the whole process.
 */
#include "ui/Responder.h"

#include "sys/Json.h"

namespace ui {

namespace {
// Held weakly, so the slot does not keep a responder alive and reads as empty once it is
// destroyed.
std::weak_ptr<Responder>& firstResponderSlot() {
  static std::weak_ptr<Responder> slot;
  return slot;
}
}  // namespace

Responder::~Responder() = default;

void Responder::touchesBegan(const Touches& t, const Event& e) {
  if (auto next = nextResponder()) next->touchesBegan(t, e);
}
void Responder::touchesMoved(const Touches& t, const Event& e) {
  if (auto next = nextResponder()) next->touchesMoved(t, e);
}
void Responder::touchesEnded(const Touches& t, const Event& e) {
  if (auto next = nextResponder()) next->touchesEnded(t, e);
}
void Responder::touchesCancelled(const Touches& t, const Event& e) {
  if (auto next = nextResponder()) next->touchesCancelled(t, e);
}

void Responder::routerEventWithName(const std::string& name, const sys::Json& userInfo,
                                    const RouterObjects& objects) {
  if (auto next = nextResponder()) next->routerEventWithName(name, userInfo, objects);
}

bool Responder::becomeFirstResponder() {
  if (!canBecomeFirstResponder()) return false;
  auto current = firstResponderSlot().lock();
  if (current.get() == this) return true;
  // The current holder can refuse, and then nothing changes. It resigns before the slot is
  // written, as its resignation clears the slot.
  if (current && !current->resignFirstResponder()) return false;
  firstResponderSlot() = weak_from_this();
  return true;
}

bool Responder::resignFirstResponder() {
  if (firstResponderSlot().lock().get() == this) firstResponderSlot().reset();
  return true;
}

bool Responder::isFirstResponder() const { return firstResponderSlot().lock().get() == this; }

std::shared_ptr<Responder> Responder::currentFirstResponder() { return firstResponderSlot().lock(); }

}  // namespace ui
