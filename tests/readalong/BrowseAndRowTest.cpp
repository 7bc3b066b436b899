/*
 * Checks the row that shows one line of a spoken dialogue, and the screen on which a child's
 * finished recording is looked through and played. The row cases fill a single cell directly,
 * while the screen cases load a homework, open the screen and drive it with taps and passing time.
 * Playing is followed through the screen's item, the current line, and linReadType, which is 0
 * while playing and 3 when stopped. Recordings have to be registered or served before the screen
 * opens, as it looks for them on opening.
 */
#include <gtest/gtest.h>

#include "ReadingFixture.h"
#include "foundation/ZQVImageAlertView.h"
#include "readalong/ZQVDialogueLinkReadViewController.h"
#include "readalong/ZQVSpokenHomeworkDialogBrowseViewController.h"
#include "readalong/views/ZQVCountDownSlideView.h"
#include "spoken/ZQVPieRecordingLoopProgress.h"
#include "spoken/ZQVSpokenReadDialogueTableViewCell.h"
#include "spoken/ZQVSpokenReadModels.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

using namespace readalong_test;
using sys::Json;

namespace {
// The avatar address is deliberately unusable, so each row built from this has to fall back to the
// built-in head image.
std::shared_ptr<ZQVSpokenReadSentenceModel> sentence(const std::string& role, const std::string& text) {
  return ZQVSpokenReadSentenceModel::initWithDictionary({{"role", role}, {"text", text}, {"roleURL", "not-a-url"}});
}
}  // namespace

class DialogueRow : public ::testing::Test {
 protected:
  test::UiEnvironment env;
};

// Two independent facts decide the look: whose line it is sets the side, and whether it is current
// sets the colour. The strip and the larger font need both.
TEST_F(DialogueRow, TheChildsCurrentLineIsOnTheRightLargerWithItsStripOthersOnTheLeft) {
  auto line = sentence("B", "Nice to meet you.");
  const ui::Color highlight = ui::Color::rgb256(99, 163, 9);
  struct Case {
    const char* what;
    bool current, own;
    bool right, strip;
    double fontSize;
    bool highlighted;
  } cases[] = {{"child's current line", true, true, true, true, 22, true},
               {"another role's current line", true, false, false, false, 18, true},
               {"child's other line", false, true, true, false, 18, false},
               {"another role's other line", false, false, false, false, 18, false}};
  // One row serves all four cases in turn, so anything left from the case before would show up in
  // the next.
  auto row = ZQVSpokenReadDialogueTableViewCell::initWithStyle(ui::TableViewCellStyle::Default, "r");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The extra height is asked for just when the strip will be shown, which is why both flags
    // have to hold.
    const double height = ZQVSpokenReadDialogueTableViewCell::cellH(*line, c.current && c.own);
    row->setFrame(ui::Rect(0, 0, 355, height));
    row->playProgress(0.5);  // left over from an earlier line
    row->showCellLabel(*line, c.current, c.own);
    EXPECT_TRUE(row->loopProgressView()->isHidden()) << "every fill starts from a reset";
    EXPECT_DOUBLE_EQ(row->loopProgressView()->progress(), 0);
    // In a row 355 points wide, an avatar that starts beyond 100 is on the right.
    EXPECT_EQ(row->userImageBgView()->frame().x() > 100, c.right);
    EXPECT_EQ(row->dialogueBgViewImage()->image() && row->dialogueBgViewImage()->image()->name() == "spoken_linkread_d_right",
              c.right);
    EXPECT_EQ(!row->countDownSlideBgView()->isHidden(), c.strip);
    EXPECT_DOUBLE_EQ(row->dialogueLabel()->font().pointSize, c.fontSize);
    EXPECT_EQ(row->dialogueLabel()->textColor() == highlight, c.highlighted);
    EXPECT_EQ(row->userNameLabel()->text(), "B");
    EXPECT_EQ(row->userImageView()->image()->name(), "chat_head_image") << "a broken avatar address";
  }
  // The tolerance of 12 leaves room for the text to measure differently at size 22 than at 18, so
  // a difference from 23 to 47 passes.
  EXPECT_NEAR(ZQVSpokenReadDialogueTableViewCell::cellH(*line, true) - ZQVSpokenReadDialogueTableViewCell::cellH(*line, false),
              35, 12) << "the strip adds 35 (and the larger font)";
  row->playProgress(0.5);
  EXPECT_FALSE(row->loopProgressView()->isHidden());
  EXPECT_DOUBLE_EQ(row->loopProgressView()->progress(), 0.5);
  row->recordProgress(0.25);
  EXPECT_DOUBLE_EQ(row->countDownSlideView()->slideValue(), 0.25);
  // The slider keeps its last value, 0.25, and is not pushed to its end.
  row->recordProgress(1.2);
  EXPECT_DOUBLE_EQ(row->countDownSlideView()->slideValue(), 0.25) << "above 1 is ignored";
}

// Scores select the colour: 1 is red, 2 orange and 3 grey, and text between the scored words is
// plain. The search moves forward through the sentence, so words have to be listed in spoken
// order.
TEST_F(DialogueRow, BrowsingColoursEachScoredWordInOrderIgnoringCase) {
  auto line = ZQVSpokenReadSentenceModel::initWithDictionary(
      {{"role", "A"},
       {"text", "Nice to meet you."},
       {"wordList", Json::array({{{"text", "nice"}, {"score", "1"}},
                                 {{"text", "to"}, {"score", "3"}},
                                 {{"text", "zebra"}, {"score", "1"}},
                                 {{"text", "meet"}, {"score", "2"}},
                                 {{"text", ""}, {"score", "1"}}})}});
  // After "to" the word "zebra" is not found and the position stays, so "meet" still matches
  // behind it. The empty word adds no run of its own.
  const auto text = ZQVSpokenReadDialogueTableViewCell::dialogueLabelAtts(*line);
  // The result ends with one space more than the sentence, and that space becomes part of the last
  // plain run.
  EXPECT_EQ(text.string(), "Nice to meet you. ");
  std::vector<std::pair<std::string, ui::Color>> runs;
  for (const auto& run : text.runs) runs.emplace_back(run.text, *run.color);
  const auto red = ui::Color::rgb256(252, 97, 86), grey = ui::Color::rgb256(166, 166, 166),
             orange = ui::Color::rgb256(245, 166, 35), plain = ui::Color::rgb256(120, 120, 120);
  // The first run reads "Nice" although the word list has "nice": the letters come from the
  // sentence and the list supplies just the score.
  const std::vector<std::pair<std::string, ui::Color>> expected = {
      {"Nice", red}, {" ", plain}, {"to", grey}, {" ", plain}, {"meet", orange}, {" you. ", plain}};
  EXPECT_EQ(runs, expected) << "a word not found is skipped and the search goes on where it was";
}

// The route is installed after the base setup, so each case can open its screen straight away.
class DialogueBrowse : public ReadingTest {
 protected:
  void SetUp() override {
    ReadingTest::SetUp();
    installRoute();
  }
};

TEST_F(DialogueBrowse, TheCardTheSidesPlayingAllAndPractisingAgain) {
  Json lines = Json::array();
  // A speaks twice, so the four lines yield three users, listed in order of first appearance.
  const char* roles[] = {"A", "B", "C", "A"};
  for (int i = 0; i < 4; ++i) {
    auto l = line("d" + std::to_string(i), roles[i], "Hi");
    l["audioPath"] = "http://answers.test/d" + std::to_string(i) + ".mp3";
    lines.push_back(l);
  }
  // Marks are shown as letters: 4 becomes A, 3 becomes B, 2 becomes C and 1 becomes D. Each of the
  // four fields has a different mark, so a mix-up between them would show in the header.
  homework({{"homeworkId", "102"},
            {"dialogList", Json::array({Json{{"sentenceList", lines},
                                             {"overallForApp", "4"},
                                             {"accuracy", "3"},
                                             {"integrity", "1"},
                                             {"fluency", "2"}}})}});
  // Registered before opening, so the screen finds each recording and starts no download.
  for (const auto& url : model->childAudioUrls()) registerModel(url, 0.5);
  auto screen = open(std::make_shared<ZQVSpokenHomeworkDialogBrowseViewController>());
  EXPECT_FALSE(screen->downLoadView) << "the child's recordings are on the phone";
  EXPECT_EQ(screen->topTitleLabel()->text(), "读对话");
  EXPECT_EQ(screen->headerLabel2()->attributedText()->string(), "得分 A");
  EXPECT_EQ(screen->headerLabel1()->attributedText()->string(), "发音: B   完整度: D   流利度: C");
  EXPECT_EQ(screen->headerLabel2BgView()->backgroundColor(), ui::Color::rgb256(99, 163, 9).withAlpha(0.2));
  EXPECT_EQ(screen->dialogUsers, (std::vector<std::string>{"A", "B", "C"}));
  // Only B's line stands on the right; A and C share the left side.
  const bool right[] = {false, true, false, false};
  for (int i = 0; i < 4; ++i) {
    auto row = std::dynamic_pointer_cast<ZQVSpokenReadDialogueTableViewCell>(
        screen->tableview()->cellForRowAtIndexPath(ui::IndexPath::forRow(i, 0)));
    ASSERT_TRUE(row) << i;
    EXPECT_EQ(row->userImageBgView()->frame().x() > 100, right[i]) << i;
  }
  run(0.6);
  EXPECT_TRUE(screen->layerView()->isHidden()) << "a short list: no fade";

  env.tap(*screen->playVoiceButton());
  EXPECT_EQ(screen->linReadType, 0);
  EXPECT_EQ(screen->playVoiceButton()->currentImage()->name(), "spoken_play_d_button_image_2");
  // Long enough for the first recording to end and the second line to become current.
  run(1.2);
  EXPECT_EQ(screen->item, 1) << "each answer plays in turn";
  env.tap(*screen->playVoiceButton());
  EXPECT_EQ(screen->linReadType, 3) << "a press while playing stops";
  // Stopping also goes back to the first line, so the next press plays from the start instead of
  // resuming.
  EXPECT_EQ(screen->item, 0);
  env.tap(*screen->playVoiceButton());
  // The 10 is an upper limit on the wait, which ends as soon as playing has stopped by itself
  // after the last line.
  ASSERT_TRUE(runUntil([&] { return screen->linReadType == 3; }, 10));
  EXPECT_EQ(screen->item, 0) << "back to the first line after the last";
  EXPECT_EQ(screen->playVoiceButton()->currentImage()->name(), "spoken_play_d_button_image_1");

  EXPECT_FALSE(screen->botButton()->isHidden());
  env.tap(*screen->botButton());
  env.runUntilIdle();
  auto reading = std::dynamic_pointer_cast<ZQVDialogueLinkReadViewController>(navigation->topViewController());
  ASSERT_TRUE(reading) << "再练一练";
  EXPECT_EQ(reading->environment, 0);
  EXPECT_FALSE(reading->isRereadType);
  reading->leftBackNavBar();
  // Gives the return to the previous screen time to finish before another one is opened.
  run(1);

  auto finished = std::make_shared<ZQVSpokenHomeworkDialogBrowseViewController>();
  // Set before opening, so the type is known when the screen decides whether to offer the button.
  finished->homeworkType = 1;
  open(finished);
  EXPECT_TRUE(finished->botButton()->isHidden()) << "finished homework: no 再练一练";
}

// Fault mended: an answer that has no file on the phone does not stall playing.
TEST_F(DialogueBrowse, AnAnswerWithoutItsFileIsPassedOver) {
  Json lines = Json::array({line("d1", "A"), line("d2", "B")});
  // The second line alone gets an address, and the first has no audioPath at all.
  lines[1]["audioPath"] = "http://answers.test/d2.mp3";
  homework({{"homeworkId", "102"}, {"dialogList", Json::array({Json{{"sentenceList", lines}}})}});
  registerModel("http://answers.test/d2.mp3", 0.5);
  auto screen = open(std::make_shared<ZQVSpokenHomeworkDialogBrowseViewController>());
  env.tap(*screen->playVoiceButton());
  // Shorter than a half-second recording, so reaching item 1 by now means that no time was spent
  // on the first line.
  run(0.1);
  EXPECT_EQ(screen->item, 1) << "the first line had no answer";
  ASSERT_TRUE(runUntil([&] { return screen->linReadType == 3; }, 5));
}

// An answer the service does not have (404) is skipped by the download: no prompt, and the
// answers that came play.
TEST_F(DialogueBrowse, AnAnswerTheServiceDoesNotHaveLeavesTheOthersPlaying) {
  const auto tone = env.root() / "answer.wav";
  test::writeToneWav(tone, {.sampleRate = 8000, .channels = 1, .seconds = 0.5});
  const auto bytes = test::readBytes(tone);
  // Only the second answer is put on the service, so a request for the first one gets a 404.
  service.serveFile("/answers/d2.mp3", std::string(bytes.begin(), bytes.end()));
  Json lines = Json::array({line("d1", "A"), line("d2", "B")});
  lines[0]["audioPath"] = service.url() + "/answers/d1.mp3";
  lines[1]["audioPath"] = service.url() + "/answers/d2.mp3";
  homework({{"homeworkId", "102"}, {"dialogList", Json::array({Json{{"sentenceList", lines}}})}});
  auto screen = open(std::make_shared<ZQVSpokenHomeworkDialogBrowseViewController>());
  // The notice has to go once both downloads have ended, even though one of them brought no file.
  ASSERT_TRUE(runUntil([&] { return !screen->downLoadView; }, 10)) << "the downloading notice goes";
  EXPECT_FALSE(env.findByText("下载失败"));
  // Exactly one request shows that the missing answer was asked for and not tried again.
  EXPECT_EQ(service.requestsTo("/answers/d1.mp3").size(), 1u);
  // The answer that arrived is recorded under its full address.
  EXPECT_TRUE(ZQVDownLoadVoiceDB::getOneItem1(service.url() + "/answers/d2.mp3"));
  env.tap(*screen->playVoiceButton());
  run(0.1);
  EXPECT_EQ(screen->item, 1) << "the missing answer is passed over";
  // Reaching the stopped state shows that the second answer played through and that the gap before
  // it did not leave the screen waiting.
  ASSERT_TRUE(runUntil([&] { return screen->linReadType == 3; }, 5));
}
