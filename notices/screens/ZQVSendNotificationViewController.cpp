/*
 * Gathers recipients, title and text in one form and turns them into a stored copy plus a service
 * request. The class choice comes back through chooseClass, which keeps the models for the request
 * and shows their joined names. publish() stores the copy with status "2" before it calls the
 * service; published() then closes the wait view, raises the copy to "1" on success and posts a
 * notification either way. sendModel_ outlives a failed attempt, so a retry keeps its notieId,
 * while isSend_ holds off a second publish until the reply is in.
 */
#include "notices/screens/ZQVSendNotificationViewController.h"

#include "accounts/ZQVClassInfoModel.h"
#include "accounts/ZQVLoginUserInfoModel.h"
#include "accounts/ZQVUserInformation.h"
#include "foundation/FoundationHooks.h"
#include "foundation/ZQVCustomExtra.h"
#include "foundation/ZQVCustomExtraUI.h"
#include "foundation/ZQVStringUtil.h"
#include "notices/NoticeUser.h"
#include "notices/ZQVNoticeRequests.h"
#include "notices/ZQVNotificationModel.h"
#include "notices/ZQVOperationNotificatio.h"
#include "sys/Device.h"
#include "sys/Json.h"
#include "sys/MainLoop.h"
#include "sys/NotificationCenter.h"
#include "sys/Text.h"
#include "ui/Button.h"
#include "ui/GestureRecognizer.h"
#include "ui/Image.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/ScrollView.h"

void ZQVSendNotificationViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  // The form is a member of this screen, so a strong capture in its button handler could keep the
  // screen alive through its own member.
  std::weak_ptr<ZQVSendNotificationViewController> weak = self<ZQVSendNotificationViewController>();
  form_.build(*view(), "发送对象：", {}, self<ZQVSendNotificationViewController>(), self<ZQVSendNotificationViewController>(),
              [weak] {
                if (auto screen = weak.lock()) screen->chooseClassAction();
              });
  isSend_ = false;
}

void ZQVSendNotificationViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  setNavBarWithTitle("新建通知");
  setNavBarLeftItemWithTitle("取消");
  setNavBarRightItemWithTitle("发布");
}

void ZQVSendNotificationViewController::viewDidAppear(bool animated) {
  BaseViewController::viewDidAppear(animated);
  form_.showCount();
}

void ZQVSendNotificationViewController::leftItemAction() {
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

void ZQVSendNotificationViewController::chooseClassAction() {
  auto choice = std::make_shared<ZQVNoticeSendObjectTableViewController>();
  choice->setChooseClassDelegate(self<ZQVSendNotificationViewController>());
  choice->setSelectedArray(selectedArray_);
  if (auto navigation = navigationController()) navigation->pushViewController(choice, true);
}

void ZQVSendNotificationViewController::chooseClass(const Classes& classes) {
  // An empty choice is ignored: the earlier classes and the names on the label both stay.
  if (classes.empty()) return;
  selectedArray_ = classes;
  std::string names;
  // The comma depends on what is already collected, so the first name gets none: classes A and B
  // give "A,B".
  for (const auto& c : classes) names += (names.empty() ? "" : ",") + (c ? c->className : std::string());
  form_.setRecipients(names);
}

std::optional<bool> ZQVSendNotificationViewController::textFieldShouldReturn(ui::TextField&) {
  form_.tv->becomeFirstResponder();
  return true;
}

void ZQVSendNotificationViewController::textViewDidBeginEditing(ui::TextView&) {
  if (sys::Device::screenHeight() == 480) form_.sv->setContentOffset({0, 140}, true);
}

std::optional<bool> ZQVSendNotificationViewController::textViewShouldChangeTextInRange(ui::TextView& textView,
                                                                                       ui::TextRange,
                                                                                       const std::string& replacement) {
  // Return closes the keyboard instead of adding a line, and returning false keeps the character
  // out of the text. Only a replacement that is exactly one newline counts; longer text with a
  // line break inside goes through.
  if (replacement != "\n") return true;
  textView.resignFirstResponder();
  form_.sv->setContentOffset({0, 0}, true);
  return false;
}

void ZQVSendNotificationViewController::textViewDidChange(ui::TextView&) { form_.showCount(); }

void ZQVSendNotificationViewController::rightItemAction() { publish(); }

void ZQVSendNotificationViewController::publish() {
  form_.endEditing();
  // Set until the reply arrives, so a second tap neither stores another copy nor sends another
  // request.
  if (isSend_) return;
  const std::string title = form_.noftTitleField->text();
  const std::string text = form_.tv->text();
  // A null result means the form may be sent. Otherwise the message is shown and nothing has been
  // stored or sent yet.
  const char* problem = form_.problem("请选择班级");
  if (problem) return ZQVStringUtil::showNotice(problem);
  if (foundationHooks().analyticsEvent) foundationHooks().analyticsEvent("Publish");

  auto user = ZQVUserInformation::loginUser();
  const std::string userId = user ? user->userId.value_or("") : "";
  auto copy = std::make_shared<ZQVNotificationSendModel>();
  // The first attempt takes its id from the clock. A retry after a failure takes the id of the
  // copy already kept, so both attempts carry the same one.
  copy->notieId = sendModel_ ? sendModel_->notieId : std::to_string(ZQVCustomExtra::getTimeSp());
  copy->objectType = "2";
  // The class ids are kept in two shapes: classes 7 and 9 become "7,9" in the copy and a
  // two-element array in the request. Null entries are skipped in both.
  sys::Json ids = sys::Json::array();
  for (const auto& c : selectedArray_) {
    if (!c) continue;
    copy->objectIds += (copy->objectIds.empty() ? "" : ",") + c->classId;
    ids.push_back(c->classId);
  }
  copy->objectNames = form_.noftClassLabel->text();
  copy->loginUserId = userId;
  copy->sendUserId = userId;
  copy->title = title;
  copy->content = text;
  copy->sendTime = ZQVCustomExtra::getFirstRunTime();
  copy->modifTime = copy->sendTime;
  copy->sendRealName = user ? user->realName.value_or("") : "";
  copy->sendAvatar = user ? user->avatar.value_or("") : "";
  copy->status = "2";
  copy->pushType = "1";
  copy->tag = "0";
  sendModel_ = copy;
  // Stored before the request goes out, so a send that never gets its reply still leaves a copy
  // with status "2".
  ZQVOperationNotificatio::addSendModelToDB(copy);

  showWaitWithMessage("正在发送.....");
  isSend_ = true;
  if (!addNoticeRequest_) addNoticeRequest_ = AddNoticeRequest::addNoticeRequestNetWork();
  std::weak_ptr<ZQVSendNotificationViewController> weak = self<ZQVSendNotificationViewController>();
  // Both callbacks hold the screen weakly. If it is gone when the reply comes, published() does
  // not run and the copy stays at status "2".
  addNoticeRequest_->addNoticeRequestAction(
      [weak](const sys::Json&) {
        if (auto screen = weak.lock()) screen->published(true, nullptr);
      },
      [weak](const sys::Json&, const sys::Error& error) {
        if (auto screen = weak.lock()) screen->published(false, &error);
      },
      nullptr,
      sys::Json{{"title", title}, {"content", text}, {"objectType", "2"}, {"objectIds", ids}, {"noticeType", "1"},
                {"sendUserId", userId}});
}

void ZQVSendNotificationViewController::published(bool accepted, const sys::Error* error) {
  closeWaitView();
  if (accepted) {
    // The copy is the author's: a sign-out or another account signed in while the reply was
    // awaited does not move it to the next user's table.
    NoticeUser::Scope author(sendModel_->loginUserId);
    sendModel_->status = "1";
    ZQVOperationNotificatio::addSendModelToDB(sendModel_);
  } else {
    showErr(error, "网络异常稍后重试");
  }
  // Cleared on success and failure alike; without this a failed send could not be tried again from
  // the same form.
  isSend_ = false;
  // Posted after the status has been written, so a listener that reads the table on this signal
  // finds the outcome there.
  sys::NotificationCenter::defaultCenter().post("READSENDTABLEDB");
  if (accepted) {
    if (auto navigation = navigationController()) navigation->popToRootViewControllerAnimated(true);
  }
}
