#include "Walk.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <typeinfo>

#include "WalkApp.h"
#include "WalkTree.h"
#include "WayOut.h"
#include "foundation/ZQVTabsView.h"
#include "messaging/ChatViewController.h"
#include "support/core/SharedInstances.h"
#include "support/ui/LabelDrawn.h"
#include "sys/Device.h"
#include "sys/Json.h"
#include "sys/MainLoop.h"
#include "ui/Animation.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/CollectionView.h"
#include "ui/Controls.h"
#include "ui/Keyboard.h"
#include "ui/Label.h"
#include "ui/MenuController.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/Responder.h"
#include "ui/ScrollView.h"
#include "ui/SearchBar.h"
#include "ui/SearchDisplayController.h"
#include "ui/TabBar.h"
#include "ui/TabBarController.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"
#include "ui/TextField.h"
#include "ui/TextView.h"
#include "ui/Window.h"

namespace walk {

namespace {

using Clock = std::chrono::steady_clock;
double since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

using tree::number;

std::string quoted(const std::string& text) { return sys::Json(text).dump(); }

// --- What a screen's lists show, for comparing two openings ---

struct Rows {
  std::vector<std::vector<int>> counts;                       // per list, rows per section
  std::map<std::tuple<int, int, int>, std::string> titles;   // (list, section, row) → its words
  bool empty() const { return counts.empty(); }
};

// The words of a row: its labels' texts, leaving out those that change with the clock alone.
std::string wordsOf(const ui::View& cell) {
  std::string words;
  for (const auto& label : tree::labelsIn(cell)) {
    const std::string& t = label->text();
    if (t.empty() || tree::changesWithTime(t)) continue;
    if (!words.empty()) words += " | ";
    words += t;
  }
  return words;
}

Rows rowsOf(const std::shared_ptr<ui::ViewController>& screen) {
  Rows rows;
  if (!screen || !screen->isViewLoaded()) return rows;
  int list = 0;
  for (const auto& view : tree::shownIn(screen->view())) {
    if (auto table = std::dynamic_pointer_cast<ui::TableView>(view)) {
      std::vector<int> counts;
      const int sections = table->numberOfSections();
      for (int s = 0; s < sections; ++s) {
        const int n = table->numberOfRowsInSection(s);
        counts.push_back(n);
        for (int r = 0; r < std::min(n, 6) && s < 4; ++r)
          if (auto cell = table->cellForRowAtIndexPath(ui::IndexPath::forRow(r, s)))
            rows.titles[{list, s, r}] = wordsOf(*cell);
      }
      rows.counts.push_back(counts);
      ++list;
    } else if (auto collection = std::dynamic_pointer_cast<ui::CollectionView>(view)) {
      std::vector<int> counts;
      const int sections = collection->numberOfSections();
      for (int s = 0; s < sections; ++s) counts.push_back(collection->numberOfItemsInSection(s));
      rows.counts.push_back(counts);
      ++list;
    }
  }
  return rows;
}

std::string describe(const std::vector<int>& counts) {
  std::string s = "[";
  for (std::size_t i = 0; i < counts.size(); ++i) s += (i ? "," : "") + std::to_string(counts[i]);
  return s + "]";
}

// What differs between two openings of a screen; empty when nothing does.
std::string rowsDiffer(const Rows& first, const Rows& again) {
  if (first.counts.size() != again.counts.size())
    return std::to_string(first.counts.size()) + " lists, then " + std::to_string(again.counts.size());
  for (std::size_t i = 0; i < first.counts.size(); ++i)
    if (first.counts[i] != again.counts[i])
      return "list " + std::to_string(i) + " had rows " + describe(first.counts[i]) + ", then " + describe(again.counts[i]);
  for (const auto& [key, words] : first.titles) {
    auto it = again.titles.find(key);
    if (it != again.titles.end() && it->second != words)
      return "row " + std::to_string(std::get<2>(key)) + " of section " + std::to_string(std::get<1>(key)) + " showed \"" +
             words + "\", then \"" + it->second + "\"";
  }
  return {};
}

// A screen's words with their counts left out: a run of digits standing apart from Latin letters
// ("2/5" of a picture browser, "评论(3)") reads as "#", one within a word ("Class2A") stays.
std::string countsAside(const std::string& words) {
  auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  std::string out;
  for (std::size_t i = 0; i < words.size();) {
    if (!digit(words[i])) {
      out += words[i++];
      continue;
    }
    std::size_t end = i;
    while (end < words.size() && digit(words[end])) ++end;
    const bool inWord = (i > 0 && letter(words[i - 1])) || (end < words.size() && letter(words[end]));
    out += inWord ? words.substr(i, end - i) : "#";
    i = end;
  }
  return out;
}

const char* kTexts[] = {"hello", "Abc 123", "你好", "三年二班的家长", "😀", "👍🏽🎉", "王芳 wang", "\n",
                        "a",     "中文输入😀abc", "  ", "好的，谢谢老师！"};
// What a person types into a field that asks for something: picked by what the field says it
// wants (its placeholder, its keyboard, a hidden entry), from the demo's accounts, passwords and
// codes (tools/demo) and values of the right shape that the demo does not know.
std::vector<std::string> plausibleFor(const std::string& asks, ui::KeyboardType keys, bool secret) {
  auto says = [&](const char* word) { return asks.find(word) != std::string::npos; };
  if (secret || says("密码")) return {"123456", "abc123", "12345"};
  if (says("图形") || says("图片")) return {"7K3p", "7k3p", "ABCD"};
  if (says("验证码") || says("短信")) return {"123456", "654321"};
  if (says("手机") || keys == ui::KeyboardType::PhonePad) return {"13800138000", "13900139009", "13712345678", "1380013"};
  if (says("帐号") || says("账号")) return {"demo", "lilaoshi", "xiaoming01", "13800138000", "nobody"};
  if (says("群编号") || says("班级")) return {"3001", "3004", "C7001", "C7003", "9999"};
  if (says("姓名") || says("名字") || says("孩子")) return {"李小明", "王芳", "小红"};
  if (says("搜索")) return {"李", "demo", "小明", "3001"};
  if (keys == ui::KeyboardType::NumberPad || keys == ui::KeyboardType::DecimalPad) return {"123456", "3001", "13800138000"};
  return {"小明", "123456", "demo", "好的，谢谢老师！"};
}

const char* kKeys[] = {"backspace", "backspace", "left", "right", "home", "end", "paste"};

// --- The walker ---

class Walker {
 public:
  Walker(const Script& script, const Options& options) : options_(options), seed_(script.seed) {
    sys::MainLoop::shared().setSettleGuard(30);
    ui::MenuController::sharedMenuController().reset();
    const sys::DeviceProfile* phone = script.device.empty() ? &sys::DeviceProfile::iPhone6() : sys::DeviceProfile::find(script.device);
    env_ = std::make_unique<WalkApp>(phone ? *phone : sys::DeviceProfile::iPhone6());
    if (!phone) fail(5, "no phone is named \"" + script.device + "\"");
    guarded("start", [&] { env_->start(script.start); });
    if (options_.arrange) guarded("arranging", [&] { options_.arrange(window()); });
    if (!options_.trace.empty()) {
      trace_.open(options_.trace, std::ios::trunc);
      trace_ << "seed " << script.seed << "\nstart " << script.start << "\n";
      if (!script.device.empty()) trace_ << "device " << script.device << "\n";
      trace_.flush();
    }
    check(true);
  }
  ~Walker() {
    env_.reset();
    ui::MenuController::sharedMenuController().reset();
    test::putBackSharedInstances();
    sys::MainLoop::shared().setSettleGuard(60);
  }

  const std::optional<Failure>& failure() const { return failure_; }
  const std::set<std::string>& screens() const { return screens_; }
  const std::set<std::string>& tabs() const { return tabs_; }
  const std::set<std::string>& tabsOffered() const { return tabsOffered_; }
  int clicksFound() const { return clicksFound_; }
  int clicksChecked() const { return clicksChecked_; }
  int clicksReached() const { return clicksReached_; }
  int reopensCompared() const { return reopensCompared_; }
  int menusShown() const { return menusShown_; }
  int listsLaidAnewUnderFinger() const { return listsLaidAnewUnderFinger_; }

  void play(const Event& e, std::size_t index) {
    index_ = index;
    if (trace_.is_open()) {
      trace_ << format(e) << "\n";
      trace_.flush();
    }
    const auto started = Clock::now();
    noteClickForWayOut(e);
    const auto typed = typedBefore(e);
    guarded(e.kind, [&] { perform(e); });
    if (!failure_) settle(e.gap);
    checkTypedKept(typed);
    checkLabelsWholeAgain();
    checkWayOut();
    if (std::getenv("WALK_VERBOSE")) {
      std::fprintf(stderr, "%5zu %6.3f s  %s\n", index, since(started), format(e).c_str());
      if (std::string(std::getenv("WALK_VERBOSE")) == "2")
        env_->app.screenshot(std::filesystem::current_path() / "screenshots" / ("step-" + std::to_string(index) + ".png"));
      auto top = tree::topScreen(window());
      std::fprintf(stderr, "        top: %s\n", top ? tree::name(*top).c_str() : "none");
      if (std::string(std::getenv("WALK_VERBOSE")) == "3")
        for (const auto& t : tree::targets(window()))
          std::fprintf(stderr, "        target %s %s at %s %s\n", t.onTop ? "on top" : "covered", t.description.c_str(),
                       number(t.point.x).c_str(), number(t.point.y).c_str());
      for (const auto& v : tree::laidOnWindow(window())) {
        const auto f = v->frame();
        std::fprintf(stderr, "        laid: %s %s (%g,%g %gx%g)\n", tree::describe(*v).c_str(),
                     tree::shownOnWindow(*v) ? "shown" : "not shown", f.origin.x, f.origin.y, f.size.width, f.size.height);
      }
    }
  }

  // What a person does next, picked from what the window shows.
  Event next(std::mt19937_64& rng) {
    if (catching_) {
      Event e = *catching_;
      catching_.reset();
      e.gap = pickGap(rng);
      return e;
    }
    Event e;
    e.gap = pickGap(rng);
    auto window = env_->app.windowPtr();
    window->layoutIfNeeded();
    const auto targets = tree::targets(*window);
    std::vector<const tree::Target*> taps, fields, scrolls, backs, tabs;
    for (const auto& t : targets) {
      if (t.kind == tree::Target::Scroll) scrolls.push_back(&t);
      else taps.push_back(&t);
      if (t.kind == tree::Target::Field) fields.push_back(&t);
      if (t.inNavigationBar && t.point.x < 90) backs.push_back(&t);
      if (t.inTabBar) tabs.push_back(&t);
    }
    noteScreensOf(targets);
    const int roll = int(rng() % 100);
    // What is on top now, to tell what this walk has not tried on it yet.
    auto topNow = tree::topScreen(*window);
    // On a tab's first screen the navigation bar's left end opens the drawer: no way back, and
    // as often a target as any other.
    if (auto nav = topNow ? topNow->navigationController() : nullptr;
        nav && nav->viewControllers().size() < 2 && !topNow->presentingViewController() && !nav->presentingViewController())
      backs.clear();
    const std::string here = topNow ? tree::name(*topNow) : std::string("nothing");
    auto tried = [&](const tree::Target& t) { return tried_.count(here + "\n" + t.description) != 0; };
    auto pick = [&](const std::vector<const tree::Target*>& from) -> const tree::Target* {
      if (from.empty()) return nullptr;
      // Mostly what the window shows on top, now and then something covered; what this walk has
      // not tried yet on this screen more often than what it has, as a person exploring does.
      auto weight = [&](const tree::Target* t) { return (t->onTop ? 10 : 1) * (tried(*t) ? 1 : 6); };
      double total = 0;
      for (auto* t : from) total += weight(t);
      double r = std::uniform_real_distribution<double>(0, total)(rng);
      for (auto* t : from) {
        r -= weight(t);
        if (r <= 0) return t;
      }
      return from.back();
    };
    // A screen just come on top is looked at before leaving it: most of the ways back then turn
    // into a click on it.
    const bool justCame = index_ < cameAt_ + 3;
    auto leaving = [&](const std::vector<const tree::Target*>& from) {
      return justCame && rng() % 3 != 0 ? pick(taps) : pick(from);
    };
    // Anywhere on what shows of it, now and then its very centre.
    auto aimAt = [&](const tree::Target& t) {
      e.a = t.point;
      e.note = t.description;
      if (rng() % 4 == 0) return;
      const ui::Rect r = t.shows.insetBy(std::min(0.5, t.shows.width() / 4), std::min(0.5, t.shows.height() / 4));
      // On a grid of an eighth of a point, which the written list holds exactly.
      auto eighth = [](double v) { return std::round(v * 8) / 8; };
      const ui::Point p{eighth(std::uniform_real_distribution<double>(r.minX(), r.maxX())(rng)),
                        eighth(std::uniform_real_distribution<double>(r.minY(), r.maxY())(rng))};
      // A view turned by other than right angles does not fill the box around it.
      if (!t.shows.contains(p) || !t.view->bounds().contains(t.view->convertPointFrom(p, nullptr)) ||
          (std::abs(p.x - t.point.x) < 0.01 && std::abs(p.y - t.point.y) < 0.01))
        return;
      e.a = p;
      e.aim = t.point;
    };
    auto tap = [&](const tree::Target* t) {
      if (!t) {
        e.kind = "wait";
        return;
      }
      e.kind = "tap";
      aimAt(*t);
      tried_.insert(here + "\n" + t->description);
    };
    if (roll < 40) {
      tap(pick(taps));
    } else if (roll < 45) {
      tap(leaving(backs));
    } else if (roll < 49) {
      tap(pick(tabs));
    } else if (roll < 53) {
      const auto& bounds = window->bounds();
      e.kind = "tap";
      e.a = {std::uniform_real_distribution<double>(0, bounds.width())(rng),
             std::uniform_real_distribution<double>(0, bounds.height())(rng)};
    } else if (roll < 57) {
      if (auto t = pick(taps)) {
        e.kind = "press";
        aimAt(*t);
        tried_.insert(here + "\n" + t->description);
        e.value = std::uniform_real_distribution<double>(0.6, 1.6)(rng);
      } else {
        tap(nullptr);
      }
    } else if (roll < 66) {
      auto t = pick(scrolls);
      const bool edge = !t || rng() % 8 == 0;
      const ui::Point from = edge ? ui::Point{2, 200 + double(rng() % 200)} : t->point;
      // Pages side by side (a picture browser's pictures, a strip's pages): now and then a swipe
      // across most of a page.
      const double across = edge ? 0 : pagesAcross(*t->view);
      const bool swipe = across > 0 && rng() % 2 == 0;
      const bool sideways = !edge && (swipe || rng() % 4 == 0);
      const double length = (swipe ? std::uniform_real_distribution<double>(0.4, 0.9)(rng) * across
                                   : std::uniform_real_distribution<double>(40, 260)(rng)) *
                            (rng() % 2 ? 1 : -1);
      e.a = from;
      e.b = edge ? ui::Point{from.x + 220, from.y} : sideways ? ui::Point{from.x + length, from.y} : ui::Point{from.x, from.y + length};
      if (edge || rng() % 2) {
        e.kind = "drag";
        e.value = std::uniform_real_distribution<double>(0.2, 0.8)(rng);
      } else {
        e.kind = "flick";
      }
      e.note = edge ? "the left edge" : t->description;
      // A flick caught, while it glides or springs back, by a finger from the same spot dragging
      // along the way it went or across it.
      if (e.kind == "flick" && rng() % 3 == 0) {
        e.gap = std::uniform_real_distribution<double>(0.03, 0.4)(rng);
        Event c;
        c.kind = "drag";
        c.a = from;
        const double reach = std::uniform_real_distribution<double>(40, 260)(rng) * (rng() % 2 ? 1 : -1);
        const bool along = rng() % 2 == 0;
        c.b = sideways == along ? ui::Point{from.x + reach, from.y} : ui::Point{from.x, from.y + reach};
        c.value = std::uniform_real_distribution<double>(0.2, 0.8)(rng);
        c.note = std::string(along ? "along" : "across") + " the flick, caught: " + e.note;
        catching_ = c;
      }
    } else if (roll < 74) {
      if (auto t = pick(scrolls)) {
        e.kind = "wheel";
        e.a = t->point;
        const int notches = 1 + int(rng() % 3);
        e.value = rng() % 3 == 0 ? notches : -notches;
        e.note = t->description;
      } else {
        tap(pick(taps));
      }
    } else if (roll < 84) {
      if (typing()) {
        e.kind = "type";
        e.text = kTexts[rng() % std::size(kTexts)];
        // More often what the field asks for, now and then in a field that already holds some; in
        // a group chat now and then an "@", which asks for the member to name.
        if (rng() % 5 < 3) {
          const auto choices = plausible();
          e.text = choices[rng() % choices.size()];
        } else if (typingInAGroupChat() && rng() % 2 == 0) {
          e.text = "@";
        }
      } else {
        tap(pick(fields.empty() ? taps : fields));
      }
    } else if (roll < 87) {
      e.kind = "key";
      e.text = kKeys[rng() % std::size(kKeys)];
    } else if (roll < 92) {
      if (auto opener = reopenable(backs)) {
        e = *opener;
        e.gap = pickGap(rng);
      } else {
        tap(leaving(backs.empty() ? taps : backs));
      }
    } else if (roll < 94) {
      e.kind = "wait";
    } else if (roll < 99 && env_->signedIn() && rng() % 5 < (roll < 96 ? 3 : 4)) {
      // Signing out or in again leaves the screens reached so far: a person deep in the app does
      // it seldom. Signed out, the welcome screen and the ways in from it (registering, a
      // forgotten password) are walked a while (about a quarter of the walk) before signing in.
      tap(pick(taps));
    } else if (roll < 96) {
      e.kind = "signout";
    } else if (roll < 99) {
      e.kind = "signin";
      const int who = int(rng() % 10);
      e.text = who < 5 ? "demo" : who < 8 ? "lilaoshi" : "new";
    } else {
      tap(pick(taps));
    }
    return e;
  }

  void screenshot() {
    if (options_.screenshot.empty()) return;
    std::filesystem::create_directories(options_.screenshot.parent_path());
    env_->app.screenshot(options_.screenshot);
  }

 private:
  // The width of a page of the pages `view` lies in (or is), when there are several side by side;
  // 0 when it lies in none.
  static double pagesAcross(const ui::View& view) {
    for (const ui::View* v = &view; v; v = v->superview().get())
      if (auto* pages = dynamic_cast<const ui::ScrollView*>(v);
          pages && pages->isPagingEnabled() && pages->isScrollEnabled() && pages->bounds().width() > 0 &&
          pages->contentSize().width > pages->bounds().width() * 1.5)
        return pages->bounds().width();
    return 0;
  }

  static double pickGap(std::mt19937_64& rng) {
    const int r = int(rng() % 10);
    if (r < 4) return std::uniform_real_distribution<double>(0.05, 0.3)(rng);
    if (r < 8) return std::uniform_real_distribution<double>(0.3, 1.0)(rng);
    return std::uniform_real_distribution<double>(1.0, 3.0)(rng);
  }

  void fail(int invariant, const std::string& what) {
    if (failure_) return;
    failure_ = Failure{invariant, what, index_};
    screenshot();
  }

  template <class F>
  void guarded(const std::string& what, F&& step) {
    try {
      step();
    } catch (const std::exception& e) {
      fail(5, "exception from " + what + ": " + e.what());
    } catch (...) {
      fail(5, "unknown exception from " + what);
    }
  }

  ui::Window& window() { return env_->app.window(); }
  bool skips(const char* check) const { return options_.skip.count(check) != 0; }

  bool typing() const {
    auto r = ui::Responder::currentFirstResponder();
    return r && tree::takesText(*r);
  }
  // Whether the field being typed into is a group chat's.
  bool typingInAGroupChat() {
    auto chat = std::dynamic_pointer_cast<ChatViewController>(tree::topScreen(window()));
    auto field = std::dynamic_pointer_cast<ui::View>(ui::Responder::currentFirstResponder());
    return chat && chat->isChatGroup() && field && chat->isViewLoaded() && field->isDescendantOf(chat->view().get());
  }
  // What the field being typed into asks for.
  static std::vector<std::string> plausible() {
    auto r = ui::Responder::currentFirstResponder();
    auto* traits = dynamic_cast<const ui::TextInputTraits*>(r.get());
    auto* field = dynamic_cast<const ui::TextField*>(r.get());
    return plausibleFor(field ? field->placeholder() : std::string(),
                        traits ? traits->keyboardType() : ui::KeyboardType::Default, field && field->isSecureTextEntry());
  }

  // --- Playing ---

  // The main thread's processor time, not the clock on the wall: a step that waits for the
  // service's reply (or a name look-up that times out) is no stall of the loop, while one that
  // computes is, however busy the machine.
  static double threadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
  }
  void timed(const char* what, const std::function<void()>& step) {
    const double start = threadSeconds();
    step();
    const double took = threadSeconds() - start;
    if (took > options_.stepBudget)
      fail(5, std::string(what) + " took " + number(took) + " s of the processor, over the budget of " + number(options_.stepBudget) + " s");
  }

  std::shared_ptr<ui::View> touch(ui::TouchPhase phase, ui::Point p, int id) {
    std::shared_ptr<ui::View> hit;
    if (phase == ui::TouchPhase::Began) ++fingersDown_;
    timed("a touch", [&] { hit = window().sendTouch(id, phase, p); });
    if (phase == ui::TouchPhase::Ended || phase == ui::TouchPhase::Cancelled) --fingersDown_;
    return hit;
  }

  void advance(double seconds) {
    while (seconds > 1e-9 && !failure_) {
      const double step = std::min(0.1, seconds);
      timed("a tenth of a second of the loop", [&] { env_->app.advance(step); });
      seconds -= step;
      check(false);
    }
  }

  void settle(double gap) { advance(gap); }

  void tapAt(ui::Point p, std::optional<ui::Point> aim = std::nullopt) {
    const auto reached = checkClick(p, aim);
    if (failure_) return;
    const int id = nextTouch_++;
    const auto under = listsAt(p);
    holdListsUnder(p);
    touch(ui::TouchPhase::Began, p, id);
    checkHeldLists("as the finger went down");
    checkGlide(reached, p, id);
    env_->app.advance(0.05);
    checkHeldLists("while the finger rested");
    heldLists_.clear();
    touch(ui::TouchPhase::Ended, p, id);
    noteLiftSettled(under);
    timed("the loop after a touch", [&] { env_->app.runUntilIdle(); });
    check(false);
  }

  void perform(const Event& e) {
    const auto before = topState();
    if (e.kind == "tap") {
      tapAt(e.a, e.aim);
      noteOpener(before, e.a, e.aim);
    } else if (e.kind == "press") {
      const auto reached = checkClick(e.a, e.aim);
      if (failure_) return;
      const int id = nextTouch_++;
      const auto under = listsAt(e.a);
      holdListsUnder(e.a);
      touch(ui::TouchPhase::Began, e.a, id);
      checkHeldLists("as the finger went down");
      checkGlide(reached, e.a, id);
      advance(e.value);
      heldLists_.clear();
      touch(ui::TouchPhase::Ended, e.a, id);
      noteLiftSettled(under);
      env_->app.runUntilIdle();
    } else if (e.kind == "drag" || e.kind == "flick") {
      const bool flick = e.kind == "flick";
      const int steps = flick ? 3 : 8;
      const double seconds = flick ? 0.06 : e.value;
      const int id = nextTouch_++;
      const auto under = listsAt(e.a);
      lastScrollByFinger_ = true;
      touch(ui::TouchPhase::Began, e.a, id);
      for (int i = 1; i <= steps && !failure_; ++i) {
        env_->app.advance(seconds / steps);
        const double f = double(i) / steps;
        touch(ui::TouchPhase::Moved, {e.a.x + (e.b.x - e.a.x) * f, e.a.y + (e.b.y - e.a.y) * f}, id);
        noteDragTakenBy(under);
      }
      touch(ui::TouchPhase::Ended, e.b, id);
      noteLiftSettled(under);
      env_->app.runUntilIdle();
    } else if (e.kind == "wheel") {
      const int notches = int(std::lround(std::abs(e.value)));
      const double sign = e.value < 0 ? -1 : 1;
      // The wheel turns the innermost list under it that moves up and down (not a pager around it).
      lastScrollByFinger_ = false;
      for (const auto& list : listsAt(e.a))
        if (list->isScrollEnabled() &&
            (list->alwaysBounceVertical() ||
             list->contentSize().height + list->contentInset().top + list->contentInset().bottom > list->bounds().height())) {
          scrolledByFinger_[list.get()] = {list, false};
          break;
        }
      for (int i = 0; i < notches && !failure_; ++i) {
        timed("a wheel notch", [&] { window().sendWheel(e.a, {0, 60 * sign}, {0, sign}); });
        env_->app.advance(0.03);
      }
    } else if (e.kind == "type") {
      timed("typing", [&] { window().sendText(e.text); });
    } else if (e.kind == "key") {
      timed("a key", [&] {
        if (e.text == "backspace") window().sendBackspace();
        else if (e.text == "left") window().sendCursorMove(ui::CursorMove::Left);
        else if (e.text == "right") window().sendCursorMove(ui::CursorMove::Right);
        else if (e.text == "home") window().sendCursorMove(ui::CursorMove::LineStart);
        else if (e.text == "end") window().sendCursorMove(ui::CursorMove::LineEnd);
        else if (e.text == "paste") window().sendPaste();
      });
    } else if (e.kind == "reopen") {
      reopen(e);
    } else if (e.kind == "signin") {
      env_->signIn(e.text, nextNumber());
      check(false);
    } else if (e.kind == "signout") {
      env_->signOut();
      check(false);
    }
    env_->app.runUntilIdle();
  }

  std::string nextNumber() { return "137" + std::to_string(10000000 + (seed_ % 9000) * 100 + newAccounts_++); }

  // --- Leaving a screen and opening it again ---

  struct TopState {
    std::weak_ptr<ui::NavigationController> navigation;
    std::size_t depth = 0;
    std::weak_ptr<ui::ViewController> top;
  };
  TopState topState() {
    TopState s;
    auto top = tree::topScreen(window());
    s.top = top;
    if (auto nav = top ? top->navigationController() : nullptr) {
      s.navigation = nav;
      s.depth = nav->viewControllers().size();
    }
    return s;
  }
  struct Opener {
    ui::Point at;
    std::optional<ui::Point> aim;
    std::weak_ptr<ui::ViewController> opened;
  };
  struct PendingOpener {
    TopState before;
    ui::Point at;
    std::optional<ui::Point> aim;
  };
  // After a tap: the screen it pushed, and where the tap was, to open it again later.
  void noteOpener(const TopState& before, ui::Point at, std::optional<ui::Point> aim) {
    if (failure_) return;
    // The push ends within the gap; look once it has.
    pendingOpener_ = PendingOpener{before, at, aim};
  }
  void resolveOpener() {
    if (!pendingOpener_) return;
    auto [before, at, aim] = *pendingOpener_;
    auto nav = before.navigation.lock();
    auto top = tree::topScreen(window());
    if (!nav || !top || top->navigationController() != nav) return;
    if (nav->viewControllers().size() != before.depth + 1 || before.top.lock() == top) return;
    opener_ = Opener{at, aim, top};
    pendingOpener_.reset();
  }
  std::optional<Event> reopenable(const std::vector<const tree::Target*>& backs) {
    resolveOpener();
    if (!opener_ || backs.empty()) return std::nullopt;
    auto opened = opener_->opened.lock();
    if (!opened || opened != tree::topScreen(window())) return std::nullopt;
    Event e;
    e.kind = "reopen";
    e.a = opener_->at;
    e.aim = opener_->aim;
    e.b = backs.front()->point;
    e.note = tree::name(*opened);
    return e;
  }

  // Which screen an opening shows: its class, its title and the words of its navigation bar (a
  // chat's partner, a record's name), and the screen it lies over, the one its opener is on.
  struct Opened {
    const std::type_info* type = nullptr;
    std::string title, bar;
    std::shared_ptr<ui::ViewController> over;
  };
  static std::optional<Opened> opened(const std::shared_ptr<ui::ViewController>& screen) {
    auto nav = screen ? screen->navigationController() : nullptr;
    if (!nav || nav->viewControllers().size() < 2 || nav->viewControllers().back() != screen) return std::nullopt;
    const auto& stack = nav->viewControllers();
    const ui::ViewController& shown = *screen;
    return Opened{&typeid(shown), screen->title(), wordsOf(*nav->navigationBar()), stack[stack.size() - 2]};
  }

  // 返回 and the opener again, twice: both openings, each given the same time to load, must show
  // the same rows. (Comparing with the screen as the walk left it would count what the walk did on
  // it, a filter or a deletion.) Only openings of the same screen compare: each 返回 must come back
  // to the screen the one left lay over, and each opening lie over it, of the same class and title
  // as the one left, the second showing the bar the first showed; a count in the title or the bar
  // (a picture browser's "2/5", which the walk may have paged on) does not make another screen.
  // An opener that is itself a 返回 (of the screen beneath) goes back past that screen to older
  // ones instead, another conversation, another record.
  void reopen(const Event& e) {
    auto top = tree::topScreen(window());
    const auto left = opened(top);
    if (!left) return;
    const auto navigation = top->navigationController();
    const std::string name = tree::name(*top);
    std::optional<Opened> firstOpening;
    std::vector<Rows> openings;
    for (int i = 0; i < 2 && !failure_; ++i) {
      auto leaving = tree::topScreen(window());
      tapAt(e.b);
      advance(1.0);
      if (failure_ || navigation->topViewController() != left->over) return;
      tapAt(e.a, e.aim);
      advance(1.5);
      auto again = tree::topScreen(window());
      if (failure_ || !again || again == leaving) return;
      const auto shown = opened(again);
      if (!shown || *shown->type != *left->type || countsAside(shown->title) != countsAside(left->title) ||
          shown->over != left->over)
        return;
      if (firstOpening && countsAside(firstOpening->bar) != countsAside(shown->bar)) return;
      if (!firstOpening) firstOpening = shown;
      openings.push_back(rowsOf(again));
    }
    if (openings.size() != 2) return;
    ++reopensCompared_;
    const std::string differ = rowsDiffer(openings[0], openings[1]);
    if (!differ.empty() && !skips("rows"))
      fail(4, name + " opened twice showed other rows: " + differ);
  }

  // --- Invariant 2: a click lands on what is drawn where it lands ---

  // Before the finger goes down at `p`: what the click aimed at (named by `aim`, else by `p`
  // itself) must take it, or something drawn over it. The aimed view when the click reaches it.
  std::shared_ptr<ui::View> checkClick(ui::Point p, std::optional<ui::Point> aim) {
    if (skips("click")) return nullptr;
    window().layoutIfNeeded();
    auto aimed = tree::aimedAt(window(), aim, p);
    if (aimed) ++clicksFound_;
    if (!aimed || ui::Application::shared()->isIgnoringInteractionEvents() || tree::moving(*aimed)) return nullptr;
    auto hit = window().hitTest(window().convertPointFrom(p, nullptr), nullptr);
    if (!hit || tree::moving(*hit)) return nullptr;
    ++clicksChecked_;
    const std::string where = " at " + number(p.x) + "," + number(p.y);
    if (hit->isDescendantOf(aimed.get())) {
      ++clicksReached_;
      return aimed;
    }
    // A list that glides, or turns to its page, after a finger let it go takes the next touch to
    // stop, as a phone's does: one that lands on the list itself (a margin its pages pass over as
    // they turn) reaches nothing the pages carry there.
    if (auto list = std::dynamic_pointer_cast<ui::ScrollView>(hit);
        list && aimed->isDescendantOf(hit.get()) && list->isGliding() && glideIsAFingers(*list))
      return nullptr;
    const bool above = !aimed->isDescendantOf(hit.get()) && tree::drawnAbove(window(), *hit, *aimed);
    if (above && tree::coversVisibly(*hit, *aimed, p)) return nullptr;
    // A clear view over the screen that takes a tap to close what it belongs to (a pop-up menu's
    // surround) is sound when the tap closes it; one that stays takes clicks meant for what shows.
    if (above && tree::animatingOnWindow(*hit)) return nullptr;  // a drawer sliding out, its dimming fading
    // A row its list carries under a clear bar as it springs back or glides: the row slides on, and
    // the bar takes the finger where it lies, as a phone's does. At rest there, the row is covered,
    // also while pages around its list turn.
    if (above && tree::carriedByItsList(*aimed)) return nullptr;
    if (above) {
      // Where the clear view lies, to find it in the code.
      std::string within;
      for (auto v = hit->superview(); v && within.size() < 200; v = v->superview()) {
        within += " in " + tree::describe(*v);
        if (v->viewController()) break;
      }
      const auto f = hit->convertRect(hit->bounds(), nullptr);
      if (!clearCover_) clearCover_ = ClearCover{env_->app.now(), hit, "a click aimed at " + tree::describe(*aimed) + where + " reached " + tree::describe(*hit) +
                                        " (" + number(f.minX()) + "," + number(f.minY()) + " " + number(f.width()) + "x" + number(f.height()) + within +
                                        "), a clear view above it, which stayed for a second"};
      return nullptr;
    }
    fail(2, "a click aimed at " + tree::describe(*aimed) + where + " reached " + tree::describe(*hit) +
                (aimed->isDescendantOf(hit.get()) ? ", around it" : tree::drawnAbove(window(), *hit, *aimed) ? ", a clear view above it" : ", beneath it"));
    return nullptr;
  }

  // Once the finger `id` is down on what it aimed at (`reached`): it must be that view's touch,
  // not one that only stopped a glide no finger set going (a wheel's). Read from the window, which
  // says what it did with the touch, so the check changes nothing in the app.
  void checkGlide(const std::shared_ptr<ui::View>& reached, ui::Point p, int id) {
    if (!reached || failure_ || skips("glide")) return;
    auto glide = window().glideStoppedBy(id);
    if (!glide) return;
    if (!glideIsAFingers(*glide))
      fail(2, "a click on " + tree::describe(*reached) + " at " + number(p.x) + "," + number(p.y) + " only stopped the glide of " +
                  tree::describe(*glide) + ", which no finger set going");
  }

  // Whether a finger set `list` gliding: what last scrolled it (a finger's drag on another list
  // does not clear a wheel's glide, nor a wheel notch on another list a finger's).
  bool glideIsAFingers(const ui::ScrollView& list) const {
    auto it = scrolledByFinger_.find(&list);
    return it != scrolledByFinger_.end() && it->second.first.lock().get() == &list ? it->second.second : lastScrollByFinger_;
  }

  // The lists around what lies at `p`, innermost first.
  std::vector<std::shared_ptr<ui::ScrollView>> listsAt(ui::Point p) {
    std::vector<std::shared_ptr<ui::ScrollView>> lists;
    auto hit = window().hitTest(window().convertPointFrom(p, nullptr), nullptr);
    for (auto v = hit; v; v = v->superview())
      if (auto list = std::dynamic_pointer_cast<ui::ScrollView>(v)) lists.push_back(list);
    return lists;
  }
  // A drag or a flick moving on over `lists` (those under where it began): the list that took it,
  // or each that took it in turn (an inner one handing it to the one around it at its edge), glides
  // by the finger; the others keep what last moved them.
  void noteDragTakenBy(const std::vector<std::shared_ptr<ui::ScrollView>>& lists) {
    for (const auto& list : lists)
      if (list->isDragging()) scrolledByFinger_[list.get()] = {list, true};
  }
  // A finger lifted (a drag's, a tap's or a long press's): a list under it that its lift set gliding
  // (one it held while its content shrank or moved under it, springing back as it lets go) glides by
  // the finger too.
  void noteLiftSettled(const std::vector<std::shared_ptr<ui::ScrollView>>& lists) {
    for (const auto& list : lists)
      if (list->isGliding()) scrolledByFinger_[list.get()] = {list, true};
  }

  // --- Invariant 9: a label that shrinks its text to fit draws it whole ---

  // With no finger down and no screen coming or going: no shown label set to shrink its text to fit
  // draws it cut or elided while a smaller size its minimum scale allows was left untried.
  void checkShrinkingLabels() {
    if (failure_ || fingersDown_ > 0 || skips("shrink") || ui::Application::shared()->isIgnoringInteractionEvents()) return;
    for (const auto& view : tree::shownIn(env_->app.windowPtr()))
      if (auto label = std::dynamic_pointer_cast<ui::Label>(view); label && test::elidedAboveItsMinimumScale(*label))
        return fail(9, tree::describe(*label) + " draws its text elided at " + number(test::labelScale(*label).drawn) +
                           " pt in " + number(label->bounds().width()) + " by " + number(label->bounds().height()) +
                           " pt, above the smallest size it may shrink to");
  }

  // --- Invariant 10: the field being edited shows above the keyboard and keeps what was typed ---

  // The field being edited, when it began, and whether the walk has scrolled since (a person who
  // scrolls a field under the keyboard herself put it there).
  std::weak_ptr<ui::View> editing_;
  double editingSince_ = 0;
  bool editingScrolled_ = false;

  static bool scrolls(const Event& e) { return e.kind == "drag" || e.kind == "flick" || e.kind == "wheel"; }

  static std::optional<std::string> textOf(const ui::View& view) {
    if (auto* field = dynamic_cast<const ui::TextField*>(&view)) return field->text();
    if (auto* text = dynamic_cast<const ui::TextView*>(&view)) return text->text();
    return std::nullopt;
  }

  // With no finger down and no screen coming or going: once the keyboard has had the time to rise
  // and the screen to make room for it, what shows of the field being edited (inside every view
  // around it that clips) lies above the keyboard, on every phone, until the walk scrolls.
  void checkFieldAboveKeyboard() {
    auto field = std::dynamic_pointer_cast<ui::View>(ui::Responder::currentFirstResponder());
    if (!field || !tree::takesText(*field)) {
      editing_.reset();
      return;
    }
    if (field != editing_.lock()) {
      editing_ = field;
      editingSince_ = env_->app.now();
      editingScrolled_ = false;
    }
    const auto& keyboard = ui::Keyboard::shared();
    if (failure_ || skips("field") || editingScrolled_ || fingersDown_ > 0 || !keyboard.isVisible() || !keyboardSettled() ||
        env_->app.now() - editingSince_ < 2 * ui::Keyboard::kAnimationDuration ||
        ui::Application::shared()->isIgnoringInteractionEvents() || !tree::shownOnWindow(*field) || tree::animated(*field))
      return;
    ui::Rect shows = field->convertRect(field->bounds(), nullptr).intersection(window().bounds());
    for (auto v = field->superview(); v && v.get() != &window(); v = v->superview())
      if (v->clipsToBounds()) shows = shows.intersection(v->convertRect(v->bounds(), nullptr));
    const double top = keyboard.frame().minY();
    if (shows.height() >= 1 && shows.maxY() > top + 0.5)
      fail(10, tree::describe(*field) + " is edited at y " + number(shows.minY()) + " to " + number(shows.maxY()) +
                   ", under the keyboard, which comes up to " + number(top));
  }

  // The field being edited as a scroll begins, its text, and the screen on top.
  struct Typed {
    std::weak_ptr<ui::View> field;
    std::string text;
    std::weak_ptr<ui::ViewController> screen;
  };
  std::optional<Typed> typedBefore(const Event& e) {
    if (!scrolls(e)) return std::nullopt;
    auto field = editing_.lock();
    if (field && field == std::dynamic_pointer_cast<ui::View>(ui::Responder::currentFirstResponder())) editingScrolled_ = true;
    if (skips("field") || !field || !field->window() || ui::Application::shared()->isIgnoringInteractionEvents()) return std::nullopt;
    // Only a scroll of a list the field lies in (not of another screen's coming over it).
    const auto lists = listsAt(e.a);
    if (std::none_of(lists.begin(), lists.end(), [&](const auto& list) { return field->isDescendantOf(list.get()); }))
      return std::nullopt;
    auto text = textOf(*field);
    if (!text) return std::nullopt;
    return Typed{field, *text, tree::topScreen(window())};
  }
  // A scroll (a drag, a flick and its glide, a wheel) of a list the field being edited lies in
  // leaves what was typed there: carrying the field's row out of view, the list neither refills the
  // field nor takes it from the window, while its screen stays on top.
  void checkTypedKept(const std::optional<Typed>& typed) {
    if (failure_ || !typed) return;
    auto field = typed->field.lock();
    if (!field) return;
    const auto text = textOf(*field);
    if (text && *text != typed->text)
      return fail(10, tree::describe(*field) + " held \"" + typed->text + "\" as a scroll began and \"" + *text + "\" after it");
    auto top = tree::topScreen(window());
    if (top && top == typed->screen.lock() && !field->window())
      fail(10, tree::describe(*field) + " holding \"" + typed->text + "\" was taken from the window by a scroll of its list");
  }

  // --- Invariant 11: a screen opened again draws each label as whole as the first time ---

  // Per label of a screen (the screen's class, the views from the screen's view down to the label,
  // its text and the words of the row it lies in): the first opening of the screen that showed it,
  // and whether it drew the text whole there.
  struct LabelSeen {
    std::weak_ptr<ui::ViewController> opening;
    bool whole = false;
  };
  std::map<std::string, LabelSeen> labelsSeen_;
  // What the text layer said of a label, for as long as its text and size stay.
  struct Measured {
    std::weak_ptr<ui::Label> label;
    std::string text;
    ui::Size size;
    int lines = 0;
    double font = 0;
    bool whole = true;
    // The opening it was last looked at in, drawn whole: nothing new to learn while it stays so.
    std::weak_ptr<ui::ViewController> wholeIn;
  };
  std::map<const ui::Label*, Measured> measured_;

  bool drawsWhole(const std::shared_ptr<ui::Label>& label) {
    auto& m = measured_[label.get()];
    const ui::Size size = label->bounds().size;
    const double font = label->font().pointSize;
    if (m.label.lock() != label || m.text != label->text() || !(m.size == size) || m.lines != label->numberOfLines() ||
        m.font != font)
      m = {label, label->text(), size, label->numberOfLines(), font, test::drawsWhole(*label), {}};
    return m.whole;
  }

  // After every event, with no finger down and no screen coming or going: each label a screen shows
  // whole at its first opening, it shows whole at every later opening, where it shows the same text
  // in the same row.
  void checkLabelsWholeAgain() {
    if (failure_ || skips("whole") || fingersDown_ > 0 || ui::Application::shared()->isIgnoringInteractionEvents()) return;
    std::map<const ui::View*, std::string> rowWords;
    for (const auto& view : tree::shownIn(env_->app.windowPtr())) {
      auto label = std::dynamic_pointer_cast<ui::Label>(view);
      if (!label || label->text().empty()) continue;
      std::shared_ptr<ui::ViewController> screen;
      for (const ui::View* v = label.get(); v && !screen; v = v->superview().get()) screen = v->viewController();
      if (!screen || std::dynamic_pointer_cast<ui::NavigationController>(screen) || std::dynamic_pointer_cast<ui::TabBarController>(screen))
        continue;
      if (!tree::shownOnWindow(*label) || tree::animated(*label)) continue;
      const bool whole = drawsWhole(label);
      auto& measured = measured_[label.get()];
      if (whole && measured.wholeIn.lock() == screen) continue;
      if (whole) measured.wholeIn = screen;
      // The way down to it from the screen's view, and the words of the row it lies in.
      std::string path;
      const ui::View* row = nullptr;
      for (const ui::View* v = label.get(); v && !v->viewController(); v = v->superview().get()) {
        if (!row && (dynamic_cast<const ui::TableViewCell*>(v) || dynamic_cast<const ui::CollectionViewCell*>(v))) row = v;
        path = std::string(typeid(*v).name()) + "/" + path;
      }
      auto [words, fresh] = rowWords.try_emplace(row);
      if (fresh && row)
        for (const auto& other : tree::labelsIn(*row)) words->second += other->text() + " | ";
      const ui::ViewController& owner = *screen;
      const std::string key = std::string(typeid(owner).name()) + "\n" + path + "\n" + label->text() + "\n" + words->second;
      auto [seen, first] = labelsSeen_.try_emplace(key, LabelSeen{screen, whole});
      if (first) continue;
      auto opening = seen->second.opening.lock();
      if (opening == screen) {
        seen->second.whole = seen->second.whole || whole;
      } else if (!opening && !seen->second.whole) {
        seen->second = {screen, whole};  // never seen whole: the first opening to show it so counts
      } else if (seen->second.whole && !whole) {
        return fail(11, tree::describe(*label) + " draws \"" + label->text() + "\" cut in " + number(label->bounds().width()) +
                            " by " + number(label->bounds().height()) + " pt, which an earlier opening of " + tree::name(*screen) +
                            " drew whole");
      }
    }
  }

  // --- Invariant 6: lists stay under a resting finger, and pages rest on a page their strip names ---

  // Before a finger goes down at `p` to rest there: the lists around what it lands on, and where
  // their content lies. A list whose touches something in it keeps (a section index) is left out.
  void holdListsUnder(ui::Point p) {
    heldLists_.clear();
    // A window that takes no touches (a screen still sliding in) drops the finger: nothing holds
    // the lists it lands on, and a spring-back under it goes on.
    if (skips("pages") || ui::Application::shared()->isIgnoringInteractionEvents()) return;
    window().layoutIfNeeded();
    auto hit = window().hitTest(window().convertPointFrom(p, nullptr), nullptr);
    for (auto v = hit; v; v = v->superview())
      if (auto scroll = std::dynamic_pointer_cast<ui::ScrollView>(v); scroll && scroll->touchStopsGlide(*hit))
        heldLists_.push_back({scroll, scroll->contentOffset(), scroll->frame(), scroll->contentInset(), scroll->contentSize()});
  }

  // The finger rests without dragging: a list under it, gliding or not, stays where it was when the
  // finger went down (a pager that turns a page under the finger fails). A list its screen lays out
  // anew meanwhile (the keyboard going down as a long press shows the edit menu), or whose content
  // grows or shrinks (a row's picture arriving, a reload), moves only as its new edges make it:
  // content left past them comes back to them, also once an animated frame passes again through the
  // one it had as the finger went down (the keyboard went up at the touch and down at the menu). A
  // list the screen turns (to its newest row, as a message comes) moves under the finger and fails.
  void checkHeldLists(const char* when) {
    if (failure_ || skips("pages")) return;
    for (auto& held : heldLists_) {
      auto scroll = held.list.lock();
      if (!scroll || !scroll->window()) continue;
      if (!held.laidAnew &&
          (!(scroll->frame() == held.frame) || !(scroll->contentInset() == held.inset) || !(scroll->contentSize() == held.size))) {
        held.laidAnew = true;
        ++listsLaidAnewUnderFinger_;
      }
      const ui::Point now = scroll->contentOffset();
      if (now == held.offset) continue;
      const Move move = held.laidAnew ? movedToItsEdges(held.offset, now, scroll->minimumContentOffset(), scroll->maximumContentOffset(),
                                                        tree::animated(*scroll),
                                                        {scroll->frame().size.width - held.frame.size.width,
                                                         scroll->frame().size.height - held.frame.size.height})
                                      : Move::Out;
      if (move == Move::Sound) {
        held.offset = now;  // resting there now: a later move is measured from it
        continue;
      }
      if (move == Move::ForNow) continue;  // measured from where it was until its frame has grown

      return fail(6, tree::describe(*scroll) + " moved " + when + ": from " + number(held.offset.x) + "," +
                         number(held.offset.y) + " to " + number(now.x) + "," + number(now.y) + " (resting between " +
                         number(scroll->minimumContentOffset().y) + " and " + number(scroll->maximumContentOffset().y) + ")");
    }
  }
  // How content moved from `was` to `now` as edges `lo` to `hi` make it: from past an edge back to
  // it; content inside its edges stays. While an animation lays the list out (`animating`, its frame
  // on the way to the one it will have), the edges are still moving: content past one may come back
  // anywhere between them, never further out. A frame that grows (`grown`, since the finger went
  // down) on its way lowers the far edge still: content may be set down towards the near edge by as
  // much as the frame has grown (a chat the keyboard leaves taller than its rows); set down further
  // while the frame grows in steps, it is measured again from where it was once the frame is laid
  // (then past the edge the grown frame makes, or not).
  enum class Move { Sound, ForNow, Out };
  static Move movedToItsEdges(ui::Point was, ui::Point now, ui::Point lo, ui::Point hi, bool animating, ui::Size grown) {
    constexpr double kSlack = 0.01;
    auto axis = [animating](double was, double now, double lo, double hi, double grown) {
      if (was > hi + kSlack) return now <= was + kSlack && now >= (animating ? lo : hi) - kSlack ? Move::Sound : Move::Out;
      if (was < lo - kSlack) return now >= was - kSlack && now <= (animating ? hi : lo) + kSlack ? Move::Sound : Move::Out;
      if (std::abs(now - was) <= kSlack) return Move::Sound;
      if (animating && grown > kSlack && now < was && now >= lo - kSlack)
        return now >= was - grown - kSlack ? Move::Sound : Move::ForNow;
      return Move::Out;
    };
    const Move x = axis(was.x, now.x, lo.x, hi.x, grown.width), y = axis(was.y, now.y, lo.y, hi.y, grown.height);
    if (x == Move::Out || y == Move::Out) return Move::Out;
    return x == Move::ForNow || y == Move::ForNow ? Move::ForNow : Move::Sound;
  }

  // With no finger down: each shown list at rest lies inside its edges (its insets counted, as a
  // refresh header's while it loads), a paging one on a whole page (or its last or first offset),
  // and a tab strip or page dots of its screen with as many tabs as it has pages names that page.
  void checkPagesAtRest() {
    if (failure_ || fingersDown_ > 0 || skips("pages")) return;
    for (const auto& view : tree::shownIn(env_->app.windowPtr())) {
      auto pages = std::dynamic_pointer_cast<ui::ScrollView>(view);
      if (!pages || pages->isTracking() || pages->isDragging() || pages->isDecelerating() || pages->isGliding() ||
          pages->isZooming())
        continue;
      const ui::Point at = pages->contentOffset();
      const ui::Point lo = pages->minimumContentOffset(), hi = pages->maximumContentOffset();
      // While an animation moves the list or a view around it, content may lie where the list will
      // be (a chat's rows at the bottom of the height it shrinks to as the keyboard comes up).
      const bool inside = at.x >= lo.x - 0.01 && at.x <= hi.x + 0.01 && at.y >= lo.y - 0.01 && at.y <= hi.y + 0.01;
      if (!inside && !tree::animated(*pages))
        return fail(6, tree::describe(*pages) + " came to rest outside its edges, at " + number(at.x) + "," +
                           number(at.y) + " (from " + number(lo.x) + "," + number(lo.y) + " to " + number(hi.x) + "," +
                           number(hi.y) + ")");
      if (!pages->isPagingEnabled()) continue;
      const ui::Size page = pages->bounds().size;
      auto whole = [](double v, double size, double first, double last) {
        return size <= 0 || std::abs(v - std::round(v / size) * size) < 0.01 || std::abs(v - first) < 0.01 ||
               std::abs(v - last) < 0.01;
      };
      if (!whole(at.x, page.width, lo.x, hi.x) || !whole(at.y, page.height, lo.y, hi.y))
        return fail(6, tree::describe(*pages) + " came to rest between pages, at " + number(at.x) + "," + number(at.y));
      if (page.width <= 0 || pages->contentSize().width <= page.width) continue;
      const auto count = std::lround(pages->contentSize().width / page.width);
      const auto shown = std::lround(at.x / page.width);
      if (const auto named = stripNaming(*pages, count); named && *named != shown)
        return fail(6, tree::describe(*pages) + " rests on page " + std::to_string(shown) + " of " + std::to_string(count) +
                           ", while the strip beside it names page " + std::to_string(*named));
    }
  }

  // --- Invariant 7: every list can bring the end of its content into sight ---

  // With no finger down and no screen coming or going: each shown list at rest brings the end of
  // its content within what the window shows of it (tree::endsOutOfReach).
  // When the keyboard last came up or went down.
  void noteKeyboard() {
    const bool keyboardUp = ui::Keyboard::shared().isVisible();
    if (keyboardUp != keyboardUp_) {
      keyboardUp_ = keyboardUp;
      keyboardSince_ = env_->app.now();
    }
  }
  // Whether the keyboard has had the time to rise, and a screen to make room for it.
  bool keyboardSettled() const { return env_->app.now() - keyboardSince_ >= 2 * ui::Keyboard::kAnimationDuration; }

  void checkEndsWithinReach() {
    // The keyboard counts over a list's foot once it has had the time to rise and the screen to
    // move its lists above it.
    if (failure_ || fingersDown_ > 0 || skips("reach") || ui::Application::shared()->isIgnoringInteractionEvents()) return;
    const auto out = tree::endsOutOfReach(window(), false, keyboardSettled());
    if (!out.empty()) fail(7, out.front().what);
  }

  // The page a strip of the screen holding `pages` names: the tab its focus line lies under, of a
  // tab strip with `count` tabs, or the lit dot of as many page dots; none when the screen shows no
  // such strip.
  static std::optional<long> stripNaming(const ui::ScrollView& pages, long count) {
    std::shared_ptr<ui::View> screen = std::const_pointer_cast<ui::ScrollView>(pages.self<ui::ScrollView>());
    while (screen && !screen->viewController()) screen = screen->superview();
    if (!screen) return std::nullopt;
    auto underFocusLine = [count](const auto& tabs) -> std::optional<long> {
      if (long(tabs.butArr().size()) != count || !tabs.focusLine()) return std::nullopt;
      for (std::size_t i = 0; i < tabs.butArr().size(); ++i)
        if (std::abs(tabs.butArr()[i]->frame().minX() - tabs.focusLine()->frame().minX()) < 0.5) return long(i);
      return -1;
    };
    for (const auto& view : tree::shownIn(screen)) {
      std::optional<long> named;
      if (auto tabs = std::dynamic_pointer_cast<ZQVTabsSlideView>(view)) named = underFocusLine(*tabs);
      else if (auto tabs = std::dynamic_pointer_cast<ZQVTabsView>(view)) named = underFocusLine(*tabs);
      else if (auto dots = std::dynamic_pointer_cast<ui::PageControl>(view); dots && dots->numberOfPages() == count)
        named = dots->currentPage();
      if (named) return named;
    }
    return std::nullopt;
  }

  // --- Invariant 8: a screen on top offers a way out, after every event ---

  void noteClickForWayOut(const Event& e) {
    if (e.kind == "tap" || e.kind == "press") wayOut_.clicking(window(), e.a, e.note, e.aim.value_or(e.a));
    // A finger from the left edge across the window, as the walk's edge swipes go.
    if ((e.kind == "drag" || e.kind == "flick") && e.a.x <= 20 && e.b.x - e.a.x >= 100) wayOut_.swipingFromEdge(window());
  }
  void checkWayOut() {
    if (failure_ || skips("wayout")) return;
    if (auto dead = wayOut_.check(window(), index_, env_->app.now())) fail(8, *dead);
  }

  // --- Invariants 1 and 3, after every event and every tenth of a second ---

  void check(bool first) {
    if (failure_) return;
    // The desktop window lays its views out for every frame it draws; so does the walk for every
    // step it checks, or a layout still pending (the rows after the keyboard went down) would wait
    // for whatever asks next, and a replay would differ from the walk that wrote it.
    window().layoutIfNeeded();
    // A clear view that took a click must be gone within a second, as a closing drawer is.
    if (clearCover_) {
      auto cover = clearCover_->view.lock();
      if (!cover || !tree::shownOnWindow(*cover)) clearCover_.reset();  // gone (and any showing again is another)
      else if (env_->app.now() - clearCover_->at >= 1.0) {
        if (!tree::animatingOnWindow(*cover)) return fail(2, clearCover_->what);
        clearCover_.reset();
      }
    }
    noteKeyboard();
    checkLaidOnWindow();
    checkMenu();
    checkBars(first);
    checkShrinkingLabels();
    checkFieldAboveKeyboard();
    checkHeldLists("while the finger rested");
    checkPagesAtRest();
    checkEndsWithinReach();
    resolveOpener();
  }

  struct Laid {
    std::weak_ptr<ui::View> view;
    std::weak_ptr<ui::ViewController> by;
    std::string byName;
    double goneSince = -1;
    bool shown = false;
    bool attributed = false;
    bool takesTouches = true;
  };

  void checkLaidOnWindow() {
    if (skips("laid")) return;
    const double now = env_->app.now();
    std::vector<std::shared_ptr<ui::View>> laid = tree::laidOnWindow(window());
    std::map<const ui::View*, Laid> seen;
    auto top = tree::topScreen(window());
    for (const auto& view : laid) {
      auto it = laid_.find(view.get());
      Laid entry;
      if (it != laid_.end() && it->second.view.lock() == view) entry = it->second;
      else entry = Laid{view, {}, "", -1, false, false, view->isUserInteractionEnabled()};
      // Each showing belongs to the screen on top when it begins (a drawer kept on the window
      // and shown again).
      // A screen coming or going may still be on top for a moment: the showing is the screen's on
      // top once the transition is over.
      const bool shown = tree::shownOnWindow(*view);
      if (shown && !entry.shown) entry.attributed = false;
      // A view that stopped taking touches as it went (a closing drawer still sliding out) and takes
      // them again was laid anew, by whatever is on top now: it may be opened again before its
      // closing has taken it off the window.
      const bool takesTouches = view->isUserInteractionEnabled();
      if (shown && entry.shown && takesTouches && !entry.takesTouches) entry.attributed = false;
      entry.takesTouches = takesTouches;
      if (shown && !entry.attributed && !ui::Application::shared()->isIgnoringInteractionEvents()) {
        entry.by = top;
        entry.byName = top ? tree::name(*top) : "nothing";
        entry.attributed = true;
      }
      entry.shown = shown;
      if (!entry.attributed) {
        seen[view.get()] = entry;
        continue;
      }
      auto by = entry.by.lock();
      const bool byGone = !by || !by->isViewLoaded() || !by->view()->window();
      if (byGone && shown) {
        if (entry.goneSince < 0) entry.goneSince = now;
        if (now - entry.goneSince > kOutliveGrace) {
          fail(1, tree::describe(*view) + " laid on the window over " + entry.byName + " is still shown " +
                      number(now - entry.goneSince) + " s after that screen left");
          return;
        }
      } else {
        entry.goneSince = -1;
      }
      seen[view.get()] = entry;
    }
    laid_ = std::move(seen);
  }

  void checkMenu() {
    auto& menu = ui::MenuController::sharedMenuController();
    if (menu.isMenuVisible() && !menuWasVisible_) ++menusShown_;
    menuWasVisible_ = menu.isMenuVisible();
    if (skips("menu")) return;
    const ui::Rect frame = menu.menuFrame();
    std::shared_ptr<ui::View> bar;
    if (frame.size.width > 0)
      for (const auto& view : window().subviews())
        if (view->frame() == frame && tree::shownOnWindow(*view)) bar = view;
    if (menu.isMenuVisible() && !bar) return fail(1, "the edit menu counts as visible, but no bar of it is on the window");
    if (!menu.isMenuVisible() && bar) return fail(1, "the edit menu's bar is on the window, but the menu counts as hidden");
    if (menu.isMenuVisible()) {
      auto target = menu.targetView();
      if (!target || !target->window())
        fail(1, "the edit menu is shown for a view no longer on the window");
    }
  }

  void checkBars(bool first) {
    auto app = ui::Application::shared();
    if (app->isIgnoringInteractionEvents()) return;
    auto top = tree::topScreen(window());
    if (!top || !top->isVisible()) return;
    auto nav = top->navigationController();
    const std::size_t depth = nav ? nav->viewControllers().size() : 0;
    const bool came = first || top != settledTop_.lock() || depth != settledDepth_;
    if (came) {
      settledTop_ = top;
      settledDepth_ = depth;
      noteScreen(*top);
      noteTab(*top);
      cameAt_ = index_;
    }
    if (nav && !skips("navbar")) {
      const bool hidden = nav->isNavigationBarHidden();
      auto it = barAsked_.find(top.get());
      const bool known = it != barAsked_.end() && it->second.screen.lock() == top;
      if (came) {
        if (nav->navigationBar()->isHidden() != hidden)
          return fail(3, "the navigation bar of " + tree::name(*top) + " is " + (nav->navigationBar()->isHidden() ? "hidden" : "shown") +
                             " while its navigation counts it " + (hidden ? "hidden" : "shown"));
        if (known && it->second.hidden != hidden)
          return fail(3, tree::name(*top) + " had the navigation bar " + (it->second.hidden ? "hidden" : "shown") +
                             " when it last stood on top, and " + (hidden ? "hidden" : "shown") + " on coming back");
      }
      // The bar as the screen last had it on top: as it came, and as its search display hides it
      // while the search is active and shows it as the search ends. A change made while it stays
      // on top for anything else is no say of the screen: it comes back with the bar as before.
      auto& asked = barAsked_[top.get()];
      if (came || asked.screen.lock() != top) {
        asked = {top, hidden, searching(*top)};
      } else if (hidden != asked.hidden || asked.searching) {
        const bool search = searching(*top);
        if (hidden != asked.hidden && (search || asked.searching)) asked.hidden = hidden;
        asked.searching = search;
      }
    }
    noteShownChildren(top);
    // A screen laid on the window over the others (the drawer) is on top as much as a pushed one.
    if (auto over = tree::statusBarScreen(window()); over && over != noted_.lock()) {
      noted_ = over;
      noteScreen(*over);
    }
    // The status bar, whenever the screen speaking for it, what it asks for or what shows changes:
    // a screen also changes its own request in place (a search beginning, then 取消).
    auto asker = skips("statusbar") ? nullptr : tree::statusBarScreen(window());
    if (!asker) return;
    const int asked = int(asker->preferredStatusBarStyle());
    const int shown = app->statusBarStyle();
    if (!came && asker == settledAsker_.lock() && asked == settledAsked_ && shown == settledShown_) return;
    settledAsker_ = asker;
    settledAsked_ = asked;
    settledShown_ = shown;
    if (shown != asked)
      fail(3, "the status bar is " + std::string(shown == 1 ? "light" : "dark") + " over " + tree::name(*asker) +
                  ", which asks for " + (asked == 1 ? "light" : "dark"));
  }

  // Whether a search display of the screen (one over its own view) is active: it hides the
  // navigation bar while it is.
  static bool searching(ui::ViewController& screen) {
    if (!screen.isViewLoaded()) return false;
    for (const auto& view : tree::shownIn(screen.view()))
      if (auto bar = std::dynamic_pointer_cast<ui::SearchBar>(view))
        if (auto search = bar->displayController();
            search && search->isActive() && search->searchContentsController().get() == &screen)
          return true;
    return false;
  }

  // A screen come on top, by its class's own name, as scripts/walk reads the app's screens from the
  // sources (a class in a file's own namespace, app_hooks_detail::ChatMemberChooser, is
  // ChatMemberChooser).
  void noteScreen(const ui::ViewController& screen) {
    std::string name = tree::name(screen);
    name = name.substr(0, name.find(' '));
    if (const auto colons = name.rfind("::"); colons != std::string::npos) name = name.substr(colons + 2);
    screens_.insert(name);
  }

  // The screens a screen on top shows inside itself (a list of a page of pages, a conversation
  // list within its tab) are on top with it, while their views show on the window.
  void noteShownChildren(const std::shared_ptr<ui::ViewController>& top) {
    for (const auto& child : top->childViewControllers()) {
      if (std::dynamic_pointer_cast<ui::NavigationController>(child) || std::dynamic_pointer_cast<ui::TabBarController>(child))
        continue;
      if (!child->isViewLoaded() || !tree::shownOnWindow(*child->view())) continue;
      // Shown where a finger finds it: a page scrolled aside in its pager is not.
      const auto shows = child->view()->convertRect(child->view()->bounds(), nullptr).intersection(window().bounds());
      if (shows.width() < 1 || shows.height() < 1) continue;
      auto hit = window().hitTest(window().convertPointFrom({shows.midX(), shows.midY()}, nullptr), nullptr);
      if (!hit || !hit->isDescendantOf(child->view().get())) continue;
      auto& seen = childrenNoted_[child.get()];
      if (seen.lock() != child) {
        seen = child;
        noteScreen(*child);
      }
      noteShownChildren(child);
    }
  }

  // A screen whose view another lays into its own (a conversation list within its tab, the
  // lists of a page of pages) shows where a finger finds what lies in it.
  void noteScreensOf(const std::vector<tree::Target>& targets) {
    for (const auto& t : targets) {
      if (!t.onTop) continue;
      for (const ui::View* v = t.view.get(); v; v = v->superview().get()) {
        auto owner = v->viewController();
        if (!owner) continue;
        if (std::dynamic_pointer_cast<ui::NavigationController>(owner) || std::dynamic_pointer_cast<ui::TabBarController>(owner))
          break;
        auto& seen = childrenNoted_[owner.get()];
        if (seen.lock() != owner) {
          seen = owner;
          noteScreen(*owner);
        }
        break;
      }
    }
  }

  // The tab whose screens a screen on top belongs to, and the tabs its bar offers.
  void noteTab(const ui::ViewController& top) {
    auto tabs = top.tabBarController();
    if (!tabs) return;
    auto title = [](const std::shared_ptr<ui::TabBarItem>& item) {
      return item && item->title().find_first_not_of(' ') != std::string::npos ? item->title() : std::string();
    };
    for (const auto& item : tabs->tabBar()->items())
      if (!title(item).empty()) tabsOffered_.insert(title(item));
    if (auto selected = tabs->selectedViewController(); selected && !title(selected->tabBarItem()).empty())
      tabs_.insert(title(selected->tabBarItem()));
  }

  static constexpr double kOutliveGrace = 4.0;

  struct ClearCover {
    double at = 0;
    std::weak_ptr<ui::View> view;
    std::string what;
  };
  std::optional<ClearCover> clearCover_;
  std::set<std::string> screens_;
  std::set<std::string> tabs_, tabsOffered_;

  Options options_;
  std::uint64_t seed_;
  std::unique_ptr<WalkApp> env_;
  std::optional<Failure> failure_;
  std::size_t index_ = 0;
  std::ofstream trace_;
  int nextTouch_ = 1000;
  int newAccounts_ = 0;
  bool lastScrollByFinger_ = false;
  // Per list, whether a finger (not the wheel) last scrolled it.
  std::map<const ui::View*, std::pair<std::weak_ptr<ui::View>, bool>> scrolledByFinger_;
  int fingersDown_ = 0;
  // The lists under a resting finger, where their content lay as it went down, and how they were laid out.
  struct HeldList {
    std::weak_ptr<ui::ScrollView> list;
    ui::Point offset;
    ui::Rect frame;
    ui::EdgeInsets inset;
    ui::Size size;
    bool laidAnew = false;  // its frame, insets or content size changed since
  };
  std::vector<HeldList> heldLists_;
  int clicksFound_ = 0;
  int clicksChecked_ = 0;
  int clicksReached_ = 0;
  int reopensCompared_ = 0;
  int menusShown_ = 0;
  int listsLaidAnewUnderFinger_ = 0;
  bool keyboardUp_ = false;
  double keyboardSince_ = 0;  // when the keyboard last came up or went down
  bool menuWasVisible_ = false;
  std::map<const ui::View*, Laid> laid_;
  std::weak_ptr<ui::ViewController> settledTop_;
  std::size_t settledDepth_ = 0;
  std::weak_ptr<ui::ViewController> settledAsker_;
  int settledAsked_ = -1;
  int settledShown_ = -1;
  // Per screen, the navigation bar as it last had it on top, and whether its search display was
  // active at the last look.
  struct BarAsked {
    std::weak_ptr<ui::ViewController> screen;
    bool hidden = false;
    bool searching = false;
  };
  std::map<const ui::ViewController*, BarAsked> barAsked_;
  std::optional<PendingOpener> pendingOpener_;
  std::optional<Opener> opener_;
  // The drag that catches the flick just played, next.
  std::optional<Event> catching_;
  // What this walk clicked, by the screen on top and the target's description, and the event
  // after which the screen on top last came.
  std::set<std::string> tried_;
  std::size_t cameAt_ = 0;
  std::weak_ptr<ui::ViewController> noted_;
  std::map<const ui::ViewController*, std::weak_ptr<ui::ViewController>> childrenNoted_;
  WayOut wayOut_;
};

}  // namespace

// --- Writing and reading walks ---

std::string format(const Event& e) {
  std::string s = number(e.gap) + " " + e.kind;
  auto point = [&](ui::Point p) { s += " " + number(p.x) + " " + number(p.y); };
  if (e.kind == "tap") point(e.a);
  else if (e.kind == "press") point(e.a), s += " " + number(e.value);
  else if (e.kind == "drag") point(e.a), point(e.b), s += " " + number(e.value);
  else if (e.kind == "flick") point(e.a), point(e.b);
  else if (e.kind == "wheel") point(e.a), s += " " + number(e.value);
  else if (e.kind == "type") s += " " + quoted(e.text);
  else if (e.kind == "key" || e.kind == "signin") s += " " + e.text;
  else if (e.kind == "reopen") point(e.a), point(e.b);
  if (e.aim && (e.kind == "tap" || e.kind == "press" || e.kind == "reopen")) s += " aim", point(*e.aim);
  if (!e.note.empty()) s += "  # " + e.note;
  return s;
}

std::string format(const Script& script) {
  std::string s = "seed " + std::to_string(script.seed) + "\nstart " + script.start + "\n";
  if (!script.device.empty()) s += "device " + script.device + "\n";
  for (const auto& e : script.events) s += format(e) + "\n";
  return s;
}

Script parseScript(const std::string& text) {
  Script script;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    const auto first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line[first] == '#') continue;
    line = line.substr(first);
    std::string note;
    if (auto hash = line.find("  # "); hash != std::string::npos) {
      note = line.substr(hash + 4);
      line = line.substr(0, hash);
    }
    std::istringstream in(line);
    std::string head;
    in >> head;
    if (head == "seed") {
      in >> script.seed;
      continue;
    }
    if (head == "start") {
      in >> script.start;
      continue;
    }
    if (head == "device") {
      in >> script.device;
      continue;
    }
    // Anything else around a pasted list (the line that introduced it) is no event.
    char* end = nullptr;
    const double gap = std::strtod(head.c_str(), &end);
    if (head.empty() || *end != '\0') continue;
    Event e;
    e.gap = gap;
    e.note = note;
    in >> e.kind;
    auto point = [&](ui::Point& p) { in >> p.x >> p.y; };
    if (e.kind == "tap") point(e.a);
    else if (e.kind == "press" || e.kind == "wheel") point(e.a), in >> e.value;
    else if (e.kind == "drag") point(e.a), point(e.b), in >> e.value;
    else if (e.kind == "flick" || e.kind == "reopen") point(e.a), point(e.b);
    else if (e.kind == "type") {
      std::string rest;
      std::getline(in, rest);
      e.text = sys::Json::parse(rest, nullptr, false).get<std::string>();
    } else if (e.kind == "key" || e.kind == "signin") in >> e.text;
    if (std::string word; (e.kind == "tap" || e.kind == "press" || e.kind == "reopen") && in >> word && word == "aim") {
      ui::Point aim;
      if (in >> aim.x >> aim.y) e.aim = aim;
    }
    script.events.push_back(e);
  }
  return script;
}

// --- Running ---

double defaultStepBudget() {
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
  return 12.0;
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
  return 12.0;
#endif
  return 2.0;
}

namespace {
// What the walker saw and counted, into the outcome.
void takeTallies(const Walker& walker, Outcome& out) {
  out.failure = walker.failure();
  out.screens = walker.screens();
  out.tabs = walker.tabs();
  out.tabsOffered = walker.tabsOffered();
  out.clicksFound = walker.clicksFound();
  out.clicksChecked = walker.clicksChecked();
  out.clicksReached = walker.clicksReached();
  out.reopensCompared = walker.reopensCompared();
  out.menusShown = walker.menusShown();
  out.listsLaidAnewUnderFinger = walker.listsLaidAnewUnderFinger();
}
}  // namespace

Outcome generate(std::uint64_t seed, int count, const Options& options) {
  const auto start = Clock::now();
  std::mt19937_64 rng(seed * 0x9E3779B97F4A7C15ull + 1);
  Script script;
  script.seed = seed;
  script.device = options.device;
  const int who = int(rng() % 10);
  script.start = who < 7 ? "demo" : who < 9 ? "lilaoshi" : "welcome";
  Outcome out;
  {
    Walker walker(script, options);
    for (int i = 0; i < count && !walker.failure(); ++i) {
      Event e = walker.next(rng);
      script.events.push_back(e);
      walker.play(e, script.events.size() - 1);
    }
    takeTallies(walker, out);
  }
  out.events = script.events.size();
  out.script = std::move(script);
  out.seconds = since(start);
  return out;
}

Outcome replay(const Script& script, const Options& options) {
  const auto start = Clock::now();
  Outcome out;
  out.script.seed = script.seed;
  out.script.start = script.start;
  out.script.device = script.device;
  {
    Walker walker(script, options);
    for (std::size_t i = 0; i < script.events.size() && !walker.failure(); ++i) {
      out.script.events.push_back(script.events[i]);
      walker.play(script.events[i], i);
    }
    takeTallies(walker, out);
  }
  out.events = out.script.events.size();
  out.seconds = since(start);
  return out;
}

Script shrink(const Script& script, const Failure& failure, int trials, double seconds, const Options& options) {
  Options quiet = options;
  quiet.screenshot.clear();
  quiet.trace.clear();
  const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
  auto fails = [&](const Script& candidate) {
    if (trials-- <= 0 || Clock::now() > deadline) return false;
    auto out = replay(candidate, quiet);
    return out.failure && out.failure->invariant == failure.invariant;
  };
  Script best = script;
  if (best.events.size() > failure.event + 1) best.events.resize(failure.event + 1);
  // Delta debugging: drop ever smaller chunks while the walk still fails the same way.
  std::size_t chunks = 2;
  while (best.events.size() >= 2 && trials > 0 && Clock::now() < deadline) {
    const std::size_t size = best.events.size();
    const std::size_t chunk = (size + chunks - 1) / chunks;
    bool dropped = false;
    for (std::size_t from = 0; from < size && trials > 0; from += chunk) {
      Script candidate = best;
      candidate.events.erase(candidate.events.begin() + std::ptrdiff_t(from),
                             candidate.events.begin() + std::ptrdiff_t(std::min(size, from + chunk)));
      if (!candidate.events.empty() && fails(candidate)) {
        best = std::move(candidate);
        chunks = std::max<std::size_t>(chunks - 1, 2);
        dropped = true;
        break;
      }
    }
    if (!dropped) {
      if (chunk == 1) break;
      chunks = std::min(size, chunks * 2);
    }
  }
  return best;
}

}  // namespace walk
