/*
 * Runs the load cycle of a table screen. Scroll callbacks feed the header and footer views, these
 * call back into beginToReloadData(), and a finished load passes through testFinishedLoadData(),
 * which clears reloading_ and keeps or drops the footer by allLoad_. The table has to exist first,
 * because header and footer are its subviews and take their size from it. Two side paths move the
 * same table: the bottom inset that follows the keyboard, and list turns held back while a finger
 * is down.
 */
#include "foundation/BaseTableViewController.h"

#include <algorithm>
#include <utility>

#include "sys/Device.h"
#include "sys/MainLoop.h"
#include "sys/NotificationCenter.h"
#include "ui/Keyboard.h"

void BaseTableViewController::viewDidLoad() { BaseViewController::viewDidLoad(); }

void BaseTableViewController::keepRowsAboveKeyboard() {
  std::weak_ptr<BaseTableViewController> weak = self<BaseTableViewController>();
  auto& center = sys::NotificationCenter::defaultCenter();
  keyboardShows_ = center.addObserverForName(ui::Keyboard::WillShowNotification, nullptr, [weak](const sys::Notification& n) {
    auto self = weak.lock();
    if (!self || !self->tableview_ || !self->tableview_->window()) return;
    // Converting to nullptr gives window coordinates, the ones the keyboard's frame is compared
    // in. A table ending at 667 under a keyboard whose top is at 409 is covered by 258; a table
    // ending higher than the keyboard gives 0.
    const ui::Rect table = self->tableview_->convertRect(self->tableview_->bounds(), nullptr);
    self->setKeyboardCovers(std::max(0.0, table.maxY() - ui::KeyboardInfo::from(n).frameEnd.minY()));
  });
  keyboardHides_ = center.addObserverForName(ui::Keyboard::WillHideNotification, nullptr, [weak](const sys::Notification&) {
    if (auto self = weak.lock()) self->setKeyboardCovers(0);
  });
}

void BaseTableViewController::setKeyboardCovers(double covered) {
  if (!tableview_ || covered == keyboardCovers_) return;
  ui::EdgeInsets inset = tableview_->contentInset();
  // Adds just the change since the last call, so an inset the screen set itself survives: 20
  // becomes 278 when 258 are covered, 320 when that grows to 300, and 20 again at 0.
  inset.bottom = std::max(0.0, inset.bottom + covered - keyboardCovers_);
  keyboardCovers_ = covered;
  tableview_->setContentInset(inset);
}

void BaseTableViewController::tableviewShow() {
  tableview_ = std::make_shared<ui::TableView>(
      ui::Rect(0, 0, sys::Device::screenWidth(), sys::Device::screenHeight() - 64), ui::TableViewStyle::Plain);
  auto me = self<BaseTableViewController>();
  tableview_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(me));
  // Delegate and data source are in place before the reload at the end, so that reload already
  // asks this screen for its rows.
  tableview_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(me));
  tableview_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  tableview_->setBackgroundColor(ui::Color::clear());
  auto footer = std::make_shared<ui::View>();
  footer->setBackgroundColor(ui::Color::clear());
  tableview_->setTableFooterView(footer);
  view()->addSubview(tableview_);
  tableview_->reloadData();
}

ui::TableViewCellPtr BaseTableViewController::tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                             const ui::IndexPath&) {
  auto cell = tableView.dequeueReusableCellWithIdentifier(kCellIdentifier);
  // The new cell carries the same identifier it was asked for under, so it can be dequeued later.
  return cell ? cell : std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, kCellIdentifier);
}

void BaseTableViewController::tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  tableView.deselectRowAtIndexPath(indexPath, true);
}

void BaseTableViewController::scrollViewDidScroll(ui::ScrollView& scrollView) {
  if (tableHeadView_) tableHeadView_->vexoRefreshScrollViewDidScroll(scrollView);
  if (tableFootView_) tableFootView_->vexoRefreshScrollViewDidScroll(scrollView);
  scrollViewDidScrollSubView(scrollView);
}

void BaseTableViewController::scrollViewDidEndDragging(ui::ScrollView& scrollView, bool) {
  if (tableHeadView_) tableHeadView_->vexoRefreshScrollViewDidEndDragging(scrollView);
  if (tableFootView_) tableFootView_->vexoRefreshScrollViewDidEndDragging(scrollView);
}

void BaseTableViewController::scrollViewDidEndDecelerating(ui::ScrollView& scrollView) {
  scrollViewDidEndDeceleratingSubView(scrollView);
}

void BaseTableViewController::refreshView() {
  if (!tableview_) return;
  // Moving the offset from code ends no drag, so the header's end-of-drag handler is called by
  // hand below and finds the table pulled down by 65. Without a header the table just moves.
  tableview_->setContentOffset({tableview_->contentOffset().x, -65});
  if (tableHeadView_) tableHeadView_->vexoRefreshScrollViewDidEndDragging(*tableview_);
}

void BaseTableViewController::getNextPageView() {
  if (tableview_) tableview_->reloadData();
  // With the footer gone, finishReloadingData() skips its footer branch, and
  // testFinishedLoadData() builds a new footer if allLoad_ is false.
  removeFooterView();
  testFinishedLoadData();
}

void BaseTableViewController::testFinishedLoadData() {
  finishReloadingData();
  if (allLoad_)
    removeFooterView();
  else
    setFooterView();
}

void BaseTableViewController::createHeaderView() {
  if (tableHeadView_ && tableHeadView_->superview()) tableHeadView_->removeFromSuperview();
  tableHeadView_.reset();
  if (!tableview_) return;
  double H = tableview_->bounds().height(), W = tableview_->frame().width();
  // The frame ends exactly at the top of the content: a table 603 high gets a header from -603 to
  // 0, out of sight until the list is pulled down.
  tableHeadView_ = VexoRefreshTableHeaderView::initWithFrame({0, -H, W, H});
  tableHeadView_->setDelegate(std::static_pointer_cast<VexoRefreshTableDelegate>(self<BaseTableViewController>()));
  tableview_->addSubview(tableHeadView_);
  tableHeadView_->refreshLastUpdatedDate();
}

void BaseTableViewController::finishReloadingData() {
  // Cleared before the refresh views are told, so one that asks during its finish call hears that
  // no load is running.
  reloading_ = false;
  if (!tableview_) return;
  if (tableHeadView_) tableHeadView_->vexoRefreshScrollViewDataSourceDidFinishedLoading(*tableview_);
  if (tableFootView_) {
    tableFootView_->vexoRefreshScrollViewDataSourceDidFinishedLoading(*tableview_);
    setFooterView();
  }
}

void BaseTableViewController::setFooterView() {
  if (!tableview_) return;
  // The footer starts below the rows, or below the visible table when the rows are few: in a table
  // 603 high, content of 200 gives 603 and content of 1500 gives 1500.
  double Y = std::max(tableview_->contentSize().height, tableview_->frame().height());
  // A footer still in the view tree is only moved; one that was detached, or never made, is
  // replaced by a new one.
  if (tableFootView_ && tableFootView_->superview()) {
    tableFootView_->setFrame({0, Y, tableview_->frame().width(), view()->bounds().height()});
  } else {
    tableFootView_ = VexoRefreshTableFooterView::initWithFrame(
        {0, Y, tableview_->frame().width(), tableview_->bounds().height()});
    tableFootView_->setDelegate(std::static_pointer_cast<VexoRefreshTableDelegate>(self<BaseTableViewController>()));
    tableview_->addSubview(tableFootView_);
  }
  if (tableFootView_) tableFootView_->refreshLastUpdatedDate();
}

void BaseTableViewController::removeFooterView() {
  if (tableFootView_ && tableFootView_->superview()) tableFootView_->removeFromSuperview();
  tableFootView_.reset();
}

void BaseTableViewController::beginToReloadData(int code) {
  // Set before the hook runs: a hook that finishes at once through testFinishedLoadData() must
  // leave the flag false.
  reloading_ = true;
  if (code == 1)
    refreshLoadMoreLoad();
  else if (code == 0)
    refreshLoad();
}

std::optional<double> BaseTableViewController::vexoRefreshTableDataSourceLastUpdated(ui::View&) {
  return sys::MainLoop::shared().now();
}

void BaseTableViewController::removeViewAddData() {
  BaseViewController::removeViewAddData();
  // These calls detach the views while the members go on holding them, so checks such as
  // !tableview_ do not trip afterwards.
  removeView(tableFootView_);
  removeView(tableHeadView_);
  removeView(tableview_);
}

void BaseTableViewController::turnListOnceFree(std::function<void()> turn) {
  if (!listHeldByFinger()) {
    // A turn still waiting is older than this one and is dropped; its pending callback then finds
    // nothing to run and stops.
    turnAfterLift_ = nullptr;
    if (turn) turn();
    return;
  }
  // Read before the new turn is stored: a turn already waiting has its frame check scheduled, and
  // a second chain of checks is not wanted.
  const bool waiting = static_cast<bool>(turnAfterLift_);
  turnAfterLift_ = std::move(turn);
  if (!waiting) waitForTheLift();
}

void BaseTableViewController::waitForTheLift() {
  // Looked at once a frame.
  std::weak_ptr<BaseTableViewController> weak = self<BaseTableViewController>();
  sys::MainLoop::shared().postDelayed(
      1.0 / 60,
      [weak] {
        auto me = weak.lock();
        if (!me || !me->turnAfterLift_) return;
        if (me->listHeldByFinger()) {
          me->waitForTheLift();
          return;
        }
        // The member is emptied before the call, so a turn that itself calls turnListOnceFree()
        // can store a new one without overwriting the function being run.
        auto turn = std::exchange(me->turnAfterLift_, nullptr);
        turn();
      },
      this);
}
