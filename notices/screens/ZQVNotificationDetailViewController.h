#pragma once
#include <memory>
#include <vector>

#include "foundation/BaseViewController.h"

class ZQVNotificationModel;
class ZQVNotificationDetailsView;
class ZQVNotificationDetailRequest;
class ZQVNotificationModificationStatusRequest;

// One received notice of a list at full length. Opening it marks it read, in the table and with
// the service ("/02/2", once), and completes its time and content from "/02/3".
class ZQVNotificationDetailViewController : public BaseViewController {
 public:
  using Notices = std::vector<std::shared_ptr<ZQVNotificationModel>>;

  ~ZQVNotificationDetailViewController() override;

  void setSourcePage(int page) { sourcePage_ = page; }
  int sourcePage() const { return sourcePage_; }
  void setItem(long item) { item_ = item; }
  long item() const { return item_; }
  // The opener's own list: the read mark set here shows in it as well.
  void setDataSource(std::shared_ptr<Notices> notices) { dataSource_ = std::move(notices); }
  const std::shared_ptr<Notices>& dataSource() const { return dataSource_; }
  const std::shared_ptr<ZQVNotificationDetailsView>& detailsView() const { return detailsView_; }
  const std::shared_ptr<ZQVNotificationModel>& showModel() const { return showModel_; }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void showDetailsView();
  void requestNotificationDetail();
  void requestNotificationStatus();
  void leftBackNavBar() override;

 private:
  std::shared_ptr<ZQVNotificationModel> current() const;
  void detailArrived(const sys::Json& reply);

  int sourcePage_ = 0;
  long item_ = 0;
  std::shared_ptr<Notices> dataSource_;
  std::shared_ptr<ZQVNotificationDetailsView> detailsView_;
  std::shared_ptr<ZQVNotificationModel> showModel_;
  bool navigHidden_ = false;
  std::shared_ptr<ZQVNotificationDetailRequest> notfDetailQue_;
  std::shared_ptr<ZQVNotificationModificationStatusRequest> notfStatusQue_;
};
