/*
 * Exercises a list screen that sorts named entries into letter sections, lets the user mark
 * several by tapping, and hands the marked ones to a completion. The fixture shows the screen and
 * fills it with unsorted entries before each test, so section and row numbers in the tests refer
 * to the sorted result.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <filesystem>

#include "messaging/IMChooseViewController.h"
#include "support/ui/UiEnvironment.h"
#include "ui/TableViewCell.h"

namespace {

using Entry = IMChooseViewController::Entry;

class ChooseScreen : public ::testing::Test {
 protected:
  ChooseScreen() {
    env.show(screen);
    screen->setEntries({{"z1", "张三"}, {"n1", "1号"}, {"l1", "李华"}, {"a1", "anna"}, {"z2", "赵六"}, {"a2", "Ada"}});
    env.runUntilIdle();
  }
  test::UiEnvironment env;
  // Members are built before the constructor body runs, so env and screen both exist when it shows
  // the screen. Being declared last, this pointer is released before env is destroyed.
  std::shared_ptr<IMChooseViewController> screen = std::make_shared<IMChooseViewController>();
};

// Chinese names are filed under the first letter of their pinyin, so 张三 and 赵六 share Z. Upper and
// lower case share a section, and a name starting with a digit goes under "#", which comes last. A
// section number out of range gives an empty list.
TEST_F(ChooseScreen, EntriesSortIntoLetterSectionsWithAnIndex) {
  const std::vector<std::string> titles{"A", "L", "Z", "#"};
  EXPECT_EQ(screen->sectionTitles(), titles);
  EXPECT_EQ(screen->tableView()->sectionIndexTitles(), titles);
  EXPECT_EQ(screen->entriesInSection(0), (std::vector<Entry>{{"a2", "Ada"}, {"a1", "anna"}}));
  EXPECT_EQ(screen->entriesInSection(2), (std::vector<Entry>{{"z1", "张三"}, {"z2", "赵六"}}));
  EXPECT_EQ(screen->entriesInSection(3), (std::vector<Entry>{{"n1", "1号"}}));
  EXPECT_TRUE(screen->entriesInSection(4).empty());
  EXPECT_TRUE(screen->entriesInSection(-1).empty());
  EXPECT_TRUE(env.findByText("李华"));
}

TEST_F(ChooseScreen, TapsMarkSeveralEntriesAndTheCompletionGetsThemInListOrder) {
  std::vector<std::vector<Entry>> handed;
  screen->setCompletion([&](const std::vector<Entry>& chosen) { handed.push_back(chosen); });
  // The lambda takes section first, while IndexPath::forRow takes row first. A failed assertion
  // inside leaves only the lambda, not the test.
  auto tapRow = [&](int section, int row) {
    auto cell = screen->tableView()->cellForRowAtIndexPath(ui::IndexPath::forRow(row, section));
    ASSERT_TRUE(cell);
    env.tap(*cell);
    env.runUntilIdle();
  };
  tapRow(2, 1);  // 赵六
  tapRow(0, 0);  // Ada
  tapRow(1, 0);  // 李华
  tapRow(1, 0);  // 李华 again: unmarked
  auto marked = screen->tableView()->cellForRowAtIndexPath(ui::IndexPath::forRow(1, 2));
  ASSERT_TRUE(marked);
  EXPECT_EQ(marked->accessoryType(), ui::TableViewCellAccessoryType::Checkmark);
  EXPECT_EQ(screen->tableView()->cellForRowAtIndexPath(ui::IndexPath::forRow(0, 1))->accessoryType(),
            ui::TableViewCellAccessoryType::None);
  std::filesystem::create_directories("screenshots/messaging");
  env.screenshot("screenshots/messaging/choose.png");
  // The check mark is drawn at the right end of a marked row only.
  const QImage shot = env.snapshot();
  // Counts blue pixels in the last 60 points of the row, where the mark is drawn.
  auto markInk = [&](int section, int row) {
    const ui::Rect frame =
        test::UiEnvironment::frameInWindow(*screen->tableView()->cellForRowAtIndexPath(ui::IndexPath::forRow(row, section)));
    return test::UiEnvironment::pixelsNear(shot, {frame.maxX() - 60, frame.origin.y, 60, frame.size.height},
                                           ui::Color::systemBlue());
  };
  EXPECT_GT(markInk(0, 0), 20);  // Ada
  EXPECT_EQ(markInk(0, 1), 0);   // anna
  EXPECT_EQ(markInk(1, 0), 0);   // 李华, unmarked again

  screen->finishChoosing();
  ASSERT_EQ(handed.size(), 1u);
  // 赵六 was tapped before Ada but comes second, since the order follows the list and not the taps.
  EXPECT_EQ(handed[0], (std::vector<Entry>{{"a2", "Ada"}, {"z2", "赵六"}}));

  // New entries drop the marks of those no longer listed; unknown ones cannot be marked.
  screen->setEntries({{"a2", "Ada"}, {"l1", "李华"}});
  screen->setChosen("z9", true);
  // Ada and 赵六 were marked before. Ada is still listed and keeps her mark, 赵六 is gone, and z9 is
  // not an entry.
  EXPECT_EQ(screen->chosenEntries(), (std::vector<Entry>{{"a2", "Ada"}}));
}

}  // namespace
