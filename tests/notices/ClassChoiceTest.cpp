/*
 * Checks the screen on which a teacher picks the classes a notice goes to, and the parsing of
 * class pairs from JSON. The fixture stores a teacher with three classes, then open() pushes the
 * screen over an empty root with a preset choice and a recording delegate. Taps on rows and on the
 * header change the chosen list, whose order matters, and the delegate hears of it when the choice
 * is confirmed. The stored user is shared between tests, so the fixture resets it at the end.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "NoticeFixture.h"
#include "accounts/ZQVClassInfoModel.h"
#include "accounts/ZQVLoginUserInfoModel.h"
#include "accounts/ZQVUserInformation.h"
#include "classes/ZQVNoticeSendObjectTableViewCell.h"
#include "notices/ZQVSendMsgClassList.h"
#include "notices/screens/ZQVNoticeSendObjectTableViewController.h"
#include "sys/Json.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/TableView.h"

using Choice = ZQVNoticeSendObjectTableViewController;
using ClassRow = ZQVNoticeSendObjectTableViewCell;

namespace {

std::shared_ptr<ZQVClassInfoModel> classRecord(const std::string& id, const std::string& name) {
  auto info = std::make_shared<ZQVClassInfoModel>();
  info->classId = id;
  info->className = name;
  return info;
}

// Keeps one list of ids for each call, which lets a test tell no answer (no lists) from an answer
// without classes (one empty list).
struct Answers : ChooseClassDelegate {
  std::vector<std::vector<std::string>> answers;
  void chooseClass(const Choice::Classes& classes) override {
    std::vector<std::string> ids;
    for (const auto& c : classes) ids.push_back(c->classId);
    answers.push_back(ids);
  }
};

std::vector<std::string> classIds(const Choice::Classes& classes) {
  std::vector<std::string> ids;
  for (const auto& c : classes) ids.push_back(c->classId);
  return ids;
}

}  // namespace

class ClassChoice : public NoticeFixture {
 protected:
  ClassChoice() { signIn({{"1", "一班"}, {"2", "二班"}, {"3", "三班"}}); }
  ~ClassChoice() override { ZQVUserInformation::resetShared(); }

  // Replaces the stored user as a whole. A test that wants other classes calls this before open(),
  // so that the screen finds them when it loads.
  void signIn(const std::vector<std::pair<std::string, std::string>>& classes) {
    auto teacher = std::make_shared<ZQVLoginUserInfoModel>();
    teacher->userId = "20001";
    for (const auto& [id, name] : classes) teacher->classes.push_back(classRecord(id, name));
    ZQVUserInformation::synchronousInfo()->setLoginUserInfo(teacher);
  }
  // The delegate and the preset are set before the push, because pushing loads the screen and its
  // first ticks already depend on the preset. The empty root below gives the screen something to
  // return to when it closes.
  std::shared_ptr<Choice> open(Choice::Classes preset = {}) {
    navigation = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
    navigation->navigationBar()->setTranslucent(false);  // as the app's bars are: screens start under them
    env.show(navigation);
    auto choice = std::make_shared<Choice>();
    choice->setChooseClassDelegate(answers);
    choice->setSelectedArray(std::move(preset));
    navigation->pushViewController(choice, false);
    env.runUntilIdle();
    return choice;
  }
  // Null when the table has no cell for the row or the cell is of another type. ticks()
  // dereferences the result unchecked, so it needs a cell for each of its rows.
  std::shared_ptr<ClassRow> row(const Choice& choice, int index) {
    return std::dynamic_pointer_cast<ClassRow>(choice.tableview()->cellForRowAtIndexPath({0, index}));
  }
  // One entry per row in table order, true where the row shows the tick picture; with only the
  // second of three classes chosen it gives false, true, false.
  std::vector<bool> ticks(const Choice& choice) {
    std::vector<bool> out;
    const auto tick = ui::Image::named("nike_choose_image");
    for (int i = 0; i < choice.tableview()->numberOfRowsInSection(0); ++i) out.push_back(row(choice, i)->iv()->image() == tick);
    return out;
  }

  std::shared_ptr<ui::NavigationController> navigation;
  std::shared_ptr<Answers> answers = std::make_shared<Answers>();
};

TEST_F(ClassChoice, RowsTheHeaderAndTheAnswer) {
  // The preset has the id of 二班 but another record and another name, as a choice kept from an
  // earlier load might, and must still tick the second row.
  auto choice = open({classRecord("2", "二班（旧记录）")});
  EXPECT_TRUE(env.findByText("通知发送对象"));
  EXPECT_TRUE(env.findByText("取消"));
  EXPECT_EQ(ticks(*choice), (std::vector<bool>{false, true, false})) << "matched by id, not by record";
  EXPECT_EQ(row(*choice, 0)->contentLabel()->text(), "一班");
  ASSERT_TRUE(choice->chooseLabel());
  EXPECT_EQ(choice->chooseLabel()->text(), "选择 全部任教班级");

  // Each step acts on the choice the steps before it left.
  struct Step {
    const char* name;
    // Runs when the loop reaches the step, so the text is looked up on the screen as the earlier
    // steps left it, not when the table is built.
    std::function<void()> act;
    std::vector<std::string> chosen;
    const char* header;
  } const steps[] = {
      {"a tapped row is appended", [&] { env.tap(*env.findByText("一班")); }, {"2", "1"}, "选择 全部任教班级"},
      {"the header chooses all in list order", [&] { env.tap(*choice->chooseButton()); }, {"1", "2", "3"},
       "取消 全部任教班级"},
      {"a chosen row leaves", [&] { env.tap(*env.findByText("一班")); }, {"2", "3"}, "选择 全部任教班级"},
      {"and comes back at the end", [&] { env.tap(*env.findByText("一班")); }, {"2", "3", "1"}, "取消 全部任教班级"},
      {"all chosen: the header clears", [&] { env.tap(*choice->chooseButton()); }, {}, "选择 全部任教班级"},
      {"row again", [&] { env.tap(*env.findByText("三班")); }, {"3"}, "选择 全部任教班级"},
  };
  // The chosen ids run from 2 to 2,1, then 1,2,3 by the header, 2,3 and 2,3,1 by two taps on the
  // same row, then none, then 3. The header offers to clear only while the number chosen equals
  // the number of classes, as it does at 1,2,3 and again at 2,3,1, whatever the order.
  for (const auto& step : steps) {
    step.act();
    env.runUntilIdle();
    EXPECT_EQ(classIds(choice->selectedArray()), step.chosen) << step.name;
    EXPECT_EQ(choice->chooseLabel()->text(), step.header) << step.name;
  }
  // The ticks must agree with the list after the last step, where only 三班 is chosen.
  EXPECT_EQ(ticks(*choice), (std::vector<bool>{false, false, true}));

  // Lines: the first row's top, the last row's foot in place of its separator.
  struct LineCase {
    int row;
    bool top, bottom, separator;
  } const lines[] = {{0, true, false, true}, {1, false, false, true}, {2, false, true, false}};
  // The three rows cover the first, a middle and the last position; a separator below the last row
  // would double its foot line.
  for (const auto& c : lines) {
    auto r = row(*choice, c.row);
    EXPECT_EQ(!r->topLine()->isHidden(), c.top) << c.row;
    EXPECT_EQ(!r->bottomLine()->isHidden(), c.bottom) << c.row;
    EXPECT_EQ(!r->line()->isHidden(), c.separator) << c.row;
    EXPECT_DOUBLE_EQ(r->line()->frame().x(), 40);
  }
  EXPECT_GT(ClassRow::noticeSendObjectTableCellH(), 24);

  const auto shotPath = std::filesystem::current_path() / "screenshots" / "notices" / "class-choice.png";
  std::filesystem::create_directories(shotPath.parent_path());
  ASSERT_TRUE(env.screenshot(shotPath));
  const auto shot = env.snapshot();
  const auto header = test::UiEnvironment::centerInWindow(*choice->chooseLabel());
  // Counts green pixels in a strip 16 high around the label's middle. A threshold of 20 asks for
  // visible text without depending on exact glyph shapes.
  EXPECT_GT(test::UiEnvironment::pixelsNear(shot, {15, header.y - 8, 150, 16}, ui::Color::rgb256(99, 163, 9)), 20)
      << "the green header text";

  env.tap(*env.findByText("确定"));
  env.advance(1);
  // The many taps before have not answered: the one entry comes from confirming.
  ASSERT_EQ(answers->answers.size(), 1u);
  EXPECT_EQ(answers->answers[0], (std::vector<std::string>{"3"}));
  EXPECT_NE(navigation->topViewController(), choice);
}

// A row is chosen first, so the test shows that a changed choice is dropped on cancel and not just
// that an untouched one stays quiet.
TEST_F(ClassChoice, CancelLeavesWithoutAnAnswer) {
  auto choice = open();
  env.tap(*env.findByText("二班"));
  env.tap(*env.findByText("取消"));
  env.advance(1);
  EXPECT_TRUE(answers->answers.empty());
  EXPECT_NE(navigation->topViewController(), choice);
}

// Confirming with nothing to choose still answers, with an empty list, unlike a cancel. The header
// reads as if all were chosen because zero chosen equals zero classes.
TEST_F(ClassChoice, AUserWithoutClasses) {
  signIn({});
  auto choice = open();
  EXPECT_TRUE(env.findByText("暂无任课班级"));
  EXPECT_EQ(choice->chooseLabel()->text(), "取消 全部任教班级") << "zero of zero chosen";
  env.tap(*env.findByText("确定"));
  env.advance(1);
  ASSERT_EQ(answers->answers.size(), 1u);
  EXPECT_TRUE(answers->answers[0].empty());
}

// Entries keep their place in the list: the number 7 becomes the text "7", while a null, a missing
// key and an entry that is no dictionary all give empty texts and are not dropped. A document that
// is no array gives an empty list.
TEST(SendMsgClassList, PairsFromDictionaries) {
  const auto pairs = ZQVSendMsgClassList::getListArray(sys::Json::parse(
      R"([{"classId": "12", "className": "二班"}, {"classId": 7, "className": null}, {}, "x"])"));
  // Stops the test on a wrong count, since the loop below indexes the four expected entries by the
  // size of the result.
  ASSERT_EQ(pairs.size(), 4u);
  struct Case {
    std::string id, name;
  } const expected[] = {{"12", "二班"}, {"7", ""}, {"", ""}, {"", ""}};
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    EXPECT_EQ(pairs[i]->classId, expected[i].id) << i;
    EXPECT_EQ(pairs[i]->className, expected[i].name) << i;
  }
  EXPECT_TRUE(ZQVSendMsgClassList::getListArray(sys::Json::object()).empty());
}
