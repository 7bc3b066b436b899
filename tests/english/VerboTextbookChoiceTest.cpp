/*
 * Drives the textbook picker against a scripted service and checks which grade it asks for, which
 * textbook it marks, and what a tap stores and reports. The fixture installs a handler for the
 * textbook request, and a test then opens the screen above a root screen and lets the main loop
 * settle. What follows is read from three places: the screen's own views, the service's request
 * log and the defaults stored for the child. A delegate held by the fixture records the textbooks
 * chosen. Late replies are staged by holding one grade's answer on the service's side while the
 * main loop keeps running.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "VerboDataFixture.h"
#include "VerboTestParts.h"
#include "english/VerboStyle.h"
#include "english/ZQVSelectTeachingMaterialViewController.h"
#include "server/ZQVUserDefaults.h"
#include "support/core/Patience.h"
#include "support/service/HeldReply.h"
#include "sys/Json.h"
#include "sys/MainLoop.h"
#include "ui/Label.h"
#include "ui/ProgressHUD.h"
#include "ui/NavigationController.h"
#include "ui/TableView.h"

using sys::Json;
using namespace verbo_test;

namespace verbo_textbook_choice_test {

// Keeps ids in the order they were reported, so comparing the whole list also shows that one tap
// reports one choice.
struct Told : ZQVSelectTeachingMaterialViewControllerDelegate {
  std::vector<std::string> books;
  void userSelectTeachingMaterialModel(const ZQVVerboTeachingMaterialModel& textbook) override {
    books.push_back(textbook.bookId);
  }
};

}  // namespace verbo_textbook_choice_test

using namespace verbo_textbook_choice_test;

class VerboTextbookChoice : public VerboDataFixture {
 protected:
  // The plain handler is in place before a test body runs; a test calls serveGrades again just to
  // hold one grade back.
  VerboTextbookChoice() {
    serveGrades();
  }

  // Two textbooks per grade ("g<grade>a" upper, "g<grade>b" lower); grade 3 has none. The
  // `heldGrade` answers once `held` lets it. The handler runs on the service's threads, so it keeps
  // copies.
  void serveGrades(std::string heldGrade = "", std::function<void()> held = {}) {
    service.handle("/001/16/3", [heldGrade = std::move(heldGrade), held = std::move(held)](const fake::Request& request) {
      const std::string grade = request.params.value("grade", "");
      Json data = Json::array();
      // Grades 0 and 3 get a successful reply with an empty list, not an error. Grade 4 gets g4a
      // with term 1 and g4b with term 2. Any other grade has to be a number, because std::stoi
      // throws on an empty or non-numeric string.
      if (grade != "3" && grade != "0")
        for (int term : {1, 2})
          data.push_back(textbookJson("g" + grade + (term == 1 ? "a" : "b"), std::stoi(grade), term));
      // The wait comes after the data is built, so a held grade differs from the others in its
      // timing alone. The test of `held` matters because calling an empty std::function throws.
      if (grade == heldGrade && held) held();
      return fake::Reply::result(1, "", data);
    });
  }
  // The grades asked for, in order, as the service received them.
  std::vector<std::string> grades() const {
    std::vector<std::string> sent;
    for (const auto& request : service.requestsTo("/001/16/3")) sent.push_back(request.params.value("grade", ""));
    return sent;
  }

  // Builds a new root and navigation stack per call, so a test may open several screens in turn.
  // The student, textbook and delegate are set before the push, so they are there when the screen
  // first loads; on return the first request has been answered. The service's log is not cleared
  // here.
  std::shared_ptr<ZQVSelectTeachingMaterialViewController> open(std::shared_ptr<ZQVUserInfoModel> student,
                                                                 std::optional<ZQVVerboTeachingMaterialModel> inUse) {
    root = std::make_shared<ui::ViewController>();
    nav = std::make_shared<ui::NavigationController>(root);
    env.show(nav);
    auto screen = std::make_shared<ZQVSelectTeachingMaterialViewController>();
    screen->student = std::move(student);
    screen->selectTeachingMaterialModel = std::move(inUse);
    screen->delegate = told;
    nav->pushViewController(screen, false);
    env.runUntilIdle();
    return screen;
  }

  std::vector<std::string> shownBooks() {
    std::vector<std::string> names;
    for (auto& label : env.findAllOf<ui::Label>())
      if (label->text().rfind("英语", 0) == 0 && label->superview() &&
          dynamic_cast<ui::TableViewCell*>(label->superview()->superview().get()))
        names.push_back(label->text());
    return names;
  }

  std::shared_ptr<ui::ViewController> root;
  std::shared_ptr<ui::NavigationController> nav;
  std::shared_ptr<Told> told = std::make_shared<Told>();
};

TEST_F(VerboTextbookChoice, StartsAtTheTextbooksGradeElseTheClassesElseZero) {
  struct Case {
    const char* name;
    std::string classGrade;
    std::optional<int> textbookGrade;
    std::string sent;
  } const cases[] = {
      {"textbook wins", "2", 4, "4"},
      {"class grade", "2", std::nullopt, "2"},
      {"neither", "", std::nullopt, "0"},
  };
  for (const auto& c : cases) {
    // Drops the previous case's request, so that grades() holds what this case sent and nothing
    // else.
    service.clearLog();
    std::optional<ZQVVerboTeachingMaterialModel> inUse;
    if (c.textbookGrade)
      inUse = ZQVVerboTeachingMaterialModel::initWithDictionary(textbookJson("g4b", *c.textbookGrade, 2));
    auto screen = open(child("3001", c.classGrade), inUse);
    // Comparing the whole list checks the number of requests as well as the grade: a second
    // request would fail it too. In the last case the child has no class at all, which is what
    // leads to "0".
    ASSERT_EQ(grades(), std::vector<std::string>{c.sent}) << c.name;
    EXPECT_EQ(service.requestsTo("/001/16/3").back().params["studentUserId"], "3001");
    EXPECT_EQ(screen->topTitleLabel()->text(), "选择教材");
  }
}

TEST_F(VerboTextbookChoice, MarksTheTextbookInUseAndStoresAChoiceForTheChild) {
  // The textbook's grade (4) differs from the class's (2) on purpose, so the two rows below can
  // only come from the textbook's grade. Term 2 makes it the second row, "下册".
  auto inUse = ZQVVerboTeachingMaterialModel::initWithDictionary(textbookJson("g4b", 4, 2));
  auto screen = open(child("3001", "2"), inUse);
  ASSERT_TRUE(screen->dataSource());
  ASSERT_EQ(screen->dataSource()->size(), 2u);
  // Header and rows: only the row of the textbook in use carries "使用中".
  EXPECT_EQ(screen->selecrtTeachMaterialView()->titleLabel()->text(), "英语g4b 四年级 [下册]");
  EXPECT_EQ(screen->selecrtTeachMaterialView()->textLabel()->attributedText()->string(), "共 8单元，已学 3单元");
  auto rows = screen->tableview()->visibleCells();
  ASSERT_EQ(rows.size(), 2u);
  auto first = std::static_pointer_cast<ZQVVerboTeachingMaterialTableViewCell>(rows[0]);
  auto second = std::static_pointer_cast<ZQVVerboTeachingMaterialTableViewCell>(rows[1]);
  EXPECT_TRUE(first->selectLabel()->isHidden());
  EXPECT_FALSE(second->selectLabel()->isHidden());
  EXPECT_EQ(first->graeLabel()->text(), "四年级 上册");
  EXPECT_FALSE(first->line()->isHidden());
  EXPECT_TRUE(second->line()->isHidden()) << "the last row has no rule";
  EXPECT_EQ(screen->tableviewBgView()->frame().y(), 129);
  ASSERT_TRUE(screen->selectGradeView());
  // The buttons are indexed from zero, so grade 4 is at index 3.
  EXPECT_EQ(screen->selectGradeView()->gradebuts()[3]->backgroundColor(), verbo::blue());

  env.tap(*rows[0]);
  env.runUntilIdle();
  EXPECT_EQ(told->books, std::vector<std::string>{"g4a"});
  // The choice is stored under the child's user id, and the screen then leaves the stack by
  // itself.
  auto stored = ZQVUserDefaults::getVerboSelectTeachingMaterial("3001");
  ASSERT_TRUE(stored);
  EXPECT_EQ((*stored)["bookId"], "g4a");
  EXPECT_EQ(nav->topViewController(), root);
}

TEST_F(VerboTextbookChoice, GradeButtonsReloadAndEmptyOrLateRepliesChangeNothing) {
  auto screen = open(child("3001", "2"), std::nullopt);
  // Without a textbook in use the first one is marked but nothing is stored.
  ASSERT_TRUE(screen->selectTeachingMaterialModel);
  EXPECT_EQ(screen->selectTeachingMaterialModel->bookId, "g2a");
  EXPECT_FALSE(ZQVUserDefaults::getVerboSelectTeachingMaterial("3001"));
  ASSERT_TRUE(screen->selectGradeView());
  auto& buttons = screen->selectGradeView()->gradebuts();

  env.tap(*buttons[2]);  // grade 3 has no textbooks
  env.runUntilIdle();
  // The chosen grade and its blue button follow the press, even though the list still shows grade
  // 2's textbooks.
  EXPECT_EQ(screen->gradeItem(), 3);
  EXPECT_EQ((*screen->dataSource())[0].bookId, "g2a") << "the earlier list stays";
  EXPECT_EQ(buttons[2]->backgroundColor(), verbo::blue());

  // Grade 5 answers late, after grade 6 was chosen: the late answer is dropped.
  test::HeldReply late;
  serveGrades("5", late.gate());
  // Pressed without a tap's settle, which would wait for grade 5's answer.
  buttons[4]->sendActionsForControlEvents(ui::ControlEvent::TouchUpInside);
  buttons[5]->sendActionsForControlEvents(ui::ControlEvent::TouchUpInside);
  // Runs the main loop's due work between checks instead of waiting for idle, since grade 5's
  // answer is still held and idle would not come.
  ASSERT_TRUE(test::waitFor([&] { return (*screen->dataSource())[0].bookId == "g6a"; },
                            [] { sys::MainLoop::shared().runDue(); }))
      << "grade 6 answered";
  late.release();
  env.runUntilIdle();
  const auto asked = grades();
  // Proves that grade 5's request really went out; without this the test would also pass if no
  // late answer had existed.
  EXPECT_EQ(std::count(asked.begin(), asked.end(), "5"), 1) << "grade 5 was asked for";
  EXPECT_EQ(screen->gradeItem(), 6);
  EXPECT_EQ((*screen->dataSource())[0].bookId, "g6a");
  EXPECT_FALSE(screen->hud() && screen->hud()->superview()) << "the wait closed";
}

TEST_F(VerboTextbookChoice, AnEmptyAnswerForGradeZeroStillOffersTheGrades) {
  auto screen = open(child("3001"), std::nullopt);
  EXPECT_EQ(grades(), std::vector<std::string>{"0"});
  EXPECT_FALSE(screen->selectTeachingMaterialModel);
  ASSERT_TRUE(screen->selectGradeView());
  // Grade 0 returned nothing, so there is no textbook to mark, yet the grade buttons must exist
  // for the child to get any further. Index 0 is grade 1, whose first textbook is g1a.
  env.tap(*screen->selectGradeView()->gradebuts()[0]);
  env.runUntilIdle();
  ASSERT_TRUE(screen->dataSource());
  EXPECT_EQ((*screen->dataSource())[0].bookId, "g1a");
}
