/*
 * Checks the voice rows, the spoken score block and the spoken and read-aloud cards against a fake
 * player, so no sound is needed. The score and card tests build items from kSpoken, often with a
 * few keys changed, show them in a view and compare its look, texts and heights with what the item
 * calls for. The StudyFeedVoice fixture installs the fake's hooks before a test makes a view; a
 * tap then travels through the hooks to the fake, and the stored callback brings the end of a run
 * back. Rows report through posted notifications, cards through the delegate SpokenClicks.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "StudyFeedFixture.h"
#include "StudyFeedTestParts.h"
#include "studyfeed/StudyFeedHooks.h"
#include "studyfeed/cards/ZQVBottomButtonView.h"
#include "studyfeed/cards/ZQVChildReadView.h"
#include "studyfeed/cards/ZQVFunctionRecommendView.h"
#include "studyfeed/cards/ZQVSpokenScoreView.h"
#include "studyfeed/cards/ZQVStudyDynamicReadTableViewCell.h"
#include "studyfeed/cards/ZQVStudyDynamicSpokenTableViewCell.h"
#include "studyfeed/cards/ZQVUnfinishedView.h"
#include "foundation/SmallViews.h"
#include "studyfeed/feed/ZQVStudyDynamicModel.h"
#include "sys/Json.h"
#include "sys/NotificationCenter.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/Window.h"

using sys::Json;

using namespace studyfeed_test;

namespace studyfeed_voice_test {

// The base item: a spoken homework with one recording, a score and a class average, but no
// comments and no teacher's voice. The numbers in the score fields are strings, while timeLength
// is a number of milliseconds (3000 shows as 3"). Tests change keys on a copy made by with(), so
// this object stays the same for all of them.
const Json kSpoken = {{"noticeId", "201"}, {"studentRealName", "小明"}, {"homeworkName", "Unit 1 朗读"},
                      {"homeworkType", "2"}, {"learningDynaType", "1"}, {"releaseTime", "2016-03-05 08:00:00"},
                      {"teacherRealName", "李"}, {"sendTime", "2016-03-06 09:00:00"}, {"score", "92"},
                      {"scoreOriginal", "1"}, {"scoreClsAvg", "85"}, {"dataServerDomain", "http://f/"},
                      {"userAudios", Json::array({Json{{"audioPath", "a.amr"}, {"timeLength", 3000}}})}};

// A stand-in for the app's shared voice player that plays until told.
struct FakeVoicePlayer {
  bool playing = false;
  // Set to false, it makes playVoices refuse before it touches anything: urls, ended and playing
  // keep their values.
  bool starts = true;
  int pauses = 0;
  std::vector<std::string> urls;
  // The callback of the latest run that was started. It stays set through a pause and is emptied
  // only by finish().
  std::function<void()> ended;
  // The hooks hold this object's address, so it must neither move nor die while they are
  // installed.
  StudyFeedHooks hooks() {
    StudyFeedHooks h;
    h.playVoices = [this](const std::vector<std::string>& asked, std::function<void()> done) {
      if (!starts) return false;
      if (ended) ended();  // the one playing before is told it lost the player
      urls = asked;
      // Stored only after the previous callback has run; the other way round, a new run would be
      // told at its very start that it had ended.
      ended = std::move(done);
      playing = true;
      return true;
    };
    // A pause does not call ended or clear it, so the next playVoices still calls the paused run's
    // callback first. A view must therefore cope with a late callback from a run it has already
    // stopped.
    h.pauseVoices = [this] {
      ++pauses;
      playing = false;
    };
    h.isVoicePlaying = [this] { return playing; };
    return h;
  }
  void finish() {
    playing = false;
    // The callback is taken out before it is called, so it runs once per run, and a callback that
    // starts a new run would not have its new ended wiped afterwards.
    if (auto done = std::exchange(ended, nullptr)) done();
  }
};

}  // namespace studyfeed_voice_test

using namespace studyfeed_voice_test;

// Installs a fake player for each test and records the START_PLAY and END_PLAY notifications in
// the order they are posted. START_PLAY is recorded with its noticeId, so a test can see which row
// announced itself.
class StudyFeedVoice : public StudyFeedFixture {
 protected:
  StudyFeedVoice() {
    setStudyFeedHooks(player.hooks());
    center.addObserver(observer, "START_PLAY", [this](const sys::Notification& n) {
      posted.push_back("START_PLAY " + n.userInfo().value("noticeId", std::string()));
    });
    center.addObserver(observer, "END_PLAY", [this](const sys::Notification&) { posted.push_back("END_PLAY"); });
  }
  // The hooks point into player, which is destroyed after this body has run, so they are replaced
  // by empty ones here first.
  ~StudyFeedVoice() override { setStudyFeedHooks({}); }

  FakeVoicePlayer player;
  sys::NotificationCenter& center = sys::NotificationCenter::defaultCenter();
  std::shared_ptr<int> observer = std::make_shared<int>(0);
  std::vector<std::string> posted;
};

TEST_F(StudyFeedVoice, TapsPlayAndPauseAndTellTheScreen) {
  auto row = std::make_shared<ZQVChildReadView>(ui::Rect{0, 0, 345, 60});
  auto voice = row->childVoiceView();
  EXPECT_EQ(row->childReadLabel()->text(), "听听孩子的朗读");
  // The play button's right edge keeps 15 from the row's: 345 - 15 = 330.
  EXPECT_EQ(voice->frame().maxX(), 345 - 15);
  row->setNoticeId("201");
  // The time arrives as text with decimals. 65 seconds is one minute and five seconds, and the
  // seconds are not padded, hence 1'5" and not 1'05".
  voice->setVoiceTime("65.000000");
  EXPECT_EQ(voice->timeLabel()->text(), "1'5\"");

  // No voices: nothing plays.
  voice->playButtonClick();
  EXPECT_EQ(voice->recordingType(), ZQVStudyDynamicPlayVoiceView::kStopped);
  voice->setVoiceUrls({"http://f/a.amr", "http://f/b.amr"});
  voice->playButtonClick();
  EXPECT_EQ(voice->recordingType(), ZQVStudyDynamicPlayVoiceView::kPlaying);
  // Both addresses are handed over in one call and in order, so running on from one voice to the
  // next is left to the player.
  EXPECT_EQ(player.urls, (std::vector<std::string>{"http://f/a.amr", "http://f/b.amr"}));
  EXPECT_FALSE(voice->loopProgressView()->isHidden());
  voice->playButtonClick();
  EXPECT_EQ(voice->recordingType(), ZQVStudyDynamicPlayVoiceView::kStopped);
  EXPECT_EQ(player.pauses, 1);
  // The first END_PLAY comes from the tap without voices, the other two entries from the start and
  // the pause.
  EXPECT_EQ(posted, (std::vector<std::string>{"END_PLAY", "START_PLAY 201", "END_PLAY"}));

  // The end of the last voice stops the look without a notice.
  voice->playButtonClick();
  player.finish();
  EXPECT_EQ(voice->recordingType(), ZQVStudyDynamicPlayVoiceView::kStopped);
  // Three entries before, four now: the restart added its START_PLAY and finish() added nothing.
  EXPECT_EQ(posted.size(), 4u);

  // Another player taking over stops this one.
  auto other = std::make_shared<ZQVChildReadView>(ui::Rect{0, 0, 345, 60});
  other->setNoticeId("202");
  other->childVoiceView()->setVoiceUrls({"http://f/c.amr"});
  voice->playButtonClick();
  // The fake calls the first row's callback while it starts the second, which is how the first row
  // learns that it lost the player.
  other->childVoiceView()->playButtonClick();
  EXPECT_EQ(voice->recordingType(), ZQVStudyDynamicPlayVoiceView::kStopped);
  EXPECT_EQ(other->childVoiceView()->recordingType(), ZQVStudyDynamicPlayVoiceView::kPlaying);

  // A player that cannot start falls back at once.
  player.starts = false;
  // Ends the other row's run first, so that no callback is waiting when the refused start follows.
  player.finish();
  voice->playButtonClick();
  EXPECT_EQ(voice->recordingType(), ZQVStudyDynamicPlayVoiceView::kStopped);
  EXPECT_EQ(posted.back(), "END_PLAY");
}

// The playing look needs two things at once: the id said to be playing equals the row's own, and
// the player really sounds. The four cases cover both true, a foreign id, a silent player and an
// empty id, which matches no row with an id.
TEST_F(StudyFeedVoice, ReusedRowsShowWhetherTheirVoicePlays) {
  auto row = std::make_shared<ZQVChildReadView>(ui::Rect{0, 0, 345, 60});
  row->setNoticeId("201");
  struct Case {
    const char* playingId;
    bool enginePlays;
    bool looksPlaying;
  } const cases[] = {{"201", true, true}, {"202", true, false}, {"201", false, false}, {"", true, false}};
  for (const auto& c : cases) {
    // Set directly, without a run, because only the answer of isVoicePlaying matters here.
    player.playing = c.enginePlays;
    row->setButtonStyleWithNoticeId(c.playingId);
    EXPECT_EQ(row->childVoiceView()->recordingType() == ZQVStudyDynamicPlayVoiceView::kPlaying, c.looksPlaying)
        << c.playingId << " " << c.enginePlays;
    EXPECT_EQ(row->childVoiceView()->loopProgressView()->isHidden(), !c.looksPlaying);
  }
  EXPECT_EQ(player.pauses, 0) << "the look never touches the sound";
  auto untitled = std::make_shared<ZQVChildReadView>(ui::Rect{0, 0, 345, 60});
  untitled->setVoiceViewTitle("老师给的语音点评");
  EXPECT_EQ(untitled->childReadLabel()->frame().width(), 150);
}

// Guards against a stale callback. The first run's callback arrives in the middle of the second
// start, on the same view, so the view must tell its runs apart; if it took any end for its own,
// the new voice would sound under a stopped look.
TEST_F(StudyFeedVoice, AReusedRowStartedForItsNewItemKeepsPlaying) {
  auto row = std::make_shared<ZQVChildReadView>(ui::Rect{0, 0, 345, 60});
  auto voice = row->childVoiceView();
  row->setNoticeId("201");
  voice->setVoiceUrls({"http://f/a.amr"});
  voice->playButtonClick();
  ASSERT_EQ(voice->recordingType(), ZQVStudyDynamicPlayVoiceView::kPlaying);
  // The row scrolls away and comes back for another item while its first voice still sounds.
  row->setNoticeId("202");
  // The row is now 202 while 201 sounds, so it takes the stopped look though the player is still
  // playing. That is why the next tap starts a voice instead of pausing one.
  row->setButtonStyleWithNoticeId("201");
  voice->setVoiceUrls({"http://f/b.amr"});
  voice->playButtonClick();  // the player tells the row's first run that it is over
  EXPECT_EQ(player.urls, std::vector<std::string>{"http://f/b.amr"});
  EXPECT_EQ(voice->recordingType(), ZQVStudyDynamicPlayVoiceView::kPlaying) << "the new run plays on";
  EXPECT_FALSE(voice->loopProgressView()->isHidden());
  player.finish();
  EXPECT_EQ(voice->recordingType(), ZQVStudyDynamicPlayVoiceView::kStopped) << "and its own end stops it";
}

// viewHeightModel gives a height from the item alone, while showScoreViewWithModel lays out real
// views. The two must agree for each mix of comments and voice, or a row sized by the first would
// cut off or pad the second.
TEST_F(StudyFeedVoice, SpokenScoreHeightsMatchTheirLayout) {
  const std::string comment = "发音清晰，语调自然，继续加油！注意长句的停顿和连读。";
  struct Case {
    const char* name;
    Json changes;
    std::string key, value;
  } const cases[] = {
      {"plain", Json::object(), "成绩：", "92"},
      {"class average", {{"learningDynaType", "3"}}, "成绩/班平均：", "92 / 85"},
      {"system comment", {{"commentSystem", comment}}, "成绩：", "92"},
      {"written", {{"commentTeacher", comment}}, "成绩：", "92"},
      {"voice", {{"scoreAudioPath", "t.amr"}, {"scoreAudioLength", 4000}}, "成绩：", "92"},
      {"written and voice", {{"commentTeacher", comment}, {"scoreAudioPath", "t.amr"}}, "成绩：", "92"},
      {"all", {{"commentSystem", comment}, {"commentTeacher", comment}, {"scoreAudioPath", "t.amr"}}, "成绩：", "92"},
      {"composition closed", {{"homeworkType", "3"}, {"learningDynaType", "3"}}, "成绩：", "92"},
  };
  // One block serves all the cases in turn, as a reused row would, so anything left over from the
  // case before shows up as a wrong height or text.
  auto block = std::make_shared<ZQVSpokenScoreView>(ui::Rect{0, 0, 345, 100});
  for (const auto& c : cases) {
    auto item = itemOf(with(kSpoken, c.changes));
    block->showScoreViewWithModel(*item);
    // The height of 100 given at creation must not survive: showing an item resizes the block.
    EXPECT_DOUBLE_EQ(block->frame().height(), ZQVSpokenScoreView::viewHeightModel(*item)) << c.name;
    EXPECT_EQ(block->keyLabel1()->text(), c.key) << c.name;
    EXPECT_EQ(shownText(*block->valueLabel1()), c.value) << c.name;
  }
  auto voiceOnly = itemOf(with(kSpoken, {{"scoreAudioPath", "t.amr"}}));
  block->showScoreViewWithModel(*voiceOnly);
  // With no written comment its part takes no room, so the teacher's content begins right where
  // the score text ends.
  EXPECT_EQ(block->teacherCommentContentView()->frame().y(), block->scoreTextView()->frame().maxY());
  EXPECT_EQ(block->teacherVoiceView()->childVoiceView()->voiceUrls(), (std::vector<std::string>{"http://f/t.amr"}));
  // The least an item needs: 15 above the score text, the text itself and 20 below.
  EXPECT_EQ(ZQVSpokenScoreView::viewHeightModel(*itemOf(kSpoken)),
            15 + block->scoreTextView()->frame().height() + 20);
}

// The colour follows scoreOriginal and not the score, which stays 92 throughout. Grades 0 and 4
// share one colour, and an empty grade is black; coming last, right after a coloured one, it also
// shows that the colour is set back.
TEST_F(StudyFeedVoice, ScoresAreColouredByTheirGrade) {
  struct Case {
    const char* grade;
    ui::Color color;
  } const cases[] = {{"1", ui::Color::rgb256(99, 163, 9)}, {"2", ui::Color::rgb256(74, 144, 226)},
                     {"3", ui::Color::rgb256(245, 166, 35)}, {"4", ui::Color::rgb256(252, 97, 86)},
                     {"0", ui::Color::rgb256(252, 97, 86)}, {"", ui::Color::black()}};
  auto block = std::make_shared<ZQVSpokenScoreView>(ui::Rect{0, 0, 345, 100});
  // Shows the class average form first, so that the loop also proves that the plain form restores
  // the value label's width of 200.
  block->showScoreViewWithModel(*itemOf(with(kSpoken, {{"learningDynaType", "3"}})));
  for (const auto& c : cases) {
    block->showScoreViewWithModel(*itemOf(with(kSpoken, {{"scoreOriginal", c.grade}})));
    EXPECT_EQ(block->valueLabel1()->textColor(), c.color) << c.grade;
    EXPECT_EQ(block->valueLabel1()->frame().width(), 200);
  }
}

// Takes the device as a parameter, because text wraps differently on a narrow and a wide screen
// and both the layout and the computed heights depend on that.
class StudyFeedVoiceCardSizes : public ::testing::TestWithParam<const sys::DeviceProfile*> {};

TEST_P(StudyFeedVoiceCardSizes, CardsAreAsHighAsTheirRows) {
  // Comes before any cell is made, so that cells and height calculations work with this device's
  // screen.
  test::UiEnvironment env(*GetParam());
  // Two words of 50 letters make a homework name too long for one line, which tests the heights
  // with wrapped text.
  const std::string longName(50, 'W');
  const Json variants[] = {
      Json::object(),
      {{"learningDynaType", "3"}},
      {{"commentTeacher", "很好"}, {"scoreAudioPath", "t.amr"}, {"commentSystem", "发音清晰"}},
      {{"homeworkName", longName + " " + longName}, {"learningDynaType", "3"}},
      {{"userAudios", "none"}},
  };
  for (const auto& changes : variants) {
    auto item = itemOf(with(kSpoken, changes));
    auto spoken = ZQVStudyDynamicSpokenTableViewCell::initWithStyle(ui::TableViewCellStyle::Default, "s0");
    spoken->showCellDataModel(item, "");
    // bgView's bottom edge, its top offset included, must fall exactly on the height the table is
    // told for the row.
    EXPECT_DOUBLE_EQ(spoken->bgView()->frame().maxY(), ZQVStudyDynamicSpokenTableViewCell::cellHeightModel(*item))
        << changes.dump();
    // The score block ends where the card does, unless the item has learningDynaType 3: then the
    // recommendation strip fills the space below, and its height is taken off first.
    EXPECT_EQ(spoken->scoreView()->frame().maxY(), spoken->bgView()->frame().height() -
                                                       (item->learningDynaType == "3"
                                                            ? ZQVFunctionRecommendView::viewHeightType(3)
                                                            : 0));
    auto unfinished = ZQVStudyDynamicSpokenTableViewCell::initUnfinishedWithStyle(ui::TableViewCellStyle::Default, "s2");
    unfinished->showCellDataUnfinishedModel(item);
    EXPECT_DOUBLE_EQ(unfinished->bgView()->frame().maxY(),
                     ZQVStudyDynamicSpokenTableViewCell::cellHeightUnfinishedModel(*item));
    // The read-aloud keys are laid over the variant's, so homeworkType is 4 whatever the variant
    // sets, while the long name, the comments and the odd userAudios still apply.
    auto readItem = itemOf(with(with(kSpoken, changes), {{"homeworkType", "4"}, {"audioPath", "r.amr"}}));
    auto read = ZQVStudyDynamicReadTableViewCell::initWithStyle(ui::TableViewCellStyle::Default, "r0");
    read->showCellDataModel(readItem, "");
    EXPECT_DOUBLE_EQ(read->bgView()->frame().maxY(), ZQVStudyDynamicReadTableViewCell::cellHeightModel(*readItem));
    auto readLate = ZQVStudyDynamicReadTableViewCell::initUnfinishedWithStyle(ui::TableViewCellStyle::Default, "r2");
    readLate->showCellDataUnfinishedModel(readItem);
    EXPECT_DOUBLE_EQ(readLate->bgView()->frame().maxY(),
                     ZQVStudyDynamicReadTableViewCell::cellHeightUnfinishedModel(*readItem));
  }
}

INSTANTIATE_TEST_SUITE_P(Screens, StudyFeedVoiceCardSizes,
                         ::testing::Values(&sys::DeviceProfile::iPhone5(), &sys::DeviceProfile::iPhone6Plus()));

namespace {
// Serves as delegate for both kinds of card and keeps their codes in one list, so one object can
// show what was reported and in which order.
struct SpokenClicks : ZQVStudyDynamicSpokenTableViewCellDelegate, ZQVStudyDynamicReadTableViewCellDelegate {
  std::vector<int> codes;
  void studyDynamicSpokenTableViewCell(ZQVStudyDynamicSpokenTableViewCell&, int code) override { codes.push_back(code); }
  void studyDynamicReadTableViewCell(ZQVStudyDynamicReadTableViewCell&, int code) override { codes.push_back(code); }
};
}  // namespace

TEST_F(StudyFeedVoice, SpokenCardsShowAndReport) {
  auto clicks = std::make_shared<SpokenClicks>();
  auto closed = itemOf(with(kSpoken, {{"learningDynaType", "3"}, {"scoreAudioPath", "t.amr"}}));
  auto spoken = ZQVStudyDynamicSpokenTableViewCell::initWithStyle(ui::TableViewCellStyle::Default, "s0");
  spoken->setDelegate(clicks);
  // Needed besides the id passed below: with a silent player the rows would look stopped even for
  // their own notice.
  player.playing = true;
  spoken->showCellDataModel(closed, "201");
  EXPECT_EQ(spoken->childReadView()->childVoiceView()->recordingType(), ZQVStudyDynamicPlayVoiceView::kPlaying);
  EXPECT_EQ(spoken->scoreView()->teacherVoiceView()->childVoiceView()->recordingType(),
            ZQVStudyDynamicPlayVoiceView::kPlaying)
      << "both rows of the card carry the item's id";
  EXPECT_EQ(spoken->childReadView()->childVoiceView()->voiceUrls(), (std::vector<std::string>{"http://f/a.amr"}));
  EXPECT_EQ(spoken->childReadView()->childVoiceView()->timeLabel()->text(), "3\"");
  EXPECT_FALSE(spoken->recommendView()->isHidden());
  EXPECT_FALSE(spoken->dashLine()->isHidden());
  EXPECT_EQ(spoken->dashLine()->backgroundColor(), ui::Color::white());
  tapButton(*spoken->recommendView()->jumpButton());
  // The same cell is shown a plain item. The strip and the dashed line must go, and the voice look
  // must stop because the playing id is now empty, though the player still plays.
  spoken->showCellDataModel(itemOf(kSpoken), "");
  EXPECT_TRUE(spoken->recommendView()->isHidden());
  EXPECT_TRUE(spoken->dashLine()->isHidden());
  EXPECT_EQ(spoken->childReadView()->childVoiceView()->recordingType(), ZQVStudyDynamicPlayVoiceView::kStopped);

  auto late = ZQVStudyDynamicSpokenTableViewCell::initUnfinishedWithStyle(ui::TableViewCellStyle::Default, "s2");
  late->setDelegate(clicks);
  late->showCellDataUnfinishedModel(itemOf(with(kSpoken, {{"learningDynaType", "2"}})));
  EXPECT_EQ(late->buttonView()->button()->currentTitle(), "去补练作业");
  EXPECT_EQ(shownText(*late->unfinishedView()->remindLabel()), "请督促孩子补练作业");
  tapButton(*late->buttonView()->button());
  // 91 comes from the recommendation strip's button on the first card, 21 from the practice button
  // on the late one. Nothing else in this test may report.
  EXPECT_EQ(clicks->codes, (std::vector<int>{91, 21}));
}

namespace studyfeed_voice_test {

// The texts a person sees in `view`: labels neither hidden nor inside a hidden view.
void shownTexts(const ui::View& view, std::vector<std::string>& texts) {
  // Leaves before the subviews are visited, so a hidden or fully transparent parent hides
  // everything beneath it, even subviews not hidden themselves.
  if (view.isHidden() || view.alpha() <= 0) return;
  if (auto* label = dynamic_cast<const ui::Label*>(&view)) {
    const std::string text = shownText(*label);
    if (!text.empty()) texts.push_back(text);
  }
  for (const auto& sub : view.subviews()) shownTexts(*sub, texts);
}

std::vector<std::string> shownTexts(const ui::View& view) {
  std::vector<std::string> texts;
  shownTexts(view, texts);
  return texts;
}

// Compares whole strings: a label that merely contains the text does not count.
bool holdsText(const std::vector<std::string>& texts, const std::string& text) {
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

}  // namespace studyfeed_voice_test

// The read-aloud cards: the result card holds the child's one recording and the plain score block;
// the late card only its two reminder lines. Neither has anything that reports to the screen.
TEST_F(StudyFeedVoice, TheReadAloudCardsShowTheReadingOrTheReminderAndReportNothing) {
  auto clicks = std::make_shared<SpokenClicks>();
  // learningDynaType 3 would give a spoken card the class average and the recommendation strip.
  // Setting it here shows that the read-aloud card keeps to the plain form all the same.
  const Json readJson = with(kSpoken, {{"homeworkType", "4"}, {"learningDynaType", "3"}, {"audioPath", "r.amr"},
                                       {"audioLength", 12000}});
  auto read = ZQVStudyDynamicReadTableViewCell::initWithStyle(ui::TableViewCellStyle::Default, "r0");
  read->setDelegate(clicks);
  player.playing = true;
  read->showCellDataModel(itemOf(readJson), "201");
  env.window().addSubview(read);
  // The card needs a place in the window and its full row height, since the taps at the end go
  // through window coordinates.
  read->setFrame({0, 0, env.window().bounds().width(), ZQVStudyDynamicReadTableViewCell::cellHeightModel(*itemOf(readJson))});
  env.window().layoutIfNeeded();

  auto voice = read->childReadView()->childVoiceView();
  EXPECT_FALSE(read->childReadView()->isHidden());
  EXPECT_EQ(voice->voiceUrls(), (std::vector<std::string>{"http://f/r.amr"}));
  EXPECT_EQ(voice->timeLabel()->text(), "12\"");
  EXPECT_EQ(voice->recordingType(), ZQVStudyDynamicPlayVoiceView::kPlaying) << "its own notice sounds: the stop button";
  EXPECT_FALSE(read->dashLine2()->isHidden());
  EXPECT_DOUBLE_EQ(read->dashLine2()->frame().y(), read->childReadView()->frame().maxY()) << "under the child's reading";
  EXPECT_FALSE(read->scoreView()->isHidden());
  EXPECT_EQ(read->scoreView()->keyLabel1()->text(), "成绩：") << "the plain score form";
  EXPECT_TRUE(read->recommendView()->isHidden());
  // The separator may be missing altogether or exist hidden; both pass.
  EXPECT_TRUE(!read->dashLine() || read->dashLine()->isHidden()) << "no notched separator shows";
  const auto resultTexts = shownTexts(*read->bgView());
  EXPECT_TRUE(holdsText(resultTexts, "听听孩子的朗读"));
  EXPECT_TRUE(holdsText(resultTexts, "成绩："));
  EXPECT_FALSE(holdsText(resultTexts, "本次作业 未能按时完成"));

  auto late = ZQVStudyDynamicReadTableViewCell::initUnfinishedWithStyle(ui::TableViewCellStyle::Default, "r2");
  late->setDelegate(clicks);
  const Json lateJson = with(kSpoken, {{"homeworkType", "4"}, {"learningDynaType", "2"}});
  late->showCellDataUnfinishedModel(itemOf(lateJson));
  env.window().addSubview(late);
  // Placed directly under the first card, so that the two do not overlap and a tap meant for one
  // cannot land on the other.
  late->setFrame({0, read->frame().maxY(), env.window().bounds().width(),
                  ZQVStudyDynamicReadTableViewCell::cellHeightUnfinishedModel(*itemOf(lateJson))});
  env.window().layoutIfNeeded();
  EXPECT_EQ(shownText(*late->remindLabel()), "本次作业 未能按时完成");
  EXPECT_EQ(late->remindLabel1()->text(), "下次请督促孩子按时完成作业");
  EXPECT_TRUE(late->childReadView()->isHidden());
  EXPECT_TRUE(late->dashLine2()->isHidden());
  EXPECT_FALSE(late->scoreView()) << "no score block";
  const auto lateTexts = shownTexts(*late->bgView());
  EXPECT_TRUE(holdsText(lateTexts, "本次作业 未能按时完成"));
  EXPECT_TRUE(holdsText(lateTexts, "下次请督促孩子按时完成作业"));
  for (const char* other : {"听听孩子的朗读", "成绩：", "去补练作业", "请督促孩子补练作业"})
    EXPECT_FALSE(holdsText(lateTexts, other)) << other << ": the late card says it in its two lines only";

  // Taps anywhere on either card report nothing to the screen.
  for (const auto& card : {std::static_pointer_cast<ui::View>(read), std::static_pointer_cast<ui::View>(late)}) {
    const auto frame = test::UiEnvironment::frameInWindow(*card);
    // Taps a grid from 5 inside the top left corner, every 10 down and every 20 across, so the
    // check does not depend on knowing where a button lies. Both cards have the delegate set, so
    // an empty list means they reported nothing, not that nobody listened.
    for (double y = frame.y() + 5; y < frame.maxY(); y += 10)
      for (double x = frame.x() + 5; x < frame.maxX(); x += 20) env.tapAt({x, y});
  }
  EXPECT_TRUE(clicks->codes.empty());
}
