/*
 * Shows a group's details in a table and handles renaming the group, saving one's own nickname,
 * muting, clearing the chat, and leaving or dissolving. Two records describe the group: zqvGroup_
 * from the app's own data and imGroup_ from the messaging client; setGroup replaces both together
 * so they stay in step. Data comes from the manager at creation, from the tables on each
 * appearance or update notice, and from the network when no members are loaded. Network and
 * notification callbacks hop to the main queue before touching the screen.
 */
#include "groups/screens/ZQVChatGroupDetailViewController.h"

#include "accounts/Asker.h"
#include "foundation/ZQVCustomExtraUI.h"
#include "foundation/ZQVStringUtil.h"
#include "foundation/ZQVUIAlertView.h"
#include "groups/ZQVChatAsyncBlockRequest.h"
#include "groups/ZQVChatGroupListDB.h"
#include "groups/ZQVChatGroupMemberDB.h"
#include "groups/ZQVChatGroupMembersModel.h"
#include "groups/ZQVChatGroupModel.h"
#include "groups/ZQVChatManager.h"
#include "groups/ZQVGroupRequests.h"
#include "groups/screens/GroupRights.h"
#include "groups/screens/ZQVGroupListViewController.h"
#include "groups/screens/ZQVGroupMembersListVIewController.h"
#include "groups/screens/ZQVModifyGroupNameViewController.h"
#include "kits/ChatClient.h"
#include "sys/Device.h"
#include "sys/DispatchQueue.h"
#include "sys/NotificationCenter.h"
#include "ui/Button.h"
#include "ui/NavigationController.h"

// A null group is accepted: the screen then opens without one and fetchGroupInfo asks for the
// details under a wait view.
std::shared_ptr<ZQVChatGroupDetailViewController> ZQVChatGroupDetailViewController::initWithZQVGroup(
    std::shared_ptr<ZQVChatGroupModel> group) {
  auto screen = std::make_shared<ZQVChatGroupDetailViewController>();
  screen->setGroup(std::move(group));
  return screen;
}

std::shared_ptr<ZQVChatGroupDetailViewController> ZQVChatGroupDetailViewController::initWithIMGroupID(
    const std::string& imGroupId) {
  auto screen = initWithZQVGroup(ZQVChatManager::sharedInstance()->getGroupWithIMGroupID(imGroupId));
  // Must follow setGroup, which clears imGroup_. Keeping the messaging id lets muting and clearing
  // the chat address the conversation even when the manager knows no such group.
  if (!screen->zqvGroup_) screen->imGroup_.groupId = imGroupId;
  return screen;
}

std::shared_ptr<ZQVChatGroupDetailViewController> ZQVChatGroupDetailViewController::initWithGroupID(
    const std::string& groupId) {
  return initWithZQVGroup(ZQVChatManager::sharedInstance()->getGroupWithGroupID(groupId));
}

std::shared_ptr<ZQVChatGroupDetailViewController> ZQVChatGroupDetailViewController::initWithClassID(
    const std::string& classId) {
  return initWithZQVGroup(ZQVChatManager::sharedInstance()->getGroupWithClassID(classId));
}

ZQVChatGroupDetailViewController::~ZQVChatGroupDetailViewController() {
  // The observer is registered under this object, so it is taken out with it. A block already
  // queued holds a weak pointer and finds nothing.
  sys::NotificationCenter::defaultCenter().removeObserver(this);
}

void ZQVChatGroupDetailViewController::setGroup(std::shared_ptr<ZQVChatGroupModel> group) {
  zqvGroup_ = std::move(group);
  // Reset first, so nothing of the previous group lingers, also when the new group is null.
  imGroup_ = kits::ChatGroup{};
  if (!zqvGroup_) return;
  // Set before the client is asked, so the id is there even when the client is absent or does not
  // list the group; a match then replaces the whole record.
  imGroup_.groupId = zqvGroup_->imGroupId;
  if (auto client = kits::ChatClient::sharedInstance()) {
    for (const auto& known : client->groupList()) {
      if (known.groupId == zqvGroup_->imGroupId) imGroup_ = known;
    }
  }
}

// Prefers the record in the loaded member list and falls back to member_, which comes from the
// table or the network. Both may be missing, so callers must test for null.
std::shared_ptr<ZQVChatGroupMember> ZQVChatGroupDetailViewController::ownMember() const {
  if (!zqvGroup_) return member_;
  auto own = ZQVChatGroupMembersModel::memberWithUserID(GroupRights::signedInUserId(), zqvGroup_->groupId);
  return own ? own : member_;
}

void ZQVChatGroupDetailViewController::viewDidLoad() {
  BaseTableViewController::viewDidLoad();
  // Weak, so that the registration does not keep a closed screen alive.
  std::weak_ptr<ZQVChatGroupDetailViewController> weak = self<ZQVChatGroupDetailViewController>();
  sys::NotificationCenter::defaultCenter().addObserver(
      self<ZQVChatGroupDetailViewController>(), "ChangedWithGroupUpdate", [weak](const sys::Notification&) {
        // Posted by the table's writer, which may be a worker queue.
        sys::mainQueue().async([weak] {
          if (auto me = weak.lock()) me->updateGroupInfoWithNotification();
        });
      });
  // Has to run before tableview() is used below, and the fetch comes last because it may redraw
  // the table.
  tableviewShow();
  // 我的群名片 is edited in the table: 退出该群 at its end stays within reach above the keyboard.
  keepRowsAboveKeyboard();
  auto table = tableview();
  table->setSeparatorStyle(ui::TableViewCellSeparatorStyle::SingleLine);
  table->setBackgroundColor(ui::Color::rgb256(241, 241, 241));
  table->setTableFooterView(footerView());
  fetchGroupInfo();
}

void ZQVChatGroupDetailViewController::viewWillAppear(bool animated) {
  BaseTableViewController::viewWillAppear(animated);
  setNavBarWithTitle("群资料");
  setNavBarBackItem();
  if (zqvGroup_) {
    // Picks up changes written to the tables while another screen was on top. A group or member
    // that is not stored leaves the current record in place; setGroup also reads the messaging
    // record afresh.
    if (auto stored = ZQVChatGroupListDB::loadGroupWithGroupID(zqvGroup_->groupId)) setGroup(stored);
    if (auto own = ZQVChatGroupMemberDB::loadGroupMemberWithMemberUserID(GroupRights::signedInUserId(), zqvGroup_->groupId))
      member_ = own;
  }
  // After both lookups, so the rows are drawn from the new records.
  if (tableview()) tableview()->reloadData();
}

std::shared_ptr<ui::View> ZQVChatGroupDetailViewController::footerView() {
  // Kept after the first call, so the table has one footer with one button.
  if (footerView_) return footerView_;
  const double width = sys::Device::screenWidth();
  footerView_ = std::make_shared<ui::View>(ui::Rect(0, 0, width, 100));
  footerView_->setBackgroundColor(ui::Color::clear());
  // The user's right decides between two buttons with the same look, and just one of
  // dissolveButton_ and exitButton_ gets set. Without a group the button is the one for leaving.
  const bool owner = zqvGroup_ && GroupRights::mayDissolve(*zqvGroup_);
  auto button = std::make_shared<ui::Button>(ui::Rect(10, 20, width - 20, 44));
  button->setCornerRadius(3);
  button->setClipsToBounds(true);
  button->setTitleColor(ui::Color::white());
  button->setBackgroundColor(ui::Color::rgb256(141, 201, 55));
  // The pressed colour is given as a picture of the button's size, since the plain background
  // colour above is not tied to a control state.
  button->setBackgroundImage(ZQVCustomExtraUI::imageWithColor(ui::Color::rgb256(111, 177, 16), button->frame().size),
                             ui::ControlState::Highlighted);
  auto me = self<ZQVChatGroupDetailViewController>();
  if (owner) {
    button->setTitle("解散该群");
    button->addTarget(me, &ZQVChatGroupDetailViewController::dissolveAction, ui::ControlEvent::TouchUpInside);
    dissolveButton_ = button;
  } else {
    button->setTitle("退出该群");
    button->addTarget(me, &ZQVChatGroupDetailViewController::exitAction, ui::ControlEvent::TouchUpInside);
    exitButton_ = button;
  }
  footerView_->addSubview(button);
  return footerView_;
}

void ZQVChatGroupDetailViewController::fetchGroupInfo() {
  // Members already loaded mean there is nothing to fetch, and a redraw is enough.
  if (zqvGroup_ && !zqvGroup_->members.empty()) {
    reloadDataSource();
    return;
  }
  // Covers the screen only when there is no group to show; a known group without members keeps its
  // rows visible while loading.
  if (!zqvGroup_) showWaitWithMessage("加载数据...");
  const std::string groupId = zqvGroup_ ? zqvGroup_->groupId : "";
  std::weak_ptr<ZQVChatGroupDetailViewController> weak = self<ZQVChatGroupDetailViewController>();
  auto facade = ZQVChatAsyncBlockRequest::sharedInstance();
  // The group and the user's own member record are asked for separately. Either answer may come
  // first, and each redraws the table with what it brought.
  facade->asyncFetchMyGroupsDetailWithGroupID(
      groupId, [weak](const std::shared_ptr<ZQVChatGroupModel>& group, const std::optional<sys::Error>& error) {
        // The values are copied into the block, as the references end with the callback. If the
        // screen is gone by then, the answer is dropped.
        sys::mainQueue().async([weak, group, error] {
          auto me = weak.lock();
          if (!me) return;
          if (error) {
            // The screen's own hint appears only when showErrorMsgWithError returns false, so the
            // user does not get two messages for one failure.
            if (!ZQVStringUtil::showErrorMsgWithError(&*error)) me->showHint("获取群组详情失败，请稍后重试");
            return;
          }
          me->setGroup(group);
          me->reloadDataSource();
        });
      });
  facade->asyncFetchGroupMemberDetailWithUserID(
      GroupRights::signedInUserId(), groupId, "0",
      [weak](const std::shared_ptr<ZQVChatGroupMember>& member, const std::optional<sys::Error>& error) {
        sys::mainQueue().async([weak, member, error] {
          auto me = weak.lock();
          if (!me) return;
          // Before the error test, so a failed answer also takes the wait view away.
          me->closeWaitView();
          if (error) {
            if (!ZQVStringUtil::showErrorMsgWithError(&*error)) me->showHint("获取成员信息失败，请稍后重试");
            return;
          }
          me->member_ = member;
          me->reloadDataSource();
        });
      });
}

void ZQVChatGroupDetailViewController::reloadDataSource() {
  std::weak_ptr<ZQVChatGroupDetailViewController> weak = self<ZQVChatGroupDetailViewController>();
  // Queued and not run in place, so the redraw comes after the caller's current step has finished;
  // callers must not expect the rows to be new on return.
  sys::mainQueue().async([weak] {
    auto me = weak.lock();
    if (!me) return;
    if (me->tableview()) me->tableview()->reloadData();
    me->closeWaitView();
  });
}

void ZQVChatGroupDetailViewController::updateGroupInfoWithNotification() {
  if (!zqvGroup_) return;
  // A group no longer in the table leaves the screen as it is, without a redraw.
  if (auto stored = ZQVChatGroupListDB::loadGroupWithGroupID(zqvGroup_->groupId)) {
    setGroup(stored);
    reloadDataSource();
  }
}

// Called on the return key, on touches and on every row tap, so calls with nothing to save must
// pass quietly: no field drawn yet, no own record or group, an unchanged text, or a save still
// under way.
void ZQVChatGroupDetailViewController::modifNickName() {
  if (!nickNameField_) return;
  // The keyboard goes away first, even when nothing is saved afterwards.
  nickNameField_->resignFirstResponder();
  auto own = ownMember();
  if (!own || !zqvGroup_) return;
  const std::string text = nickNameField_->text();
  // The record changes only on success. With "A" stored and "B" typed, a failure leaves "A", so
  // the next tap sends "B" again; after a success both are "B" and the next tap stops here.
  if (own->groupNickName == text || savingNickName_) return;
  savingNickName_ = true;
  auto me = self<ZQVChatGroupDetailViewController>();
  // The user's own nickname: the signed-in id goes out, whatever the record says.
  ZQVModifyGroupNickNameRequest::modifyGroupNickNameRequestNetWork()->modifyGroupNickNameAction(
      [me, own, text](const sys::Json&) {
        me->savingNickName_ = false;
        // Takes the text that was sent, not the field's present one, which may have been edited
        // since. The record in memory is changed first, because the table is updated from it.
        own->groupNickName = text;
        ZQVChatGroupMemberDB::updateMemberNickNameWithMember(*own);
      },
      [me](const sys::Error& error) {
        me->savingNickName_ = false;
        me->showErr(&error, "网络异常稍后重试");
      },
      sys::Json{{"userId", GroupRights::signedInUserId()}, {"groupId", zqvGroup_->groupId}, {"groupNickName", text}});
}

void ZQVChatGroupDetailViewController::pushSwitchChanged(bool on) { isIgnoreGroup(on); }

void ZQVChatGroupDetailViewController::isIgnoreGroup(bool ignore) {
  auto client = kits::ChatClient::sharedInstance();
  std::optional<sys::Error> error;
  // A missing client is turned into an error of its own, so it ends in the same "设置失败" as a
  // refused call.
  if (client) error = client->ignoreGroupPushNotification(imGroup_.groupId, ignore);
  else error = sys::Error{"kits", 0, {}};
  hideHud();
  closeWaitView();
  // The record keeps the opposite sense of the argument: ignoring true stores enabled false. After
  // a failure the old setting stays.
  if (!error) imGroup_.isPushNotificationEnabled = !ignore;
  showHint(error ? "设置失败" : "设置成功");
}

void ZQVChatGroupDetailViewController::clearAction() {
  std::weak_ptr<ZQVChatGroupDetailViewController> weak = self<ZQVChatGroupDetailViewController>();
  ZQVUIAlertView::showViewController(
      self<ZQVChatGroupDetailViewController>(),
      [weak](long, long buttonIndex) {
        auto me = weak.lock();
        // Index 1 is "确定"; cancelling, or a screen closed in the meantime, clears nothing.
        if (!me || buttonIndex != 1) return;
        // The chat screen below owns the conversation and empties it (the messaging group id goes
        // under "groupId", as the class details screen posts it).
        sys::NotificationCenter::defaultCenter().post("RemoveAllMessages", nullptr,
                                                      sys::Json{{"groupId", me->imGroup_.groupId}});
      },
      0, "", "取消", "删除此聊天记录", std::vector<std::string>{"确定"});
}

void ZQVChatGroupDetailViewController::exitAction() {
  // This alert and the one for dissolving share a delegate method, and both lead to quitGroup.
  quitAlert_ = std::make_shared<ui::AlertView>(
      "退出该群", "退出该群将失去与大家的联系\n确定退出吗？",
      std::static_pointer_cast<ui::AlertViewDelegate>(self<ZQVChatGroupDetailViewController>()), "取消",
      std::vector<std::string>{"确定"});
  quitAlert_->show();
}

void ZQVChatGroupDetailViewController::dissolveAction() {
  // The right is checked at the tap too, since zqvGroup_ may have been replaced after the footer
  // was built.
  if (!zqvGroup_ || !GroupRights::mayDissolve(*zqvGroup_)) return;
  quitAlert_ = std::make_shared<ui::AlertView>(
      "解散该群", "解散该群将失去与大家的联系\n确定解散吗？",
      std::static_pointer_cast<ui::AlertViewDelegate>(self<ZQVChatGroupDetailViewController>()), "取消",
      std::vector<std::string>{"确定"});
  quitAlert_->show();
}

void ZQVChatGroupDetailViewController::alertViewClickedButtonAtIndex(ui::AlertView&, int buttonIndex) {
  if (buttonIndex == 1) quitGroup();
}

void ZQVChatGroupDetailViewController::quitGroup() {
  // quitting_ keeps a second confirmation from sending the request twice; both answers clear it.
  if (!zqvGroup_ || quitting_) return;
  // Leaving and dissolving send the same request, and only the wording differs. The word is fixed
  // here so that the wait text, such as "解散群组....", and the failure hint agree.
  const std::string word = GroupRights::mayDissolve(*zqvGroup_) ? "解散" : "退出";
  quitting_ = true;
  showWaitWithMessage(word + "群组....");
  auto me = self<ZQVChatGroupDetailViewController>();
  // Held separately, because an update notice may swap zqvGroup_ during the request; the group
  // removed must be the one that was sent.
  auto group = zqvGroup_;
  ZQVQuitGroupRequest::quitGroupRequestNetWork()->quitGroupAction(
      [me, group, asker = Asker()](const sys::Json&) {
        me->quitting_ = false;
        me->closeWaitView();
        // The group leaves the list of the parent who left it: another parent signed in by now
        // keeps theirs.
        if (asker.stillSignedIn()) ZQVChatManager::sharedInstance()->removeGroupWithGroup(group);
        // Outside the sign-in test, so the screen is left after a success whoever is signed in by
        // then.
        ZQVGroupListViewController::popToGroupList(me->navigationController());
      },
      [me, word](const sys::Error&) {
        // Clears the flag and leaves the group in the list, so the user can try again from the
        // same screen.
        me->quitting_ = false;
        me->closeWaitView();
        me->showHint(word + "群组失败");
      },
      sys::Json{{"userId", GroupRights::signedInUserId()}, {"groupId", group->groupId}});
}

std::optional<bool> ZQVChatGroupDetailViewController::textFieldShouldReturn(ui::TextField&) {
  modifNickName();
  // The return key's work is done by then: modifNickName has already put the keyboard away and
  // started any save.
  return false;
}

void ZQVChatGroupDetailViewController::touchesBegan(const ui::Touches& touches, const ui::Event& event) {
  // A touch outside the field ends editing and saves; the base class still gets the touch
  // afterwards.
  modifNickName();
  BaseTableViewController::touchesBegan(touches, event);
}

void ZQVChatGroupDetailViewController::leftBackNavBar() {
  // Puts the keyboard away without calling modifNickName, so going back starts no save.
  if (nickNameField_) nickNameField_->resignFirstResponder();
  removeViewAddData();
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

ui::TableViewCellPtr ZQVChatGroupDetailViewController::tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                                      const ui::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<ChatGroupDetailCell>(tableView.dequeueReusableCellWithIdentifier("Cell"));
  if (!cell) cell = std::make_shared<ChatGroupDetailCell>();
  // Set on each pass, for reused cells as well as new ones. The cell is handed a pointer to this
  // screen's own imGroup_, not a copy made here.
  cell->setDelegate(std::static_pointer_cast<ChatGroupDetailCellDelegate>(self<ZQVChatGroupDetailViewController>()));
  cell->showCellWithEMGruop(&imGroup_, zqvGroup_, indexPath);
  // Row 2 holds the nickname. The field is noted again each time the row is drawn, since a reused
  // cell may bring another field and modifNickName must read the visible one. It can be asked for
  // only after the cell has been filled.
  if (indexPath.section == 0 && indexPath.row == 2 && cell->cellField()) {
    nickNameField_ = cell->cellField();
    nickNameField_->setDelegate(std::static_pointer_cast<ui::TextFieldDelegate>(self<ZQVChatGroupDetailViewController>()));
    nickNameField_->setReturnKeyType(ui::ReturnKeyType::Done);
  }
  return cell;
}

std::optional<double> ZQVChatGroupDetailViewController::tableViewHeightForRowAtIndexPath(ui::TableView&,
                                                                                       const ui::IndexPath& indexPath) {
  // Row 3, which opens the member list, is the tall one.
  return indexPath.section == 0 && indexPath.row == 3 ? 104.0 : 44.0;
}

std::optional<double> ZQVChatGroupDetailViewController::tableViewHeightForHeaderInSection(ui::TableView&, int section) {
  // Must match the views made below: none for section 0 and one 20 points high for the others.
  return section == 0 ? 0.0 : 20.0;
}

ui::ViewPtr ZQVChatGroupDetailViewController::tableViewViewForHeaderInSection(ui::TableView&, int section) {
  if (section == 0) return nullptr;
  const double width = sys::Device::screenWidth();
  auto header = std::make_shared<ui::View>(ui::Rect(0, 0, width, 20));
  header->setBackgroundColor(ui::Color::clear());
  // Two hairlines half a point high; the second starts at 19.5 and so ends exactly at the header's
  // lower edge of 20.
  for (double y : {0.0, 19.5}) {
    auto line = std::make_shared<ui::View>(ui::Rect(0, y, width, 0.5));
    line->setBackgroundColor(ui::Color::rgb256(204, 204, 204));
    header->addSubview(line);
  }
  // A plain list keeps the header over the rows passing under it: a tap there is meant for them.
  header->setUserInteractionEnabled(false);
  return header;
}

void ZQVChatGroupDetailViewController::tableViewDidSelectRowAtIndexPath(ui::TableView& tableView,
                                                                        const ui::IndexPath& indexPath) {
  tableView.deselectRowAtIndexPath(indexPath, false);
  // Any row tap first ends editing and saves the nickname, before the row's own action. For row 2
  // the field is then given the focus again.
  modifNickName();
  auto navigation = navigationController();
  if (indexPath.section == 0 && indexPath.row == 0) {
    auto own = ownMember();
    // Only a manager may rename the group; for others the row does nothing and shows no hint.
    if (!own || !own->isManager || !zqvGroup_ || !navigation) return;
    auto editor = std::make_shared<ZQVModifyGroupNameViewController>();
    editor->setZqvGroup(zqvGroup_);
    editor->setBackTitle("群资料");
    navigation->pushViewController(editor, true);
  } else if (indexPath.section == 0 && indexPath.row == 2) {
    // Null until row 2 has been drawn for the first time.
    if (nickNameField_) nickNameField_->becomeFirstResponder();
  } else if (indexPath.section == 0 && indexPath.row == 3) {
    if (zqvGroup_ && navigation)
      navigation->pushViewController(ZQVGroupMembersListVIewController::initWithGroup(zqvGroup_), true);
  } else if (indexPath.section == 1 && indexPath.row == 1) {
    clearAction();
  }
}
