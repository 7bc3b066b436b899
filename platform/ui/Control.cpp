/*
 * Turns a finger's touches into control events and runs the actions registered for them. Each
 * touch handler updates the tracking, inside and highlight flags first and sends its events last,
 * so an action sees the new state. Subclasses join in through the tracking hooks, which run before
 * the events of the same touch. State setters ask for both a redraw and a new layout.
 */
#include "ui/Control.h"

#include <algorithm>

namespace ui {

Control::Control(const Rect& frame) : View(frame) { setOpaque(false); }

void Control::addEntry(const void* key, std::weak_ptr<void> target, Action action, unsigned events) {
  entries_.push_back(Entry{key, std::move(target), true, std::move(action), events});
}

void Control::addAction(Action action, unsigned events) {
  if (action) entries_.push_back(Entry{nullptr, {}, false, std::move(action), events});
}

void Control::removeTarget(const void* target, unsigned events) {
  // Only the named bits are cleared: an entry for TouchDown and TouchUpInside (1 + 64) that loses
  // TouchDown keeps 64 and stays. Entries left with no events are erased below.
  for (auto& e : entries_)
    if (!target || e.key == target) e.events &= ~events;
  entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](auto& e) { return e.events == 0; }), entries_.end());
}

unsigned Control::allControlEvents() const {
  unsigned all = 0;
  for (auto& e : entries_) all |= e.events;
  return all;
}

void Control::sendActionsForControlEvents(unsigned events) {
  // Holds the control until the loop ends, since an action may drop its last other owner.
  auto keep = self<Control>();
  // A copy: an action may add or remove targets.
  for (auto e : std::vector(entries_)) {
    if (!(e.events & events)) continue;
    // Checked at each turn, so a target that dies during an earlier action is skipped too.
    if (e.hasTarget && e.target.expired()) continue;
    e.action(*this);
  }
}

void Control::setEnabled(bool enabled) {
  enabled_ = enabled;
  if (!enabled) highlighted_ = false;
  setNeedsDisplay();
  setNeedsLayout();
}
void Control::setSelected(bool selected) {
  selected_ = selected;
  setNeedsDisplay();
  setNeedsLayout();
}
void Control::setHighlighted(bool highlighted) {
  highlighted_ = highlighted;
  setNeedsDisplay();
  setNeedsLayout();
}

unsigned Control::state() const {
  unsigned s = ControlState::Normal;
  if (highlighted_) s |= ControlState::Highlighted;
  if (!enabled_) s |= ControlState::Disabled;
  if (selected_) s |= ControlState::Selected;
  return s;
}

void Control::setContentHorizontalAlignment(ContentHorizontalAlignment a) {
  hAlign_ = a;
  setNeedsLayout();
}
void Control::setContentVerticalAlignment(ContentVerticalAlignment a) {
  vAlign_ = a;
  setNeedsLayout();
}

bool Control::insideForTracking(const Touch& touch) const {
  const Point p = touch.locationInView(this);
  // The wider area applies only while tracking; a control whose hook returned false is tested
  // against its exact bounds.
  const double slop = tracking_ ? kDragSlop : 0;
  return bounds().insetBy(-slop, -slop).contains(p);
}

void Control::touchesBegan(const Touches& touches, const Event&) {
  // A disabled control swallows the touch without acting on it.
  if (!enabled_) return;
  const Touch& t = *touches.front();
  touchInside_ = true;
  tracking_ = beginTracking(t);
  setHighlighted(true);
  unsigned events = ControlEvent::TouchDown;
  if (t.tapCount > 1) events |= ControlEvent::TouchDownRepeat;
  sendActionsForControlEvents(events);
}

void Control::touchesMoved(const Touches& touches, const Event&) {
  if (!enabled_) return;
  const Touch& t = *touches.front();
  const bool inside = insideForTracking(t);
  if (tracking_) tracking_ = continueTracking(t);
  unsigned events = inside ? ControlEvent::TouchDragInside : ControlEvent::TouchDragOutside;
  if (inside != touchInside_) events |= inside ? ControlEvent::TouchDragEnter : ControlEvent::TouchDragExit;
  touchInside_ = inside;
  setHighlighted(inside);
  sendActionsForControlEvents(events);
}

void Control::touchesEnded(const Touches& touches, const Event&) {
  if (!enabled_) return;
  const Touch& t = *touches.front();
  // Must come before tracking_ is cleared, or a release up to 70 outside would count as
  // TouchUpOutside.
  const bool inside = insideForTracking(t);
  if (tracking_) endTracking(t);
  tracking_ = false;
  touchInside_ = inside;
  setHighlighted(false);
  sendActionsForControlEvents(inside ? ControlEvent::TouchUpInside : ControlEvent::TouchUpOutside);
  touchInside_ = false;
}

// Does not check enabled_, so a control disabled in mid-touch still drops its tracking state.
void Control::touchesCancelled(const Touches&, const Event&) {
  if (tracking_) cancelTracking();
  tracking_ = false;
  touchInside_ = false;
  if (highlighted_) setHighlighted(false);
  sendActionsForControlEvents(ControlEvent::TouchCancel);
}

}  // namespace ui
