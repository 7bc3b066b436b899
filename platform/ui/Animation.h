#pragma once
#include <functional>
#include <optional>
#include <string>

namespace ui {

// Options of block animations (bit values as the platform's).
namespace AnimationOptions {
enum : unsigned {
  None = 0,
  LayoutSubviews = 1u << 0,
  AllowUserInteraction = 1u << 1,
  BeginFromCurrentState = 1u << 2,
  Repeat = 1u << 3,
  Autoreverse = 1u << 4,
  CurveEaseInOut = 0u << 16,
  CurveEaseIn = 1u << 16,
  CurveEaseOut = 2u << 16,
  CurveLinear = 3u << 16,
  TransitionNone = 0u << 20,
  TransitionFlipFromLeft = 1u << 20,
  TransitionFlipFromRight = 2u << 20,
  TransitionCurlUp = 3u << 20,
  TransitionCurlDown = 4u << 20,
  TransitionCrossDissolve = 5u << 20,
  TransitionFlipFromTop = 6u << 20,
  TransitionFlipFromBottom = 7u << 20,
  // Ours: the frames the block changes move along the curve on the main loop's clock.
  Interpolate = 1u << 30,
};
}

// A keyed animation added to a view's layer: a property animation (keyPath set) or a transition
// (type such as "push", "fade", "moveIn", with a subtype "fromRight", …). The delegate calls come at
// their times on the main loop's clock.
//
// A property animation is drawn: while it runs, the view shows the key path's value between
// fromValue and toValue at the main loop's time (View::presentation()); the view's own properties
// (its model) do not change. A value left out is the view's own. The key paths drawn are
// "opacity", "position.x", "position.y", "transform.translation.x", "transform.translation.y",
// "transform.scale", "transform.scale.x" and "transform.scale.y"; any other (and a transition) only
// keeps its times.
struct LayerAnimation {
  std::string keyPath;
  std::string type;
  std::string subtype;
  std::optional<double> fromValue;
  std::optional<double> toValue;
  double duration = 0.25;
  double repeatCount = 0;  // 0 and 1: once; HUGE_VAL: until removed
  bool autoreverses = false;
  std::string timingFunction;  // "linear" (also when empty), "easeIn", "easeOut", "easeInEaseOut", "default"
  std::function<void()> didStart;
  std::function<void(bool finished)> didStop;  // finished is false when removed early

  // Infinity when it runs until removed.
  double totalDuration() const;
  // How far from fromValue to toValue the value is `elapsed` seconds after the start: 0 to 1 along
  // the timing curve within each repeat, back again in the reversing half.
  double progressAt(double elapsed) const;
};

// Counts block animations begun, for tests and the shell.
struct AnimationStats {
  static int begun();
  static int running();
};

}  // namespace ui
