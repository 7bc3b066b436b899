// Alerts, action sheets, the alert controller and the progress overlay.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <functional>
#include <string>
#include <vector>

#include "support/ui/UiEnvironment.h"
#include "ui/AlertController.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"
#include "ui/RaisedAlerts.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

namespace {

// Writes down the appearance calls it gets.
class CountingScreen : public ui::ViewController {
 public:
  // Holds the calls in the order they arrive. A test clears it once the screen is up, so that a
  // later comparison covers only what happened from then on.
  std::vector<std::string> log;
  void viewWillAppear(bool) override { log.push_back("willAppear"); }
  void viewDidAppear(bool) override { log.push_back("didAppear"); }
  void viewWillDisappear(bool) override { log.push_back("willDisappear"); }
  void viewDidDisappear(bool) override { log.push_back("didDisappear"); }
};

// One button title with the index each kind of view must report for it. Both views are built from
// the same three titles, Cancel, First and Second, so the two numbers differ only by where Cancel
// is counted.
struct IndexCase {
  const char* tapped;
  int alertIndex;
  int sheetIndex;
};

class ButtonIndexes : public ::testing::TestWithParam<IndexCase> {};

TEST_P(ButtonIndexes, AlertCountsCancelFirstAndSheetCountsItLast) {
  test::UiEnvironment env;
  // -2 is no button's index, nor the -1 that stands for a missing cancel button, so a callback
  // that never runs fails the comparison instead of matching by chance.
  int alertIndex = -2, sheetIndex = -2;
  // The empty weak pointer means there is no delegate, so the answer can only arrive through
  // onButton.
  auto alert = std::make_shared<ui::AlertView>("Title", "Message", std::weak_ptr<ui::AlertViewDelegate>(), "Cancel",
                                               std::vector<std::string>{"First", "Second"});
  alert->onButton = [&](ui::AlertView&, int i) { alertIndex = i; };
  alert->show();
  env.tap(*env.findByText(GetParam().tapped));
  EXPECT_EQ(alertIndex, GetParam().alertIndex);
  EXPECT_FALSE(alert->isVisible());
  // The sheet below carries the same three titles and findByText searches by title, so the alert
  // has to be off the window before the second half can tap the right button.
  EXPECT_EQ(env.findByText("Message"), nullptr);

  // The nullopt is the destructive title. Without one, the other buttons start at 0.
  auto sheet = std::make_shared<ui::ActionSheet>("", std::weak_ptr<ui::ActionSheetDelegate>(), "Cancel", std::nullopt,
                                                 std::vector<std::string>{"First", "Second"});
  sheet->onButton = [&](ui::ActionSheet&, int i) { sheetIndex = i; };
  sheet->showInView(env.windowPtr());
  env.tap(*env.findByText(GetParam().tapped));
  EXPECT_EQ(sheetIndex, GetParam().sheetIndex);
}

// Counting Cancel first gives Cancel 0, First 1, Second 2 in the alert; counting it last gives
// First 0, Second 1, Cancel 2 in the sheet.
INSTANTIATE_TEST_SUITE_P(Buttons, ButtonIndexes,
                         ::testing::Values(IndexCase{"Cancel", 0, 2}, IndexCase{"First", 1, 0}, IndexCase{"Second", 2, 1}));

TEST(Alerts, DestructiveButtonComesFirstInASheet) {
  test::UiEnvironment env;
  // The order is destructive, others, cancel: Delete is 0, Keep is 1, Cancel is 2. The indexes are
  // read without showing the sheet, so they must be settled by its construction.
  ui::ActionSheet sheet("", {}, "Cancel", "Delete", {"Keep"});
  EXPECT_EQ(sheet.destructiveButtonIndex(), 0);
  EXPECT_EQ(sheet.buttonTitleAtIndex(1), "Keep");
  EXPECT_EQ(sheet.cancelButtonIndex(), 2);
  // With no cancel title its index is -1, and the other buttons move up to start at 0 rather than
  // 1. Code that compares a tapped index with cancelButtonIndex() therefore never matches on such
  // an alert.
  ui::AlertView noCancel("T", "M", {}, std::nullopt, {"Only"});
  EXPECT_EQ(noCancel.cancelButtonIndex(), -1);
  EXPECT_EQ(noCancel.firstOtherButtonIndex(), 0);
}

TEST(Alerts, TextInputStyleTakesTypedText) {
  test::UiEnvironment env;
  auto alert = std::make_shared<ui::AlertView>("Name?", "", std::weak_ptr<ui::AlertViewDelegate>(), "Cancel",
                                               std::vector<std::string>{"OK"});
  // Set before show(), so the alert comes up with its text field already in place.
  alert->setAlertViewStyle(ui::AlertViewStyle::PlainTextInput);
  std::string got;
  // The text is read inside the callback, at the moment the button is pressed, so the field's
  // content must still be available then.
  alert->onButton = [&](ui::AlertView& a, int) { got = a.textAtIndex(0); };
  alert->show();
  // Nothing taps the field first, so the typing reaches it only if the alert gives it the keyboard
  // on showing. The backspace must take off one character, the x, and leave both Chinese
  // characters whole, though each is three bytes long in UTF-8.
  env.type("小明x");
  env.backspace();
  env.tap(*env.findByText("OK"));
  EXPECT_EQ(got, "小明");
}

TEST(Alerts, AlertControllerDismissesThenRunsTheHandler) {
  test::UiEnvironment env;
  auto root = std::make_shared<ui::ViewController>();
  env.show(root);
  auto alert = std::make_shared<ui::AlertController>("Leave?", "Unsaved work is lost", ui::AlertControllerStyle::Alert);
  std::vector<std::string> seen;
  // The handler looks at the presenter while it runs. If the alert were still presented at that
  // moment, the entry would read "Stay (still up)" and the comparison below would fail, which is
  // how the order of dismissal and handler is checked.
  alert->addAction({"Stay", ui::AlertActionStyle::Cancel, [&](const ui::AlertAction& a) {
                      seen.push_back(a.title + (root->presentedViewController() ? " (still up)" : ""));
                    }});
  // This one is not tapped. Its handler would add "Leave" to the list, so the exact comparison
  // also shows that only the chosen action's handler ran.
  alert->addAction({"Leave", ui::AlertActionStyle::Destructive, [&](const ui::AlertAction& a) { seen.push_back(a.title); }});
  root->presentViewController(alert, true);
  env.advance(1);
  ASSERT_NE(env.findByText("Unsaved work is lost"), nullptr);
  env.tap(*env.findByText("Stay"));
  EXPECT_EQ(seen, (std::vector<std::string>{"Stay"}));
  EXPECT_EQ(root->presentedViewController(), nullptr);
}

// An alert or sheet is shown over the whole window with its presenter dimmed behind it: the
// presenter's view stays in the window once the alert is up, and stays there, once, after it goes.
TEST(Alerts, AlertControllerLeavesItsPresenterShowingBeneath) {
  for (auto style : {ui::AlertControllerStyle::Alert, ui::AlertControllerStyle::ActionSheet}) {
    SCOPED_TRACE(style == ui::AlertControllerStyle::Alert ? "alert" : "sheet");
    test::UiEnvironment env;
    auto root = std::make_shared<ui::ViewController>();
    // A strong red, so that it can be told from a grey or white backdrop after dimming. Red and
    // green start about 0.7 apart (220 and 40 of 255); a black layer of 40% over them would leave
    // about 0.42, still above the 0.2 asked for below, while any grey gives 0.
    const ui::Color red = ui::Color::rgb255(220, 40, 40);
    root->view()->setBackgroundColor(red);
    env.show(root);
    auto alert = std::make_shared<ui::AlertController>("Leave?", "Unsaved work is lost", style);
    // The action has no handler, and tapping it must still dismiss the alert.
    alert->addAction({"Stay", ui::AlertActionStyle::Cancel, nullptr});
    root->presentViewController(alert, true);
    env.advance(1);

    ASSERT_EQ(root->presentedViewController(), alert);
    EXPECT_EQ(root->view()->superview(), env.windowPtr());
    const auto& subs = env.window().subviews();
    // Subviews are drawn in list order, so the presenter's view must come earlier to lie beneath
    // the alert's. If it had left the window, find would return the end of the list and the
    // comparison would fail.
    EXPECT_LT(std::find(subs.begin(), subs.end(), root->view()), std::find(subs.begin(), subs.end(), alert->view()));
    // A corner the alert leaves free shows the presenter's red, dimmed.
    const ui::Color corner = test::UiEnvironment::colorAt(env.snapshot(), {10, 40});
    EXPECT_GT(corner.r, corner.g + 0.2) << "the presenter does not show behind the alert";

    env.tap(*env.findByText("Stay"));
    EXPECT_EQ(root->presentedViewController(), nullptr);
    const auto& after = env.window().subviews();
    EXPECT_EQ(std::count(after.begin(), after.end(), root->view()), 1);
  }
}

// An alert, a sheet or any screen shown over full screen leaves the screen beneath on screen, so
// that screen hears nothing of it coming or going: no disappearance, no appearance, whether the
// presentation is animated or not.
TEST(Alerts, OverFullScreenLeavesThePresentersAppearanceAlone) {
  struct Case {
    const char* name;
    // A factory rather than a controller, because each case runs twice, animated and not, and each
    // run needs a fresh one in its own environment.
    std::function<std::shared_ptr<ui::ViewController>()> make;
  } const cases[] = {
      {"alert", [] { return std::make_shared<ui::AlertController>("Leave?", "", ui::AlertControllerStyle::Alert); }},
      {"sheet", [] { return std::make_shared<ui::AlertController>("Photo", "", ui::AlertControllerStyle::ActionSheet); }},
      {"over full screen", [] {
         auto screen = std::make_shared<ui::ViewController>();
         screen->setModalPresentationStyle(ui::ModalPresentationStyle::OverFullScreen);
         return screen;
       }},
  };
  for (const auto& c : cases) {
    for (bool animated : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (animated ? ", animated" : ""));
      test::UiEnvironment env;
      auto root = std::make_shared<CountingScreen>();
      // The screen sits inside a navigation controller, so appearance calls passed down from the
      // container would reach the log as well.
      auto navigation = std::make_shared<ui::NavigationController>(root);
      env.show(navigation);
      // Showing the navigation controller brings the screen its own appearance calls. They are
      // dropped here so that the log covers the presentation alone.
      root->log.clear();
      auto shown = c.make();
      root->presentViewController(shown, animated);
      env.advance(1);
      EXPECT_TRUE(shown->isVisible());
      EXPECT_TRUE(root->isVisible());
      // Dismissal is asked of the shown controller itself, not of its presenter; it must find its
      // way back to whoever holds it.
      shown->dismissViewController(animated);
      env.advance(1);
      EXPECT_EQ(navigation->presentedViewController(), nullptr);
      EXPECT_TRUE(root->isVisible());
      // Checked once at the end, after both the coming and the going, so a stray call from either
      // one shows up here.
      EXPECT_EQ(root->log, std::vector<std::string>{});
      EXPECT_EQ(navigation->view()->superview(), env.windowPtr());
    }
  }
}

// A question belongs to the screen on top when it came. When that screen leaves the window in any
// way, the question goes with it, answered by no button; one raised over the whole application
// stays, and so does one over a screen that stays.
TEST(Alerts, AScreenLeavingTakesDownWhatItRaisedWithoutAnAnswer) {
  // Lets the loop below ask one question of three unrelated types. The function holds a shared
  // pointer to what was raised, so it can still be asked after the screen has let it go.
  struct Raised {
    std::function<bool()> shown;
  };
  struct Kind {
    const char* name;
    // `answers` is taken by reference and kept by the button callbacks, so the vector has to live
    // as long as the question can be answered.
    std::function<Raised(ui::ViewController& asker, std::vector<std::string>& answers)> raise;
  };
  const Kind kinds[] = {
      {"alert",
       [](ui::ViewController&, std::vector<std::string>& answers) {
         auto alert = std::make_shared<ui::AlertView>("Clear?", "", std::weak_ptr<ui::AlertViewDelegate>(), "Cancel",
                                                      std::vector<std::string>{"Clear"});
         alert->onButton = [&answers](ui::AlertView&, int i) { answers.push_back("alert " + std::to_string(i)); };
         // No screen is passed, unlike the sheet and the controller below, so the alert has to
         // work out by itself which screen is on top and belongs to it.
         alert->show();
         // Both conditions have to hold: a view marked visible but out of the window counts as
         // gone.
         return Raised{[alert] { return alert->isVisible() && alert->window(); }};
       }},
      {"sheet",
       [](ui::ViewController& asker, std::vector<std::string>& answers) {
         auto sheet = std::make_shared<ui::ActionSheet>("", std::weak_ptr<ui::ActionSheetDelegate>(), "Cancel",
                                                        std::nullopt, std::vector<std::string>{"Camera"});
         sheet->onButton = [&answers](ui::ActionSheet&, int i) { answers.push_back("sheet " + std::to_string(i)); };
         sheet->showInView(asker.view());
         return Raised{[sheet] { return sheet->isVisible() && sheet->window(); }};
       }},
      {"alert controller",
       [](ui::ViewController& asker, std::vector<std::string>& answers) {
         auto alert = std::make_shared<ui::AlertController>("Clear?", "", ui::AlertControllerStyle::Alert);
         alert->addAction({"Cancel", ui::AlertActionStyle::Cancel, [&answers](const ui::AlertAction&) {
                             answers.push_back("controller cancel");
                           }});
         asker.presentViewController(alert, true);
         // A controller counts as shown while it has a presenter and its view is in a window;
         // losing either one means it was taken down.
         return Raised{[alert] { return alert->presentingViewController() && alert->view()->window(); }};
       }},
  };
  struct Way {
    const char* name;
    bool takesItDown;
    // Shows `asker` under the window's root, then (after the question came) takes it away or not.
    std::function<void(test::UiEnvironment&, const std::shared_ptr<ui::ViewController>& asker)> show, leave;
  };
  // Puts a plain screen beneath the asker, so that a pop has something to go back to.
  auto pushed = [](test::UiEnvironment& env, const std::shared_ptr<ui::ViewController>& asker) {
    auto navigation = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
    env.show(navigation);
    navigation->pushViewController(asker, false);
  };
  // The asker is the root of a presented navigation controller, so dismissing that controller
  // takes the asker out of the window without popping it.
  auto presented = [](test::UiEnvironment& env, const std::shared_ptr<ui::ViewController>& asker) {
    auto root = std::make_shared<ui::ViewController>();
    env.show(root);
    root->presentViewController(std::make_shared<ui::NavigationController>(asker), false);
  };
  const Way ways[] = {
      {"popped", true, pushed,
       [](test::UiEnvironment&, const std::shared_ptr<ui::ViewController>& asker) {
         asker->navigationController()->popViewControllerAnimated(true);
       }},
      {"covered by a push", true, pushed,
       [](test::UiEnvironment&, const std::shared_ptr<ui::ViewController>& asker) {
         // The asker remains in the navigation stack here and only its view leaves the window, so
         // being covered is enough to take the question down.
         asker->navigationController()->pushViewController(std::make_shared<ui::ViewController>(), true);
       }},
      {"its presented road dismissed", true, presented,
       [](test::UiEnvironment&, const std::shared_ptr<ui::ViewController>& asker) {
         asker->navigationController()->dismissViewController(true);
       }},
      {"the window's root replaced", true, pushed,
       [](test::UiEnvironment& env, const std::shared_ptr<ui::ViewController>&) {
         env.show(std::make_shared<ui::ViewController>());
       }},
      {"staying while the road beneath it changes", false, pushed,
       [](test::UiEnvironment&, const std::shared_ptr<ui::ViewController>& asker) {
         auto navigation = asker->navigationController();
         auto stack = navigation->viewControllers();
         // The stack goes from root, asker to new, root, asker. The top is unchanged, so the asker
         // stays on screen and its question must survive the stack being set again.
         stack.insert(stack.begin(), std::make_shared<ui::ViewController>());
         navigation->setViewControllers(stack, false);
       }},
  };
  // Each kind is tried with each way, 3 × 5 = 15 runs, and each run has its own environment so
  // that nothing raised in one is left for the next.
  for (const auto& kind : kinds) {
    for (const auto& way : ways) {
      SCOPED_TRACE(std::string(kind.name) + ", " + way.name);
      test::UiEnvironment env;
      auto asker = std::make_shared<ui::ViewController>();
      way.show(env, asker);
      // Lets the asker settle on top before the question comes, since the question belongs to the
      // screen on top at that moment.
      env.advance(1);
      std::vector<std::string> answers;
      auto raised = kind.raise(*asker, answers);
      env.advance(1);
      // Without this, a question that never came up would pass as one correctly taken down.
      ASSERT_TRUE(raised.shown());
      way.leave(env, asker);
      env.advance(1);
      EXPECT_EQ(raised.shown(), !way.takesItDown);
      EXPECT_EQ(answers, std::vector<std::string>{}) << "no button answers";
    }
  }
}

TEST(Alerts, OnesOfTheApplicationOutliveScreensAndASignOutsTakeDown) {
  test::UiEnvironment env;
  auto navigation = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
  env.show(navigation);
  auto asker = std::make_shared<ui::ViewController>();
  navigation->pushViewController(asker, false);
  auto make = [](const char* title) {
    return std::make_shared<ui::AlertView>(title, "", std::weak_ptr<ui::AlertViewDelegate>(), "OK",
                                           std::vector<std::string>{});
  };
  auto version = make("version");
  // Set before show(), so the alert is already marked when it comes up over the asker.
  version->setOutlivesScreen(true);
  version->show();
  // Not animated, so running until idle is enough for the screen to be gone; no time has to be
  // advanced.
  navigation->popViewControllerAnimated(false);
  env.runUntilIdle();
  EXPECT_TRUE(version->isVisible()) << "the screen it came over left";

  auto question = make("question");
  question->show();  // over the screen that stays
  // Takes effect at once: the checks follow with no time advanced. It picks by setOutlivesScreen,
  // so the question goes although its screen is still there, and the version alert remains.
  ui::RaisedAlerts::takeDownScreensAlerts();
  EXPECT_FALSE(question->isVisible());
  EXPECT_TRUE(version->isVisible());
}

// A sheet or alert without a title or message starts with its first button at the top of its box;
// a heading keeps its margins above the buttons. Both roads (the controller, the older views) alike.
TEST(Alerts, ButtonsStartAtTheTopWhenNothingHeadsThem) {
  struct Case {
    const char* name;
    ui::AlertControllerStyle style;
    const char* title;
    // True builds an ActionSheet directly, in which case `style` is not read; false goes through
    // an AlertController of that style.
    bool olderView;
    bool headed;
  } const cases[] = {
      {"sheet", ui::AlertControllerStyle::ActionSheet, "", false, false},
      {"older sheet", ui::AlertControllerStyle::ActionSheet, "", true, false},
      {"alert", ui::AlertControllerStyle::Alert, "", false, false},
      {"sheet with a title", ui::AlertControllerStyle::ActionSheet, "头像", false, true},
      {"alert with a title", ui::AlertControllerStyle::Alert, "提示", false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::UiEnvironment env;
    auto root = std::make_shared<ui::ViewController>();
    env.show(root);
    // Declared outside the branch so that the sheet is still held while its layout is measured
    // below.
    std::shared_ptr<ui::ActionSheet> older;
    if (c.olderView) {
      older = std::make_shared<ui::ActionSheet>(c.title, std::weak_ptr<ui::ActionSheetDelegate>(), "取消", std::nullopt,
                                                std::vector<std::string>{"相册", "拍照"});
      older->showInView(root->view());
    } else {
      auto alert = std::make_shared<ui::AlertController>(c.title, "", c.style);
      for (const char* title : {"相册", "拍照"}) alert->addAction({title, ui::AlertActionStyle::Default, nullptr});
      alert->addAction({"取消", ui::AlertActionStyle::Cancel, nullptr});
      root->presentViewController(alert, false);
    }
    env.advance(1);
    auto first = env.findByText("相册");
    ASSERT_TRUE(first);
    // The text is found as a view inside the button, so the button is one step up and the box that
    // stacks the buttons is one step further.
    auto button = std::dynamic_pointer_cast<ui::Button>(first->superview());
    ASSERT_TRUE(button);
    const auto box = test::UiEnvironment::frameInWindow(*button->superview());
    const auto top = test::UiEnvironment::frameInWindow(*button);
    // The gap is from the box's top edge to the first button's. A heading with its margins must
    // take more than 20 points; without one the gap must be nothing, with one point allowed for a
    // hairline or rounding.
    if (c.headed) EXPECT_GT(top.y() - box.y(), 20);
    else EXPECT_LE(top.y() - box.y(), 1) << "an empty row above the first button";
    if (c.headed) EXPECT_TRUE(env.findByText(c.title));
    // The picture is written for looking at and is not compared with anything. The case's name
    // goes into the file name, so names must differ or one picture would overwrite another.
    env.screenshot(std::filesystem::current_path() / "screenshots" / "ui" / (std::string("buttons-") + c.name + ".png"));
  }
}

TEST(Overlay, HidingWaitsForTheMinimumShowTimeThenRemoves) {
  test::UiEnvironment env;
  auto host = env.windowPtr();
  auto hud = ui::ProgressHUD::showHUDAddedTo(host, true);
  hud->setMode(ui::ProgressHUDMode::Text);
  hud->setLabelText("Saved");
  // The times below follow from this: shown at 0 and told to hide at 0.2, the overlay must wait
  // 0.8 more. At 0.99 it is still in place, at 1.0 it starts to fade, and after kFadeDuration it
  // is gone.
  hud->setMinShowTime(1.0);
  // Without this the overlay would stay in its superview after hiding, as the next test shows.
  hud->setRemoveFromSuperViewOnHide(true);
  env.advance(0.2);
  hud->hide(true);
  EXPECT_TRUE(hud->isShowing());
  env.advance(0.79);
  EXPECT_NE(hud->superview(), nullptr);
  env.advance(0.01 + ui::ProgressHUD::kFadeDuration);
  EXPECT_FALSE(hud->isShowing());
  EXPECT_EQ(hud->superview(), nullptr);
}

TEST(Overlay, BlocksTouchesUnlessTouchHandlingIsOff) {
  test::UiEnvironment env;
  // The button spans 100 to 200, so a tap on its middle lands at 150, far from the text box
  // centred at 483.5. What stops the tap is therefore the overlay's whole area, not its box.
  auto button = std::make_shared<ui::Button>(ui::Rect(0, 100, 375, 100));
  int taps = 0;
  button->addAction([&](ui::Control&) { ++taps; }, ui::ControlEvent::TouchUpInside);
  env.window().addSubview(button);
  auto hud = ui::ProgressHUD::showHUDAddedTo(env.windowPtr(), false);
  hud->setMode(ui::ProgressHUDMode::Text);
  hud->setLabelText("Wait");
  hud->setYOffset(150);
  env.tap(*button);
  EXPECT_EQ(taps, 0);
  // The overlay stays visible; only its touch handling is off, so the tap goes through to the
  // button beneath.
  hud->setUserInteractionEnabled(false);
  env.tap(*button);
  EXPECT_EQ(taps, 1);
  // Hidden after a delay, without removal: it stays, hidden, and lets taps through.
  hud->setUserInteractionEnabled(true);
  // No animation, so the overlay is hidden as soon as the 2 seconds are up and no fade time has to
  // be added to the advance.
  hud->hide(false, 2.0);
  env.advance(2.0);
  EXPECT_NE(hud->superview(), nullptr);
  // Touch handling was turned on again before the hide, so this tap gets through because the
  // overlay is hidden and not because it ignores touches.
  env.tap(*button);
  EXPECT_EQ(taps, 2);
  // The text box sits 150 points below the centre.
  EXPECT_NEAR(hud->boxRect().midY(), 667 / 2.0 + 150, 1.0);
}

}  // namespace
