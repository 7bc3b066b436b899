/*
 * Supplies the group-name parts of the shared text editor: its texts, the starting name, the
 * permission check, the request and the local update.
 */
#include "groups/screens/ZQVModifyGroupNameViewController.h"

#include "groups/ZQVChatGroupMembersModel.h"
#include "groups/ZQVChatGroupModel.h"
#include "groups/ZQVChatManager.h"
#include "groups/ZQVGroupRequests.h"
#include "groups/screens/GroupRights.h"
#include "sys/Json.h"

GroupTextEditorViewController::Texts ZQVModifyGroupNameViewController::texts() const {
  return {"群名称", "请输入群名称", "班级名称不能超出15个字符", "修改群名称...."};
}

std::string ZQVModifyGroupNameViewController::startText() const { return zqvGroup_ ? zqvGroup_->groupName : ""; }

// An empty string means the rename is allowed. The right is judged from the signed-in user's own
// member record in this group, and a missing group is refused.
std::string ZQVModifyGroupNameViewController::refusal() const {
  if (!zqvGroup_) return "只有群管理员可以修改群名称";
  auto own = ZQVChatGroupMembersModel::memberWithUserID(GroupRights::signedInUserId(), zqvGroup_->groupId);
  return GroupRights::mayRename(*zqvGroup_, own.get()) ? "" : "只有群管理员可以修改群名称";
}

// Needs a group, which refusal() checks for. `done` gets nullopt on success and the error
// otherwise.
void ZQVModifyGroupNameViewController::send(const std::string& text, Done done) {
  ZQVModifyGroupNameRequest::modifyGroupNameRequestNetWork()->modifyGroupNameAction(
      [done](const sys::Json&) { done(std::nullopt); }, [done](const sys::Error& error) { done(error); },
      sys::Json{{"userId", GroupRights::signedInUserId()}, {"groupId", zqvGroup_->groupId}, {"groupName", text}});
}

// The closure holds the group and a copy of the text, so it does not need the screen. Nothing
// changes until it is run.
GroupTextEditorViewController::Store ZQVModifyGroupNameViewController::storeAction(const std::string& text) const {
  return [group = zqvGroup_, text] {
    group->groupName = text;
    ZQVChatManager::sharedInstance()->updateGroupWithGroup(group);
  };
}
