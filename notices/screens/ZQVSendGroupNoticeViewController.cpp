/*
 * Composes a bulletin, sends it to the chosen groups and stores one copy for its author. The group
 * list answers through chooseGroupObjects, which fills selectedArray_; publish checks the form,
 * copies what a send needs into a GroupNoticeSend and hands it to a serial queue. sendGroupNotice
 * works there without touching the screen, and its result comes back to the main queue in sent.
 * sending_ is set by publish and cleared by sent, so one screen has at most one send under way.
 */
#include "notices/screens/ZQVSendGroupNoticeViewController.h"

#include "accounts/ZQVLoginUserInfoModel.h"
#include "accounts/ZQVUserInformation.h"
#include "foundation/FoundationHooks.h"
#include "foundation/ZQVCustomExtra.h"
#include "foundation/ZQVStringUtil.h"
#include "groups/ZQVChatGroupMembersModel.h"
#include "groups/ZQVChatGroupModel.h"
#include "groups/ZQVChatManager.h"
#include "notices/NoticeUser.h"
#include "notices/NoticesHooks.h"
#include "notices/ZQVGroupNoticeModel.h"
#include "notices/ZQVOperationGroupNotice.h"
#include "notices/screens/ZQVGroupNoticeGroupListViewController.h"
#include "sys/DispatchQueue.h"
#include "sys/MainLoop.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/ScrollView.h"

namespace send_group_notice_detail {

void recordEvent(const char* name) {
  if (const auto& record = foundationHooks().analyticsEvent) record(name);
}

// What a send needs, taken on the main loop before the work moves to the queue.
struct GroupNoticeSend {
  // stamp and time are read once and shared by all the groups of a send. The strings are copies,
  // so the form may change or vanish while the queue works; groups copies the pointers, not the
  // models.
  std::string userId, title, content, stamp, time, realName;
  std::vector<std::shared_ptr<ZQVChatGroupModel>> groups;
};

// Sends one command per group and keeps one copy of the bulletin listing the groups the command
// reached (filed under the last of them). Nothing is kept when no group was reached.
bool sendGroupNotice(const GroupNoticeSend& send) {
  ZQVGroupNoticeModel notice;
  notice.title = send.title;
  notice.content = send.content;
  notice.sendid = send.userId;
  notice.sendTime = send.time;
  notice.unreadCount = "0";
  notice.sendName = send.realName;
  std::string ids, names;
  bool reached = false;
  const auto& post = noticesHooks().sendGroupNotice;
  for (const auto& group : send.groups) {
    if (!group) continue;
    // Joined without a separator: user "7", stamp "1000" and group "12" give "7100012". The group
    // id tells the notices of one send apart.
    const std::string noticeid = send.userId + send.stamp + group->groupId;
    // A non-empty name that the author has in this group replaces the account's name in the
    // command.
    if (auto member = ZQVChatGroupMembersModel::memberWithUserID(send.userId, group->groupId);
        member && !member->realName.empty())
      notice.sendName = member->realName;
    // An unset hook fails every group, so the function returns false. After a failed group the
    // remaining ones are still tried.
    if (!post || !post(group->imGroupId, notice.title, notice.content, notice.sendName, group->groupName, noticeid))
      continue;
    reached = true;
    notice.noticeid = noticeid;
    notice.groupid = group->imGroupId;
    notice.groupName = group->groupName;
    // If groups a, b and c are tried and b fails, ids becomes "a,c" and the single fields above
    // keep c's values. One reached group is enough for the function to return true.
    ids += (ids.empty() ? "" : ",") + group->imGroupId;
    names += (names.empty() ? "" : ",") + group->groupName;
  }
  if (!reached) return false;
  notice.groupids = ids;
  notice.groupNames = names;
  // Kept in the author's table, whoever is signed in by the time the sends are done.
  NoticeUser::Scope author(send.userId);
  ZQVOperationGroupNotice::addReceiveModelToDB(notice);
  return true;
}

}  // namespace send_group_notice_detail

using namespace send_group_notice_detail;

bool ZQVSendGroupNoticeViewController::hasNoticeObjects() {
  return !ZQVGroupNoticeObjectTableViewController::ownedOrManaged(ZQVChatManager::sharedInstance()->groupInfo()).empty();
}

void ZQVSendGroupNoticeViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  std::weak_ptr<ZQVSendGroupNoticeViewController> weak = self<ZQVSendGroupNoticeViewController>();
  // The callback holds the screen weakly because form_ belongs to the screen; a strong pointer
  // kept in it would stop the screen from ever being freed.
  form_.build(*view(), "发送对象：", {0, 64}, self<ZQVSendGroupNoticeViewController>(),
              self<ZQVSendGroupNoticeViewController>(), [weak] {
                if (auto screen = weak.lock()) screen->chooseGroupAction();
              });
  recordEvent("SendGroupBulletin");
}

void ZQVSendGroupNoticeViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  setNavBarWithTitle("新建公告");
  setNavBarLeftItemWithTitle("取消");
  // Tested at each appearance, so the form comes back once the user has a group to write to.
  if (hasNoticeObjects()) {
    form_.sv->setHidden(false);
    clearPromptView();
    setNavBarRightItemWithTitle("发布");
  } else {
    form_.sv->setHidden(true);
    addNoContentView("你当前没有通知对象，不能发通知");
  }
}

void ZQVSendGroupNoticeViewController::viewDidAppear(bool animated) {
  BaseViewController::viewDidAppear(animated);
  form_.showCount();
}

void ZQVSendGroupNoticeViewController::leftItemAction() {
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

void ZQVSendGroupNoticeViewController::chooseGroupAction() {
  auto choice = std::make_shared<ZQVGroupNoticeObjectTableViewController>();
  // Hands over the present choice; the new one returns through the delegate set on the next line.
  choice->setSelectedArray(selectedArray_);
  choice->setChooseGroupDelegate(self<ZQVSendGroupNoticeViewController>());
  if (auto navigation = navigationController()) navigation->pushViewController(choice, true);
}

void ZQVSendGroupNoticeViewController::chooseGroupObjects(const Groups& groups) {
  // An empty answer keeps the earlier groups and the names shown for them.
  if (groups.empty()) return;
  selectedArray_ = groups;
  std::string names;
  // A null group adds an empty name but keeps its comma: A, null, B gives "A,,B".
  for (const auto& group : groups) names += (names.empty() ? "" : ",") + (group ? group->groupName : std::string());
  form_.setRecipients(names);
}

std::optional<bool> ZQVSendGroupNoticeViewController::textFieldShouldReturn(ui::TextField&) {
  // Return in the title moves the focus to the body text.
  form_.tv->becomeFirstResponder();
  return false;
}

void ZQVSendGroupNoticeViewController::textViewDidBeginEditing(ui::TextView&) {
  form_.sv->setContentOffset({0, 128}, true);
}

std::optional<bool> ZQVSendGroupNoticeViewController::textViewShouldChangeTextInRange(ui::TextView& textView,
                                                                                     ui::TextRange,
                                                                                     const std::string& replacement) {
  // A lone newline ends editing and scrolls back from the offset set in textViewDidBeginEditing. A
  // pasted text that has a newline among other characters is accepted.
  if (replacement != "\n") return true;
  textView.resignFirstResponder();
  form_.sv->setContentOffset({0, 0}, true);
  return false;
}

void ZQVSendGroupNoticeViewController::textViewDidChange(ui::TextView&) { form_.showCount(); }

void ZQVSendGroupNoticeViewController::touchesBegan(const ui::Touches&, const ui::Event&) { form_.endEditing(); }

void ZQVSendGroupNoticeViewController::rightItemAction() { publish(); }

void ZQVSendGroupNoticeViewController::publish() {
  form_.endEditing();
  // Stays set until sent runs, so a second tap during a send cannot post the bulletin twice.
  if (sending_) return;
  // problem gives null when the form can be sent; otherwise its text is shown and nothing is
  // queued.
  if (const char* problem = form_.problem("请选择群组")) return ZQVStringUtil::showNotice(problem);
  recordEvent("Publish");

  auto user = ZQVUserInformation::loginUser();
  GroupNoticeSend send;
  send.userId = user ? user->userId.value_or("") : "";
  send.realName = user ? user->realName.value_or("") : "";
  send.title = form_.noftTitleField->text();
  send.content = form_.tv->text();
  send.stamp = std::to_string(ZQVCustomExtra::getTimeSp());
  send.time = ZQVCustomExtra::getFirstRunTime();
  send.groups = selectedArray_;
  showWaitWithMessage("正在发送.....");
  sending_ = true;
  std::weak_ptr<ZQVSendGroupNoticeViewController> weak = self<ZQVSendGroupNoticeViewController>();
  // The block owns the moved data and holds the screen weakly: if the user leaves, the sends and
  // the stored copy still complete, and just the call to sent is skipped.
  sys::DispatchQueue::serial("GROUPNOTICE_SENDNOTICE")->async([weak, send = std::move(send)] {
    const bool kept = sendGroupNotice(send);
    sys::mainQueue().async([weak, kept] {
      if (auto screen = weak.lock()) screen->sent(kept);
    });
  });
}

void ZQVSendGroupNoticeViewController::sent(bool kept) {
  // Cleared on success and failure alike; a failure leaves the form open, so the user can publish
  // again.
  sending_ = false;
  closeWaitView();
  if (!kept) {
    showErr(nullptr, "网络异常稍后重试");
    return;
  }
  auto navigation = navigationController();
  // The screen may have left the navigation stack while the queue was working.
  if (!navigation) return;
  // Back to the bulletin list when it is below, else to the root.
  for (const auto& below : navigation->viewControllers()) {
    if (std::dynamic_pointer_cast<ZQVGroupNoticeGroupListViewController>(below)) {
      navigation->popToViewController(below, true);
      return;
    }
  }
  navigation->popToRootViewControllerAnimated(true);
}
