// Pickers report what a person picks, the date picker keeps within its limits, the search bar and
// its display controller run a search over a screen, and the edit menu offers only what the first
// responder can do.
#include "ToolkitFixture.h"

#include <functional>
#include <string>

#include "ui/Button.h"
#include "ui/DatePicker.h"
#include "ui/GestureRecognizer.h"
#include "ui/Label.h"
#include "ui/MenuController.h"
#include "ui/NavigationController.h"
#include "ui/Pasteboard.h"
#include "ui/PickerView.h"
#include "ui/SearchBar.h"
#include "ui/SearchDisplayController.h"
#include "ui/TableView.h"
#include "ui/TextField.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

namespace {

class Wheels : public ui::PickerViewDataSource, public ui::PickerViewDelegate {
 public:
  std::vector<std::vector<std::string>> columns{{"一年级", "二年级", "三年级"}, {"1班", "2班", "3班", "4班", "5班", "6班", "7班"}};
  std::vector<std::pair<int, int>> picked;
  int numberOfComponentsInPickerView(ui::PickerView&) override { return static_cast<int>(columns.size()); }
  int pickerViewNumberOfRowsInComponent(ui::PickerView&, int c) override { return static_cast<int>(columns[c].size()); }
  std::optional<std::string> pickerViewTitleForRow(ui::PickerView&, int row, int c) override { return columns[c][row]; }
  void pickerViewDidSelectRow(ui::PickerView&, int row, int c) override { picked.emplace_back(row, c); }
};

using PickerTest = ToolkitTest;

TEST_F(PickerTest, PersonsPickIsReportedAndCodeSelectionIsNot) {
  auto wheels = std::make_shared<Wheels>();
  auto picker = std::make_shared<ui::PickerView>();
  picker->setDataSource(wheels);
  picker->setDelegate(wheels);
  env.window().addSubview(picker);
  EXPECT_EQ(picker->numberOfComponents(), 2);
  EXPECT_EQ(picker->selectedRowInComponent(1), 0);

  picker->selectRow(5, 1, false);
  EXPECT_EQ(picker->selectedRowInComponent(1), 5);
  EXPECT_TRUE(wheels->picked.empty());
  picker->pickRow(2, 0);
  picker->pickRow(99, 1);  // past the end: the last row
  EXPECT_EQ(wheels->picked, (std::vector<std::pair<int, int>>{{2, 0}, {6, 1}}));
  auto shown = std::dynamic_pointer_cast<ui::Label>(picker->viewForRow(6, 1));
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->text(), "7班");
  EXPECT_FALSE(picker->viewForRow(0, 1));  // far from the selection: not laid out

  // Fewer rows after a reload keep the selection inside.
  wheels->columns[1] = {"1班", "2班"};
  picker->reloadComponent(1);
  EXPECT_EQ(picker->selectedRowInComponent(1), 1);
}

// The screen a picker sheet is shown over: it counts the touches and taps that reach it.
class ScreenBehind : public ui::ViewController {
 public:
  int touches = 0;
  void touchesBegan(const ui::Touches&, const ui::Event&) override { ++touches; }
};

// A drag over a wheel turns it a row per row height, a tap on a row above or below the band turns
// it to that row, the mouse wheel a row per notch; a wheel stops at its ends. Each turn that moves a
// wheel is told once, when it comes to rest, and nothing reaches the screen behind the picker.
TEST_F(PickerTest, PickerViewWheelsTurnUnderADragATapAndTheMouseWheel) {
  auto screen = std::make_shared<ScreenBehind>();
  env.show(screen);
  int taps = 0;
  screen->view()->addGestureRecognizer(
      std::make_shared<ui::TapGestureRecognizer>([&](ui::GestureRecognizer&) { ++taps; }));
  auto wheels = std::make_shared<Wheels>();
  auto picker = std::make_shared<ui::PickerView>(ui::Rect(0, 300, 375, 216));
  picker->setDataSource(wheels);
  picker->setDelegate(wheels);
  screen->view()->addSubview(picker);
  const double row = ui::PickerView::kDefaultRowHeight;
  const double band = 300 + 216 / 2.0;  // the middle of the band
  enum class By { Drag, Tap, Wheel };
  // `rows`: positive towards later rows (a finger going up, a row below the band, a notch down).
  struct Turn {
    int wheel;
    By by;
    double rows;
    int shows;
    std::vector<std::pair<int, int>> told;
  };
  const Turn turns[] = {
      {1, By::Drag, 1, 1, {{1, 1}}},
      {1, By::Drag, 2.5, 3, {{3, 1}}},  // whole rows count, told once
      {1, By::Tap, 1, 4, {{4, 1}}},
      {1, By::Tap, -2, 2, {{2, 1}}},
      {1, By::Tap, 0, 2, {}},  // the band's own row
      {1, By::Wheel, 2, 4, {{4, 1}}},
      {1, By::Drag, 10, 6, {{6, 1}}},  // the last row is an end
      {1, By::Wheel, 1, 6, {}},
      {1, By::Tap, 1, 6, {}},
      {0, By::Drag, -1, 0, {}},  // and the first
      {0, By::Wheel, 1, 1, {{1, 0}}},
      {0, By::Tap, 1, 2, {{2, 0}}},
  };
  for (const Turn& t : turns) {
    SCOPED_TRACE(testing::Message() << "wheel " << t.wheel << " to row " << t.shows);
    const double x = t.wheel == 0 ? 90 : 280;
    wheels->picked.clear();
    switch (t.by) {
      case By::Drag: env.swipe({x, band}, {x, band - t.rows * row}); break;
      case By::Tap: env.tapAt({x, band + t.rows * row}); break;
      // A notch also scrolls a page by three lines of 20 points.
      case By::Wheel: env.window().sendWheel({x, band}, {0, -60 * t.rows}, {0, -t.rows}); break;
    }
    EXPECT_EQ(picker->selectedRowInComponent(t.wheel), t.shows);
    EXPECT_EQ(wheels->picked, t.told);
  }
  auto shown = picker->viewForRow(2, 0);
  ASSERT_TRUE(shown);
  EXPECT_DOUBLE_EQ(test::UiEnvironment::centerInWindow(*shown).y, band) << "the row turned to sits in the band";
  EXPECT_EQ(screen->touches, 0);
  EXPECT_EQ(taps, 0);
}

TEST_F(PickerTest, DatePickerKeepsWithinItsLimitsAndReportsPicks) {
  auto picker = std::make_shared<ui::DatePicker>();
  int changes = 0;
  picker->addAction([&](ui::Control&) { ++changes; }, ui::ControlEvent::ValueChanged);
  const double now = env.now();
  picker->setDatePickerMode(ui::DatePickerMode::Date);
  picker->setMinimumDate(now - 86400);
  picker->setMaximumDate(now + 86400 * 30);
  picker->setDate(now);
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(picker->displayedText(), "2026-03-02");

  picker->pickDate(now + 86400 * 365);
  EXPECT_EQ(picker->date(), now + 86400 * 30);
  picker->pickDate(now - 86400 * 7);
  EXPECT_EQ(picker->date(), now - 86400);
  EXPECT_EQ(changes, 2);
  picker->setDatePickerMode(ui::DatePickerMode::DateAndTime);
  EXPECT_EQ(picker->displayedText(), "2026-03-01 08:00");
}

// Each part of a date has a wheel of its own: a drag over it or the mouse wheel over it turns that
// part only, a row per kRowHeight points, and the date stays within the picker's limits.
TEST_F(PickerTest, DatePickerWheelsTurnUnderADragAndTheMouseWheel) {
  auto picker = std::make_shared<ui::DatePicker>(ui::Rect(0, 300, 375, 216));
  int changes = 0;
  picker->addAction([&](ui::Control&) { ++changes; }, ui::ControlEvent::ValueChanged);
  const double now = env.now();  // 2026-03-02 08:00
  picker->setDatePickerMode(ui::DatePickerMode::Date);
  picker->setMinimumDate(now - 86400 * 800);  // 2023-12-23
  picker->setMaximumDate(now);
  picker->setDate(now);
  env.window().addSubview(picker);
  ASSERT_EQ(picker->numberOfColumns(), 3);
  const double row = ui::DatePicker::kRowHeight;
  enum class By { Drag, Tap, Wheel };
  // `rows`: positive towards later values (a finger going up, a row below the band, a wheel turned
  // towards the bottom).
  struct Turn {
    const char* over;  // the row shown in the middle of the wheel turned
    By by;
    double rows;
    const char* shows;
    bool changed;
  };
  const Turn turns[] = {
      {"2日", By::Drag, -1.5, "2026-03-01", true},  // whole rows count
      {"2026年", By::Wheel, -2, "2024-03-01", true},
      {"3月", By::Drag, 2, "2024-05-01", true},
      {"2024年", By::Wheel, 5, "2026-03-02", true},  // past the maximum: the maximum
      {"2026年", By::Drag, -10, "2023-12-23", true},  // before the minimum: the minimum
      {"23日", By::Drag, -1, "2023-12-23", false},
      {"23日", By::Wheel, -1, "2023-12-23", false},
      {"12月", By::Drag, 1, "2023-12-23", false},  // a wheel's last row is its end
      {"23日", By::Drag, 1, "2023-12-24", true},
      {"24日", By::Tap, 2, "2023-12-26", true},
      {"26日", By::Tap, -1, "2023-12-25", true},
      {"25日", By::Tap, 0, "2023-12-25", false},
  };
  for (const Turn& t : turns) {
    auto shown = env.findByText(t.over);
    ASSERT_TRUE(shown) << t.over;
    const ui::Point at = test::UiEnvironment::centerInWindow(*shown);
    const int before = changes;
    switch (t.by) {
      case By::Drag: env.swipe(at, {at.x, at.y - t.rows * row}); break;
      case By::Tap: env.tapAt({at.x, at.y + t.rows * row}); break;
      case By::Wheel: env.window().sendWheel(at, {0, -t.rows * row}); break;
    }
    EXPECT_EQ(picker->displayedText(), t.shows) << t.over;
    EXPECT_EQ(changes - before, t.changed ? 1 : 0) << t.over << ": one ValueChanged for a turn that changed the date";
  }

  // A drag past a wheel's end and back, in one touch: the wheel follows the finger back to where
  // it started, not counting the rows the end held it from turning.
  picker->setDate(now - 86400 * 120);  // 2025-11-02
  {
    auto month = env.findByText("11月");
    ASSERT_TRUE(month);
    const ui::Point at = test::UiEnvironment::centerInWindow(*month);
    struct Step {
      double rows;  // the finger's rows from where it went down, positive going up
      const char* shows;
    };
    const Step path[] = {{1, "2025-12-02"}, {3, "2025-12-02"}, {1, "2025-12-02"},
                         {0, "2025-11-02"}, {-2, "2025-09-02"}, {0, "2025-11-02"}};
    const int before = changes;
    env.window().sendTouch(99, ui::TouchPhase::Began, at);
    for (const Step& step : path) {
      env.window().sendTouch(99, ui::TouchPhase::Moved, {at.x, at.y - step.rows * row});
      EXPECT_EQ(picker->displayedText(), step.shows) << "finger at " << step.rows << " rows";
    }
    env.window().sendTouch(99, ui::TouchPhase::Ended, at);
    env.runUntilIdle();
    EXPECT_EQ(changes, before) << "back where it started: no change to tell";
  }

  // A day the new month lacks becomes the month's last; a wheel ends with its last row.
  picker->setMinimumDate(std::nullopt);
  picker->setDate(now - 86400 * 30);  // 2026-01-31
  EXPECT_TRUE(picker->turnWheel(1, 1));
  EXPECT_EQ(picker->displayedText(), "2026-02-28");
  picker->setMaximumDate(std::nullopt);
  EXPECT_TRUE(picker->turnWheel(1, 40));
  EXPECT_EQ(picker->displayedText(), "2026-12-28");
  EXPECT_FALSE(picker->turnWheel(1, 1));
  EXPECT_FALSE(picker->turnWheel(3, 1)) << "no fourth wheel in date mode";
}

class SearchScreen : public ui::ViewController, public ui::SearchBarDelegate {
 public:
  std::vector<std::string> calls;
  std::optional<bool> searchBarShouldBeginEditing(ui::SearchBar& bar) override {
    calls.push_back("shouldBegin");
    bar.setShowsCancelButton(true, true);
    return true;
  }
  void searchBarTextDidChange(ui::SearchBar&, const std::string& text) override { calls.push_back("change:" + text); }
  void searchBarSearchButtonClicked(ui::SearchBar&) override { calls.push_back("search"); }
  void searchBarCancelButtonClicked(ui::SearchBar& bar) override {
    calls.push_back("cancel");
    bar.setText("");
    bar.resignFirstResponder();
    bar.setShowsCancelButton(false, true);
  }
};

class Results : public ui::TableViewDataSource {
 public:
  std::vector<std::string> items;
  int tableViewNumberOfRowsInSection(ui::TableView&, int) override { return static_cast<int>(items.size()); }
  ui::TableViewCellPtr tableViewCellForRowAtIndexPath(ui::TableView& t, const ui::IndexPath& p) override {
    auto cell = t.dequeueReusableCellWithIdentifier("ContactListCell", p);
    cell->textLabel()->setText(items[p.row]);
    return cell;
  }
};

TEST_F(PickerTest, SearchBarCancelEndsTheSearch) {
  auto screen = std::make_shared<SearchScreen>();
  auto nav = std::make_shared<ui::NavigationController>(screen);
  env.show(nav);
  auto bar = std::make_shared<ui::SearchBar>(ui::Rect(0, 100, 375, 44));
  bar->setPlaceholder("搜索");
  bar->setDelegate(screen);
  screen->view()->addSubview(bar);
  auto search = ui::SearchDisplayController::make(bar, screen);
  auto results = std::make_shared<Results>();
  search->setSearchResultsDataSource(results);
  env.window().layoutIfNeeded();

  env.tap(*bar->textField());
  EXPECT_TRUE(search->isActive());
  EXPECT_TRUE(nav->isNavigationBarHidden());
  EXPECT_TRUE(bar->showsCancelButton());
  EXPECT_FALSE(search->isShowingResults());

  results->items = {"张三", "张小明"};
  env.type("张");
  EXPECT_TRUE(search->isShowingResults());
  EXPECT_TRUE(env.findByText("张小明"));
  env.type("\n");

  env.tap(*bar->cancelButton());
  EXPECT_EQ(screen->calls, (std::vector<std::string>{"shouldBegin", "change:张", "search", "cancel"}));
  EXPECT_FALSE(search->isActive());
  EXPECT_FALSE(nav->isNavigationBarHidden());
  EXPECT_FALSE(bar->showsCancelButton());
  EXPECT_FALSE(bar->isFirstResponder());
  EXPECT_EQ(bar->text(), "");
  EXPECT_FALSE(env.findByText("张小明"));
}

// A list row that copies its text, as a chat bubble's menu does.
class CopyableRow : public ui::View, public ui::MenuActionResponder {
 public:
  using View::View;
  bool canBecomeFirstResponder() const override { return true; }
  bool canPerformMenuAction(const std::string& action) const override { return action == "copy"; }
  void performMenuAction(const std::string& action) override { ui::Pasteboard::generalPasteboard().setString("你好"); }
};

// The screen behind it handles deleting.
class DeletingScreen : public ui::ViewController, public ui::MenuActionResponder {
 public:
  int deletes = 0;
  bool canPerformMenuAction(const std::string& action) const override { return action == "delete"; }
  void performMenuAction(const std::string&) override { ++deletes; }
};

// A card that runs `onLayout` when it lays out its rows.
class CardWithLayout : public ui::View {
 public:
  using View::View;
  std::function<void()> onLayout;
  void layoutSubviews() override {
    if (onLayout) onLayout();
  }
};

TEST_F(PickerTest, MenuOffersOnlyWhatTheFirstResponderChainCanDo) {
  auto screen = std::make_shared<DeletingScreen>();
  env.show(screen);
  auto row = std::make_shared<CopyableRow>(ui::Rect(0, 200, 375, 60));
  screen->view()->addSubview(row);
  auto& menu = ui::MenuController::sharedMenuController();
  menu.setMenuItems({{"复制", "copy"}, {"删除", "delete"}, {"转发", "forward"}});
  menu.setTargetRect({100, 10, 80, 40}, row);

  // Nobody holds the first responder: no menu.
  menu.setMenuVisible(true, true);
  EXPECT_FALSE(menu.isMenuVisible());

  ASSERT_TRUE(row->becomeFirstResponder());
  menu.setMenuVisible(true, true);
  ASSERT_TRUE(menu.isMenuVisible());
  std::vector<std::string> titles;
  for (auto& item : menu.visibleItems()) titles.push_back(item.title);
  EXPECT_EQ(titles, (std::vector<std::string>{"复制", "删除"}));
  EXPECT_FALSE(env.findByText("转发"));
  EXPECT_LT(menu.menuFrame().maxY(), 210);  // above the target

  env.tap(*env.findByText("复制"));
  EXPECT_EQ(ui::Pasteboard::generalPasteboard().string(), "你好");
  EXPECT_FALSE(menu.isMenuVisible());
  menu.setMenuVisible(true);
  EXPECT_TRUE(menu.tapItem("删除"));
  EXPECT_EQ(screen->deletes, 1);
  EXPECT_FALSE(menu.tapItem("转发"));
}

// The bar is laid on the window, yet belongs to the view it points at: it goes with a touch off it
// (which still lands where it was made), with its target leaving the window by whatever way, and
// when an item can no longer be carried out.
TEST_F(PickerTest, MenuGoesWithATouchOffItItsTargetLeavingAndAnItemNobodyCanDo) {
  auto& menu = ui::MenuController::sharedMenuController();
  struct Case {
    const char* name;
    std::function<void(const std::shared_ptr<ui::View>& row, const std::shared_ptr<ui::View>& card)> act;
    bool menuStays;
  };
  int pressed = 0;
  std::shared_ptr<ui::Button> button;
  const Case cases[] = {
      {"a tap on a button elsewhere", [&](auto&, auto&) { env.tap(*button); }, false},
      {"the row taken away", [&](auto& row, auto&) { row->removeFromSuperview(); }, false},
      {"its card taken away", [&](auto&, auto& card) { card->removeFromSuperview(); }, false},
      {"its card moved to another window",
       [&](auto&, auto& card) {
         auto other = std::make_shared<ui::Window>(env.window().frame());
         other->addSubview(card);
       },
       false},
      {"an item once nobody can do it",
       [&](auto& row, auto&) {
         row->resignFirstResponder();
         EXPECT_FALSE(menu.tapItem("复制"));
       },
       false},
      {"another view taken away", [&](auto&, auto&) { button->removeFromSuperview(); }, true},
      {"a finger down on the bar", [&](auto&, auto&) {
         const ui::Rect bar = menu.menuFrame();
         env.window().sendTouch(99, ui::TouchPhase::Began, {bar.midX(), bar.midY()});
         env.window().sendTouch(99, ui::TouchPhase::Cancelled, {bar.midX(), bar.midY()});
       }, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto screen = std::make_shared<DeletingScreen>();
    env.show(screen);
    auto card = std::make_shared<ui::View>(ui::Rect(0, 100, 375, 300));
    screen->view()->addSubview(card);
    auto row = std::make_shared<CopyableRow>(ui::Rect(0, 100, 375, 60));
    card->addSubview(row);
    button = std::make_shared<ui::Button>(ui::Rect(0, 500, 375, 60));
    button->setTitle("按钮");
    pressed = 0;
    button->addAction([&](ui::Control&) { ++pressed; }, ui::ControlEvent::TouchUpInside);
    screen->view()->addSubview(button);
    ASSERT_TRUE(row->becomeFirstResponder());
    menu.setMenuItems({{"复制", "copy"}});
    menu.setTargetRect({100, 10, 80, 40}, row);
    menu.setMenuVisible(true);
    ASSERT_TRUE(menu.isMenuVisible());

    c.act(row, card);
    EXPECT_EQ(menu.isMenuVisible(), c.menuStays);
    EXPECT_EQ(env.findByText("复制") != nullptr, c.menuStays);
    if (std::string(c.name) == "a tap on a button elsewhere") EXPECT_EQ(pressed, 1) << "the tap still lands";
    menu.reset();
    row->resignFirstResponder();
  }
}

// The menu reads where to stand from its target, which runs the layouts still pending above it.
// When such a layout takes the target off the window, the menu does not show, and leaves no bar
// behind; when the layout only moves the target, the bar stands by it where it now is.
TEST_F(PickerTest, MenuShownAcrossALayoutThatMovesOrTakesItsTarget) {
  auto& menu = ui::MenuController::sharedMenuController();
  struct Case {
    const char* name;
    std::function<void(ui::View& row)> layout;
    bool shows;
  };
  const Case cases[] = {
      {"the row taken away", [](ui::View& row) { row.removeFromSuperview(); }, false},
      {"the row moved down", [](ui::View& row) { row.setFrame({0, 300, 375, 60}); }, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto screen = std::make_shared<DeletingScreen>();
    env.show(screen);
    auto card = std::make_shared<CardWithLayout>(ui::Rect(0, 0, 375, 600));
    screen->view()->addSubview(card);
    auto row = std::make_shared<CopyableRow>(ui::Rect(0, 100, 375, 60));
    card->addSubview(row);
    env.window().layoutIfNeeded();
    ASSERT_TRUE(row->becomeFirstResponder());
    card->onLayout = [&] { c.layout(*row); };
    card->setNeedsLayout();
    menu.setMenuItems({{"复制", "copy"}});
    menu.setTargetRect(row->bounds(), row);
    menu.setMenuVisible(true);
    EXPECT_EQ(menu.isMenuVisible(), c.shows);
    EXPECT_EQ(env.findByText("复制") != nullptr, c.shows);
    if (c.shows) EXPECT_NEAR(menu.menuFrame().maxY(), 300 - 6, 0.5) << "just above the row where it went";
    menu.reset();
    row->resignFirstResponder();
  }
}

}  // namespace
