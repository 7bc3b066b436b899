#pragma once
#include <memory>
#include <string>
#include <vector>

#include "foundation/BaseTableViewController.h"

class ZQVScreenNewsRequest;

// One age band of the subscription.
struct ZQVSubscriptionModel {
  std::string subscriptionId;
  std::string declare;
  std::string age;
  bool isCheck = false;
  static ZQVSubscriptionModel initDeclare(const std::string& declare, const std::string& ages, const std::string& id,
                                          bool check);
};

// A band's row: ages, description and a check picture.
class ZQVSubscriptionTableViewCell : public ui::TableViewCell {
 public:
  using ui::TableViewCell::TableViewCell;
  void showCell(const ZQVSubscriptionModel& model);
};

// "订阅": which age bands the parents' school shows. Each accepted change is stored and sent at
// once; at least one band stays chosen; leaving after a change posts "NOTI_SUBSCRIPTIONVARIATION".
class ZQVSubscriptionViewController : public BaseTableViewController {
 public:
  static constexpr const char* kSubscriptionVariation = "NOTI_SUBSCRIPTIONVARIATION";
  static constexpr double kRowHeight = 60;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void leftBackNavBar() override;
  void createData();
  void screenNewQue();

  int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
  ui::TableViewCellPtr tableViewCellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

  const std::vector<ZQVSubscriptionModel>& dataSource() const { return dataSource_; }
  bool isScreen() const { return isScreen_; }

 private:
  std::vector<ZQVSubscriptionModel> dataSource_;
  std::shared_ptr<ZQVScreenNewsRequest> screenQue_;
  bool isScreen_ = false;
};

// The stored subscription split at ",", every piece kept: "" is [""].
std::vector<std::string> subscriptionBands(const std::string& stored);
// The subscribed bands as reported: the split with a trailing empty entry dropped.
std::vector<std::string> subscribedAges(const std::string& stored);
// Reports the stored subscription ("/03/11") when a user is signed in, through `request` (made on
// first use); the outcome is not looked at.
void reportSubscription(std::shared_ptr<ZQVScreenNewsRequest>& request);
