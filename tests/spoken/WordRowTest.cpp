/*
 * Checks one word row of the reading list: how it shows a score, how it is shaped by its place in
 * the list, and what a recording made in it does to the word and to the delegate. The fixture's
 * row() builds a cell around a shared word model, and the tests then tap the record button and
 * advance the clock. Results are read from three places: the cell's labels, the model's score, and
 * the voices collected by the delegate.
 */
#include "spoken/SpokenFixture.h"
#include "spoken/screens/ZQVSpokenReadWordTableViewCell.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Window.h"

namespace {

using spoken_test::SpokenTest;

// Takes the screen's place as delegate and keeps the voices in the order they arrive, so a test
// can tell both how many came and that none did.
struct WordUploads : ZQVSpokenReadWordTableViewCellDelegate {
  void saveVoiceFile(const std::shared_ptr<ZQVRecordingVoiceModel>& voice) override { saved.push_back(voice); }
  std::vector<std::shared_ptr<ZQVRecordingVoiceModel>> saved;
};

class WordRowTest : public SpokenTest {
 protected:
  // Every call puts a new model into `word`, so only the latest row's model can be reached from
  // there. The cell works on that same object, which is how a test sees a score the cell writes.
  // Cells from earlier calls stay in the window.
  std::shared_ptr<ZQVSpokenReadWordTableViewCell> row(const std::string& score, int index = 0, long count = 3,
                                                      bool open = false) {
    word = std::make_shared<ZQVSpokenReadWordModel>();
    word->text = "apple";
    word->explanation = "苹果";
    word->score = score;
    auto cell = ZQVSpokenReadWordTableViewCell::initWithStyle(ui::TableViewCellStyle::Default, "word");
    cell->setDelegate(uploads);
    cell->showTableViewCellWord(word, ui::IndexPath::forRow(index, 0), count, open);
    env.window().addSubview(cell);
    return cell;
  }
  std::shared_ptr<ZQVSpokenReadWordModel> word;
  std::shared_ptr<WordUploads> uploads = std::make_shared<WordUploads>();
};

TEST_F(WordRowTest, GradesShowAsPicturesOrRetry) {
  struct Case {
    const char* score;
    const char* picture;  // none: no picture shown
    const char* pill;     // none: no pill
  };
  // Scores 4 down to 1 map to pictures a to d. Empty text and "abc" are handled like "0" and "-1"
  // and ask for a retry, while "7" and "999" show neither picture nor label.
  const Case cases[] = {
      {"4", "spoken_read_word_score_image_a", nullptr}, {"3", "spoken_read_word_score_image_b", nullptr},
      {"2", "spoken_read_word_score_image_c", nullptr}, {"1", "spoken_read_word_score_image_d", nullptr},
      {"7", nullptr, nullptr},                          {"0", nullptr, "请重试"},
      {"-1", nullptr, "请重试"},                        {"", nullptr, "请重试"},
      {"abc", nullptr, "请重试"},                       {"999", nullptr, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.score);
    auto cell = row(c.score);
    EXPECT_EQ(cell->wordLabel()->text(), "apple");
    EXPECT_EQ(cell->explanationLabel()->text(), "苹果");
    const auto& picture = cell->scoreImageView();
    if (c.picture) {
      ASSERT_TRUE(picture);
      EXPECT_EQ(picture->image(), ui::Image::named(c.picture));
    } else {
      // Both forms count as no picture: the image view may be absent, or present without an image.
      EXPECT_TRUE(!picture || !picture->image());
    }
    if (c.pill) {
      ASSERT_TRUE(cell->gradingLabel());
      EXPECT_EQ(cell->gradingLabel()->text(), c.pill);
      EXPECT_EQ(cell->gradingLabel()->textColor(), ui::Color::rgb256(99, 163, 9));
      EXPECT_EQ(cell->gradingLabel()->backgroundColor(), ui::Color::clear());
    } else {
      EXPECT_FALSE(cell->gradingLabel());
    }
  }
}

TEST_F(WordRowTest, CornersAndLinesByPlaceInTheList) {
  struct Case {
    int index;
    long count;
    unsigned corners;
    bool line;
  };
  // Being first is decided before being last: the lone row, 0 of 1, gets the top corners and keeps
  // its line. Row 2 of 3 is last, so it gets the bottom corners and no line.
  const Case cases[] = {
      {0, 1, ui::RectCorner::TopLeft | ui::RectCorner::TopRight, true},
      {0, 3, ui::RectCorner::TopLeft | ui::RectCorner::TopRight, true},
      {1, 3, 0, true},
      {2, 3, ui::RectCorner::BottomLeft | ui::RectCorner::BottomRight, false},
  };
  for (const auto& c : cases) {
    auto cell = row("4", c.index, c.count);
    EXPECT_EQ(cell->bgView()->maskedCorners(), c.corners) << c.index << " of " << c.count;
    EXPECT_EQ(cell->lineView()->isHidden(), !c.line) << c.index << " of " << c.count;
  }
}

TEST_F(WordRowTest, AFullRecordingWaitsForItsGradeAndGoesToTheScreen) {
  auto cell = row("3", 0, 1, true);
  ASSERT_TRUE(cell->voiceView());
  EXPECT_EQ(cell->frame().height(), 136);
  env.tap(*cell->voiceView()->recordingButton());
  EXPECT_EQ(cell->wordLabel()->textColor(), ui::Color::rgb256(99, 163, 9));
  // There is no second tap: the recording runs to its end within these 4.0, and that end hands the
  // voice over and sets the score to "999".
  env.advance(4.0);
  EXPECT_EQ(cell->wordLabel()->textColor(), ui::Color::black());
  ASSERT_EQ(uploads->saved.size(), 1u);
  EXPECT_EQ(word->score, "999");
  EXPECT_TRUE(cell->scoreImageView()->isHidden());
  ASSERT_TRUE(cell->gradingLabel());
  EXPECT_EQ(cell->gradingLabel()->text(), "批改中");

  // Shown again while waiting: the pill stays as it was.
  cell->showTableViewCellWord(word, ui::IndexPath::forRow(0, 0), 1, true);
  EXPECT_EQ(cell->gradingLabel()->text(), "批改中");
}

TEST_F(WordRowTest, TheScreensGradeTextShowsOnLightBlue) {
  auto cell = row("2", 0, 1, true);
  // Both fields are set after the row is shown and before the tap, and still take effect. The
  // colour replaces the green on the word while recording and also colours the label's text
  // afterwards.
  cell->gradeText = "评分中";
  cell->cellEngilshLabelColor = ui::Color::rgb256(74, 144, 226);
  env.tap(*cell->voiceView()->recordingButton());
  EXPECT_EQ(cell->wordLabel()->textColor(), ui::Color::rgb256(74, 144, 226));
  env.advance(4.0);
  EXPECT_EQ(cell->gradingLabel()->text(), "评分中");
  EXPECT_EQ(cell->gradingLabel()->backgroundColor(), ui::Color::rgb256(205, 222, 230));
  EXPECT_EQ(cell->gradingLabel()->textColor(), ui::Color::rgb256(74, 144, 226));
}

TEST_F(WordRowTest, ClosingDuringARecordingHandsNothingOver) {
  auto cell = row("4", 0, 1, true);
  env.tap(*cell->voiceView()->recordingButton());
  env.advance(1.0);
  cell->showTableViewCellWord(word, ui::IndexPath::forRow(0, 0), 1, false);
  EXPECT_FALSE(cell->voiceView());
  EXPECT_EQ(cell->frame().height(), 66);
  EXPECT_FALSE(engine()->recorder());
  // A full recording ends within 4.0 in the tests above, so waiting 5.0 more gives a leftover one
  // time to report. The score staying "4" rather than "999" shows that none did.
  env.advance(5.0);
  EXPECT_TRUE(uploads->saved.empty());
  EXPECT_EQ(word->score, "4");
}

TEST_F(WordRowTest, AFinishedHomeworkHasNoRecordButton) {
  auto cell = ZQVSpokenReadWordTableViewCell::initWithStyle(ui::TableViewCellStyle::Default, "word");
  // These two fields must be in place before the word is shown, since showing an open row is what
  // brings up its voice view. row() shows the word at once, so the cell is built by hand here.
  cell->isFinish = true;
  cell->playUserButtonNetImageName = "homework_33_play_button";
  auto finished = std::make_shared<ZQVSpokenReadWordModel>();
  finished->text = "pear";
  cell->showTableViewCellWord(finished, ui::IndexPath::forRow(0, 0), 1, true);
  ASSERT_TRUE(cell->voiceView());
  EXPECT_FALSE(cell->voiceView()->recordingButton());
  EXPECT_EQ(cell->voiceView()->playUserVoiceButton()->currentImage(), ui::Image::named("homework_33_play_button"));
}

}  // namespace
