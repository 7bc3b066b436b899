// Screens: appearance calls, the shared navigation bar, modal presentation, tabs and badges.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "support/ui/UiEnvironment.h"
#include "sys/MainLoop.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/GestureRecognizer.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/TabBarController.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

namespace {

using ui::ViewController;

// A screen that, as the app's screens do, clears the bar's tagged items when it is about to
// appear and puts its own title label (tag 997003) and right item (997002) back on it.
class Screen : public ViewController {
 public:
  explicit Screen(std::string name) : name_(std::move(name)) {}
  std::vector<std::string> log;
  void viewDidLoad() override { log.push_back("load"); }
  void viewWillAppear(bool) override {
    log.push_back("willAppear");
    auto nav = navigationController();
    if (!nav) return;
    auto bar = nav->navigationBar();
    for (long tag : {997001L, 997002L, 997003L})
      if (auto v = bar->viewWithTag(tag)) v->removeFromSuperview();
    if (!title_) {
      title_ = std::make_shared<ui::Label>(ui::Rect(60, 0, 255, 44));
      title_->setTag(997003);
      title_->setText(name_);
      right_ = std::make_shared<ui::Label>(ui::Rect(315, 0, 60, 44));
      right_->setTag(997002);
      right_->setText(name_ + "-right");
    }
    bar->addSubview(title_);
    bar->addSubview(right_);
  }
  void viewDidAppear(bool) override { log.push_back("didAppear"); }
  void viewWillDisappear(bool) override { log.push_back("willDisappear"); }
  void viewDidDisappear(bool) override { log.push_back("didDisappear"); }

 private:
  std::string name_;
  std::shared_ptr<ui::Label> title_, right_;
};

std::vector<std::string> taggedTexts(ui::NavigationBar& bar) {
  std::vector<std::string> out;
  for (auto& v : bar.subviews())
    if (v->tag() != 0)
      if (auto l = std::dynamic_pointer_cast<ui::Label>(v)) out.push_back(l->text());
  return out;
}

TEST(Navigation, SharedBarHoldsOnlyTheTopScreensItemsAfterPushAndPop) {
  test::UiEnvironment env;
  auto a = std::make_shared<Screen>("A");
  auto nav = std::make_shared<ui::NavigationController>(a);
  env.show(nav);
  auto bar = nav->navigationBar();
  EXPECT_EQ(taggedTexts(*bar), (std::vector<std::string>{"A", "A-right"}));

  auto b = std::make_shared<Screen>("B");
  nav->pushViewController(b, true);
  EXPECT_EQ(taggedTexts(*bar), (std::vector<std::string>{"B", "B-right"}));
  EXPECT_EQ(env.findByText("A"), nullptr);
  EXPECT_NE(env.findByText("B"), nullptr);

  env.advance(ui::ViewController::kTransitionDuration);
  nav->popViewControllerAnimated(true);
  EXPECT_EQ(taggedTexts(*bar), (std::vector<std::string>{"A", "A-right"}));
  env.advance(ui::ViewController::kTransitionDuration);
  EXPECT_EQ(nav->viewControllers().size(), 1u);
  EXPECT_EQ(b->parentViewController(), nullptr);
  EXPECT_EQ(a->log, (std::vector<std::string>{"load", "willAppear", "didAppear", "willDisappear", "didDisappear",
                                              "willAppear", "didAppear"}));
}

TEST(Navigation, AnimatedTransitionsFinishOnTheClock) {
  test::UiEnvironment env;
  auto a = std::make_shared<Screen>("A");
  auto nav = std::make_shared<ui::NavigationController>(a);
  env.show(nav);
  auto b = std::make_shared<Screen>("B");
  nav->pushViewController(b, true);
  EXPECT_EQ(b->log.back(), "willAppear");
  env.advance(ui::ViewController::kTransitionDuration - 0.01);
  EXPECT_EQ(b->log.back(), "willAppear");
  env.advance(0.01);
  EXPECT_EQ(b->log.back(), "didAppear");
  auto c = std::make_shared<Screen>("C");
  nav->pushViewController(c, false);
  EXPECT_EQ(c->log.back(), "didAppear");
  auto popped = nav->popToRootViewControllerAnimated(false);
  EXPECT_EQ(popped.size(), 2u);
  EXPECT_EQ(nav->topViewController(), a);
  EXPECT_TRUE(a->isVisible());
  EXPECT_FALSE(c->isVisible());
}

TEST(Navigation, BackSwipeFromTheEdgePopsUnlessTurnedOff) {
  test::UiEnvironment env;
  auto a = std::make_shared<Screen>("A");
  auto nav = std::make_shared<ui::NavigationController>(a);
  env.show(nav);
  nav->pushViewController(std::make_shared<Screen>("B"), false);
  nav->interactivePopGestureRecognizer()->setEnabled(false);
  env.swipe({5, 300}, {250, 300});
  EXPECT_EQ(nav->viewControllers().size(), 2u);
  nav->interactivePopGestureRecognizer()->setEnabled(true);
  env.swipe({100, 300}, {350, 300});  // not from the edge
  EXPECT_EQ(nav->viewControllers().size(), 2u);
  env.swipe({5, 300}, {250, 300});
  env.advance(1);
  EXPECT_EQ(nav->viewControllers().size(), 1u);
}

// A screen that shows or hides the navigation bar for itself when it is about to appear or has
// appeared, as the screens with a top bar of their own do.
class BarScreen : public ViewController {
 public:
  enum class When { Never, WillAppear, DidAppear };
  BarScreen(When when, bool hidden) : when_(when), hidden_(hidden) {}
  void viewWillAppear(bool animated) override {
    if (when_ == When::WillAppear) navigationController()->setNavigationBarHidden(hidden_, animated);
  }
  void viewDidAppear(bool animated) override {
    if (when_ == When::DidAppear) navigationController()->setNavigationBarHidden(hidden_, animated);
  }

 private:
  When when_;
  bool hidden_;
};

// The screen on top keeps the bar it asked for while it appeared, whatever the screen that pushed
// or popped to it does to the bar after the call (a list putting its bar back once it has pushed a
// result's card); a pusher's change stands where the top screen asked nothing.
TEST(Navigation, TheTopScreensBarRequestHoldsWhateverItsPusherDoesAfter) {
  using When = BarScreen::When;
  struct Case {
    const char* name;
    When when;
    bool asksHidden;
    bool pusherHides;  // what the pusher sets right after its call
    bool expectHidden;
  } const cases[] = {
      {"hidden on will-appear, the pusher shows it", When::WillAppear, true, false, true},
      {"shown on will-appear, the pusher hides it", When::WillAppear, false, true, false},
      {"hidden on did-appear, the pusher shows it", When::DidAppear, true, false, true},
      {"no request, the pusher hides it", When::Never, false, true, true},
      {"no request, the pusher shows it", When::Never, false, false, false},
  };
  for (const auto& c : cases) {
    for (bool animated : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (animated ? ", animated" : ", at once"));
      test::UiEnvironment env;
      auto nav = std::make_shared<ui::NavigationController>(std::make_shared<Screen>("list"));
      nav->navigationBar()->setTranslucent(false);  // the screen goes below the bar
      env.show(nav);
      auto top = std::make_shared<BarScreen>(c.when, c.asksHidden);
      nav->pushViewController(top, animated);
      nav->setNavigationBarHidden(c.pusherHides, false);
      env.advance(1);
      env.window().layoutIfNeeded();
      EXPECT_EQ(nav->isNavigationBarHidden(), c.expectHidden);
      EXPECT_EQ(top->view()->frame().minY(), c.expectHidden ? 0 : 64) << "the screen laid out for its bar";
    }
  }
}

// The same for a pop: the screen popped to keeps its request over what the leaving one does after.
TEST(Navigation, TheScreenPoppedToKeepsItsBarRequest) {
  for (bool animated : {true, false}) {
    SCOPED_TRACE(animated ? "animated" : "at once");
    test::UiEnvironment env;
    auto card = std::make_shared<BarScreen>(BarScreen::When::WillAppear, true);
    auto nav = std::make_shared<ui::NavigationController>(std::make_shared<Screen>("list"));
    env.show(nav);
    nav->pushViewController(card, false);
    nav->pushViewController(std::make_shared<BarScreen>(BarScreen::When::WillAppear, false), false);
    env.advance(1);
    ASSERT_FALSE(nav->isNavigationBarHidden());
    nav->popViewControllerAnimated(animated);
    nav->setNavigationBarHidden(false, true);  // the leaving screen's own "bar back" after its pop
    env.advance(1);
    EXPECT_TRUE(nav->isNavigationBarHidden());
    // A request stays with its transition: a later change by the screen itself stands.
    nav->setNavigationBarHidden(false, false);
    env.advance(1);
    EXPECT_FALSE(nav->isNavigationBarHidden());
  }
}

// A view's place converted to the window is where a tap lands on it, also while a layout is still
// pending: the tab bar of tabs pushed under a navigation's opaque bar, and the top button of a
// screen pushed after it when the bar is hidden and shown again. Menus and the views placed from
// such a point go where the view is drawn.
TEST(Navigation, AViewConvertedToTheWindowIsWhereATapHitsIt) {
  test::UiEnvironment env;
  auto tabs = std::make_shared<ui::TabBarController>();
  tabs->setViewControllers({std::make_shared<Screen>("first"), std::make_shared<Screen>("second")});
  auto nav = std::make_shared<ui::NavigationController>(std::make_shared<Screen>("start"));
  nav->navigationBar()->setTranslucent(false);
  env.show(nav);
  auto screen = std::make_shared<ViewController>();
  auto button = std::make_shared<ui::Button>(ui::Rect(0, 0, 100, 44));
  screen->view()->addSubview(button);

  struct Step {
    const char* name;
    std::function<void()> change;
    ui::View* view;
  } const steps[] = {
      {"the tab bar under the navigation bar", [&] { nav->pushViewController(tabs, false); }, tabs->tabBar().get()},
      {"a pushed screen's button", [&] { nav->pushViewController(screen, false); }, button.get()},
      {"the button with the bar hidden", [&] { nav->setNavigationBarHidden(true); }, button.get()},
      {"the button with the bar back", [&] { nav->setNavigationBarHidden(false); }, button.get()},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    step.change();
    const ui::Point centre = step.view->convertPoint(step.view->bounds().center(), nullptr);
    EXPECT_LE(centre.y, env.window().bounds().height());
    const auto hit = env.tapAt(centre);
    EXPECT_TRUE(hit && (hit.get() == step.view || hit->isDescendantOf(step.view))) << centre.x << ", " << centre.y;
    EXPECT_EQ(step.view->convertPoint(step.view->bounds().center(), nullptr), centre) << "the same once laid out";
    env.advance(1);
  }
}

TEST(Modal, PresentAndDismissSendAppearanceCallsAndCompletion) {
  test::UiEnvironment env;
  auto root = std::make_shared<Screen>("root");
  env.show(root);
  auto sheet = std::make_shared<Screen>("sheet");
  bool presented = false;
  root->presentViewController(sheet, true, [&] { presented = true; });
  EXPECT_EQ(root->presentedViewController(), sheet);
  EXPECT_EQ(sheet->presentingViewController(), root);
  EXPECT_FALSE(presented);
  env.advance(ui::ViewController::kTransitionDuration);
  EXPECT_TRUE(presented);
  EXPECT_TRUE(sheet->isVisible());
  EXPECT_FALSE(root->isVisible());
  EXPECT_EQ(root->view()->superview(), nullptr);  // covered screens leave the window
  // A second presentation while one is up is refused.
  root->presentViewController(std::make_shared<Screen>("other"), false);
  EXPECT_EQ(root->presentedViewController(), sheet);

  bool dismissed = false;
  sheet->dismissViewController(false, [&] { dismissed = true; });
  EXPECT_TRUE(dismissed);
  EXPECT_EQ(root->presentedViewController(), nullptr);
  EXPECT_TRUE(root->isVisible());
  EXPECT_EQ(sheet->log.back(), "didDisappear");
  EXPECT_EQ(root->log.back(), "didAppear");
}

// A screen with a look of its own: light or dark status-bar text, the status bar shown or not.
class StyledScreen : public ViewController {
 public:
  StyledScreen(ui::StatusBarStyle style, bool hidesStatusBar) : style_(style), hides_(hidesStatusBar) {}
  ui::StatusBarStyle preferredStatusBarStyle() const override { return style_; }
  bool prefersStatusBarHidden() const override { return hides_; }

 private:
  ui::StatusBarStyle style_;
  bool hides_;
};

// The status bar follows the screen on top as screens are presented and dismissed (a picture viewer
// with dark text closed over a screen with light text on a green bar); a screen shown over full
// screen, like an alert, leaves it to the one beneath.
TEST(Modal, TheStatusBarFollowsTheScreenOnTop) {
  for (bool animated : {true, false}) {
    SCOPED_TRACE(animated ? "animated" : "at once");
    test::UiEnvironment env;
    auto app = ui::Application::shared();
    auto root = std::make_shared<StyledScreen>(ui::StatusBarStyle::LightContent, true);
    env.show(root);
    root->setNeedsStatusBarAppearanceUpdate();
    ASSERT_EQ(app->statusBarStyle(), 1);
    ASSERT_TRUE(app->topScreenHidesStatusBar());

    auto viewer = std::make_shared<StyledScreen>(ui::StatusBarStyle::Default, false);
    root->presentViewController(viewer, animated);
    env.advance(1);
    EXPECT_EQ(app->statusBarStyle(), 0) << "the viewer's dark text";
    EXPECT_FALSE(app->topScreenHidesStatusBar());
    viewer->dismissViewController(animated);
    env.advance(1);
    EXPECT_EQ(app->statusBarStyle(), 1) << "the light text back with the screen beneath";
    EXPECT_TRUE(app->topScreenHidesStatusBar());

    auto alert = std::make_shared<StyledScreen>(ui::StatusBarStyle::Default, false);
    alert->setModalPresentationStyle(ui::ModalPresentationStyle::OverFullScreen);
    root->presentViewController(alert, animated);
    env.advance(1);
    root->setNeedsStatusBarAppearanceUpdate();
    EXPECT_EQ(app->statusBarStyle(), 1) << "an alert leaves the text alone";
    EXPECT_TRUE(app->topScreenHidesStatusBar()) << "and the status bar hidden";
    alert->dismissViewController(animated);
    env.advance(1);
  }
}

// A full-screen screen dismissed before its own presentation has finished: the presenter stays on
// the window (the presentation's end does not take it off again) and the dismissed one goes.
TEST(Modal, DismissDuringThePresentationLeavesThePresenterShowing) {
  for (bool animatedDismiss : {true, false}) {
    SCOPED_TRACE(animatedDismiss ? "animated dismiss" : "dismiss at once");
    test::UiEnvironment env;
    auto root = std::make_shared<Screen>("root");
    env.show(root);
    auto sheet = std::make_shared<Screen>("sheet");
    root->presentViewController(sheet, true);
    env.advance(0.1);
    sheet->dismissViewController(animatedDismiss);
    env.advance(1);
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_EQ(root->view()->superview(), env.windowPtr());
    EXPECT_EQ(sheet->view()->superview(), nullptr);
    EXPECT_TRUE(root->isVisible());
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_EQ(root->log.back(), "didAppear");
  }
}

// A cross-dissolving screen fades in over its presenter and out again where it stands; the default
// style shows it at once, opaque. Neither moves it.
TEST(Modal, CrossDissolveFadesInAndOutWithoutMoving) {
  for (auto style : {ui::ModalTransitionStyle::CoverVertical, ui::ModalTransitionStyle::CrossDissolve}) {
    const bool fades = style == ui::ModalTransitionStyle::CrossDissolve;
    SCOPED_TRACE(fades ? "cross-dissolve" : "default");
    test::UiEnvironment env;
    auto root = std::make_shared<Screen>("root");
    env.show(root);
    auto sheet = std::make_shared<Screen>("sheet");
    sheet->setModalTransitionStyle(style);
    ui::Point centre;
    // Halfway through a transition: part faded when it fades, opaque otherwise, and in place.
    const auto expectHalfway = [&] {
      env.advance(ui::ViewController::kTransitionDuration / 2);
      const auto shown = sheet->view()->presentation();
      if (fades) {
        EXPECT_GT(shown.alpha, 0.2);
        EXPECT_LT(shown.alpha, 0.8);
      } else {
        EXPECT_EQ(shown.alpha, 1.0);
      }
      EXPECT_EQ(shown.center, centre);
      EXPECT_TRUE(shown.transform.isIdentity());
    };

    root->presentViewController(sheet, true);
    centre = sheet->view()->center();
    expectHalfway();
    env.advance(ui::ViewController::kTransitionDuration);
    EXPECT_EQ(sheet->view()->presentation().alpha, 1.0);

    sheet->dismissViewController(true);
    expectHalfway();
    env.advance(ui::ViewController::kTransitionDuration);
    EXPECT_EQ(sheet->view()->superview(), nullptr);
    EXPECT_EQ(root->view()->superview(), env.windowPtr());
  }
}

// While a screen comes or goes (an animated push, pop, present or dismiss) the application takes
// no touches: a second quick tap on the button that started the transition lands neither on the
// screen leaving nor on the one coming, whichever lies under the finger. Afterwards taps work again.
TEST(Transitions, NoTapLandsWhileAScreenComesOrGoes) {
  enum class Move { Push, Pop, Present, Dismiss };
  const struct {
    Move move;
    const char* name;
  } cases[] = {{Move::Push, "push"}, {Move::Pop, "pop"}, {Move::Present, "present"}, {Move::Dismiss, "dismiss"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::UiEnvironment env;
    auto root = std::make_shared<Screen>("root");
    auto nav = std::make_shared<ui::NavigationController>(root);
    env.show(nav);
    auto other = std::make_shared<Screen>("other");
    // Each screen's button covers the middle of the screen, so one point lies on both.
    int rootTaps = 0, otherTaps = 0;
    for (auto [screen, taps] : {std::pair{root.get(), &rootTaps}, std::pair{other.get(), &otherTaps}}) {
      auto button = std::make_shared<ui::Button>(ui::Rect(0, 100, 375, 400));
      button->addAction([count = taps](ui::Control&) { ++*count; }, ui::ControlEvent::TouchUpInside);
      screen->view()->addSubview(button);
    }
    if (c.move == Move::Pop) nav->pushViewController(other, false);
    if (c.move == Move::Dismiss) nav->presentViewController(other, false);
    const ui::Point at{187, 350};

    // The first tap reaches the screen on top, which starts the transition; the second comes 0.1 s
    // later.
    env.tapAt(at);
    ASSERT_EQ(rootTaps + otherTaps, 1);
    switch (c.move) {
      case Move::Push: nav->pushViewController(other, true); break;
      case Move::Pop: nav->popViewControllerAnimated(true); break;
      case Move::Present: nav->presentViewController(other, true); break;
      case Move::Dismiss: other->dismissViewController(true); break;
    }
    env.advance(0.1);
    EXPECT_EQ(env.tapAt(at), nullptr);
    EXPECT_EQ(rootTaps + otherTaps, 1) << "a tap landed during the transition";

    // Then the screen on top (the other after a push or present, the root after a pop or dismiss)
    // takes the next tap.
    env.advance(ui::ViewController::kTransitionDuration);
    env.tapAt(at);
    EXPECT_EQ(rootTaps, 1);
    EXPECT_EQ(otherTaps, 1);
  }
}

// A finger already down on a screen's button when the app itself starts a transition away from it
// (after a timer, a reply) is cancelled: lifting it, during the transition or after, fires nothing.
TEST(Transitions, APressHeldAcrossATransitionIsCancelled) {
  enum class Move { Push, Present };
  for (Move move : {Move::Push, Move::Present}) {
    for (double liftAfter : {0.1, 1.0}) {
      SCOPED_TRACE(std::string(move == Move::Push ? "push" : "present") + ", lifted after " + std::to_string(liftAfter));
      test::UiEnvironment env;
      auto root = std::make_shared<Screen>("root");
      auto nav = std::make_shared<ui::NavigationController>(root);
      env.show(nav);
      int taps = 0;
      auto button = std::make_shared<ui::Button>(ui::Rect(0, 100, 375, 400));
      button->addAction([&taps](ui::Control&) { ++taps; }, ui::ControlEvent::TouchUpInside);
      root->view()->addSubview(button);
      const ui::Point at{187, 350};
      ASSERT_EQ(env.window().sendTouch(1, ui::TouchPhase::Began, at), button);
      EXPECT_TRUE(button->isHighlighted());
      auto other = std::make_shared<Screen>("other");
      if (move == Move::Push) nav->pushViewController(other, true);
      else nav->presentViewController(other, true);
      EXPECT_FALSE(button->isHighlighted()) << "the press is over";
      env.advance(liftAfter);
      env.window().sendTouch(1, ui::TouchPhase::Ended, at);
      EXPECT_EQ(taps, 0);
      // The next press is a fresh one.
      env.advance(1);
      if (move == Move::Push) nav->popViewControllerAnimated(false);
      else other->dismissViewController(false);
      env.tapAt(at);
      EXPECT_EQ(taps, 1);
    }
  }
}

// A transition that never finishes (its controller gone, its delayed end dropped) leaves the
// application taking touches again.
TEST(Transitions, TouchesComeBackWhenATransitionIsCutShort) {
  enum class Cut { ControllerGone, LoopDropped };
  for (Cut cut : {Cut::ControllerGone, Cut::LoopDropped}) {
    SCOPED_TRACE(cut == Cut::ControllerGone ? "controller gone" : "loop dropped");
    test::UiEnvironment env;
    {
      auto nav = std::make_shared<ui::NavigationController>(std::make_shared<Screen>("root"));
      env.show(nav);
      nav->pushViewController(std::make_shared<Screen>("pushed"), true);
      env.show(std::make_shared<Screen>("next root"));
    }
    EXPECT_TRUE(ui::Application::shared()->isIgnoringInteractionEvents());
    if (cut == Cut::ControllerGone) env.advance(ui::ViewController::kTransitionDuration);
    else sys::MainLoop::shared().reset();
    EXPECT_FALSE(ui::Application::shared()->isIgnoringInteractionEvents());
    auto button = std::make_shared<ui::Button>(ui::Rect(0, 100, 375, 400));
    env.window().rootViewController()->view()->addSubview(button);
    EXPECT_EQ(env.tapAt({187, 350}), button);
  }
}

class TabDelegate : public ui::TabBarControllerDelegate {
 public:
  bool allow = true;
  std::vector<std::string> calls;
  bool shouldSelectViewController(ui::TabBarController&, const std::shared_ptr<ViewController>& c) override {
    calls.push_back("should:" + c->title());
    return allow;
  }
  void didSelectViewController(ui::TabBarController&, const std::shared_ptr<ViewController>& c) override {
    calls.push_back("did:" + c->title());
  }
};

TEST(Tabs, TappingATabAsksTheDelegateAndSelects) {
  test::UiEnvironment env;
  auto tabs = std::make_shared<ui::TabBarController>();
  std::vector<std::shared_ptr<ViewController>> screens;
  for (const char* t : {"one", "two", "three"}) {
    auto s = std::make_shared<Screen>(t);
    s->setTitle(t);
    s->tabBarItem()->setTitle(t);
    screens.push_back(s);
  }
  tabs->setViewControllers(screens);
  auto delegate = std::make_shared<TabDelegate>();
  tabs->setDelegate(delegate);
  env.show(tabs);
  EXPECT_EQ(tabs->selectedIndex(), 0u);
  EXPECT_TRUE(screens[0]->isVisible());

  auto bar = tabs->tabBar();
  const ui::Rect second = bar->convertRect(bar->itemRect(1), nullptr);
  env.tapAt(second.center());
  EXPECT_EQ(tabs->selectedIndex(), 1u);
  EXPECT_EQ(delegate->calls, (std::vector<std::string>{"should:two", "did:two"}));
  EXPECT_FALSE(screens[0]->isVisible());
  EXPECT_TRUE(screens[1]->isVisible());

  delegate->allow = false;
  env.tapAt(bar->convertRect(bar->itemRect(2), nullptr).center());
  EXPECT_EQ(tabs->selectedIndex(), 1u);
  // Selecting in code does not ask the delegate.
  tabs->setSelectedIndex(2);
  EXPECT_EQ(tabs->selectedViewController(), screens[2]);
  EXPECT_EQ(delegate->calls.size(), 3u);
}

TEST(Tabs, BadgeShowsAsARedOvalOverItsItem) {
  test::UiEnvironment env;
  auto tabs = std::make_shared<ui::TabBarController>();
  auto a = std::make_shared<ViewController>(), b = std::make_shared<ViewController>();
  a->setTabBarItem(std::make_shared<ui::TabBarItem>("Home", nullptr, 2));
  b->setTabBarItem(std::make_shared<ui::TabBarItem>("Work", nullptr, 1));
  tabs->setViewControllers({a, b});
  env.show(tabs);
  auto bar = tabs->tabBar();
  EXPECT_TRUE(bar->badgeRect(0).isEmpty());
  a->tabBarItem()->setBadgeValue("99+");
  const ui::Rect badge = bar->convertRect(bar->badgeRect(0), nullptr);
  ASSERT_FALSE(badge.isEmpty());
  const QImage shot = env.snapshot(2);
  const ui::Color c = test::UiEnvironment::colorAt(shot, {badge.x() + 3, badge.midY()});
  EXPECT_GT(c.r, 0.8);
  EXPECT_LT(c.g, 0.4);
  a->tabBarItem()->setBadgeValue(std::nullopt);
  EXPECT_TRUE(bar->badgeRect(0).isEmpty());
}

}  // namespace
