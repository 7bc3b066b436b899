#include "WalkTree.h"

#include <cxxabi.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <typeinfo>
#include <unordered_map>

#include "support/ui/UiEnvironment.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/CollectionView.h"
#include "ui/Control.h"
#include "ui/GestureRecognizer.h"
#include "ui/ImageView.h"
#include "ui/Keyboard.h"
#include "ui/Label.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/Responder.h"
#include "ui/ScrollView.h"
#include "ui/TabBar.h"
#include "ui/TabBarController.h"
#include "ui/TableViewCell.h"
#include "ui/View.h"
#include "ui/ViewController.h"
#include "ui/WheelPicker.h"
#include "ui/Window.h"

namespace walk::tree {

namespace {

std::string demangled(const std::type_info& type) {
  int status = 0;
  char* readable = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  std::string out = status == 0 && readable ? readable : type.name();
  std::free(readable);
  if (out.rfind("ui::", 0) == 0) out = out.substr(4);
  return out;
}

bool hiddenItself(const ui::View& v) { return v.isHidden() || v.alpha() < 0.01; }

std::string firstWords(const ui::View& view) {
  if (auto* label = dynamic_cast<const ui::Label*>(&view); label && !label->text().empty()) return label->text();
  if (auto* button = dynamic_cast<const ui::Button*>(&view); button && !button->currentTitle().empty())
    return button->currentTitle();
  for (const auto& sub : view.subviews()) {
    if (hiddenItself(*sub)) continue;
    auto words = firstWords(*sub);
    if (!words.empty()) return words;
  }
  return {};
}

// Whether the view paints anything of its own: a colour, a text, a picture.
bool paints(const ui::View& v) {
  if (v.backgroundColor() && v.backgroundColor()->a > 0.02) return true;
  if (v.gradient()) return true;
  if (auto* label = dynamic_cast<const ui::Label*>(&v); label && !label->text().empty()) return true;
  if (auto* image = dynamic_cast<const ui::ImageView*>(&v); image && image->image()) return true;
  if (dynamic_cast<const ui::TabBar*>(&v)) return true;  // draws its own background and items
  return false;
}

// Whether anything of the view shows: what it paints, a button's title or pictures, any other
// control (a switch, a slider, a text field draws itself), a subview that shows. A clear button
// without a title or a picture shows nothing.
bool showsAnything(const ui::View& v) {
  if (paints(v)) return true;
  if (auto* button = dynamic_cast<const ui::Button*>(&v)) {
    if (!button->currentTitle().empty() || button->currentImage() || button->currentBackgroundImage()) return true;
  } else if (dynamic_cast<const ui::Control*>(&v)) {
    return true;
  }
  return std::any_of(v.subviews().begin(), v.subviews().end(),
                     [](const auto& sub) { return !hiddenItself(*sub) && showsAnything(*sub); });
}

struct Walk {
  ui::Window& window;
  std::vector<Target>& out;
  void visit(const std::shared_ptr<ui::View>& v, ui::Rect clip, bool interactive, bool inBar, bool inTabs) {
    if (hiddenItself(*v)) return;
    interactive = interactive && v->isUserInteractionEnabled();
    // Where it lies on the window, turned as the views around it are (a screen laid out sideways).
    const ui::Rect frame = v->convertRect(v->bounds(), nullptr);
    if (v->clipsToBounds()) clip = clip.intersection(frame);
    inBar = inBar || dynamic_cast<ui::NavigationBar*>(v.get());
    inTabs = inTabs || dynamic_cast<ui::TabBar*>(v.get());
    if (interactive && clip.size.width > 0 && clip.size.height > 0)
      if (auto* bar = dynamic_cast<ui::TabBar*>(v.get())) tabItems(v, *bar, clip);
    if (interactive && frame.size.width >= 6 && frame.size.height >= 6 && clip.size.width > 0 && clip.size.height > 0) {
      std::optional<Target::Kind> kind;
      if (auto* c = dynamic_cast<ui::Control*>(v.get())) {
        if (c->isEnabled()) kind = takesText(*v) ? Target::Field : Target::Control;
      } else if (dynamic_cast<ui::TableViewCell*>(v.get())) {
        kind = Target::Row;
      } else if (dynamic_cast<ui::CollectionViewCell*>(v.get())) {
        kind = Target::Item;
      } else if (takesText(*v)) {
        kind = Target::Field;
      } else if (auto* s = dynamic_cast<ui::ScrollView*>(v.get()); s && s->isScrollEnabled()) {
        kind = Target::Scroll;
      } else if (std::any_of(v->gestureRecognizers().begin(), v->gestureRecognizers().end(),
                             [](const auto& r) { return r->isEnabled(); })) {
        kind = Target::Gesture;
      }
      // What shows of it: a person aims anywhere there. A scroll view is named by the centre of
      // what shows of it, anything else by its own centre while that shows.
      const ui::Rect shows = clip.intersection(frame);
      if (kind && shows.size.width > 0 && shows.size.height > 0) {
        ui::Point p = test::UiEnvironment::centerInWindow(*v);
        if (*kind == Target::Scroll || !shows.contains(p)) p = {shows.midX(), shows.midY()};
        if (shows.contains(p) && (shows.contains(test::UiEnvironment::centerInWindow(*v)) ||
                                  (shows.size.width >= 6 && shows.size.height >= 6))) {
          Target t{v, *kind, p, shows, describe(*v)};
          auto hit = window.hitTest(window.convertPointFrom(p, nullptr), nullptr);
          t.onTop = hit && hit->isDescendantOf(v.get());
          t.inNavigationBar = inBar;
          t.inTabBar = inTabs;
          out.push_back(std::move(t));
        }
      }
    }
    for (const auto& sub : std::vector(v->subviews())) visit(sub, clip, interactive, inBar, inTabs);
  }
  // A tab bar draws its items itself: each enabled one is a target of its own, named by the
  // centre of its part of the bar, and the bar is what takes its click.
  void tabItems(const std::shared_ptr<ui::View>& v, const ui::TabBar& bar, ui::Rect clip) {
    for (std::size_t i = 0; i < bar.items().size(); ++i) {
      const auto& item = bar.items()[i];
      if (!item->isEnabled()) continue;
      const ui::Rect shows = clip.intersection(v->convertRect(bar.itemRect(i), nullptr));
      if (shows.size.width < 6 || shows.size.height < 6) continue;
      const ui::Point p{shows.midX(), shows.midY()};
      Target t{v, Target::Control, p, shows, tabDescription(bar, *item)};
      auto hit = window.hitTest(window.convertPointFrom(p, nullptr), nullptr);
      t.onTop = hit && hit->isDescendantOf(v.get());
      t.inTabBar = true;
      out.push_back(std::move(t));
    }
  }
  static std::string tabDescription(const ui::TabBar& bar, const ui::TabBarItem& item) {
    std::string s = "TabBarItem";
    if (item.title().find_first_not_of(' ') != std::string::npos) s += " \"" + item.title() + "\"";
    if (auto owner = bar.superview() ? bar.superview()->viewController() : nullptr) s += " of " + name(*owner);
    return s;
  }
};

void collect(const std::shared_ptr<ui::View>& v, std::vector<std::shared_ptr<ui::View>>& out) {
  if (hiddenItself(*v)) return;
  out.push_back(v);
  for (const auto& sub : v->subviews()) collect(sub, out);
}

std::vector<std::shared_ptr<ui::ViewController>> presentedChain(ui::Window& window) {
  std::vector<std::shared_ptr<ui::ViewController>> chain;
  if (auto root = window.rootViewController()) chain.push_back(root);
  while (!chain.empty() && chain.back()->presentedViewController() && chain.size() < 64)
    chain.push_back(chain.back()->presentedViewController());
  return chain;
}

std::shared_ptr<ui::ViewController> inside(std::shared_ptr<ui::ViewController> screen) {
  for (int depth = 0; screen && depth < 64; ++depth) {
    std::shared_ptr<ui::ViewController> next;
    if (auto nav = std::dynamic_pointer_cast<ui::NavigationController>(screen)) next = nav->topViewController();
    else if (auto tabs = std::dynamic_pointer_cast<ui::TabBarController>(screen)) next = tabs->selectedViewController();
    if (!next) return screen;
    screen = next;
  }
  return screen;
}

}  // namespace

std::vector<Target> targets(ui::Window& window) {
  std::vector<Target> out;
  Walk walk{window, out};
  const auto self = std::static_pointer_cast<ui::View>(window.shared_from_this());
  // The status bar is drawn over the top of the window.
  ui::Rect open = window.bounds();
  if (!ui::Application::shared()->isStatusBarHidden() && !ui::Application::shared()->topScreenHidesStatusBar()) {
    open.origin.y += ui::NavigationBar::kStatusBarHeight;
    open.size.height -= ui::NavigationBar::kStatusBarHeight;
  }
  walk.visit(self, open, true, false, false);
  return out;
}

std::shared_ptr<ui::View> aimedAt(ui::Window& window, std::optional<ui::Point> aim, ui::Point point) {
  auto at = [](ui::Point a, ui::Point b) { return std::abs(a.x - b.x) < 0.01 && std::abs(a.y - b.y) < 0.01; };
  std::shared_ptr<ui::View> named, under;
  for (const auto& t : targets(window)) {
    if (t.kind == Target::Scroll) continue;
    if (at(t.point, aim.value_or(point)) && (t.shows.contains(point) || at(point, t.point))) named = t.view;
    if (!aim && t.shows.contains(point) && showsAnything(*t.view)) under = t.view;
  }
  return named ? named : under;
}

std::shared_ptr<ui::ViewController> topScreen(ui::Window& window) {
  auto chain = presentedChain(window);
  std::shared_ptr<ui::ViewController> screen = chain.empty() ? nullptr : chain.back();
  for (int depth = 0; screen && depth < 64; ++depth) {
    auto next = inside(screen);
    if (auto presented = next->presentedViewController()) {
      screen = presented;
      continue;
    }
    return next;
  }
  return screen;
}

std::shared_ptr<ui::ViewController> statusBarScreen(ui::Window& window) {
  auto chain = presentedChain(window);
  if (chain.empty()) return nullptr;
  std::shared_ptr<ui::ViewController> top = chain.front();
  for (const auto& screen : chain)
    if (screen->modalPresentationStyle() == ui::ModalPresentationStyle::FullScreen) top = screen;
  const auto& onWindow = window.subviews();
  for (auto it = onWindow.rbegin(); it != onWindow.rend(); ++it) {
    const auto& view = *it;
    if (hiddenItself(*view)) continue;
    auto owner = view->viewController();
    if (!owner) continue;
    if (std::find(chain.begin(), chain.end(), owner) == chain.end()) top = owner;
    break;
  }
  // A container that hands the say to a child (a navigation to its top screen) speaks for it.
  for (int depth = 0; depth < 64; ++depth) {
    auto child = top->childViewControllerForStatusBarStyle();
    if (!child) break;
    top = std::move(child);
  }
  return top;
}

std::vector<std::shared_ptr<ui::View>> laidOnWindow(ui::Window& window) {
  std::vector<const ui::View*> screens;
  for (const auto& c : presentedChain(window))
    if (c->isViewLoaded()) screens.push_back(c->view().get());
  std::vector<std::shared_ptr<ui::View>> out;
  for (const auto& v : window.subviews())
    if (std::find(screens.begin(), screens.end(), v.get()) == screens.end()) out.push_back(v);
  return out;
}

bool shownOnWindow(const ui::View& view) {
  if (!test::UiEnvironment::isShown(view)) return false;
  auto window = view.window();
  return window && test::UiEnvironment::frameInWindow(view).intersects(window->bounds());
}

std::vector<std::shared_ptr<ui::View>> shownIn(const std::shared_ptr<ui::View>& root) {
  std::vector<std::shared_ptr<ui::View>> out;
  if (root) collect(root, out);
  return out;
}

std::vector<std::shared_ptr<ui::Label>> labelsIn(const ui::View& view) {
  std::vector<std::shared_ptr<ui::Label>> out;
  for (const auto& sub : view.subviews())
    for (const auto& v : shownIn(sub))
      if (auto label = std::dynamic_pointer_cast<ui::Label>(v)) out.push_back(label);
  return out;
}

bool changesWithTime(const std::string& text) {
  for (const char* mark : {"刚刚", "前", "昨天", "今天", ":", "月", "日", "年"})
    if (text.find(mark) != std::string::npos) return true;
  return text.find('\'') != std::string::npos && text.find('"') != std::string::npos;
}

bool takesText(const ui::Responder& responder) {
  return dynamic_cast<const ui::TextInputTraits*>(&responder) && responder.canBecomeFirstResponder();
}

bool moving(const ui::View& view) {
  for (const ui::View* v = &view; v; v = v->superview().get()) {
    const auto shown = v->presentation();
    if (std::abs(shown.alpha - v->alpha()) > 0.01 || !(shown.center == v->center()) || !(shown.transform == v->transform()))
      return true;
    if (auto* s = dynamic_cast<const ui::ScrollView*>(v); s && (s->isTracking() || s->isDragging())) return true;
  }
  return false;
}

bool carriedByItsList(const ui::View& view) {
  for (auto up = view.superview(); up; up = up->superview())
    if (auto* s = dynamic_cast<const ui::ScrollView*>(up.get())) return s->isGliding() || s->isDecelerating();
  return false;
}

bool animated(const ui::View& view) {
  for (const ui::View* v = &view; v; v = v->superview().get()) {
    const auto shown = v->presentation();
    if (v->isAnimatedByABlock() || std::abs(shown.alpha - v->alpha()) > 0.01 || !(shown.center == v->center()) ||
        !(shown.transform == v->transform()))
      return true;
  }
  return false;
}

namespace {
bool animatingWithin(const ui::View& v) {
  const auto shown = v.presentation();
  if (std::abs(shown.alpha - v.alpha()) > 0.01 || !(shown.center == v.center()) || !(shown.transform == v.transform()))
    return true;
  return std::any_of(v.subviews().begin(), v.subviews().end(), [](const auto& sub) { return animatingWithin(*sub); });
}
}  // namespace

bool animatingOnWindow(const ui::View& view) {
  const ui::View* top = &view;
  while (top->superview() && !dynamic_cast<const ui::Window*>(top->superview().get())) top = top->superview().get();
  return animatingWithin(*top);
}

std::string number(double v) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.3f", v);
  std::string s = buffer;
  while (!s.empty() && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s == "-0" ? "0" : s;
}

namespace {

// How far a list can still scroll towards its end.
ui::Point travel(const ui::View& v) {
  auto* s = dynamic_cast<const ui::ScrollView*>(&v);
  if (!s || !s->isScrollEnabled()) return {0, 0};
  const ui::Point at = s->contentOffset(), hi = s->maximumContentOffset();
  return {std::max(0.0, hi.x - at.x), std::max(0.0, hi.y - at.y)};
}

// How far the lists around `v` can still move it towards their ends.
ui::Point travelAround(const ui::View& v) {
  ui::Point sum{0, 0};
  for (auto up = v.superview(); up; up = up->superview()) {
    const ui::Point t = travel(*up);
    sum.x += t.x;
    sum.y += t.y;
  }
  return sum;
}

bool turned(const ui::View& view) {
  for (const ui::View* v = &view; v; v = v->superview().get())
    if (!v->transform().isIdentity()) return true;
  return false;
}
}  // namespace

namespace {

// The nearest list around `v`, if any.
const ui::ScrollView* listAround(const ui::View& v) {
  for (auto up = v.superview(); up; up = up->superview())
    if (auto* s = dynamic_cast<const ui::ScrollView*>(up.get())) return s;
  return nullptr;
}

// What a screen draws over a list's foot and keeps there, whatever the list shows: a tab bar, or a
// panel standing on `foot`, the bottom of what shows of the list (the window's, a tab bar's top, the
// keyboard's, another panel's top) across the list's width (a chat's input bar, its faces under it,
// a row of buttons), opaque and at least a bar's height, leaving a row's height of the list above it
// (one laid over all of it, a search's results, hides the list rather than its foot). It is drawn
// after the list, lies neither around it nor in it nor in a list the list is not in (a row scrolls
// away), and is not laid straight on the window (a sheet or a picker comes and goes over whatever
// shows), nor a part of one holding a picker's wheels (the screen's own chooser, gone once a value is
// picked). A panel counts over a list of rows, whether they scroll or fit its frame: the foot of
// pages side by side (pictures under a row of buttons) is the screen's to cover.
constexpr double kRowHeight = 44;
bool holdsWheels(const ui::View& view) {
  if (dynamic_cast<const ui::WheelPicker*>(&view)) return true;
  return std::any_of(view.subviews().begin(), view.subviews().end(),
                     [](const auto& sub) { return !hiddenItself(*sub) && holdsWheels(*sub); });
}
bool partOfAChooser(const ui::View& panel, const ui::ScrollView& list) {
  for (const ui::View* v = &panel; v && !list.isDescendantOf(v); v = v->superview().get())
    if (holdsWheels(*v)) return true;
  return false;
}
bool standsOverFoot(const ui::View& panel, const ui::ScrollView& list, ui::Rect shows, const ui::Rect& at, double foot) {
  if (panel.isDescendantOf(&list) || list.isDescendantOf(&panel) || partOfAChooser(panel, list)) return false;
  if (auto* around = listAround(panel); around && !list.isDescendantOf(around)) return false;
  if (dynamic_cast<const ui::TabBar*>(&panel)) return at.intersects(shows);
  const ui::EdgeInsets inset = list.contentInset();
  const bool scrollsDown = list.isScrollEnabled() && list.contentSize().height + inset.top + inset.bottom > list.bounds().height() + 0.5;
  const bool pagesAcross = list.contentSize().width + inset.left + inset.right > list.bounds().width() + 0.5;
  const bool opaque = panel.backgroundColor() && panel.backgroundColor()->a >= 0.9;
  return (scrollsDown || !pagesAcross) && opaque && at.minX() <= shows.minX() + 1 && at.maxX() >= shows.maxX() - 1 &&
         at.maxY() >= foot - 1 && at.height() >= 20 && at.minY() >= shows.minY() + kRowHeight;
}

// Whether a view drawn over the list (`over`: the screen's views and what lies on the window, in
// drawing order, after the list) takes the finger on all of `band`, the part of the list a finger
// would scroll it by: a cover such as a search's dimming, whose tap ends the search.
bool coveredForTheFinger(ui::Window& window, const ui::ScrollView& list, const std::vector<std::shared_ptr<ui::View>>& over,
                         const ui::Rect& band) {
  for (const auto& cover : over) {
    if (cover->isDescendantOf(&list)) continue;
    const ui::Rect at = cover->convertRect(cover->bounds(), nullptr);
    if (at.minX() > band.minX() + 0.5 || at.maxX() < band.maxX() - 0.5 || at.minY() > band.minY() + 0.5 ||
        at.maxY() < band.maxY() - 0.5)
      continue;
    bool takesTouches = true;
    for (const ui::View* v = cover.get(); v && v != &window && takesTouches; v = v->superview().get())
      takesTouches = v->isUserInteractionEnabled();
    if (takesTouches && cover->hitTest(cover->convertPointFrom({band.midX(), band.midY()}, nullptr), nullptr)) return true;
  }
  return false;
}

}  // namespace

std::vector<OutOfReach> endsOutOfReach(ui::Window& window, bool asIfFull, bool keyboardSettled) {
  std::vector<OutOfReach> out;
  const auto shown = shownIn(std::static_pointer_cast<ui::View>(window.shared_from_this()));
  // What lies inside the screens' views, in drawing order: a view straight on the window besides them
  // (a sheet, an alert, a drawer) is not the screen's own.
  std::vector<const ui::View*> screens;
  {
    const auto onWindow = laidOnWindow(window);
    for (const auto& v : window.subviews())
      if (std::find(onWindow.begin(), onWindow.end(), v) == onWindow.end()) screens.push_back(v.get());
  }
  std::unordered_map<const ui::View*, std::size_t> order;
  for (std::size_t i = 0; i < shown.size(); ++i) order[shown[i].get()] = i;
  const auto& keyboard = ui::Keyboard::shared();
  const ui::Rect room = window.bounds();
  for (const auto& view : shown) {
    auto list = std::dynamic_pointer_cast<ui::ScrollView>(view);
    // A list moving, or in a screen turned sideways (its box on the window is no frame to measure by).
    if (!list || list->isTracking() || list->isDragging() || list->isDecelerating() || list->isGliding() ||
        list->isZooming() || animated(*list) || turned(*list))
      continue;
    ui::Size content = list->contentSize();
    if (asIfFull && list->isScrollEnabled()) {
      const ui::EdgeInsets inset = list->contentInset();
      content.width = std::max(content.width, list->bounds().width() - inset.left - inset.right);
      content.height = std::max(content.height, list->bounds().height() - inset.top - inset.bottom);
    }
    if (content.width < 1 && content.height < 1) continue;
    const ui::Rect frame = list->convertRect(list->bounds(), nullptr);
    const ui::Rect shows = frame.intersection(room);
    if (shows.width() < 1 || shows.height() < 1) continue;  // not on the window: a page aside
    // Where the end of the content lies on the window once the list and every list around it are at
    // their ends: its own travel moves its content, that of the lists around it the list as well.
    const ui::Point own = travel(*list), around = travelAround(*list), at = list->contentOffset();
    const double endX = frame.minX() + content.width - at.x - own.x - around.x;
    const double endY = frame.minY() + content.height - at.y - own.y - around.y;
    // The room: the window and every view around the list that clips (moved as far as the lists
    // around them go), less a tab bar drawn over the list's foot. (A list that scrolls brings its end
    // within its own frame; one that does not, a text view shown whole, is not measured by the
    // padding its content keeps below its text.)
    double right = room.maxX(), bottom = room.maxY();
    for (auto v = list->superview(); v && v.get() != &window; v = v->superview()) {
      if (!v->clipsToBounds()) continue;
      const ui::Rect f = v->convertRect(v->bounds(), nullptr);
      const ui::Point moves = travelAround(*v);
      right = std::min(right, f.maxX() - moves.x);
      bottom = std::min(bottom, f.maxY() - moves.y);
    }
    // Less what stands over its foot: a tab bar, a panel at the screen's bottom, the keyboard once it
    // has come up (a list its screen moves above it as it rises is measured where it rests).
    const std::size_t listAt = order[list.get()];
    // The screen's own views drawn after the list, what stands over its foot among them.
    std::vector<std::pair<std::shared_ptr<ui::View>, ui::Rect>> over;
    for (std::size_t i = listAt + 1; i < shown.size(); ++i) {
      const auto& panel = shown[i];
      const ui::Rect b = panel->convertRect(panel->bounds(), nullptr);
      if (b.minY() <= shows.minY() || !b.intersects(shows)) continue;
      const ui::View* top = panel.get();
      while (top->superview() && top->superview().get() != &window) top = top->superview().get();
      if (std::find(screens.begin(), screens.end(), top) != screens.end()) over.emplace_back(panel, b);
    }
    // First the tab bars and the keyboard, then the panels standing on what they leave, each on the
    // one below it (an input bar on its faces), in whatever order they are drawn.
    for (const auto& [panel, b] : over)
      if (dynamic_cast<const ui::TabBar*>(panel.get()) && b.minY() < bottom && standsOverFoot(*panel, *list, shows, b, bottom))
        bottom = b.minY();
    if (keyboard.isVisible() && keyboardSettled) {
      const ui::Rect k = keyboard.frame();
      // A list under a cover that takes the finger (a search's dimming) is no list to scroll while
      // the keyboard is up: the cover's tap ends the search and takes the keyboard down. Only a
      // cover over all of what shows of it above the keyboard, from its top: what lies over a part
      // of it (a row of buttons, a note in its middle, a cover below its top) leaves the rest to the
      // finger.
      const double above = std::min(k.minY(), shows.maxY());
      std::vector<std::shared_ptr<ui::View>> drawnOver(shown.begin() + std::ptrdiff_t(listAt) + 1, shown.end());
      const bool reachable = above - shows.minY() < 0.5 ||
                             !coveredForTheFinger(window, *list, drawnOver, {shows.minX(), shows.minY(), shows.width(), above - shows.minY()});
      if (reachable && k.minY() > shows.minY() && k.minY() < bottom && k.intersects(shows)) bottom = k.minY();
    }
    for (bool stacked = true; stacked;) {
      stacked = false;
      for (const auto& [panel, b] : over)
        if (!dynamic_cast<const ui::TabBar*>(panel.get()) && b.minY() < bottom &&
            standsOverFoot(*panel, *list, shows, b, std::min(bottom, shows.maxY()))) {
          bottom = b.minY();
          stacked = true;
        }
    }
    // A list laid past the window at both ends (a picture browser's pages, a gap either side of
    // each) keeps the gap of its last page beyond the window as it keeps the first one's.
    const bool widerThanWindow = frame.minX() < room.minX() - 0.5 && frame.maxX() > room.maxX() + 0.5;
    const bool tallerThanWindow = frame.minY() < room.minY() - 0.5 && frame.maxY() > room.maxY() + 0.5;
    const std::string measures = " (content " + number(list->contentSize().width) + "x" + number(list->contentSize().height) +
                                 ", frame on the window " + number(frame.minX()) + "," + number(frame.minY()) + " " +
                                 number(frame.width()) + "x" + number(frame.height()) + ")";
    // A point's slack (a bar's top line drawn over a list's last point), and the sums' rounding: an
    // end reached from a fractional offset lands a hair off the whole point.
    constexpr double kSlack = 1 + 1e-6;
    if (content.height >= 1 && !tallerThanWindow && endY > bottom + kSlack)
      out.push_back({list, describe(*list) + " holds the end of its content " + number(endY - bottom) +
                               " pt below what the window shows of it, at its end, the room ending at " + number(bottom) + measures});
    else if (content.width >= 1 && !widerThanWindow && endX > right + kSlack)
      out.push_back({list, describe(*list) + " holds the end of its content " + number(endX - right) +
                               " pt right of what the window shows of it, at its end, the room ending at " + number(right) + measures});
  }
  return out;
}

bool drawnAbove(ui::Window& window, const ui::View& above, const ui::View& below) {
  std::vector<std::shared_ptr<ui::View>> order;
  collect(std::static_pointer_cast<ui::View>(window.shared_from_this()), order);
  long a = -1, b = -1;
  for (std::size_t i = 0; i < order.size(); ++i) {
    if (order[i].get() == &above) a = long(i);
    if (order[i].get() == &below) b = long(i);
  }
  return a >= 0 && b >= 0 && a > b;
}

bool coversVisibly(const ui::View& cover, const ui::View& covered, ui::Point) {
  for (const ui::View* v = &cover; v && !covered.isDescendantOf(v); v = v->superview().get()) {
    if (std::string(v->className()) == "ProgressHUD") return true;
    if (paints(*v)) return true;
    if (dynamic_cast<const ui::Control*>(v) && showsAnything(*v)) return true;
  }
  return false;
}

std::string describe(const ui::View& view) {
  std::string s = demangled(typeid(view));
  const std::string words = firstWords(view);
  if (!words.empty()) s += " \"" + words.substr(0, std::min<std::size_t>(words.size(), 40)) + "\"";
  if (auto owner = view.viewController()) s += " of " + name(*owner);
  return s;
}

std::string name(const ui::ViewController& controller) {
  std::string s = demangled(typeid(controller));
  if (!controller.title().empty()) s += " \"" + controller.title() + "\"";
  return s;
}

}  // namespace walk::tree
