/*
 * Shows one notice picked by index from a shared list, marks it read and fills in its details from
 * the service. Loading the view first sends the requests, then builds the details view from the
 * list's own model, so the known text is on screen while the reply is awaited. The reply goes into
 * showModel_, a second model made from the first, and the same view is then shown again with that
 * one.
 */
#include "notices/screens/ZQVNotificationDetailViewController.h"

#include "notices/ZQVNoticeRequests.h"
#include "notices/ZQVNotificationModel.h"
#include "notices/ZQVOperationNotificatio.h"
#include "notices/screens/ZQVNotificationDetailsView.h"
#include "sys/Device.h"
#include "sys/Json.h"
#include "ui/NavigationController.h"

ZQVNotificationDetailViewController::~ZQVNotificationDetailViewController() = default;

// Gives null without a list or with an index outside it: for 3 notices only 0 to 2 pass. The sign
// is tested before the cast, which would turn -1 into a huge index. Callers must also expect a
// null entry.
std::shared_ptr<ZQVNotificationModel> ZQVNotificationDetailViewController::current() const {
  if (!dataSource_ || item_ < 0 || item_ >= static_cast<long>(dataSource_->size())) return nullptr;
  return (*dataSource_)[static_cast<std::size_t>(item_)];
}

void ZQVNotificationDetailViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  view()->setBackgroundColor(ui::Color::rgb256(241, 241, 241));
  showDetailsView();
  auto navigation = navigationController();
  // The bar's state is read before it is forced visible; leftBackNavBar puts this value back.
  navigHidden_ = navigation && navigation->isNavigationBarHidden();
  if (navigation) navigation->setNavigationBarHidden(false, true);
}

void ZQVNotificationDetailViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  setNavBarWithTitle("");
  setNavBarBackItem();
}

void ZQVNotificationDetailViewController::showDetailsView() {
  auto model = current();
  // An existing details view ends the call, so calling again neither sends the requests twice nor
  // stacks a second view.
  if (!model || detailsView_) return;
  requestNotificationDetail();
  detailsView_ = ZQVNotificationDetailsView::initWithFrame(
      ui::Rect(0, 0, view()->bounds().width(), sys::Device::screenHeight() - 64), model);
  view()->addSubview(detailsView_);
}

void ZQVNotificationDetailViewController::requestNotificationDetail() {
  auto model = current();
  if (!model) return;
  requestNotificationStatus();
  if (!notfDetailQue_) notfDetailQue_ = ZQVNotificationDetailRequest::notificationDetailRequestNetWork();
  showWaitWithMessage("加载中...");
  // Made after requestNotificationStatus, so it starts from a notice already marked read, and
  // before the request is sent, so detailArrived has an id to compare with.
  showModel_ = ZQVNotificationModel::initToObj(*model);
  // The callbacks hold the screen weakly: a reply that comes after it has closed is dropped and
  // does not keep it alive.
  std::weak_ptr<ZQVNotificationDetailViewController> weak = self<ZQVNotificationDetailViewController>();
  notfDetailQue_->notificationDetailAction(
      [weak](const sys::Json& reply) {
        if (auto screen = weak.lock()) screen->detailArrived(reply);
      },
      [weak](const sys::Json&, const sys::Error&) {
        if (auto screen = weak.lock()) screen->closeWaitView();
      },
      sys::Json{{"noticeId", model->notieId}});
}

void ZQVNotificationDetailViewController::detailArrived(const sys::Json& reply) {
  closeWaitView();
  // A reply that is no object is treated like one without "data"; an empty "data" object counts as
  // none too. In these cases the text already shown stays.
  auto data = reply.is_object() ? reply.find("data") : reply.end();
  const bool hasData = data != reply.end() && data->is_object() && !data->empty();
  if (!hasData || !showModel_) return;
  auto received = ZQVNotificationModel::initDictionary(*data);
  // A reply for another notice stays off this one.
  if (received->notieId != showModel_->notieId) return;
  // Only time and content are taken over; the title, sender and classes stay as the list had them.
  showModel_->sendTime = received->sendTime;
  showModel_->content = received->content;
  if (detailsView_) detailsView_->showNotificationDetailsView(showModel_, hasData);
}

void ZQVNotificationDetailViewController::requestNotificationStatus() {
  auto model = current();
  if (!model || model->status == "4") return;
  if (!notfStatusQue_) {
    notfStatusQue_ = ZQVNotificationModificationStatusRequest::notificationModificationStatusRequestNetWork();
  }
  // Both fields are set before the model goes to the table, so the stored row is already the read
  // one. The status also stops the next call at the check above.
  model->status = "4";
  model->unreadCount = "0";
  ZQVOperationNotificatio::addReceiveModelToDB(model);
  notfStatusQue_->notificationModificationStatusAction([](const sys::Json&) {},
                                                       [](const sys::Json&, const sys::Error&) {},
                                                       sys::Json{{"noticeId", model->notieId}, {"status", "4"}});
}

void ZQVNotificationDetailViewController::leftBackNavBar() {
  auto navigation = navigationController();
  if (!navigation) return;
  // Restored before the pop, so the screen underneath comes back with the bar as it was.
  navigation->setNavigationBarHidden(navigHidden_, false);
  navigation->popViewControllerAnimated(true);
}
