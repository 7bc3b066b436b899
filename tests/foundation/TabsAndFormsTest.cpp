/*
 * Checks the tab bars, the segmented control, the form rows and a few small drawn views. The
 * controls are placed in a test window and tapped there, while delegates that merely record calls
 * show what was reported and in which order. Views that paint themselves are drawn onto a
 * recording canvas, whose commands are then compared as data and not as pixels. Animated results
 * need the test clock moved on before they are read.
 */
#include <gtest/gtest.h>

#include "foundation/SmallViews.h"
#include "foundation/ZQVTabsView.h"
#include "foundation/ZQVTitleAndContentView.h"
#include "support/ui/UiEnvironment.h"
#include "ui/Canvas.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/ScrollView.h"
#include "ui/Window.h"

namespace test {
namespace {

struct TabsDelegate : ZQVTabsViewDelegate {
  std::vector<std::pair<std::int64_t, std::string>> clicks;
  std::vector<std::int32_t> totals;
  void isClickItem(std::int64_t index, const std::string& title) override { clicks.push_back({index, title}); }
  void allUnreadCount(std::int32_t count) override { totals.push_back(count); }
};

struct TabsTest : ::testing::Test {
  // The tabs below are 320 points wide to fill this device's screen.
  TabsTest() : env(sys::DeviceProfile::iPhone5()) {}
  UiEnvironment env;
  // Held by the fixture so that it lives through the whole test; a test with two tab views hands
  // it to both, and their clicks then land in one list.
  std::shared_ptr<TabsDelegate> delegate = std::make_shared<TabsDelegate>();
};

TEST_F(TabsTest, SlideTabWidthsContentAndScrolling) {
  auto four = std::make_shared<ZQVTabsSlideView>(ui::Rect(0, 0, 320, 44));
  four->createTabs({"全部", "作业", "班级", "学校"});
  // 1.5 points come off the width before it is shared out: 318.5 / 4 = 79.625 for a tab. Four tabs
  // fit, so the content is no wider than the view.
  EXPECT_DOUBLE_EQ(four->butArr()[0]->frame().width(), (320 - 1.5) / 4);
  EXPECT_DOUBLE_EQ(four->scrollView()->contentSize().width, 320);

  auto five = std::make_shared<ZQVTabsSlideView>(ui::Rect(0, 0, 320, 44));
  five->createTabs({"一", "二", "三", "四", "五"});
  // From five tabs on the row scrolls: the content takes 80 for a tab, 400 in all, and leaves 80
  // beyond the 320 visible.
  EXPECT_DOUBLE_EQ(five->scrollView()->contentSize().width, 400);
  five->modificationFocusShow(4);
  // The scroll offset is in place at once, whereas the focus line slides and is read after 0.3
  // seconds have passed.
  EXPECT_DOUBLE_EQ(five->scrollView()->contentOffset().x, five->butArr()[4]->frame().width());
  env.advance(0.3);
  EXPECT_DOUBLE_EQ(five->focusLine()->frame().x(), five->butArr()[4]->frame().x());
}

TEST_F(TabsTest, BadgesShowCountsAndTheirTotal) {
  auto tabs = std::make_shared<ZQVTabsSlideView>(ui::Rect(0, 0, 320, 44));
  tabs->createTabs({"作业通知", "班级通知", "学校通知"});
  tabs->setDelegate(delegate);
  // Tabs are addressed by title here, and the number sets the badge's count without adding to the
  // old one.
  tabs->exchangeItemTitle("班级通知", 5);
  auto badge = tabs->badgeAt(1);
  EXPECT_FALSE(badge->isHidden());
  EXPECT_EQ(badge->text(), "5");
  EXPECT_DOUBLE_EQ(badge->frame().width(), 15);
  tabs->exchangeItemTitle("学校通知", 100);
  EXPECT_EQ(tabs->badgeAt(2)->text(), "99+");
  // The badge is 15 wide for a single digit and grows when the text needs more room.
  EXPECT_GT(tabs->badgeAt(2)->frame().width(), 15);
  tabs->exchangeItemTitle("没有这个", 7);
  EXPECT_EQ(tabs->badgeAt(0)->text(), "7") << "no title matches: the first tab";
  tabs->exchangeItemTitle("作业通知", 0);
  EXPECT_TRUE(tabs->badgeAt(0)->isHidden());
  // One total is sent for each change. A tab showing \"99+\" counts as 99 in the sum: 5, then 5 +
  // 99 = 104, then 104 + 7 = 111 with the first tab, and 104 again once that tab goes back to 0.
  EXPECT_EQ(delegate->totals, (std::vector<std::int32_t>{5, 104, 111, 104}));

  // The badge is red on screen.
  env.window().addSubview(tabs);
  auto shot = env.snapshot();
  auto centre = UiEnvironment::centerInWindow(*tabs->badgeAt(1));
  // Samples 5 points above the centre to keep off the digit, and allows a small difference in
  // colour.
  EXPECT_TRUE(near(UiEnvironment::colorAt(shot, {centre.x, centre.y - 5}), ui::Color::rgb256(250, 58, 48), 0.08));
}

TEST_F(TabsTest, TapsTellTheDelegateButFocusFromCodeDoesNot) {
  auto tabs = std::make_shared<ZQVTabsSlideView>(ui::Rect(0, 0, 320, 44));
  tabs->createTabs({"甲", "乙", "丙"});
  tabs->setDelegate(delegate);
  env.window().addSubview(tabs);
  // Moving the focus from code must stay silent; otherwise a delegate that sets the focus in
  // answer to a click would be called again.
  tabs->modificationFocusShow(2);
  EXPECT_TRUE(delegate->clicks.empty());
  env.tap(*tabs->butArr()[1]);
  ASSERT_EQ(delegate->clicks.size(), 1u);
  EXPECT_EQ(delegate->clicks[0], (std::pair<std::int64_t, std::string>{1, "乙"}));

  auto plain = std::make_shared<ZQVTabsView>(ui::Rect(0, 100, 320, 40));
  // The second list is joined to the titles by position, and tabs beyond its end keep the plain
  // title.
  plain->createTabs({"未完成", "已完成", "全部"}, std::vector<std::string>{"(3)"});
  plain->setDelegate(delegate);
  env.window().addSubview(plain);
  EXPECT_EQ(plain->labelArr()[0]->attributedText()->string(), "未完成(3)");
  EXPECT_EQ(plain->labelArr()[1]->attributedText()->string(), "已完成") << "a shorter second list";
  env.tap(*plain->butArr()[2]);
  // The text sits in separate labels, so this view reports an empty title and a delegate has to go
  // by the index.
  EXPECT_EQ(delegate->clicks.back(), (std::pair<std::int64_t, std::string>{2, ""})) << "tab buttons have no title";
  EXPECT_EQ(plain->item(), 2);
}

struct SegmentDelegate : ZQVSegmentedControlDelegate {
  std::vector<long> chosen;
  void selectedSegmentIndex(long index) override { chosen.push_back(index); }
};

TEST_F(TabsTest, TheSegmentedControlFillsOneSegment) {
  // A segment without a title is allowed and shows an empty string.
  auto control = ZQVSegmentedControl::initWithFrame({0, 0, 200, 30}, {std::string("单词"), std::string("句子"), std::nullopt});
  // The local variable hides the fixture's delegate of the same name and keeps this one alive
  // until the test ends.
  auto delegate = std::make_shared<SegmentDelegate>();
  control->delegate = delegate;
  env.window().addSubview(control);
  EXPECT_EQ(control->btnArray()[2]->titleForState(0), "");
  control->setSelectedIndex(1);
  // Choosing the selected segment again reports nothing, and index 5, beyond the three segments,
  // is ignored. That leaves 1 from code and 0 from the tap; unlike the tabs, a choice made from
  // code is reported here.
  control->setSelectedIndex(1);
  control->setSelectedIndex(5);
  env.tap(*control->btnArray()[0]);
  EXPECT_EQ(delegate->chosen, (std::vector<long>{1, 0}));
  EXPECT_EQ(control->btnArray()[0]->backgroundColor(), ui::Color::rgb256(7, 90, 128));
  EXPECT_EQ(control->btnArray()[1]->backgroundColor(), ui::Color::clear());
}

struct FieldDelegate : ui::TextFieldDelegate {
  int returns = 0;
  std::optional<bool> textFieldShouldReturn(ui::TextField&) override {
    ++returns;
    // Answers false on purpose, so the form test can tell whether the row passes this answer on or
    // gives its own.
    return false;
  }
};

// The parameter is a pointer to a device profile, so the profile has to outlive the test run; the
// environment is built from it before the test body starts.
struct FormTest : ::testing::TestWithParam<const sys::DeviceProfile*> {
  FormTest() : env(*GetParam()) {}
  UiEnvironment env;
};

TEST_P(FormTest, RowsAreFiftyHighAndInsetByScreen) {
  // Screens up to 568 points high get a margin of 10, taller ones 15.
  double m = GetParam()->screenHeight <= 568 ? 10 : 15;
  auto row = ZQVTitleAndContentView::initWithFrame({99, 120, 10, 10}, 3);
  // Of the frame passed in, just y = 120 survives. x becomes the margin, the height is 50, and the
  // width is the screen less both margins, for example 320 - 20 = 300.
  EXPECT_EQ(row->frame(), ui::Rect(m, 120, GetParam()->screenWidth - 2 * m, 50));
}

// The suffix is built from the screen height, which differs between these four devices; two equal
// heights would give two tests the same name, which the framework rejects.
INSTANTIATE_TEST_SUITE_P(Heights, FormTest,
                         ::testing::Values(&sys::DeviceProfile::iPhone6Plus(), &sys::DeviceProfile::iPhone6(),
                                           &sys::DeviceProfile::iPhone5(), &sys::DeviceProfile::iPhone4()),
                         [](const auto& info) { return "Height" + std::to_string(int(info.param->screenHeight)); });

TEST_F(TabsTest, FormRowTapsEditingOutlineAndDelegate) {
  // The second argument selects the kind of row: kind 2 has an image view and a disabled field,
  // kind 4 a field that can be edited.
  auto choice = ZQVTitleAndContentView::initWithFrame({0, 80, 0, 0}, 2);
  auto input = ZQVTitleAndContentView::initWithFrame({0, 140, 0, 0}, 4);
  auto withClosure = ZQVTitleAndContentView::initWithFrame({0, 200, 0, 0}, 4);
  int closures = 0;
  withClosure->titleAndContentTap = [&] { ++closures; };
  for (auto& r : {choice, input, withClosure}) env.window().addSubview(r);
  ASSERT_NE(choice->aImageView(), nullptr);

  env.tap(*choice->titleLabel());
  EXPECT_FALSE(choice->contentField()->isEditing()) << "a disabled field does not open";
  env.tap(*withClosure->titleLabel());
  EXPECT_EQ(closures, 1);
  // A closure takes the place of editing: the row is of the same kind as the next one tested, yet
  // its field stays closed.
  EXPECT_FALSE(withClosure->contentField()->isEditing());

  auto delegate = std::make_shared<FieldDelegate>();
  input->setDeleate(delegate);
  env.tap(*input->titleLabel());
  EXPECT_TRUE(input->contentField()->isEditing());
  EXPECT_EQ(input->borderColor(), ui::Color::rgb256(108, 181, 6));
  // The row asks its delegate but answers true itself, although the delegate said false.
  EXPECT_EQ(input->textFieldShouldReturn(*input->contentField()), std::optional<bool>(true));
  EXPECT_EQ(delegate->returns, 1);
  // The outline follows the editing state: green while the field is open, grey again once it gives
  // up the focus.
  input->contentField()->resignFirstResponder();
  EXPECT_EQ(input->borderColor(), ui::Color::rgb256(214, 214, 214));
}

TEST(SmallViews, DashedLineNotchesAndDashes) {
  ZQVDashedLine line(ui::Rect(0, 0, 300, 20));
  ui::Canvas canvas;
  line.draw(canvas, line.bounds());
  std::vector<ui::Canvas::Arc> arcs;
  std::vector<ui::Canvas::Line> lines;
  // Sorts the recorded commands by kind but keeps their drawing order, on which the indexes below
  // depend.
  for (auto& c : canvas.commands()) {
    if (auto a = std::get_if<ui::Canvas::Arc>(&c)) arcs.push_back(*a);
    if (auto l = std::get_if<ui::Canvas::Line>(&c)) lines.push_back(*l);
  }
  ASSERT_EQ(arcs.size(), 4u);
  EXPECT_DOUBLE_EQ(arcs[0].radius, 9.5);
  // The third arc is centred on the right edge at half the height, so part of its circle lies
  // outside the view.
  EXPECT_EQ(arcs[2].center, (ui::Point{300, 10}));
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].from, (ui::Point{10, 10}));
  // The line is not symmetrical: it starts 10 from the left edge and ends 20 before the right one.
  // The dashes are 2 long with gaps of 3.
  EXPECT_EQ(lines[0].to, (ui::Point{280, 10}));
  EXPECT_EQ(lines[0].stroke.dashes, (std::vector<double>{2, 3}));
}

TEST(SmallViews, DNLabelPlacesTextTopMiddleOrBottom) {
  test::UiEnvironment env;
  DNLabel label(ui::Rect(0, 0, 200, 100));
  label.setText("发现");
  // The text height depends on the font, so it is measured first and the expected positions are
  // worked out from it. If it were 20, the tops would be 0, 40 and 80.
  double h = label.textRectForBounds(label.bounds(), 1).height();
  struct Case {
    int alignment;
    // Alignment 0 is the top, 1 the middle and 2 the bottom; an unknown value such as 7 is treated
    // as the middle.
    double y;
  } cases[] = {{0, 0}, {1, (100 - h) / 2}, {2, 100 - h}, {7, (100 - h) / 2}};
  for (auto& c : cases) {
    label.setVerticalAlignment(c.alignment);
    EXPECT_DOUBLE_EQ(label.textRectForBounds(label.bounds(), 1).y(), c.y) << c.alignment;
  }
}

TEST(SmallViews, HyperlinkUnderlineUsesTheSetColourOrBlack) {
  test::UiEnvironment env;
  auto button = std::make_shared<HyperlinksButton>(ui::Rect(0, 0, 120, 30));
  button->setTitle("查看详情");
  // The button is never put in a window, so its layout is run by hand before it is drawn.
  button->layoutIfNeeded();
  auto underline = [&] {
    // A fresh canvas for each call keeps lines from an earlier drawing out, so the first line
    // found belongs to the current colour.
    ui::Canvas canvas;
    button->draw(canvas, button->bounds());
    for (auto& c : canvas.commands())
      if (auto l = std::get_if<ui::Canvas::Line>(&c)) return *l;
    return ui::Canvas::Line{};
  };
  EXPECT_EQ(underline().stroke.color, ui::Color::black());
  button->setColor(ui::Color::rgb256(99, 163, 9));
  // A colour set after the first drawing shows in the next one, so the underline takes its colour
  // when it is drawn.
  EXPECT_EQ(underline().stroke.color, ui::Color::rgb256(99, 163, 9));
  EXPECT_DOUBLE_EQ(underline().stroke.width, 0.5);
}

}  // namespace
}  // namespace test
