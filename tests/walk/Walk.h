#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "ui/Geometry.h"

namespace ui {
class Window;
}

// A seeded random walk over the whole app: the app's own start-up wiring against the in-process
// demo service, in a window of phone size on the virtual clock, driven through the window's touch,
// wheel and key entry points with what a person does, and checked after every event.
namespace walk {

// One thing a person does, then `gap` seconds of the clock before the next.
//   tap x y              a finger down and up at a window point
//   press x y s          held for s seconds
// A tap or a press aimed at something names it by its point (its centre, or the centre of what
// shows of it) after the word "aim" when it lands elsewhere on it: "tap 120 398.25 aim 187.5 405";
// a reopen names its opener's so. Without "aim", a click aims at the target whose point it is, else
// at the one that shows under it.
//   drag x y x2 y2 s     a finger moved from one point to the other over s seconds
//   flick x y x2 y2      the same, fast, let go while moving
//   wheel x y n          n notches of a mouse wheel (negative: towards the end of the content)
//   type "text"          typed text (JSON string)
//   key name             backspace, left, right, home, end, paste
//   reopen x y bx by     返回 (the point bx by), then the opener at x y again: the screen must
//                        show the rows it showed before
//   signin who           signs out if needed, then in as the demo parent, the teacher or a new
//                        account ("demo", "lilaoshi", "new")
//   signout              the app's sign-out
//   wait                 nothing
struct Event {
  double gap = 0.1;
  std::string kind;
  ui::Point a, b;
  double value = 0;
  std::string text;
  std::string note;  // what the event aimed at, for a person reading the list
  // The point naming what a tap, a press or a reopen's opener aimed at, when the finger lands
  // elsewhere on it; none: the target the point names, else the one that shows under it, if any.
  std::optional<ui::Point> aim;
};

// A walk written down: the start (who is signed in) and the events, replayable exactly.
struct Script {
  std::uint64_t seed = 0;
  std::string start = "demo";  // "demo", "lilaoshi" or "welcome"
  // The phone whose screen the window has, by its profile's name ("iphone5"); empty: the iPhone 6.
  std::string device;
  std::vector<Event> events;
};

std::string format(const Event& event);
std::string format(const Script& script);
// Reads what format() wrote; lines starting with '#' and text after " # " are comments.
Script parseScript(const std::string& text);

struct Failure {
  int invariant = 0;  // 1 to 11, as in the README
  std::string what;
  std::size_t event = 0;  // index of the event after which it was seen
};

struct Options {
  // Longest a step of the main loop (an event's delivery, or a tenth of a second of the clock with
  // what falls due in it) may take, in seconds of the main thread's processor time.
  double stepBudget = 2.0;
  // Where a failure's screenshot goes (none when empty).
  std::filesystem::path screenshot;
  // A file the events are written to as they are played, for a crash to leave them behind.
  std::filesystem::path trace;
  // Checks left out, by name ("glide", "menu", "statusbar", "navbar", "laid", "click", "rows",
  // "pages", "reach", "wayout", "shrink", "field", "whole"), to walk on past a fault already known.
  std::set<std::string> skip;
  // The phone a generated walk runs on, as Script::device names it.
  std::string device;
  // Run on the window once the app has started, before the first event: a test's fixture.
  std::function<void(ui::Window&)> arrange;
};

struct Outcome {
  std::optional<Failure> failure;
  Script script;  // what was played, up to and including the failing event
  std::size_t events = 0;
  double seconds = 0;  // real time taken
  std::set<std::string> screens;  // the screens that came on top
  // The tabs (their items' titles) whose screens came on top, and the tabs the tab bar offered.
  std::set<std::string> tabs, tabsOffered;
  // Clicks that found a target where they landed (what they aimed at, else what shows under them),
  // whether or not the check could follow them (not while the window ignores touches, nor on
  // something moving).
  int clicksFound = 0;
  // Clicks aimed at a target that the check followed to what took them, those of them the target
  // itself took (the others met something drawn over it: a dimming, a sheet, a closing drawer), and
  // how often the edit menu came up: a replay that no longer hits what it aimed at reaches fewer.
  int clicksChecked = 0;
  int clicksReached = 0;
  // Reopenings whose two openings showed the same screen, so their rows were compared.
  int reopensCompared = 0;
  int menusShown = 0;
  // Lists their screen laid out anew under a resting finger (their frame, insets or content size
  // changed), which may move them only as far as their new edges make them.
  int listsLaidAnewUnderFinger = 0;
};

// Generates `count` events from `seed` on the app as it goes, and plays them.
Outcome generate(std::uint64_t seed, int count, const Options& options = {});
// Plays a written walk on a fresh app.
Outcome replay(const Script& script, const Options& options = {});
// The shortest list found that still fails with the same invariant, within `trials` replays and
// about `seconds` of real time.
Script shrink(const Script& script, const Failure& failure, int trials = 80, double seconds = 300,
              const Options& options = {});

// The budget in this build: sanitizers at -O0 are several times slower.
double defaultStepBudget();

}  // namespace walk
