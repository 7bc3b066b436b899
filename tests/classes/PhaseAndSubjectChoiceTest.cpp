/*
 * Drives the phase list and the subject list as a user would: each is pushed on the navigation
 * controller, the fake service answers, and rows are tapped. A phase tap reports one phase and
 * leaves the screen at once, while subject taps only toggle and the done button hands over the
 * whole selection. Chosen records both delegate calls as ids, and the row helpers read what the
 * table cells show. Other tests hold back or fail the replies to see the wait overlay, the empty
 * list and the sign-out.
 */
#include "ClassScreensFixture.h"
#include "classes/ZQVChoiceSubjectViewController.h"
#include "classes/ZQVClassInfoDB.h"
#include "classes/ZQVNoticeSendObjectTableViewCell.h"
#include "classes/ZQVSettingPhaseOfStudyingViewController.h"
#include "foundation/ZQVImageTitleTableViewCell.h"
#include "support/core/Patience.h"
#include "support/service/HeldReply.h"
#include "sys/MainLoop.h"
#include "sys/NotificationCenter.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableView.h"

namespace {

using sys::Json;

class PhaseAndSubjectChoice : public ClassScreensFixture {
 protected:
  // Reads the cells and not the model, so the result is the text shown, in row order. The two
  // screens use different cell classes; a cell of neither kind becomes "?" and fails the
  // comparison instead of being skipped.
  std::vector<std::string> rowTexts(ui::TableView& table) {
    std::vector<std::string> texts;
    for (int row = 0; row < table.numberOfRowsInSection(0); ++row) {
      auto cell = table.cellForRowAtIndexPath({0, row});
      if (auto phase = std::dynamic_pointer_cast<ZQVChooseTableViewCell>(cell)) texts.push_back(phase->nameLabel()->text());
      else if (auto subject = std::dynamic_pointer_cast<ZQVNoticeSendObjectTableViewCell>(cell))
        texts.push_back(subject->contentLabel()->text());
      else texts.push_back("?");
    }
    return texts;
  }
  // Gives null when the row has another cell class. The tests dereference the result directly, so
  // they must ask for a row of the phase screen.
  std::shared_ptr<ZQVChooseTableViewCell> row(ui::TableView& table, int index) {
    return std::dynamic_pointer_cast<ZQVChooseTableViewCell>(table.cellForRowAtIndexPath({0, index}));
  }
  std::shared_ptr<ZQVNoticeSendObjectTableViewCell> subjectRow(ui::TableView& table, int index) {
    return std::dynamic_pointer_cast<ZQVNoticeSendObjectTableViewCell>(table.cellForRowAtIndexPath({0, index}));
  }
};

// Serves as delegate for either screen. Each hand-over of subjects is kept as a list of its own,
// so one call with no subjects can be told from no call at all.
class Chosen : public ZQVPhaseOfStudyingDelegate, public ZQVChoiceSubjectDelegate {
 public:
  void selectPhaseOfStudyingModel(const ZQVPhaseOfStudyingModel& model) override { phases.push_back(model.phaseId); }
  void chooseSubject(const std::vector<ZQVTeacherSubjectModel>& chosen) override {
    std::vector<std::string> ids;
    for (const auto& subject : chosen) ids.push_back(subject.subjectId);
    subjects.push_back(ids);
  }
  std::vector<std::string> phases;
  std::vector<std::vector<std::string>> subjects;
};

TEST_F(PhaseAndSubjectChoice, PhasesAreShownInTheOrderOfTheirIdsStoredAndChosenWithOneTap) {
  ZQVPhaseOfStudyingDB::create();
  service.reply("/03/13", ok({{"3", "高中"}, {"1", "小学"}, {"2", "初中"}}));
  auto chooser = std::make_shared<ZQVSettingPhaseOfStudyingViewController>();
  auto chosen = std::make_shared<Chosen>();
  chooser->setDelegate(chosen);
  chooser->setSelectedModel(ZQVPhaseOfStudyingModel{"2", "初中"});
  navigation->pushViewController(chooser, false);
  app.runUntilIdle();
  EXPECT_TRUE(app.findByText("学段"));
  // The reply came as 3, 1, 2, so this order shows the rows sorted by id.
  EXPECT_EQ(rowTexts(*chooser->tableview()), (std::vector<std::string>{"小学", "初中", "高中"}));
  EXPECT_EQ(chooser->tableview()->rectForRowAtIndexPath({0, 0}).height(), 44);
  EXPECT_TRUE(row(*chooser->tableview(), 0)->chooseImageView()->isHidden());
  EXPECT_FALSE(row(*chooser->tableview(), 1)->chooseImageView()->isHidden());
  ASSERT_TRUE(ZQVPhaseOfStudyingDB::getItem1("3"));
  EXPECT_EQ(ZQVPhaseOfStudyingDB::getItem1("3")->phaseName, "高中");

  app.tap(*app.findByText("高中"));
  app.advance(1);
  EXPECT_EQ(chosen->phases, std::vector<std::string>{"3"});
  EXPECT_EQ(navigation->topViewController(), host);
}

// The phase list waits without an overlay and fails without a word: an empty list, back only.
TEST_F(PhaseAndSubjectChoice, WithoutACurrentPhaseNoRowIsMarkedAndAFailureLeavesTheListEmpty) {
  // One failure is an HTTP error, the other a refusal with a message of its own. That message must
  // not reach the screen either, hence the search for its text after the release.
  for (const auto& reply : {fake::Reply::withStatus(500), fake::Reply::result(0, "服务器忙")}) {
    test::HeldReply held(reply);
    service.handle("/03/13", held.handler());
    // The log still holds the first round's request. Without clearing it, the wait below would end
    // at once in the second round, before the new request was sent.
    service.clearLog();
    auto chooser = std::make_shared<ZQVSettingPhaseOfStudyingViewController>();
    navigation->pushViewController(chooser, false);
    // Runs the loop only until the request has reached the service. The reply is still held back,
    // so the checks that follow see the screen while it loads.
    ASSERT_TRUE(test::waitFor([&] { return !service.requestsTo("/03/13").empty(); },
                              [] { sys::MainLoop::shared().runDue(); }));
    EXPECT_FALSE(chooser->hud()) << "no wait overlay while the list loads";
    EXPECT_FALSE(app.findByText("加载中..."));
    held.release();
    app.advance(2);
    EXPECT_EQ(chooser->tableview()->numberOfRowsInSection(0), 0);
    EXPECT_FALSE(app.findByText("网络异常稍后重试"));
    EXPECT_FALSE(app.findByText("服务器忙"));
    navigation->popViewControllerAnimated(false);
  }

  service.reply("/03/13", ok({{"1", "小学"}}));
  auto second = std::make_shared<ZQVSettingPhaseOfStudyingViewController>();
  navigation->pushViewController(second, false);
  app.runUntilIdle();
  ASSERT_EQ(second->tableview()->numberOfRowsInSection(0), 1);
  EXPECT_TRUE(row(*second->tableview(), 0)->chooseImageView()->isHidden());
}

TEST_F(PhaseAndSubjectChoice, SubjectsToggleAndDoneHandsOverTheChosenOnesInOrder) {
  service.reply("/05/5", ok({{"2", "数学"}, {"1", "语文"}, {"3", "英语"}}));
  auto chooser = std::make_shared<ZQVChoiceSubjectViewController>();
  auto chosen = std::make_shared<Chosen>();
  chooser->setChooseClassDelegate(chosen);
  // This subject is never tapped, so it must turn up in the final hand-over on the strength of the
  // preset alone.
  chooser->setSelectedArray({ZQVTeacherSubjectModel{"1", "语文"}});
  navigation->pushViewController(chooser, false);
  app.runUntilIdle();
  EXPECT_TRUE(app.findByText("任课"));
  EXPECT_EQ(rowTexts(*chooser->tableview()), (std::vector<std::string>{"数学", "语文", "英语"})) << "the reply's order";
  const auto tick = ui::Image::named("nike_choose_image");
  EXPECT_EQ(subjectRow(*chooser->tableview(), 1)->iv()->image(), tick) << "a preset subject of the same id";
  EXPECT_NE(subjectRow(*chooser->tableview(), 0)->iv()->image(), tick);
  // On screen the chosen subject carries the green mark, the others an empty ring.
  app.screenshot("subject_choice.png");
  const auto shot = app.snapshot();
  // Each row's own line is a grey hairline on the row's bottom edge, from the text's x on; the
  // last row's line runs across the table.
  const ui::Color lineGrey = ui::Color::rgb256(204, 204, 204);
  for (int index = 0; index < 3; ++index) {
    SCOPED_TRACE(index);
    const auto cell = subjectRow(*chooser->tableview(), index);
    const ui::Rect rowFrame = test::UiEnvironment::frameInWindow(*cell);
    EXPECT_EQ(rowFrame.height(), 44);
    // A quarter of a point above the bottom edge lies inside the 0.5 point line, and one point
    // further up lies outside it. For a row ending at 100 the samples are at 99.75 for the line
    // and 98.75 for the white above.
    const double foot = rowFrame.maxY() - 0.25;
    EXPECT_TRUE(test::near(test::UiEnvironment::colorAt(shot, {200, foot}), lineGrey, 0.05));
    EXPECT_TRUE(test::near(test::UiEnvironment::colorAt(shot, {20, foot}), index == 2 ? lineGrey : ui::Color::white(), 0.05))
        << "left of the text only the last row has a line";
    EXPECT_TRUE(test::near(test::UiEnvironment::colorAt(shot, {200, foot - 1}), ui::Color::white(), 0.05))
        << "a hairline, not a bar";
    // The first two rows have the inset line: it starts at x 40, so its width is the row's less
    // 40, and its top is 0.5 above the row's bottom edge.
    if (index < 2) {
      EXPECT_EQ(test::UiEnvironment::frameInWindow(*cell->line()),
                ui::Rect(40, rowFrame.maxY() - 0.5, rowFrame.width() - 40, 0.5));
    }
  }
  const auto chosenMark = test::UiEnvironment::centerInWindow(*subjectRow(*chooser->tableview(), 1)->iv());
  const auto emptyMark = test::UiEnvironment::centerInWindow(*subjectRow(*chooser->tableview(), 0)->iv());
  EXPECT_TRUE(test::near(test::UiEnvironment::colorAt(shot, {chosenMark.x, chosenMark.y - 9}),
                         ui::Color::rgb256(99, 163, 9), 0.1));
  EXPECT_FALSE(test::near(test::UiEnvironment::colorAt(shot, emptyMark), ui::Color::rgb256(99, 163, 9), 0.1));

  // The first subject is tapped once and stays chosen; the other is tapped twice and ends
  // unchosen. With the preset "1" that leaves {"1", "3"}, where "2" would show a toggle that did
  // not undo itself.
  app.tap(*app.findByText("英语"));
  app.tap(*app.findByText("数学"));
  app.tap(*app.findByText("数学"));
  app.runUntilIdle();
  EXPECT_EQ(navigation->topViewController(), chooser) << "taps keep the screen";
  app.tap(*app.findByText("完成"));
  app.advance(1);
  ASSERT_EQ(chosen->subjects.size(), 1u);
  EXPECT_EQ(chosen->subjects[0], (std::vector<std::string>{"1", "3"}));
  EXPECT_EQ(navigation->topViewController(), host);
}

TEST_F(PhaseAndSubjectChoice, DoneWithNothingChosenHandsOverAnEmptyList) {
  // The failed reply leaves no rows to choose from, yet done must still call the delegate, once
  // and with an empty list.
  service.reply("/05/5", fake::Reply::withStatus(500));
  auto chooser = std::make_shared<ZQVChoiceSubjectViewController>();
  auto chosen = std::make_shared<Chosen>();
  chooser->setChooseClassDelegate(chosen);
  navigation->pushViewController(chooser, false);
  app.runUntilIdle();
  EXPECT_EQ(chooser->tableview()->numberOfRowsInSection(0), 0);
  chooser->rightItemAction();
  app.advance(1);
  ASSERT_EQ(chosen->subjects.size(), 1u);
  EXPECT_TRUE(chosen->subjects[0].empty());
}

TEST_F(PhaseAndSubjectChoice, ASignOutClosesTheWaitThatNoClosureWillClose) {
  // "result" 2 signs the user out and answers no closure of the request.
  service.reply("/03/13", fake::Reply::result(2, "在别处登录"));
  service.reply("/05/5", fake::Reply::result(2, "在别处登录"));
  auto phases = std::make_shared<ZQVSettingPhaseOfStudyingViewController>();
  auto subjects = std::make_shared<ZQVChoiceSubjectViewController>();
  navigation->pushViewController(phases, false);
  navigation->pushViewController(subjects, false);
  app.runUntilIdle();
  EXPECT_FALSE(phases->hud()) << "the phase list shows none";
  EXPECT_TRUE(subjects->hud());
  // The subject screen's overlay is still up although the loop went idle. The posted notice closes
  // it within the post itself, since no loop run comes before the check.
  sys::NotificationCenter::defaultCenter().post("HOMESCHOOL_LOGINLOGOUT");
  EXPECT_FALSE(subjects->hud());
}

}  // namespace
