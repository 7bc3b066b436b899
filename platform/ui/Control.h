#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "ui/Color.h"
#include "ui/View.h"

namespace ui {

namespace ControlEvent {
enum : unsigned {
  TouchDown = 1u << 0,
  TouchDownRepeat = 1u << 1,
  TouchDragInside = 1u << 2,
  TouchDragOutside = 1u << 3,
  TouchDragEnter = 1u << 4,
  TouchDragExit = 1u << 5,
  TouchUpInside = 1u << 6,
  TouchUpOutside = 1u << 7,
  TouchCancel = 1u << 8,
  ValueChanged = 1u << 12,
  EditingDidBegin = 1u << 16,
  EditingChanged = 1u << 17,
  EditingDidEnd = 1u << 18,
  EditingDidEndOnExit = 1u << 19,
  AllTouchEvents = 0x00000FFFu,
  AllEditingEvents = 0x000F0000u,
  AllEvents = 0xFFFFFFFFu,
};
}

namespace ControlState {
enum : unsigned { Normal = 0, Highlighted = 1, Disabled = 2, Selected = 4 };
}

enum class ContentHorizontalAlignment { Center, Left, Right, Fill };
enum class ContentVerticalAlignment { Center, Top, Bottom, Fill };

// A view that turns touches into events and sends each event to the targets registered for it.
// A disabled control takes no touches and shows it: every kind draws itself dimmed (what it was
// given a look of its own for the disabled state shows that look instead).
class Control : public View {
 public:
  using Action = std::function<void(Control& sender)>;

  explicit Control(const Rect& frame = {});

  // A target is held weakly; a dead target's action is skipped.
  template <class T>
  void addTarget(const std::shared_ptr<T>& target, void (T::*action)(Control&), unsigned events) {
    std::weak_ptr<T> weak = target;
    addEntry(target.get(), weak, [weak, action](Control& c) {
      if (auto t = weak.lock()) ((*t).*action)(c);
    }, events);
  }
  template <class T>
  void addTarget(const std::shared_ptr<T>& target, void (T::*action)(), unsigned events) {
    std::weak_ptr<T> weak = target;
    addEntry(target.get(), weak, [weak, action](Control&) {
      if (auto t = weak.lock()) ((*t).*action)();
    }, events);
  }
  // A closure with no target; removeTarget(nullptr, …) removes these.
  void addAction(Action action, unsigned events);
  // Removes the target's actions for these events (every target when `target` is null).
  void removeTarget(const void* target, unsigned events = ControlEvent::AllEvents);
  unsigned allControlEvents() const;
  void sendActionsForControlEvents(unsigned events);

  bool isEnabled() const { return enabled_; }
  virtual void setEnabled(bool enabled);
  bool isSelected() const { return selected_; }
  virtual void setSelected(bool selected);
  bool isHighlighted() const { return highlighted_; }
  virtual void setHighlighted(bool highlighted);
  unsigned state() const;
  bool isTracking() const { return tracking_; }
  bool isTouchInside() const { return touchInside_; }
  ContentHorizontalAlignment contentHorizontalAlignment() const { return hAlign_; }
  void setContentHorizontalAlignment(ContentHorizontalAlignment a);
  ContentVerticalAlignment contentVerticalAlignment() const { return vAlign_; }
  void setContentVerticalAlignment(ContentVerticalAlignment a);

  void touchesBegan(const Touches& touches, const Event& event) override;
  void touchesMoved(const Touches& touches, const Event& event) override;
  void touchesEnded(const Touches& touches, const Event& event) override;
  void touchesCancelled(const Touches& touches, const Event& event) override;
  const char* className() const override { return "Control"; }

  // How far outside its bounds a dragged finger still counts as inside.
  static constexpr double kDragSlop = 70;
  // The share of its opacity a disabled control keeps.
  static constexpr double kDisabledAlpha = 0.5;

  // Whether the control follows a finger's drag itself (a switch, a slider, a picker's wheels): it
  // keeps such a drag from the scroll view around it. Any other control lets the scroll view take
  // a drag that scroll view can follow.
  virtual bool followsDrags() const { return false; }

 protected:
  // Tracking hooks for subclasses (slider, switch, …); return false to stop tracking.
  virtual bool beginTracking(const Touch& touch) { return true; }
  virtual bool continueTracking(const Touch& touch) { return true; }
  virtual void endTracking(const Touch& touch) {}
  virtual void cancelTracking() {}
  // The opacity the control's state gives what it draws (dimmed while disabled), and `color` so.
  double shownAlpha() const { return enabled_ ? 1.0 : kDisabledAlpha; }
  Color shownColor(const Color& color) const { return color.withAlpha(color.a * shownAlpha()); }

 private:
  struct Entry {
    const void* key;
    std::weak_ptr<void> target;
    bool hasTarget;
    Action action;
    unsigned events;
  };
  void addEntry(const void* key, std::weak_ptr<void> target, Action action, unsigned events);
  bool insideForTracking(const Touch& touch) const;

  std::vector<Entry> entries_;
  bool enabled_ = true;
  bool selected_ = false;
  bool highlighted_ = false;
  bool tracking_ = false;
  bool touchInside_ = false;
  ContentHorizontalAlignment hAlign_ = ContentHorizontalAlignment::Center;
  ContentVerticalAlignment vAlign_ = ContentVerticalAlignment::Center;
};

}  // namespace ui
