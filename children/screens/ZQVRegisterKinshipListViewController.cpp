#include "children/screens/ZQVRegisterKinshipListViewController.h"

#include "accounts/ZQVUserInfoModel.h"
#include "accounts/ZQVUserInformation.h"
#include "children/ZQVChildRequests.h"
#include "children/screens/ChildScreenParts.h"
#include "children/screens/ChildrenHooks.h"
#include "children/screens/ZQVAddChildSucessPageVIew.h"
#include "groups/ZQVChatAsyncBlockRequest.h"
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
  if (std::size_t(indexPath.row) >= contentArray().size()) return;
  if (binding_) return;
  setSelectedModel(contentArray()[std::size_t(indexPath.row)]);
  bingdingChild(*selectedModel());
}

void ZQVRegisterKinshipListViewController::bingdingChild(const ZQVRelationInfoModel& relation) {
  if (binding_) return;
  binding_ = true;
  showWaitWithMessage("正在绑定....");
  if (!childQue_) childQue_ = ZQVBangdingChildRequest::bangdingChildRequestNetWork();
  std::weak_ptr<ZQVRegisterKinshipListViewController> weak = self<ZQVRegisterKinshipListViewController>();
  childQue_->bangdingChildAction(
      [weak](const sys::Json& reply) {
        if (auto screen = weak.lock()) screen->bindSucceed(reply);
      },
      [weak](const sys::Error& error) {
        auto screen = weak.lock();
        if (!screen) return;
        screen->binding_ = false;
        screen->closeWaitView();
        screen->showErr(&error, "网络异常稍后重试");
      },
      nullptr, ZQVBangdingChildRequest::bindParams(stuaccount_, stupassword_, relation.relationId, loginUserId()));
}

void ZQVRegisterKinshipListViewController::bindSucceed(const sys::Json& reply) {
  binding_ = false;
  closeWaitView();
  const auto data = reply.find("data");
  // A success without the child's record names nobody to bind or to put into a class.
  if (data == reply.end() || !data->is_object()) {
    showErr(nullptr, "网络异常稍后重试");
    return;
  }
  auto child = ZQVUserInfoModel::initDictionary(*data);
  if (!child->classes.empty()) {
    ZQVChatAsyncBlockRequest::sharedInstance()->asyncFetchMyGroupsList();
    ZQVUserInformation::requestInformation();
    appendChildToLoginUser(*child);
    auto page = ZQVAddChildSucessPageVIew::init();
    page->setPageType(1);
    page->setChildName(str(child->realName));
    page->setChildUserName(stuaccount_);
    page->setChildPassWord(stupassword_);
    page->setControll(self<ZQVRegisterKinshipListViewController>());
    page->showView();
    stupassword_.clear();
    return;
  }
  const auto& make = childrenHooks().addClassScreen;
  auto join = make ? make(1, child) : nullptr;
  if (auto navigation = navigationController(); navigation && join) navigation->pushViewController(join, true);
}
