/*
 * Puts small sample screens into a navigation controller and checks what their common base class
 * does to the shared bar, the window and the screen's own view. The bar belongs to the controller
 * and not to a screen, so the tests find its views by tag and compare them with the ones each
 * screen keeps. Notices, boxes and animated pushes take simulated time, which a test must advance
 * before it looks. Update prompts and the user's avatar come in through hooks that are replaced
 * before the screen appears. Where only the drawn result matters, a test reads pixels from a
 * snapshot.
 */
#include <gtest/gtest.h>

#include "foundation/BaseViewController.h"
#include "foundation/FoundationHooks.h"
#include "foundation/ZQVCustomExtraUI.h"
#include "foundation/ZQVNODataErrView.h"
#include "ScreenFixture.h"
#include "sys/Config.h"
#include "sys/Error.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/GestureRecognizer.h"
#include "ui/Label.h"
#include "ui/ProgressHUD.h"
#include "ui/TextField.h"
#include "ui/WebURLOpener.h"
#include "ui/WebView.h"

namespace test {
namespace {

using Base = BaseViewController;

// Gives a readable marker for a null or any other kind of view, so a failed comparison prints
// instead of crashing.
std::string labelText(const std::shared_ptr<ui::View>& v) {
  auto label = std::dynamic_pointer_cast<ui::Label>(v);
  return label ? label->text() : std::string("<not a label>");
}

// Collects the text of every progress overlay in the environment. The wait overlay is of the same
// class, so a test that has one open would find its message here too.
std::vector<std::string> shownNotices(UiEnvironment& env) {
  std::vector<std::string> texts;
  for (auto& hud : env.findAllOf<ui::ProgressHUD>()) texts.push_back(hud->labelText());
  return texts;
}

using BaseScreenTest = ScreenTest;

TEST_F(BaseScreenTest, OnlyTheTopScreensItemsAreOnTheSharedBar) {
  auto a = std::make_shared<SampleScreen>("甲", "", "编辑");
  auto b = std::make_shared<SampleScreen>("乙");
  showInNavigation(a);
  nav->pushViewController(b, true);
  // The push is animated, so the bar is examined only after it has had time to finish.
  env.advance(1);

  // Checks the count before the views are indexed, and shows that A's title has left rather than
  // being covered by B's.
  ASSERT_EQ(barViews(Base::kTitleTag).size(), 1u);
  EXPECT_EQ(labelText(barViews(Base::kTitleTag)[0]), "乙");
  EXPECT_EQ(barViews(Base::kLeftTag).size(), 1u);
  // Compares the view itself, not its look: the item on the bar must be the one B keeps, or its
  // taps would reach another screen.
  EXPECT_EQ(barViews(Base::kLeftTag)[0], b->nLeftView());
  // B has no right item of its own, so anything found here would be A's 编辑 left behind.
  EXPECT_TRUE(barViews(Base::kRightTag).empty());

  // Tapping B's back item leaves B and puts A's items back.
  env.tap(*b->nLeftView());
  env.advance(1);
  EXPECT_EQ(nav->topViewController(), a);
  ASSERT_EQ(barViews(Base::kTitleTag).size(), 1u);
  EXPECT_EQ(labelText(barViews(Base::kTitleTag)[0]), "甲");
  EXPECT_EQ(barViews(Base::kRightTag).size(), 1u);
  EXPECT_EQ(barViews(Base::kLeftTag)[0], a->nLeftView());

  env.tap(*a->nRightButton());
  EXPECT_EQ(a->rightTaps, 1);
}

// The bar shows what the last title call asked for, on the one label the screen keeps.
TEST_F(BaseScreenTest, ALaterTitleCallSetsWhatTheBarShows) {
  auto a = std::make_shared<SampleScreen>("第一");
  showInNavigation(a);
  const auto label = a->nTitle();
  // Taken while there is no subtitle, to compare with the frame after a subtitle has come and
  // gone.
  const ui::Rect fullHeight = label->frame();

  a->setNavBarWithTitle("第二", "副标题");
  // The same label object is reused, so a reference taken earlier stays good after the title
  // changes.
  EXPECT_EQ(a->nTitle(), label);
  EXPECT_EQ(a->navTitle(), "第二");
  ASSERT_EQ(barViews(Base::kTitleTag).size(), 1u);
  EXPECT_EQ(labelText(barViews(Base::kTitleTag)[0]), "第二");
  ASSERT_EQ(barViews(Base::kSubTitleTag).size(), 1u);
  EXPECT_EQ(labelText(barViews(Base::kSubTitleTag)[0]), "副标题");
  EXPECT_DOUBLE_EQ(label->frame().height(), 24) << "above the subtitle";

  // Only the subtitle differs from the call before; the old one has to be replaced and not joined
  // by a second.
  a->setNavBarWithTitle("第二", "另一行");
  ASSERT_EQ(barViews(Base::kSubTitleTag).size(), 1u);
  EXPECT_EQ(labelText(barViews(Base::kSubTitleTag)[0]), "另一行");

  // A title without a subtitle takes the bar's whole height again.
  a->setNavBarWithTitle("第三");
  ASSERT_EQ(barViews(Base::kTitleTag).size(), 1u);
  EXPECT_EQ(labelText(barViews(Base::kTitleTag)[0]), "第三");
  EXPECT_TRUE(barViews(Base::kSubTitleTag).empty());
  EXPECT_EQ(label->frame(), fullHeight);

  // An empty title only removes the title.
  a->setNavBarWithTitle("");
  EXPECT_TRUE(barViews(Base::kTitleTag).empty());
}

// The subtitle is cleared by setting a title, not by changing screens. Pushing a screen with an
// empty title takes the old title off but leaves 三年二班 on the bar until that screen sets a title.
TEST_F(BaseScreenTest, TheSubtitleStaysUntilATitleOperationRemovesIt) {
  auto a = std::make_shared<SampleScreen>("班级", "三年二班");
  auto b = std::make_shared<SampleScreen>("");
  showInNavigation(a);
  ASSERT_EQ(barViews(Base::kSubTitleTag).size(), 1u);
  // The x and width come from the label itself, so only the vertical place is tested here: from 2
  // to 26, with the subtitle starting at 24.
  EXPECT_EQ(a->nTitle()->frame(), ui::Rect(a->nTitle()->frame().x(), 2, a->nTitle()->frame().width(), 24));
  EXPECT_DOUBLE_EQ(a->subTitle()->frame().y(), 24);

  nav->pushViewController(b, false);
  EXPECT_TRUE(barViews(Base::kTitleTag).empty());
  EXPECT_EQ(barViews(Base::kSubTitleTag).size(), 1u) << "only title operations clear the subtitle";

  b->setNavBarWithTitle("乙");
  EXPECT_TRUE(barViews(Base::kSubTitleTag).empty());
}

TEST_F(BaseScreenTest, RemoveViewAddDataTakesEveryBarViewOff) {
  auto a = std::make_shared<SampleScreen>("班级", "三年二班", "完成");
  showInNavigation(a);
  a->showWaitWithMessage("加载中");
  a->removeViewAddData();
  for (long tag : {Base::kLeftTag, Base::kRightTag, Base::kTitleTag, Base::kSubTitleTag})
    EXPECT_TRUE(barViews(tag).empty()) << tag;
  // The overlay is off the screen but still held, unlike after `closeWaitView`, which also drops
  // the reference.
  EXPECT_EQ(a->hud()->superview(), nullptr);
  EXPECT_NE(a->nTitle(), nullptr) << "the views stay kept";
}

// While the keyboard shows, a tap anywhere on a screen set up for it ends the typing.
TEST_F(BaseScreenTest, ATapAnywhereDismissesTheKeyboardOnceSetUp) {
  auto screen = std::make_shared<SampleScreen>("资料");
  showInNavigation(screen);
  auto field = std::make_shared<ui::TextField>(ui::Rect(20, 100, 200, 40));
  screen->view()->addSubview(field);
  screen->setupForDismissKeyboard();
  // Counted after the set-up and before any typing, so the one extra recognizer below can only
  // have come with the keyboard.
  const auto recognizersBefore = screen->view()->gestureRecognizers().size();

  env.tap(*field);
  ASSERT_TRUE(field->isFirstResponder());
  EXPECT_EQ(screen->view()->gestureRecognizers().size(), recognizersBefore + 1) << "the tap listens while typing";
  // The field covers x 20 to 220 and y 100 to 140 of the screen's view, so this point is well
  // below it.
  env.tapAt({150, 400});
  EXPECT_FALSE(field->isFirstResponder());
  EXPECT_EQ(screen->view()->gestureRecognizers().size(), recognizersBefore) << "and goes with the keyboard";

  // Without the set-up, a tap elsewhere leaves the keyboard up.
  auto other = std::make_shared<SampleScreen>("其他");
  // A second screen without the set-up shows that the behaviour must be asked for and isn't
  // carried over from the screen below.
  nav->pushViewController(other, false);
  env.runUntilIdle();
  auto second = std::make_shared<ui::TextField>(ui::Rect(20, 100, 200, 40));
  other->view()->addSubview(second);
  env.tap(*second);
  env.tapAt({150, 400});
  EXPECT_TRUE(second->isFirstResponder());
}

TEST_F(BaseScreenTest, SpareSlotsAndInertHooks) {
  auto screen = std::make_shared<SampleScreen>("资料");
  showInNavigation(screen);
  EXPECT_EQ(screen->exView(), screen->view()) << "the screen's own view until something else is set";
  auto spare = std::make_shared<ui::View>();
  screen->setExView(spare);
  EXPECT_EQ(screen->exView(), spare);
  EXPECT_EQ(screen->appDel(), ui::Application::shared()->delegate());
  screen->setParm(std::string("x"));
  // These calls have no result to check. The title afterwards stands for a screen that is still as
  // it was.
  screen->removeData(screen->appDel());
  screen->gestureActionRequest();
  EXPECT_EQ(screen->navTitle(), "资料") << "the inert hooks change nothing";
}

TEST_F(BaseScreenTest, TheBackItemIsSixtyWideForItsDefaultTextAndGrowsWithALongerOne) {
  auto font = Base::itemFont();
  // Measures text with the bar's own font, so the expected widths follow the installed font
  // instead of fixed numbers.
  auto width = [&](const std::string& t, double box) { return ZQVCustomExtraUI::adjustWithFont(font, t, {box, 25}).width; };
  struct Case {
    std::string backTitle;
    // The item is 60 wide for 返回, and a longer text adds only what it needs beyond that. The
    // default text is measured in a box of 40, the longer one in a box of 100.
    double expected;
  } cases[] = {{"", 60}, {"返回", 60}, {"我的班级", 60 + width("我的班级", 100) - width("返回", 40)}};
  for (auto& c : cases) {
    auto a = std::make_shared<SampleScreen>("标题");
    a->setBackTitle(c.backTitle);
    showInNavigation(a);
    EXPECT_NEAR(a->nLeftView()->frame().width(), c.expected, 1e-9) << c.backTitle;
    // An empty back title reads as 返回, which is why the first two cases have the same width.
    EXPECT_EQ(a->backTitle(), c.backTitle.empty() ? "返回" : c.backTitle);
    // The title starts 30 points after the width of the back text. The same margin is left on the
    // right, which keeps the title centred however long the back text is.
    double m = width(a->backTitle(), 100) + 30;
    EXPECT_NEAR(a->nTitle()->frame().x(), m, 1e-9);
    EXPECT_NEAR(a->nTitle()->frame().midX(), 375.0 / 2, 1e-9) << "centred on the screen";
    EXPECT_TRUE(a->navigationItem()->hidesBackButton());
  }
}

TEST_F(BaseScreenTest, TheRightTextItemHugsTheRightEdge) {
  auto a = std::make_shared<SampleScreen>("标题", "", "保存");
  showInNavigation(a);
  auto f = a->nRightButton()->frame();
  EXPECT_NEAR(f.maxX(), 375, 1e-9);
  // The width is that of the text plus 20, and the right edge stays at 375, so a longer text grows
  // to the left.
  EXPECT_NEAR(f.width(), ZQVCustomExtraUI::adjustWithFont(Base::itemFont(), "保存", {100, 25}).width + 20, 1e-9);
  a->setNavBarRightItemWithTitle("");
  EXPECT_TRUE(barViews(Base::kRightTag).empty());
}

TEST_F(BaseScreenTest, ShowErrShowsTheServerMessageOrTheScreensTextAfterADelay) {
  auto a = std::make_shared<SampleScreen>("标题");
  showInNavigation(a);
  // Only a non-empty ZQVMsg replaces the screen's own text. An empty one, an error without the key
  // and no error at all fall back to it.
  sys::Error server{"err", 0, {{"ZQVMsg", "班级已满"}, {"ZQVResult", "1"}}};
  sys::Error emptyMessage{"err", 0, {{"ZQVMsg", ""}}};
  sys::Error transport{"NSURLErrorDomain", -1001, {}};
  struct Case {
    const sys::Error* error;
    std::string shown;
  } cases[] = {{&server, "班级已满"}, {&emptyMessage, "网络异常稍后重试"}, {&transport, "网络异常稍后重试"},
               {nullptr, "网络异常稍后重试"}};
  for (auto& c : cases) {
    a->showErr(c.error, "网络异常稍后重试");
    // The two steps stand on either side of the 0.6 s delay: nothing at 0.59 s, the notice at 0.61
    // s.
    env.advance(0.59);
    EXPECT_TRUE(shownNotices(env).empty());
    env.advance(0.02);
    EXPECT_EQ(shownNotices(env), std::vector<std::string>{c.shown});
    // Outlasts the 3 s of the notice, so the next case starts with none on screen.
    env.advance(3.5);
    EXPECT_TRUE(shownNotices(env).empty()) << "the notice goes after 3 s";
  }
}

TEST_F(BaseScreenTest, PopViewBoxesAreEightyHighAndAtMostHalfTheScreenPlusThirty) {
  auto a = std::make_shared<SampleScreen>("标题");
  showInNavigation(a);
  a->popView("");
  // The one subview is the screen's root, so no box was added.
  EXPECT_EQ(env.window().subviews().size(), 1u) << "an empty text shows nothing";

  a->popView("好");
  // A new box is added last, which is how the test gets hold of it.
  auto box = env.window().subviews().back();
  EXPECT_EQ(box->frame().size, (ui::Size{110, 80}));
  // Centred in the window: (375 - 110) / 2 = 132.5 and (667 - 80) / 2 = 293.5.
  EXPECT_EQ(box->frame().origin, (ui::Point{(375 - 110) / 2.0, (667 - 80) / 2.0}));
  env.advance(0.3);
  EXPECT_DOUBLE_EQ(box->alpha(), 1);

  // Long enough to reach the limit of 375 / 2 + 30 = 217.5 points. The width stops there and the
  // height stays 80.
  a->popView(std::string(60, 'W') + " 很长很长的分享结果文字会换行显示");
  auto wide = env.window().subviews().back();
  EXPECT_LE(wide->frame().width(), 375 / 2.0 + 30);
  EXPECT_GT(wide->frame().width(), 110);
  EXPECT_DOUBLE_EQ(wide->frame().height(), 80);

  // By now the first box has been up for 2.5 s and the wide one for 2.2 s, so both are past their
  // time.
  env.advance(2.2);
  EXPECT_EQ(box->superview(), nullptr) << "gone after about 2.1 s";
  EXPECT_EQ(wide->superview(), nullptr);
}

TEST_F(BaseScreenTest, OneWaitOverlayAndOneNoContentViewAtMost) {
  auto a = std::make_shared<SampleScreen>("标题");
  showInNavigation(a);
  a->closeWaitView();  // nothing to close
  a->showWaitWithMessage("加载中");
  a->showWaitWithMessage("提交中");
  // A second call changes the message of the overlay already shown, so one `closeWaitView` is
  // enough however many calls came before.
  EXPECT_EQ(env.findAllOf<ui::ProgressHUD>().size(), 1u);
  EXPECT_EQ(a->hud()->labelText(), "提交中");
  a->closeWaitView();
  EXPECT_EQ(a->hud(), nullptr);
  EXPECT_TRUE(env.findAllOf<ui::ProgressHUD>().empty());

  // Stands for content the screen already has, so that the order of the subviews can be checked.
  auto own = std::make_shared<ui::View>(ui::Rect(0, 0, 10, 10));
  a->view()->addSubview(own);
  a->addNoContentView("暂无通知");
  a->addNoContentView("暂无作业");
  auto views = env.findAllOf<ZQVNODataErrView>();
  ASSERT_EQ(views.size(), 1u);
  EXPECT_NE(env.findByText("暂无作业"), nullptr);
  // Being first in the list means being drawn first, so the screen's content stays visible and
  // within reach.
  EXPECT_EQ(a->view()->subviews().front(), a->noDataErrView()) << "behind the screen's own views";
  EXPECT_EQ(views[0]->frame(), ui::Rect(0, 0, 375, 667 - 64));
  a->clearPromptView();
  EXPECT_TRUE(env.findAllOf<ZQVNODataErrView>().empty());
}

// An update source whose answers the test changes between pushes. The view is one object
// throughout, so its place in the window can be followed.
class FakeUpdate : public UpdateViewSource {
 public:
  bool hasUpdateInfo() const override { return hasInfo; }
  long currentStyle() const override { return style; }
  std::shared_ptr<ui::View> updateView() override { return view; }
  bool hasInfo = false;
  long style = 0;
  std::shared_ptr<ui::View> view = std::make_shared<ui::View>(ui::Rect(0, 0, 375, 667));
};

TEST_F(BaseScreenTest, AForcedUpdateStaysInFrontOfEveryScreenThatAppears) {
  auto update = std::make_shared<FakeUpdate>();
  // Starts from a copy of the current hooks and replaces one, so the others keep working.
  FoundationHooks hooks = foundationHooks();
  hooks.sharedUpdateView = [update] { return update; };
  setFoundationHooks(hooks);
  auto a = std::make_shared<SampleScreen>("甲");
  showInNavigation(a);
  EXPECT_EQ(update->view->superview(), nullptr) << "nothing before an update was shown";

  update->hasInfo = true;
  // Of the styles tried here, 1 leaves the view alone and 2 brings it to the front; having update
  // information isn't enough by itself.
  update->style = 1;
  nav->pushViewController(std::make_shared<SampleScreen>("乙"), false);
  EXPECT_EQ(update->view->superview(), nullptr) << "an optional update is never brought forward";

  update->style = 2;
  nav->pushViewController(std::make_shared<SampleScreen>("丙"), false);
  EXPECT_EQ(env.window().subviews().back(), update->view);
  // Puts another view on top, so that the pop has something to correct: the screen coming back
  // must bring the update forward again.
  env.window().addSubview(std::make_shared<ui::View>(ui::Rect(0, 0, 5, 5)));
  nav->popViewControllerAnimated(false);
  EXPECT_EQ(env.window().subviews().back(), update->view);
}

TEST_F(BaseScreenTest, TheCustomerServiceCallKeepsOneWebView) {
  sys::Config::set("customerServiceNumber", "4001234567");
  // Forgets pages loaded by earlier tests, since the check for no loads at the end reads a shared
  // record.
  ui::WebEngine::shared().reset();
  auto a = std::make_shared<SampleScreen>("找回密码");
  showInNavigation(a);
  const auto& opened = ui::Application::shared()->openedURLs();
  // The list of opened addresses belongs to the application and may already hold entries, so only
  // those after this position are compared.
  const auto before = opened.size();
  std::vector<std::string> dialled;
  ui::setTelURLOpener([&](const std::string& url) {  // the telephony, as the app connects it
    dialled.push_back(url);
    return true;
  });
  a->callLanzoWork();
  a->callLanzoWork();
  env.runUntilIdle();
  // The opener refers to the local `dialled`, so it is taken out before that goes away, and only
  // after both calls have run.
  ui::setTelURLOpener(nullptr);
  EXPECT_EQ(dialled.size(), 2u);
  int webViews = 0;
  for (auto& v : a->view()->subviews()) webViews += dynamic_cast<ui::WebView*>(v.get()) != nullptr;
  // Two calls but a single web view: the second call reuses the first one's view instead of
  // stacking another.
  EXPECT_EQ(webViews, 1);
  // The web view hands each call to the application; nothing is loaded as a page.
  EXPECT_EQ(std::vector<std::string>(opened.begin() + long(before), opened.end()),
            (std::vector<std::string>{"tel:4001234567", "tel:4001234567"}));
  EXPECT_TRUE(ui::WebEngine::shared().loads().empty());
  // The setting is global, so it is removed for the tests that follow.
  sys::Config::remove("customerServiceNumber");
}

TEST_F(BaseScreenTest, TheLookEveryScreenShares) {
  auto a = std::make_shared<SampleScreen>("标题");
  showInNavigation(a);
  EXPECT_EQ(a->preferredStatusBarStyle(), ui::StatusBarStyle::LightContent);
  EXPECT_FALSE(nav->interactivePopGestureRecognizer()->isEnabled());
  EXPECT_EQ(a->view()->backgroundColor(), ui::Color::rgb256(241, 241, 241));
  // The value 2 is 1 << 1, the bit for orientation 1, which agrees with the older question below:
  // 1 is accepted and 3 refused.
  EXPECT_EQ(a->supportedInterfaceOrientations(), 2u);
  EXPECT_FALSE(a->shouldAutorotate());
  EXPECT_TRUE(a->shouldAutorotateToInterfaceOrientation(1));
  EXPECT_FALSE(a->shouldAutorotateToInterfaceOrientation(3));
  a->setStatusWithUIStatusBarStyleDefault();
  EXPECT_EQ(a->preferredStatusBarStyle(), ui::StatusBarStyle::Default);
}

TEST_F(BaseScreenTest, TheBarTitleIsWhiteOnGreen) {
  auto a = std::make_shared<SampleScreen>("标题标题标题");
  showInNavigation(a);
  auto shot = env.snapshot();
  auto title = a->nTitle();
  // Background of the bar beside the title and under the status bar: the theme green.
  EXPECT_TRUE(near(UiEnvironment::colorAt(shot, {200, 60}), ui::Color::rgb256(99, 163, 9)));
  // Somewhere in the title's text there are white pixels.
  bool white = false;
  // A null target converts to window coordinates, the ones the snapshot is read in.
  auto origin = title->convertPoint({0, 0}, nullptr);
  // Looks for a single near-white pixel in half-point steps and stops at the first. Thin strokes
  // are blended with the green, so an exact place or an exact white would depend on the font.
  for (double x = origin.x; x < origin.x + title->frame().width() && !white; x += 0.5)
    for (double y = origin.y + 12; y < origin.y + 32 && !white; y += 0.5)
      white = near(UiEnvironment::colorAt(shot, {x, y}), ui::Color::white(), 0.1);
  EXPECT_TRUE(white);
  // The grey screen below the bar.
  EXPECT_TRUE(near(UiEnvironment::colorAt(shot, {10, 300}), ui::Color::rgb256(241, 241, 241)));
}

// The green bar class: a navigation bar like any other until an interface file has loaded it, then
// opaque, drawn in the theme green under the status bar and behind its own 44 points.
TEST_F(BaseScreenTest, TheGreenNavigationBarPaintsItselfWhenLoaded) {
  auto bar = std::make_shared<ZQVNavigationBar>(ui::Rect(0, 20, 375, 44));
  // Asks through the base type, to show that the class name comes from the object and not from the
  // pointer.
  std::shared_ptr<ui::NavigationBar> plain = bar;
  EXPECT_STREQ(plain->className(), "ZQVNavigationBar");
  EXPECT_FALSE(bar->backgroundImage());
  // Called by hand in place of an interface file. Until then the bar has no background image of
  // its own.
  bar->awakeFromNib();
  ASSERT_TRUE(bar->backgroundImage());
  EXPECT_EQ(bar->backgroundImage()->size(), (ui::Size{1, 1}));
  EXPECT_FALSE(bar->isTranslucent());
  auto holder = std::make_shared<ui::ViewController>();
  holder->view()->addSubview(bar);
  env.show(holder);
  env.runUntilIdle();
  auto shot = env.snapshot();
  EXPECT_TRUE(near(UiEnvironment::colorAt(shot, {200, 40}), ui::Color::rgb256(99, 163, 9)));
  // The bar's frame starts at y = 20, so this point lies above it and is green only because the
  // background reaches upwards.
  EXPECT_TRUE(near(UiEnvironment::colorAt(shot, {200, 10}), ui::Color::rgb256(99, 163, 9))) << "under the status bar";
}

// Fonts by screen height.
struct FontCase {
  // Only a pointer, so the profile has to outlive the test run; the values below point at profiles
  // returned by reference.
  const sys::DeviceProfile* profile;
  double title, item, sub;
};
class BaseScreenFontTest : public ::testing::TestWithParam<FontCase> {};

TEST_P(BaseScreenFontTest, BarFontsFollowTheScreenHeight) {
  // Each case builds its own environment because the screen height has to be set before any screen
  // is made.
  UiEnvironment env(*GetParam().profile);
  auto a = std::make_shared<SampleScreen>("标题", "副标题");
  auto nav = std::make_shared<ui::NavigationController>(a);
  env.show(nav);
  EXPECT_DOUBLE_EQ(a->nTitle()->font().pointSize, GetParam().title);
  EXPECT_DOUBLE_EQ(a->subTitle()->font().pointSize, GetParam().sub);
  a->setNavBarRightItemWithTitle("完成");
  EXPECT_DOUBLE_EQ(a->nRightButton()->titleLabel()->font().pointSize, GetParam().item);
}

// The title tells three heights apart, 19, 18 and 17, while the item and subtitle fonts have two
// sizes, split between the 6 and the 5. The height also names the test, so two cases can't share
// one.
INSTANTIATE_TEST_SUITE_P(Heights, BaseScreenFontTest,
                         ::testing::Values(FontCase{&sys::DeviceProfile::iPhone6Plus(), 19, 17, 11},
                                           FontCase{&sys::DeviceProfile::iPhone6(), 18, 17, 11},
                                           FontCase{&sys::DeviceProfile::iPhone5(), 17, 16, 10},
                                           FontCase{&sys::DeviceProfile::iPhone4(), 17, 16, 10}),
                         [](const auto& info) { return "Height" + std::to_string(int(info.param.profile->screenHeight)); });

TEST_F(BaseScreenTest, TheMeItemShowsTheAvatarOnlyForASignedInUserWithOne) {
  for (std::string avatar : {"", "http://127.0.0.1:1/a.png"}) {
    FoundationHooks hooks = foundationHooks();
    // Captured by value, because the hook can still be called after this round's string is gone.
    hooks.signedInAvatar = [avatar] { return avatar; };
    setFoundationHooks(hooks);
    // A new screen each round, so the tap count starts at 0 and the items are built with the
    // avatar hook already in place.
    auto a = std::make_shared<SampleScreen>("首页");
    a->asTabRoot = true;
    showInNavigation(a);
    auto picture = ui::Image::named("top_me_left_icon");
    EXPECT_EQ(a->nLeftView()->frame(), ui::Rect(10, 0, picture->size().width, 44));
    // The item has two subviews without an avatar and three more with one. Its frame is the same
    // in both cases, set by the icon's width.
    EXPECT_EQ(a->nLeftView()->subviews().size(), avatar.empty() ? 2u : 5u);
    env.tap(*a->nLeftView());
    EXPECT_EQ(a->leftTaps, 1);
  }
}

}  // namespace
}  // namespace test
