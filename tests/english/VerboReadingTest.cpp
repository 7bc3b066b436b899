#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "VerboTestParts.h"
#include "english/VerboStyle.h"
#include "english/ZQVVerboDialogBrowseViewController.h"
#include "english/ZQVVerboDialogueLinkReadViewController.h"
#include "english/ZQVVerboDialoguePracticeViewController.h"
#include "english/ZQVVerboLearningContentTableViewCell.h"
#include "english/ZQVVerboLearningContentViewController.h"
#include "english/ZQVVerboReadScoreView.h"
#include "english/ZQVVerboReadWordViewController.h"
#include "english/ZQVVerboSentenceLinkReadViewController.h"
#include "english/ZQVVerboWordLinkReadViewController.h"
#include "foundation/ZQVImageAlertView.h"
#include "readalong/ReadingFixture.h"
#include "spoken/ZQVPieRecordingLoopProgress.h"
#include "spoken/ZQVRecordingVoice.h"
#include "spoken/ZQVSpokenReadModels.h"
#include "spoken/screens/ZQVSpokenReadItemCell.h"
#include "sys/NotificationCenter.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableView.h"
#include "ui/Window.h"

using namespace readalong_test;
using sys::Json;

class VerboReading : public ReadingTest {
 protected:
  void SetUp() override {
    ReadingTest::SetUp();
    installRoute();
    auto& center = sys::NotificationCenter::defaultCenter();
    doneRead = center.addObserverForName("HAVE_DONE_READ", nullptr, [this](const sys::Notification&) { ++doneReads; });
    readDialog =
        center.addObserverForName("HAVE_READ_DIALOG", nullptr, [this](const sys::Notification&) { ++readDialogs; });
  }
  static Json dialogue(const std::vector<std::pair<std::string, std::string>>& lines, const std::string& overall = "") {
    Json list = Json::array();
    for (const auto& [id, role] : lines) {
      auto entry = line(id, role, "Hi");
      entry["roleId"] = "r-" + role;
      list.push_back(entry);
    }
    return {{"sentenceList", list}, {"overallForApp", overall}};
  }
  // A unit's content screen at the bottom of the stack, as the unit list opens it.
  std::shared_ptr<ZQVVerboLearningContentViewController> contentScreen() {
    service.handle("/001/14/1", [](const fake::Request&) { return fake::Reply::result(0, "作业不存在"); });
    auto content = std::make_shared<ZQVVerboLearningContentViewController>();
    content->student = child;
    content->unit.unitId = "u1";
    root = std::make_shared<ui::ViewController>();
    navigation = std::make_shared<ui::NavigationController>(root);
    env.show(navigation);
    navigation->pushViewController(content, false);
    env.runUntilIdle();
    return content;
  }
  template <typename Screen>
  std::shared_ptr<Screen> top() const {
    return std::dynamic_pointer_cast<Screen>(navigation->topViewController());
  }
  std::string pictureOf(const std::shared_ptr<ui::ImageView>& view) const {
    return view && view->image() ? view->image()->name() : "";
  }

  int doneReads = 0;
  int readDialogs = 0;
  std::shared_ptr<const void> doneRead, readDialog;
};

// A unit read through: words, then sentences, then the dialogue on the section's screens, each part
// scored on the section's panel on the key window; the dialogue's "查看所有成绩" goes back to the
// unit content list.
TEST_F(VerboReading, WordsThenSentencesThenTheDialogueThenBackToTheUnit) {
  homework({{"homeworkId", "u1"},
            {"wordList", Json::array({word("w1", "apple"), word("w2", "pear")})},
            {"sentenceList", Json::array({line("s1", "", "I like apples.")})},
            {"dialogList", Json::array({dialogue({{"d1", "A"}, {"d2", "B"}})})}});
  auto content = contentScreen();
  auto words = open(std::make_shared<ZQVVerboWordLinkReadViewController>());
  EXPECT_EQ(words->topTitleLabel()->text(), "读单词");
  EXPECT_EQ(words->topTitleLabel()->textColor(), verbo::blue());
  EXPECT_EQ(words->appType, "1");
  EXPECT_EQ(pictureOf(words->bgImageView()), "verbo_view_bg");
  ASSERT_TRUE(words->spokenReadWaitingView);
  EXPECT_EQ(words->botButton()->currentTitle(), "");
  EXPECT_EQ(words->botButton()->currentBackgroundImage()->name(), "verbo_play_d_button_image_4");

  ASSERT_TRUE(runUntil([&] { return words->auditScoreView != nullptr; }, 20));
  EXPECT_EQ(words->auditScoreView->buttons.at(0)->currentTitle(), "下一项 句子练习");
  ASSERT_TRUE(runUntil([&] { return words->ybScoreView != nullptr; }, 30));
  EXPECT_FALSE(words->auditScoreView);
  EXPECT_EQ(words->ybScoreView->superview().get(), static_cast<ui::View*>(&env.window()));
  EXPECT_EQ(words->ybScoreView->type(), 1);
  EXPECT_EQ(words->ybScoreView->nextButton()->currentTitle(), "下一项 句子练习");
  const auto answers = route->answers();
  ASSERT_EQ(answers.size(), 2u);
  EXPECT_EQ(answers[0].id, "c-w1") << "a unit's answers go under the content id";
  EXPECT_EQ(answers[0].appType, "1");

  auto panel = words->ybScoreView;
  env.tap(*panel->nextButton());
  env.runUntilIdle();
  EXPECT_FALSE(panel->superview());
  EXPECT_FALSE(words->ybScoreView);
  auto sentences = top<ZQVVerboSentenceLinkReadViewController>();
  ASSERT_TRUE(sentences);
  EXPECT_EQ(sentences->topTitleLabel()->text(), "读句子");
  ASSERT_TRUE(runUntil([&] { return sentences->ybScoreView != nullptr; }, 40));
  EXPECT_EQ(sentences->ybScoreView->nextButton()->currentTitle(), "下一项 对话练习");
  env.tap(*sentences->ybScoreView->nextButton());
  env.runUntilIdle();

  auto dialogueScreen = top<ZQVVerboDialogueLinkReadViewController>();
  ASSERT_TRUE(dialogueScreen);
  EXPECT_EQ(dialogueScreen->environment, 0);
  EXPECT_EQ(dialogueScreen->topTitleLabel()->text(), "Dialog 1");
  ASSERT_TRUE(runUntil([&] { return dialogueScreen->ybScoreView != nullptr; }, 80));
  EXPECT_EQ(dialogueScreen->ybScoreView->testImageView()->text(), "对话得分");
  EXPECT_EQ(dialogueScreen->ybScoreView->nextButton()->currentTitle(), "查看所有成绩");
  EXPECT_EQ(dialogueScreen->ybScoreView->fitTitleLabel()->text(), "本单元已学习完");
  EXPECT_EQ(doneReads, 0);
  env.tap(*dialogueScreen->ybScoreView->nextButton());
  run(1);
  EXPECT_EQ(navigation->topViewController(), content) << "back to the unit's content";
  EXPECT_EQ(readDialogs, 0) << "no practice list on the stack";
  EXPECT_EQ(navigation->viewControllers().size(), 2u);
}

// Fault mended: the sentence panel offers the dialogue only when one is left to read; with every
// dialogue recorded it says "查看所有成绩" even while a sentence lacks its recording.
TEST_F(VerboReading, TheSentencePanelLeadsOnOnlyToADialogueLeft) {
  struct Case {
    const char* what;
    std::string dialogueAudio;
    bool next;
    std::string title;
  } const cases[] = {{"a dialogue left", "", true, "下一项 对话练习"},
                     {"every dialogue recorded", "http://answers.test/d1.amr", false, "查看所有成绩"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto line1 = line("d1", "A", "Hi");
    line1["audioPath"] = c.dialogueAudio;
    homework({{"homeworkId", "u1"},
              {"sentenceList", Json::array({line("s1", "", "One."), line("s2", "", "Two.")})},
              {"dialogList", Json::array({Json{{"sentenceList", Json::array({line1})}}})}});
    navigation.reset();
    auto screen = open(std::make_shared<ZQVVerboSentenceLinkReadViewController>());
    screen->showRscoreView("");
    ASSERT_TRUE(screen->ybScoreView);
    EXPECT_EQ(screen->ybScoreView->isNext(), c.next);
    EXPECT_EQ(screen->ybScoreView->nextButton()->currentTitle(), c.title);
    env.tap(*screen->ybScoreView->nextButton());
    run(1);
    if (c.next) EXPECT_TRUE(top<ZQVVerboDialogueLinkReadViewController>());
    else EXPECT_EQ(navigation->topViewController(), root) << "back, and never past the root";
    EXPECT_EQ(doneReads, 0);
  }
}

// The ways back: which screen each reading returns to and what it posts.
TEST_F(VerboReading, EachReadingReturnsToItsListAndPostsWhatItsListWaitsFor) {
  homework({{"homeworkId", "u1"},
            {"wordList", Json::array({word("w1")})},
            {"sentenceList", Json::array({line("s1", "", "One.")})},
            {"dialogList", Json::array({dialogue({{"d1", "A"}})})}});
  // The word panel closed: "HAVE_DONE_READ", then the content list.
  auto content = contentScreen();
  auto words = open(std::make_shared<ZQVVerboWordLinkReadViewController>());
  words->showRscoreView("10004");
  auto panel = words->ybScoreView;
  env.tap(*panel->closeButton());
  run(1);
  EXPECT_FALSE(panel->superview());
  EXPECT_EQ(navigation->topViewController(), content);
  EXPECT_EQ(doneReads, 1);

  // The sentence panel closed: nothing posted, the content list.
  auto sentences = open(std::make_shared<ZQVVerboSentenceLinkReadViewController>());
  sentences->showRscoreView("");
  env.tap(*sentences->ybScoreView->closeButton());
  run(1);
  EXPECT_EQ(navigation->topViewController(), content);
  EXPECT_EQ(doneReads, 1);

  // The dialogue from the practice list: "HAVE_READ_DIALOG" and back to the list.
  auto list = std::make_shared<ZQVVerboDialoguePracticeViewController>();
  list->spolenHomeWorkModel = model;
  list->studentModel = child;
  list->unit.unitId = "u1";
  navigation->pushViewController(list, false);
  env.runUntilIdle();
  auto dialogueScreen = open(std::make_shared<ZQVVerboDialogueLinkReadViewController>());
  dialogueScreen->leftBackNavBar();
  run(1);
  EXPECT_EQ(navigation->topViewController(), list);
  EXPECT_EQ(readDialogs, 1);

  // A word group (type "5") with no entry box on the stack and no content list: one screen back.
  navigation.reset();
  root.reset();
  auto group = std::make_shared<ZQVVerboWordLinkReadViewController>();
  group->appType = "3";
  group->type = "5";
  open(group);
  group->leftBackNavBar();
  run(1);
  EXPECT_EQ(navigation->topViewController(), root);
  EXPECT_EQ(doneReads, 2);

  // The results list's back posts "HAVE_DONE_READ" and keeps the bar hidden.
  auto results = std::make_shared<ZQVVerboReadWordViewController>();
  results->type = "1";
  open(results);
  EXPECT_EQ(results->continuousReadButton()->currentTitle(), "连续跟读");
  EXPECT_EQ(pictureOf(results->bgImageView()), "verbo_view_bg");
  results->leftBackNavBar();
  run(1);
  EXPECT_EQ(doneReads, 3);
  EXPECT_TRUE(navigation->isNavigationBarHidden());
}

// A results row the list makes fresh for the open item keeps the section's blue ring and pictures.
TEST_F(VerboReading, AFreshOpenResultsRowWearsTheSectionsLook) {
  homework({{"homeworkId", "u1"},
            {"wordList", Json::array({word("w1")})},
            {"sentenceList", Json::array({line("s1", "", "One.")})}});
  for (const std::string type : {"1", "2"}) {
    SCOPED_TRACE("type " + type);
    auto results = std::make_shared<ZQVVerboReadWordViewController>();
    results->type = type;
    open(results);
    auto table = results->tableview();
    results->tableViewDidSelectRowAtIndexPath(*table, {0, 0});
    env.runUntilIdle();
    // The only row is on screen, so the pool is empty and the list has to make a new one.
    auto fresh = std::dynamic_pointer_cast<ZQVSpokenReadItemCell>(results->tableViewCellForRowAtIndexPath(*table, {0, 0}));
    ASSERT_TRUE(fresh);
    ASSERT_NE(table->cellForRowAtIndexPath({0, 0}), fresh);
    const auto control = fresh->voiceView();
    ASSERT_TRUE(control);
    EXPECT_EQ(control->loopProgressView()->progressColor(), verbo::blue());
    const auto record = control->recordingButton()->imageForState(ui::ControlState::Normal);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->name(), "verbo_read_word_reread_button");
    fresh->delVoiceView();
    results->leftBackNavBar();
    run(1);
  }
}

// A panel left on the window goes with its screen.
TEST_F(VerboReading, ThePanelGoesWithItsScreen) {
  homework({{"homeworkId", "u1"}, {"wordList", Json::array({word("w1")})}});
  std::shared_ptr<ZQVVerboReadScoreView> panel;
  {
    auto words = open(std::make_shared<ZQVVerboWordLinkReadViewController>());
    words->showRscoreView("");
    panel = words->ybScoreView;
    ASSERT_TRUE(panel->superview());
    words->leftBackNavBar();
    run(1);
  }
  env.runUntilIdle();
  EXPECT_FALSE(panel->superview());
}

// The program's end takes the window down with the section's word reading on it and its scoring
// picture or its panel up, both on the key window, and closes the shared recorder: the screen and
// the prompt go with them.
TEST_F(VerboReading, TheWindowGoesWithTheSectionsPromptsUp) {
  for (const bool panel : {false, true}) {
    SCOPED_TRACE(panel ? "the panel up" : "the scoring picture up");
    homework({{"homeworkId", "u1"}, {"wordList", Json::array({word("w1")})}});
    auto opened = openInOwnWindow(std::make_shared<ZQVVerboWordLinkReadViewController>());
    std::weak_ptr<ui::View> prompt;
    {
      auto words = opened.lock();
      ASSERT_TRUE(runUntil([&] { return panel ? words->ybScoreView != nullptr : words->auditScoreView != nullptr; }, 40));
      if (panel) prompt = words->ybScoreView;
      else prompt = words->auditScoreView;
    }
    ownWindow.reset();
    // The shared recorder keeps its delegate, the screen, until the program's end closes it.
    ZQVRecordingVoice::closeRecoringVoice();
    EXPECT_TRUE(opened.expired());
    run(20);
    EXPECT_TRUE(prompt.expired());
    resetQueue();
  }
}

// A score reply the section's word reading cannot read ends it all the same: unreadable data is
// asked for once more and then shown at grade C; a reply that is no reply shows "网络请求失败".
TEST_F(VerboReading, AScoreReplyThatCannotBeReadEndsOnThePanelOrTheFailure) {
  struct Case {
    const char* what;
    fake::Reply reply;
    bool failed;
  } cases[] = {
      {"data a text", fake::Reply::result(1, "", "scores"), false},
      {"a list of texts", fake::Reply::result(1, "", Json{{"scoreList", Json::array({"w1", "4"})}}), false},
      {"not JSON", fake::Reply::text("{\"result\""), true},
      {"no result", fake::Reply::json(Json{{"data", Json::object()}}), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    homework({{"homeworkId", "u1"}, {"wordList", Json::array({word("w1")})}});
    service.reply("/001/14/3", c.reply);
    service.clearLog();
    auto words = open(std::make_shared<ZQVVerboWordLinkReadViewController>());
    ASSERT_TRUE(runUntil([&] { return words->netErrView || words->ybScoreView; }, 40)) << "the reading ends";
    if (c.failed) {
      ASSERT_TRUE(words->netErrView);
      EXPECT_EQ(words->netErrView->titleAtts->string(), "网络请求失败");
    } else {
      ASSERT_TRUE(words->ybScoreView);
      EXPECT_EQ(service.requestsTo("/001/14/3").size(), 2u) << "asked once more";
      EXPECT_EQ(pictureOf(words->ybScoreView->imageView()), "verbo_prompt_c_image_1");
    }
    words->leftBackNavBar();
    run(1);
  }
}

// The results list's "连续跟读" reads again on the section's screens, keeping a word group's kind.
TEST_F(VerboReading, TheResultsListReadsAgainOnTheSectionsScreens) {
  homework({{"homeworkId", "u1"},
            {"wordList", Json::array({word("w1")})},
            {"sentenceList", Json::array({line("s1", "", "One.")})}});
  struct Case {
    std::string appType, type;
    bool sentence;
  } const cases[] = {{"1", "1", false}, {"3", "5", false}, {"1", "2", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    navigation.reset();
    auto results = std::make_shared<ZQVVerboReadWordViewController>();
    results->appType = c.appType;
    results->type = c.type;
    open(results);
    results->linkReadClick();
    env.runUntilIdle();
    if (c.sentence) {
      EXPECT_TRUE(top<ZQVVerboSentenceLinkReadViewController>());
    } else {
      auto words = top<ZQVVerboWordLinkReadViewController>();
      ASSERT_TRUE(words);
      EXPECT_EQ(words->appType, c.appType);
      EXPECT_EQ(words->type, c.type);
    }
    std::dynamic_pointer_cast<ZQVLinkReadCycleViewController>(navigation->topViewController())->leftBackNavBar();
    run(1);
  }
}

// The practice list: one row per dialogue with its badge and counts; a dialogue with a line not yet
// recorded opens its reading, a recorded one (or one without lines) its results; a reading's return
// fetches the unit again.
TEST_F(VerboReading, ThePracticeListOpensReadingOrResultsAndReloadsOnReturn) {
  auto recorded = line("a1", "A", "Hi");
  recorded["audioPath"] = "http://answers.test/a1.amr";
  recorded["roleId"] = "r-A";
  homework({{"homeworkId", "u1"},
            {"dialogList", Json::array({Json{{"sentenceList", Json::array({recorded})}, {"overallForApp", "4"}},
                                        dialogue({{"b1", "A"}, {"b2", "B"}, {"b3", "A"}}, "-1"),
                                        Json{{"sentenceList", Json::array()}, {"overallForApp", "2"}}})}});
  auto list = std::make_shared<ZQVVerboDialoguePracticeViewController>();
  list->spolenHomeWorkModel = model;
  list->dataSource = *model->dialogList;
  list->studentModel = child;
  list->unit.unitId = "u1";
  open(list);
  EXPECT_EQ(list->topTitleLabel()->text(), "对话练习");
  ASSERT_EQ(list->tableview()->numberOfRowsInSection(0), 3);
  struct Row {
    std::string name, badge, details;
  } const rows[] = {{"Dialog 1", "spoken_read_word_score_image_a", "1个角色，1句对话"},
                    {"Dialog 2", "verbo_read_word_record_button", "2个角色，3句对话"},
                    {"Dialog 3", "spoken_read_word_score_image_c", "0个角色，0句对话"}};
  for (int r = 0; r < 3; ++r) {
    SCOPED_TRACE(r);
    auto cell = std::dynamic_pointer_cast<ZQVVerboLearningContentTableViewCell>(
        list->tableViewCellForRowAtIndexPath(*list->tableview(), ui::IndexPath::forRow(r, 0)));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->itemNameLabel()->text(), rows[r].name);
    EXPECT_EQ(pictureOf(cell->scoreImageView()), rows[r].badge);
    EXPECT_EQ(cell->detailsLabel()->text(), rows[r].details);
    EXPECT_EQ(cell->bgView()->frame().height(), 66);
    EXPECT_TRUE(cell->scoreTipsLabel()->isHidden());
  }
  const auto badge = [](const std::string& overall) {
    ZQVSpokenReadDialogModel dialog;
    dialog.overall = overall;
    return ZQVVerboDialoguePracticeViewController::scoreImageWithModel(dialog);
  };
  EXPECT_EQ(badge("3"), "spoken_read_word_score_image_b");
  EXPECT_EQ(badge("1"), "spoken_read_word_score_image_d");
  EXPECT_EQ(badge("<null>"), "verbo_read_word_record_button");

  struct Open {
    int row;
    bool reading;
  } const opens[] = {{0, false}, {1, true}, {2, false}};
  for (const auto& o : opens) {
    SCOPED_TRACE(o.row);
    list->tableViewDidSelectRowAtIndexPath(*list->tableview(), ui::IndexPath::forRow(o.row, 0));
    env.runUntilIdle();
    if (o.reading) {
      auto reading = top<ZQVVerboDialogueLinkReadViewController>();
      ASSERT_TRUE(reading);
      EXPECT_EQ(reading->environment, o.row);
      EXPECT_EQ(reading->appType, "1");
      EXPECT_EQ(reading->type, "3");
      reading->leftBackNavBar();
    } else {
      auto browse = top<ZQVVerboDialogBrowseViewController>();
      ASSERT_TRUE(browse);
      EXPECT_EQ(browse->environment, o.row);
      EXPECT_EQ(browse->topTitleLabel()->text(), "Dialog " + std::to_string(o.row + 1)) << "never \"读对话\"";
      EXPECT_EQ(browse->playButtonImage1, "verbo_play_d_button_image_1");
      navigation->popViewControllerAnimated(false);
    }
    run(1);
    EXPECT_EQ(navigation->topViewController(), list);
  }

  // The reading's return fetched the unit again: the fresh reply's two dialogues.
  const auto fetchedBefore = service.requestsTo("/001/14/1").size();
  service.handle("/001/14/1", [](const fake::Request&) {
    Json two = Json::array({Json{{"sentenceList", Json::array()}}, Json{{"sentenceList", Json::array()}}});
    return fake::Reply::result(1, "", Json{{"homeworkId", "u1"}, {"dialogList", two}});
  });
  sys::NotificationCenter::defaultCenter().post("HAVE_READ_DIALOG");
  ASSERT_TRUE(runUntil([&] { return list->dataSource.size() == 2; }, 5));
  EXPECT_EQ(service.requestsTo("/001/14/1").size(), fetchedBefore + 1);
  EXPECT_EQ(list->tableview()->numberOfRowsInSection(0), 2);

  // Without the network nothing changes (no stored reply for another unit).
  service.handle("/001/14/1", [](const fake::Request&) { return fake::Reply::withStatus(500); });
  list->unit.unitId = "u-other";
  list->refreshTableViewData();
  run(2);
  EXPECT_EQ(list->dataSource.size(), 2u);
}
