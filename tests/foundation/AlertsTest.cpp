/*
 * Shows alerts, action sheets, an image prompt and a picker in a simulated UI, presses their
 * buttons and compares what they report. The alert tests take a system version as parameter: at
 * "9.0" the alert is a presented controller whose actions are tapped by index, at "8.4" it is an
 * older view whose buttons are found by their text. Both roads end in the same recording closure,
 * so one expected list of tags and indexes serves both. Time moves only when a test advances it,
 * so a test settles after each show and tap before looking at the result.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/ZQVCustomExtraUI.h"
#include "foundation/ZQVImageAlertView.h"
#include "foundation/ZQVUIAlertView.h"
#include "support/ui/UiEnvironment.h"
#include "sys/Device.h"
#include "ui/AlertController.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/PickerView.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

namespace test {
namespace {

// Changes nothing in the phone profile but the version, so the runs of a parameterised test differ
// in that alone.
sys::DeviceProfile withVersion(const std::string& version) {
  auto profile = sys::DeviceProfile::iPhone6();
  profile.systemVersion = version;
  return profile;
}

// One call of an alert's closure. The defaulted comparison lets a test compare whole lists, so a
// missing, doubled or misordered call fails as well as a wrong number.
struct Answer {
  long tag, index;
  bool operator==(const Answer&) const = default;
};

// `env` stands first among the members because they are built in that order: the environment must
// have its version before the screen is made and shown in it.
struct AlertTest : ::testing::TestWithParam<std::string> {
  AlertTest() : env(withVersion(GetParam())) {
    screen = std::make_shared<ui::ViewController>();
    env.show(screen);
  }
  ZQVAlertButtonBlock recorder() {
    // Captures the fixture itself, so the closure may be called only while the test is alive.
    return [this](long tag, long index) { answers.push_back({tag, index}); };
  }
  // An exact comparison: another version added to the lists below would be treated as the older
  // road until it is named here.
  bool controllerPath() const { return GetParam() == "9.0"; }
  // Taps the button titled `title` on the alert or sheet on top.
  void tap(const std::string& title) {
    if (auto alert = std::dynamic_pointer_cast<ui::AlertController>(screen->presentedViewController())) {
      // The first action with the title wins, so a test that cares which of two equal titles is
      // pressed has to call `tapAction` with an index.
      for (std::size_t i = 0; i < alert->actions().size(); ++i)
        if (alert->actions()[i].title == title) return alert->tapAction(i);
      // Leaves only this helper. The calling test goes on and usually fails again at its own
      // comparison.
      FAIL() << "no action " << title;
    }
    auto button = env.findByText(title);
    ASSERT_NE(button, nullptr) << title;
    env.tap(*button);
  }
  void settle() { env.advance(1); }

  UiEnvironment env;
  std::shared_ptr<ui::ViewController> screen;
  std::vector<Answer> answers;
};

// The cancel button is 0 and the other titles follow: 离开 is 1 and 提交 is 2, hence {7, 2}. The
// second alert has no other titles at all, so its one button answers {8, 0}.
TEST_P(AlertTest, AlertIndexesCountTheCancelButtonFirst) {
  ZQVUIAlertView::showViewController(screen, recorder(), 7, "提示", "取消", "确定要离开吗？",
                                     std::vector<std::string>{"离开", "提交"});
  settle();
  tap("提交");
  settle();
  ZQVUIAlertView::showViewController(screen, recorder(), 8, "提示", "取消", "", std::nullopt);
  settle();
  tap("取消");
  settle();
  EXPECT_EQ(answers, (std::vector<Answer>{{7, 2}, {8, 0}}));
}

// Here the other titles start at 0 and the cancel button takes the next number, the size of the
// list: 拍照 0, 相册 1, 取消 2. Code that handles both kinds of answer can't share one cancel index.
TEST_P(AlertTest, ActionSheetIndexesCountTheCancelButtonLast) {
  ZQVUIActionSheet::showViewController(screen, recorder(), 3, "", "取消", "", std::vector<std::string>{"拍照", "相册"});
  settle();
  tap("相册");
  settle();
  ZQVUIActionSheet::showViewController(screen, recorder(), 4, "", "取消", "", std::vector<std::string>{"拍照", "相册"});
  settle();
  tap("取消");
  settle();
  EXPECT_EQ(answers, (std::vector<Answer>{{3, 1}, {4, 2}}));
}

// The older views can stand on screen together (one controller is presented at a time).
struct OlderAlertTest : AlertTest {};

TEST_P(OlderAlertTest, EachAlertAnswersWithItsOwnClosureAndTag) {
  std::vector<Answer> first, second;
  ZQVUIAlertView::showViewController(screen, [&](long t, long i) { first.push_back({t, i}); }, 1, "一", "取消", "",
                                     std::vector<std::string>{"好"});
  ZQVUIAlertView::showViewController(screen, [&](long t, long i) { second.push_back({t, i}); }, 2, "二", "取消", "",
                                     std::vector<std::string>{"行"});
  settle();
  // Stops the test unless both alerts are up, since the order of the taps below relies on it.
  ASSERT_EQ(ui::AlertView::visibleAlerts().size(), 2u);
  tap("行");  // the second alert, on top
  settle();
  // Both alerts have a button with this title, so the second must be gone before the text can mean
  // the first.
  tap("取消");  // then the first
  settle();
  EXPECT_EQ(first, (std::vector<Answer>{{1, 0}}));
  EXPECT_EQ(second, (std::vector<Answer>{{2, 1}}));
  // The shared tag is that of the alert shown last, even though alert 1 answered after it. A
  // closure must therefore use the tag it is handed, not this one.
  EXPECT_EQ(ZQVUIAlertView::itemTag(), 2);
}

TEST_P(AlertTest, TheOlderViewShowsTenOtherTitlesAndTheControllerAll) {
  std::vector<std::string> titles;
  for (int i = 0; i < 11; ++i) titles.push_back("选项" + std::to_string(i));
  ZQVUIAlertView::showViewController(screen, recorder(), 1, "", "取消", "", titles);
  settle();
  // Eleven titles and the cancel button make 12 actions on the controller. The older view has 11
  // buttons, ten titles and cancel, so one title gets none.
  if (controllerPath()) {
    auto alert = std::dynamic_pointer_cast<ui::AlertController>(screen->presentedViewController());
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->actions().size(), 12u);
  } else {
    ASSERT_EQ(ui::AlertView::visibleAlerts().size(), 1u);
    EXPECT_EQ(ui::AlertView::visibleAlerts()[0]->numberOfButtons(), 11);
  }
}

// Holds the tests that need the presented controller; it is instantiated for "9.0" alone.
struct ControllerAlertTest : AlertTest {};

TEST_P(ControllerAlertTest, EqualTitlesReportTheFirst) {
  ZQVUIAlertView::showViewController(screen, recorder(), 1, "", "取消", "", std::vector<std::string>{"好", "好"});
  settle();
  auto alert = std::dynamic_pointer_cast<ui::AlertController>(screen->presentedViewController());
  // Goes by position because the titles can't tell the two buttons apart. The expected index 1 is
  // the first 好, after cancel at 0.
  alert->tapAction(1);
  settle();
  EXPECT_EQ(answers, (std::vector<Answer>{{1, 1}}));
}

// Test names may hold only letters, digits and underscores, so the dot in "8.4" rules out using
// the version itself.
std::string pathName(const ::testing::TestParamInfo<std::string>& info) {
  return info.param == "9.0" ? "AlertController" : "OlderViews";
}
// A parameterised test runs only for the values listed for its own fixture, so a new derived
// fixture needs a line here too.
INSTANTIATE_TEST_SUITE_P(Versions, AlertTest, ::testing::Values("8.4", "9.0"), pathName);
INSTANTIATE_TEST_SUITE_P(Versions, OlderAlertTest, ::testing::Values("8.4"), pathName);
INSTANTIATE_TEST_SUITE_P(Versions, ControllerAlertTest, ::testing::Values("9.0"), pathName);

TEST(AlertLists, ArrayWithObjectsKeepsTheObjectsUpToTheFirstNull) {
  using List = std::vector<std::string>;
  // Both functions must keep the same signature, or the list in this loop has no single type.
  for (auto make : {&ZQVUIAlertView::arrayWithObjects, &ZQVUIActionSheet::arrayWithObjects}) {
    EXPECT_EQ(make({"拍照", "相册", nullptr}), (List{"拍照", "相册"}));
    // The null ends the list wherever it stands: 相册 after it is dropped, and a leading null gives
    // an empty list.
    EXPECT_EQ(make({"拍照", nullptr, "相册"}), (List{"拍照"}));
    EXPECT_EQ(make({nullptr}), List{});
    List grown = make({"确定", nullptr});
    grown.push_back("取消");
    EXPECT_EQ(grown, (List{"确定", "取消"}));
  }
}

struct ImageAlertTest : ::testing::Test {
  UiEnvironment env;
};

TEST_F(ImageAlertTest, ThePromptLaysOutItsCardButtonsAndCloseButton) {
  auto prompt = ZQVImageAlertView::create();
  prompt->imageName = "data_err_image1";
  std::vector<long> taps;
  for (const char* title : {"重试", "取消", "客服"}) {
    auto button = std::make_shared<ui::Button>();
    button->setTitle(title);
    prompt->buttons.push_back(button);
  }
  prompt->showView();
  // Set after the prompt is shown, so the closure has to be looked up at the tap and not when the
  // buttons are laid out.
  prompt->buttonClick = [&](long index) { taps.push_back(index); };
  ASSERT_EQ(prompt->superview().get(), &env.window());
  double ph = 120, P = 375 - 60, g = 15;
  EXPECT_DOUBLE_EQ(prompt->card()->frame().height(), 300) << "the minimum for a 667-point screen";
  EXPECT_DOUBLE_EQ(prompt->card()->frame().y(), ph / 2);
  // Three buttons share 315 - 30 - 30 = 255 points, 85 each. The third starts at x = 15 + 2 * 100
  // = 215 and y = 60 + 300 - 49 - 15 = 296.
  double bw = (P - 30 - 2 * g) / 3;
  EXPECT_EQ(prompt->buttons[2]->frame(), ui::Rect(15 + 2 * (bw + g), ph / 2 + 300 - 49 - g, bw, 49));
  // Tags count from 1 because the close button reports 0; the taps below give 2 for the middle
  // button and then 0.
  EXPECT_EQ(prompt->buttons[0]->tag(), 1);
  EXPECT_NEAR(prompt->panel()->frame().midY(), 667 / 2.0, 1e-9);

  env.tap(*prompt->buttons[1]);
  EXPECT_EQ(prompt->superview().get(), &env.window()) << "an action button leaves the prompt up";
  env.tap(*prompt->closeButton());
  EXPECT_EQ(taps, (std::vector<long>{2, 0}));
  EXPECT_EQ(prompt->superview(), nullptr);

  auto shot = env.snapshot();
  (void)shot;
}

TEST_F(ImageAlertTest, TwoButtonsShareTheRow) {
  auto prompt = ZQVImageAlertView::create();
  prompt->titleAtts = ui::AttributedString("评分中", ui::Font::systemFont(18));
  for (int i = 0; i < 2; ++i) prompt->buttons.push_back(std::make_shared<ui::Button>());
  prompt->showView();
  auto a = prompt->buttons[0]->frame(), b = prompt->buttons[1]->frame();
  EXPECT_DOUBLE_EQ(a.width(), b.width());
  // The row runs from 15 to 300 whatever the number of buttons, so the last one has to end at 300.
  EXPECT_NEAR(b.maxX(), 15 + (375 - 60 - 30), 1e-9);
  prompt->removeFromSuperview();
}

// The caller's runs keep their fonts; only a run without one takes the prompt's.
TEST_F(ImageAlertTest, TheCallersFontsStayOnTitleAndContent) {
  auto prompt = ZQVImageAlertView::create();
  prompt->titleAtts = ui::AttributedString("下载失败", ui::Font::systemFont(21));
  ui::AttributedString content("当前课文暂时没有练习", ui::Font::systemFont(16));
  ui::TextRun plain;  // no font of its own
  plain.text = "\n你可以看看其他课文哦！";
  content.append(plain);
  prompt->contentAtts = content;
  prompt->showView();
  std::vector<std::vector<double>> sizes;
  for (auto& view : prompt->panel()->subviews())
    if (auto label = std::dynamic_pointer_cast<ui::Label>(view)) {
      // One inner list for each label in subview order, so the expected value also fixes that the
      // title comes before the content.
      sizes.emplace_back();
      for (auto& run : label->effectiveText().runs) sizes.back().push_back(run.font->pointSize);
    }
  // 667-point screen: the prompt's own sizes are 18 for the title and 13 for the content.
  EXPECT_EQ(sizes, (std::vector<std::vector<double>>{{21}, {16, 13}}));
  prompt->removeFromSuperview();
}

// Keeps every reported title, not just the last, so a second report for one press would show up in
// the first comparison.
struct PickerDelegate : ::PickerViewDelegate {
  std::vector<std::string> picked;
  int cancels = 0;
  void pickerView(const std::string& title) override { picked.push_back(title); }
  void pickerViewCancel() override { ++cancels; }
};

// The picker reports the first row when the wheel was not turned, else the row it was turned to.
TEST_F(ImageAlertTest, ThePickerReportsTheFirstRowWhenTheWheelWasNotTurned) {
  auto picker = ZQVPickerView::initWithFrame({0, 0, 320, 568}, {"一年级", "二年级"});
  auto delegate = std::make_shared<PickerDelegate>();
  picker->setDelegate(delegate);
  env.window().addSubview(picker);
  env.tap(*env.findByText("完成"));
  EXPECT_EQ(delegate->picked, std::vector<std::string>{"一年级"});
  EXPECT_TRUE(picker->isHidden());
  // Finishing hid the picker, so it has to be shown again before each further round.
  picker->setHidden(false);
  // A finger drags the wheel up a row.
  const ui::Point band = UiEnvironment::centerInWindow(*picker->pickerView());
  // A drag of exactly one row height moves the selection from the first row to the second.
  env.swipe(band, {band.x, band.y - ui::PickerView::kDefaultRowHeight});
  EXPECT_FALSE(picker->isHidden()) << "the wheel keeps its touches";
  env.tap(*env.findByText("完成"));
  EXPECT_EQ(delegate->picked.back(), "二年级");
  picker->setHidden(false);
  env.tap(*env.findByText("取消"));
  EXPECT_EQ(delegate->cancels, 1);
}

}  // namespace
}  // namespace test
