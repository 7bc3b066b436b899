/*
 * Binds a child to the new parent from a tap on a relation. The tap stores the relation and calls
 * bingdingChild, which sends the account, password and relation id, and the reply goes to
 * bindSucceed. binding_ is set while a request runs and is cleared by success, failure and
 * sign-out alike, so one bind runs at a time and a failed one can be tried again.
 */
#include "children/screens/ZQVRegisterKinshipListViewController.h"

#include "children/ZQVChildRequests.h"
#include "children/screens/ChildScreenParts.h"
#include "sys/Error.h"
#include "sys/Json.h"
#include "ui/NavigationController.h"

using namespace childparts;

void ZQVRegisterKinshipListViewController::viewDidLoad() {
  ZQVKinshipListViewController::viewDidLoad();
  std::weak_ptr<ZQVRegisterKinshipListViewController> weak = self<ZQVRegisterKinshipListViewController>();
  leaveOnSignOut(self<ZQVRegisterKinshipListViewController>(), [weak] {
    if (auto alive = weak.lock()) {
      alive->binding_ = false;
      alive->stupassword_.clear();
    }
  });
}

void ZQVRegisterKinshipListViewController::viewWillAppear(bool animated) {
  BaseTableViewController::viewWillAppear(animated);
  setNavBarWithTitle("选择关系");
  setNavBarBackItem();
}

void ZQVRegisterKinshipListViewController::tableViewDidSelectRowAtIndexPath(ui::TableView&,
                                                                           const ui::IndexPath& indexPath) {
  // A negative row is caught too: -1 cast to size_t is larger than any size.
  if (std::size_t(indexPath.row) >= contentArray().size()) return;
  // Tested before the selection changes, so selectedModel stays the relation being sent.
  if (binding_) return;
  setSelectedModel(contentArray()[std::size_t(indexPath.row)]);
  bingdingChild(*selectedModel());
}

void ZQVRegisterKinshipListViewController::bingdingChild(const ZQVRelationInfoModel& relation) {
  if (binding_) return;
  binding_ = true;
  std::weak_ptr<ZQVRegisterKinshipListViewController> weak = self<ZQVRegisterKinshipListViewController>();
  sendBind(
      self<BaseViewController>(), childQue_,
      ZQVBangdingChildRequest::bindParams(stuaccount_, stupassword_, relation.relationId, loginUserId()),
      [weak](const sys::Json& reply) {
        if (auto screen = weak.lock()) screen->bindSucceed(reply);
      },
      [weak] {
        if (auto screen = weak.lock()) screen->binding_ = false;
      });
}

void ZQVRegisterKinshipListViewController::bindSucceed(const sys::Json& reply) {
  binding_ = false;
  closeWaitView();
  // A false result keeps the password for another tap.
  if (showBoundChild(*this, reply, 1, stuaccount_, stupassword_)) stupassword_.clear();
}
