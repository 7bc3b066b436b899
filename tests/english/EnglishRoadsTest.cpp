/*
 * Drives the whole app in tests, from sign-in through the learning tab into the English section,
 * and checks the screens reached, the requests sent and the text drawn. The fixture answers seven
 * service paths from reply files on disk, and a test may register its own handler on a path to
 * change one answer. Each test calls launch first, since it stores the signed-in parent with the
 * child 30002 that the section is opened for; most then call openSection and work on the box it
 * returns. Screens are recognised by the type of the navigation stack's top controller, and
 * requests by the parameters the service recorded.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "VerboTestParts.h"
#include "accounts/ZQVLoginUserInfoModel.h"
#include "accounts/ZQVUserInformation.h"
#include "accounts/screens/ZQVPromptLoginView.h"
#include "accounts/screens/ZQVScanQrcodeViewController.h"
#include "app/ZQVRootNaviController.h"
#include "app/ZQVTabBarCtrl.h"
#include "english/ZQVAutoLearningViewController.h"
#include "english/ZQVLexigoUnitCardView.h"
#include "english/ZQVSelectTeachingMaterialViewController.h"
#include "english/ZQVVeroScoreRuleViewController.h"
#include "english/ZQVVerboIndexViewController.h"
#include "english/ZQVVerboIntegralRuleViewController.h"
#include "english/ZQVVerboDialogBrowseViewController.h"
#include "english/ZQVVerboDialogueLinkReadViewController.h"
#include "english/ZQVVerboDialoguePracticeViewController.h"
#include "english/ZQVVerboIntensifyPracticeViewController.h"
#include "english/ZQVVerboLearningContentViewController.h"
#include "english/ZQVVerboReadScoreView.h"
#include "english/ZQVVerboSentenceLinkReadViewController.h"
#include "english/ZQVVerboWordLinkReadViewController.h"
#include "support/media/MediaEnvironment.h"
#include "spoken/ZQVSpokenHomeWorkModel.h"
#include "tools/service/SpokenRoute.h"
#include "english/ZQVVerboToBoxViewController.h"
#include "english/ZQVVerboTreasureBoxAlertView.h"
#include "foundation/ZQVTabsView.h"
#include "server/ZQVUserDefaults.h"
#include "studyfeed/products/ZQVNumbrookViewController.h"
#include "support/app/AppEnvironment.h"
#include "support/ui/LabelDrawn.h"
#include "sys/Json.h"
#include "ui/AlertView.h"
#include "ui/Application.h"
#include "ui/Label.h"
#include "ui/TableView.h"
#include "ui/Window.h"

using sys::Json;
using namespace verbo_test;
namespace fs = std::filesystem;

namespace english_roads_test {

// The demo's reply file for a path and its parameters, as the demo service chooses it.
Json demoReply(const std::string& path, const Json& params, const std::string& serviceUrl) {
  // The leading slash is cut from the path below because joining an absolute path with the
  // filesystem operator would discard the api folder.
  const fs::path api = test::Environment::sourceDir() / "tools" / "demo" / "api";
  std::vector<fs::path> candidates;
  // A file made for one string parameter is tried before the general one: path /001/16/4 with
  // bookId b31 looks for 001/16/4@bookId=b31.json and falls back to 001/16/4.json. Parameters that
  // are not strings add no candidate.
  if (params.is_object())
    for (const auto& [key, value] : params.items())
      if (value.is_string()) candidates.push_back(api / (path.substr(1) + "@" + key + "=" + value.get<std::string>() + ".json"));
  candidates.push_back(api / (path.substr(1) + ".json"));
  // The first file that opens wins; the rest are not read.
  for (const auto& file : candidates) {
    std::ifstream in(file);
    if (!in) continue;
    std::stringstream text;
    text << in.rdbuf();
    std::string body = text.str();
    // The 11 is the length of the placeholder {{service}}. The search restarts from the beginning
    // after each replacement, so a service address containing the placeholder itself would make
    // this loop endless.
    for (std::size_t at; (at = body.find("{{service}}")) != std::string::npos;) body.replace(at, 11, serviceUrl);
    return Json::parse(body);
  }
  // With no matching file the caller still gets valid JSON, with result 0, where the successful
  // replies built in these tests carry 1.
  return Json{{"result", 0}, {"msg", "no demo reply"}};
}

}  // namespace english_roads_test

using namespace english_roads_test;

// The roads of the learning tab and the English section through the app's own wiring, answered by
// the demo's data; each road leaves its pictures beside the test (screenshots/english/).
class EnglishRoads : public ::testing::Test {
 protected:
  // The handlers are registered before any launch, so the first request the app makes already has
  // an answer.
  explicit EnglishRoads(const sys::DeviceProfile& phone = sys::DeviceProfile::iPhone6()) : app(phone) {
    for (const char* path : {"/001/16/1", "/001/16/2", "/001/16/3", "/001/16/4", "/001/16/5", "/001/16/6", "/001/14/1"})
      app.service.handle(path, [this, path = std::string(path)](const fake::Request& request) {
        // The path is captured as a string of its own, since the handler runs long after the loop
        // variable is gone. The service address is read at each request, not at registration.
        return fake::Reply::json(demoReply(path, request.params, app.service.url()));
      });
  }

  // Starts the app with a parent record that has 30002 appended after the standard child. Sign-in
  // state and defaults are written before app.launch, so the app finds them as it starts.
  void launch(bool signedIn) {
    Json parent = test::AppEnvironment::parent();
    Json second = test::AppEnvironment::student("30002");
    second["realName"] = "李小红";
    parent["genearChilds"].push_back(second);
    if (signedIn) {
      app.storeSignIn(parent);
      ZQVUserDefaults::setIsLogin(true);
    }
    ZQVUserDefaults::setInspectoff(true);
    app.launch();
    // Time is advanced and pending work drained in turns, because finished work can start timers
    // and timers can start new work; the tests begin once the start has settled.
    app.advance(0.1);
    app.runUntilIdle();
    app.advance(3.0);
    app.runUntilIdle();
  }
  std::shared_ptr<ui::NavigationController> navigation() {
    return std::dynamic_pointer_cast<ui::NavigationController>(app.window().rootViewController());
  }
  // Gives null when the root is not a navigation controller or the top screen has another type, so
  // asserting on the result also checks which screen is showing.
  template <class T>
  std::shared_ptr<T> topAs() {
    auto nav = navigation();
    return nav ? std::dynamic_pointer_cast<T>(nav->topViewController()) : nullptr;
  }
  // Writes under the working directory and creates the folders at need. A failed picture marks the
  // test as failed but lets it go on.
  void shoot(const std::string& name) {
    const auto path = fs::current_path() / "screenshots" / "english" / name;
    fs::create_directories(path.parent_path());
    EXPECT_TRUE(app.screenshot(path)) << name;
  }
  // Goes to the third tab, selects its first row and picks the second child in the choice that
  // follows, so launch(true) must have run. Returns null if the section is not on top afterwards,
  // which callers assert before using it.
  std::shared_ptr<ZQVVerboToBoxViewController> openSection() {
    auto tabBar = ZQVTabBarCtrl::synchronizationTabBar();
    tabBar->setSelectedIndex(2);
    app.runUntilIdle();
    auto tab = tabBar->autoLearningViewCtrl();
    tab->tableViewDidSelectRowAtIndexPath(*tab->tableview(), ui::IndexPath::forRow(0, 0));
    app.runUntilIdle();
    app.tap(*app.findByText("李小红"));
    app.advance(1.0);
    app.runUntilIdle();
    return topAs<ZQVVerboToBoxViewController>();
  }
  // The section's ★ item: the ranking page inside the section's box.
  std::shared_ptr<ZQVVerboIntegralRuleViewController> openRanking(const std::shared_ptr<ZQVVerboToBoxViewController>& box) {
    app.tap(*box->toboxBottons()[2]->button());
    app.runUntilIdle();
    return box->rankingPage();
  }

  // Built from the phone profile before the constructor's body runs, so the service exists when
  // the handlers are added. The handlers hold a pointer to the fixture and use this member at each
  // request.
  test::AppEnvironment app;
};

// Follows the tab through signed in, signed out and signed in again without a relaunch: the card
// table and the sign-in prompt must swap places each time.
TEST_F(EnglishRoads, FiveCardsThePromptWhenSignedOutAndBackAfterASignIn) {
  launch(true);
  auto tabBar = ZQVTabBarCtrl::synchronizationTabBar();
  ASSERT_TRUE(tabBar);
  tabBar->setSelectedIndex(2);
  app.runUntilIdle();
  auto tab = tabBar->autoLearningViewCtrl();
  EXPECT_FALSE(tab->tableview()->isHidden());
  ASSERT_TRUE(app.findByText("我是词骁"));
  EXPECT_TRUE(app.findByText("探微坊"));
  shoot("english-tab.png");
  // The section's card: its name in its colour.
  EXPECT_GT(test::UiEnvironment::pixelsNear(app.snapshot(), test::UiEnvironment::frameInWindow(*app.findByText("我是词骁")),
                                            ui::Color::rgb256(61, 203, 159)),
            10);

  ZQVUserInformation::outLogin();
  app.runUntilIdle();
  ASSERT_TRUE(tab->promptLoginView());
  EXPECT_TRUE(test::UiEnvironment::isShown(*tab->promptLoginView()));
  EXPECT_TRUE(tab->tableview()->isHidden());
  shoot("english-signed-out.png");

  // The record is stored before loginSucceed is called, the same order launch keeps, so whatever
  // reacts to the sign-in can find the new parent.
  app.storeSignIn(test::AppEnvironment::parent());
  ZQVUserInformation::loginSucceed();
  app.runUntilIdle();
  // Passes when the prompt was dropped altogether and also when it is kept but no longer attached
  // to a parent view.
  EXPECT_FALSE(tab->promptLoginView() && tab->promptLoginView()->superview());
  EXPECT_FALSE(tab->tableview()->isHidden());
}

TEST_F(EnglishRoads, TheSectionOpensOnTheChildsTextbookAndSwitchesIt) {
  launch(true);
  auto box = openSection();
  ASSERT_TRUE(box);
  EXPECT_EQ(str(box->student->userId), "30002");
  const auto textbooks = app.requestsTo("/001/16/3");
  // Exactly one textbook request may precede this point, and it names only the child; the grade is
  // added later, when the choice screen asks.
  ASSERT_EQ(textbooks.size(), 1u);
  EXPECT_EQ(textbooks[0].params, (Json{{"studentUserId", "30002"}}));
  // The textbook is remembered under the child's id, and its bookId b31 then goes into the request
  // for the units.
  ASSERT_TRUE(ZQVUserDefaults::getVerboSelectTeachingMaterial("30002"));
  EXPECT_EQ(app.requestsTo("/001/16/4").back().params, (Json{{"studentUserId", "30002"}, {"bookId", "b31"}}));
  auto units = box->indexPage();
  EXPECT_EQ(units->graeTitleLabel()->text(), "三年级(上)");
  ASSERT_TRUE(units->unitCardView());
  EXPECT_EQ(units->unitList().size(), 6u);
  shoot("english-units.png");

  units->topViewRightButtonClick();
  app.advance(1.0);
  auto choice = topAs<ZQVSelectTeachingMaterialViewController>();
  ASSERT_TRUE(choice);
  EXPECT_EQ(app.requestsTo("/001/16/3").back().params, (Json{{"studentUserId", "30002"}, {"grade", "3"}}));
  shoot("english-textbooks.png");
  // Row 1 is the second textbook, b32. The pick has to reach three places: the saved choice, a new
  // units request and the title, which moves from the first to the second half of grade three.
  choice->tableViewDidSelectRowAtIndexPath(*choice->tableview(), ui::IndexPath::forRow(1, 0));
  app.advance(1.0);
  // Compares the pointer, so the choice must return to the existing box and not open a new one.
  EXPECT_EQ(topAs<ZQVVerboToBoxViewController>(), box);
  EXPECT_EQ((*ZQVUserDefaults::getVerboSelectTeachingMaterial("30002"))["bookId"], "b32");
  EXPECT_EQ(app.requestsTo("/001/16/4").back().params["bookId"], "b32");
  EXPECT_EQ(units->graeTitleLabel()->text(), "三年级(下)");
}

// 李小红 has no textbook in use yet. Her class's grade comes with a re-read of the parent's record
// (the app back in front) after the section opened for her: 切换教材 starts at that grade.
TEST_F(EnglishRoads, TheTextbookChoiceStartsAtTheGradeOfTheClassTheRecordHasNow) {
  // Answers with an empty list while no grade is given and with the demo data otherwise. It is
  // registered before the section opens, because the request without a grade is sent during that
  // opening.
  app.service.handle("/001/16/3", [this](const fake::Request& request) {
    if (!request.params.contains("grade")) return fake::Reply::result(1, "", Json::array());  // none in use
    return fake::Reply::json(demoReply("/001/16/3", request.params, app.service.url()));
  });
  launch(true);
  auto box = openSection();
  ASSERT_TRUE(box);
  auto units = box->indexPage();
  ASSERT_TRUE(units);
  // Without a textbook model the grade cannot come from the book, so the 5 checked below has to
  // come from the child's class.
  EXPECT_FALSE(units->selectTeachingMaterialModel);

  Json parent = test::AppEnvironment::parent();
  Json second = test::AppEnvironment::student("30002");
  second["realName"] = "李小红";
  // The same child as in launch, now with one class of grade 5; she is appended again so that she
  // stays at index 1 of the children.
  second["classes"] = Json::array({{{"classId", "7005"}, {"className", "2班"}, {"grade", "5"}}});
  parent["genearChilds"].push_back(second);
  app.service.reply("/04/2", fake::Reply::result(1, "", parent));
  // Going to the background and back makes the app ask for the parent's record again while the
  // section stays open with the child it was given earlier.
  ui::Application::shared()->enterBackground();
  ui::Application::shared()->enterForeground();
  app.advance(1.0);
  app.runUntilIdle();
  // Stops here if the new record did not arrive, since the grade check further down would then
  // prove nothing.
  ASSERT_EQ(ZQVUserInformation::loginUser()->genearChilds.at(1)->classes.size(), 1u) << "the record read again";

  units->topViewRightButtonClick();
  app.advance(1.0);
  app.runUntilIdle();
  auto choice = topAs<ZQVSelectTeachingMaterialViewController>();
  ASSERT_TRUE(choice);
  EXPECT_EQ(choice->gradeItem(), 5);
  EXPECT_EQ(app.requestsTo("/001/16/3").back().params, (Json{{"studentUserId", "30002"}, {"grade", "5"}}));
}

TEST_F(EnglishRoads, AClaimedBoxOpensWithItsPoints) {
  launch(true);
  auto box = openSection();
  ASSERT_TRUE(box);
  auto units = box->indexPage();
  // Reaches the button by position: the first card's content, its header by tag, then the header's
  // second subview. The cast that follows is unchecked, so a change in the order of the header's
  // subviews breaks this lookup.
  auto header = units->unitCardView()->cardsArray()[0]->subviews().front()->viewWithTag(ZQVLexigoUnitCardView::kHeaderTag);
  auto boxButton = std::static_pointer_cast<ui::Button>(header->subviews()[1]);
  ASSERT_FALSE(boxButton->isHidden());
  app.tap(*boxButton);
  app.runUntilIdle();
  EXPECT_EQ(app.requestsTo("/001/16/6").back().params, (Json{{"studentUserId", "30002"}, {"unitId", "u1"}}));
  shoot("english-treasure-closed.png");
  // The closed box is pictured first; a second later the opened one offers its confirmation
  // button, and the unit's own box button is hidden by then.
  app.advance(1.0);
  EXPECT_TRUE(app.findByText("我知道了"));
  shoot("english-treasure.png");
  EXPECT_TRUE(boxButton->isHidden());
  app.tap(*buttonTitled(app, "我知道了"));
  EXPECT_TRUE(app.findAllOf<ZQVVerboTreasureBoxAlertView>().empty());

  // A box not earned: the refusal prompt.
  units->unitCardView()->scrollView()->setContentOffset({units->unitCardView()->cardWidth(), 0});
  auto second = units->unitCardView()->cardsArray()[1]->subviews().front()->viewWithTag(ZQVLexigoUnitCardView::kHeaderTag);
  units->giftBagClickButton(*std::static_pointer_cast<ui::Button>(second->subviews()[1]));
  app.runUntilIdle();
  EXPECT_TRUE(app.findByText("领取宝箱失败"));
  // The count remains at the one claim made for the first unit, so the refusal is decided in the
  // app without asking the service.
  EXPECT_EQ(app.requestsTo("/001/16/6").size(), 1u);
}

// Road 5: a unit's words, sentences and dialogue read with the scripted microphone on the section's
// screens, "查看所有成绩" back to the content with fresh grades, then its dialogue list, a read
// dialogue's results and "再练一练".
TEST_F(EnglishRoads, AUnitReadThroughThenItsDialoguesAndAReadDialogue) {
  // The tone input and the spoken route are set up before the launch, so that the reading screens
  // find both when they begin to record.
  test::MediaState media;
  media.useToneInput(440);
  fake::SpokenRoute::Options options;
  options.demoFolder = test::Environment::sourceDir() / "tools" / "demo";
  auto route = fake::SpokenRoute::install(app.service, options);
  launch(true);
  auto box = openSection();
  ASSERT_TRUE(box);
  // Steps the app by 0.05 seconds until the condition holds or the limit is used up; a limit of 3
  // allows about 60 steps. The condition is tested once more at the end, so success on the last
  // step still counts.
  auto runUntil = [&](auto done, double limit) {
    for (double waited = 0; waited < limit && !done(); waited += 0.05) {
      app.advance(0.05);
      app.runUntilIdle();
    }
    return done();
  };
  box->indexPage()->unitCardClickAtIndex(0);
  app.runUntilIdle();
  auto content = topAs<ZQVVerboLearningContentViewController>();
  ASSERT_TRUE(content);
  ASSERT_TRUE(runUntil([&] { return !content->dataSource().empty(); }, 5));
  EXPECT_EQ(app.requestsTo("/001/14/1").back().params,
            (Json{{"appType", "1"}, {"unitId", "u1"}, {"studentUserId", "30002"}}));
  content->tableViewDidSelectRowAtIndexPath(*content->tableview(), ui::IndexPath::forRow(0, 0));
  app.runUntilIdle();
  auto words = topAs<ZQVVerboWordLinkReadViewController>();
  ASSERT_TRUE(words) << "the registered opener makes the section's word reading";
  // Waits for the recording state before the picture, then separately for the score panel, whose
  // next button leads on to the sentences.
  ASSERT_TRUE(runUntil([&] { return words->linReadType == ZQVLinkReadCycleViewController::kRecording; }, 15));
  shoot("english-read-words.png");
  ASSERT_TRUE(runUntil([&] { return words->ybScoreView != nullptr; }, 60));
  shoot("english-read-panel.png");
  EXPECT_EQ(route->answers().size(), 3u);
  EXPECT_FALSE(route->queries().empty());
  app.tap(*words->ybScoreView->nextButton());
  app.runUntilIdle();
  auto sentences = topAs<ZQVVerboSentenceLinkReadViewController>();
  ASSERT_TRUE(sentences);
  ASSERT_TRUE(runUntil([&] { return sentences->ybScoreView != nullptr; }, 90));
  EXPECT_EQ(sentences->ybScoreView->nextButton()->currentTitle(), "下一项 对话练习");
  app.tap(*sentences->ybScoreView->nextButton());
  app.runUntilIdle();
  auto dialogue = topAs<ZQVVerboDialogueLinkReadViewController>();
  ASSERT_TRUE(dialogue);
  EXPECT_EQ(dialogue->topTitleLabel()->text(), "Dialog 1");
  ASSERT_TRUE(runUntil([&] { return dialogue->ybScoreView != nullptr; }, 150));
  shoot("english-read-dialogue-panel.png");
  EXPECT_EQ(dialogue->ybScoreView->nextButton()->currentTitle(), "查看所有成绩");
  // The count is taken before the tap, so a larger one later proves that returning to the content
  // asked for it again.
  const auto fetched = app.requestsTo("/001/14/1").size();
  app.tap(*dialogue->ybScoreView->nextButton());
  // The same content screen must come back, not a second copy; the later checks on its model and
  // rows depend on that.
  ASSERT_TRUE(runUntil([&] { return topAs<ZQVVerboLearningContentViewController>() == content; }, 3));
  ASSERT_TRUE(runUntil([&] { return app.requestsTo("/001/14/1").size() > fetched; }, 3)) << "fresh grades";
  app.advance(1.0);
  app.runUntilIdle();
  ASSERT_TRUE(content->verboContentModel());
  EXPECT_TRUE(content->verboContentModel()->wordHomeWorkDone()) << "the fresh reply holds the recordings";
  EXPECT_TRUE(content->verboContentModel()->sentenceHomeWorkDone());
  EXPECT_EQ(content->verboContentModel()->dialogHomeWorkDone(0), -1);

  // The row is searched by name, so the test does not depend on how many rows come before it. If
  // the name is absent the index ends equal to the size and the assertion stops the test before
  // the row is used.
  std::size_t dialogueRow = 0;
  while (dialogueRow < content->dataSource().size() && content->dataSource()[dialogueRow].name != "对话") ++dialogueRow;
  ASSERT_LT(dialogueRow, content->dataSource().size());
  content->tableViewDidSelectRowAtIndexPath(*content->tableview(), ui::IndexPath::forRow(int(dialogueRow), 0));
  app.runUntilIdle();
  auto list = topAs<ZQVVerboDialoguePracticeViewController>();
  ASSERT_TRUE(list);
  EXPECT_EQ(list->tableview()->numberOfRowsInSection(0), 1);
  list->tableViewDidSelectRowAtIndexPath(*list->tableview(), ui::IndexPath::forRow(0, 0));
  app.runUntilIdle();
  auto browse = topAs<ZQVVerboDialogBrowseViewController>();
  // Having been read above, the dialogue opens in the browsing screen; the practice button there
  // leads to the reading screen again.
  ASSERT_TRUE(browse) << "the dialogue is read through";
  app.advance(2.0);
  app.runUntilIdle();
  shoot("english-browse.png");
  EXPECT_EQ(browse->topTitleLabel()->text(), "Dialog 1");
  app.tap(*buttonTitled(app, "再练一练"));
  app.runUntilIdle();
  EXPECT_TRUE(topAs<ZQVVerboDialogueLinkReadViewController>());
  // Returns to the content without animation, so the test does not end with the reading screen
  // still on top.
  navigation()->popToViewController(content, false);
  app.runUntilIdle();
}

// Opening the page asks for bank type 1 and switching the segment for type 2; the label's group
// count, 6 and then 4, shows that each reply reached the page.
TEST_F(EnglishRoads, IntensifyPracticeLoadsBothBanksAndHandsAGroupOver) {
  launch(true);
  auto box = openSection();
  ASSERT_TRUE(box);
  app.tap(*box->toboxBottons()[1]->button());
  app.runUntilIdle();
  auto page = box->intensifyPage();
  EXPECT_EQ(app.requestsTo("/001/16/5").back().params, (Json{{"studentUserId", "30002"}, {"type", "1"}}));
  EXPECT_EQ(page->topWordsArrayLabel()->text(), "分类单词6组");
  shoot("english-intensify.png");
  page->segmentedControl()->setSelectedIndex(1);
  app.runUntilIdle();
  EXPECT_EQ(app.requestsTo("/001/16/5").back().params["type"], "2");
  EXPECT_EQ(page->topWordsArrayLabel()->text(), "小升初词库4组");
  page->tableViewDidSelectRowAtIndexPath(*page->tableview(), ui::IndexPath::forRow(0, 0));
  app.runUntilIdle();
  // A group is fetched from the same path as a unit, but with appType 3 and strengthenId in place
  // of appType 1 and unitId.
  EXPECT_EQ(app.requestsTo("/001/14/1").back().params,
            (Json{{"appType", "3"}, {"strengthenId", "s2-1"}, {"studentUserId", "30002"}}));
}

TEST_F(EnglishRoads, RankingRulesAndLeavingTheSection) {
  launch(true);
  auto box = openSection();
  ASSERT_TRUE(box);
  auto ranking = openRanking(box);
  EXPECT_EQ(app.requestsTo("/001/16/2").back().params,
            (Json{{"studentUserId", "30002"}, {"rankType", "1"}, {"rankCount", "50"}}));
  EXPECT_EQ(ranking->monthLabel()->text(), "3月");
  EXPECT_EQ(ranking->rankingTitleView()->aCountLable()->text(), " ：12个 ");
  shoot("english-ranking.png");
  ASSERT_TRUE(ranking->rulesButton());
  app.tap(*ranking->rulesButton());
  app.advance(1.0);
  ASSERT_TRUE(topAs<ZQVVeroScoreRuleViewController>());
  shoot("english-rules.png");
  // The same back call acts differently by page: from the rules it returns to the box at once,
  // while from the ranking it first asks whether to leave the section.
  topAs<ZQVVeroScoreRuleViewController>()->leftBackNavBar();
  app.advance(1.0);
  EXPECT_EQ(topAs<ZQVVerboToBoxViewController>(), box);

  // Only a weak reference is kept from here on, so the test's own pointer cannot keep the box
  // alive. The ranking pointer is dropped later for the same reason, and pending work is drained
  // before the check.
  std::weak_ptr<ZQVVerboToBoxViewController> gone = box;
  box.reset();
  ranking->leftBackNavBar();
  EXPECT_TRUE(app.findByText("确定退出《我是词骁》吗?"));
  shoot("english-leave.png");
  app.tap(*buttonTitled(app, "确定"));
  app.advance(1.0);
  EXPECT_TRUE(topAs<ZQVTabBarCtrl>());
  ranking.reset();
  app.runUntilIdle();
  EXPECT_FALSE(gone.lock()) << "the box and its pages are freed";
}

// The ranking on each phone: the month over the season's picture, the days left and the places
// past the third shrink to fit their places and draw whole, the widest months' names too.
class EnglishRoadsOnEachPhone : public EnglishRoads, public ::testing::WithParamInterface<const char*> {
 protected:
  // The result of find is dereferenced directly, so each name in the suite's list must match a
  // known device profile.
  EnglishRoadsOnEachPhone() : EnglishRoads(*sys::DeviceProfile::find(GetParam())) {}
};

TEST_P(EnglishRoadsOnEachPhone, TheRankingsShrinkingLabelsDrawWhole) {
  launch(true);
  auto box = openSection();
  ASSERT_TRUE(box);
  auto ranking = openRanking(box);
  ASSERT_TRUE(ranking);
  const std::string phone = GetParam();
  // One-digit and two-digit months are both tried, as the wider text is what forces the label to
  // shrink.
  for (const char* month : {"3", "10", "11", "12"}) {
    SCOPED_TRACE(std::string("month ") + month);
    // Takes the demo reply and changes only the month and the days left, so the places in the
    // ranking stay the same through all four rounds.
    app.service.handle("/001/16/2", [this, month](const fake::Request& request) {
      Json reply = demoReply("/001/16/2", request.params, app.service.url());
      reply["data"]["rankMonth"] = month;
      reply["data"]["daysLeft"] = "31";
      return fake::Reply::json(reply);
    });
    ranking->loadDataSource();
    app.runUntilIdle();
    // Makes sure the new reply is on screen; otherwise the labels of the previous month would be
    // measured.
    ASSERT_EQ(ranking->monthLabel()->text(), std::string(month) + "月");
    int shrinking = 0;
    // Looks at the table at its top and at its end: 1e6 is cut down to the largest offset the
    // table allows. Layout is forced after each move so that the rows now in view exist and have
    // their sizes.
    for (const double offset : {0.0, 1e6}) {
      auto table = ranking->tableview();
      table->setContentOffset({0, std::min(offset, table->maximumContentOffset().y)});
      app.window().layoutIfNeeded();
      if (offset == 0) shoot("ranking-" + phone + "-" + month + ".png");
      // Walks the view tree with a stack. A hidden view is skipped together with everything below
      // it, and only labels that have text and may shrink are measured.
      std::vector<std::shared_ptr<ui::View>> views{ranking->view()};
      while (!views.empty()) {
        auto view = views.back();
        views.pop_back();
        if (view->isHidden()) continue;
        for (const auto& sub : view->subviews()) views.push_back(sub);
        auto label = std::dynamic_pointer_cast<ui::Label>(view);
        if (!label || !label->adjustsFontSizeToFitWidth() || label->text().empty()) continue;
        ++shrinking;
        EXPECT_TRUE(test::drawsWhole(*label)) << "\"" << label->text() << "\" in " << label->bounds().width() << " pt at "
                                              << test::labelScale(*label).drawn << " pt";
      }
    }
    // The count covers both scroll positions, so a label visible in both is counted twice. The
    // lower bound keeps the test from passing when the walk finds nothing to measure.
    EXPECT_GE(shrinking, 4) << "the month, the days and places past the third";
  }
}

// The phone's name becomes the end of the test's name, where GoogleTest accepts only letters,
// digits and underscores. Four phones with four months leave sixteen ranking pictures.
INSTANTIATE_TEST_SUITE_P(Phones, EnglishRoadsOnEachPhone,
                         ::testing::Values("iphone4", "iphone5", "iphone6", "iphone6plus"),
                         [](const auto& info) { return std::string(info.param); });

// Opens a web product from the third row, then the scanner by its type number, choosing a child
// each time before the screen appears.
TEST_F(EnglishRoads, AWebProductOpensItsPageAndItsScanner) {
  launch(true);
  auto tabBar = ZQVTabBarCtrl::synchronizationTabBar();
  tabBar->setSelectedIndex(2);
  app.runUntilIdle();
  auto tab = tabBar->autoLearningViewCtrl();
  tab->tableViewDidSelectRowAtIndexPath(*tab->tableview(), ui::IndexPath::forRow(2, 0));
  app.runUntilIdle();
  app.tap(*app.findByText("李小明"));
  app.advance(1.0);
  app.runUntilIdle();
  ASSERT_TRUE(topAs<ZQVNumbrookViewController>());
  // The request must carry the id of the child picked here, 320001, not the 30002 used by the
  // section's tests.
  EXPECT_EQ(app.requestsTo("/001/16/1").back().params, (Json{{"module", "3"}, {"studentUserId", "320001"}}));
  shoot("english-product.png");
  // Back to the root without animation, so the scanner is opened from the tab and the product page
  // cannot be mistaken for the new top screen.
  navigation()->popToRootViewControllerAnimated(false);
  tab->clickAutoLearningType(5009);
  app.runUntilIdle();
  app.tap(*app.findByText("李小明"));
  app.advance(1.0);
  auto scanner = topAs<ZQVScanQrcodeViewController>();
  ASSERT_TRUE(scanner);
  shoot("english-scanner.png");
}
