/*
 * Checks the header that shows how many items a reading homework has and a letter for its average
 * score. The homework type picks the list that is counted and the average that is graded. The
 * plain tests build headers from one made-up homework and read their strings; the last puts a
 * header in a window, changes the record and the score behind it, and measures the picture.
 */
#include "spoken/SpokenFixture.h"
#include "spoken/ZQVSpokenHomeWorkModel.h"
#include "spoken/screens/ZQVSpokenReadWordHeaderView.h"
#include "sys/Json.h"
#include "ui/Label.h"
#include "ui/Window.h"

namespace {

using spoken_test::SpokenTest;
using test::UiEnvironment;

// The lists differ in length and the averages in value, so a header that took the wrong one would
// show it: 4 is A, -1 is the dash and 2 is C.
std::shared_ptr<ZQVSpokenHomeWorkModel> homework() {
  auto h = std::make_shared<ZQVSpokenHomeWorkModel>();
  h->wordList = ZQVSpokenReadWordList{std::make_shared<ZQVSpokenReadWordModel>(),
                                      std::make_shared<ZQVSpokenReadWordModel>(),
                                      std::make_shared<ZQVSpokenReadWordModel>()};
  h->sentenceList = ZQVSpokenReadSentenceList{std::make_shared<ZQVSpokenReadSentenceModel>(),
                                              std::make_shared<ZQVSpokenReadSentenceModel>()};
  h->wordAvgScore = "4";
  h->sentenceAvgScore = "-1";
  h->dialogAvgScore = "2";
  return h;
}

TEST(ReadingHeaderTest, CountAndGradeByType) {
  struct Case {
    const char* type;
    const char* count;
    const char* letter;
  };
  // Types 1 and 5 count the words, type 2 the sentences. Type 3 grades the dialog average, 2, but
  // has no items to count; 4 and 9 give 0 and the dash.
  const Case cases[] = {
      {"1", "3", "A"}, {"5", "3", "A"}, {"2", "2", "\u2014"}, {"3", "0", "C"}, {"4", "0", "\u2014"}, {"9", "0", "\u2014"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    auto header = ZQVSpokenReadWordHeaderView::initWithFrame({0, 0, 375, 68.5}, homework(), c.type, ui::Color::black());
    EXPECT_EQ(header->spokenHomeworkItemCount(), c.count);
    EXPECT_EQ(header->spokenHomeworkItemScore(), c.letter);
    EXPECT_EQ(header->numberLabel()->attributedText()->string(), std::string("共 ") + c.count + " 个");
    EXPECT_EQ(header->scoreLabel()->attributedText()->string(), std::string("得分 ") + c.letter);
  }
}

TEST(ReadingHeaderTest, LettersAndColours) {
  // Averages 1 to 4 have letters; the others here, the empty one and 5 included, give the dash.
  const std::pair<const char*, const char*> cases[] = {{"4", "A"}, {"3", "B"}, {"2", "C"}, {"1", "D"},
                                                       {"0", "\u2014"}, {"-1", "\u2014"}, {"", "\u2014"}, {"5", "\u2014"}};
  for (const auto& [average, letter] : cases) EXPECT_EQ(ZQVSpokenReadWordHeaderView::scoreExchangeToText(average), letter);
  EXPECT_EQ(ZQVSpokenReadWordHeaderView::colorOfLetter("\u2014"), ui::Color::rgb256(252, 97, 86));
  EXPECT_EQ(ZQVSpokenReadWordHeaderView::colorOfLetter("B"), ui::Color::rgb256(74, 144, 226));
}

TEST_F(SpokenTest, ReadingHeaderTakesNewAveragesButKeepsItsCount) {
  auto h = homework();
  auto header = ZQVSpokenReadWordHeaderView::initWithFrame({0, 64, 375, 68.5}, h, "2", ui::Color::rgb256(99, 163, 9));
  env.window().setBackgroundColor(ui::Color::rgb256(241, 241, 241));
  env.window().addSubview(header);
  // The count was taken when the header was made, with two sentences, so this third one does not
  // show.
  h->sentenceList->push_back(std::make_shared<ZQVSpokenReadSentenceModel>());
  header->changeScoreText("3");
  EXPECT_EQ(header->scoreLabel()->attributedText()->string(), "得分 B");
  EXPECT_EQ(header->scoreLabel()->backgroundColor(), ui::Color::rgb256(74, 144, 226).withAlpha(0.2));
  EXPECT_EQ(header->numberLabel()->attributedText()->string(), "共 2 个");
  EXPECT_EQ(h->sentenceAvgScore, "-1");  // the screen writes the record, not the header
  const auto picture = shot("reading-header");
  const auto pill = UiEnvironment::frameInWindow(*header->scoreLabel());
  EXPECT_GT(UiEnvironment::pixelsNear(picture, pill, ui::Color::rgb256(74, 144, 226)), 30);
  // The pill's last 10 points are cut off by the white box.
  EXPECT_EQ(pill.maxX() - 10, UiEnvironment::frameInWindow(*header->bgView()).maxX());
}

}  // namespace
