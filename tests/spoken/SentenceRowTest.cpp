/*
 * Checks the table row of a sentence to read aloud: how its words are coloured, how tall and how
 * rounded it is, what it shows for a score, and how its recording control comes and goes. The
 * colouring test works on plain models, while the fixture's row() gives a cell its delegate, fills
 * it and puts it in the window. The sentence model is shared between test and cell, so the effect
 * of a recording can be read from it as well as from the views. Recordings run on the
 * environment's clock, which the tests move on with env.advance.
 */
#include "spoken/SpokenFixture.h"
#include "spoken/screens/ZQVSpokenReadSentenceTableViewCell.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Window.h"

namespace {

using spoken_test::SpokenTest;

std::shared_ptr<ZQVSpokenReadSentenceModel> sentenceOf(const std::string& text,
                                                        std::vector<std::pair<std::string, std::string>> words = {}) {
  auto sentence = std::make_shared<ZQVSpokenReadSentenceModel>();
  sentence->text = text;
  // Without words the list is left as the model made it, not replaced by an empty one, so the "no
  // words" case covers a sentence that was given no list.
  if (!words.empty()) {
    sentence->wordList = ZQVSpokenReadWordList{};
    for (const auto& [word, score] : words) {
      auto w = std::make_shared<ZQVSpokenReadWordModel>();
      w->text = word;
      w->score = score;
      sentence->wordList->push_back(w);
    }
  }
  return sentence;
}

// The sentence's coloured stretches as "text:colour" with r (red), o (orange), g (grey), - (label's own).
std::string colouring(const ui::AttributedString& text) {
  std::string out;
  for (const auto& run : text.runs) {
    // Any colour but the three below stays '-', so a wrong shade shows up as a missing letter in
    // the comparison. Runs are not merged, so the expected texts also fix where one run ends and
    // the next begins.
    char c = '-';
    if (run.color == ui::Color::rgb256(252, 97, 86)) c = 'r';
    if (run.color == ui::Color::rgb256(245, 166, 35)) c = 'o';
    if (run.color == ui::Color::rgb256(120, 120, 120)) c = 'g';
    out += "[" + run.text + ":" + c + "]";
  }
  return out;
}

// Each word is looked for after the place where the one before it was found. In the first case
// "the" with score 1 takes the text at offset 7 and turns red, and "the" with score 2 takes the
// one at offset 19 and turns orange. A word that is not found, like "bird", is passed over without
// ending the search, so "dog" is still coloured.
TEST(SentenceColouringTest, WordsAreFoundInTurnIgnoringCase) {
  struct Case {
    const char* what;
    std::shared_ptr<ZQVSpokenReadSentenceModel> sentence;
    const char* expected;
  };
  const Case cases[] = {
      {"same word twice", sentenceOf("I like the cat and the dog", {{"the", "1"}, {"the", "2"}}),
       "[I like :-][the:r][ cat and :-][the:o][ dog:-]"},
      {"a word not there", sentenceOf("The cat and the dog", {{"cat", "3"}, {"bird", "1"}, {"dog", "2"}}),
       "[The :-][cat:g][ and the :-][dog:o]"},
      {"case ignored", sentenceOf("Apples are red", {{"apples", "1"}}), "[Apples:r][ are red:-]"},
      {"no words", sentenceOf("Hello"), "[Hello:-]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(colouring(ZQVSpokenReadSentenceTableViewCell::attributedTextWithSentence(*c.sentence)), c.expected);
  }
}

// Keeps what the row hands over for upload; an empty list means that no recording was delivered.
struct SentenceUploads : ZQVSpokenReadSentenceTableViewCellDelegate {
  void saveVoiceFile(const std::shared_ptr<ZQVRecordingVoiceModel>& voice) override { saved.push_back(voice); }
  std::vector<std::shared_ptr<ZQVRecordingVoiceModel>> saved;
};

class SentenceRowTest : public SpokenTest {
 protected:
  // The content is shown before the cell enters the window. The defaults give a closed row that is
  // alone in its list; index is its place in section 0 and count the length of the list.
  std::shared_ptr<ZQVSpokenReadSentenceTableViewCell> row(const std::shared_ptr<ZQVSpokenReadSentenceModel>& sentence,
                                                          int index = 0, long count = 1, bool open = false) {
    auto cell = ZQVSpokenReadSentenceTableViewCell::initWithStyle(ui::TableViewCellStyle::Default, "sentence");
    cell->setDelegate(uploads);
    cell->showTableViewCellSentence(sentence, count, ui::IndexPath::forRow(index, 0), open);
    env.window().addSubview(cell);
    return cell;
  }
  // Held by the fixture, so it stays alive through the test body whatever hold the cell keeps on
  // its delegate.
  std::shared_ptr<SentenceUploads> uploads = std::make_shared<SentenceUploads>();
};

TEST_F(SentenceRowTest, HeightFollowsTheTexts) {
  auto empty = sentenceOf("");
  EXPECT_EQ(ZQVSpokenReadSentenceTableViewCell::CellHeightSentence(empty, false), 66);
  EXPECT_EQ(ZQVSpokenReadSentenceTableViewCell::CellHeightSentence(empty, true), 95);
  auto long_ = sentenceOf("When the rain stops we will walk to the park by the river and feed the ducks there");
  long_->explanation = "雨停了我们就走到河边的公园去喂鸭子。";
  const double closed = ZQVSpokenReadSentenceTableViewCell::CellHeightSentence(long_, false);
  EXPECT_GT(closed, 66 + 20);  // two lines of sentence at least
  // Opening adds 70 here but 95 - 66 = 29 for the empty sentence, so the added height depends on
  // the texts and is no constant.
  EXPECT_EQ(ZQVSpokenReadSentenceTableViewCell::CellHeightSentence(long_, true), closed + 70);
  auto cell = row(long_, 0, 1, true);
  // The height calculated without a cell and the one the filled cell takes have to agree.
  EXPECT_EQ(cell->frame().height(), closed + 70);
  EXPECT_EQ(cell->explanationLabel()->frame().y(), cell->wordLabel()->frame().maxY() + 10);
}

// A first row is rounded at the top, a last one at the bottom, and one in between not at all. The
// first place wins when both apply: a row alone in its list (index 0 of 1) keeps square bottom
// corners and its line.
TEST_F(SentenceRowTest, CornersByPlaceInTheList) {
  struct Case {
    int index;
    long count;
    unsigned corners;
    bool line;
    double cardY;
  };
  const Case cases[] = {
      {0, 1, ui::RectCorner::TopLeft | ui::RectCorner::TopRight, true, 0},
      {0, 3, ui::RectCorner::TopLeft | ui::RectCorner::TopRight, true, 0},
      {1, 3, 0, true, 0},
      {2, 3, ui::RectCorner::BottomLeft | ui::RectCorner::BottomRight, false, -1},
  };
  for (const auto& c : cases) {
    auto cell = row(sentenceOf("Hi"), c.index, c.count);
    EXPECT_EQ(cell->bgView()->maskedCorners(), c.corners) << c.index;
    EXPECT_EQ(cell->lineView()->isHidden(), !c.line) << c.index;
    EXPECT_EQ(cell->bgView()->frame().y(), c.cardY) << c.index;
    // The last row's card starts at -1, so its height is the cell's plus 1 and its lower edge
    // still meets the cell's.
    EXPECT_EQ(cell->bgView()->frame().height(), cell->frame().height() - c.cardY) << c.index;
  }
}

// An empty score is treated like "0" and asks for another try. "999" marks a reading that waits
// for its grade, so neither a picture nor that request may appear.
TEST_F(SentenceRowTest, Grades) {
  struct Case {
    const char* score;
    const char* picture;
    const char* label;
  };
  const Case cases[] = {{"3", "spoken_read_word_score_image_b", nullptr},
                        {"0", nullptr, "请重试"},
                        {"", nullptr, "请重试"},
                        {"999", nullptr, nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.score);
    auto sentence = sentenceOf("Hi");
    sentence->score = c.score;
    auto cell = row(sentence);
    if (c.picture) {
      ASSERT_TRUE(cell->scoreImageView());
      EXPECT_EQ(cell->scoreImageView()->image(), ui::Image::named(c.picture));
    } else {
      // The cell may have no picture view or keep a hidden one; the grading label, by contrast,
      // must be absent when there is nothing to say.
      EXPECT_TRUE(!cell->scoreImageView() || cell->scoreImageView()->isHidden());
    }
    if (c.label) {
      ASSERT_TRUE(cell->gradingLabel());
      EXPECT_EQ(cell->gradingLabel()->text(), c.label);
      EXPECT_EQ(cell->gradingLabel()->textColor(), ui::Color::red());
    } else {
      EXPECT_FALSE(cell->gradingLabel());
    }
  }
}

TEST_F(SentenceRowTest, AHandedOverRecordingWaitsForItsGrade) {
  auto sentence = sentenceOf("I like red apples", {{"red", "1"}});
  sentence->score = "2";
  auto cell = row(sentence, 0, 1, true);
  // Both are set after the row was shown, so the cell has to read them during the recording, not
  // while it is being filled.
  cell->gradeText = "评分中";
  cell->cellEngilshLabelColor = ui::Color::rgb256(74, 144, 226);
  env.tap(*cell->voiceView()->recordingButton());
  EXPECT_EQ(cell->wordLabel()->textColor(), ui::Color::rgb256(74, 144, 226));
  // The limit is 0.6 s a word plus 3 s, here 4 * 0.6 + 3, so the recording ends by itself without
  // a second tap.
  env.advance(5.5);  // four words: 5.4 s
  ASSERT_EQ(uploads->saved.size(), 1u);
  EXPECT_EQ(sentence->score, "999");
  EXPECT_TRUE(cell->scoreImageView()->isHidden());
  EXPECT_EQ(cell->gradingLabel()->text(), "评分中");
  EXPECT_EQ(cell->gradingLabel()->textColor(), ui::Color::rgb256(74, 144, 226));
  EXPECT_EQ(cell->gradingLabel()->backgroundColor(), ui::Color::rgb256(205, 222, 230));
  // The sentence is coloured again after the recording.
  ASSERT_TRUE(cell->wordLabel()->attributedText());
  EXPECT_EQ(colouring(*cell->wordLabel()->attributedText()), "[I like :-][red:r][ apples:-]");
}

TEST_F(SentenceRowTest, TheScreensPictureNamesDressTheControl) {
  // Built by hand instead of through row(), because the names have to be set before the open row
  // is shown.
  auto cell = ZQVSpokenReadSentenceTableViewCell::initWithStyle(ui::TableViewCellStyle::Default, "sentence");
  cell->recordButtonNetImageName = "verbo_read_word_reread_button";
  cell->recordButtonNetSelectImageName = "verbo_read_word_rereading_button";
  cell->playUserButtonNetImageName = "verbo_read_word_play_button_user";  // its selected name left unset
  cell->showTableViewCellSentence(sentenceOf("Hi there"), 1, ui::IndexPath::forRow(0, 0), true);
  ASSERT_TRUE(cell->voiceView());
  const auto record = cell->voiceView()->recordingButton();
  const auto own = cell->voiceView()->playUserVoiceButton();
  ASSERT_TRUE(record && own);
  // Makes sure the picture exists, as two missing pictures could compare equal below.
  ASSERT_TRUE(ui::Image::named("verbo_read_word_reread_button"));
  EXPECT_EQ(record->imageForState(ui::ControlState::Normal), ui::Image::named("verbo_read_word_reread_button"));
  EXPECT_EQ(record->imageForState(ui::ControlState::Selected), ui::Image::named("verbo_read_word_rereading_button"));
  EXPECT_EQ(own->imageForState(ui::ControlState::Normal), ui::Image::named("verbo_read_word_play_button_user"));
  // An unset name leaves that state without a picture, not with the control's own.
  EXPECT_FALSE(own->imageForState(ui::ControlState::Selected));
}

TEST_F(SentenceRowTest, TheControlLivesWhileTheRowIsOpen) {
  auto sentence = sentenceOf("Hi there");
  auto cell = row(sentence, 0, 1, true);
  const auto control = cell->voiceView();
  ASSERT_TRUE(control);
  EXPECT_EQ(control->frame().maxY(), cell->bgView()->frame().height());
  // Showing a row that is already open must keep its control, not make another.
  cell->showTableViewCellSentence(sentence, 1, ui::IndexPath::forRow(0, 0), true);
  EXPECT_EQ(cell->voiceView(), control);
  env.tap(*control->recordingButton());
  env.advance(1.0);
  // Closing the row one second into a recording has to take down both the control and the engine's
  // recorder.
  cell->showTableViewCellSentence(sentence, 1, ui::IndexPath::forRow(0, 0), false);
  EXPECT_FALSE(cell->voiceView());
  EXPECT_FALSE(engine()->recorder());
  // Two words allow 2 * 0.6 + 3 = 4.2 s, so the limit would have passed by now; an abandoned
  // recording must not be handed over.
  env.advance(5.0);
  EXPECT_TRUE(uploads->saved.empty());
}

}  // namespace
