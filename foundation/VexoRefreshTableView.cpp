/*
 * Draws and drives the pull-down header and the pull-up footer of a scrolling table. Both are
 * small state machines fed by forwarded table events: dragging switches between Normal and
 * Pulling, a release far enough out enters Loading and tells the delegate, and the finished call
 * goes back to Normal. The base class builds the label, arrow and animation and holds the looks
 * both share, while setState in each subclass picks texts and arrow angles and records the state.
 * The table's content inset keeps a loading view in sight. Views have to come from initWithFrame,
 * because setState uses parts that build creates.
 */
#include "foundation/VexoRefreshTableView.h"

#include <cmath>

#include "foundation/ZQVCustomExtraUI.h"
#include "foundation/ZQVShowGifImage.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/ScrollView.h"

namespace {

constexpr double kLoadingInset = 60;

ui::Font statusFont() { return ui::Font::boldSystemFont(13); }

// The closure holds the table itself rather than the reference, so the table outlives the caller's
// scope if the animation needs it.
void animateInset(ui::ScrollView& table, ui::EdgeInsets insets, double seconds) {
  auto target = table.self<ui::ScrollView>();
  ui::View::animateWithDuration(seconds, [target, insets] { target->setContentInset(insets); });
}

void turnArrow(const std::shared_ptr<ui::ImageView>& arrow, double radians, bool animated) {
  if (animated)
    ui::View::animateWithDuration(0.18, [arrow, radians] { arrow->setTransform(ui::AffineTransform::rotation(radians)); });
  else
    arrow->setTransform(ui::AffineTransform::rotation(radians));
}

}  // namespace

ui::Color VexoRefreshView::defaultTextColor() { return ui::Color::rgb255(87, 108, 137); }

void VexoRefreshView::refreshLastUpdatedDate() {
  if (auto d = delegate()) (void)d->vexoRefreshTableDataSourceLastUpdated(*this);
}

// state_ must still hold the old state on entry, because the test for Pulling reads it; that is
// why the new state is stored only near the end.
void VexoRefreshView::showIdle(VexoRefreshState state, const std::string& text, double arrowRotation) {
  // Coming from Pulling, the arrow first turns back.
  if (state_ == VexoRefreshState::Pulling) turnArrow(arrow_, 0, true);
  statusLabel_->setText(text);
  gifImage_->stopAnimation();
  arrow_->setHidden(false);
  // Sets the resting angle outright, so the arrow ends up right from whatever state the view came:
  // 0 for the header, M_PI for the footer.
  arrow_->setTransform(ui::AffineTransform::rotation(arrowRotation));
  state_ = state;
  // Each return to an idle look asks the delegate again. During initWithFrame no delegate is set
  // yet, so that first call asks nobody.
  refreshLastUpdatedDate();
}

// The text is emptied and the arrow hidden because the animation takes their place; showIdle
// undoes all three.
void VexoRefreshView::showLoading() {
  statusLabel_->setText("");
  gifImage_->starAnimation();
  arrow_->setHidden(true);
  state_ = VexoRefreshState::Loading;
}

// A delegate that is gone counts as not loading, just like one that gives no answer.
bool VexoRefreshView::delegateIsLoading() {
  auto d = delegate();
  return d && d->vexoRefreshTableDataSourceIsLoading(*this).value_or(false);
}

// Frames are relative to the parent passed with them. The animation view is only created here; the
// factories position it and add it, since the header and the footer centre it in different widths.
void VexoRefreshView::build(const std::string& arrowImageName, const ui::Color& textColor, ui::View& statusParent,
                            const ui::Rect& statusFrame, ui::View& arrowParent, const ui::Rect& arrowFrame) {
  setAutoresizingMask(ui::Autoresizing::FlexibleWidth);
  setBackgroundColor(ui::Color::rgb256(236, 236, 236));
  statusLabel_ = std::make_shared<ui::Label>(statusFrame);
  statusLabel_->setAutoresizingMask(ui::Autoresizing::FlexibleWidth);
  statusLabel_->setFont(statusFont());
  statusLabel_->setTextColor(textColor);
  statusLabel_->setBackgroundColor(ui::Color::clear());
  statusLabel_->setTextAlignment(ui::TextAlignment::Center);
  statusParent.addSubview(statusLabel_);
  arrow_ = std::make_shared<ui::ImageView>(arrowFrame);
  arrow_->setContentMode(ui::ContentMode::ScaleAspectFit);
  arrow_->setBackgroundColor(ui::Color::clear());
  arrow_->setImage(ui::Image::named(arrowImageName));
  arrowParent.addSubview(arrow_);
  gifImage_ = ZQVShowGifImage::createGifImageView();
}

// --- Header ---

std::shared_ptr<VexoRefreshTableHeaderView> VexoRefreshTableHeaderView::initWithFrame(const ui::Rect& frame) {
  return initWithFrame(frame, "blueArrow", defaultTextColor());
}

std::shared_ptr<VexoRefreshTableHeaderView> VexoRefreshTableHeaderView::initWithFrame(const ui::Rect& frame,
                                                                                      const std::string& arrowImageName,
                                                                                      const ui::Color& textColor) {
  // The block is 160 by 60, centred along the bottom edge: a 320 by 480 frame puts it at x = (320
  // - 160) / 2 = 80 and y = 420.
  auto view = std::make_shared<VexoRefreshTableHeaderView>(frame);
  // Only the bottom 60 points ever show.
  auto container = std::make_shared<ui::View>(ui::Rect((frame.width() - 160) / 2, frame.height() - 60, 160, 60));
  container->setBackgroundColor(ui::Color::clear());
  view->addSubview(container);
  view->build(arrowImageName, textColor, *container, {30, 20, 130, 20}, *container, {8, 15, 30, 30});
  view->gifImage_->animationPoint({(160 - view->gifImage_->frame().width()) / 2, 10});
  container->addSubview(view->gifImage_);
  view->lastUpdatedLabel_ = std::make_shared<ui::Label>();
  view->setState(VexoRefreshState::Normal);
  return view;
}

void VexoRefreshTableHeaderView::setState(VexoRefreshState state) {
  switch (state) {
    case VexoRefreshState::Pulling:
      statusLabel_->setText("松开即可刷新");
      turnArrow(arrow_, M_PI, true);
      break;
    case VexoRefreshState::Normal:
    case VexoRefreshState::Refreshed:
      // Refreshed differs from Normal only in its text here. Scrolling acts on Pulling and Normal
      // alone, so Refreshed lasts until a release triggers a load or setState is called.
      showIdle(state, state == VexoRefreshState::Normal ? "下拉即可刷新" : "刷新成功", 0);
      return;
    case VexoRefreshState::Loading:
      showLoading();
      return;
  }
  // Only Pulling gets here; the idle and loading cases return early because their helpers store
  // the state themselves.
  state_ = state;
}

// The offset is negative while the table is pulled below its top, so a pull of 70 points reads as
// y = -70.
void VexoRefreshTableHeaderView::vexoRefreshScrollViewDidScroll(ui::ScrollView& table) {
  double y = table.contentOffset().y;
  if (state_ == VexoRefreshState::Loading) {
    // The inset follows the list while loading, held between 0 and 60: y = -80 gives 60, y = -25
    // gives 25, and y = 10 gives 0, so rows scrolled up leave no gap at the top.
    double top = std::min(kLoadingInset, std::max(-y, 0.0));
    table.setContentInset({top, 0, 0, 0});
    return;
  }
  // Movement without a finger down, such as the bounce after a release, must not change the state.
  if (!table.isDragging()) return;
  bool loading = delegateIsLoading();
  // Both comparisons are strict, so at exactly -65 the state stays as it is. With y = -70 Normal
  // becomes Pulling, and easing back to y = -40 returns it to Normal.
  if (state_ == VexoRefreshState::Pulling && y > -kThreshold && y < 0 && !loading)
    setState(VexoRefreshState::Normal);
  else if (state_ == VexoRefreshState::Normal && y < -kThreshold && !loading)
    setState(VexoRefreshState::Pulling);
  // Drops a top inset left from loading once the view is in another state and the user drags
  // again.
  if (table.contentInset().top != 0) table.setContentInset({});
}

void VexoRefreshTableHeaderView::vexoRefreshScrollViewDidEndDragging(ui::ScrollView& table) {
  // Measures the offset afresh instead of relying on Pulling. A release at exactly -65 triggers,
  // while -64 does not.
  if (delegateIsLoading() || table.contentOffset().y > -kThreshold) return;
  // Loading first: a list that ends its load before the trigger returns (a cached page) then
  // brings the header back to Normal instead of leaving it spinning.
  setState(VexoRefreshState::Loading);
  animateInset(table, {kLoadingInset, 0, 0, 0}, 0.2);
  if (auto d = delegate()) d->vexoRefreshTableDidTriggerRefresh(0);
}

void VexoRefreshTableHeaderView::vexoRefreshScrollViewDataSourceDidFinishedLoading(ui::ScrollView& table) {
  animateInset(table, {}, 0.3);
  setState(VexoRefreshState::Normal);
}

// --- Footer ---

std::shared_ptr<VexoRefreshTableFooterView> VexoRefreshTableFooterView::initWithFrame(const ui::Rect& frame) {
  return initWithFrame(frame, "blueArrow", defaultTextColor());
}

// Here the view itself is the parent of label and arrow, and the label spans the full width;
// placeArrow then moves the arrow next to the centred text.
std::shared_ptr<VexoRefreshTableFooterView> VexoRefreshTableFooterView::initWithFrame(const ui::Rect& frame,
                                                                                      const std::string& arrowImageName,
                                                                                      const ui::Color& textColor) {
  auto view = std::make_shared<VexoRefreshTableFooterView>(frame);
  view->build(arrowImageName, textColor, *view, {0, 20, frame.width(), 20}, *view, {25, 15, 30, 30});
  view->gifImage_->animationPoint({(frame.width() - view->gifImage_->frame().width()) / 2, 10});
  view->addSubview(view->gifImage_);
  view->setState(VexoRefreshState::Normal);
  return view;
}

// Puts the arrow 10 points left of the centred text, keeping its height and size. With W = 320, a
// text 80 wide and an arrow 30 wide, x = 120 - 30 - 10 = 80, so the arrow ends at 110 and the text
// starts at 120.
void VexoRefreshTableFooterView::placeArrow(const std::string& text) {
  double W = frame().width();
  double w = ZQVCustomExtraUI::adjustWithFont(statusFont(), text, {W, 22}).width;
  auto f = arrow_->frame();
  arrow_->setFrame({(W - w) / 2 - f.width() - 10, f.y(), f.width(), f.height()});
}

void VexoRefreshTableFooterView::setState(VexoRefreshState state) {
  switch (state) {
    case VexoRefreshState::Pulling:
      placeArrow("松开即可刷新");
      statusLabel_->setText("松开即可刷新");
      turnArrow(arrow_, 0, true);
      break;
    case VexoRefreshState::Normal:
    case VexoRefreshState::Refreshed:
      placeArrow("上拉加载更多");
      // The angles mirror the header's: the footer rests at M_PI and turns to 0 when a release
      // would load.
      showIdle(state, "上拉加载更多", M_PI);
      return;
    case VexoRefreshState::Loading:
      showLoading();
      return;
  }
  state_ = state;
}

void VexoRefreshTableFooterView::vexoRefreshScrollViewDidScroll(ui::ScrollView& table) {
  double y = table.contentOffset().y;
  // P is how far the visible bottom lies past the end of the content. With y = 470, a frame 600
  // high and content 1000 high, P = 70, which is over the threshold of 65.
  double P = y + table.frame().height() - table.contentSize().height;
  if (state_ == VexoRefreshState::Loading) {
    table.setContentInset({0, 0, kThreshold, 0});
    return;
  }
  if (!table.isDragging()) return;
  bool loading = delegateIsLoading();
  // At exactly 65 neither branch applies, so the state holds.
  if (state_ == VexoRefreshState::Pulling && P < kThreshold && y > 0 && !loading)
    setState(VexoRefreshState::Normal);
  else if (state_ == VexoRefreshState::Normal && P > kThreshold && !loading)
    setState(VexoRefreshState::Pulling);
  if (table.contentInset().top != 0) table.setContentInset({});
}

void VexoRefreshTableFooterView::vexoRefreshScrollViewDidEndDragging(ui::ScrollView& table) {
  double P = table.contentOffset().y + table.frame().height() - table.contentSize().height;
  // Unlike the header, a release at exactly the threshold does nothing: P must be above 65.
  if (delegateIsLoading() || P <= kThreshold) return;
  setState(VexoRefreshState::Loading);
  animateInset(table, {0, 0, kThreshold, 0}, 0.2);
  if (auto d = delegate()) d->vexoRefreshTableDidTriggerRefresh(1);
}

void VexoRefreshTableFooterView::vexoRefreshScrollViewDataSourceDidFinishedLoading(ui::ScrollView& table) {
  // Normal has to come before the inset closes, because a scroll event arriving in Loading would
  // set the bottom inset to 65 again.
  setState(VexoRefreshState::Normal);
  // The completion holds the footer weakly, so a footer released during the animation is simply
  // skipped, while the table is held strongly until its inset has been reset.
  auto weak = std::weak_ptr<VexoRefreshTableFooterView>(self<VexoRefreshTableFooterView>());
  auto target = table.self<ui::ScrollView>();
  ui::View::animateWithDuration(0.3, [target] { target->setContentInset({}); }, [weak](bool) {
    if (auto v = weak.lock()) v->setState(VexoRefreshState::Normal);
  });
}
