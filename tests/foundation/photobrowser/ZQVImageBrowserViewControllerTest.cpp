#include <gtest/gtest.h>

#include "PhotoBrowserFixture.h"
#include "foundation/photobrowser/ZQVImageBrowserViewController.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"

namespace {

class Deletions : public ZQVImageBrowserViewControllerDelegate {
 public:
  void imageBrowserViewControllerDelete(long index) override { deleted.push_back(index); }
  std::vector<long> deleted;
};

class ZQVImageBrowserViewControllerTest : public PhotoBrowserFixture {
 protected:
  std::shared_ptr<ZQVImageBrowserViewController> push(std::size_t count, long item,
                                                      std::function<void(ZQVImageBrowserViewController&)> set = {}) {
    auto screen = std::make_shared<ZQVImageBrowserViewController>();
    for (std::size_t i = 0; i < count; ++i)
      screen->images().push_back(ui::Image::withColor(ui::Color::white(0.2 + 0.2 * i), {100.0 + i * 10, 100}));
    screen->setItem(item);
    screen->setDelegate(deletions);
    if (set) set(*screen);
    nav->pushViewController(screen, false);
    env.runUntilIdle();
    env.window().layoutIfNeeded();
    return screen;
  }
  static std::string title(ZQVImageBrowserViewController& screen) {
    return screen.nTitle() ? screen.nTitle()->text() : std::string();
  }

  std::shared_ptr<ui::ViewController> opener = std::make_shared<ui::ViewController>();
  std::shared_ptr<ui::NavigationController> nav = std::make_shared<ui::NavigationController>(opener);
  std::shared_ptr<Deletions> deletions = std::make_shared<Deletions>();

  void SetUp() override { env.show(nav); }
};

TEST_F(ZQVImageBrowserViewControllerTest, OpensOnTheGivenPictureWithTheCounterTitle) {
  auto screen = push(3, 1);
  EXPECT_EQ(title(*screen), "2/3");
  for (auto& entry : screen->imagesView()->imageViewArr()) EXPECT_TRUE(entry.page);
  EXPECT_EQ(screen->imagesView()->currentPage()->showImage()->image()->size(), (ui::Size{110, 100}));
  EXPECT_FALSE(screen->nRightButton());  // no delete item unless asked
}

TEST_F(ZQVImageBrowserViewControllerTest, DeleteReportsTheIndexBeforeTheDeletion) {
  auto screen = push(3, 2, [](auto& s) { s.setIsDeleteImage(true); });
  ASSERT_TRUE(screen->nRightButton());
  env.tap(*screen->nRightButton());
  EXPECT_EQ(deletions->deleted, std::vector<long>{2});
  EXPECT_EQ(screen->item(), 1);
  EXPECT_EQ(title(*screen), "2/2");
  EXPECT_EQ(screen->images().size(), 2u);
  EXPECT_EQ(screen->imagesView()->currentPage()->showImage()->image()->size(), (ui::Size{110, 100}));

  screen->deleteImage();  // the current one again: the picture before it becomes current
  EXPECT_EQ(deletions->deleted, (std::vector<long>{2, 1}));
  EXPECT_EQ(title(*screen), "1/1");
  EXPECT_EQ(nav->topViewController(), screen);

  screen->deleteImage();  // the only one left: told, then the screen goes back
  env.advance(1);
  EXPECT_EQ(deletions->deleted, (std::vector<long>{2, 1, 0}));
  EXPECT_EQ(nav->topViewController(), opener);
  screen->deleteImage();  // a late tap finds nothing to delete
  EXPECT_EQ(deletions->deleted.size(), 3u);
}

TEST_F(ZQVImageBrowserViewControllerTest, SingleTapTogglesTheBarsAndDoubleTapZooms) {
  auto screen = push(2, 0);
  EXPECT_FALSE(nav->isNavigationBarHidden());
  env.tapAt({160, 300});
  env.advance(0.5);
  EXPECT_TRUE(screen->navigationBarHidden());
  EXPECT_TRUE(nav->isNavigationBarHidden());
  EXPECT_EQ(screen->imagesView()->frame(), ui::Rect(0, 0, 320, 568));

  auto page = screen->imagesView()->currentPage();
  double fitted = page->zScale();
  env.doubleTapAt({160, 300});
  env.advance(0.5);
  EXPECT_DOUBLE_EQ(page->zoomScale(), 2 * fitted);
  EXPECT_TRUE(screen->navigationBarHidden());  // the double tap did not toggle
}

TEST_F(ZQVImageBrowserViewControllerTest, SingleTapGoesBackWhenSoSetButADoubleTapStillZooms) {
  auto screen = push(1, 0, [](auto& s) {
    s.setIsSignalTapBack(true);
    s.setNavigationBarHidden(true);
  });
  EXPECT_TRUE(nav->isNavigationBarHidden());
  auto page = screen->imagesView()->currentPage();
  env.doubleTapAt({160, 300});
  env.advance(0.5);
  EXPECT_DOUBLE_EQ(page->zoomScale(), 2 * page->zScale());
  EXPECT_EQ(nav->topViewController(), screen);

  env.tapAt({160, 300});
  env.advance(1);
  EXPECT_EQ(nav->topViewController(), opener);
  EXPECT_FALSE(nav->isNavigationBarHidden());  // leaving always brings the bars back
}

// A single tap is told only once a double tap can no longer follow; one made just before going
// back arrives while the browser leaves, and must not hide the bar of the screen beneath.
TEST_F(ZQVImageBrowserViewControllerTest, ATapArrivingWhileGoingBackLeavesTheBarsShown) {
  auto screen = push(1, 0);
  env.tapAt({160, 300});  // would hide the bars, once the double tap's time is up
  screen->leftBackNavBar();
  env.advance(1);
  EXPECT_EQ(nav->topViewController(), opener);
  EXPECT_FALSE(nav->isNavigationBarHidden());
}

TEST_F(ZQVImageBrowserViewControllerTest, AcrossIgnoresSingleTaps) {
  auto screen = push(1, 0, [](auto& s) { s.setIsAcross(true); });
  EXPECT_TRUE(screen->navigationBarHidden());
  EXPECT_EQ(screen->imagesView()->frame(), ui::Rect(0, 0, 568, 320));  // laid out for landscape
  env.tapAt({160, 300});
  env.advance(1);
  EXPECT_EQ(nav->topViewController(), screen);
  EXPECT_TRUE(screen->navigationBarHidden());
}

}  // namespace
