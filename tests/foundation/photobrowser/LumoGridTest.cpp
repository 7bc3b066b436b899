/*
 * Opens the photo browser on its thumbnail grid and checks the cells, the selection marks, the
 * title and the way from a thumbnail to its photo. Tests fill the recording delegate first, open
 * the browser through openOnGrid() or by hand, and then read the visible cells in index order.
 * Presses on the marks come back through the delegate's list of selection changes.
 */
#include <gtest/gtest.h>

#include "BrowserHarness.h"
#include "foundation/photobrowser/LumoCircularProgressView.h"
#include "foundation/photobrowser/LumoGridCell.h"
#include "foundation/photobrowser/LumoGridViewController.h"
#include "ui/Button.h"
#include "ui/CollectionView.h"
#include "ui/ImageView.h"
#include "ui/Window.h"

namespace {

class LumoGridTest : public BrowserFixture {
 protected:
  // Opens a browser that starts on the grid, with photos that also serve as thumbnails. The start
  // and selection settings are made before open(), since that call loads and presents the browser.
  std::shared_ptr<LumoPhotoBrowser> openOnGrid(std::size_t count, bool selection) {
    source->photos = images(count, {120, 120});
    source->thumbs = true;
    auto browser = LumoPhotoBrowser::createWithDelegate(source);
    browser->setDisplaySelectionButtons(selection);
    browser->setStartOnGrid(true);
    open(browser);
    env.advance(0.5);
    // The first layout can create cells whose pictures arrive later, so the loop runs and the
    // layout is repeated before cells are read.
    env.window().layoutIfNeeded();
    env.runUntilIdle();
    env.window().layoutIfNeeded();
    return browser;
  }
  std::vector<std::shared_ptr<LumoGridCell>> cells(LumoPhotoBrowser& browser) {
    std::vector<std::shared_ptr<LumoGridCell>> out;
    for (auto& c : browser.gridController()->collectionView()->visibleCells())
      out.push_back(std::static_pointer_cast<LumoGridCell>(c));
    // The visible cells are sorted because the tests address them by position, and shown[2] has to
    // be photo 2.
    std::sort(out.begin(), out.end(), [](auto& a, auto& b) { return a->index() < b->index(); });
    return out;
  }
};

TEST_F(LumoGridTest, SelectionMarksFollowTheDelegateAndReportPresses) {
  // Set before opening, so that the cell reads it when it is first shown.
  source->selected[1] = true;
  auto browser = openOnGrid(6, true);
  ASSERT_TRUE(browser->gridController());
  EXPECT_EQ(browser->title(), "Select Photos");
  auto shown = cells(*browser);
  ASSERT_EQ(shown.size(), 6u);
  // Three sides of 106 take 318 of the 320 points, which leaves 2 for the gaps.
  EXPECT_EQ(shown[0]->frame().size, (ui::Size{106, 106}));
  for (auto& cell : shown) {
    SCOPED_TRACE(cell->index());
    EXPECT_TRUE(cell->imageView()->image());
    EXPECT_FALSE(cell->selectedButton()->isHidden());
    EXPECT_EQ(cell->selectedButton()->isSelected(), cell->index() == 1);
  }
  // Pressing a mark toggles it at once, on touch-down.
  shown[2]->selectedButton()->sendActionsForControlEvents(ui::ControlEvent::TouchDown);
  shown[1]->selectedButton()->sendActionsForControlEvents(ui::ControlEvent::TouchDown);
  EXPECT_TRUE(shown[2]->selectedButton()->isSelected());
  EXPECT_FALSE(shown[1]->selectedButton()->isSelected());
  // The changes are listed in the order of the presses, with the new state: 2 was switched on,
  // then 1 off.
  EXPECT_EQ(source->selectionChanges, (std::vector<std::pair<std::size_t, bool>>{{2, true}, {1, false}}));
}

TEST_F(LumoGridTest, WithoutSelectionTheMarksStayHiddenAndATapOpensThePhoto) {
  auto browser = openOnGrid(12, false);
  ASSERT_TRUE(browser->gridController());
  EXPECT_EQ(browser->title(), "12 photos");
  auto shown = cells(*browser);
  ASSERT_FALSE(shown.empty());
  for (auto& cell : shown) EXPECT_TRUE(cell->selectedButton()->isHidden());
  EXPECT_FALSE(browser->areControlsHidden());

  // Items count from 0 and titles from 1, so item 4 opens as "5 / 12".
  browser->gridController()->collectionView()->tapItemAtIndexPath(ui::IndexPath::forItem(4, 0));
  env.advance(0.5);
  env.window().layoutIfNeeded();
  EXPECT_FALSE(browser->gridController());
  EXPECT_EQ(browser->currentIndex(), 4u);
  EXPECT_EQ(browser->title(), "5 / 12");
  // The grid is a child controller of the browser, and it has to be detached as well as hidden.
  EXPECT_TRUE(browser->childViewControllers().empty());
}

TEST_F(LumoGridTest, AFailedThumbnailShowsTheFailurePicture) {
  // A 404 reply makes the load fail, which must replace the progress ring with the failure
  // picture.
  service.reply("/gone.png", fake::Reply::withStatus(404));
  source->photos = {LumoPhoto::photoWithURL(service.url() + "/gone.png")};
  source->thumbs = true;
  auto browser = LumoPhotoBrowser::createWithDelegate(source);
  browser->setStartOnGrid(true);
  open(browser);
  env.window().layoutIfNeeded();
  env.runUntilIdle();
  auto shown = cells(*browser);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_TRUE(shown[0]->failureImageView());
  EXPECT_TRUE(shown[0]->loadingIndicator()->isHidden());
  // A single photo takes the singular form of the title.
  EXPECT_EQ(browser->title(), "1 photo");
}

TEST_F(LumoGridTest, ThumbnailSidesFollowTheScreen) {
  auto grid = LumoGridViewController::create();
  // No browser owns this grid, so the test gives it a size; the side is worked out from that
  // width.
  grid->view()->setFrame(ui::Rect(0, 0, 320, 568));
  auto& cv = *grid->collectionView();
  EXPECT_EQ(*grid->collectionViewLayoutSizeForItemAtIndexPath(cv, {}), (ui::Size{106, 106}));
  grid->setLandscape(true);
  EXPECT_EQ(grid->getColumns(), 5);
  EXPECT_EQ(grid->getGutter(), 2);
}

}  // namespace
