/*
 * Runs the homework rows, the details screen, the finished and expired history and the unfinished
 * list inside a simulated app. Replies are registered by service path before the step that asks
 * for them, then runUntilIdle lets the requests finish and advance moves the app's clock for
 * animations and pauses. The tests read back label texts, colours, row counts and the requests the
 * fake service recorded. Deadlines are made with at(), relative to the app's clock, so remaining
 * times come out the same on every run. The same record fields pass through rows, header and
 * content cards, whose looks depend on homework type and on whether the work is open, finished or
 * expired.
 */
#include <gtest/gtest.h>

#include "HomeworkAppFixture.h"
#include "accounts/ZQVUserInfoModel.h"
#include "accounts/screens/ZQVScanQrcodeViewController.h"
#include "foundation/ZQVNODataErrView.h"
#include "homework/ZQVChildHomeWorkStatisticalModel.h"
#include "homework/screens/ZQVFinishedHomeWorkViewController.h"
#include "homework/screens/ZQVHistoryHomeworkListTableViewCell.h"
#include "homework/screens/ZQVHistoryHomeworkViewController.h"
#include "homework/screens/ZQVHomeworkDetailsCotentTableViewCell.h"
#include "homework/screens/ZQVHomeworkDetailsHeadView.h"
#include "homework/screens/ZQVHomeworkDetailsViewController.h"
#include "homework/screens/ZQVLineDownHomeWorkDetailsViewController.h"
#include "homework/screens/ZQVOutTimeUpHomeWorkViewController.h"
#include "homework/screens/ZQVRemainHomeworkTableViewCell.h"
#include "homework/screens/ZQVUnFinishedHomeWorkListViewController.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableView.h"

using sys::Json;
using Head = ZQVHomeworkDetailsHeadView;

namespace {

// Builds records through the real parser, so fields a test leaves out carry the parser's defaults,
// for instance type "1" and subject "1".
HomeWorkPtr record(const Json& fields) { return ZQVChildUpHomeWorkModel::initWithDictionary(fields); }

// The id is the one the service must receive as studentUserId when a screen loads data for this
// child.
std::shared_ptr<ZQVUserInfoModel> childModel() {
  auto child = std::make_shared<ZQVUserInfoModel>();
  child->userId = "30001";
  child->realName = "李小明";
  return child;
}

}  // namespace

// --- Rows ---

class HomeworkRowsScreen : public HomeworkAppFixture {};

TEST_F(HomeworkRowsScreen, RemainBadgeTellsTheTimeLeftOnOrangeOrRed) {
  // Time left is shown in one unit, cut down: 2 days 5 hours gives 2 days, 30 min 5 s gives 30
  // minutes. 24 h 59 min still reads as 24 hours, so days do not begin at exactly one day. The
  // badge is orange at 3 hours and red at 2, and a deadline already past reads 0 minutes instead
  // of a negative number.
  struct Case {
    double seconds;
    const char* text;
    ui::Color colour;
  } cases[] = {{2 * 86400 + 5 * 3600, "剩余2天", Head::orange()}, {24 * 3600 + 59 * 60, "剩余24小时", Head::orange()},
               {3 * 3600, "剩余3小时", Head::orange()},          {2 * 3600, "剩余2小时", Head::red()},
               {30 * 60 + 5, "剩余30分钟", Head::red()},         {-600, "剩余0分钟", Head::red()}};
  // One cell is used for all cases, as a table reuses its rows, so text or colour left over from
  // the previous case would be noticed.
  ZQVRemainHomeworkTableViewCell cell(ui::TableViewCellStyle::Default, "r");
  for (const auto& c : cases) {
    cell.showCell(*record({{"homeworkType", "1"}, {"endTime", at(c.seconds)}}));
    EXPECT_EQ(cell.timeRemainLabel()->text(), c.text);
    EXPECT_TRUE(test::near(*cell.timeRemainLabel()->backgroundColor(), c.colour)) << c.text;
  }
  cell.showCell(*record({{"endTime", ""}}));
  EXPECT_EQ(cell.timeRemainLabel()->text(), "剩余0分钟") << "an unreadable deadline";
  EXPECT_EQ(ZQVRemainHomeworkTableViewCell::CellH(), 76);
}

TEST_F(HomeworkRowsScreen, RemainRowTextsIconsAndAttachmentMark) {
  ZQVRemainHomeworkTableViewCell cell(ui::TableViewCellStyle::Default, "r");
  // Offline homework takes its title from the content and not from the name "x", and its flag
  // decides what is asked for: 2 pictures, 3 a recording. The picture list is empty, so the audio
  // entry alone must bring up the attachment mark.
  cell.showCell(*record({{"homeworkType", "99"}, {"offHomeworkFlag", "2"}, {"subject", "3"}, {"homeworkContent", "拍照"},
                         {"homeworkName", "x"}, {"teacherAttach", {{"image", Json::array()}, {"audio", {{{"url", "u"}}}}}}}));
  EXPECT_EQ(cell.titleLabel()->text(), "拍照");
  EXPECT_EQ(cell.typeLabel()->text(), "线下作业 需要图片");
  EXPECT_EQ(ZQVRemainHomeworkTableViewCell::iconName(*record({{"homeworkType", "99"}})), "down_homework_image_homewrkList_icon");
  EXPECT_FALSE(cell.attIconImageView()->isHidden());
  // The same cell now shows online homework without attachments: the title comes from the name,
  // and the mark of the previous record has to be hidden explicitly.
  cell.showCell(*record({{"homeworkType", "1"}, {"subject", "2"}, {"homeworkName", "两位数"}}));
  EXPECT_EQ(cell.titleLabel()->text(), "两位数");
  EXPECT_EQ(cell.typeLabel()->text(), "同步作业[数学]");
  EXPECT_TRUE(cell.attIconImageView()->isHidden()) << "a reused row drops the mark";
  EXPECT_EQ(ZQVRemainHomeworkTableViewCell::iconName(*record({{"homeworkType", "4"}})), "uphomework_homework_icon");
  EXPECT_EQ(ZQVRemainHomeworkTableViewCell::iconName(*record({{"homeworkType", "2"}})), "spoken_homework_spk_list_image");
  EXPECT_EQ(ZQVRemainHomeworkTableViewCell::homeWorkSubjectType(*record({{"homeworkType", "99"}, {"offHomeworkFlag", "3"}})),
            "线下作业 需要录音");

  ZQVUnFinishedHomeWorkTableViewCell plain(ui::TableViewCellStyle::Value1, "u");
  // The record names no teacher, so the label keeps its prefix with nothing after it. This row
  // also writes a space before the time, unlike the badge of the other row.
  plain.showCell(*record({{"homeworkName", "作业"}, {"endTime", at(7200)}}));
  EXPECT_EQ(plain.teacherLabel()->text(), "布置老师：");
  EXPECT_EQ(plain.homeWorkTime()->text(), "剩余 2小时");
}

TEST_F(HomeworkRowsScreen, HistoryRowScorePillsByBandAndPracticePills) {
  ZQVHistoryHomeworkListTableViewCell cell(ui::TableViewCellStyle::Default, "h");
  // Scores around the band edges: 90 and up is green, 89 blue, 60 orange, and everything below 60
  // red. An empty score and a negative one fall into the red band too, and the pill is still shown
  // for them.
  struct Case {
    const char* score;
    ui::Color colour;
  } cases[] = {{"100", Head::green()}, {"90", Head::green()}, {"89", Head::blue()},
               {"60", Head::orange()}, {"59", Head::red()},   {"", Head::red()}, {"-5", Head::red()}};
  for (const auto& c : cases) {
    cell.showCell(*record({{"homeworkType", "1"}, {"publishCount", "34"},
                           {"scoreRanks", {{{"score", c.score}, {"rank", "5"}}}}}));
    ASSERT_FALSE(cell.scoreLabel()->isHidden()) << c.score;
    // The pill joins score, rank and the number of children given the homework, so score 90 with
    // rank 5 of 34 reads "90分 5/34".
    EXPECT_EQ(cell.scoreLabel()->attributedText()->string(), std::string(c.score) + "分 5/34");
    // The first run of the attributed text holds the score, which is where the band colour goes.
    EXPECT_TRUE(test::near(*cell.scoreLabel()->attributedText()->runs[0].color, c.colour)) << c.score;
    EXPECT_EQ(Head::scoreGetColor(c.score), c.colour) << c.score;
  }
  cell.showCell(*record({{"homeworkType", "1"}}));
  EXPECT_TRUE(cell.scoreLabel()->isHidden()) << "no ranks, no pill";
  // Type 3 gets no pill even though a score is present, so the type is decisive here and not just
  // the ranks.
  cell.showCell(*record({{"homeworkType", "3"}, {"scoreRanks", {{{"score", "90"}}}}}));
  EXPECT_TRUE(cell.scoreLabel()->isHidden());

  // Expired rows use the same label for an invitation to practise in place of a score, and need no
  // ranks for it.
  cell.showOutTiemCell(*record({{"homeworkType", "2"}}));
  EXPECT_FALSE(cell.scoreLabel()->isHidden());
  EXPECT_EQ(cell.scoreLabel()->text(), "去练练");
  // The teacher's picture takes the place of the pill; the cell showed the pill a moment ago, so
  // this also proves that it is taken away on reuse.
  cell.showOutTiemCell(*record({{"homeworkType", "1"}, {"teacherAttach", {{"image", {{{"url", "u"}}}}}}}));
  EXPECT_TRUE(cell.scoreLabel()->isHidden()) << "the mark or the pill, never both";
  EXPECT_FALSE(cell.attIconImageView()->isHidden());

  // With flag 3 the student's mark appears although the record has no student attachment, whereas
  // flag 2 without pictures hides it again below.
  cell.showCell(*record({{"homeworkType", "99"}, {"offHomeworkFlag", "3"}, {"homeworkContent", "背诵"}}));
  EXPECT_FALSE(cell.studentAttIconImageView()->isHidden());
  EXPECT_EQ(cell.titleLabel()->text(), "背诵");
  EXPECT_EQ(cell.detailsLabel()->text(), "线下作业");
  cell.showCell(*record({{"homeworkType", "99"}, {"offHomeworkFlag", "2"}}));
  EXPECT_TRUE(cell.studentAttIconImageView()->isHidden()) << "no pictures handed in";
}

TEST_F(HomeworkRowsScreen, DayRowsAndPlainRows) {
  // The date is taken from the app's clock, so the row must say "today". A date on another day
  // gets its weekday instead, as 2026-02-25 does, a Wednesday.
  const std::string today = at(0).substr(0, 10);
  EXPECT_EQ(ZQVHistoryHomeworkListTableViewCell::dayRowText(today), "今天, " + today.substr(5, 2) + "月" + today.substr(8, 2) + "日");
  EXPECT_EQ(ZQVHistoryHomeworkListTableViewCell::dayRowText("2026-02-25"), "星期三, 02月25日");
  EXPECT_EQ(ZQVHistoryHomeworkListTableViewCell::timeCellH(), 35);
  EXPECT_EQ(ZQVHistoryHomeworkListTableViewCell::showTimeCellView(today)->frame().size.height, 35);

  // Drops the century and the seconds and turns dashes into dots. Shorter input gives whatever
  // part is there, and a single character gives an empty string.
  EXPECT_EQ(ZQVOutTimeUpHomeWorkTableViewCell::shortTime("2015-12-05 10:00:00"), "15.12.05 10:00");
  EXPECT_EQ(ZQVOutTimeUpHomeWorkTableViewCell::shortTime("2015-12"), "15.12") << "never read past its end";
  EXPECT_EQ(ZQVOutTimeUpHomeWorkTableViewCell::shortTime("2"), "");
  // The bands of this row differ from the history row's: 61 is already green here, while the
  // history row paints even 89 blue. The two colour functions are not interchangeable.
  EXPECT_EQ(ZQVFinishedHomeWorkTableViewCell::scoreColor("60"), Head::orange());
  EXPECT_EQ(ZQVFinishedHomeWorkTableViewCell::scoreColor("61"), Head::green());
  ZQVFinishedHomeWorkTableViewCell finished(ui::TableViewCellStyle::Default, "f");
  finished.showCell(*record({{"homeworkName", "x"}, {"publishCount", "34"}, {"scoreRanks", {{{"score", "98"}, {"rank", "5"}}}}}));
  EXPECT_EQ(finished.rankLabel()->text(), "排名： 5/34");
}

// --- Details ---

class HomeworkDetailsScreen : public HomeworkAppFixture {
 protected:
  // The state, record and child are set before the screen is shown, because showing it builds the
  // header and may start a request. The state (0 open, 1 finished, 2 expired) goes in through
  // setHomeworkType and is separate from the record's own homeworkType. Each call replaces the
  // navigation controller of the one before.
  std::shared_ptr<ZQVHomeworkDetailsViewController> open(int state, const Json& fields) {
    auto screen = std::make_shared<ZQVHomeworkDetailsViewController>();
    screen->setHomeworkType(state);
    screen->setHomeModel(record(fields));
    screen->setStudentModel(childModel());
    navigation = std::make_shared<ui::NavigationController>(screen);
    app.show(navigation);
    app.runUntilIdle();
    return screen;
  }
  // A missing label and a label without text both give an empty string, so the case tables can
  // write "no tag" as "".
  std::string tag(const std::shared_ptr<ZQVHomeworkDetailsViewController>& screen) {
    auto label = screen->headView()->scoreLabel();
    return label && label->attributedText() ? label->attributedText()->string() : "";
  }
  // Same idea for the button: no button at all reads as an empty title.
  std::string button(const std::shared_ptr<ZQVHomeworkDetailsViewController>& screen) {
    return screen->bottomButton() ? screen->bottomButton()->titleForState(ui::ControlState::Normal) : "";
  }
  std::shared_ptr<ui::NavigationController> navigation;
};

TEST_F(HomeworkDetailsScreen, StateTypeAndCompletionDecideTagRowAndButton) {
  // Three wrong answers are what makes the correction button appear in the finished cases. The
  // reply stays registered and serves both of them.
  service().reply("/001/10/5", fake::Reply::result(1, "", {{"usedTime", 125000}, {"errorCnt", "3"}}));
  struct Case {
    int state;
    const char* type;
    // Null means the key is left out of the record altogether, which the loop below takes care of;
    // the parser would otherwise see a value that is present.
    Json ranks;
    const char* tag;
    // The content row is there for open and expired homework, and for finished homework of type 1
    // once its completion has arrived. Finished types 3 and 4 have nothing to show, hence 0 rows
    // and no button.
    int rows;
    const char* button;
  } cases[] = {
      {0, "1", nullptr, "", 1, "扫码做作业"},
      {0, "3", nullptr, "", 1, "扫码做作业"},
      {2, "1", nullptr, "未完成作业", 1, "扫码补练作业"},
      {1, "1", Json::array({{{"score", "95"}, {"rank", "3"}}}), "95分 3/34 ", 1, "去岚舟网订正错题"},
      {1, "1", nullptr, "", 1, "去岚舟网订正错题"},
      {1, "3", nullptr, "", 0, ""},
      {1, "4", nullptr, "", 0, ""},
  };
  for (const auto& c : cases) {
    Json fields = {{"homeworkId", "h-1"}, {"homeworkType", c.type}, {"publishCount", "34"}, {"endTime", at(7200)},
                   {"sysTime", at(0)}};
    if (!c.ranks.is_null()) fields["scoreRanks"] = c.ranks;
    auto screen = open(c.state, fields);
    const std::string what = std::to_string(c.state) + "/" + c.type;
    EXPECT_EQ(tag(screen), c.tag) << what;
    EXPECT_EQ(screen->tableViewNumberOfRowsInSection(*screen->tableview(), 0), c.rows) << what;
    EXPECT_EQ(button(screen), c.button) << what;
  }
  const auto asked = service().requestsTo("/001/10/5");
  // Two of the cases are finished with type 1, which accounts for the two requests; one more would
  // mean that another state or type had started loading.
  ASSERT_EQ(asked.size(), 2u) << "only finished synchronous homework loads its completion";
  EXPECT_EQ(asked[0].params, (Json{{"homeworkId", "h-1"}, {"studentUserId", "30001"}, {"homeworkType", "1"}}));
}

TEST_F(HomeworkDetailsScreen, NoWrongAnswersNoButtonAndAFailureShowsOnlyTheHeader) {
  // With no wrong answers there is nothing to correct, so the button goes while the result row
  // stays.
  service().reply("/001/10/5", fake::Reply::result(1, "", {{"usedTime", 1000}, {"errorCnt", "0"}}));
  auto screen = open(1, {{"homeworkType", "1"}});
  EXPECT_EQ(screen->tableViewNumberOfRowsInSection(*screen->tableview(), 0), 1);
  EXPECT_EQ(button(screen), "");
  // A failed load, or one refused with a message of the service's: the header alone, no notice.
  for (const auto& reply : {fake::Reply::withStatus(500), fake::Reply::result(0, "作业不存在")}) {
    service().reply("/001/10/5", reply);
    screen = open(1, {{"homeworkType", "1"}});
    EXPECT_EQ(screen->tableViewNumberOfRowsInSection(*screen->tableview(), 0), 0);
    EXPECT_EQ(button(screen), "");
    // Gives a notice time to appear before its absence is checked; the history test for failures
    // waits as long and does find its message.
    app.advance(0.7);
    app.runUntilIdle();
    EXPECT_FALSE(app.findByText("网络异常稍后重试"));
    EXPECT_FALSE(app.findByText("作业不存在"));
    EXPECT_TRUE(app.findByText("作业详情")) << "the screen stays";
    EXPECT_FALSE(screen->hud()) << "the wait overlay closes";
  }
}

TEST_F(HomeworkDetailsScreen, TheButtonOpensTheScannerForThePage) {
  // The deadline lies two hours after both the app's clock and the server time, so the header
  // shows remaining time and the screen offers the scan button.
  auto screen = open(0, {{"homeworkId", "h-7"}, {"homeworkType", "1"}, {"homeworkName", "第三单元"}, {"realName", "张"},
                         {"endTime", at(7200)}, {"sysTime", at(0)}});
  EXPECT_TRUE(app.findByText("作业详情"));
  EXPECT_TRUE(app.findByText("第三单元"));
  EXPECT_TRUE(app.findByText("剩余2小时"));
  EXPECT_TRUE(app.findByText("温馨提示:"));
  auto shot = app.snapshot();
  // The colour is read from the rendered picture and not from the view's property, so a button
  // that is covered or never drawn would fail here.
  ui::Point edge = test::UiEnvironment::centerInWindow(*screen->bottomButton());
  edge.x = 8;  // clear of the title
  const ui::Color atButton = test::UiEnvironment::colorAt(shot, edge);
  EXPECT_TRUE(test::near(atButton, Head::blue()));
  app.tap(*screen->bottomButton());
  app.runUntilIdle();
  // The scanner must be on top of the same navigation stack; the cast gives null if any other
  // screen was opened.
  auto scanner = std::dynamic_pointer_cast<ZQVScanQrcodeViewController>(navigation->topViewController());
  ASSERT_TRUE(scanner);
  EXPECT_EQ(scanner->pageType(), 13);
  EXPECT_TRUE(app.findByText("扫码做作业"));
}

TEST_F(HomeworkDetailsScreen, HeaderPillTagsAndColours) {
  // Builds a header without a screen around it. The last argument is the spoken grade, 0 meaning
  // none.
  auto head = [&](int state, const Json& fields, int grade = 0) {
    return Head::initWithFrame({0, 0, 375, 100}, record(fields), state, grade);
  };
  EXPECT_EQ(head(2, {{"endTime", "2026-01-01 08:00:00"}, {"sysTime", "2026-03-01 08:00:00"}})->statusLabel()->text(), "已结束");
  // Two clocks are involved: whether the homework has ended is decided against sysTime, but the
  // time left counts from the app's clock. Here the deadline equals sysTime and two hours are
  // still shown.
  EXPECT_EQ(head(0, {{"endTime", at(7200)}, {"sysTime", at(7200)}})->statusLabel()->text(), "剩余2小时")
      << "a deadline equal to the server's time has not passed";
  // The change of colour sits at exactly three hours: 10800 s is still orange, one second less is
  // red.
  EXPECT_EQ(Head::timeGetClor(at(10800)), Head::orange());
  EXPECT_EQ(Head::timeGetClor(at(10799)), Head::red());
  // Grades 4 and 3 stand for A and B; 0 and 5 lie outside the known range and give a question mark
  // rather than a letter.
  EXPECT_EQ(Head::spokenScoreGetText(0), "?");
  EXPECT_EQ(Head::spokenScoreGetText(5), "?");
  EXPECT_EQ(Head::spokenScoreGetText(4), "A");
  // An open spoken homework without a grade, or with a negative one, has no label at all. Once
  // expired, the label exists regardless and says the work was not done.
  EXPECT_FALSE(head(0, {{"homeworkType", "2"}}, 0)->scoreLabel());
  EXPECT_FALSE(head(0, {{"homeworkType", "2"}}, -1)->scoreLabel());
  EXPECT_EQ(head(2, {{"homeworkType", "2"}}, 0)->scoreLabel()->attributedText()->string(), "未完成作业");
  auto grade = head(0, {{"homeworkType", "2"}}, 3);
  EXPECT_EQ(grade->scoreLabel()->attributedText()->string(), "成绩 B");
  EXPECT_EQ(*grade->scoreLabel()->backgroundColor(), Head::blue());
  EXPECT_EQ(grade->scoreLabel()->frame().size.width, 90);
  // A grade above the range still creates the label, in red, unlike a grade of 0 or below.
  EXPECT_EQ(*head(0, {{"homeworkType", "2"}}, 5)->scoreLabel()->backgroundColor(), Head::red());
  EXPECT_EQ(head(0, {{"homeworkName", "短"}})->frame().size.height, 100) << "a one-line title keeps 100";
  std::string longTitle;
  // Two thousand characters are far more than fit, so the title reaches its height limit.
  for (int i = 0; i < 400; ++i) longTitle += "很长的标题";
  auto tall = head(0, {{"homeworkName", longTitle}});
  const double title = tall->nameLabel()->frame().size.height;
  EXPECT_LE(title, 400) << "measured within 400 points";
  EXPECT_GT(title, 300);
  // The base height of 100 already holds a title of 30 points, so only the excess is added: a
  // title of 400 points gives a header of 470.
  EXPECT_EQ(tall->frame().size.height, 100 + title - 30);
}

TEST_F(HomeworkDetailsScreen, ContentRowCards) {
  ZQVHomeworkDetailsCotentTableViewCell cell(ui::TableViewCellStyle::Default, "c");
  auto complete = record({{"usedTime", "125000"}, {"errorCnt", "0"}});
  // The arguments are the state, the loaded completion and the record. A full score with no wrong
  // answers leaves no advice to give, so the card ends after the score panel.
  cell.showElementWithHomeworkType(1, complete, record({{"scoreRanks", {{{"score", "100"}}}}}));
  EXPECT_EQ(cell.detailsView()->frame().size.height, 116) << "the score panel only";
  EXPECT_FALSE(cell.warmTipsLabel());
  cell.showElementWithHomeworkType(1, complete, record(Json::object()));
  ASSERT_TRUE(cell.warmTipsLabel());
  // The tips follow the score panel: a margin of 15, the 86 points of the panel and a gap of 20
  // put them at 121.
  EXPECT_EQ(cell.warmTipsLabel()->frame().y(), 15 + 86 + 20);
  // The old card has to be removed before the new one goes in, or reused rows would pile up cards
  // on top of each other.
  EXPECT_EQ(cell.contentView()->subviews().size(), 1u) << "a reused row keeps one card";
  // Open homework has no completion yet, so the cell has to accept null here and show the tips of
  // state 0.
  cell.showElementWithHomeworkType(0, nullptr, record(Json::object()));
  EXPECT_EQ(cell.warmTipsLabelDetail()->attributedText()->string(),
            ZQVHomeworkDetailsCotentTableViewCell::warmTipsText(0));
  EXPECT_NE(ZQVHomeworkDetailsCotentTableViewCell::warmTipsText(2).find("补练作业"), std::string::npos);
  // An unknown state gives empty text, so the lookup needs no range check by its callers.
  EXPECT_EQ(ZQVHomeworkDetailsCotentTableViewCell::warmTipsText(7), "");
  EXPECT_EQ(cell.frame().size.height, 100);
  EXPECT_EQ(ZQVHomeworkDetailsCotentTableViewCell::scoreSubLabelAttributed("错题数：", "0", "题").string(), "错题数：0题");
}

// --- History ---

class HomeworkHistoryScreen : public HomeworkAppFixture {
 protected:
  // Makes a page of finished or expired records with consecutive ids from first. Record i is
  // completed at hour 10 + i % 10, so the last of ten carries 19:00:00, the time the next request
  // must send. The two totals are fixed and do not follow count.
  static Json pageOf(int count, int first, const std::string& day) {
    Json datas = Json::array();
    for (int i = 0; i < count; ++i)
      datas.push_back({{"homeworkId", std::to_string(first + i)},
                       {"homeworkType", "1"},
                       {"completeTime", day + " 1" + std::to_string(i % 10) + ":00:00"},
                       {"endTime", day + " 20:00:00"}});
    return {{"finishedCount", "12"}, {"expiredCount", "3"}, {"datas", datas}};
  }
  // Shows the history directly, without signing in or going through the tab, for tests that need
  // no real gestures.
  void open() {
    history = std::make_shared<ZQVHistoryHomeworkViewController>();
    history->setStudentModel(childModel());
    navigation = std::make_shared<ui::NavigationController>(history);
    app.show(navigation);
    app.runUntilIdle();
  }
  // As a parent reaches it: the homework tab's "历史作业".
  void openFromTheTab() {
    openTab(parentWith(Json::array({child("30001", "李小明")})));
    auto item = app.findByText("历史作业");
    // A failed assertion here leaves this helper alone and not the test, so callers wrap the call
    // in ASSERT_NO_FATAL_FAILURE to stop before they use a null history.
    ASSERT_TRUE(item);
    app.tap(*item);
    app.advance(1);
    app.runUntilIdle();
    history = topAs<ZQVHistoryHomeworkViewController>();
    ASSERT_TRUE(history);
  }
  std::shared_ptr<ZQVHistoryHomeworkViewController> history;
  std::shared_ptr<ui::NavigationController> navigation;
};

TEST_F(HomeworkHistoryScreen, FinishedListPagesAndTheExpiredListLoadsWhenFirstShown) {
  service().reply("/001/12/3", fake::Reply::result(1, "", pageOf(10, 1, "2026-02-20")));
  open();
  EXPECT_TRUE(service().requestsTo("/001/12/2").empty()) << "the expired list waits until it is chosen";
  auto finished = history->finishedCrtl();
  // Ten records share one day, and the day itself takes a row: 10 + 1 = 11.
  EXPECT_EQ(finished->dataSource().size(), 11u);
  EXPECT_FALSE(finished->allLoad()) << "a page of 10 offers more";
  EXPECT_EQ(history->tabsView()->labelArr()[0]->attributedText()->string(), "已完成作业(12)");
  EXPECT_EQ(history->tabsView()->labelArr()[1]->attributedText()->string(), "过期未完成(3)");

  service().reply("/001/12/3", fake::Reply::result(1, "", pageOf(4, 11, "2026-02-20")));
  // An argument of 1 asks for the next page; refreshLoad, used further down, fetches the first
  // page again.
  finished->beginToReloadData(1);
  app.runUntilIdle();
  // Paging goes by time: the completion time of the last record shown is sent, and the service
  // continues from there.
  EXPECT_EQ(service().requestsTo("/001/12/3").back().params.value("lastTime", ""), "2026-02-20 19:00:00");
  EXPECT_EQ(finished->dataSource().size(), 15u) << "the same day adds no day row";
  // Four records are fewer than a full page of ten, which is how the list knows it has reached the
  // end.
  EXPECT_TRUE(finished->allLoad());

  service().reply("/001/12/2", fake::Reply::result(1, "", pageOf(0, 0, "2026-02-19")));
  // Choosing the second tab for the first time starts its load; the empty answer then brings up
  // the placeholder text.
  history->isClickItem(1, "");
  app.runUntilIdle();
  EXPECT_EQ(service().requestsTo("/001/12/2").size(), 1u);
  EXPECT_TRUE(app.findByText("没有过期作业"));
  history->isClickItem(1, "");
  app.runUntilIdle();
  EXPECT_EQ(service().requestsTo("/001/12/2").size(), 1u) << "choosing the shown tab does nothing";
}

TEST_F(HomeworkHistoryScreen, FailuresAndUnusableTimesEndQuietly) {
  service().reply("/001/12/3", fake::Reply::result(0, "稍后再试"));
  open();
  app.advance(0.7);
  app.runUntilIdle();
  // Both texts must be there together: the placeholder fills the empty list, and the service's
  // message explains why it is empty.
  EXPECT_TRUE(app.findByText("没有已完成作业"));
  EXPECT_TRUE(app.findByText("稍后再试")) << "the failure is told, not passed off as an empty history";
  auto finished = history->finishedCrtl();
  Json odd = pageOf(10, 1, "2026-02-20");
  // The tenth record is the one whose time the next request would send. Left empty, it gives the
  // list no position to continue from.
  odd["datas"][9]["completeTime"] = "";
  service().reply("/001/12/3", fake::Reply::result(1, "", odd));
  finished->refreshLoad();
  app.runUntilIdle();
  ASSERT_FALSE(finished->allLoad());
  const auto asked = service().requestsTo("/001/12/3").size();
  // A request without lastTime would bring the first page again and repeat rows, so the list sends
  // nothing and marks itself as fully loaded.
  finished->beginToReloadData(1);
  app.runUntilIdle();
  EXPECT_EQ(service().requestsTo("/001/12/3").size(), asked) << "no first page fetched again";
  EXPECT_TRUE(finished->allLoad());
}

TEST_F(HomeworkHistoryScreen, RowsOpenDetailsInTheirState) {
  Json finishedPage = pageOf(2, 1, "2026-02-20");
  // The two records now lead to different screens: type 99 opens the offline details, the others
  // the online ones.
  finishedPage["datas"][1]["homeworkType"] = "99";
  service().reply("/001/12/3", fake::Reply::result(1, "", finishedPage));
  service().reply("/001/10/5", fake::Reply::result(1, "", Json::object()));
  open();
  auto finished = history->finishedCrtl();
  // Row 0 is the day and row 1 the first record, so row 2 is the offline homework.
  finished->tableViewDidSelectRowAtIndexPath(*finished->tableview(), ui::IndexPath::forRow(2, 0));
  app.runUntilIdle();
  auto offline = std::dynamic_pointer_cast<ZQVLineDownHomeWorkDetailsViewController>(navigation->topViewController());
  ASSERT_TRUE(offline);
  EXPECT_EQ(offline->homeworkType(), 1);
  // The finished list makes itself the delegate, so that it hears when homework has been handed in
  // on the details screen.
  EXPECT_EQ(offline->delegate(), finished);
  const auto before = service().requestsTo("/001/12/3").size();
  // Stands in for a successful submission; the list answers with one more request, which brings
  // its rows up to date.
  offline->delegate()->sumbitLineDownHomeWorkSuccessful();
  app.runUntilIdle();
  EXPECT_EQ(service().requestsTo("/001/12/3").size(), before + 1);
  // Goes back without animation, so that the history is on top again before its second tab is used
  // and the next details screen is pushed.
  navigation->popToViewController(history, false);

  service().reply("/001/12/2", fake::Reply::result(1, "", pageOf(1, 5, "2026-02-19")));
  history->isClickItem(1, "");
  app.runUntilIdle();
  auto expired = history->outTimeCrtl();
  expired->tableViewDidSelectRowAtIndexPath(*expired->tableview(), ui::IndexPath::forRow(1, 0));
  app.runUntilIdle();
  auto online = std::dynamic_pointer_cast<ZQVHomeworkDetailsViewController>(navigation->topViewController());
  ASSERT_TRUE(online);
  // Expired homework passes state 2 where the finished list passed 1; the details screen picks its
  // tag, tips and button by it.
  EXPECT_EQ(online->homeworkType(), 2);
}

// As a parent reaches it: the homework tab's "历史作业" opens the history; a sideways drag over
// the finished list brings the expired one, a drag back the finished one again; the wheel turned
// again at the end of the finished list's ten records brings the last two.
TEST_F(HomeworkHistoryScreen, ADragOverAListTurnsToTheOtherAndTheWheelLoadsTheNextPage) {
  service().reply("/001/12/3", fake::Reply::result(1, "", pageOf(10, 1, "2026-02-20")));
  service().reply("/001/12/2", fake::Reply::result(1, "", pageOf(1, 50, "2026-02-19")));
  ASSERT_NO_FATAL_FAILURE(openFromTheTab());
  auto finished = history->finishedCrtl();
  ASSERT_EQ(finished->dataSource().size(), 11u);

  // Measured once, while the finished list is in view; the drags and the wheel below all use these
  // window coordinates.
  const ui::Rect list = test::UiEnvironment::frameInWindow(*finished->tableview());
  const double y = list.midY();
  // The finger also drifts 12 points up or down, as a real one does; the drag must still count as
  // sideways and not scroll the list.
  app.swipe({list.maxX() - 30, y}, {list.minX() + 40, y + 12}, 0.25, 8);
  app.advance(1);
  app.runUntilIdle();
  EXPECT_EQ(history->showItem(), 1) << "the expired list is shown";
  EXPECT_EQ(service().requestsTo("/001/12/2").size(), 1u);
  screenshot("history-dragged-to-expired");
  app.swipe({list.minX() + 40, y}, {list.maxX() - 30, y - 12}, 0.25, 8);
  app.advance(1);
  app.runUntilIdle();
  EXPECT_EQ(history->showItem(), 0) << "and back";
  // The scroll view has to come to rest exactly on the first page, besides the tab index having
  // changed back.
  EXPECT_EQ(history->pageScrollView()->contentOffset().x, 0);

  // Registered before the wheel turns, so that the next request gets the second page. Its two
  // records fall on another day: 11 rows + 1 day + 2 records = 14.
  service().reply("/001/12/3", fake::Reply::result(1, "", pageOf(2, 11, "2026-02-18")));
  // Sends 60 points per step at 0.02 s apart, quick enough to be one continuous turn, then pauses
  // for a second so that the next call counts as a new one.
  auto turn = [&](int notches) {
    for (int notch = 0; notch < notches; ++notch) {
      app.window().sendWheel({list.midX(), y}, {0, -60});
      app.advance(0.02);
    }
    app.advance(1);
  };
  // Thirty steps make 1800 points, more than the ten records need. What is left over at the edge
  // must not be taken for a pull.
  turn(30);
  EXPECT_EQ(service().requestsTo("/001/12/3").size(), 1u) << "the turn that reached the end stops there";
  turn(3);
  app.runUntilIdle();
  ASSERT_EQ(service().requestsTo("/001/12/3").size(), 2u) << "the wheel past the end asks for the next page";
  EXPECT_EQ(service().requestsTo("/001/12/3").back().params.value("lastTime", ""), "2026-02-20 19:00:00");
  EXPECT_EQ(finished->dataSource().size(), 14u) << "twelve records under their days";
  screenshot("history-wheel-next-page");
}

// A mouse wheel clicked notch by notch (60 points each) past the history's end asks for the next
// page after two notches, and past its top for the first page, at any pace a person clicks (one a
// second, give or take a few tenths); one notch alone only springs back.
TEST_F(HomeworkHistoryScreen, NotchesOfAMouseWheelPastAnEndLoadAtAnyPace) {
  service().reply("/001/12/3", fake::Reply::result(1, "", pageOf(10, 1, "2026-02-20")));
  ASSERT_NO_FATAL_FAILURE(openFromTheTab());
  auto finished = history->finishedCrtl();
  auto table = finished->tableview();
  const ui::Rect list = test::UiEnvironment::frameInWindow(*table);
  const ui::Point at{list.midX(), list.midY()};
  // Clicks `notches` notches of the wheel, `apart` seconds between them (down: towards the end).
  auto click = [&](int notches, double apart, bool down) {
    for (int notch = 0; notch < notches; ++notch) {
      // The pause comes between notches and not before the first, so a case with a single notch
      // can give 0 for it.
      if (notch > 0) app.advance(apart);
      // The third argument is the notch itself, one up or down, which marks a clicking mouse
      // wheel; the turn in the previous test sends distances alone.
      app.window().sendWheel(at, {0, down ? -60.0 : 60.0}, {0, down ? -1.0 : 1.0});
    }
    // Long enough for the pull to be let go, so that the list has either asked for a page or
    // sprung back by the time the caller looks.
    app.advance(2);
    app.runUntilIdle();
  };
  struct Case {
    const char* what;
    bool down;
    int notches;
    double apart;
    bool loads;
  } const cases[] = {
      {"two notches past the end, 0.1 s apart", true, 2, 0.1, true},
      {"two notches past the end, 0.4 s apart", true, 2, 0.4, true},
      {"two notches past the end, 0.8 s apart", true, 2, 0.8, true},
      {"two notches past the end, 1.1 s apart", true, 2, 1.1, true},
      {"two notches past the end, 1.2 s apart", true, 2, 1.2, true},
      {"two notches past the end, 1.4 s apart", true, 2, 1.4, true},
      {"one notch past the end", true, 1, 0, false},
      {"two notches past the top, 0.6 s apart", false, 2, 0.6, true},
      {"two notches past the top, 1.1 s apart", false, 2, 1.1, true},
      {"one notch past the top", false, 1, 0, false},
  };
  // The id of the next page's first record. It moves on by ten when a page has been added at the
  // end, which keeps the ids of added pages apart.
  int first = 11;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A quick spin to the edge stops there.
    click(150, 0.02, c.down);
    // Worked out anew in each case, because every page added at the end makes the content taller.
    const double edge = c.down ? table->contentSize().height - table->frame().height() : 0;
    ASSERT_NEAR(table->contentOffset().y, edge, 1);
    // Counted after the spin and before the notches, so the difference is due to the notches
    // alone.
    const auto asked = service().requestsTo("/001/12/3").size();
    // The day comes from the id, so each added page has a day of its own: 11 % 9 = 2 gives
    // 2026-02-12, and 21 gives 2026-02-13.
    service().reply("/001/12/3", fake::Reply::result(1, "", pageOf(10, first, "2026-02-1" + std::to_string(first % 9))));
    click(c.notches, c.apart, c.down);
    const auto& requests = service().requestsTo("/001/12/3");
    ASSERT_EQ(requests.size(), asked + (c.loads ? 1 : 0));
    // The two loads are told apart by their parameters: a next page sends the time to continue
    // from, a first page does not.
    if (c.loads) EXPECT_EQ(requests.back().params.contains("lastTime"), c.down) << "the next page, or the first";
    if (c.loads && c.down) first += 10;
    EXPECT_FALSE(table->isDragging());
    if (!c.loads) EXPECT_NEAR(table->contentOffset().y, edge, 1) << "sprung back";
  }
}

// The parent clicks the wheel notch by notch to the end of the finished homework at an ordinary
// pace (0.3 s apart) and one notch more, which pulls the list past its end; a click on a record
// half a second later, while the wheel still holds the pull, opens that record's homework, and
// the list springs back behind it.
TEST_F(HomeworkHistoryScreen, ARecordClickedWhileTheWheelHoldsTheListPastItsEndOpens) {
  service().reply("/001/12/3", fake::Reply::result(1, "", pageOf(10, 1, "2026-02-20")));
  // The record is finished homework of type 1, so its details screen asks for the completion as it
  // opens and needs an answer.
  service().reply("/001/10/5", fake::Reply::result(1, "", Json::object()));
  ASSERT_NO_FATAL_FAILURE(openFromTheTab());
  auto table = history->finishedCrtl()->tableview();
  const ui::Rect list = test::UiEnvironment::frameInWindow(*table);
  const ui::Point at{list.midX(), list.midY()};
  // Stops at the first notch that pulls the list past its end. The limit of 100 lets a list that
  // never gets there fail at the assertion below instead of looping for ever.
  for (int notch = 0; notch < 100 && !table->isDragging(); ++notch) {
    if (notch > 0) app.advance(0.3);
    app.window().sendWheel(at, {0, -60}, {0, -1});
  }
  ASSERT_TRUE(table->isDragging()) << "the wheel pulls past the end";
  const double end = table->maximumContentOffset().y;
  // The offset must lie beyond the largest resting position, or the click below would just test an
  // ordinary row.
  ASSERT_GT(table->contentOffset().y, end);

  app.advance(0.5);
  // Taps in the middle of the list, where a record lies, half a second after the last notch.
  app.tapAt(at);
  app.advance(1);
  app.runUntilIdle();
  EXPECT_TRUE(topAs<ZQVHomeworkDetailsViewController>()) << "the record's homework opened";
  EXPECT_EQ(table->contentOffset().y, end) << "sprung back";
  EXPECT_EQ(service().requestsTo("/001/12/3").size(), 1u) << "one notch past the end loads nothing";
}

// --- The unfinished list (no screen opens it) ---

TEST_F(HomeworkRowsScreen, UnfinishedListPagesBannerAndNoDuplicates) {
  // The ids start from 0 on each call, so a second page holds the same homework as the first,
  // which the duplicate check below relies on.
  auto list = [](int count) {
    Json items = Json::array();
    for (int i = 0; i < count; ++i) items.push_back({{"homeworkId", std::to_string(i)}, {"endTime", at(7200)}});
    return items;
  };
  service().reply("/001/12/1", fake::Reply::result(1, "", list(10)));
  auto screen = std::make_shared<ZQVUnFinishedHomeWorkListViewController>();
  // This screen takes the child's id from the counts model, where the history screens take it from
  // the user model.
  screen->setChildHomeWorkModel(ZQVChildHomeWorkStatisticalModel::initWithDictionary({{"studentUserId", "30001"}}));
  auto navigation = std::make_shared<ui::NavigationController>(screen);
  app.show(navigation);
  app.runUntilIdle();
  EXPECT_EQ(screen->dataSource().size(), 10u);
  EXPECT_FALSE(screen->allLoad());
  EXPECT_TRUE(app.findByText("赶快让孩子电脑登录岚舟网完成作业哟！"));
  // The service returns the same ten ids once more; they are recognised, and the list stays at ten
  // rows.
  screen->beginToReloadData(1);
  app.runUntilIdle();
  EXPECT_EQ(screen->dataSource().size(), 10u) << "loading more lists nothing twice";

  service().reply("/001/12/1", fake::Reply::result(1, "", Json::array()));
  // A refresh with nothing in the answer does not clear the list, so rows already shown stay.
  screen->refreshLoad();
  app.runUntilIdle();
  EXPECT_EQ(screen->dataSource().size(), 10u) << "an empty answer keeps the rows";

  service().reply("/001/12/1", fake::Reply::result(1, "", list(9)));
  screen->refreshLoad();
  app.runUntilIdle();
  // Nine records are less than a full page of ten, so there is nothing more to ask for.
  EXPECT_TRUE(screen->allLoad());

  EXPECT_EQ(screen->tableViewHeightForHeaderInSection(*screen->tableview(), 0), 45);
  // Closing the banner works through the header's height: it drops from 45 to 0, so the rows move
  // up into its place.
  screen->sectionButtonClick();
  EXPECT_TRUE(screen->isCloseSection());
  EXPECT_EQ(screen->tableViewHeightForHeaderInSection(*screen->tableview(), 0), 0);
}
