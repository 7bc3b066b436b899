// Tables ask only for the rows on screen, reuse cells, place rows by the delegate's heights, jump
// by the section index, keep selection through inserts and deletes, and delete by swiping.
#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <stdexcept>
#include <utility>

#include "ToolkitFixture.h"
#include "ui/Button.h"
#include "ui/Keyboard.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/TableView.h"
#include "ui/TextField.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

namespace {

using ui::IndexPath;

// A cell that counts how often the table made it ready for reuse.
class CountingCell : public ui::TableViewCell {
 public:
  using TableViewCell::TableViewCell;
  void prepareForReuse() override {
    TableViewCell::prepareForReuse();
    ++reuses;
  }
  int reuses = 0;
};

class Rows : public ui::TableViewDataSource, public ui::TableViewDelegate {
 public:
  std::vector<int> counts{20};
  std::vector<IndexPath> asked;
  int made = 0;
  std::function<double(const IndexPath&)> height;
  std::vector<std::string> indexTitles;
  std::map<std::string, int> titleToSection;
  bool commits = false;
  std::vector<IndexPath> committed;
  std::vector<IndexPath> selected;
  std::optional<std::string> deleteTitle;
  int heightQuestions = 0;
  ui::ViewPtr sectionFooter;
  int dragsBegun = 0;
  int dragsEnded = 0;
  // Each row's button, where rows have one.
  std::function<void(ui::TableViewCell&, const IndexPath&)> dress;

  int numberOfSectionsInTableView(ui::TableView&) override { return static_cast<int>(counts.size()); }
  int tableViewNumberOfRowsInSection(ui::TableView&, int section) override { return counts[section]; }
  ui::TableViewCellPtr tableViewCellForRowAtIndexPath(ui::TableView& table, const IndexPath& path) override {
    asked.push_back(path);
    // Even and odd rows use different identifiers, so reuse must keep them apart.
    std::string id = path.row % 2 ? "odd" : "even";
    auto cell = table.dequeueReusableCellWithIdentifier(id);
    if (!cell) {
      cell = std::make_shared<CountingCell>(ui::TableViewCellStyle::Default, id);
      ++made;
    }
    EXPECT_EQ(cell->reuseIdentifier(), id);
    cell->textLabel()->setText(std::to_string(path.section) + "." + std::to_string(path.row));
    if (dress) dress(*cell, path);
    return cell;
  }
  std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView&, const IndexPath& path) override {
    ++heightQuestions;
    if (height) return height(path);
    return std::nullopt;
  }
  std::vector<std::string> sectionIndexTitlesForTableView(ui::TableView&) override { return indexTitles; }
  std::optional<int> tableViewSectionForSectionIndexTitle(ui::TableView&, const std::string& title, int) override {
    auto it = titleToSection.find(title);
    if (it == titleToSection.end()) return std::nullopt;
    return it->second;
  }
  bool tableViewCommitsEditing(ui::TableView&) override { return commits; }
  void tableViewCommitEditingStyle(ui::TableView&, ui::TableViewCellEditingStyle, const IndexPath& path) override {
    committed.push_back(path);
  }
  void tableViewDidSelectRowAtIndexPath(ui::TableView&, const IndexPath& path) override { selected.push_back(path); }
  void scrollViewWillBeginDragging(ui::ScrollView&) override { ++dragsBegun; }
  void scrollViewDidEndDragging(ui::ScrollView&, bool) override { ++dragsEnded; }
  std::optional<double> tableViewHeightForFooterInSection(ui::TableView&, int) override {
    if (sectionFooter) return sectionFooter->frame().height();
    return std::nullopt;
  }
  ui::ViewPtr tableViewViewForFooterInSection(ui::TableView&, int) override { return sectionFooter; }
  std::optional<std::string> tableViewTitleForDeleteConfirmationButtonForRowAtIndexPath(ui::TableView&,
                                                                                       const IndexPath&) override {
    return deleteTitle;
  }
};

class TableViewTest : public ToolkitTest {
 protected:
  // The table on `on`, the window when none.
  void show(double height = 440, const ui::ViewPtr& on = nullptr) {
    table = std::make_shared<ui::TableView>(ui::Rect(0, 0, 320, height));
    table->setDataSource(rows);
    table->setDelegate(rows);
    if (on) on->addSubview(table);
    else env.window().addSubview(table);
    table->layoutIfNeeded();
  }
  std::set<int> visibleRows() {
    std::set<int> out;
    for (auto& p : table->indexPathsForVisibleRows()) out.insert(p.row);
    return out;
  }
  std::shared_ptr<Rows> rows = std::make_shared<Rows>();
  std::shared_ptr<ui::TableView> table;
};

TEST_F(TableViewTest, AsksOnlyForRowsOnScreenEvenWithAHundredThousandRows) {
  rows->counts = {100000};
  show(440);  // ten rows of 44
  EXPECT_EQ(rows->asked.size(), 10u);
  EXPECT_EQ(table->contentSize().height, 100000 * 44.0);

  table->setContentOffset({0, 44.0 * 50000});
  table->layoutIfNeeded();
  EXPECT_EQ(visibleRows(), (std::set<int>{50000, 50001, 50002, 50003, 50004, 50005, 50006, 50007, 50008, 50009}));
  EXPECT_EQ(rows->asked.size(), 20u);
  // Half a row down: the row cut at the top and the one coming in at the bottom are both on screen.
  table->setContentOffset({0, 44.0 * 50000 + 22});
  table->layoutIfNeeded();
  EXPECT_EQ(visibleRows().size(), 11u);
  EXPECT_EQ(rows->asked.size(), 21u);
}

// A data source that throws half-way through laying out the rows leaves the table laying out the
// next time it is asked, not stuck believing a layout is still under way.
TEST_F(TableViewTest, AThrowWhileLayingOutRowsLeavesTheNextLayoutWorking) {
  rows->counts = {40};
  show(440);
  bool fail = true;
  rows->dress = [&](ui::TableViewCell&, const IndexPath&) {
    if (std::exchange(fail, false)) throw std::runtime_error("no cell");
  };
  table->setContentOffset({0, 44.0 * 20});
  EXPECT_THROW(table->indexPathsForVisibleRows(), std::runtime_error);
  EXPECT_EQ(visibleRows(), (std::set<int>{20, 21, 22, 23, 24, 25, 26, 27, 28, 29}));
}

TEST_F(TableViewTest, ReusesCellsByIdentifierWhileScrolling) {
  rows->counts = {1000};
  show(440);
  for (int step = 1; step <= 200; ++step) {
    table->setContentOffset({0, step * 30.0});
    table->layoutIfNeeded();
  }
  // Never more cells than fit on screen at once (eleven when a row is cut), per identifier.
  EXPECT_LE(rows->made, 12);
  int reused = 0;
  for (auto& cell : table->visibleCells()) reused += std::static_pointer_cast<CountingCell>(cell)->reuses;
  EXPECT_GT(reused, 0);
  for (auto& cell : table->visibleCells()) {
    auto path = table->indexPathForCell(*cell);
    ASSERT_TRUE(path);
    EXPECT_EQ(cell->textLabel()->text(), "0." + std::to_string(path->row));
  }
}

TEST_F(TableViewTest, PlacesRowsByTheDelegatesHeights) {
  rows->counts = {3, 4};
  rows->height = [](const IndexPath& p) { return p.section == 0 ? 30.0 : 50.0 + 10 * p.row; };
  show(1000);
  EXPECT_EQ(table->rectForRowAtIndexPath({0, 2}), ui::Rect(0, 60, 320, 30));
  EXPECT_EQ(table->rectForRowAtIndexPath({1, 0}), ui::Rect(0, 90, 320, 50));
  EXPECT_EQ(table->rectForRowAtIndexPath({1, 3}), ui::Rect(0, 90 + 50 + 60 + 70, 320, 80));
  EXPECT_EQ(table->contentSize().height, 90 + 50 + 60 + 70 + 80);
  EXPECT_EQ(table->cellForRowAtIndexPath({1, 2})->frame(), ui::Rect(0, 200, 320, 70));
  EXPECT_EQ(table->indexPathForRowAtPoint({10, 199.5}), (IndexPath{1, 1}));
  EXPECT_EQ(table->indexPathForRowAtPoint({10, 200}), (IndexPath{1, 2}));
  EXPECT_FALSE(table->indexPathForRowAtPoint({10, 1000}));
}

TEST_F(TableViewTest, AnEstimatedHeightAsksOnlyTheRowsOnScreenAndDrawsThemWhereExactHeightsWould) {
  // Rows of 20, 30 and 90 against an estimate of 44: short rows bring more rows on screen, tall
  // ones push them off.
  auto heightOf = [](const IndexPath& p) { return p.section == 1 && p.row % 7 == 3 ? 90.0 : 20.0 + 10 * (p.row % 2); };
  rows->counts = {1000, 1000};
  rows->height = heightOf;
  auto exactRows = std::make_shared<Rows>();
  exactRows->counts = rows->counts;
  exactRows->height = heightOf;
  auto exact = std::make_shared<ui::TableView>(ui::Rect(0, 0, 320, 440));
  exact->setDataSource(exactRows);
  exact->setDelegate(exactRows);
  env.window().addSubview(exact);
  exact->layoutIfNeeded();

  table = std::make_shared<ui::TableView>(ui::Rect(0, 0, 320, 440));
  table->setEstimatedRowHeight(44);
  table->setDataSource(rows);
  table->setDelegate(rows);
  env.window().addSubview(table);
  table->layoutIfNeeded();
  EXPECT_LE(rows->heightQuestions, 30) << "only the rows on screen (and the first, asked at reload)";
  EXPECT_EQ(visibleRows().size(), 18u) << "440 points of rows 20 and 30 high";

  // Scrolling down from the top: every frame shows the same rows at the same places.
  auto drawn = [](ui::TableView& t) {
    std::map<IndexPath, std::pair<ui::Rect, std::string>> out;
    for (auto& cell : t.visibleCells()) out[*t.indexPathForCell(*cell)] = {cell->frame(), cell->textLabel()->text()};
    return out;
  };
  for (double y = 0; y < 30000; y += 250) {
    SCOPED_TRACE(y);
    exact->setContentOffset({0, y});
    exact->layoutIfNeeded();
    table->setContentOffset({0, y});
    table->layoutIfNeeded();
    ASSERT_EQ(drawn(*table), drawn(*exact));
  }
  EXPECT_LT(rows->heightQuestions, 2000);

  // A row's rect has its own height even before it was shown.
  EXPECT_EQ(table->rectForRowAtIndexPath({1, 997}).height(), 90);
  EXPECT_EQ(table->rectForRowAtIndexPath({1, 998}).height(), 20);

  // Rows without an answer from the delegate keep rowHeight(), estimate or not.
  auto plain = std::make_shared<Rows>();
  plain->counts = {100};
  auto uniform = std::make_shared<ui::TableView>(ui::Rect(0, 0, 320, 440));
  uniform->setEstimatedRowHeight(20);
  uniform->setDataSource(plain);
  uniform->setDelegate(plain);
  env.window().addSubview(uniform);
  uniform->layoutIfNeeded();
  EXPECT_EQ(uniform->contentSize().height, 100 * 44.0);
  EXPECT_EQ(uniform->indexPathsForVisibleRows().size(), 10u);
}

TEST_F(TableViewTest, SectionIndexJumpsToTheSectionItLeadsTo) {
  rows->counts = {5, 5, 5, 5, 5, 5};
  rows->indexTitles = {"🔍", "A", "B", "C", "Z"};
  rows->titleToSection = {{"A", 0}, {"B", 2}, {"C", 5}, {"Z", 99}};
  show(220);
  ASSERT_TRUE(table->indexBar());
  EXPECT_EQ(table->indexBar()->titles(), rows->indexTitles);

  EXPECT_EQ(table->touchSectionIndexTitle(2), 2);
  EXPECT_EQ(table->contentOffset().y, 2 * 5 * 44.0);
  EXPECT_EQ(table->indexPathsForVisibleRows().front(), (IndexPath{2, 0}));
  EXPECT_EQ(table->touchSectionIndexTitle(3), 5);
  EXPECT_EQ(table->contentOffset().y, 5 * 5 * 44.0);
  EXPECT_EQ(table->contentOffset().y, table->maximumContentOffset().y);
  // A title leading nowhere, or past the titles, does not move the list.
  double before = table->contentOffset().y;
  EXPECT_FALSE(table->touchSectionIndexTitle(4));
  EXPECT_FALSE(table->touchSectionIndexTitle(5));
  EXPECT_EQ(table->contentOffset().y, before);
  // A title the source does not answer for leads to the section at its position.
  EXPECT_EQ(table->touchSectionIndexTitle(0), 0);
  EXPECT_EQ(table->contentOffset().y, 0);
}

// The section index stays put over the rows: a touch on it while the rows glide stops them and
// jumps to its section.
TEST_F(TableViewTest, TheSectionIndexJumpsWhileTheRowsGlide) {
  rows->counts = {20, 20, 20};
  rows->indexTitles = {"A", "B", "C"};
  rows->titleToSection = {{"A", 0}, {"B", 1}, {"C", 2}};
  show(440);
  ASSERT_TRUE(table->indexBar());
  env.swipe({100, 420}, {100, 120}, 0.1, 6);
  env.advance(0.05);
  ASSERT_TRUE(table->isGliding());
  // The index runs down the list's right edge; the middle title is B. It keeps the touch.
  EXPECT_EQ(env.window().sendTouch(80, ui::TouchPhase::Began, {312, 220}), table->indexBar());
  EXPECT_FALSE(env.window().glideStoppedBy(80));
  env.advance(0.05);
  env.window().sendTouch(80, ui::TouchPhase::Ended, {312, 220});
  env.advance(1);
  EXPECT_EQ(table->contentOffset().y, 20 * 44.0);
  EXPECT_FALSE(table->isGliding());
  EXPECT_TRUE(rows->selected.empty());
}

TEST_F(TableViewTest, InsertsAndDeletesKeepSelectionCellsAndOffset) {
  rows->counts = {30};
  show(440);
  table->setContentOffset({0, 88});
  table->selectRowAtIndexPath({0, 5}, false, ui::TableViewScrollPosition::None);
  auto selectedCell = table->cellForRowAtIndexPath({0, 5});
  ASSERT_TRUE(selectedCell && selectedCell->isSelected());

  rows->counts = {32};
  table->insertRowsAtIndexPaths({{0, 0}, {0, 1}}, ui::TableViewRowAnimation::Automatic);
  EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{0, 7}));
  EXPECT_EQ(table->cellForRowAtIndexPath({0, 7}), selectedCell);
  EXPECT_EQ(table->contentOffset().y, 88);

  rows->counts = {31};
  table->deleteRowsAtIndexPaths({{0, 3}}, ui::TableViewRowAnimation::Fade);
  EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{0, 6}));
  EXPECT_TRUE(table->cellForRowAtIndexPath({0, 6})->isSelected());

  // Deleting the selected row leaves nothing selected.
  rows->counts = {30};
  table->deleteRowsAtIndexPaths({{0, 6}}, ui::TableViewRowAnimation::Fade);
  EXPECT_FALSE(table->indexPathForSelectedRow());
  for (auto& cell : table->visibleCells()) EXPECT_FALSE(cell->isSelected());
  EXPECT_EQ(table->contentSize().height, 30 * 44.0);

  // Batch: delete row 0 and insert a row at the new position 2, together.
  table->selectRowAtIndexPath({0, 10}, false, ui::TableViewScrollPosition::None);
  table->beginUpdates();
  table->deleteRowsAtIndexPaths({{0, 0}}, ui::TableViewRowAnimation::Fade);
  table->insertRowsAtIndexPaths({{0, 2}}, ui::TableViewRowAnimation::Fade);
  table->endUpdates();
  EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{0, 10}));
}

TEST_F(TableViewTest, SectionInsertsAndDeletesMoveTheRowsAfterThem) {
  rows->counts = {2, 3, 4};
  show(600);
  table->selectRowAtIndexPath({2, 1}, false, ui::TableViewScrollPosition::None);
  rows->counts = {2, 5, 3, 4};
  table->insertSections({1}, ui::TableViewRowAnimation::Fade);
  EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{3, 1}));
  EXPECT_EQ(table->rectForRowAtIndexPath({3, 0}).y(), (2 + 5 + 3) * 44.0);
  rows->counts = {2, 3, 4};
  table->deleteSections({1}, ui::TableViewRowAnimation::Fade);
  EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{2, 1}));
  EXPECT_EQ(table->cellForRowAtIndexPath({2, 1})->textLabel()->text(), "2.1");
  rows->counts = {2, 4};
  table->deleteSections({1}, ui::TableViewRowAnimation::Fade);
  EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{1, 1}));
}

TEST_F(TableViewTest, CountsThatDoNotMatchTheChangeReloadInsteadOfFailing) {
  rows->counts = {10};
  show(440);
  table->selectRowAtIndexPath({0, 1}, false, ui::TableViewScrollPosition::None);
  rows->counts = {4};  // the source dropped six rows but the table is told of one
  table->deleteRowsAtIndexPaths({{0, 0}}, ui::TableViewRowAnimation::Fade);
  EXPECT_EQ(table->numberOfRowsInSection(0), 4);
  EXPECT_EQ(table->visibleCells().size(), 4u);
  EXPECT_EQ(table->contentSize().height, 4 * 44.0);
}

TEST_F(TableViewTest, DeletingRowsBelowTheEndPullsTheOffsetBack) {
  rows->counts = {40};
  show(440);
  table->setContentOffset({0, 30 * 44.0});
  rows->counts = {15};
  std::set<int> gone;
  std::vector<IndexPath> paths;
  for (int r = 15; r < 40; ++r) paths.push_back({0, r});
  table->deleteRowsAtIndexPaths(paths, ui::TableViewRowAnimation::None);
  EXPECT_EQ(table->contentOffset().y, 5 * 44.0);
  EXPECT_EQ(visibleRows(), (std::set<int>{5, 6, 7, 8, 9, 10, 11, 12, 13, 14}));
}

TEST_F(TableViewTest, SwipeToDeleteCommitsTheSwipedRow) {
  rows->counts = {8};
  rows->commits = true;
  rows->deleteTitle = "移除";
  show(440);
  // A real leftward swipe over row 3.
  env.swipe({300, 3 * 44 + 20}, {150, 3 * 44 + 22});
  ASSERT_EQ(table->indexPathForDeleteConfirmation(), (IndexPath{0, 3}));
  auto button = table->cellForRowAtIndexPath({0, 3})->deleteConfirmationButton();
  ASSERT_TRUE(button);
  EXPECT_EQ(button->currentTitle(), "移除");
  EXPECT_TRUE(rows->committed.empty());
  env.tap(*button);
  EXPECT_EQ(rows->committed, (std::vector<IndexPath>{{0, 3}}));
  EXPECT_FALSE(table->indexPathForDeleteConfirmation());
}

TEST_F(TableViewTest, NoSwipeToDeleteWithoutACommittingSource) {
  rows->counts = {8};
  show(440);
  EXPECT_FALSE(table->swipeToDeleteRowAtIndexPath({0, 2}));
  rows->commits = true;
  EXPECT_TRUE(table->swipeToDeleteRowAtIndexPath({0, 2}));
  // A tap elsewhere closes the button instead of selecting.
  env.tapAt({100, 6 * 44 + 20});
  EXPECT_FALSE(table->indexPathForDeleteConfirmation());
  EXPECT_TRUE(rows->selected.empty());
  EXPECT_TRUE(rows->committed.empty());
}

TEST_F(TableViewTest, TapSelectsTheRowUnderTheFinger) {
  rows->counts = {50};
  show(440);
  table->setContentOffset({0, 440});
  env.tapAt({100, 2 * 44 + 10});  // row 12 on screen
  EXPECT_EQ(rows->selected, (std::vector<IndexPath>{{0, 12}}));
  EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{0, 12}));
  // A drag is no tap.
  env.swipe({100, 300}, {100, 100});
  EXPECT_EQ(rows->selected.size(), 1u);
}

struct ScrollCase {
  ui::TableViewScrollPosition position;
  double offset;
};

class TableScrollToRow : public TableViewTest, public ::testing::WithParamInterface<ScrollCase> {};

TEST_P(TableScrollToRow, PutsTheRowWhereAsked) {
  rows->counts = {100};
  show(440);
  table->scrollToRowAtIndexPath({0, 50}, GetParam().position, false);
  EXPECT_EQ(table->contentOffset().y, GetParam().offset);
}

INSTANTIATE_TEST_SUITE_P(Positions, TableScrollToRow,
                         ::testing::Values(ScrollCase{ui::TableViewScrollPosition::Top, 50 * 44.0},
                                           ScrollCase{ui::TableViewScrollPosition::Middle, 50 * 44.0 + 22 - 220},
                                           ScrollCase{ui::TableViewScrollPosition::Bottom, 51 * 44.0 - 440},
                                           ScrollCase{ui::TableViewScrollPosition::None, 51 * 44.0 - 440}));

// Rows with a field each, filled from the row's stored text whenever the data source makes the
// row, as a form's table does.
class EditedRow : public TableViewTest {
 protected:
  static constexpr int kRow = 2;
  void showFields(const ui::ViewPtr& on = nullptr) {
    rows->counts = {40};
    rows->dress = [](ui::TableViewCell& cell, const IndexPath& path) {
      auto field = std::dynamic_pointer_cast<ui::TextField>(cell.contentView()->viewWithTag(9));
      if (!field) {
        field = std::make_shared<ui::TextField>(ui::Rect(100, 4, 200, 36));
        field->setTag(9);
        cell.contentView()->addSubview(field);
      }
      field->setText("stored " + std::to_string(path.row));
    };
    show(440, on);
    cell = table->cellForRowAtIndexPath({0, kRow});
    field = std::dynamic_pointer_cast<ui::TextField>(cell->contentView()->viewWithTag(9));
    env.tap(*field);
    field->setText("");
    env.type("新名字");
    rows->asked.clear();
  }
  std::size_t timesAsked(const IndexPath& path) const { return std::count(rows->asked.begin(), rows->asked.end(), path); }
  void scrollTo(double y) {
    table->setContentOffset({0, y});
    table->layoutIfNeeded();
  }
  ui::TableViewCellPtr cell;
  std::shared_ptr<ui::TextField> field;
};

// However the list moves the row away, its cell stays in the table out of sight with the typed
// text and the keyboard, and comes back as that row's cell without the data source filling it
// again; the rows that pass meanwhile are made and reused as ever.
TEST_F(EditedRow, KeepsItsCellWhileScrolledAway) {
  enum class By { Code, Wheel, Drag };
  for (const auto& [by, name] : {std::pair{By::Code, "code"}, std::pair{By::Wheel, "wheel"}, std::pair{By::Drag, "drag"}}) {
    resetShared();
    rows = std::make_shared<Rows>();
    showFields();
    switch (by) {
      case By::Code: scrollTo(44 * 20); break;
      case By::Wheel: ASSERT_TRUE(env.window().sendWheel({160, 200}, {0, -44 * 20})) << name; break;
      case By::Drag: env.swipe({160, 420}, {160, 20}, 0.4, 8); break;
    }
    env.advance(3);
    table->layoutIfNeeded();
    ASSERT_GT(table->contentOffset().y, 3 * 44.0) << name;
    EXPECT_EQ(visibleRows().count(kRow), 0u) << name;
    EXPECT_EQ(field->text(), "新名字") << name;
    EXPECT_TRUE(field->isFirstResponder()) << name;
    EXPECT_TRUE(ui::Keyboard::shared().isVisible()) << name;
    EXPECT_EQ(cell->superview(), table) << name;
    EXPECT_FALSE(cell->frame().intersects(table->bounds())) << name << ": out of sight";
    EXPECT_EQ(table->indexPathForCell(*cell), (IndexPath{0, kRow})) << name;
    EXPECT_EQ(table->cellForRowAtIndexPath({0, kRow}), cell) << name;
    for (const auto& shown : table->visibleCells()) EXPECT_NE(shown, cell) << name << ": not reused meanwhile";

    env.type("呀");
    scrollTo(0);
    EXPECT_EQ(table->cellForRowAtIndexPath({0, kRow}), cell) << name;
    EXPECT_EQ(cell->frame(), table->rectForRowAtIndexPath({0, kRow})) << name;
    EXPECT_EQ(field->text(), "新名字呀") << name;
    EXPECT_TRUE(field->isFirstResponder()) << name;
    EXPECT_EQ(timesAsked({0, kRow}), 0u) << name << ": the row was not made again";
    EXPECT_GT(timesAsked({0, 20}), 0u) << name;
    field->resignFirstResponder();
    table->removeFromSuperview();
  }
}

// What ends the keeping while the row is away: the editing ending puts the cell back to be reused;
// a reload lets it go, the field no longer edited, and the row is made afresh; rows inserted or
// deleted above carry it along to the row's new place; deleting the row lets it go.
TEST_F(EditedRow, LetsItsCellGoWhenTheEditingOrTheRowEnds) {
  struct Case {
    const char* what;
    std::function<void(ui::TableView&, Rows&, ui::TextField&)> meanwhile;
    int rowAfter;       // where the edited row is once back
    bool kept;          // the same cell, still edited, when the row shows again
  };
  const Case cases[] = {
      {"editing ended", [](ui::TableView&, Rows&, ui::TextField& f) { f.resignFirstResponder(); }, kRow, false},
      {"reload", [](ui::TableView& t, Rows&, ui::TextField&) { t.reloadData(); }, kRow, false},
      {"rows inserted above",
       [](ui::TableView& t, Rows& r, ui::TextField&) {
         r.counts[0] += 2;
         t.insertRowsAtIndexPaths({{0, 0}, {0, 1}}, ui::TableViewRowAnimation::None);
       },
       kRow + 2, true},
      {"rows deleted above",
       [](ui::TableView& t, Rows& r, ui::TextField&) {
         r.counts[0] -= 2;
         t.deleteRowsAtIndexPaths({{0, 0}, {0, 1}}, ui::TableViewRowAnimation::None);
       },
       kRow - 2, true},
      {"rows deleted above and the one just below",
       [](ui::TableView& t, Rows& r, ui::TextField&) {
         r.counts[0] -= 2;
         t.deleteRowsAtIndexPaths({{0, 1}, {0, kRow + 1}}, ui::TableViewRowAnimation::None);
       },
       kRow - 1, true},
      {"row deleted",
       [](ui::TableView& t, Rows& r, ui::TextField&) {
         r.counts[0] -= 1;
         t.deleteRowsAtIndexPaths({{0, kRow}}, ui::TableViewRowAnimation::None);
       },
       -1, false},
  };
  for (const Case& c : cases) {
    resetShared();
    rows = std::make_shared<Rows>();
    showFields();
    scrollTo(44 * 20);
    c.meanwhile(*table, *rows, *field);
    table->layoutIfNeeded();
    if (!c.kept) {
      EXPECT_FALSE(field->isFirstResponder()) << c.what;
      // Back to be reused: taken for another row already, or waiting in the pool.
      if (const auto at = table->indexPathForCell(*cell)) {
        EXPECT_NE(*at, (IndexPath{0, kRow})) << c.what;
        EXPECT_EQ(visibleRows().count(at->row), 1u) << c.what;
      } else {
        EXPECT_FALSE(cell->superview()) << c.what;
        bool pooled = false;
        while (auto waiting = table->dequeueReusableCellWithIdentifier(cell->reuseIdentifier()))
          pooled = pooled || waiting == cell;
        EXPECT_TRUE(pooled) << c.what;
      }
    }
    rows->asked.clear();
    scrollTo(0);
    if (c.rowAfter >= 0) {
      const auto back = table->cellForRowAtIndexPath({0, c.rowAfter});
      if (c.kept) EXPECT_EQ(back, cell) << c.what;
      EXPECT_EQ(timesAsked({0, c.rowAfter}), c.kept ? 0u : 1u) << c.what;
      const auto shown = std::dynamic_pointer_cast<ui::TextField>(back->contentView()->viewWithTag(9));
      EXPECT_EQ(shown->text(), c.kept ? "新名字" : "stored " + std::to_string(c.rowAfter)) << c.what;
    }
    EXPECT_EQ(field->isFirstResponder(), c.kept) << c.what;
    field->resignFirstResponder();
    table->removeFromSuperview();
  }
}

// The screen holding the list goes while the edited row is away, popped at once or with its
// transition: the field stops editing and the keyboard goes down with it, typing reaches nothing
// there any more, and the list, the kept cell and its field go with the screen.
TEST_F(EditedRow, GoesWithItsScreen) {
  for (const bool animated : {false, true}) {
    SCOPED_TRACE(animated ? "animated" : "at once");
    resetShared();
    rows = std::make_shared<Rows>();
    auto navigation = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
    env.show(navigation);
    auto screen = std::make_shared<ui::ViewController>();
    navigation->pushViewController(screen, false);
    showFields(screen->view());
    scrollTo(44 * 20);
    ASSERT_EQ(table->cellForRowAtIndexPath({0, kRow}), cell) << "kept";
    ASSERT_TRUE(field->isFirstResponder());

    navigation->popViewControllerAnimated(animated);
    env.advance(2 * ui::ViewController::kTransitionDuration);
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
    EXPECT_FALSE(field->isFirstResponder());
    EXPECT_FALSE(ui::Responder::currentFirstResponder());
    EXPECT_FALSE(ui::Keyboard::shared().isVisible());
    env.type("呀");
    EXPECT_EQ(field->text(), "新名字");

    const std::weak_ptr<ui::ViewController> screenGone = screen;
    const std::weak_ptr<ui::TableView> tableGone = table;
    const std::weak_ptr<ui::TableViewCell> cellGone = cell;
    const std::weak_ptr<ui::TextField> fieldGone = field;
    screen.reset();
    table.reset();
    cell.reset();
    field.reset();
    env.advance(1);
    EXPECT_TRUE(screenGone.expired());
    EXPECT_TRUE(tableGone.expired());
    EXPECT_TRUE(cellGone.expired());
    EXPECT_TRUE(fieldGone.expired());
  }
}

// A row holding a button: an upright drag that begins on the button scrolls the list, and the button
// is let go (TouchCancel, no TouchUpInside) and no row is selected; a tap on it still presses it.
TEST_F(TableViewTest, AnUprightDragFromARowsButtonScrollsTheList) {
  std::vector<std::string> pressed;
  rows->counts = {40};
  rows->dress = [&](ui::TableViewCell& cell, const IndexPath& path) {
    auto button = std::dynamic_pointer_cast<ui::Button>(cell.contentView()->viewWithTag(7));
    if (!button) {
      button = std::make_shared<ui::Button>(ui::Rect(220, 4, 90, 36));
      button->setTag(7);
      cell.contentView()->addSubview(button);
    }
    button->removeTarget(nullptr);
    const std::string row = std::to_string(path.row);
    button->addAction([&pressed, row](ui::Control&) { pressed.push_back("up " + row); }, ui::ControlEvent::TouchUpInside);
    button->addAction([&pressed, row](ui::Control&) { pressed.push_back("cancel " + row); }, ui::ControlEvent::TouchCancel);
  };
  show(440);
  env.swipe({265, 5 * 44 + 22}, {265, 22}, 0.3, 6);  // from row 5's button
  EXPECT_GE(table->contentOffset().y, 200);
  EXPECT_EQ(rows->dragsBegun, 1);
  EXPECT_EQ(rows->dragsEnded, 1);
  EXPECT_FALSE(table->isTracking());
  env.advance(3);
  EXPECT_EQ(pressed, std::vector<std::string>{"cancel 5"});
  EXPECT_TRUE(rows->selected.empty());

  pressed.clear();
  table->setContentOffset({0, 0}, false);
  table->layoutIfNeeded();
  env.tapAt({265, 2 * 44 + 22});
  EXPECT_EQ(pressed, std::vector<std::string>{"up 2"});
  EXPECT_EQ(table->contentOffset().y, 0);
}

// A long quick drag up a short list carries the row or the section footer the finger went down on
// off the screen, where the table takes it away; the drag still ends where the finger lifts, even
// far above the table, and the rows spring back.
TEST_F(TableViewTest, ADragWhoseRowLeavesTheScreenStillEndsAndTheRowsSpringBack) {
  rows->counts = {3};
  rows->sectionFooter = std::make_shared<ui::View>(ui::Rect(0, 0, 320, 70));
  show(440);
  table->setFrame({0, 120, 320, 440});
  table->layoutIfNeeded();
  const std::pair<const char*, double> presses[] = {
      {"on a row", 120 + 66}, {"on the section footer", 120 + 132 + 35}, {"below both", 120 + 350}};
  int id = 100;
  for (const auto& [where, y] : presses) {
    ++id;
    env.window().sendTouch(id, ui::TouchPhase::Began, {160, y});
    for (int step = 1; step <= 14; ++step) {
      env.advance(1.0 / 60);
      env.window().sendTouch(id, ui::TouchPhase::Moved, {160, y - 30 * step});
      env.window().layoutIfNeeded();  // a frame is drawn between the moves, as on the desktop
    }
    EXPECT_GT(table->contentOffset().y, 400) << where;
    env.window().sendTouch(id, ui::TouchPhase::Ended, {160, y - 30 * 14});
    EXPECT_FALSE(table->isTracking()) << where;
    // One drag, begun once and ended once: the lift reaches the table by one road only.
    EXPECT_EQ(rows->dragsBegun, id - 100) << where;
    EXPECT_EQ(rows->dragsEnded, id - 100) << where;
    env.advance(2);
    EXPECT_EQ(table->contentOffset().y, 0) << where;
    EXPECT_EQ(visibleRows(), (std::set<int>{0, 1, 2})) << where;
  }
}

// A list inside a sideways pager, as on a screen of tabs: a mostly sideways drag over the rows
// turns the page, an upright one scrolls the list; neither selects a row. A leftward swipe over a
// row that can be deleted still offers its delete button.
TEST_F(TableViewTest, ASidewaysDragOverTheListTurnsThePagerAroundIt) {
  struct Pages : ui::ScrollViewDelegate {
    int begun = 0, ended = 0, settled = 0;
    void scrollViewWillBeginDragging(ui::ScrollView&) override { ++begun; }
    void scrollViewDidEndDragging(ui::ScrollView&, bool) override { ++ended; }
    void scrollViewDidEndDecelerating(ui::ScrollView&) override { ++settled; }
  };
  struct Case {
    const char* name;
    double page;  // the page the list is on, and shown
    ui::Point from, to;
    bool deletable;
    double pageX;
    bool listScrolls;
    int pageDrags;
    bool deleteOffered;
  } const cases[] = {
      {"leftwards", 0, {280, 100}, {60, 110}, false, 320, false, 1, false},
      {"rightwards", 1, {40, 100}, {260, 90}, false, 0, false, 1, false},
      {"upwards", 0, {160, 400}, {170, 200}, false, 0, true, 0, false},
      {"leftwards over a deletable row", 0, {280, 100}, {150, 102}, true, 0, false, 0, true},
  };
  auto pager = std::make_shared<ui::ScrollView>(ui::Rect(0, 0, 320, 440));
  pager->setPagingEnabled(true);
  pager->setContentSize({640, 440});
  env.window().addSubview(pager);
  rows->counts = {40};
  show(440);
  pager->addSubview(table);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto pages = std::make_shared<Pages>();
    pager->setDelegate(pages);
    rows->commits = c.deletable;
    // Each case begins at rest: the list an earlier case flicked is stopped where it is put.
    pager->setContentOffset({c.page * 320, 0}, false);
    table->setFrame({c.page * 320, 0, 320, 440});
    table->setContentOffset({0, 0}, false);
    env.swipe(c.from, c.to, 0.2, 6);
    env.advance(2);
    EXPECT_EQ(pager->contentOffset().x, c.pageX);
    EXPECT_EQ(table->contentOffset().y >= 200, c.listScrolls) << table->contentOffset().y;
    EXPECT_EQ(table->contentOffset().x, 0);
    EXPECT_EQ(pages->begun, c.pageDrags);
    EXPECT_EQ(pages->ended, c.pageDrags);
    EXPECT_EQ(pages->settled, c.pageDrags);
    EXPECT_EQ(table->indexPathForDeleteConfirmation().has_value(), c.deleteOffered);
    EXPECT_TRUE(rows->selected.empty());
    EXPECT_FALSE(pager->isTracking());
    EXPECT_FALSE(table->isTracking());
    table->hideDeleteConfirmation();
  }
}

// A list whose edges move in (a refresh header's or a load-more footer's inset taken back as its
// load ends, rows taken away) does not rest outside them: at rest it moves inside at once; one
// gliding stops at the new edge; one a finger rests on stays under the finger and springs back
// inside once it lifts.
TEST_F(TableViewTest, AListWhoseEdgesMoveInRestsInsideThem) {
  const double rowsEnd = 40 * 44.0 - 440;  // 1320, where 40 rows end
  const struct {
    const char* name;
    ui::EdgeInsets inset;
    double from;             // where the list rests as its edges move
    bool flung;              // flung from `from` towards the end, still gliding
    bool fingerRests;
    std::function<void(ui::TableView&, Rows&)> moveEdges;
    double rests;
  } cases[] = {
      {"a refresh header's inset taken back", {60, 0, 0, 0}, -60, false, false,
       [](ui::TableView& t, Rows&) { t.setContentInset({}); }, 0},
      {"a refresh header's inset taken back under a finger", {60, 0, 0, 0}, -60, false, true,
       [](ui::TableView& t, Rows&) { t.setContentInset({}); }, 0},
      {"a load-more footer's inset taken back", {0, 0, 60, 0}, rowsEnd + 60, false, false,
       [](ui::TableView& t, Rows&) { t.setContentInset({}); }, rowsEnd},
      {"rows taken away", {}, rowsEnd, false, false,
       [](ui::TableView& t, Rows& r) {
         r.counts = {20};
         t.reloadData();
       },
       440},
      {"rows taken away under a finger", {}, rowsEnd, false, true,
       [](ui::TableView& t, Rows& r) {
         r.counts = {20};
         t.reloadData();
       },
       440},
      {"rows taken away while the list glides to its end", {}, 900, true, false,
       [](ui::TableView& t, Rows& r) {
         r.counts = {20};
         t.reloadData();
       },
       440},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    rows = std::make_shared<Rows>();
    rows->counts = {40};
    show(440);
    table->setContentInset(c.inset);
    table->setContentOffset({0, c.from});
    env.advance(1);
    if (c.flung) {
      // A flick that would carry the list close to its end, not past it: it glides on a while.
      env.swipe({160, 400}, {160, 250}, 0.3, 4);
      env.advance(0.05);
      ASSERT_TRUE(table->isGliding());
      ASSERT_GT(table->contentOffset().y, 440);
    }
    const ui::Point finger{160, 200};
    if (c.fingerRests) env.window().sendTouch(60, ui::TouchPhase::Began, finger);
    const ui::Point before = table->contentOffset();
    c.moveEdges(*table, *rows);
    if (c.fingerRests) {
      env.advance(0.2);
      EXPECT_EQ(table->contentOffset(), before) << "the list stays under the finger";
      env.window().sendTouch(60, ui::TouchPhase::Ended, finger);
    }
    env.advance(3);
    EXPECT_FALSE(table->isGliding());
    EXPECT_EQ(table->contentOffset(), (ui::Point{0, c.rests}));
    table->removeFromSuperview();
  }
}

TEST_F(TableViewTest, HeaderAndFooterViewsFrameTheSections) {
  rows->counts = {2};
  auto header = std::make_shared<ui::View>(ui::Rect(0, 0, 100, 60));
  auto footer = std::make_shared<ui::View>(ui::Rect(0, 0, 100, 30));
  show(440);
  table->setTableHeaderView(header);
  table->setTableFooterView(footer);
  table->layoutIfNeeded();
  EXPECT_EQ(table->rectForRowAtIndexPath({0, 0}).y(), 60);
  EXPECT_EQ(footer->frame(), ui::Rect(0, 60 + 88, 320, 30));
  EXPECT_EQ(table->contentSize().height, 60 + 88 + 30);
}

}  // namespace

namespace {

class Striped : public ui::TableViewDataSource {
 public:
  int tableViewNumberOfRowsInSection(ui::TableView&, int) override { return 1000; }
  ui::TableViewCellPtr tableViewCellForRowAtIndexPath(ui::TableView& t, const ui::IndexPath& p) override {
    auto cell = t.dequeueReusableCellWithIdentifier("stripe", p);
    cell->setBackgroundColor(p.row % 2 ? ui::Color::red() : ui::Color::blue());
    return cell;
  }
};

TEST_F(TableViewTest, ScreenshotShowsTheRowsAtTheOffset) {
  auto striped = std::make_shared<Striped>();
  table = std::make_shared<ui::TableView>(ui::Rect(0, 100, 375, 440));
  table->setDataSource(striped);
  table->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  env.window().addSubview(table);
  table->setContentOffset({0, 44.0 * 501});  // row 501 (red) at the top, 502 (blue) below it
  auto shot = env.snapshot();
  EXPECT_TRUE(test::near(test::UiEnvironment::colorAt(shot, {100, 120}), ui::Color::red()));
  EXPECT_TRUE(test::near(test::UiEnvironment::colorAt(shot, {100, 100 + 44 + 20}), ui::Color::blue()));
}

}  // namespace
