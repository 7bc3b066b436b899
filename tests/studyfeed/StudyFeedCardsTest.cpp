/*
 * Fills the study feed's cards from model items and checks the texts, frames, colours and click
 * codes that come out. Most cases lay a few changed fields over the shared homework record, turn
 * the result into an item and show it in a view, often the same view for one case after another,
 * so that leftovers of an earlier fill would be caught. Card heights are checked twice over, once
 * on the laid-out card and once as computed from the model alone, because the two have to agree
 * for a row to fit its card. The last test also fetches a real picture from a local service and
 * follows the height change it causes back to the table.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include "StudyFeedFixture.h"
#include "StudyFeedTestParts.h"
#include "foundation/SmallViews.h"
#include "studyfeed/cards/ZQVBottomButtonView.h"
#include "studyfeed/cards/ZQVFunctionRecommendView.h"
#include "studyfeed/cards/ZQVScoreView.h"
#include "studyfeed/cards/ZQVStudyDynamicTableViewCell.h"
#include "studyfeed/cards/ZQVStudyDynamicTitleView.h"
#include "studyfeed/cards/ZQVUnfinishedView.h"
#include "studyfeed/cards/ZQVWrongExercisesPushTableViewCell.h"
#include "studyfeed/feed/ZQVStudyDynamicModel.h"
#include "sys/Json.h"
#include "sys/NotificationCenter.h"
#include "tools/service/FakeService.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

using sys::Json;

using namespace studyfeed_test;

namespace {

// Records the click codes cards report.
struct Clicks : ZQVStudyDynamicTableViewCellDelegate, ZQVWrongExercisesPushTableViewCellDelegate {
  // In the order of the taps, over both kinds of card, so one comparison checks the codes and
  // their sequence.
  std::vector<int> codes;
  void studyDynamicTableViewCell(ZQVStudyDynamicTableViewCell&, int code) override { codes.push_back(code); }
  void wrongExercisesPushTableViewCell(ZQVWrongExercisesPushTableViewCell&, int code) override { codes.push_back(code); }
};

// The base record of the homework cases. Numbers and numeric strings are mixed, and both have to
// be read. usedTime 125400 is in milliseconds, 2 minutes 5 seconds, against a class average of 45.
// learningDynaType is left out, so a case that depends on it sets it.
const Json kHomework = {{"studentRealName", "小明"}, {"teacherRealName", "王"},  {"homeworkName", "第一单元练习"},
                        {"releaseTime", "2019-12-30 08:00:00"}, {"homeworkType", "1"}, {"subject", "2"},
                        {"sendTime", "2016-03-05 08:30:00"}, {"score", 85},  {"usedTime", 125400},
                        {"wrongQuestionCnt", "3"}, {"rank", "5"}, {"rankChange", "2"}, {"scoreClsAvg", "86.5"},
                        {"usedTimeClsAvg", 45000}, {"unrevisedWrongQuesCnt", "2"}};

}  // namespace

class StudyFeedCards : public StudyFeedFixture {};

TEST_F(StudyFeedCards, TitleSaysWhatHappened) {
  struct Case {
    const char* type;
    // Sent as learningDynaType. With type 1 it turns the phrase: 1 reads as done, 2 as past due, 3
    // as ended.
    const char* kind;
    // Counts for type 1 alone, where it picks the icon and the bracketed name. Both 7 and the
    // non-number "abc" read as the other subject and have no icon.
    const char* subject;
    // Starts with a blank, because the student's name is put in front of it.
    std::string phrase;
    std::string icon;
  } const cases[] = {
      {"1", "3", "2", " 完成的同步作业[数学]已结束", "study_dynamic_icon_up_math"},
      {"1", "1", "7", " 完成了同步作业[其他]", ""},
      {"1", "1", "abc", " 完成了同步作业[其他]", ""},
      {"1", "2", "1", " 同步作业[语文]已过期", "study_dynamic_icon_up_chinese"},
      {"2", "1", "", " 完成了英语口语作业", "study_dynamic_icon_spoken"},
      {"2", "9", "", " 完成了作业", "study_dynamic_icon_spoken"},
      {"3", "1", "", " 完成了作业", "study_dynamic_icon_article"},
      {"3", "3", "", " 完成了作文作业", "study_dynamic_icon_article"},
      {"4", "2", "", " 朗读作业已过期", "study_dynamic_icon_read"},
      {"9", "1", "", " 完成了一篇作文", ""},
      {"", "5", "", " 完成了一篇作文", ""},
      {"5", "4", "", " 完成了一篇作文", "study_dynamic_icon_down"},
  };
  // One view takes the cases in turn, so an icon left from the case before would show up in the
  // next.
  auto view = std::make_shared<ZQVStudyDynamicTitleView>(ui::Rect{0, 0, 345, 100});
  for (const auto& c : cases) {
    auto item = itemOf(with(kHomework, {{"homeworkType", c.type}, {"learningDynaType", c.kind}, {"subject", c.subject}}));
    view->showTitleViewModel(*item);
    EXPECT_EQ(shownText(*view->studentTitleLabel()), "小明" + c.phrase) << c.type << "/" << c.kind;
    EXPECT_EQ(ZQVStudyDynamicTitleView::iconImageWithType(*item), c.icon);
    const auto& icon = view->homeworkTypeImageView()->frame();
    EXPECT_EQ(icon.maxX(), c.icon.empty() ? 345 - 0 : 345) << "flush with the top right corner";
    // Without an icon the view shrinks to no width at the corner, and does not keep an empty gap.
    EXPECT_EQ(icon.width() > 0, !c.icon.empty());
  }
}

TEST_F(StudyFeedCards, TitleNamesAndDates) {
  auto view = std::make_shared<ZQVStudyDynamicTitleView>(ui::Rect{0, 0, 345, 100});
  struct Case {
    // Laid over kHomework; an empty object shows the record as it stands.
    Json changes;
    std::string name;
    std::optional<std::string> assigned;  // nothing: hidden
  } const cases[] = {
      {Json::object(), "第一单元练习", "王老师 于2019年12月30日 布置"},
      {{{"releaseTime", "2016-03-05 08:30:00"}}, "第一单元练习", "王老师 于2016年03月05日 布置"},
      {{{"releaseTime", ""}}, "第一单元练习", std::nullopt},
      {{{"releaseTime", "2016-03"}}, "第一单元练习", std::nullopt},
      {{{"learningDynaType", "5"}, {"compositionName", "春天来了"}}, "春天来了", "王老师 于2019年12月30日 布置"},
  };
  for (const auto& c : cases) {
    auto item = itemOf(with(kHomework, c.changes));
    view->showTitleViewModel(*item);
    // With learningDynaType 5 the name is taken from compositionName, otherwise from homeworkName.
    EXPECT_EQ(view->homeworkNameLabel()->text(), c.name) << c.changes.dump();
    // Only a release time with a whole date can be shown: "" and "2016-03" both hide the line.
    EXPECT_EQ(view->publishTimeLabel()->isHidden(), !c.assigned);
    if (c.assigned) {
      EXPECT_EQ(view->publishTimeLabel()->text(), *c.assigned);
    }
  }
  // The assigned-by line is counted whether or not it shows.
  auto dated = itemOf(kHomework);
  auto undated = itemOf(with(kHomework, {{"releaseTime", ""}}));
  EXPECT_EQ(ZQVStudyDynamicTitleView::viewHeightModel(*dated), ZQVStudyDynamicTitleView::viewHeightModel(*undated));
  EXPECT_GT(ZQVStudyDynamicTitleView::viewHeightModel(*dated), ZQVStudyDynamicTitleView::viewHeightNoTimeModel(*dated));
  // Sixty wide letters do not fit on one line, so the computed height has to grow with the wrapped
  // name.
  auto longName = itemOf(with(kHomework, {{"homeworkName", std::string(60, 'W')}}));
  EXPECT_GT(ZQVStudyDynamicTitleView::viewHeightModel(*longName), ZQVStudyDynamicTitleView::viewHeightModel(*dated));
}

TEST_F(StudyFeedCards, StripStylesAndTaps) {
  auto strip = std::make_shared<ZQVBottomButtonView>(ui::Rect{0, 0, 290, 64});
  // Margins of 15 on each side: 290 - 30 = 260 wide, and 15 + 34 + 15 = 64 high. Until a style is
  // set the button has neither title nor colour.
  EXPECT_EQ(strip->button()->frame(), (ui::Rect{15, 15, 260, 34}));
  EXPECT_EQ(strip->button()->currentTitle(), "");
  EXPECT_FALSE(strip->button()->backgroundColor());
  struct Case {
    // The unlisted 99 looks the same as 11.
    int style;
    std::string title;
    ui::Color color;
  } const cases[] = {
      {10, "去岚舟网补练作业", ui::Color::rgb256(252, 97, 86)}, {11, "去岚舟网订正错题", ui::Color::rgb256(245, 166, 35)},
      {99, "去岚舟网订正错题", ui::Color::rgb256(245, 166, 35)}, {20, "再练一练", ui::Color::rgb256(74, 144, 226)},
      {21, "去补练作业", ui::Color::rgb256(252, 97, 86)},        {30, "查看作文详情", ui::Color::rgb256(74, 144, 226)},
      {40, "播放老师的讲解", ui::Color::rgb256(74, 144, 226)},
  };
  for (const auto& c : cases) {
    // The same strip is restyled each time, so each style has to set both title and colour, or the
    // one before would show through.
    strip->setButtonStyleWithType(c.style);
    EXPECT_EQ(strip->button()->currentTitle(), c.title) << c.style;
    EXPECT_EQ(strip->button()->backgroundColor(), c.color) << c.style;
  }
  int taps = 0;
  strip->addTarget([&taps] { ++taps; });
  tapButton(*strip->button());
  EXPECT_EQ(taps, 1);
}

TEST_F(StudyFeedCards, ScoreTimesAndPills) {
  struct Time {
    const char* ms;
    // Whole minutes and the seconds left over, with fractions cut off: 125400 ms is 125 s, so 2
    // and 5, and 59999 ms stays at 59 s. An empty time counts as 0. 3000000000 is beyond a 32-bit
    // signed integer and must still give 50000 minutes.
    int minutes, seconds;
  } const times[] = {{"59999", 0, 59}, {"60000", 1, 0}, {"125400", 2, 5}, {"", 0, 0}, {"3000000000", 50000, 0}};
  for (const auto& t : times) {
    EXPECT_EQ(ZQVScoreView::minutesOf(t.ms), t.minutes) << t.ms;
    EXPECT_EQ(ZQVScoreView::secondsOf(t.ms), t.seconds) << t.ms;
  }

  auto result = std::make_shared<ZQVScoreView>(ui::Rect{0, 0, 345, 10});
  // The view sets its own height; the 10 it was given is not kept.
  EXPECT_EQ(result->frame().height(), ZQVScoreView::viewHeight());
  result->showScoreViewWithModel(*itemOf(with(kHomework, {{"usedTime", 59999}})));
  EXPECT_EQ(shownText(*result->valueLabel(1)), "85分");
  // Below a minute the minutes are left out and not written as 0.
  EXPECT_EQ(shownText(*result->valueLabel(2)), "59秒");
  EXPECT_EQ(shownText(*result->valueLabel(3)), "3题");

  auto end = ZQVScoreView::initEndHomeworkWithFrame({0, 0, 345, 100});
  struct Case {
    Json changes;
    // The student's time, then the class average. A missing average reads as 0 seconds.
    std::string time;
    // The rise shows for a positive rankChange only: "0", "-3" and "" hide it. The unrevised count
    // needs wrong questions as well: in the last case it is still 2, but with wrongQuestionCnt at
    // 0 the pill is hidden.
    bool rise, unrevised;
  } const cases[] = {
      {Json::object(), "2分5秒/45秒", true, true},
      {{{"usedTimeClsAvg", 125400}, {"rankChange", "0"}}, "2分5秒/2分5秒", false, true},
      {{{"usedTimeClsAvg", ""}, {"rankChange", "-3"}, {"unrevisedWrongQuesCnt", "0"}}, "2分5秒/0秒", false, false},
      {{{"rankChange", ""}, {"wrongQuestionCnt", "0"}}, "2分5秒/45秒", false, false},
  };
  for (const auto& c : cases) {
    end->showScoreViewEndWithModel(*itemOf(with(kHomework, c.changes)));
    EXPECT_EQ(shownText(*end->valueLabel(3)), c.time) << c.changes.dump();
    EXPECT_EQ(!end->valueLabel(5)->isHidden(), c.rise) << c.changes.dump();
    EXPECT_EQ(!end->valueLabel(6)->isHidden(), c.unrevised) << c.changes.dump();
  }
  // Filled again from the plain record, since the last case above left both pills hidden.
  end->showScoreViewEndWithModel(*itemOf(kHomework));
  EXPECT_EQ(end->valueLabel(5)->text(), "  提升2名  ");
  EXPECT_EQ(end->valueLabel(6)->text(), "  未订正2题  ");
  EXPECT_EQ(shownText(*end->valueLabel(2)), "85/86.5分") << "the average as it came";

  // A comment moves the box down; the next item without one puts it back.
  auto commented = itemOf(with(kHomework, {{"commentSystem", "本次作业完成得很好，继续保持"}}));
  end->showScoreViewEndWithModel(*commented);
  // 15 is where the box starts when there is no comment.
  EXPECT_GT(end->bgView()->frame().y(), 15);
  end->showScoreViewEndWithModel(*itemOf(kHomework));
  EXPECT_EQ(end->bgView()->frame().y(), 15);
  EXPECT_EQ(end->commentLabel()->text(), "");
  EXPECT_GT(ZQVScoreView::viewHeightEndModel(*commented), ZQVScoreView::viewHeightEndModel(*itemOf(kHomework)) + 15);
}

TEST_F(StudyFeedCards, RecommendationsAndTheirHeights) {
  struct Case {
    // Type 2 has a colour of its own but no name; 7 and -1 have no name either and get yellow.
    int type;
    std::string name;
    ui::Color color;
  } const cases[] = {
      {0, "星桥讲堂", ui::Color::rgb256(252, 130, 121)}, {3, "我是词骁", ui::Color::rgb256(61, 203, 159)},
      {5, "语文朗读", ui::Color::yellow()},              {2, "", ui::Color::rgb256(157, 137, 241)},
      {7, "", ui::Color::yellow()},                      {-1, "", ui::Color::yellow()},
  };
  for (const auto& c : cases) {
    auto block = std::make_shared<ZQVFunctionRecommendView>(ui::Rect{0, 0, 345, 140}, c.type);
    EXPECT_EQ(block->nameLabel()->text(), c.name) << c.type;
    EXPECT_EQ(block->nameLabel()->textColor(), c.color);
    // With no name the caption is the bare question.
    EXPECT_EQ(block->introduceBtn()->currentTitle(), c.name + "是什么？");
    EXPECT_EQ(block->iconImageView()->frame().height(), 40);
    // The height a row reserves for this type has to be the height the block takes.
    EXPECT_EQ(block->frame().height(), ZQVFunctionRecommendView::viewHeightType(c.type)) << c.type;
    // One tap target over everything, the caption included.
    int taps = 0;
    block->addTarget([&taps] { ++taps; });
    // Two points inside the caption's corner: the hit must be the jump button, which lies over the
    // caption, or taps there would be lost.
    auto hit = block->hitTest({block->introduceBtn()->frame().x() + 2, block->introduceBtn()->frame().y() + 2}, nullptr);
    ASSERT_EQ(hit, block->jumpButton());
    tapButton(*block->jumpButton());
    EXPECT_EQ(taps, 1);
  }
}

TEST_F(StudyFeedCards, UnfinishedAdvice) {
  // Given a height of 10, which filling in the text replaces.
  auto block = std::make_shared<ZQVUnfinishedView>(ui::Rect{0, 10, 345, 10});
  block->upHomeworkRemindText();
  const double statement = block->unfinishedLabel()->frame().height();
  // The block grows with its texts: the advice, the statement and 50 points of spacing.
  EXPECT_EQ(block->frame().height(), block->remindLabel()->frame().height() + statement + 50);
  EXPECT_EQ(shownText(*block->unfinishedLabel()), "本次作业 未能按时完成");
  EXPECT_NE(shownText(*block->remindLabel()).find("电脑"), std::string::npos);
  auto spoken = std::make_shared<ZQVUnfinishedView>(ui::Rect{0, 10, 345, 10});
  spoken->spokenHomeworkRemindText();
  // Spoken homework gets a shorter advice that does not mention the computer.
  EXPECT_EQ(shownText(*spoken->remindLabel()), "请督促孩子补练作业");
}

// Takes a device profile in place of the usual fixture, so its test builds its own environment for
// that screen.
class StudyFeedCardSizes : public ::testing::TestWithParam<const sys::DeviceProfile*> {};

TEST_P(StudyFeedCardSizes, HomeworkCardsAreAsHighAsTheirRows) {
  // Made before the cards, so that they are laid out for the screen under test.
  test::UiEnvironment env(*GetParam());
  const std::string longName(40, 'W');
  struct Case {
    const char* name;
    Json changes;
  } const cases[] = {
      {"plain", Json::object()},
      {"no wrong questions", {{"wrongQuestionCnt", "0"}}},
      {"comment", {{"commentSystem", "本次作业完成得很好，继续保持，下次争取更好的成绩"}}},
      {"long name", {{"homeworkName", longName + " " + longName}}},
      {"no date", {{"releaseTime", ""}}},
  };
  for (const auto& c : cases) {
    auto item = itemOf(with(kHomework, c.changes));
    auto result = ZQVStudyDynamicTableViewCell::initWithStyle(ui::TableViewCellStyle::Default, "r");
    result->showCellDataModel(item);
    // The table asks for the row height from the model before it has a cell. Were it smaller than
    // the card the bottom would be cut off, and were it larger a gap would show.
    EXPECT_DOUBLE_EQ(result->bgView()->frame().maxY(), ZQVStudyDynamicTableViewCell::cellHeightModel(*item)) << c.name;
    auto end = ZQVStudyDynamicTableViewCell::initEndWithStyle(ui::TableViewCellStyle::Default, "e");
    end->showCellDataEndModel(item);
    // The row counts the half-point rule under the title once more.
    EXPECT_NEAR(end->bgView()->frame().maxY(), ZQVStudyDynamicTableViewCell::cellHeightEndModel(*item), 0.5) << c.name;
    auto unfinished = ZQVStudyDynamicTableViewCell::initUnfinishedWithStyle(ui::TableViewCellStyle::Default, "u");
    unfinished->showCellDataUnfinishedModel(item);
    EXPECT_DOUBLE_EQ(unfinished->bgView()->frame().maxY(), ZQVStudyDynamicTableViewCell::cellHeightUnfinishedModel(*item))
        << c.name;
    // The three kinds of card share the title and its rule, so one check serves them.
    for (const auto* card : {result.get(), end.get(), unfinished.get()}) {
      const auto rule = card->line()->frame();
      EXPECT_EQ(rule, ui::Rect(0, card->titelView()->frame().maxY(), card->bgView()->frame().width(), 0.5))
          << c.name << ": the rule right under the title, across the card";
    }
  }
  auto item = itemOf(kHomework);
  auto noWrong = itemOf(with(kHomework, {{"wrongQuestionCnt", ""}}));
  // An empty count is treated like "0": the card loses its button strip, the 64 points the strip
  // is given in StripStylesAndTaps.
  EXPECT_EQ(ZQVStudyDynamicTableViewCell::cellHeightModel(*item) - ZQVStudyDynamicTableViewCell::cellHeightModel(*noWrong),
            64);
}

// The parameters are addresses, so the profiles behind them have to live as long as the test run.
// A small and a large screen are used, as text wraps differently on them.
INSTANTIATE_TEST_SUITE_P(Screens, StudyFeedCardSizes,
                         ::testing::Values(&sys::DeviceProfile::iPhone5(), &sys::DeviceProfile::iPhone6Plus()));

TEST_F(StudyFeedCards, HomeworkCardsReportTheirCodes) {
  auto clicks = std::make_shared<Clicks>();
  auto item = itemOf(kHomework);
  auto result = ZQVStudyDynamicTableViewCell::initWithStyle(ui::TableViewCellStyle::Default, "r");
  result->showCellDataModel(item);
  EXPECT_EQ(result->buttonView()->button()->currentTitle(), "去岚舟网订正错题");
  auto end = ZQVStudyDynamicTableViewCell::initEndWithStyle(ui::TableViewCellStyle::Default, "e");
  end->showCellDataEndModel(item);
  auto unfinished = ZQVStudyDynamicTableViewCell::initUnfinishedWithStyle(ui::TableViewCellStyle::Default, "u");
  unfinished->showCellDataUnfinishedModel(item);
  EXPECT_EQ(unfinished->buttonView()->button()->currentTitle(), "去岚舟网补练作业");

  // Without a delegate nothing happens.
  tapButton(*result->buttonView()->button());
  // Set only now, after the tap above, whose code must therefore be absent from the list below.
  for (const auto& cell : {result, end, unfinished}) cell->setDelegate(clicks);
  tapButton(*result->buttonView()->button());
  tapButton(*end->recommendView()->jumpButton());
  tapButton(*unfinished->buttonView()->button());
  // 11 and 10 are also the numbers of the strip styles on those two cards; 90 comes from the
  // recommendation block.
  EXPECT_EQ(clicks->codes, (std::vector<int>{11, 90, 10}));

  // A result without wrong questions has neither strip nor dashes.
  result->showCellDataModel(itemOf(with(kHomework, {{"wrongQuestionCnt", "0"}})));
  // The same card showed both a moment ago, so this also checks that a refill hides them.
  EXPECT_TRUE(result->buttonView()->isHidden());
  EXPECT_TRUE(result->dashLine()->isHidden());
  // Taken from sendTime, with the seconds dropped.
  EXPECT_EQ(result->dateLabel()->text(), "2016年03月05日 08:30");
}

TEST_F(StudyFeedCards, ExplanationCardTakesThePicturesProportions) {
  fake::FakeService service;
  ASSERT_TRUE(service.start()) << service.startError();
  // 400 by 300 gives a ratio of 0.75, which the expected height further down rests on.
  QImage picture(400, 300, QImage::Format_RGB32);
  picture.fill(Qt::red);
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  picture.save(&buffer, "PNG");
  service.serveFile("/files/q1.png", std::string(png.constData(), static_cast<std::size_t>(png.size())));

  int reloads = 0;
  Json info;
  // Serves only as the object the registration is tied to; its value is not read.
  auto observer = std::make_shared<int>(0);
  sys::NotificationCenter::defaultCenter().addObserver(observer, "ReloadTableView", [&](const sys::Notification& n) {
    ++reloads;
    info = n.userInfo();
  });
  // The picture's address is the domain followed by questionImg, so the domain has to end in a
  // slash.
  auto item = itemOf({{"teacherRealName", "王"}, {"studentRealName", "小明"}, {"learningDynaType", "7"},
                      {"dataServerDomain", service.url() + "/"}, {"questionImg", "files/q1.png"},
                      {"sendTime", "2016-03-05 08:30:00"}});
  // Before the picture's size is known the row gets a fixed height.
  EXPECT_EQ(ZQVWrongExercisesPushTableViewCell::cellHeightWithModel(*item), 220);
  auto clicks = std::make_shared<Clicks>();
  auto cell = std::make_shared<ZQVWrongExercisesPushTableViewCell>(ui::TableViewCellStyle::Default, "w");
  cell->setDelegate(clicks);
  cell->showCellWithModel(item);
  cell->showCellWithModel(item);  // a table may fill a row twice before its picture comes
  EXPECT_EQ(shownText(*cell->titleLabel()), "王 老师为 小明讲解了错题");
  EXPECT_EQ(cell->buttonView()->button()->currentTitle(), "") << "no style before the picture is laid out";
  env.runUntilIdle();
  // The picture is fitted to the card's width of 345: 300 / 400 * 345 = 258.75. The height is kept
  // on the item, where the row height is worked out from.
  EXPECT_DOUBLE_EQ(item->imageHeight, 258.75);
  // Filled twice, but the table is asked to reload once.
  EXPECT_EQ(reloads, 1);
  // The notice carries the height as text with six decimals.
  EXPECT_EQ(info["imageHeight"], "258.750000");
  // 258.75 for the picture and 164 for the rest of the card.
  EXPECT_DOUBLE_EQ(ZQVWrongExercisesPushTableViewCell::cellHeightWithModel(*item), 422.75);
  EXPECT_NEAR(cell->bgView()->frame().maxY(), 422.75, 0.5) << "the rule under the headline is half a point";
  EXPECT_EQ(cell->line()->frame(), ui::Rect(0, 56, cell->bgView()->frame().width(), 0.5));
  EXPECT_EQ(cell->line()->backgroundColor(), ui::Color::rgb256(204, 204, 204));
  // The rule lies at 56 and is half a point high, so the picture starts at 56.5.
  EXPECT_EQ(cell->exerciseImageView()->frame().y(), 56.5) << "the picture right under the rule";
  EXPECT_EQ(cell->buttonView()->button()->currentTitle(), "播放老师的讲解");
  tapButton(*cell->buttonView()->button());
  // The explanation card has a code of its own, apart from the 10, 11 and 90 of the homework
  // cards.
  EXPECT_EQ(clicks->codes, (std::vector<int>{12}));

  // The same picture again changes nothing; a missing one keeps the placeholder and posts nothing.
  cell->showCellWithModel(item);
  env.runUntilIdle();
  // The item already holds this height, so there is nothing to tell the table. A notice on each
  // fill would make it reload without end, as each reload fills the row again.
  EXPECT_EQ(reloads, 1);
  for (const char* path : {"files/missing.png", "/etc/passwd"}) {
    // The first path gets the service's address and is not found there; the second is left with no
    // domain, and neither yields a picture.
    auto broken = itemOf({{"dataServerDomain", path[0] == '/' ? "" : service.url() + "/"}, {"questionImg", path}});
    cell->showCellWithModel(broken);
    env.runUntilIdle();
    EXPECT_EQ(reloads, 1) << path;
    EXPECT_EQ(cell->exerciseImageView()->image(), ui::Image::named("question_placeholder_image")) << path;
    const auto placeholder = ui::Image::named("question_placeholder_image")->size();
    EXPECT_DOUBLE_EQ(broken->imageHeight, placeholder.height / placeholder.width * 345) << "the placeholder's proportions";
  }
}
