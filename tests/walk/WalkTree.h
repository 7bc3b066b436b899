#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/Geometry.h"

namespace ui {
class Label;
class Responder;
class View;
class ViewController;
class Window;
}  // namespace ui

// What the walk reads from the window's view tree: what a person could aim at, which screen is on
// top, what lies on the window over the screens.
namespace walk::tree {

// Something a person can aim at: what shows of it (window coordinates, inside every view around
// it that clips, below the status bar) and a point that names it, its centre when that shows, else
// the centre of what shows.
struct Target {
  enum Kind { Control, Row, Item, Field, Gesture, Scroll };
  std::shared_ptr<ui::View> view;
  Kind kind = Control;
  ui::Point point;
  ui::Rect shows;
  std::string description;
  bool onTop = false;  // the window's hit test at the point lands in it
  bool inNavigationBar = false;
  bool inTabBar = false;
};

// Every visible, touchable target, in drawing order (a view before what is drawn over it).
std::vector<Target> targets(ui::Window& window);
// What a click at `point` aims at: the innermost target (not a scroll view) named by `aim` (its
// point) whose visible part holds `point`. Without `aim`, the one `point` names, else what shows
// under the finger: the target drawn last whose visible part holds `point` and that shows anything
// (not a clear, empty button). Null when none is.
std::shared_ptr<ui::View> aimedAt(ui::Window& window, std::optional<ui::Point> aim, ui::Point point);

// The screen a person sees on top: through presented screens, a navigation's top and a tab bar's
// selected page.
std::shared_ptr<ui::ViewController> topScreen(ui::Window& window);
// The screen whose say the status bar's style is: the last screen presented over full screen (not
// an alert or a sheet shown over it), or the screen whose view was put on the window by hand above
// the others (a drawer); a container there that hands the say to a child (a navigation to its top
// screen) gives it on.
std::shared_ptr<ui::ViewController> statusBarScreen(ui::Window& window);
// What lies straight on the window besides the screens' views: menus, sheets, alerts, toasts,
// drawers, the dimming.
std::vector<std::shared_ptr<ui::View>> laidOnWindow(ui::Window& window);

bool shownOnWindow(const ui::View& view);
// Shown views under `root`, in drawing order.
std::vector<std::shared_ptr<ui::View>> shownIn(const std::shared_ptr<ui::View>& root);
std::vector<std::shared_ptr<ui::Label>> labelsIn(const ui::View& view);
// Whether a label's text is one that changes with the clock alone ("刚刚", "3分钟前", "08:15", a
// recording's place while it plays, 00'07").
bool changesWithTime(const std::string& text);
bool takesText(const ui::Responder& responder);
// Whether the view or one around it is being animated or moved by a finger.
bool moving(const ui::View& view);
// Whether the list that carries the view (the nearest around it) moves it by itself: gliding after
// a flick, springing back inside its edges, settling on a page, decelerating. A list further out
// moving does not count: what lies over the row within it moves with it.
bool carriedByItsList(const ui::View& view);
// Whether the view or one around it is being animated: a block animation still running changed it,
// or a layer animation draws it elsewhere than it lies. What animates within it does not count.
bool animated(const ui::View& view);
// Whether anything within what `view` lies in on the window (its view straight on the window and
// all beneath it) is being animated: a drawer sliding out, a dimming fading.
bool animatingOnWindow(const ui::View& view);
// A list at rest (no finger on it, not gliding, not animated, not turned) that no scrolling brings
// the end of its content into what the window shows of it, and what says so. The list, scrolled to
// its end with every list around it, must show its content's bottom and right edges within the
// window and every view around it that clips (as far as the lists around them move them), above
// what stands over its foot: a tab bar, a bar its screen keeps at the bottom across the list's
// width (a chat's input bar, a row of buttons) over a list that scrolls down, and the keyboard while it is up (when
// `keyboardSettled`: it has had the time to rise, and a screen to make room for it). A list that
// scrolls always brings its end within its own frame; the frame is laid past the window when it
// was sized from its screen's view before the navigation gave that view its room under the bar.
// `asIfFull` measures each list as if its content filled at least its frame: a list sized past the
// window shows it before its rows come.
struct OutOfReach {
  std::shared_ptr<ui::View> list;
  std::string what;
};
std::vector<OutOfReach> endsOutOfReach(ui::Window& window, bool asIfFull = false, bool keyboardSettled = true);
// Whether `above` is drawn after `below`.
bool drawnAbove(ui::Window& window, const ui::View& above, const ui::View& below);
// Whether `cover`, drawn over `covered`, shows something at `point` itself: a colour, a text, a
// picture, a HUD, a control that draws something (a clear button without a title or a picture
// shows nothing).
bool coversVisibly(const ui::View& cover, const ui::View& covered, ui::Point point);

std::string describe(const ui::View& view);
// A number as the walk writes it: at most three decimals, no trailing zeros ("187.5", "0").
std::string number(double v);
std::string name(const ui::ViewController& controller);

}  // namespace walk::tree
