/*
 * Runs the ranking page and the rules page it leads to on real views in a test window, with a fake
 * service answering "/001/16/2". The VerboRanking tests store a reply first and then call open(),
 * because the page asks for its ranking while open() runs the loop to idle and the labels are read
 * straight after. The VerboRules tests need no reply: they build the rules screen, or just its
 * text card, and compare frames and texts. Widths and heights are checked as exact points, so a
 * layout change shows up here as changed numbers.
 */
#include <gtest/gtest.h>

#include "VerboDataFixture.h"
#include "VerboTestParts.h"
#include "english/ZQVVerboIntegralRuleViewController.h"
#include "english/ZQVVeroScoreRuleViewController.h"
#include "server/ZQVUserDefaults.h"
#include "sys/Json.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/ScrollView.h"
#include "ui/TableView.h"
#include "ui/Text.h"

using sys::Json;
using namespace verbo_test;

namespace verbo_ranking_test {

// Ranks start at 1 and travel as strings, and the counts fall as the rank number rises: rank 1 has
// 59, rank 5 has 55. The avatar is a file address on purpose, so that the medals test can see the
// placeholder picture stay in place.
Json rankList(int count) {
  Json list = Json::array();
  for (int i = 1; i <= count; ++i)
    list.push_back({{"rank", std::to_string(i)}, {"realName", "学生" + std::to_string(i)}, {"avatar", "file:///etc/passwd"},
                    {"schoolName", "实验小学"}, {"aCount", std::to_string(60 - i)}});
  return list;
}

}  // namespace verbo_ranking_test

using namespace verbo_ranking_test;

// The fixture holds the screens as members so they outlive open(), which returns just the page. A
// second open() in the same test replaces all three, so nav then means the newest stack.
class VerboRanking : public VerboDataFixture {
 protected:
  // The rules button depends on this switch. Setting it in the constructor gives each test the
  // same start, since gtest builds a new fixture per test and one of them turns the switch off.
  VerboRanking() { ZQVUserDefaults::setInspectoff(true); }

  // The page is not pushed itself: its view sits inside box's view, and it reaches the stack
  // through boxNavigationController. The student and that controller are set before view() is
  // first asked for; the id "3001" turns up again in the request's parameters.
  std::shared_ptr<ZQVVerboIntegralRuleViewController> open() {
    root = std::make_shared<ui::ViewController>();
    box = std::make_shared<ui::ViewController>();
    nav = std::make_shared<ui::NavigationController>(root);
    env.show(nav);
    nav->pushViewController(box, false);
    auto page = std::make_shared<ZQVVerboIntegralRuleViewController>();
    page->student = child("3001");
    page->boxNavigationController = nav;
    page->view()->setFrame({0, 0, verbo::screenWidth(), verbo::screenHeight() - 49});
    box->view()->addSubview(page->view());
    env.runUntilIdle();
    return page;
  }

  std::shared_ptr<ui::ViewController> root, box;
  std::shared_ptr<ui::NavigationController> nav;
};

// A place is shown when isInRank is "1" and myRank is present, as in "第7名". Otherwise the bar
// falls back to "我的 " with the badge and the count, even for a child marked as on the list but
// without a rank. A missing myACount reads as 0, and a reply without rankMonth leaves the month
// empty.
TEST_F(VerboRanking, TheChildsStandingByItsRecord) {
  struct Case {
    const char* name;
    fake::Reply reply;
    std::string me;
    bool badge;
    std::string count;
    std::string month;
  } const cases[] = {
      {"not on the list", fake::Reply::result(1, "", {{"rankMonth", "3"}, {"daysLeft", "12"}, {"isInRank", "0"},
                                                      {"myACount", "12"}, {"aCountToBeInRank", "30"}}),
       "我的 ", true, " ：12个 ", "3月"},
      {"on the list", fake::Reply::result(1, "", {{"rankMonth", "3"}, {"isInRank", "1"}, {"myRank", 7}, {"myACount", "40"}}),
       "第7名", false, "", "3月"},
      {"on the list without a place", fake::Reply::result(1, "", {{"rankMonth", "4"}, {"isInRank", "1"}, {"myACount", "9"}}),
       "我的 ", true, " ：9个 ", "4月"},
      {"no data", fake::Reply::result(1, ""), "我的 ", true, " ：0个 ", ""},
      {"refused", fake::Reply::result(0, "忙"), "我的 ", true, " ：0个 ", ""},
  };
  for (const auto& c : cases) {
    // The new reply has to be in place before open(), which builds a fresh page for this case.
    service.reply("/001/16/2", c.reply);
    auto page = open();
    auto& bar = *page->rankingTitleView();
    EXPECT_EQ(bar.meLabel()->text(), c.me) << c.name;
    EXPECT_EQ(!bar.aLabel()->isHidden(), c.badge) << c.name;
    if (c.badge) EXPECT_EQ(bar.aCountLable()->text(), c.count) << c.name;
    else EXPECT_EQ(bar.meLabel()->frame(), (ui::Rect{15, 0, 160, 49})) << c.name;
    EXPECT_EQ(page->monthLabel()->text(), c.month) << c.name;
  }
  // The parameters are compared as dumped text, so their order and their being strings count too:
  // "50", not 50.
  EXPECT_EQ(service.requestsTo("/001/16/2")[0].params.dump(), R"({"studentUserId":"3001","rankType":"1","rankCount":"50"})");
}

// With five entries, rows 0 to 2 hide the number, rows 3 and 4 show it, and row 4 as the last one
// loses its line and gets rounded corners.
TEST_F(VerboRanking, PlacesShowMedalsOrNumbersAndTheLastRowIsRounded) {
  service.reply("/001/16/2", fake::Reply::result(1, "", {{"rankMonth", "3"}, {"daysLeft", "5"}, {"isInRank", "0"},
                                                         {"myACount", "1"}, {"rankList", rankList(5)}}));
  auto page = open();
  EXPECT_EQ(page->dayLabel()->attributedText()->string(), "当前赛季剩余时间 5 天");
  auto cells = page->tableview()->visibleCells();
  ASSERT_GE(cells.size(), 1u);
  auto rowAt = [&](int row) {
    return std::static_pointer_cast<ZQVRankingListTableViewCell>(
        page->tableview()->cellForRowAtIndexPath(ui::IndexPath::forRow(row, 0)));
  };
  for (int row = 0; row < 5; ++row) {
    // Scrolling without animation brings the row on screen at once, because a row out of sight may
    // have no cell to look up.
    page->tableview()->scrollToRowAtIndexPath(ui::IndexPath::forRow(row, 0), ui::TableViewScrollPosition::Middle, false);
    auto cell = rowAt(row);
    ASSERT_TRUE(cell) << row;
    EXPECT_EQ(pictureOf(*cell->medalImageView()), ZQVRankingListTableViewCell::rankImage(std::to_string(row + 1)));
    EXPECT_EQ(cell->rankLabel()->isHidden(), row < 3) << row;
    EXPECT_EQ(cell->lineView()->isHidden(), row == 4) << row;
    EXPECT_EQ(cell->bgView()->maskedCorners() != 0, row == 4) << row;
    EXPECT_EQ(pictureOf(*cell->userImageView()), "chat_head_image") << "a file address is never loaded";
  }
  EXPECT_EQ(rowAt(3)->rankLabel()->text(), "4");
}

// The alpha is the offset divided by 40, held between 0 and 1: 20 gives 0.5, 80 stays at 1, and
// pulling down to -10 stays at 0.
TEST_F(VerboRanking, TheTopBarDarkensWithTheScroll) {
  service.reply("/001/16/2", fake::Reply::result(1, "", {{"rankMonth", "3"}, {"rankList", rankList(20)}}));
  auto page = open();
  struct Case {
    double offset;
    double alpha;
  } const cases[] = {{0, 0}, {20, 0.5}, {40, 1}, {80, 1}, {-10, 0}};
  for (const auto& c : cases) {
    page->tableview()->setContentOffset({0, c.offset});
    ASSERT_TRUE(page->topView()->backgroundColor());
    EXPECT_DOUBLE_EQ(page->topView()->backgroundColor()->a, c.alpha) << c.offset;
  }
}

TEST_F(VerboRanking, TheRulesButtonFollowsTheSwitchAndOpensTheRules) {
  service.reply("/001/16/2", fake::Reply::result(1, "", Json::object()));
  auto page = open();
  ASSERT_TRUE(page->rulesButton());
  page->topViewRightButtonClick();
  // Gives the push time to finish before the top screen is read.
  env.advance(1.0);
  EXPECT_TRUE(std::dynamic_pointer_cast<ZQVVeroScoreRuleViewController>(nav->topViewController()));
  nav->popViewControllerAnimated(false);
  // The switch changes before a second page is opened, and that page is the one checked. Without
  // the rules button, the left button's right edge lies at the screen's edge.
  ZQVUserDefaults::setInspectoff(false);
  auto without = open();
  EXPECT_FALSE(without->rulesButton());
  EXPECT_EQ(without->topLeftButton()->frame().maxX(), verbo::screenWidth());
}

// The expected widths follow from the screen: the card is 20 less, the table 30 less than the
// card, a half is half the table and a place a third of that. At 320 this gives 300, 270, 135 and
// 45.
TEST(VerboRules, TheCardsAndTheRewardTableAt320And414) {
  struct Case {
    sys::DeviceProfile device;
    double card, table, half, place;
  } const cases[] = {
      {sys::DeviceProfile::iPhone5(), 300, 270, 135, 45},
      {sys::DeviceProfile::iPhone6Plus(), 394, 364, 182, 182.0 / 3},
  };
  for (const auto& c : cases) {
    test::UiEnvironment env(c.device);
    auto nav = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
    env.show(nav);
    auto rules = std::make_shared<ZQVVeroScoreRuleViewController>();
    nav->pushViewController(rules, false);
    env.runUntilIdle();
    auto& body = *rules->ruleView();
    EXPECT_EQ(rules->topTitleLabel()->text(), "奖励规则");
    EXPECT_EQ(body.textView()->frame().width(), c.card);
    auto& table = *body.formView()->table();
    EXPECT_EQ(table.frame().width(), c.table);
    EXPECT_EQ(table.frame().height(), 320);
    EXPECT_EQ(body.formView()->frame().height(), 398);
    // Row 1: "1" on the left, "8" on the right; the last row "7" and "41-50".
    auto pairText = [&](std::size_t index, std::size_t label) {
      return std::static_pointer_cast<ui::Label>(table.subviews()[index]->subviews()[label])->text();
    };
    EXPECT_EQ(pairText(2, 0), "1");
    EXPECT_EQ(pairText(3, 0), "8");
    EXPECT_EQ(pairText(14, 0), "7");
    EXPECT_EQ(pairText(15, 0), "41-50");
    EXPECT_EQ(pairText(15, 2), "200晶币");
    EXPECT_EQ(table.subviews()[2]->frame().width(), c.half);
    EXPECT_DOUBLE_EQ(table.subviews()[2]->subviews()[0]->frame().width(), c.place);
    EXPECT_EQ(body.textView()->frame().height(), body.textView()->textLabel()->frame().maxY() + 15);
    // The form is the lowest thing in the scroll view, so the content must end exactly at its
    // bottom edge.
    EXPECT_EQ(body.scrollView()->contentSize().height, body.formView()->frame().maxY());
    EXPECT_EQ(ZQVVerboIntegealRuleTextView::rulesText().runs.size(), 9u);
  }
}

// The card is given height 0 and must find its own. The label starts at x 15 and keeps 15 free on
// the right, hence width - 30, and the card ends 15 below it.
TEST(VerboRules, TheRulesCardGrowsWithTheRulesWhateverTheWidth) {
  test::UiEnvironment env(sys::DeviceProfile::iPhone5());
  const auto text = ZQVVerboIntegealRuleTextView::rulesText();
  for (const double width : {300.0, 200.0, 150.0}) {
    auto card = std::make_shared<ZQVVerboIntegealRuleTextView>(ui::Rect(10, 0, width, 0));
    const auto& label = *card->textLabel();
    EXPECT_LE(label.frame().width(), width - 30) << width;
    EXPECT_EQ(label.frame().origin, (ui::Point{15, 63})) << width;
    EXPECT_DOUBLE_EQ(card->frame().height(), label.frame().maxY() + 15) << width;
    // Its last line is drawn: the text at the label's own size needs no more room than it has.
    const auto atLabel = ui::measureText(text, ui::TextBox{{label.frame().width(), ui::kUnboundedLength}, 0, true});
    EXPECT_LE(atLabel.height, label.frame().height()) << width;
  }
  // At 150 points the rules take more than the 200 points a cap would leave them.
  auto narrow = std::make_shared<ZQVVerboIntegealRuleTextView>(ui::Rect(0, 0, 150, 0));
  EXPECT_GT(narrow->textLabel()->frame().height(), 200);
}
