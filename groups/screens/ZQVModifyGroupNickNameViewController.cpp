/*
 * Fills in the shared text editor for a member's nickname in one group. The hooks all work on
 * member_: it gives the starting text, decides whether the edit is allowed, names the group in the
 * request and takes the new nickname when the store closure runs.
 */
#include "groups/screens/ZQVModifyGroupNickNameViewController.h"

#include "groups/ZQVChatGroupMemberDB.h"
#include "groups/ZQVChatGroupMembersModel.h"
#include "groups/ZQVGroupRequests.h"
#include "groups/screens/GroupRights.h"
#include "sys/Json.h"
#include "ui/NavigationController.h"

void ZQVModifyGroupNickNameViewController::viewDidLoad() {
  GroupTextEditorViewController::viewDidLoad();
  if (auto navigation = navigationController()) navigation->setNavigationBarHidden(false, true);
}

void ZQVModifyGroupNickNameViewController::viewWillDisappear(bool animated) {
  GroupTextEditorViewController::viewWillDisappear(animated);
  if (nameField()) nameField()->resignFirstResponder();
}

GroupTextEditorViewController::Texts ZQVModifyGroupNickNameViewController::texts() const {
  return {"我在本群的昵称", "请输入昵称", "昵称不能超出15个字符", "修改名称绑定...."};
}

std::string ZQVModifyGroupNickNameViewController::startText() const { return member_ ? member_->groupNickName : ""; }

// An empty string means the edit is allowed. The check for an empty userId matters: without it, a
// record with no id would match an empty signed-in id.
std::string ZQVModifyGroupNickNameViewController::refusal() const {
  return member_ && !member_->userId.empty() && member_->userId == GroupRights::signedInUserId()
             ? ""
             : "只能修改自己的群昵称";
}

void ZQVModifyGroupNickNameViewController::send(const std::string& text, Done done) {
  // The record is the user's own (checked above): the signed-in id is what goes out.
  ZQVModifyGroupNickNameRequest::modifyGroupNickNameRequestNetWork()->modifyGroupNickNameAction(
      [done](const sys::Json&) { done(std::nullopt); }, [done](const sys::Error& error) { done(error); },
      sys::Json{{"userId", GroupRights::signedInUserId()}, {"groupId", member_->groupId}, {"groupNickName", text}});
}

// The closure shares ownership of the record and copies the text, so it can run without the
// screen. The record is changed first because the table update takes its values from it.
GroupTextEditorViewController::Store ZQVModifyGroupNickNameViewController::storeAction(const std::string& text) const {
  return [member = member_, text] {
    member->groupNickName = text;
    ZQVChatGroupMemberDB::updateMemberNickNameWithMember(*member);
  };
}
