/*
 * Checks the paging view and its pages: which pages exist, where they lie, how pictures are fitted
 * and zoomed, how texts lead to pictures, and what a failure or a deletion leaves behind. The
 * tests build their view with pager(), which puts it in the window, fills it and lets loading and
 * layout finish before anything is compared. The listener is attached before the first index is
 * set, so the expected item lists also prove that this setting tells the delegate nothing.
 */
#include <gtest/gtest.h>

#include "PhotoBrowserFixture.h"
#include "foundation/photobrowser/ZQVBorwserImagesView.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Window.h"

namespace {

class Listener : public ZQVBorwserImagesViewDelegate {
 public:
  void borwserImagesItemChange(long item) override { items.push_back(item); }
  std::vector<long> items;
};

class ZQVBorwserImagesViewTest : public PhotoBrowserFixture {
 protected:
  std::shared_ptr<ZQVBorwserImagesView> pager(std::vector<ZQVImageObject> images, long item) {
    auto p = ZQVBorwserImagesView::create();
    p->setDelegate(listener);
    env.window().addSubview(p);
    // The screen's order: the frame, then the pictures, then the current index.
    p->setPagerFrame(ui::Rect(0, 0, 320, 504));
    p->setImageViewArr(std::move(images));
    p->setItem(item);
    env.runUntilIdle();
    env.window().layoutIfNeeded();
    return p;
  }
  static ZQVImageObject picture(ui::Size size) { return ui::Image::withColor(ui::Color::red(), size); }
  std::shared_ptr<Listener> listener = std::make_shared<Listener>();
};

TEST_F(ZQVBorwserImagesViewTest, MakesTheCurrentPageAndItsNeighboursSideBySide) {
  auto p = pager({picture({100, 100}), picture({100, 100}), picture({100, 100}), picture({100, 100})}, 1);
  auto& entries = p->imageViewArr();
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(entries[i].page) << i;
  // Only the current page and one neighbour on each side are made: item 1 gives pages 0, 1 and 2,
  // and page 3 has to wait.
  EXPECT_FALSE(entries[3].page);
  // The scroll view reaches 5 beyond the pager on both sides, so one paging step is 320 + 10 =
  // 330. Page 1 therefore starts at 330 + 5 = 335, and four pages need 4 × 330 = 1320.
  EXPECT_EQ(p->imagesScrollView()->frame(), ui::Rect(-5, 0, 330, 504));
  EXPECT_EQ(entries[1].page->frame(), ui::Rect(335, 0, 320, 504));
  EXPECT_EQ(p->imagesScrollView()->contentOffset(), (ui::Point{330, 0}));
  EXPECT_EQ(p->imagesScrollView()->contentSize(), (ui::Size{1320, 504}));

  // Paging on makes the next neighbour and tells the delegate.
  p->imagesScrollView()->setContentOffset({660, 0});
  // The test reports the end of the scroll itself. The new index follows from the offset: 660 /
  // 330 = 2.
  p->scrollViewDidEndDecelerating(*p->imagesScrollView());
  EXPECT_EQ(p->item(), 2);
  EXPECT_TRUE(entries[3].page);
  EXPECT_EQ(listener->items, std::vector<long>{2});
}

TEST_F(ZQVBorwserImagesViewTest, FitsThePictureAndDoubleTapZoomsToTwiceThatAndBack) {
  struct Case {
    ui::Size size;
    double fitted;
  } cases[] = {{{2000, 1500}, 0.155}, {{200, 100}, 1}};
  // A large picture is shrunk to 310 wide, ten less than the page: 310 / 2000 = 0.155. One of 200
  // × 100 already fits and keeps scale 1 instead of being enlarged. Double taps then alternate,
  // for example 0.155, 0.31, 0.155.
  for (auto& c : cases) {
    SCOPED_TRACE(c.fitted);
    auto p = pager({picture(c.size)}, 0);
    auto page = p->currentPage();
    ASSERT_TRUE(page);
    EXPECT_DOUBLE_EQ(page->zScale(), c.fitted);
    EXPECT_DOUBLE_EQ(page->zoomScale(), c.fitted);
    p->setBorwserImageViewZoomScale();
    EXPECT_DOUBLE_EQ(page->zoomScale(), 2 * c.fitted);
    p->setBorwserImageViewZoomScale();
    EXPECT_DOUBLE_EQ(page->zoomScale(), c.fitted);
    p->removeFromSuperview();
  }
}

TEST_F(ZQVBorwserImagesViewTest, TextsAreUrlsPathsOrPictureNames) {
  std::string file = writePicture("note.png", {60, 40});
  std::string web = servePicture("/a.png", {70, 50});
  // Replaces the first four letters, "http", so the same address is asked with an upper-case
  // scheme. Both spellings load from the web.
  std::string upper = "HTTP" + web.substr(4);
  struct Case {
    std::string text;
    std::optional<ui::Size> shown;  // nothing: no picture
    bool failure;
  } cases[] = {
      {"top_back_image", ui::Size{12, 21}, false},
      {file, ui::Size{60, 40}, false},
      {web, ui::Size{70, 50}, false},
      {upper, ui::Size{70, 50}, false},
      {"Http://127.0.0.1/a.png", std::nullopt, true},  // mixed case with "/": a local path that is not there
      {"no_such_picture", std::nullopt, false},          // a name the app does not ship: left empty
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto p = pager({c.text}, 0);
    env.runUntilIdle();
    auto page = p->currentPage();
    ASSERT_TRUE(page);
    auto image = page->showImage()->image();
    if (c.shown) {
      ASSERT_TRUE(image);
      EXPECT_EQ(image->size(), *c.shown);
    } else {
      EXPECT_FALSE(image);
    }
    // Checked apart from the picture, because an unknown name shows neither a picture nor the
    // failure button.
    EXPECT_EQ(page->failureButton() != nullptr, c.failure);
    p->removeFromSuperview();
  }
}

TEST_F(ZQVBorwserImagesViewTest, AFailedWebPictureReloadsOnATap) {
  service.reply("/late.png", fake::Reply::withStatus(503));
  auto p = pager({service.url() + "/late.png", picture({50, 50})}, 0);
  auto page = p->currentPage();
  ASSERT_TRUE(page->failureButton());
  EXPECT_TRUE(env.findByText(ZQVBorwserImageView::kFailureText));
  EXPECT_TRUE(p->imageViewArr()[1].page->showImage()->image());  // the other page is unaffected

  page->loadingErrorTap();  // still failing: the display comes back
  env.runUntilIdle();
  EXPECT_TRUE(page->failureButton());

  // From now on the same path answers with a picture, so the tap on the button has to send a new
  // request to succeed.
  service.serveFile("/late.png", pngBytes({80, 60}));
  env.tap(*page->failureButton());
  env.runUntilIdle();
  EXPECT_FALSE(page->failureButton());
  ASSERT_TRUE(page->showImage()->image());
  EXPECT_EQ(page->showImage()->image()->size(), (ui::Size{80, 60}));
}

TEST_F(ZQVBorwserImagesViewTest, DeletingTheLastPictureStepsBackAndShowsIt) {
  auto p = pager({picture({10, 10}), picture({20, 20}), picture({30, 30})}, 2);
  // Index 2 no longer exists among two pictures, so the view steps back to 1 and tells the
  // delegate that new index once.
  p->deleteImage();
  EXPECT_EQ(p->item(), 1);
  EXPECT_EQ(p->imageViewArr().size(), 2u);
  EXPECT_EQ(listener->items, std::vector<long>{1});
  EXPECT_EQ(p->imagesScrollView()->contentOffset(), (ui::Point{330, 0}));
  EXPECT_EQ(p->currentPage()->frame(), ui::Rect(335, 0, 320, 504));
  // The three pictures differ in size, so the size proves which of them is shown.
  EXPECT_EQ(p->currentPage()->showImage()->image()->size(), (ui::Size{20, 20}));
}

}  // namespace
