/*
 * Checks the short-lived overlays, empty-state views, frame animations and banners, together with
 * the string helper that shows notices. The fixture installs a hook that tells the code which
 * window to use and puts a tap-counting button under everything. Most timing checks advance the
 * clock to just before and just after a limit. Hooks, the shared string helper and the shared top
 * hint outlive a single test, so the tests clean them up.
 */
#include <gtest/gtest.h>

#include "foundation/FoundationHooks.h"
#include "foundation/ZQVHintView.h"
#include "foundation/ZQVLoadingAnimationImageView.h"
#include "foundation/ZQVLoadingView.h"
#include "foundation/ZQVNODataErrView.h"
#include "foundation/ZQVNONewWorkTopView.h"
#include "foundation/ZQVShowGifImage.h"
#include "foundation/ZQVStringUtil.h"
#include "support/ui/UiEnvironment.h"
#include "sys/Error.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/ProgressHUD.h"
#include "ui/Window.h"

namespace test {
namespace {

struct NoticeTest : ::testing::Test {
  // The default argument lets TEST_F build the fixture on the iPhone6 size, which the 375 by 667
  // button below fills completely.
  explicit NoticeTest(const sys::DeviceProfile& profile = sys::DeviceProfile::iPhone6()) : env(profile) {
    FoundationHooks hooks;
    auto window = env.windowPtr();
    // The lambda holds its own shared pointer, so the window stays alive as long as the hook is
    // installed.
    hooks.appWindow = [window] { return window; };
    setFoundationHooks(hooks);
    // Something under the overlays that counts taps.
    target = std::make_shared<ui::Button>(ui::Rect(0, 0, 375, 667));
    target->addAction([this](ui::Control&) { ++taps; }, ui::ControlEvent::TouchUpInside);
    env.window().addSubview(target);
  }
  // The hooks are cleared in the destructor body, which runs before the members are destroyed, so
  // no hook refers to this window once the environment is torn down.
  ~NoticeTest() override { setFoundationHooks({}); }
  std::vector<std::shared_ptr<ui::ProgressHUD>> overlays() { return env.findAllOf<ui::ProgressHUD>(); }

  UiEnvironment env;
  std::shared_ptr<ui::Button> target;
  int taps = 0;
};

TEST_F(NoticeTest, ANoticeBlocksTapsForThreeSecondsAndAHintLetsThemThrough) {
  ZQVStringUtil::showNotice("请选择班级");
  ASSERT_EQ(overlays().size(), 1u);
  EXPECT_DOUBLE_EQ(overlays()[0]->yOffset(), 150);
  EXPECT_EQ(overlays()[0]->mode(), ui::ProgressHUDMode::Text);
  // The overlay swallows this tap, so the count stays 0 until the notice has gone; only the same
  // tap afterwards reaches the button.
  env.tapAt({100, 100});
  EXPECT_EQ(taps, 0);
  env.advance(2.9);
  EXPECT_EQ(overlays().size(), 1u);
  env.advance(0.5);
  EXPECT_TRUE(overlays().empty());
  env.tapAt({100, 100});
  EXPECT_EQ(taps, 1);

  showHint("已发送");
  // The hint is still on screen here, yet the tap gets through and the count rises to 2. The hint
  // itself goes between 1.9 and 2.4 seconds.
  env.tapAt({100, 100});
  EXPECT_EQ(taps, 2);
  env.advance(1.9);
  EXPECT_EQ(overlays().size(), 1u);
  env.advance(0.5);
  EXPECT_TRUE(overlays().empty());
}

TEST_F(NoticeTest, ShowErrorMsgAnswersWhetherItShowedTheServersMessage) {
  // The text under the "ZQVMsg" key decides. A null error, an empty text and a missing key each
  // answer false and show nothing, so the caller can tell that the user has seen no message.
  sys::Error withMessage{"err", 0, {{"ZQVMsg", "验证码错误"}}};
  sys::Error empty{"err", 0, {{"ZQVMsg", ""}}};
  sys::Error none{"NSURLErrorDomain", -1009, {}};
  EXPECT_FALSE(ZQVStringUtil::showErrorMsgWithError(nullptr));
  EXPECT_FALSE(ZQVStringUtil::showErrorMsgWithError(&empty));
  EXPECT_FALSE(ZQVStringUtil::showErrorMsgWithError(&none));
  EXPECT_TRUE(overlays().empty());
  EXPECT_TRUE(ZQVStringUtil::showErrorMsgWithError(&withMessage));
  ASSERT_EQ(overlays().size(), 1u);
  EXPECT_EQ(overlays()[0]->labelText(), "验证码错误");
}

TEST_F(NoticeTest, HintsTimeAndOffset) {
  showHintAfterDelay("该成员电话号码无效", 3);
  env.advance(2.9);
  EXPECT_EQ(overlays().size(), 1u);
  env.advance(0.5);
  EXPECT_TRUE(overlays().empty());
  showHintYOffset("提示", 20);
  // The offset is added to the usual 150, giving 170. The check that the first hint has gone makes
  // index 0 the new overlay.
  EXPECT_DOUBLE_EQ(overlays()[0]->yOffset(), 170);
}

TEST(StringUtil, OneSharedInstanceStartsEmpty) {
  auto shared = ZQVStringUtil::getInstance();
  ASSERT_TRUE(shared);
  // Every call answers the same object, so a title set through one pointer is seen through the
  // other.
  EXPECT_EQ(ZQVStringUtil::getInstance(), shared);
  EXPECT_TRUE(shared->userId.empty());
  EXPECT_FALSE(shared->showNavi);
  shared->naviTitle = "作业";
  EXPECT_EQ(ZQVStringUtil::getInstance()->naviTitle, "作业");
  // The instance lives on after this test, so the title is emptied again.
  shared->naviTitle.clear();
}

TEST(StringUtil, CharNumberAndStatusTables) {
  // Counts the non-zero bytes of the UTF-16 form. A Latin letter such as U+0061 has one, most
  // Chinese characters two, so the result is neither a character count nor a buffer size.
  EXPECT_EQ(ZQVStringUtil::charNumber("ab"), 2);
  EXPECT_EQ(ZQVStringUtil::charNumber("张三"), 4);  // U+5F20, U+4E09: no zero byte
  EXPECT_EQ(ZQVStringUtil::charNumber("一"), 1);    // U+4E00: the low byte is zero
  // The loan payment table has no text for this code and hands it back as it is, while the
  // investment table translates it; the tables are not interchangeable.
  EXPECT_EQ(ZQVStringUtil::getFinanceLoanPayRecordStatus("OVERDUE"), "OVERDUE");
  EXPECT_EQ(ZQVStringUtil::getFinanceInvestRecodeStatus("OVERDUE"), "已逾期");
  EXPECT_EQ(ZQVStringUtil::getFinanceLoanDetailStatus("WAIT_LOAN"), "正在投标");
}

TEST_F(NoticeTest, EmptyStateKindsLayTheirBlockOutCentred) {
  // This local counter hides the fixture's own, so it counts just the view's callback.
  int taps = 0;
  auto view = ZQVNODataErrView::classNoDataErrViewBolck([&] { ++taps; });
  env.window().addSubview(view);
  // The height is 667 - 64 = 603, the screen without status and navigation bar, which puts the
  // middle of the block at 301.5.
  EXPECT_EQ(view->frame(), ui::Rect(0, 0, 375, 603));
  EXPECT_EQ(view->backgroundColor(), ui::Color::rgb256(241, 241, 241));
  auto block = view->container();
  EXPECT_NEAR(block->frame().midY(), 603 / 2.0, 1e-9);
  EXPECT_NE(env.findByText("快快加入班级吧！"), nullptr);
  env.tap(*env.findByText("加入班级"));
  EXPECT_EQ(taps, 1);
  std::shared_ptr<ui::Button> button;
  for (auto& v : block->subviews())
    if (auto b = std::dynamic_pointer_cast<ui::Button>(v)) button = b;
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->frame().height(), 44);
  EXPECT_EQ(button->backgroundColor(), ui::Color::rgb256(99, 163, 9));

  // Without picture, lines and button the block is an empty 5-point strip.
  auto bare = std::make_shared<ZQVNODataErrView>(ui::Rect(0, 0, 375, 300));
  bare->createViewNoImageNoButton({});
  // Centred in 300 points, a strip 5 high starts at (300 - 5) / 2 = 147.5.
  EXPECT_EQ(bare->container()->frame(), ui::Rect(0, 147.5, 375, 5));
  EXPECT_TRUE(bare->container()->subviews().empty());

  auto store = ZQVNODataErrView::storeNoDataErrViewBolck();
  int buttons = 0;
  for (auto& v : store->container()->subviews()) buttons += dynamic_cast<ui::Button*>(v.get()) != nullptr;
  EXPECT_EQ(buttons, 0);
}

TEST_F(NoticeTest, TheFrameAnimationCyclesKeepsOneTimerAndHidesWhenStopped) {
  auto gif = ZQVShowGifImage::createGifImageView();
  env.window().addSubview(gif);
  gif->starAnimation();
  // Starting twice must not add a second timer; with two, the item would already be 2 after 0.21
  // seconds.
  gif->starAnimation();
  EXPECT_FALSE(gif->isHidden());
  env.advance(0.21);
  EXPECT_EQ(gif->showItem(), 1) << "one timer, one step per 0.2 s";
  // In total 0.81 seconds have passed, which is four steps: 1, 2, 3 and back to 0.
  env.advance(0.6);
  EXPECT_EQ(gif->showItem(), 0) << "four frames, then the first again";
  gif->stopAnimation();
  EXPECT_TRUE(gif->isHidden());
  EXPECT_FALSE(gif->isAnimating());
  // A timer still running would make five steps in this second and end on item 1, so 0 shows that
  // it has stopped.
  env.advance(1);
  EXPECT_EQ(gif->showItem(), 0);
  // A second stop changes nothing and leaves the view hidden.
  gif->stopAnimation();
  EXPECT_TRUE(gif->isHidden());

  auto spinner = std::make_shared<ZQVLoadingAnimationImageView>(ui::Rect(0, 0, 30, 30));
  env.window().addSubview(spinner);
  spinner->startAnimation();
  env.advance(0.1);
  EXPECT_GE(spinner->angle(), 40);
  spinner->setIsStopAnimation(true);
  // The short wait lets a step already under way finish before the angle is taken as the resting
  // value.
  env.advance(0.05);
  long stopped = spinner->angle();
  env.advance(0.2);
  EXPECT_EQ(spinner->angle(), stopped);
}

TEST_F(NoticeTest, TheTopHintShowsOneAtATimeAndCollapses) {
  auto host = std::make_shared<ui::View>(ui::Rect(0, 0, 375, 400));
  env.window().addSubview(host);
  ZQVHintView::showHintViewWithHint("网络不给力", host, 0);
  EXPECT_TRUE(ZQVHintView::isShowing());
  // While one hint shows, a second call is dropped along with its 5 seconds. Otherwise the hint
  // would still be up after the 0.3 seconds below.
  ZQVHintView::showHintViewWithHint("另一条", host, 5);
  EXPECT_EQ(ZQVHintView::sharedZQVHintView()->label()->text(), "网络不给力");
  env.advance(0.3);
  EXPECT_FALSE(ZQVHintView::isShowing()) << "0 seconds means 0.25 s";
  EXPECT_DOUBLE_EQ(ZQVHintView::sharedZQVHintView()->frame().height(), 0);
  // The hint view is shared and outlives the test, so it is taken off this host.
  ZQVHintView::sharedZQVHintView()->removeFromSuperview();
}

TEST_F(NoticeTest, NoNetworkBannerLooksAsItShould) {
  auto banner = ZQVNONewWorkTopView::initWithFrame({0, 0, 375, 44});
  env.window().addSubview(banner);
  auto shot = env.snapshot();
  // The point lies near the left edge at half the 44-point height. The colour is read from a
  // rendered picture, so it is compared with a tolerance.
  EXPECT_TRUE(near(UiEnvironment::colorAt(shot, {5, 22}), ui::Color::rgb256(255, 247, 223)));
  EXPECT_NE(env.findByText("网络连接失败，请检查你的网络设置"), nullptr);
  auto loading = ZQVLoadingView::htmlLoadingWithFrmae({0, 0, 375, 600});
  EXPECT_NEAR(loading->gifImage()->frame().midX(), 375 / 2.0, 1e-9);
}

}  // namespace
}  // namespace test
