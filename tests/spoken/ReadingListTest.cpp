/*
 * Drives the word and sentence reading screen against a fake service and a clock that the tests
 * move by hand. A recording handed to the open row goes up as an answer; 3 s after the last upload
 * the screen asks for the scores and puts them into the homework records, where the tests read
 * them. Other tests cover retry after failures, a missing model reading, the id sent for an item,
 * row heights, button pictures and scrolling. Most begin with open(), which shows the screen and
 * lets its downloads end.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "SpokenDataFixture.h"
#include "accounts/ZQVUserInfoModel.h"
#include "foundation/ZQVImageAlertView.h"
#include "spoken/ZQVSpokenHomeWorkModel.h"
#include "spoken/screens/ZQVSpokenHomeworkReadWordViewController.h"
#include "spoken/screens/ZQVSpokenReadItemCell.h"
#include "spoken/screens/ZQVSpokenReadSentenceTableViewCell.h"
#include "spoken/screens/ZQVSpokenReadWordTableViewCell.h"
#include "sys/Device.h"
#include "tools/service/SpokenRoute.h"
#include "ui/Button.h"
#include "ui/NavigationController.h"
#include "ui/TableView.h"

using fake::Reply;
using sys::Json;
using namespace spoken_test;

// A words list of three on screen, its model readings served, the spoken route answering.
class ReadingList : public SpokenDataTest {
 protected:
  // `missing`: the item whose model reading the service does not have (0: none); `count` items.
  void open(fake::SpokenRoute::Options options, const std::string& type = "1", int missing = 0, int count = 3) {
    route = fake::SpokenRoute::install(service, options);
    Json words = Json::array(), sentences = Json::array();
    // Items count from 1, so a `missing` of 0 matches none. Each id field has its own letter,
    // which lets a test tell from an uploaded id where it came from: w1 is the first word's
    // homeworkEnglishId, c1 its contentListId, s1 its strengthenId.
    for (int i = 1; i <= count; ++i) {
      const std::string n = std::to_string(i);
      if (i != missing) service.serveFile("/m/" + n + ".mp3", "model " + n);
      words.push_back({{"homeworkEnglishId", "w" + n}, {"contentListId", "c" + n}, {"strengthenId", "s" + n},
                       {"text", "word" + n}, {"sysAudio", service.url() + "/m/" + n + ".mp3"}});
      sentences.push_back({{"homeworkEnglishId", "h" + n}, {"contentListId", "k" + n}, {"text", "A sentence " + n + "."},
                           {"sysAudio", service.url() + "/m/" + n + ".mp3"}});
    }
    // Both lists go into the record whatever the type is; screen->type decides which of them is
    // shown.
    homework = ZQVSpokenHomeWorkModel::initWithDictionary(
        {{"homeworkId", "102"}, {"wordList", words}, {"sentenceList", sentences}, {"wordAvgScore", "-1"}});
    screen = std::make_shared<ZQVSpokenHomeworkReadWordViewController>();
    screen->spolenHomeWorkModel = homework;
    screen->type = type;
    screen->studentModel = std::make_shared<ZQVUserInfoModel>();
    screen->studentModel->userId = "30001";
    navigation = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
    env.show(navigation);
    navigation->pushViewController(screen, false);
    env.runUntilIdle();
  }
  // The child opens the first row and hands over a recording.
  void handOver(const std::string& name) {
    // A tap on the open row closes it, so a second call must not tap again: the recording goes to
    // the item of the open row.
    if (screen->expandIndex() != 0) screen->tableViewDidSelectRowAtIndexPath(*screen->tableview(), {0, 0});
    auto recording = std::make_shared<ZQVRecordingVoiceModel>();
    recording->voicWavFileName = name + ".wav";
    recording->voicWavPath = recordWav(recording->voicWavFileName, 0.5);
    recording->voiceTime = "1.000000";
    screen->saveVoiceFile(recording);
  }
  // Score queries go to /001/14/3; the answers themselves go up to /001/14/2.
  std::size_t queries() const { return service.requestsTo("/001/14/3").size(); }
  std::string firstScore() const { return (*homework->wordList)[0]->score; }

  std::shared_ptr<fake::SpokenRoute> route;
  std::shared_ptr<ZQVSpokenHomeWorkModel> homework;
  std::shared_ptr<ZQVSpokenHomeworkReadWordViewController> screen;
  std::shared_ptr<ui::NavigationController> navigation;
};

TEST_F(ReadingList, TwoAnswersGiveOneQueryThenOneMoreAfterAnUnscoredReplyAndNoThird) {
  fake::SpokenRoute::Options options;
  options.unscoredQueries = 5;  // never scored in this test
  open(options);
  EXPECT_FALSE(screen->downLoadView()) << "the model readings came down";
  // Both recordings belong to the first row. Each is uploaded, and the item ends up with the path
  // of the second.
  handOver("a");
  handOver("b");
  env.runUntilIdle();
  ASSERT_EQ(route->answers().size(), 2u);
  EXPECT_EQ(route->answers()[0].id, "w1") << "spoken homework answers under the homework item id";
  EXPECT_EQ((*homework->wordList)[0]->audioPath, route->answers()[1].audioPath);
  EXPECT_EQ(queries(), 0u);

  // 2.9 s and then 0.1 s close in on the 3.0 s wait: the timer must not fire early, and two
  // uploads in a row must share one query.
  env.advance(2.9);
  EXPECT_EQ(queries(), 0u);
  env.advance(0.1);
  env.runUntilIdle();
  ASSERT_EQ(queries(), 1u) << "one query, 3.0 s after the last upload ended";
  EXPECT_EQ(route->queries()[0], (std::vector<std::string>{"w1", "w2", "w3"}));
  EXPECT_TRUE(screen->hasTimerQue()) << "an unscored item: asked once more";
  // The first unscored reply is not written to the rows, so the score is still empty. After the
  // second it turns to -1, which is how the test sees that this reply was taken over.
  EXPECT_EQ(firstScore(), "") << "rows stay as they are";

  env.advance(12.0);
  env.runUntilIdle();
  EXPECT_EQ(queries(), 2u);
  EXPECT_FALSE(screen->hasTimerQue());
  EXPECT_EQ(firstScore(), "-1") << "the second reply is shown whatever it holds";
  EXPECT_EQ(homework->wordAvgScore, "-1");
  env.advance(60);
  env.runUntilIdle();
  EXPECT_EQ(queries(), 2u) << "never a third";
}

TEST_F(ReadingList, AScoredReplyIsShownAtOnce) {
  open({});
  // The list as the child finds it: the title on the top bar, the count, the button at the bottom.
  const auto path = std::filesystem::current_path() / "screenshots" / "spoken" / "reading-list.png";
  std::filesystem::create_directories(path.parent_path());
  env.screenshot(path);
  auto title = env.findByText("读单词");
  ASSERT_TRUE(title);
  EXPECT_LT(test::UiEnvironment::frameInWindow(*title).maxY(), 45);
  ASSERT_TRUE(screen->continuousReadButton());
  EXPECT_NEAR(test::UiEnvironment::frameInWindow(*screen->continuousReadButton()).maxY(), 667 - 10, 0.5);
  EXPECT_TRUE(env.findByText("word1"));
  EXPECT_TRUE(env.findByText("连续跟读"));
  const auto button = test::UiEnvironment::frameInWindow(*screen->continuousReadButton());
  // Samples 12 points in from the left edge at mid height, to hit the button's fill and not its
  // caption. Yellow has much red and little blue, so the two limits tell it from white or grey,
  // where both are equal.
  const auto yellow = test::UiEnvironment::colorAt(env.snapshot(), {button.x() + 12, button.midY()});
  EXPECT_GT(yellow.r, 0.9);
  EXPECT_LT(yellow.b, 0.5) << "the yellow button";
  handOver("a");
  env.runUntilIdle();
  env.advance(3.0);
  env.runUntilIdle();
  EXPECT_EQ(queries(), 1u);
  EXPECT_EQ(firstScore(), "4");
  EXPECT_EQ((*homework->wordList)[1]->score, "3");
  EXPECT_FALSE(screen->hasTimerQue());
  // A scored reply sets no second timer, so 20 more seconds, longer than the 12 s that bring the
  // repeat query in the test above, add no request.
  env.advance(20);
  env.runUntilIdle();
  EXPECT_EQ(queries(), 1u);
}

TEST_F(ReadingList, FailuresOfferRetry) {
  open({});
  service.reply("/001/14/2", Reply::withStatus(500));
  handOver("a");
  env.runUntilIdle();
  ASSERT_TRUE(screen->netErrView());
  EXPECT_TRUE(env.findByText("网络请求失败"));
  screen->showNetErrView();
  EXPECT_EQ(env.findAllByText("网络请求失败").size(), 1u) << "one overlay at a time";

  // Installing the route again replaces the 500 set above. The recording is still queued, so retry
  // sends it a second time without a new one being made.
  fake::SpokenRoute::install(service, {});  // the service is back
  auto prompt = screen->netErrView();
  prompt->onbuttonClick(*prompt->buttons[0]);  // "重试", before the loop runs on
  EXPECT_TRUE(env.findByText("正在链接......"));
  env.runUntilIdle();
  EXPECT_FALSE(env.findByText("正在链接......")) << "closed by the upload's answer";
  EXPECT_FALSE(screen->netErrView());
  EXPECT_EQ(service.requestsTo("/001/14/2").size(), 2u) << "the same answer again";
  EXPECT_EQ(service.requestsTo("/001/14/2")[1].params["id"], "w1");

  // The upload is done by now, and the score query fails instead. With the queue empty, retry goes
  // straight to the query, so the count reaches 2: the dropped one and its repeat.
  service.reply("/001/14/3", Reply::dropped());
  env.advance(3.0);
  env.runUntilIdle();
  ASSERT_TRUE(screen->netErrView());
  fake::SpokenRoute::install(service, {});
  env.tap(*screen->netErrView()->buttons[0]);
  env.runUntilIdle();
  EXPECT_EQ(queries(), 2u) << "nothing waits to go up: a new first query";
  EXPECT_EQ(firstScore(), "4");
}

// Each sentence row is as high as its own texts, 70 more while open, through every tap (the list
// keeps what it measured of each text between reloads).
TEST_F(ReadingList, SentenceRowsKeepTheirOwnHeightsAsRowsOpenAndClose) {
  // One short text, one long text with an explanation and one in between: the long row's height,
  // if kept for another row, would show.
  Json sentences = Json::array({
      {{"homeworkEnglishId", "h1"}, {"text", "Hi."}},
      {{"homeworkEnglishId", "h2"},
       {"text", "My father goes to work by bus every morning, but today he walks to the station."},
       {"explanation", "我爸爸每天早上坐公交车上班，但今天他步行去车站。"}},
      {{"homeworkEnglishId", "h3"}, {"text", "Where is the library?"}, {"explanation", "图书馆在哪里？"}},
  });
  homework = ZQVSpokenHomeWorkModel::initWithDictionary({{"homeworkId", "103"}, {"sentenceList", sentences}});
  screen = std::make_shared<ZQVSpokenHomeworkReadWordViewController>();
  screen->spolenHomeWorkModel = homework;
  screen->type = "2";
  navigation = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
  env.show(navigation);
  navigation->pushViewController(screen, false);
  env.runUntilIdle();
  auto& table = *screen->tableview();
  const auto& list = *homework->sentenceList;
  // CellHeightSentence works from the sentence itself, so it is the reference for what the table
  // has laid out. An openRow of -1 matches no row and stands for a closed list.
  auto expectHeights = [&](int openRow) {
    for (int row = 0; row < 3; ++row) {
      EXPECT_DOUBLE_EQ(table.rectForRowAtIndexPath({0, row}).height(),
                       ZQVSpokenReadSentenceTableViewCell::CellHeightSentence(list[row], row == openRow))
          << "row " << row << ", open row " << openRow;
    }
  };
  EXPECT_GT(table.rectForRowAtIndexPath({0, 1}).height(), 66) << "the long sentence takes more than the least height";
  expectHeights(-1);
  // Row 1 opens; row 0 opens in its place; the second tap on 0 closes it; row 2 opens from the
  // closed list. Heights are checked after each tap, so a stale one from the step before is
  // caught.
  for (int tap : {1, 0, 0, 2}) {
    screen->tableViewDidSelectRowAtIndexPath(table, {0, tap});
    expectHeights(static_cast<int>(screen->expandIndex()));
  }
  EXPECT_EQ(screen->expandIndex(), 2);
}

// A row the list makes fresh for the open item (none left to reuse) opens with the screen's
// pictures on all three buttons of its control.
TEST_F(ReadingList, ARowMadeFreshForTheOpenItemWearsTheScreensPictures) {
  // A missing button or picture becomes the text (none), so the comparison fails with a readable
  // name where a null pointer would crash.
  auto name = [](const std::shared_ptr<ui::Button>& button, unsigned state) {
    auto picture = button ? button->imageForState(state) : nullptr;
    return picture ? picture->name() : std::string("(none)");
  };
  for (const std::string type : {"1", "2"}) {
    SCOPED_TRACE("type " + type);
    open({}, type);
    auto table = screen->tableview();
    screen->tableViewDidSelectRowAtIndexPath(*table, {0, 0});
    env.runUntilIdle();
    // Every row is on screen, so the pool is empty and the list has to make a new row.
    auto fresh = std::dynamic_pointer_cast<ZQVSpokenReadItemCell>(screen->tableViewCellForRowAtIndexPath(*table, {0, 0}));
    ASSERT_TRUE(fresh);
    // Confirms that the row is a new one: a row already on screen was set up by the tap and would
    // prove nothing here.
    for (const auto& shown : table->visibleCells()) ASSERT_NE(shown, fresh);
    const auto control = fresh->voiceView();
    ASSERT_TRUE(control);
    namespace S = ui::ControlState;
    EXPECT_EQ(name(control->playNetVoiceButton(), S::Normal), screen->playButtonNetImageName);
    EXPECT_EQ(name(control->playNetVoiceButton(), S::Selected), screen->playButtonNetSelectImageName);
    EXPECT_EQ(name(control->recordingButton(), S::Normal), screen->recordButtonNetImageName);
    EXPECT_EQ(name(control->recordingButton(), S::Selected), screen->recordButtonNetSelectImageName);
    EXPECT_EQ(name(control->playUserVoiceButton(), S::Normal), screen->playUserButtonNetImageName);
    EXPECT_EQ(name(control->playUserVoiceButton(), S::Selected), screen->playUserButtonNetSelectImageName);
    fresh->delVoiceView();
    navigation->popViewControllerAnimated(false);
    env.runUntilIdle();
  }
}

TEST_F(ReadingList, LeavingDropsWaitingAnswers) {
  open({});
  service.reply("/001/14/2", Reply::withStatus(500));
  handOver("a");
  env.runUntilIdle();
  // The failed upload keeps its place in the queue; this is the answer that leaving has to drop.
  EXPECT_EQ(queue()->voiceCount(), 1);
  screen->readDownLoadViewCancelButClick();
  screen->leftBackNavBar();
  env.runUntilIdle();
  EXPECT_EQ(queue()->voiceCount(), 0);
  EXPECT_FALSE(queue()->delegate());
}

// appType picks the id field: 1 gives contentListId, 2 homeworkEnglishId and 3 strengthenId, which
// a sentence lacks. So a word under appType 2 and type 5 gives h, while appType 3 with type 2,
// type 6 and appType 9 give no id at all.
TEST(ReadingListIds, TheIdOfAnItemByAppTypeAndType) {
  auto word = ZQVSpokenReadWordModel::initWithDictionary({{"homeworkEnglishId", "h"}, {"contentListId", "c"}, {"strengthenId", "s"}});
  auto sentence = ZQVSpokenReadSentenceModel::initWithDictionary({{"homeworkEnglishId", "h"}, {"contentListId", "c"}});
  struct Case {
    const char* appType;
    const char* type;
    bool isWord;
    std::optional<std::string> id;
  } cases[] = {
      {"1", "1", true, "c"},  {"2", "1", true, "h"},  {"3", "5", true, "s"},  {"2", "5", true, "h"},
      {"1", "2", false, "c"}, {"2", "2", false, "h"}, {"2", "4", false, "h"}, {"3", "2", false, std::nullopt},
      {"2", "6", true, std::nullopt}, {"9", "1", true, std::nullopt},
  };
  auto screen = std::make_shared<ZQVSpokenHomeworkReadWordViewController>();
  for (const auto& c : cases) {
    screen->appType = c.appType;
    screen->type = c.type;
    const ZQVSpokenReadItem item = c.isWord ? ZQVSpokenReadItem(word) : ZQVSpokenReadItem(sentence);
    EXPECT_EQ(screen->idOf(item), c.id) << c.appType << " × " << c.type;
  }
}

// "重新下载" with every file already stored takes "原音下载中" away: it has no button and would
// block the list.
TEST_F(ReadingList, TryingAgainWithEverythingStoredLeavesNoNotice) {
  open({});
  ASSERT_FALSE(screen->downLoadView());
  // No download failed here, so the notice is put up by hand to reach its retry button with the
  // files already stored.
  screen->showDownLoadErrView();
  ASSERT_TRUE(screen->downLoadView());
  env.tap(*screen->downLoadView()->buttons[0]);
  env.runUntilIdle();
  EXPECT_FALSE(screen->downLoadView());
  EXPECT_FALSE(env.findByText("原音下载中"));
}

// A model reading the service does not have (404) leaves the list usable: no download prompt,
// and the other readings play.
TEST_F(ReadingList, AMissingModelReadingOpensTheListAndTheOthersPlay) {
  open({}, "1", 2);
  EXPECT_FALSE(screen->downLoadView());
  EXPECT_FALSE(env.findByText("原音下载中"));
  EXPECT_FALSE(env.findByText("下载失败"));
  EXPECT_FALSE(ZQVDownLoadVoice::isAllDownDone({service.url() + "/m/2.mp3"}));
  EXPECT_TRUE(ZQVDownLoadVoice::isAllDownDone({service.url() + "/m/1.mp3", service.url() + "/m/3.mp3"}));
  // Opens the row before looking up its cell, as the voice control belongs to the open row. Ask
  // for a different row each time: a second tap on the same one would close it.
  auto modelButton = [&](int row) -> std::shared_ptr<ui::Button> {
    screen->tableViewDidSelectRowAtIndexPath(*screen->tableview(), {0, row});
    env.runUntilIdle();
    auto cell = std::dynamic_pointer_cast<ZQVSpokenReadItemCell>(screen->tableview()->cellForRowAtIndexPath({0, row}));
    return cell && cell->voiceView() ? cell->voiceView()->playNetVoiceButton() : nullptr;
  };
  for (int row : {0, 1, 2}) {
    auto button = modelButton(row);
    ASSERT_TRUE(button) << "row " << row;
    env.tap(*button);
    EXPECT_EQ(button->isSelected(), row != 1) << "row " << row << ": only a reading on the phone plays";
    // A selected button is playing; the second tap stops it before the next row is tried.
    if (button->isSelected()) env.tap(*button);
  }
}

// Full screen without the status bar; the section ends in a clear 70-pt footer that keeps the last
// row above "连续跟读"; the open row can be scrolled to the top.
TEST_F(ReadingList, FooterStatusBarAndScrollingToTheOpenRow) {
  open({}, "2");
  EXPECT_TRUE(screen->prefersStatusBarHidden());
  auto table = screen->tableview();
  EXPECT_EQ(table->rectForFooterInSection(0).height(), 70);
  EXPECT_EQ(table->rectForFooterInSection(0).y(), table->rectForRowAtIndexPath({0, 2}).maxY());

  table->setFrame({0, 0, table->frame().width(), 120});  // a short list window, so rows scroll
  screen->showToContentOffset();
  env.runUntilIdle();
  EXPECT_EQ(table->contentOffset().y, 0) << "no row open: stays";
  screen->tableViewDidSelectRowAtIndexPath(*table, {0, 2});
  screen->showToContentOffset();
  env.advance(1);
  const double top = table->rectForRowAtIndexPath({0, 2}).y();
  // The furthest offset is the content height less the window height, and not below 0. With 400
  // points of content in the 120-point window it is 280: a row whose top is at 300 stops short at
  // 280, while one at 150 reaches the top.
  const double most = std::max(0.0, table->contentSize().height - table->frame().height());
  EXPECT_GT(table->contentOffset().y, 0);
  EXPECT_EQ(table->contentOffset().y, std::min(top, most)) << "the open row at the top, as far as the list goes";
}

// The list area rounds only its top corners. The bottom shadow hides when the last word row, once
// laid out, starts above the shadow: the row's top as the list measures it.
TEST_F(ReadingList, TopCornersAndTheBottomShadowByTheLastRowsTopInTheList) {
  const double rowHeight = ZQVSpokenReadWordTableViewCell::CellHeightIsExpand(false);
  const double shadowTop = sys::Device::screenHeight() - 200;
  // The most rows whose last one starts above the shadow's top, and one more.
  const int fitting = static_cast<int>(std::ceil(shadowTop / rowHeight));
  struct Case {
    int words;
    bool hidden;
  } cases[] = {{fitting, true}, {fitting + 1, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.words);
    open({}, "1", 0, c.words);
    auto table = screen->tableview();
    ASSERT_TRUE(screen->shadowView());
    const auto list = table->superview();
    EXPECT_EQ(list->maskedCorners(), ui::RectCorner::TopLeft | ui::RectCorner::TopRight);
    EXPECT_EQ(list->maskedCornerRadius(), 3);
    EXPECT_EQ(list->cornerRadius(), 0);
    // Opening and closing the first row lays the list out again, the last row with it.
    screen->tableViewDidSelectRowAtIndexPath(*table, {0, 0});
    screen->tableViewDidSelectRowAtIndexPath(*table, {0, 0});
    // Scrolls to the very end, since a row out of view has no cell and the check for the last one
    // would fail.
    table->setContentOffset({0, std::max(0.0, table->contentSize().height - table->frame().height())});
    env.runUntilIdle();
    const double lastTop = table->rectForRowAtIndexPath({0, c.words - 1}).y();
    ASSERT_TRUE(table->cellForRowAtIndexPath({0, c.words - 1}));
    // Holds the computed row count against the table's own measure first; the shadow check that
    // follows means something only when the last row lies on the expected side.
    EXPECT_EQ(lastTop < shadowTop, c.hidden);
    EXPECT_EQ(screen->shadowView()->isHidden(), c.hidden);
    navigation->popViewControllerAnimated(false);
    env.runUntilIdle();
  }
}
