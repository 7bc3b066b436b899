/*
 * Pages through a list of group bulletins, showing the one at item_. The arrows and the delete
 * button all follow the same path: change item_ or the list, have makeBody build the next body and
 * mark its notice read, animate, let the old body go and set the arrows again. For a short while
 * two bodies are therefore on screen, both kept below the low bar. The list and item_ must be set
 * before the view loads.
 */
#include "notices/screens/ZQVGroupNoticeDeatilsViewController.h"

#include "notices/ZQVGroupNoticeModel.h"
#include "notices/ZQVOperationGroupNotice.h"
#include "notices/screens/ZQVGroupNoificationView.h"
#include "notices/screens/ZQVSendGroupNoticeViewController.h"
#include "sys/Device.h"
#include "sys/DispatchQueue.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"

namespace group_notice_details_detail {
constexpr double kLowBarHeight = 50;
}  // namespace group_notice_details_detail

using namespace group_notice_details_detail;

double ZQVGroupNoticeDeatilsViewController::bodyHeight() const {
  // What remains between the navigation area and the low bar: on a screen 667 high, 667 - 64 - 50
  // = 553, which is also where the low bar starts.
  return sys::Device::screenHeight() - 64 - kLowBarHeight;
}

void ZQVGroupNoticeDeatilsViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  view()->setBackgroundColor(ui::Color::rgb256(241, 241, 241));
  auto self = this->self<ZQVGroupNoticeDeatilsViewController>();

  auto arrows = std::make_shared<ui::View>(ui::Rect(0, 3, 75, 37));
  arrows->setBackgroundColor(ui::Color::clear());
  upButton_ = std::make_shared<ui::Button>(ui::Rect(0, 0, 37, 37));
  downButton_ = std::make_shared<ui::Button>(ui::Rect(37, 0, 37, 37));
  for (const auto& button : {upButton_, downButton_}) {
    button->setBackgroundColor(ui::Color::clear());
    arrows->addSubview(button);
  }
  upButton_->addTarget(self, &ZQVGroupNoticeDeatilsViewController::upAction, ui::ControlEvent::TouchUpInside);
  downButton_->addTarget(self, &ZQVGroupNoticeDeatilsViewController::downAction, ui::ControlEvent::TouchUpInside);
  // Needs both buttons to exist, so it follows their creation.
  setArrowStates();
  navigationItem()->setRightBarButtonItem(std::make_shared<ui::BarButtonItem>(arrows));

  lowBarView_ = std::make_shared<ZQVNotificationLowBarView>(
      ui::Rect(0, sys::Device::screenHeight() - 64 - kLowBarHeight, view()->bounds().width(), kLowBarHeight));
  lowBarView_->setButtonCount(2);
  lowBarView_->setDelegate(self);
  lowBarView_->showNotificationLowBarView();
  view()->addSubview(lowBarView_);
  // Comes after the low bar is added, because makeBody places the first body directly below that
  // bar.
  showDetailsView();
  auto navigation = navigationController();
  // The earlier state is noted before the bar is shown, so that leftBackNavBar can put it back on
  // leaving.
  navigHidden_ = navigation && navigation->isNavigationBarHidden();
  if (navigation) navigation->setNavigationBarHidden(false, true);
}

void ZQVGroupNoticeDeatilsViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  setNavBarWithTitle("");
  setNavBarBackItem();
}

void ZQVGroupNoticeDeatilsViewController::leftBackNavBar() {
  auto navigation = navigationController();
  if (!navigation) return;
  navigation->setNavigationBarHidden(navigHidden_, false);
  navigation->popViewControllerAnimated(true);
}

void ZQVGroupNoticeDeatilsViewController::setArrowStates() {
  const bool canGoUp = item_ > 0;
  // The size is cast to a signed type because item_ can be -1 once the list is empty. With three
  // bulletins, item_ 0 allows down alone, 1 allows both and 2 allows up alone.
  const bool canGoDown = item_ + 1 < long(dataSource_.size());
  upButton_->setEnabled(canGoUp);
  upButton_->setImage(ui::Image::named(canGoUp ? "hs_up_access_image2" : "hs_up_access_image1"), ui::ControlState::Normal);
  downButton_->setEnabled(canGoDown);
  downButton_->setImage(ui::Image::named(canGoDown ? "hs_down_access_image2" : "hs_down_access_image1"),
                        ui::ControlState::Normal);
}

void ZQVGroupNoticeDeatilsViewController::markRead(ZQVGroupNoticeModel& notice) {
  // A notice already at "0" is not written to the database again. The change is made on the shared
  // model, so others that hold the same notice see it as well.
  if (notice.unreadCount == "0") return;
  notice.unreadCount = std::string(1, '0');
  ZQVOperationGroupNotice::addReceiveModelToDB(notice);
}

// Builds the body for item_ at height y. Neither the index nor the entry is checked here, so
// callers must have item_ on an existing notice. Marking comes first, because the body keeps its
// own copy of the model and would otherwise hold the old unread count.
std::shared_ptr<ZQVGroupNoificationView> ZQVGroupNoticeDeatilsViewController::makeBody(double y) {
  auto& notice = *dataSource_[std::size_t(item_)];
  markRead(notice);
  auto body = ZQVGroupNoificationView::initWithFrame(ui::Rect(0, y, view()->bounds().width(), bodyHeight()), notice);
  // Callers assign the result to detailsView_, so at this point it still names the old body. The
  // new one goes beneath it, and both stay below the low bar.
  view()->insertSubviewBelow(body, detailsView_ ? std::static_pointer_cast<ui::View>(detailsView_) : lowBarView_);
  return body;
}

void ZQVGroupNoticeDeatilsViewController::showDetailsView() {
  if (detailsView_ || item_ < 0 || item_ >= long(dataSource_.size()) || !dataSource_[std::size_t(item_)]) return;
  detailsView_ = makeBody(0);
}

// Keeps the old body until its slide is over and then removes it; the callers start the slide
// themselves. The delay of 0.4 s outlasts the 0.3 s slide, so the view does not vanish midway.
void ZQVGroupNoticeDeatilsViewController::letGo(std::shared_ptr<ZQVGroupNoificationView> outgoing) {
  outgoing_ = outgoing;
  std::weak_ptr<ZQVGroupNoticeDeatilsViewController> weak = self<ZQVGroupNoticeDeatilsViewController>();
  std::weak_ptr<ZQVGroupNoificationView> gone = outgoing;
  sys::mainQueue().after(kLetGoSeconds, [weak, gone] {
    auto screen = weak.lock();
    auto view = gone.lock();
    if (view) view->removeFromSuperview();
    // A quick second step may have put a newer body in outgoing_. The comparison keeps the earlier
    // timer from clearing that one.
    if (screen && screen->outgoing_ == view) screen->outgoing_.reset();
  });
}

void ZQVGroupNoticeDeatilsViewController::upAction() {
  if (item_ < 1 || item_ >= long(dataSource_.size())) return;
  --item_;
  auto outgoing = detailsView_;
  // The new body starts just above the visible area and slides down to 0 while the old one leaves
  // at the bottom. With a body 553 high it starts at -553.
  detailsView_ = makeBody(-bodyHeight());
  const double w = view()->bounds().width(), h = view()->bounds().height();
  auto incoming = detailsView_;
  ui::View::animateWithDuration(kSlideSeconds, [incoming, outgoing, w, h, this] {
    incoming->setFrame(ui::Rect(0, 0, w, bodyHeight()));
    if (outgoing) outgoing->setFrame(ui::Rect(0, h, w, bodyHeight()));
  });
  letGo(outgoing);
  setArrowStates();
}

void ZQVGroupNoticeDeatilsViewController::downAction() {
  if (item_ + 1 >= long(dataSource_.size())) return;
  ++item_;
  auto outgoing = detailsView_;
  // The mirror of upAction: the new body starts one body height down, at the low bar's top edge,
  // and the old one leaves upwards.
  detailsView_ = makeBody(bodyHeight());
  const double w = view()->bounds().width(), h = view()->bounds().height();
  auto incoming = detailsView_;
  ui::View::animateWithDuration(kSlideSeconds, [incoming, outgoing, w, h, this] {
    incoming->setFrame(ui::Rect(0, 0, w, bodyHeight()));
    if (outgoing) outgoing->setFrame(ui::Rect(0, -h, w, bodyHeight()));
  });
  letGo(outgoing);
  setArrowStates();
}

void ZQVGroupNoticeDeatilsViewController::isClickNotificationLowDelete() {
  if (item_ < 0 || item_ >= long(dataSource_.size())) return;
  // Only the bulletin on screen is deleted.
  const auto shown = dataSource_[std::size_t(item_)];
  if (shown) ZQVOperationGroupNotice::deleteReceiveItem(*shown);
  dataSource_.erase(dataSource_.begin() + item_);
  // The index stays put, so the next bulletin moves into view; only after deleting the last entry
  // does it step back. Of three, deleting index 2 gives 1, while deleting index 0 stays at 0.
  if (item_ >= long(dataSource_.size())) item_ = long(dataSource_.size()) - 1;
  // Returns before makeBody, which would index an empty list.
  if (dataSource_.empty()) {
    leftBackNavBar();
    return;
  }
  auto outgoing = detailsView_;
  detailsView_ = makeBody(0);
  const double w = view()->bounds().width(), h = view()->bounds().height();
  if (outgoing) {
    // The new body already stands in place underneath, so the old one has to be on top for its
    // shrinking and fading towards the bottom right corner to show. The low bar is raised after
    // it, to stay above both.
    view()->bringSubviewToFront(outgoing);
    view()->bringSubviewToFront(lowBarView_);
    ui::View::animateWithDuration(kSlideSeconds, [outgoing, w, h] {
      outgoing->setAlpha(0);
      outgoing->setFrame(ui::Rect(w, h, 0, 0));
    });
  }
  letGo(outgoing);
  setArrowStates();
}

void ZQVGroupNoticeDeatilsViewController::isClickNotificationLowNewSend() {
  auto composer = std::make_shared<ZQVSendGroupNoticeViewController>();
  composer->editorType = 0;
  if (auto navigation = navigationController()) navigation->pushViewController(composer, true);
}
