/*
 * Tests the score panel by itself, with a recording delegate in place of a reading screen.
 * initWithScore() puts the panel on the key window, so a UiEnvironment has to exist first, and
 * setDelegate() follows before any tap. The tests go through grades and texts at two widths,
 * compare panels that differ just in their tip, and then let the delegate die to see whether the
 * panel removes itself.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "VerboTestParts.h"
#include "english/ZQVVerboReadScoreView.h"
#include "support/ui/UiEnvironment.h"
#include "sys/Device.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Window.h"

using namespace verbo_test;

namespace verbo_score_panel_test {

// Keeps the callbacks in order of arrival. The list is compared as a whole, so a missing, doubled
// or misplaced call fails the test.
struct Taps : ZQVVerboReadScoreViewDelegate {
  void verboReadReadScoreViewNextClick() override { taps.push_back("next"); }
  void verboReadReadScoreViewReReadClick() override { taps.push_back("redo"); }
  void verboReadReadScoreViewCloseClick() override { taps.push_back("close"); }
  std::vector<std::string> taps;
};

}  // namespace verbo_score_panel_test

using namespace verbo_score_panel_test;

// Grade × next × tip × type on the narrow and the wide phone: pictures, heading, hint, the button
// row's split and the end-of-unit texts, the close button under the card, and each tap reported.
TEST(VerboScorePanel, GradeNextTipAndTypeAtBothWidths) {
  const std::string quiet = "同学你的声音好轻，请大声读或离麦克风近一些。";
  // The three \x03 control characters belong to the expected text. A hex escape takes in any hex
  // digits that follow it; here a backslash or 离 ends each one.
  const std::string loud = "同学你的声音太大，请\x03\x03\x03离手机远一些。";
  const std::string noisy = "同学你的朗读环境比较嘈杂，朗读时请找一个安静的环境。";
  // Scores 4, 3 and 1 have their own pictures, while 2, 0 and -1 share the C picture. Types 2 and
  // 3 have their own headings; 0, 1 and 5 show "单词得分". When next is false, the end-of-unit hint
  // wins over any tip. A nextType of 2 leads to sentences from type 1 but to the dialogue from
  // type 2.
  struct Case {
    long score;
    bool next;
    std::string tip;
    long type;
    long nextType;
    std::string grade, heading, hint, nextTitle;
  } const cases[] = {
      {4, true, "", 1, 2, "verbo_prompt_a1_image_1", "单词得分", " ", "下一项 句子练习"},
      {3, true, "", 1, 3, "verbo_prompt_b_image_1", "单词得分", "不满意可以重读哦!", "下一项 对话练习"},
      {1, true, "10005", 2, 3, "verbo_prompt_d_image_1", "句子得分", loud, "下一项 对话练习"},
      {2, true, "10006", 2, 2, "verbo_prompt_c_image_1", "句子得分", noisy, "下一项 对话练习"},
      {0, false, "10004", 3, 4, "verbo_prompt_c_image_1", "对话得分", "本单元已学习完", "查看所有成绩"},
      {-1, false, "99999", 5, 4, "verbo_prompt_c_image_1", "单词得分", "本单元已学习完", "查看所有成绩"},
      {4, false, "", 0, 4, "verbo_prompt_a1_image_1", "单词得分", "本单元已学习完", "查看所有成绩"},
      {-1, true, "", 3, 3, "verbo_prompt_c_image_1", "对话得分", "不满意可以重读哦!", "下一项 对话练习"},
  };
  for (const auto* profile : {&sys::DeviceProfile::iPhone5(), &sys::DeviceProfile::iPhone6Plus()}) {
    test::UiEnvironment env(*profile);
    // Read after the environment is built, because the width comes from the device profile it
    // installs.
    const double width = sys::Device::screenWidth();
    for (const auto& c : cases) {
      SCOPED_TRACE(std::to_string(width) + " score " + std::to_string(c.score) + " type " + std::to_string(c.type) +
                   " tip " + c.tip);
      auto taps = std::make_shared<Taps>();
      auto panel = ZQVVerboReadScoreView::initWithScore(c.score, c.next, c.tip, c.type, c.nextType);
      panel->setDelegate(taps);
      ASSERT_EQ(panel->superview().get(), static_cast<ui::View*>(&env.window())) << "on the key window, over the top bar too";
      EXPECT_EQ(panel->frame(), ui::Rect(0, 0, width, sys::Device::screenHeight()));
      EXPECT_EQ(pictureOf(*panel->imageView()), c.grade);
      EXPECT_EQ(panel->testImageView()->text(), c.heading);
      EXPECT_EQ(panel->fitTitleLabel()->text(), c.hint);
      EXPECT_EQ(panel->nextButton()->currentTitle(), c.nextTitle);
      const auto row = panel->nextButton()->frame();
      // Grade 4 offers no second reading, so the next button takes the whole row between margins
      // of 25: 270 wide on a 320 screen.
      if (c.score == 4) {
        EXPECT_FALSE(panel->reReadButton());
        EXPECT_NEAR(row.x(), 25, 1e-9);
        EXPECT_NEAR(row.width(), width - 50, 1e-9);
      } else {
        ASSERT_TRUE(panel->reReadButton());
        // Two margins and one gap of 25 leave width - 75, split one part to two. At 320 a third is
        // about 81.67: redo runs from 25 to 106.67, and next from 131.67 to 295.
        const double third = (width - 75) / 3;
        EXPECT_EQ(panel->reReadButton()->currentTitle(), "重读");
        const auto redo = panel->reReadButton()->frame();
        EXPECT_NEAR(redo.x(), 25, 1e-9);
        EXPECT_DOUBLE_EQ(redo.y(), row.y());
        EXPECT_NEAR(redo.width(), third, 1e-9);
        EXPECT_EQ(redo.height(), 49);
        EXPECT_NEAR(row.x(), third + 50, 1e-9);
        EXPECT_NEAR(row.width(), 2 * third, 1e-9);
      }
      EXPECT_DOUBLE_EQ(panel->bgView()->frame().height(), row.maxY()) << "the card ends with the buttons";
      const auto close = panel->closeButton()->frame();
      EXPECT_DOUBLE_EQ(close.x() + close.width() / 2, width / 2);
      EXPECT_GT(close.y(), panel->bgView()->frame().maxY());

      env.tap(*panel->nextButton());
      if (panel->reReadButton()) env.tap(*panel->reReadButton());
      env.tap(*panel->closeButton());
      std::vector<std::string> wanted = {"next"};
      if (c.score != 4) wanted.push_back("redo");
      wanted.push_back("close");
      EXPECT_EQ(taps->taps, wanted);
      EXPECT_TRUE(panel->superview()) << "the panel never takes itself away while its screen lives";
      // The test takes the panel down itself, so that it doesn't stay on the window over the next
      // case's panel.
      panel->removeFromSuperview();
    }
  }
}

// The end-of-unit hint keeps the height measured for the tip text, so the row stays where the tip
// put it.
TEST(VerboScorePanel, TheEndOfUnitHintKeepsTheTipsHeight) {
  test::UiEnvironment env(sys::DeviceProfile::iPhone5());
  // Both panels have next false and so show the same hint. As just the tip differs, the extra
  // height can come from nothing else.
  auto withTip = ZQVVerboReadScoreView::initWithScore(2, false, "10004", 1, 4);
  auto without = ZQVVerboReadScoreView::initWithScore(2, false, "", 1, 4);
  EXPECT_EQ(withTip->fitTitleLabel()->text(), without->fitTitleLabel()->text());
  EXPECT_GT(withTip->fitTitleLabel()->frame().height(), without->fitTitleLabel()->frame().height());
  EXPECT_GT(withTip->nextButton()->frame().y(), without->nextButton()->frame().y());
}

// A panel whose screen is gone takes itself away on any button; one without a delegate stays.
TEST(VerboScorePanel, ALostScreenLetsThePanelGoOnAnyButton) {
  test::UiEnvironment env(sys::DeviceProfile::iPhone6());
  // Score 3 is used because a grade 4 panel has no redo button to tap in the second round.
  for (int button = 0; button < 3; ++button) {
    SCOPED_TRACE(button);
    auto panel = ZQVVerboReadScoreView::initWithScore(3, true, "", 1, 2);
    auto taps = std::make_shared<Taps>();
    panel->setDelegate(taps);
    // Drops the last reference to the delegate, which the panel does not keep alive. The panel
    // must still tell a delegate that has gone from one that was never set, as the case after the
    // loop shows.
    taps.reset();
    const auto& target = button == 0 ? panel->nextButton() : button == 1 ? panel->reReadButton() : panel->closeButton();
    env.tap(*target);
    EXPECT_FALSE(panel->superview());
    env.runUntilIdle();
  }
  auto lonely = ZQVVerboReadScoreView::initWithScore(3, true, "", 1, 2);
  env.tap(*lonely->closeButton());
  EXPECT_TRUE(lonely->superview()) << "never had a delegate: the tap does nothing";
  lonely->removeFromSuperview();
}
