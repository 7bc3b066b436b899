/*
 * Shows a list of advertisements as an endless banner using just three picture views. The scroll
 * view rests on its middle page, with the neighbours of the current item loaded to the left and
 * right. When a slide ends, by finger or by timer, the current index moves, all three pictures are
 * reloaded and the scroll view jumps back to the middle. That same step starts the next one-shot
 * timer, so the rotation keeps itself going until an empty list stops it.
 */
#include "studyfeed/parentschool/ZQVLEDScrollView.h"

#include "foundation/WebImage.h"
#include "sys/Json.h"
#include "sys/Text.h"
#include "sys/Timer.h"
#include "ui/Controls.h"
#include "ui/GestureRecognizer.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

// A missing key gives the text "(null)", not an empty one, so an item without "img" takes the
// loading branch in setPicture() and not the empty one.
ZQVAdLedModel ZQVAdLedModel::initNSDictionary(const sys::Json& item) {
  auto text = [&](const char* key) {
    if (!item.is_object() || !item.contains(key)) return std::string("(null)");
    return sys::describe(item[key]);
  };
  // Aggregate initialization: the order has to match the members adid, adImage, adTitle, adurl.
  return {text("id"), text("img"), text("title"), text("url")};
}

// A factory, because the scroll view's delegate and the tap target need the shared pointer, which
// does not exist inside a constructor. Subview frames are computed here once and do not follow a
// later change of the banner's size.
std::shared_ptr<ZQVLEDScrollView> ZQVLEDScrollView::initWithFrame(const ui::Rect& frame) {
  auto banner = std::make_shared<ZQVLEDScrollView>();
  banner->setFrame(frame);
  const double w = frame.width(), h = frame.height();
  banner->scrollView_ = std::make_shared<ui::ScrollView>(ui::Rect(0, 0, w, h));
  banner->scrollView_->setBackgroundColor(ui::Color::white());
  banner->scrollView_->setDelegate(banner);
  banner->scrollView_->setPagingEnabled(true);
  banner->scrollView_->setShowsHorizontalScrollIndicator(false);
  banner->scrollView_->setShowsVerticalScrollIndicator(false);
  // Three pages wide, starting on the middle one. With a width of 320 the content is 960 and the
  // resting offset 320, which leaves one page to swipe to on either side.
  banner->scrollView_->setContentSize({3 * w, h});
  banner->scrollView_->setContentOffset({w, 0});
  banner->addSubview(banner->scrollView_);
  banner->pageControl_ = std::make_shared<ui::PageControl>(ui::Rect(0, h - 30, w, 30));
  banner->pageControl_->setBackgroundColor(ui::Color::black().withAlpha(0.4));
  banner->pageControl_->setCurrentPage(0);
  banner->pageControl_->setUserInteractionEnabled(false);
  banner->addSubview(banner->pageControl_);
  // Added after the page control so that the caption lies on top of its dark strip; the width
  // keeps 110 at the right free for the dots.
  banner->textLabel_ = std::make_shared<ui::Label>(ui::Rect(10, h - 30, w - 120, 30));
  banner->textLabel_->setTextColor(ui::Color::white());
  banner->textLabel_->setBackgroundColor(ui::Color::clear());
  banner->addSubview(banner->textLabel_);
  int page = 0;
  for (auto* view : {&banner->firstImageView_, &banner->showImageView_, &banner->nextImageView_}) {
    *view = std::make_shared<ui::ImageView>(ui::Rect(page++ * w, 0, w, h));
    (*view)->setBackgroundColor(ui::Color::clear());
    banner->scrollView_->addSubview(*view);
  }
  // Only the middle picture takes taps, since it is the one in view whenever the banner rests.
  banner->showImageView_->setUserInteractionEnabled(true);
  auto tap = std::make_shared<ui::TapGestureRecognizer>();
  tap->addTarget(banner, &ZQVLEDScrollView::handle);
  banner->showImageView_->addGestureRecognizer(tap);
  return banner;
}

void ZQVLEDScrollView::showLEDView(const std::vector<ZQVAdLedModel>& items) {
  datasource_ = items;
  showItem_ = 0;
  // Nothing to show: no pictures, no dots, no timer.
  if (datasource_.empty()) {
    stopTime();
    setHidden(true);
    return;
  }
  setHidden(false);
  pageControl_->setNumberOfPages(int(datasource_.size()));
  pageControl_->setCurrentPage(0);
  auto bounds = pageControl_->bounds();
  const double needed = pageControl_->sizeForNumberOfPages(int(datasource_.size())).width;
  // A negative bounds origin moves the contents right. For a strip 320 wide and dots needing 44 it
  // is -(320 - 44 - 16) / 2 = -130, so dots drawn centred from 138 to 182 appear from 268 to 312,
  // 8 short of the right edge.
  bounds.origin.x = -(pageControl_->frame().width() - needed - 16) / 2;
  pageControl_->setBounds(bounds);
  firstImage();
  showImage();
  nextImage();
  startTimer();
}

// The index must lie inside the list; the callers wrap it first and return early on an empty list.
void ZQVLEDScrollView::setPicture(const std::shared_ptr<ui::ImageView>& view, std::size_t index) {
  const auto& item = datasource_[index];
  auto placeholder = ui::Image::named("parent_shcool_ad_d_image");
  if (item.adImage.empty())
    view->setImage(placeholder);
  else
    setImageWithServerURL(view, item.adImage, placeholder);
}

void ZQVLEDScrollView::firstImage() {
  if (datasource_.empty()) return;
  // Wraps to the end. With three items and item 0 shown, the left page holds item 2 and the right
  // page item 1; a single item fills all three pages.
  setPicture(firstImageView_, showItem_ == 0 ? datasource_.size() - 1 : std::size_t(showItem_ - 1));
}

void ZQVLEDScrollView::showImage() {
  if (datasource_.empty()) return;
  setPicture(showImageView_, std::size_t(showItem_));
  textLabel_->setText(datasource_[std::size_t(showItem_)].adTitle);
}

void ZQVLEDScrollView::nextImage() {
  if (datasource_.empty()) return;
  setPicture(nextImageView_, std::size_t(showItem_ + 1) >= datasource_.size() ? 0 : std::size_t(showItem_ + 1));
}

void ZQVLEDScrollView::startTimer() {
  // Dropping the pending timer first keeps at most one running, however often this is called. The
  // closure holds the banner weakly, so a waiting timer does not keep it alive.
  stopTime();
  std::weak_ptr<ZQVLEDScrollView> weak = self<ZQVLEDScrollView>();
  rollingTimer_ = sys::Timer::scheduled(kInterval, false, [weak](sys::Timer&) {
    if (auto banner = weak.lock()) banner->scrollTimer();
  });
}

void ZQVLEDScrollView::stopTime() {
  if (rollingTimer_) rollingTimer_->invalidate();
  rollingTimer_.reset();
}

void ZQVLEDScrollView::scrollTimer() {
  // The fired timer is spent, so timerPending() is false until the slide has ended and a new one
  // is started.
  rollingTimer_.reset();
  scrollView_->setContentOffset({2 * frame().width(), 0}, true);
}

// A slide set off by code ends here and not with a deceleration, so both ways share one finishing
// step.
void ZQVLEDScrollView::scrollViewDidEndScrollingAnimation(ui::ScrollView& scrollView) {
  scrollViewDidEndDecelerating(scrollView);
}

void ZQVLEDScrollView::scrollViewDidEndDecelerating(ui::ScrollView& scrollView) {
  if (datasource_.empty()) return;
  const double width = frame().width();
  const double x = scrollView.contentOffset().x;
  const long count = long(datasource_.size());
  // The offset tells the direction: at width 320, 640 means forward and 0 back, while exactly 320
  // changes nothing. With three items, forward from 2 gives 0 and back from 0 gives 2.
  if (x > width) showItem_ = showItem_ + 1 >= count ? 0 : showItem_ + 1;
  if (x < width) showItem_ = showItem_ - 1 < 0 ? count - 1 : showItem_ - 1;
  firstImage();
  showImage();
  nextImage();
  pageControl_->setCurrentPage(int(showItem_));
  // Jumps without animation, after the middle picture has been given the item just slid in, so the
  // change of page is not seen.
  scrollView.setContentOffset({width, 0});
  startTimer();
}

void ZQVLEDScrollView::handle(ui::GestureRecognizer&) {
  // The delegate is held weakly; once it is gone, taps do nothing.
  if (auto d = delegate()) d->adViewClick(showItem_);
}
