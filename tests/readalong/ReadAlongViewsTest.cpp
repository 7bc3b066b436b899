/*
 * Puts the reading screens' views into a simulated window and compares their frames, texts,
 * picture names, callbacks and, in places, drawn pixels with expected values. Most tests use the
 * fixture's environment; those that compare phones build another one for each device profile.
 * Tables of cases hold the inputs beside the expected results, and one loop runs the same checks
 * over them. Views that move or count down are read after the test has advanced the environment's
 * clock, so the order of advancing and checking matters.
 */
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/ZQVImageAlertView.h"
#include "media/CallCenter.h"
#include "media/CallStatusObserver.h"
#include "readalong/ZQVImageAlertViewUtensil.h"
#include "readalong/ZQVLinkReadViewController.h"
#include "readalong/ZQVSentenceLinkReadUITableViewCell.h"
#include "readalong/ZQVSpokenReadScoreView.h"
#include "readalong/ZQVSpokenReadWaitingView.h"
#include "readalong/ZQVWordLinkReadTableViewCell.h"
#include "readalong/views/ZQVCountDownSlideView.h"
#include "support/ui/UiEnvironment.h"
#include "sys/Device.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Text.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

// The framework builds a new fixture for each test, so no view added to the window by one test is
// there in the next.
class ReadAlongViews : public ::testing::Test {
 protected:
  test::UiEnvironment env;  // a 667-point phone
};

// --- The base frame ---

namespace {
class SkinnedReading : public ZQVLinkReadViewController {
 public:
  SkinnedReading() { topLeftButtonImageName = "spoken_play_d_button_image_1"; }
  int taps = 0;
  void botButtonClick() override { ++taps; }
};
}  // namespace

TEST_F(ReadAlongViews, TheBaseFrameShowsAnEmptyPanelTheProgressAndAPauseButtonThatDoesNothing) {
  auto screen = std::make_shared<ZQVLinkReadViewController>();
  auto navigation = std::make_shared<ui::NavigationController>(screen);
  env.show(navigation);
  env.runUntilIdle();
  EXPECT_TRUE(navigation->isNavigationBarHidden());
  EXPECT_TRUE(screen->prefersStatusBarHidden());
  EXPECT_EQ(screen->topTitleLabel()->text(), "连续跟读");
  EXPECT_EQ(screen->botTitleLabel()->attributedText()->string(), "1/9");
  EXPECT_EQ(screen->botButton()->currentTitle(), "暂停");
  EXPECT_EQ(screen->tableview()->numberOfRowsInSection(0), 0);
  const auto panel = screen->tableviewBgView()->frame();
  // The height comes to 544, so the panel runs from 54 down to 598 and leaves 69 points under it.
  // The width of 355 leaves 10 points on each side of a 375-point screen.
  EXPECT_EQ(panel, ui::Rect(10, 54, 355, 667 - 44 - 10 - 69));
  env.tap(*screen->botButton());  // nothing happens, nothing breaks
  const auto shot = env.snapshot();
  // The point lies inside the panel, and no row covers it because the table is empty. Pure white
  // sums to 3, so the three channels together may fall short by less than 0.1.
  const auto panelColour = test::UiEnvironment::colorAt(shot, {187, 300});
  EXPECT_GT(panelColour.r + panelColour.g + panelColour.b, 2.9) << "the white panel";

  screen->botTitleLabelStr1("3", "12");
  EXPECT_EQ(screen->botTitleLabel()->attributedText()->string(), "3/12");
}

TEST_F(ReadAlongViews, ASkinsPicturesSizeTheBackButtonAndTheCallObserverLivesWhileShown) {
  auto root = std::make_shared<ui::ViewController>();
  auto navigation = std::make_shared<ui::NavigationController>(root);
  env.show(navigation);
  auto screen = std::make_shared<SkinnedReading>();
  navigation->pushViewController(screen, false);
  env.runUntilIdle();
  EXPECT_DOUBLE_EQ(screen->topLeftButton()->frame().width(), 44 + 20) << "picture width + 20";
  EXPECT_DOUBLE_EQ(screen->topTitleLabel()->frame().x(), 64);
  // The title leaves the same 64 points free on the right as the button takes on the left, so its
  // 247 points stay centred on the screen whatever the button's width.
  EXPECT_DOUBLE_EQ(screen->topTitleLabel()->frame().width(), 375 - 2 * 64);
  ASSERT_TRUE(screen->callCenter());
  // The flag is read only after idle work has run. The call is ended again before the screen is
  // covered, so no call is in progress when the observer is released.
  media::CallCenter::simulateCall("c1", media::CallState::Incoming);
  env.runUntilIdle();
  EXPECT_TRUE(screen->callIsIncoming());
  media::CallCenter::simulateCall("c1", media::CallState::Disconnected);
  env.runUntilIdle();

  navigation->pushViewController(std::make_shared<ui::ViewController>(), false);
  env.runUntilIdle();
  EXPECT_FALSE(screen->callCenter()) << "released while covered";
  navigation->popViewControllerAnimated(false);
  env.runUntilIdle();
  EXPECT_TRUE(screen->callCenter()) << "a new one on coming back";
  env.tap(*screen->botButton());
  EXPECT_EQ(screen->taps, 1);
  // Calls are simulated through static functions, not through the screen, so their state is reset
  // here and not left to later tests.
  media::CallCenter::reset();
}

// --- Time bar ---

TEST_F(ReadAlongViews, TheTimeBarMovesItsThumbIgnoresValuesAboveOneAndGreys) {
  auto bar = ZQVCountDownSlideView::initWithFrame(ui::Rect(10, 0, 335, 44));
  env.window().addSubview(bar);
  // Both widths are read from the laid-out views, so the expected positions below follow the
  // pictures' real sizes.
  const double barWidth = bar->grayImageView()->frame().width();
  const double thumb = bar->slideImageView()->frame().width();
  ASSERT_GT(thumb, 0);
  struct Case {
    double value;
    // The thumb's left edge travels the bar's width less the thumb's own. With a bar of 335 and a
    // thumb of 35, a value of 0.5 would give x = 150, and the part ahead would start at 167.5 and
    // be 167.5 wide.
    double thumbX;
  } cases[] = {{0, 0}, {0.5, 0.5 * (barWidth - thumb)}, {1.0, barWidth - thumb}};
  for (const auto& c : cases) {
    bar->setSlideValue(c.value);
    // Gives the move time to finish; the frames are compared to within a millionth of a point, so
    // a thumb still on its way would fail.
    env.advance(0.1);
    EXPECT_NEAR(bar->slideImageView()->frame().x(), c.thumbX, 1e-6) << c.value;
    EXPECT_NEAR(bar->hueImageView()->frame().x(), c.thumbX + thumb / 2, 1e-6) << "the part ahead starts at the thumb's centre";
    EXPECT_NEAR(bar->hueImageView()->frame().width(), barWidth - c.thumbX - thumb / 2, 1e-6);
  }
  bar->setSlideValue(1.2);
  env.advance(0.1);
  EXPECT_DOUBLE_EQ(bar->slideValue(), 1.0) << "values above 1 are ignored";
  EXPECT_NEAR(bar->slideImageView()->frame().x(), barWidth - thumb, 1e-6);
  bar->setSlideValue(0);
  // Greying swaps two pictures, the thumb's and that of the part ahead. The name asked for last
  // comes from a static function that goes by the device, so greying this bar does not change it.
  bar->slideToGrayImage();
  EXPECT_EQ(bar->slideImageView()->image()->name(), "spoken_link_read_time_slide_g_image");
  EXPECT_EQ(bar->hueImageView()->image()->name(), "spoken_link_read_time_slide_image_g_2");
  EXPECT_EQ(ZQVCountDownSlideView::hueImageName(), "spoken_link_read_time_slide_image_3") << "an iPhone6";
}

// --- Focus rows ---

TEST_F(ReadAlongViews, FocusRowsAreFullSizeOnlyAtTheCurrentItemWhateverTheDistance) {
  // The small look is the full one times 0.6 throughout: 200 becomes 120, 50 becomes 30, 40
  // becomes 24 and the opacity drops from 1 to 0.6. Rows before and after the current one are
  // treated alike.
  struct Case {
    long row, focus;
    double height, wordFont, sentenceFont, alpha;
  } cases[] = {
      {1, 1, 200, 50, 40, 1.0},
      {0, 1, 120, 30, 24, 0.6},
      {2, 1, 120, 30, 24, 0.6},
      {6, 1, 120, 30, 24, 0.6},  // distance 5 is no smaller than distance 1
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    EXPECT_DOUBLE_EQ(ZQVWordLinkReadTableViewCell::cellHitem(c.row, c.focus), c.height);
    EXPECT_DOUBLE_EQ(ZQVSentenceLinkReadUITableViewCell::cellHitem(c.row, c.focus), c.height);
    auto word = ZQVWordLinkReadTableViewCell::initWithStyle(ui::TableViewCellStyle::Default, "w");
    // The frame is set before the row is filled, because filling places the text block within the
    // row's height at that moment.
    word->setFrame(ui::Rect(0, 0, 355, c.height));
    word->showCellitem(c.row, c.focus, "apple", "苹果");
    EXPECT_DOUBLE_EQ(word->engilshLabel()->font().pointSize, c.wordFont);
    EXPECT_DOUBLE_EQ(word->engilshLabel()->textColor().a, c.alpha);
    auto sentence = ZQVSentenceLinkReadUITableViewCell::initWithStyle(ui::TableViewCellStyle::Default, "s");
    sentence->setFrame(ui::Rect(0, 0, 355, c.height));
    sentence->showCellitem(c.row, c.focus, "I like apples.", "我喜欢苹果。");
    EXPECT_DOUBLE_EQ(sentence->engilshLabel()->font().pointSize, c.sentenceFont);
    const auto holder = sentence->labelBgView()->frame();
    // Centred means the gap above equals the gap below. In a 120-point row, a block 80 high has to
    // start at 20, since 20 * 2 + 80 = 120.
    EXPECT_NEAR(holder.y() * 2 + holder.height(), c.height, 1e-6) << "the text block sits in the middle";
  }
  // The factor applies once for a positive first argument and not at all for zero or a negative
  // one. So 3 gives 10 * 0.6 = 6, not 10 * 0.6 * 0.6 * 0.6 = 2.16.
  EXPECT_DOUBLE_EQ(ZQVSentenceLinkReadUITableViewCell::original(0, 10, 0.6), 10);
  EXPECT_DOUBLE_EQ(ZQVSentenceLinkReadUITableViewCell::original(-2, 10, 0.6), 10);
  EXPECT_DOUBLE_EQ(ZQVSentenceLinkReadUITableViewCell::original(3, 10, 0.6), 6);

  // Reused: a row filled as current, then as another row, takes the small look again; without an
  // explanation the sentence alone is centred.
  auto row = ZQVSentenceLinkReadUITableViewCell::initWithStyle(ui::TableViewCellStyle::Default, "s");
  row->setFrame(ui::Rect(0, 0, 355, 200));
  row->showCellitem(0, 0, "Hello.", "你好。");
  // The row shrinks to its new height before it is filled again, the order in which it was first
  // set up. The equal heights checked below show that an empty explanation adds no space to the
  // block.
  row->setFrame(ui::Rect(0, 0, 355, 120));
  row->showCellitem(0, 2, "Hello.", "");
  EXPECT_DOUBLE_EQ(row->engilshLabel()->font().pointSize, 24);
  EXPECT_DOUBLE_EQ(row->labelBgView()->frame().height(), row->engilshLabel()->frame().height());
}

// The current sentence of a sentence reading keeps the 100-point box its text is measured in and
// shows the whole text there, its font shrunk as far as the text needs; a short text keeps its size.
TEST(FocusSentenceRow, TheWholeSentenceShowsInTheBox) {
  struct Phone {
    const char* name;
    sys::DeviceProfile profile;
    double width;
  } const phones[] = {{"iphone6", sys::DeviceProfile::iPhone6(), 375}, {"iphone5", sys::DeviceProfile::iPhone5(), 320}};
  struct Text {
    const char* name;
    const char* english;
    // False demands the label's own font size in the drawing. True only permits a smaller one,
    // since whether a text has to shrink depends on the phone's width.
    bool mayShrink;
  } const texts[] = {
      {"short", "Hello.", false},
      {"24 characters", "I like apples very much.", true},
      {"question", "What fruit do you like best?", true},
      {"long", "Apples are red. Bananas are yellow. Grapes are purple and sweet.", true},
  };
  for (const auto& phone : phones) {
    // Each phone gets an environment of its own, made before the rows, so that they are measured
    // and drawn for that profile.
    test::UiEnvironment env(phone.profile);
    auto holder = std::make_shared<ui::ViewController>();
    holder->view()->setBackgroundColor(ui::Color::rgb256(200, 200, 200));
    env.show(holder);
    double y = 20;
    for (const auto& text : texts) {
      SCOPED_TRACE(std::string(phone.name) + ", " + text.name);
      const double height = ZQVSentenceLinkReadUITableViewCell::cellHitem(0, 0);
      auto row = ZQVSentenceLinkReadUITableViewCell::initWithStyle(ui::TableViewCellStyle::Default, "s");
      row->setFrame(ui::Rect(0, y, phone.width, height));
      row->showCellitem(0, 0, text.english, "我喜欢苹果。");
      holder->view()->addSubview(row);
      // Rows are stacked with a gap of 2 points so that they do not overlap in the picture:
      // 200-point rows start at 20, 222, 424 and 626.
      y += height + 2;
      const auto& label = *row->engilshLabel();
      EXPECT_LE(label.frame().height(), 100);
      // The effective text carries the font size really drawn, while the label's font keeps the
      // size that was asked for. The difference between the two tells whether the text has shrunk.
      const ui::AttributedString drawn = label.effectiveText();
      // Measured at the label's width with no limit on height, this is the room the whole text
      // needs. If it is more than the label's own height, lines are missing on the screen.
      const double whole =
          ui::measureText(drawn, ui::TextBox{{label.bounds().width(), ui::kUnboundedLength}, 0, true}).height;
      EXPECT_LE(whole, label.bounds().height() + 0.01) << "the text is cut";
      const double size = drawn.runs.front().font->pointSize;
      if (!text.mayShrink) EXPECT_DOUBLE_EQ(size, label.font().pointSize);
      // A text that fits could still have been shrunk too far. So every run is enlarged by one
      // point and has to overflow: if 31 points were drawn, 32 must not fit. Text at its full size
      // has nothing to prove here.
      if (size < label.font().pointSize) {
        ui::AttributedString larger = drawn;
        for (auto& run : larger.runs) run.font = run.font->withSize(size + 1);
        EXPECT_GT(ui::measureText(larger, ui::TextBox{{label.bounds().width(), ui::kUnboundedLength}, 0, true}).height,
                  label.bounds().height())
            << "shrunk further than it needs";
      }
      const auto block = row->labelBgView()->frame();
      EXPECT_GE(block.y(), 0) << "the text block stays inside the row";
      EXPECT_LE(block.maxY(), height);
    }
    const auto path = std::filesystem::current_path() / "screenshots" / "readalong" / (std::string("focus-sentences-") + phone.name + ".png");
    // The folders may not exist on a first run, and creating ones that are already there is no
    // error.
    std::filesystem::create_directories(path.parent_path());
    EXPECT_TRUE(env.screenshot(path));
  }
}

// --- Score panel ---

TEST_F(ReadAlongViews, TheScorePanelChoosesGradeKindHintAndButtons) {
  // The score alone picks the grade picture, with 2 and -1 sharing one, and decides on the reread
  // button, which only a score of 4 goes without. The type picks the kind picture, and 9 gets the
  // general one. The next type shows in the button's title only when next is true. A tip of 10004,
  // 10005 or 10006 replaces the usual hint; 20001 leaves it as it is.
  struct Case {
    long score;
    bool next;
    const char* tip;
    long type, nextType;
    const char* grade;
    const char* kind;
    const char* hint;
    const char* nextTitle;
    bool redo;
  } cases[] = {
      {4, false, "", 3, 4, "spokenhomework_prompt_a1_image_1", "spoken_dialogue_score_text", " ", "查看成绩", false},
      {4, true, "", 1, 2, "spokenhomework_prompt_a1_image_1", "spoken_word_score_text", "完成所有作业项才能提交！",
       "下一项 句子练习", false},
      {3, true, "", 2, 3, "spokenhomework_prompt_b_image_1", "spoken_sentence_score_text",
       "完成所有作业项才能提交，不满意可以重读哦！", "下一项 对话练习", true},
      {1, true, "", 1, 3, "spokenhomework_prompt_d_image_1", "spoken_word_score_text",
       "完成所有作业项才能提交，不满意可以重读哦！", "下一项 对话练习", true},
      {-1, false, "", 2, 4, "spokenhomework_prompt_c_image_1", "spoken_sentence_score_text", "不满意可以重读哦！",
       "查看成绩", true},
      {2, false, "10004", 9, 4, "spokenhomework_prompt_c_image_1", "spoken_com_score_text",
       "你的声音很轻，朗读时把手机放的近一些可能会提高你的得分。", "查看成绩", true},
      {4, false, "10005", 1, 4, "spokenhomework_prompt_a1_image_1", "spoken_word_score_text",
       "你的声音太大，朗读时里离手机远一些可能会提高你的得分。", "查看成绩", false},
      {3, false, "10006", 1, 4, "spokenhomework_prompt_b_image_1", "spoken_word_score_text",
       "你的朗读环境比较嘈杂，朗读时找一个安静的环境可能会提高你的得分。", "查看成绩", true},
      {3, false, "20001", 1, 4, "spokenhomework_prompt_b_image_1", "spoken_word_score_text", "不满意可以重读哦！",
       "查看成绩", true},
  };
  struct Listener : ZQVSpokenReadScoreViewDelegate {
    std::vector<std::string> taps;
    void spokenReadReadScoreViewNextClick() override { taps.push_back("next"); }
    void spokenReadReadScoreViewReReadClick() override { taps.push_back("redo"); }
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.score) + " " + c.tip);
    auto panel = ZQVSpokenReadScoreView::initWithScore(c.score, c.next, c.tip, c.type, c.nextType);
    // Held in a local variable so that the listener outlives every tap made on the panel in this
    // pass.
    auto listener = std::make_shared<Listener>();
    panel->setDelegate(listener);
    env.window().addSubview(panel);
    EXPECT_EQ(panel->imageView()->image()->name(), c.grade);
    EXPECT_EQ(panel->testImageView()->image()->name(), c.kind);
    EXPECT_EQ(panel->fitTitleLabel()->text(), c.hint);
    EXPECT_EQ(panel->nextButton()->currentTitle(), c.nextTitle);
    // The reread button is not created at all when it is not offered, so the pointer is null and
    // must not be used then. The next button shrinks from 270 to 165 points to make room for it.
    EXPECT_EQ(panel->reReadButton() != nullptr, c.redo);
    EXPECT_DOUBLE_EQ(panel->nextButton()->frame().width(), c.redo ? 165 : 270);
    env.tap(*panel->nextButton());
    if (c.redo) env.tap(*panel->reReadButton());
    EXPECT_EQ(listener->taps, c.redo ? std::vector<std::string>({"next", "redo"}) : std::vector<std::string>({"next"}));
    EXPECT_TRUE(panel->superview()) << "the screen removes the panel, not the panel itself";
    // Neither tap takes the panel down, so it is removed here to leave the window free for the
    // next case.
    panel->removeFromSuperview();
  }
}

// --- Picture prompts ---

namespace {
// Whether the close button shows is a column of its own because it does not follow from the
// button: two scoring prompts and the one for no exercises have a button but no close.
struct PromptCase {
  const char* what;
  std::shared_ptr<ZQVImageAlertView> (*make)(ZQVImageAlertViewUtensil::Block);
  const char* title;
  const char* content;
  const char* button;
  bool closeShown;
};
std::shared_ptr<ZQVImageAlertView> downLoading(ZQVImageAlertViewUtensil::Block) {
  return ZQVImageAlertViewUtensil::spokenDownLoading();
}
std::shared_ptr<ZQVImageAlertView> verboDownLoading(ZQVImageAlertViewUtensil::Block) {
  return ZQVImageAlertViewUtensil::verBoDownLoading();
}
// The scoring makers also take a button title, which the table's function type has no place for,
// so small wrappers fix it and pass the block on.
std::shared_ptr<ZQVImageAlertView> scoringNext(ZQVImageAlertViewUtensil::Block block) {
  return ZQVImageAlertViewUtensil::spokenHomeWorkReadAuditScoreButtonTitle("下一项 对话练习", std::move(block));
}
// An empty title selects the waiting form: the prompt then has no button, and its content asks the
// pupil to wait in place of pointing to the next item.
std::shared_ptr<ZQVImageAlertView> scoringWait(ZQVImageAlertViewUtensil::Block block) {
  return ZQVImageAlertViewUtensil::spokenHomeWorkReadAuditScoreButtonTitle("", std::move(block));
}
std::shared_ptr<ZQVImageAlertView> verboScoringNext(ZQVImageAlertViewUtensil::Block block) {
  return ZQVImageAlertViewUtensil::verBoReadAuditScoreButtonTitle("下一项 句子练习", std::move(block));
}
}  // namespace

TEST_F(ReadAlongViews, EachPromptItsTextsButtonAndClose) {
  const char* kNetContent = "请确保在良好的网络环境\n下朗读";
  const char* kDownContent = "由于网络原因下载失败\n请稍后重试";
  const PromptCase cases[] = {
      {"downloading", downLoading, "原音下载中", nullptr, nullptr, false},
      {"downloading, English skin", verboDownLoading, "原音下载中", nullptr, nullptr, false},
      {"download failed", ZQVImageAlertViewUtensil::spokenDownLoadErrorBlock, "下载失败", kDownContent, "重新下载", true},
      {"download failed, English skin", ZQVImageAlertViewUtensil::verBoDownLoadErrorBlock, "下载失败", kDownContent,
       "重新下载", true},
      {"request failed", ZQVImageAlertViewUtensil::spokenNetWorkErrorBlock, "网络请求失败", kNetContent, "重试", true},
      {"request failed, English skin", ZQVImageAlertViewUtensil::verBoNetWorkErrorBlock, "网络请求失败", kNetContent, "重试",
       true},
      {"scoring with a next item", scoringNext, "作业批改中", "你可以先去完成下一项学习内容", "下一项 对话练习", false},
      {"scoring, waiting", scoringWait, "作业批改中", "岚舟网老师正在奋力批改\n请同学耐心等待...", nullptr, false},
      {"scoring, English skin", verboScoringNext, "作业批改中", "你可以先去完成下一项学习内容", "下一项 句子练习", false},
      {"treasure box", ZQVImageAlertViewUtensil::verboTreasureBoxGetFailBlock, "领取宝箱失败", "本单元学习项都得到A\n才能打开宝箱",
       "我知道了", true},
      {"no exercise", ZQVImageAlertViewUtensil::verBoNoExerciseDataBlock, "", "当前课文暂时没有练习\n你可以看看其他课文哦！",
       "我知道了", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<long> taps;
    auto prompt = c.make([&](long index) { taps.push_back(index); });
    // The maker puts the prompt into the window itself. The case stops here if it did not, since
    // the taps below need it on the screen.
    ASSERT_EQ(prompt->superview().get(), &env.window());
    ASSERT_TRUE(prompt->titleAtts);
    EXPECT_EQ(prompt->titleAtts->string(), c.title);
    EXPECT_EQ(prompt->contentAtts ? prompt->contentAtts->string() : "", c.content ? c.content : "");
    EXPECT_EQ(!prompt->closeButton()->isHidden(), c.closeShown);
    if (!c.button) {
      EXPECT_TRUE(prompt->buttons.empty()) << "nothing to press";
      prompt->removeFromSuperview();
      continue;
    }
    ASSERT_EQ(prompt->buttons.size(), 1u);
    EXPECT_EQ(prompt->buttons[0]->currentTitle(), c.button);
    env.tap(*prompt->buttons[0]);
    EXPECT_EQ(prompt->superview().get(), &env.window()) << "the button leaves the prompt to its caller";
    // Where close is shown, tapping it reports 0 after the button's 1 and takes the prompt away.
    // Where it is hidden, only the 1 arrives and the prompt is still up, so the test removes it.
    if (c.closeShown) {
      env.tap(*prompt->closeButton());
      EXPECT_EQ(prompt->superview(), nullptr);
      EXPECT_EQ(taps, (std::vector<long>{1, 0}));
    } else {
      EXPECT_EQ(taps, (std::vector<long>{1}));
      prompt->removeFromSuperview();
    }
  }
}

// --- Countdown ---

namespace {
// Counts the calls instead of noting that one came, so that a second end would show.
struct Waiter : ZQVSpokenReadWaitingViewDelegate {
  int ended = 0;
  void endWaiting() override { ++ended; }
};
}  // namespace

TEST_F(ReadAlongViews, TheCountdownCountsThreeTwoOneAndEndsOnceAfterThreeSeconds) {
  auto waiter = std::make_shared<Waiter>();
  // The 3 here is the number of words in the prompt's text. The countdown starts from 3 whatever
  // this count is.
  auto overlay = ZQVSpokenReadWaitingView::createWaitingWord(3, waiter);
  env.window().addSubview(overlay);
  EXPECT_EQ(overlay->promptLabel()->attributedText()->string(), "共 3 个单词");
  EXPECT_EQ(overlay->waitingLabel()->text(), "即将开始 请准备");
  // The times are steps from the row before, not totals, so the rows are checked at 0, 1 and 2
  // seconds. The background's number rises as the digit falls.
  struct Step {
    double at;
    long number;
    const char* background;
    const char* digit;
  } steps[] = {{0, 3, "spokenhomework_waitin_bg_image_1", "spokenhomework_prompt_image_number_3"},
               {1, 2, "spokenhomework_waitin_bg_image_2", "spokenhomework_prompt_image_number_2"},
               {1, 1, "spokenhomework_waitin_bg_image_3", "spokenhomework_prompt_image_number_1"}};
  for (const auto& step : steps) {
    env.advance(step.at);
    EXPECT_EQ(overlay->number(), step.number);
    EXPECT_EQ(overlay->waitingBgImageView()->image()->name(), step.background);
    EXPECT_EQ(overlay->numberImageView()->image()->name(), step.digit);
    EXPECT_EQ(waiter->ended, 0);
  }
  overlay->showView();  // already counting: nothing changes
  // Two seconds have passed, so this stops at 2.99 and the next step at 3.01. Had the second
  // showView restarted the count, the end would not come between them.
  env.advance(0.99);
  EXPECT_EQ(waiter->ended, 0);
  env.advance(0.02);
  EXPECT_EQ(waiter->ended, 1);
  EXPECT_FALSE(overlay->superview()) << "it takes itself away";
  // Long enough for a whole further countdown, which a timer left running would use to report a
  // second end.
  env.advance(5);
  EXPECT_EQ(waiter->ended, 1) << "exactly once";

  // Neither this overlay nor the next is added to the window here, yet both count down and report.
  // With the end already counted, that makes 1 + 1 + 1 = 3.
  auto sentences = ZQVSpokenReadWaitingView::createWaitingSentence(0, waiter);
  EXPECT_EQ(sentences->promptLabel()->attributedText()->string(), "共 0 个句子");
  // An address that cannot be loaded leaves the stock head picture in place. In this skin the
  // countdown opens on background 3, where the other opens on 1.
  auto role = ZQVSpokenReadWaitingView::verboWaitingDialogue("not a web address", "", waiter);
  EXPECT_EQ(role->waitingBgImageView()->image()->name(), "verbo_waitin_bg_image_3");
  EXPECT_EQ(role->promptLabel()->text(), "") << "an empty role name: an empty line";
  EXPECT_EQ(role->promptImageView()->image()->name(), "chat_head_image");
  env.advance(3.5);
  EXPECT_EQ(waiter->ended, 3);
}

namespace {
// Contrast of two colours as the web's accessibility rules measure it: 1 (none) to 21.
double relativeLuminance(const QColor& c) {
  // Turns a stored channel value into linear light, since stored values are not proportional to
  // brightness: 0.5 becomes about 0.21, while 0 and 1 stay as they are.
  auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
  return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}
double contrast(const QColor& a, const QColor& b) {
  const double la = relativeLuminance(a), lb = relativeLuminance(b);
  // The lighter colour goes on top, so the order of the arguments does not matter. White on black
  // gives 1.05 / 0.05 = 21, and equal colours give 1.
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The ink a label draws: the pixels of its frame that change when it is drawn, each with what lies
// beneath it there (the same screen drawn without the label).
struct Ink {
  int pixels = 0;
  // Starts far above any real contrast so that the first pixel replaces it. Without any ink it
  // stays there and would pass a lower limit, so the pixel count has to be checked as well.
  double weakestGround = 1e9;  // the lowest contrast of the text's colour with the ground under any ink
  double strongest = 0;        // the highest contrast of drawn ink with its ground
};
// Takes two pictures of the screen, with and without the label, and compares them. The clock must
// not move between them, or other changes would count as ink. The label is left visible
// afterwards.
Ink inkOf(test::UiEnvironment& env, ui::View& label, const QColor& textColour) {
  const QImage drawn = env.snapshot();
  label.setHidden(true);
  const QImage ground = env.snapshot();
  label.setHidden(false);
  const auto frame = test::UiEnvironment::frameInWindow(label);
  Ink ink;
  // Frames are in points and the pictures in pixels, so positions are doubled: a frame from y =
  // 100 to 120 is scanned from row 200 to 239.
  for (int y = int(frame.y() * 2); y < int(frame.maxY() * 2); ++y)
    for (int x = int(frame.x() * 2); x < int(frame.maxX() * 2); ++x) {
      const QColor a = drawn.pixelColor(x, y), b = ground.pixelColor(x, y);
      // Differences are summed over the three channels and faint ones skipped: 7 in each makes 21
      // and is ignored, 8 in each makes 24 and counts.
      if (std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) < 24) continue;
      ++ink.pixels;
      // The ground is compared with the full text colour, because the smoothed edges of letters
      // are blends that would give too low a contrast. The strongest value uses the drawn pixel,
      // to show that the colour really appears.
      ink.weakestGround = std::min(ink.weakestGround, contrast(textColour, b));
      ink.strongest = std::max(ink.strongest, contrast(a, b));
    }
  return ink;
}
}  // namespace

// The countdown's prompt (the count, or the role's name under its picture) is written in white on
// the background picture above the card: in both skins, for every kind of prompt, at every number
// and on the largest and the smallest screen, it lies there and its letters stand out from what is
// under them; the card holds the number and "即将开始 请准备".
TEST_F(ReadAlongViews, TheCountdownsPromptStandsOutOnTheBackgroundAboveTheCard) {
  // The makers in the table hold this by reference, so it is declared before them and outlives
  // them all.
  auto waiter = std::make_shared<Waiter>();
  using Make = std::function<std::shared_ptr<ZQVSpokenReadWaitingView>()>;
  struct Case {
    const char* what;
    Make make;
    const char* text;
  };
  const Case cases[] = {
      {"spoken-words", [&] { return ZQVSpokenReadWaitingView::createWaitingWord(12, waiter); }, "共 12 个单词"},
      {"spoken-sentences", [&] { return ZQVSpokenReadWaitingView::createWaitingSentence(5, waiter); }, "共 5 个句子"},
      {"spoken-dialogue", [&] { return ZQVSpokenReadWaitingView::createWaitingDialogue("", "Amy", waiter); }, "Amy"},
      {"english-words", [&] { return ZQVSpokenReadWaitingView::verboWaitingWord(12, waiter); }, "共 12 个单词"},
      {"english-sentences", [&] { return ZQVSpokenReadWaitingView::verboWaitingSentence(5, waiter); }, "共 5 个句子"},
      {"english-dialogue", [&] { return ZQVSpokenReadWaitingView::verboWaitingDialogue("", "Amy", waiter); }, "Amy"},
  };
  struct Phone {
    const char* name;
    sys::DeviceProfile profile;
  } const phones[] = {{"iphone6plus", sys::DeviceProfile::iPhone6Plus()}, {"iphone4", sys::DeviceProfile::iPhone4()}};
  for (const auto& phone : phones) {
    test::UiEnvironment screen(phone.profile);
    for (const auto& c : cases) {
      // A new overlay for each case, because one that has counted down removes itself and would
      // not start the next case at 3.
      auto overlay = c.make();
      screen.window().addSubview(overlay);
      const auto& prompt = overlay->promptLabel();
      // Counts are set as attributed text and a role's name as plain text, so the text is read
      // from whichever the prompt uses.
      const bool counted = prompt->attributedText().has_value();
      EXPECT_EQ(counted ? prompt->attributedText()->string() : prompt->text(), c.text);
      // The numbers follow the clock: each pass ends by advancing one second, so the overlay has
      // moved on to the next number when the following pass begins, and after the third it is
      // gone.
      for (long number : {3, 2, 1}) {
        SCOPED_TRACE(std::string(phone.name) + ", " + c.what + ", " + std::to_string(number));
        ASSERT_EQ(overlay->number(), number);
        // The views may sit in different parents, so their frames are brought into window
        // coordinates before they are compared.
        const auto background = test::UiEnvironment::frameInWindow(*overlay->waitingBgImageView());
        const auto card = test::UiEnvironment::frameInWindow(*overlay->waitingWiteImageView());
        const auto text = test::UiEnvironment::frameInWindow(*prompt);
        EXPECT_GE(background.y(), 0) << "the pictures fit the screen";
        EXPECT_LE(background.maxY(), screen.window().bounds().height());
        EXPECT_GE(text.y(), background.y());
        EXPECT_LE(text.maxY(), card.y()) << "above the card";
        EXPECT_GE(text.x(), background.x());
        EXPECT_LE(text.maxX(), background.maxX());
        // The casts bring an image view and a label to their common base, so that one loop can
        // check both.
        for (const ui::View* onCard : {static_cast<const ui::View*>(overlay->numberImageView().get()),
                                       static_cast<const ui::View*>(overlay->waitingLabel().get())}) {
          const auto frame = test::UiEnvironment::frameInWindow(*onCard);
          EXPECT_GE(frame.y(), card.y());
          EXPECT_LE(frame.maxY(), card.maxY()) << "on the card";
        }

        // Measured again at each number because the background picture changes with it, and the
        // prompt has to be readable on all three.
        const Ink ink = inkOf(screen, *prompt, Qt::white);
        EXPECT_GT(ink.pixels, 30) << "the prompt's letters show";
        // For white letters, 4.5 means the ground's luminance may be at most 1.05 / 4.5 - 0.05,
        // about 0.18. The lightest spot under any letter decides.
        EXPECT_GE(ink.weakestGround, 4.5) << "white letters on a ground they stand out from";
        EXPECT_GE(ink.strongest, 4.5);
        // One picture for each case and phone, taken at the middle number: six cases on two phones
        // make twelve files.
        if (number == 2) {
          const auto path = std::filesystem::current_path() / "screenshots" / "readalong" /
                            (std::string("countdown-") + c.what + "-" + phone.name + ".png");
          std::filesystem::create_directories(path.parent_path());
          EXPECT_TRUE(screen.screenshot(path));
        }
        screen.advance(1);
      }
      EXPECT_FALSE(overlay->superview());
    }
  }
}
