/*
 * Drives a whole photo browser in a simulated window: a test opens it, flicks, taps or moves the
 * clock on, and then reads the title, pages and bars, along with what the delegate recorded. The
 * photo list and the start index are set before open(), which loads the data and presents the
 * browser; a list replaced later takes effect through reloadData(). Pictures arrive over the main
 * loop, so the loop has to run before they can be checked. Time moves when a test advances it,
 * which lets the delays for hiding bars, telling taps apart and showing the wait overlay be
 * checked on both sides of their limits.
 */
#include <gtest/gtest.h>

#include <set>
#include <thread>

#include "BrowserHarness.h"
#include "foundation/photobrowser/LumoActivityViewController.h"
#include "foundation/photobrowser/LumoCaptionView.h"
#include "foundation/photobrowser/LumoCircularProgressView.h"
#include "foundation/photobrowser/LumoToolbar.h"
#include "foundation/photobrowser/LumoZoomingScrollView.h"
#include "sys/Json.h"
#include "sys/NotificationCenter.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationBar.h"
#include "ui/Pasteboard.h"
#include "ui/ProgressHUD.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

namespace {

class LumoPhotoBrowserTest : public BrowserFixture {
 protected:
  // The page object showing the current index. Pages are reused for other photos, so fetch it
  // again after a flick or a reload instead of keeping the old pointer.
  std::shared_ptr<LumoZoomingScrollView> currentPage(LumoPhotoBrowser& browser) {
    return browser.pageDisplayedAtIndex(browser.currentIndex());
  }
  // An empty size means that there is no page yet or that its picture has not arrived, so a
  // comparison with a real size fails cleanly instead of reading through null.
  ui::Size shownSize(LumoPhotoBrowser& browser) {
    auto page = currentPage(browser);
    if (!page || !page->photoImageView()->image()) return {};
    return page->photoImageView()->image()->size();
  }
};

// A photo that loads only when the test says so.
class ManualPhoto : public LumoPhotoProtocol {
 public:
  // Loading just counts the call and posts nothing, so the page goes on waiting until the test
  // sets the image and posts the end notification itself.
  void loadUnderlyingImageAndNotify() override { ++loads; }
  void performLoadUnderlyingImageAndNotify() override {}
  void unloadUnderlyingImage() override { image.reset(); }
  std::shared_ptr<const ui::Image> underlyingImage() const override { return image; }
  void setUnderlyingImage(std::shared_ptr<const ui::Image> i) override { image = std::move(i); }
  std::shared_ptr<const ui::Image> image;
  int loads = 0;
};

TEST_F(LumoPhotoBrowserTest, PagesThroughPicturesFromAnImageAFileAndAUrl) {
  // Three pictures of different sizes, so the size on screen tells which one is shown.
  source->photos = {
      LumoPhoto::photoWithImage(ui::Image::withColor(ui::Color::red(), {300, 200})),
      LumoPhoto::photoWithFilePath(writePicture("second.png", {400, 300})),
      LumoPhoto::photoWithURL(servePicture("/third.png", {500, 400})),
  };
  auto browser = LumoPhotoBrowser::createWithDelegate(source);
  open(browser);

  // 320 points wide: the paging area reaches 10 points beyond the left edge and 12 beyond the right.
  EXPECT_EQ(browser->pagingScrollView()->frame(), ui::Rect(-10, 0, 342, 568));
  EXPECT_EQ(browser->frameForPageAtIndex(0), ui::Rect(10, 0, 322, 568));
  // Pages are 322 wide and repeat every 342 points, the width of the paging area, which leaves 10
  // points on either side. Page 1 therefore starts at 342 + 10 = 352, and the content offset for
  // it is 342.
  EXPECT_EQ(browser->frameForPageAtIndex(1), ui::Rect(352, 0, 322, 568));
  EXPECT_EQ(browser->title(), "1 / 3");
  EXPECT_EQ(shownSize(*browser), (ui::Size{300, 200}));
  EXPECT_EQ(source->displayed, std::vector<std::size_t>{0});

  flick(*browser);
  EXPECT_EQ(browser->currentIndex(), 1u);
  EXPECT_EQ(browser->pagingScrollView()->contentOffset(), (ui::Point{342, 0}));
  EXPECT_EQ(browser->title(), "2 / 3");
  EXPECT_EQ(shownSize(*browser), (ui::Size{400, 300}));

  flick(*browser);
  EXPECT_EQ(browser->title(), "3 / 3");
  EXPECT_EQ(shownSize(*browser), (ui::Size{500, 400}));
  // One request although the page was approached, shown and possibly prepared in advance: a loaded
  // picture is not fetched again.
  EXPECT_EQ(service.requestsTo("/third.png").size(), 1u);

  flick(*browser);  // past the last page: stays
  EXPECT_EQ(browser->currentIndex(), 2u);
  flick(*browser, false);
  EXPECT_EQ(browser->title(), "2 / 3");
  // The flick past the end adds no entry, because the page did not change.
  EXPECT_EQ(source->displayed, (std::vector<std::size_t>{0, 1, 2, 1}));
}

// A finger swiping across the pictures themselves, each at its fitted or filled zoom, turns one page
// a swipe, from the first to the last and back, however the pictures' shapes differ.
TEST_F(LumoPhotoBrowserTest, ASwipeAcrossThePicturesTurnsOnePage) {
  for (const bool fill : {false, true}) {
    SCOPED_TRACE(fill ? "zoomed to fill" : "fitted");
    // A tall, a wide and a small picture, so that the zoom scale and the room to scroll differ
    // from page to page. A zoomed page can scroll by itself, and that must not swallow the swipe
    // meant for the paging area.
    source->photos = {
        LumoPhoto::photoWithImage(ui::Image::withColor(ui::Color::red(), {750, 1334})),
        LumoPhoto::photoWithImage(ui::Image::withColor(ui::Color::green(), {1200, 800})),
        LumoPhoto::photoWithImage(ui::Image::withColor(ui::Color::blue(), {200, 150})),
    };
    auto browser = LumoPhotoBrowser::createWithDelegate(source);
    browser->setZoomPhotosToFill(fill);
    open(browser);
    for (const auto& [forward, title] : {std::pair{true, "2 / 3"}, {true, "3 / 3"}, {false, "2 / 3"}, {false, "1 / 3"}}) {
      SCOPED_TRACE(title);
      const ui::Point left{60, 284}, right{260, 284};
      // Going forward moves the finger from right to left over 200 points, more than half the
      // width of the screen.
      env.swipe(forward ? right : left, forward ? left : right, 0.5, 8);
      env.advance(1.5);
      env.runUntilIdle();
      EXPECT_EQ(browser->title(), title);
    }
    // The host must be free again before the next round presents its own browser.
    host->dismissViewController(false);
    env.runUntilIdle();
  }
}

TEST_F(LumoPhotoBrowserTest, TitleFollowsTheCountAndTheFixedTitle) {
  struct Case {
    std::size_t photos;
    std::string browserTitle;
    std::size_t start;
    std::string title;
  } cases[] = {
      {1, "", 0, ""}, {7, "", 2, "3 / 7"}, {7, "聊天图片", 2, "聊天图片"}, {3, "", 10, "3 / 3"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.title);
    source->photos = images(c.photos);
    auto browser = LumoPhotoBrowser::createWithDelegate(source);
    browser->setBrowserTitle(c.browserTitle);
    // Set before open(), while the browser does not yet know its photos, so the limit is applied
    // later, when the data is loaded.
    browser->setCurrentPhotoIndex(c.start);
    open(browser);
    EXPECT_EQ(browser->title(), c.title);
    host->dismissViewController(false);
    env.runUntilIdle();
  }
}

TEST_F(LumoPhotoBrowserTest, DoubleTapZoomsInAroundThePointAndBackToTheFittedScale) {
  source->photos = {LumoPhoto::photoWithImage(ui::Image::withColor(ui::Color::red(), {1000, 500}))};
  auto browser = LumoPhotoBrowser::createWithDelegate(source);
  open(browser);
  auto page = currentPage(*browser);
  ASSERT_TRUE(page);
  // The page is 322 by 568 and the picture 1000 by 500. The width allows a scale of 0.322 and the
  // height 1.136, and the smaller one fits the whole picture.
  double fitted = 322.0 / 1000;
  EXPECT_DOUBLE_EQ(page->minimumZoomScale(), fitted);
  EXPECT_DOUBLE_EQ(page->zoomScale(), fitted);
  EXPECT_DOUBLE_EQ(page->maximumZoomScale(), 3);

  env.doubleTapAt({160, 284});
  // Zooming in goes halfway between the largest and the fitted scale: (3 + 0.322) / 2 = 1.661.
  EXPECT_DOUBLE_EQ(page->zoomScale(), (3 + fitted) / 2);
  // Without this pause the next two taps could be taken as a continuation of the first double tap.
  env.advance(0.5);
  env.doubleTapAt({160, 284});
  EXPECT_DOUBLE_EQ(page->zoomScale(), fitted);

  // A small picture is shown at its own size, centred.
  source->photos = {LumoPhoto::photoWithImage(ui::Image::withColor(ui::Color::red(), {100, 80}))};
  browser->reloadData();
  env.runUntilIdle();
  env.window().layoutIfNeeded();
  // The reload rebuilds the pages, so the earlier pointer may no longer be the one on screen.
  page = currentPage(*browser);
  EXPECT_DOUBLE_EQ(page->zoomScale(), 1);
  // Centred in the 322 by 568 page: (322 - 100) / 2 = 111 and (568 - 80) / 2 = 244. A picture
  // smaller than the page is not enlarged.
  EXPECT_EQ(page->photoImageView()->frame(), ui::Rect(111, 244, 100, 80));
}

// Filling is on without being asked for, as no setter is called here. It applies when the page and
// the picture have nearly the same shape.
TEST_F(LumoPhotoBrowserTest, ZoomToFillStartsFilledWhenTheShapesAreClose) {
  source->photos = {LumoPhoto::photoWithImage(ui::Image::withColor(ui::Color::red(), {640, 1136}))};
  auto browser = LumoPhotoBrowser::createWithDelegate(source);
  open(browser);
  auto page = currentPage(*browser);
  // The larger ratio fills the page: 322 / 640 is 0.503 and 568 / 1136 is 0.5. The picture starts
  // at 0.503, while the minimum stays at the fitted 0.5.
  double fill = std::max(322.0 / 640, 568.0 / 1136);
  EXPECT_DOUBLE_EQ(page->zoomScale(), fill);
  EXPECT_DOUBLE_EQ(page->minimumZoomScale(), 0.5);
  // At the filled scale the picture overhangs by a sliver, and scrolling is off so that a drag
  // turns the page instead of moving the picture.
  EXPECT_FALSE(page->isScrollEnabled());
  page->pinch(1.2);  // a zoom gesture lets it scroll again
  EXPECT_TRUE(page->isScrollEnabled());
}

// With the top hidden there are no bars even though the action button was asked for. Closing on a
// tap has to wait until a second tap can be ruled out, because a double tap means zoom.
TEST_F(LumoPhotoBrowserTest, ChatModeShowsNoBarsAndATapCloses) {
  source->photos = images(1);
  auto browser = LumoPhotoBrowser::createWithDelegate(source);
  browser->setIsHideTop(true);
  browser->setIsClickOut(true);
  browser->setDisplayActionButton(true);
  auto nav = open(browser);
  EXPECT_EQ(browser->title(), "");
  EXPECT_TRUE(nav->isNavigationBarHidden());
  EXPECT_TRUE(browser->areControlsHidden());

  // A double tap zooms and does not close.
  env.doubleTapAt({160, 284});
  // Well past the wait for a second tap, so a close that the first tap had left pending would have
  // happened by now.
  env.advance(1);
  EXPECT_EQ(host->presentedViewController(), nav);

  env.tapAt({160, 284});
  EXPECT_EQ(host->presentedViewController(), nav);  // not yet: the tap waits 0.2 s for a second one
  // This step completes the wait and starts the closing; the next one lets the transition finish.
  env.advance(0.2);
  env.advance(1);
  EXPECT_EQ(host->presentedViewController(), nullptr);
}

TEST_F(LumoPhotoBrowserTest, ControlsHideAfterTheDelayAndComeBackOnATap) {
  source->photos = images(3);
  auto browser = LumoPhotoBrowser::createWithDelegate(source);
  auto nav = open(browser);
  EXPECT_FALSE(browser->areControlsHidden());
  // The delay is 5 seconds, checked just before at 4.9 and just after at 5.1.
  env.advance(4.9);
  EXPECT_FALSE(browser->areControlsHidden());
  env.advance(0.2);
  EXPECT_TRUE(browser->areControlsHidden());
  EXPECT_EQ(nav->navigationBar()->alpha(), 0);

  env.tapAt({160, 284});
  // A single tap takes effect after the 0.2 s wait for a second one, so 0.3 s is enough to bring
  // the bars back.
  env.advance(0.3);
  EXPECT_FALSE(browser->areControlsHidden());
  EXPECT_EQ(nav->navigationBar()->alpha(), 1);
  // The tap restarted the delay, so the bars hide once more without further input.
  env.advance(5.1);
  EXPECT_TRUE(browser->areControlsHidden());

  browser->setAlwaysShowControls(true);
  // The bars are hidden at this point. They are shown by hand, and the setting above then keeps
  // them there past the usual delay.
  browser->setControlsHidden(false, false, false);
  env.advance(10);
  EXPECT_FALSE(browser->areControlsHidden());
}

// Memory is bounded by keeping pictures for the current photo and its direct neighbours, and by
// recycling page objects. Both limits are checked after moving back and forth, when leftovers
// would show.
TEST_F(LumoPhotoBrowserTest, KeepsOnlyNeighbouringPagesAndPictures) {
  source->photos = images(10);
  auto browser = LumoPhotoBrowser::createWithDelegate(source);
  browser->setCurrentPhotoIndex(5);
  open(browser);
  for (int i = 0; i < 3; ++i) flick(*browser, i % 2 == 0);  // 6, 5, 6
  EXPECT_EQ(browser->currentIndex(), 6u);
  ASSERT_EQ(browser->visiblePages().size(), 1u);
  EXPECT_EQ(browser->visiblePages()[0]->index(), 6u);
  EXPECT_LE(browser->recycledPages().size(), 2u);
  for (std::size_t i = 0; i < 10; ++i) {
    SCOPED_TRACE(i);
    // Photo 6 is current, so 5, 6 and 7 hold their pictures and the other seven have been
    // unloaded.
    EXPECT_EQ(source->photos[i]->underlyingImage() != nullptr, i >= 5 && i <= 7);
  }
  EXPECT_EQ(browser->cachedPhotoCount(), 3u);
  EXPECT_EQ(source->displayed, (std::vector<std::size_t>{5, 6, 5, 6}));

  // A layout pass announces nothing new.
  browser->view()->setNeedsLayout();
  env.window().layoutIfNeeded();
  // Still the four entries from before: layout alone must not report the same photo as displayed
  // again.
  EXPECT_EQ(source->displayed.size(), 4u);

  // The pages are reused, never made per photo.
  std::set<const void*> pages;
  for (int i = 0; i < 8; ++i) {
    // Four flicks forward from photo 6 reach the last one, 9, and push once against the end; four
    // back then end at 5. Collecting page addresses on the way counts the distinct objects ever
    // used.
    flick(*browser, i < 4);
    for (auto& page : browser->visiblePages()) pages.insert(page.get());
    for (auto& page : browser->recycledPages()) pages.insert(page.get());
  }
  // At most four page objects serve the whole trip. A page made afresh for each photo would push
  // the count higher.
  EXPECT_LE(pages.size(), 4u);
}

// A failed load leaves a button and a text on the page, and tapping the button asks for the
// picture again. Success has to remove both.
TEST_F(LumoPhotoBrowserTest, FailedPictureShowsItsFailureAndReloadsOnATap) {
  service.reply("/later.png", fake::Reply::withStatus(500));
  source->photos = {LumoPhoto::photoWithURL(service.url() + "/later.png")};
  auto browser = LumoPhotoBrowser::createWithDelegate(source);
  open(browser);
  auto page = currentPage(*browser);
  ASSERT_TRUE(page);
  ASSERT_TRUE(page->failureButton());
  EXPECT_TRUE(env.findByText(LumoZoomingScrollView::kFailureText));
  // The ring must go away on failure too, or the page would look as if it were still loading.
  EXPECT_TRUE(page->loadingIndicator()->isHidden());

  env.advance(6);  // the failure stays while the bars come and go
  EXPECT_TRUE(page->failureButton());

  // The same address now answers with a real picture, so the retry can succeed.
  service.serveFile("/later.png", pngBytes({200, 100}));
  env.tap(*page->failureButton());
  env.runUntilIdle();
  EXPECT_FALSE(page->failureButton());
  EXPECT_FALSE(env.findByText(LumoZoomingScrollView::kFailureText));
  ASSERT_TRUE(page->photoImageView()->image());
  EXPECT_EQ(page->photoImageView()->image()->size(), (ui::Size{200, 100}));
  // One request that failed and one for the tap. A higher number would mean that the browser
  // retries by itself.
  EXPECT_EQ(service.requestsTo("/later.png").size(), 2u);
}

// A page must not touch its views from another thread, so a notification posted there is passed to
// the main loop. The test posts from a second thread and checks before and after the loop has run.
TEST_F(LumoPhotoBrowserTest, NotificationsPostedOffTheMainThreadReachThePageOnTheMainLoop) {
  auto photo = std::make_shared<ManualPhoto>();
  source->photos = {photo};
  auto browser = LumoPhotoBrowser::createWithDelegate(source);
  open(browser);
  auto page = currentPage(*browser);
  ASSERT_TRUE(page);
  EXPECT_FALSE(page->loadingIndicator()->isHidden());
  // Notifications are matched by the sender's address. The cast to the protocol type gives the
  // address as seen through the base class, which need not equal that of the ManualPhoto object.
  const void* key = static_cast<const LumoPhotoProtocol*>(photo.get());

  std::thread([key] {
    sys::NotificationCenter::defaultCenter().post(kLumoPhotoProgressNotification, key, sys::Json{{"progress", 1.7}});
  }).join();
  env.runUntilIdle();
  // The posted 1.7 is limited to 1, a full ring.
  EXPECT_DOUBLE_EQ(page->loadingIndicator()->progress(), 1.0);

  // Another photo's progress leaves the ring alone.
  int other = 0;
  // The address of a local variable serves as a sender that is certainly not the photo.
  sys::NotificationCenter::defaultCenter().post(kLumoPhotoProgressNotification, &other, sys::Json{{"progress", 0.2}});
  EXPECT_DOUBLE_EQ(page->loadingIndicator()->progress(), 1.0);

  // The image is in place before the end is announced, because the page takes the picture from the
  // photo and not from the notification.
  photo->image = ui::Image::withColor(ui::Color::green(), {50, 50});
  // The join ensures that the post is over, so the next check shows that the picture waits for the
  // main loop and not for the thread.
  std::thread([key] { sys::NotificationCenter::defaultCenter().post(kLumoPhotoLoadingDidEndNotification, key); }).join();
  EXPECT_FALSE(page->photoImageView()->image());  // not touched from the other thread
  env.runUntilIdle();
  EXPECT_TRUE(page->photoImageView()->image());
  EXPECT_TRUE(page->loadingIndicator()->isHidden());
}

// A browser belongs to the first navigation controller it was put in. Closing and presenting that
// controller again is allowed; moving the browser to a different one throws.
TEST_F(LumoPhotoBrowserTest, ServesOneParentInItsLife) {
  source->photos = images(3);
  auto browser = LumoPhotoBrowser::createWithDelegate(source);
  auto first = open(browser);
  host->dismissViewController(false);
  env.runUntilIdle();
  // Presented again in the same navigation controller: still its first parent.
  host->presentViewController(first, false);
  env.runUntilIdle();
  EXPECT_EQ(browser->navigationController(), first);
  host->dismissViewController(false);
  env.runUntilIdle();

  // Once it has left its first parent, another one is refused.
  first->setViewControllers({});
  auto second = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
  try {
    second->addChildViewController(browser);
    // Reached when nothing was thrown; without it the test would pass even if the second parent
    // were accepted.
    ADD_FAILURE() << "a second parent was accepted";
  } catch (const LumoPhotoBrowserInstanceReuse& e) {
    EXPECT_STREQ(e.what(), "LumoPhotoBrowser instances cannot be reused.");
    EXPECT_STREQ(LumoPhotoBrowserInstanceReuse::kName, "LumoPhotoBrowser Instance Reuse");
  }
  // The refusal must come before the browser is attached, so it is left without a parent.
  EXPECT_EQ(browser->parentViewController(), nullptr);
}

TEST_F(LumoPhotoBrowserTest, CloseItemAndRightItemReportToTheDelegate) {
  source->photos = images(2);
  // The delegate's answer decides who closes the browser: true means that it takes care of it,
  // false leaves the dismissal to the browser.
  source->answersFinish = true;
  auto browser = LumoPhotoBrowser::createWithDelegate(source);
  browser->setRightBarTitle("保存");
  auto nav = open(browser);
  ASSERT_TRUE(browser->doneButton());
  ASSERT_TRUE(browser->goButton());
  env.tap(*browser->doneButton()->customView());
  EXPECT_EQ(source->finished, 1);
  EXPECT_EQ(host->presentedViewController(), nav);  // the delegate closes it itself

  source->answersFinish = false;
  // The same path without a touch. Now that the delegate answers false, the browser dismisses
  // itself.
  browser->doneButtonPressed();
  env.advance(1);
  EXPECT_EQ(host->presentedViewController(), nullptr);
}

// The button takes its first state from the delegate and reports each press back with the new
// state. Its place follows the bars, so it has to move when they hide.
TEST_F(LumoPhotoBrowserTest, SelectionButtonsTellTheDelegate) {
  source->photos = images(3);
  source->selected[1] = true;
  auto browser = LumoPhotoBrowser::createWithDelegate(source);
  browser->setDisplaySelectionButtons(true);
  open(browser);
  auto page = currentPage(*browser);
  auto button = page->selectedButton();
  ASSERT_TRUE(button);
  EXPECT_FALSE(button->isSelected());
  ui::Rect frame = button->frame();
  // The page spans x from 10 to 332 in the paging area, and the button's right edge stays 20
  // points inside it, at 312.
  EXPECT_EQ(frame.minX(), 10 + 322 - 20 - frame.width());
  // The two bars take 64 points, and a margin of 20 gives 84.
  EXPECT_EQ(frame.minY(), 84);  // under the status bar and the navigation bar

  env.tap(*button);
  env.tap(*button);
  EXPECT_EQ(source->selectionChanges, (std::vector<std::pair<std::size_t, bool>>{{0, true}, {0, false}}));

  flick(*browser);
  // Photo 1 was marked in the delegate before opening, so its page comes up selected without a
  // press.
  EXPECT_TRUE(currentPage(*browser)->selectedButton()->isSelected());
  // Six seconds pass the 5 second delay; with the bars gone just the 20 point margin remains.
  env.advance(6);
  EXPECT_EQ(currentPage(*browser)->selectedButton()->frame().minY(), 20);  // bars hidden
}

}  // namespace

namespace {

// Adds the action callback to the recording delegate. The value of handles is returned to the
// browser: true means that the press has been dealt with, false lets the browser open its own
// sheet.
class ActionSource : public PhotoSource {
 public:
  bool handles = false;
  std::vector<std::size_t> actions;
  bool photoBrowserActionButtonPressedForPhotoAtIndex(LumoPhotoBrowser&, std::size_t index) override {
    actions.push_back(index);
    return handles;
  }
};

class LumoPhotoBrowserActionTest : public BrowserFixture {};

TEST_F(LumoPhotoBrowserActionTest, ActionItemGoesToTheDelegateOrOpensTheSheet) {
  auto actions = std::make_shared<ActionSource>();
  actions->photos = images(2);
  actions->handles = true;
  auto browser = LumoPhotoBrowser::createWithDelegate(actions);
  open(browser);
  ASSERT_TRUE(browser->actionButton());
  EXPECT_TRUE(browser->actionButton()->isEnabled());
  env.tap(*browser->actionButton()->button);
  EXPECT_EQ(actions->actions, std::vector<std::size_t>{0});
  EXPECT_FALSE(browser->activityViewController());
  // Twice the usual delay, to show that the press has stopped the timer that hides the bars.
  env.advance(10);
  EXPECT_FALSE(browser->areControlsHidden());  // shown for good after the action

  // Not handled: the sheet opens; kept open past 2 s, the wait overlay shows under it.
  actions->handles = false;
  browser->actionButtonPressed();
  env.runUntilIdle();
  auto sheet = browser->activityViewController();
  ASSERT_TRUE(sheet);
  // Compares pointers: the sheet shares the photo's picture and does not hold a copy.
  EXPECT_EQ(sheet->image(), actions->photos[0]->underlyingImage());
  EXPECT_EQ(browser->presentedViewController(), nullptr);  // presented by the stack's root
  // Stops just short of the 2 second limit; the next step of 0.2 crosses it.
  env.advance(1.9);
  EXPECT_FALSE(browser->progressHUD()->isShowing());
  env.advance(0.2);
  EXPECT_TRUE(browser->progressHUD()->isShowing());
  // While the overlay is up the bar takes no touches, so the browser cannot be closed from under
  // the sheet.
  EXPECT_FALSE(browser->navigationController()->navigationBar()->isUserInteractionEnabled());

  env.tap(*env.findByText(LumoActivityViewController::kCopyTitle));
  env.advance(2);
  EXPECT_FALSE(browser->activityViewController());
  EXPECT_FALSE(browser->progressHUD()->isShowing());
  // Closing the sheet has to undo the block as well as remove the overlay, or the bar would stay
  // dead.
  EXPECT_TRUE(browser->navigationController()->navigationBar()->isUserInteractionEnabled());
  // The copy action puts the photo's full picture on the pasteboard, again the same object.
  EXPECT_EQ(ui::Pasteboard::generalPasteboard().image(), actions->photos[0]->underlyingImage());

  // Closed within 2 s: no overlay ever.
  browser->actionButtonPressed();
  env.advance(ui::ViewController::kTransitionDuration);  // the sheet has come in
  env.tap(*env.findByText(LumoActivityViewController::kCancelTitle));
  // Together with the transition this passes the 2 second mark, so an overlay timer left running
  // after the sheet closed would be seen here.
  env.advance(3);
  EXPECT_FALSE(browser->activityViewController());
  EXPECT_FALSE(browser->progressHUD()->isShowing());
}

}  // namespace

namespace {

class LumoPhotoBrowserCaptionTest : public BrowserFixture {};

// A caption belongs to its page but takes its height from its text and its place from the toolbar.
// It fades and shifts along with the bars and leaves when the page is recycled.
TEST_F(LumoPhotoBrowserCaptionTest, CaptionsSitAboveTheToolbarAndFadeWithTheBars) {
  auto captioned = LumoPhoto::photoWithImage(ui::Image::withColor(ui::Color::red(), {100, 100}));
  captioned->setCaption("孩子的作业照片");
  // The second photo has no caption, which the last part of the test needs.
  source->photos = {captioned, LumoPhoto::photoWithImage(ui::Image::withColor(ui::Color::blue(), {100, 100}))};
  auto browser = LumoPhotoBrowser::createWithDelegate(source);
  open(browser);
  auto page = browser->pageDisplayedAtIndex(0);
  auto caption = page->captionView();
  ASSERT_TRUE(caption);
  EXPECT_TRUE(env.findByText("孩子的作业照片"));
  // Measured at the page's width of 322, since the text wraps to it; the zero height in the
  // argument sets no limit.
  double height = caption->sizeThatFits({322, 0}).height;
  EXPECT_GT(height, 20);
  // The caption ends at 568 - 44 = 524, where the 44 point toolbar begins. The frame is rounded to
  // whole points, so the expected one is too.
  EXPECT_EQ(caption->frame(), ui::Rect(10, 568 - 44 - height, 322, height).integral());

  env.advance(6);  // the bars hide, the caption with them
  EXPECT_EQ(caption->alpha(), 0);
  // Hiding also slides the caption 20 points down, so its final place differs from the one above
  // even though it is invisible.
  EXPECT_EQ(caption->frame().minY(), (568 - 44 - height) + 20);

  flick(*browser);
  EXPECT_FALSE(browser->pageDisplayedAtIndex(1)->captionView());  // no caption, no bar
  EXPECT_FALSE(caption->superview());                            // gone with its page
}

}  // namespace
