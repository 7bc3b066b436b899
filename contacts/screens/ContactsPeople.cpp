#include "contacts/screens/ContactsPeople.h"

#include "accounts/ZQVLoginUserInfoModel.h"
#include "accounts/ZQVUserInfoModel.h"
#include "accounts/ZQVUserInformation.h"
#include "foundation/FoundationHooks.h"
#include "groups/ZQVChatGroupMembersModel.h"
#include "groups/ZQVClassMemberModel.h"
#include "sys/Json.h"
#include "sys/Text.h"

namespace contacts_people {

std::shared_ptr<ZQVUserInfoModel> userInfoFromClassMember(const ZQVClassMember& member) {
  auto user = std::make_shared<ZQVUserInfoModel>();
  user->userId = member.userID;
  user->avatar = member.avatar;
  user->sex = member.sex;
  user->userType = member.userType;
  user->isImUser = member.isImUser;
  user->realName = member.realName;
  user->mobile = member.mobile;
  user->relationid = member.relation;
  user->relationName =
      member.relation.empty() ? "" : ZQVChatGroupMembersModel::relationWithRelationID(sys::intValue(member.relation));
  user->isChargeUser = member.isMaster ? "1" : "0";
  user->subjects = member.subjects;
  return user;
}

sys::Json relationEntryOf(const ZQVClassMember& parent) {
  return sys::Json{{"userId", parent.userID},   {"userType", parent.userType}, {"realName", parent.realName},
                   {"mobile", parent.mobile},   {"avatar", parent.avatar},     {"isImUser", parent.isImUser},
                   {"relation", parent.relation}, {"sex", parent.sex}};
}

std::string entryText(const sys::Json& entry, const char* key) {
  if (!entry.is_object()) return "";
  auto it = entry.find(key);
  if (it == entry.end() || it->is_null()) return "";
  return sys::describe(*it);
}

std::shared_ptr<ZQVUserInfoModel> userInfoFromRelation(const sys::Json& entry) {
  auto user = std::make_shared<ZQVUserInfoModel>();
  user->userId = entryText(entry, "userId");
  user->userType = entryText(entry, "userType");
  user->realName = entryText(entry, "realName");
  user->mobile = entryText(entry, "mobile");
  user->avatar = entryText(entry, "avatar");
  user->isImUser = entryText(entry, "isImUser");
  user->relationid = entryText(entry, "relation");
  user->sex = entryText(entry, "sex");
  return user;
}

bool signedInIsTeacher() {
  auto user = ZQVUserInformation::loginUser();
  return user && str(user->userType) == "T";
}

void track(const char* event) {
  if (foundationHooks().analyticsEvent) foundationHooks().analyticsEvent(event);
}

}  // namespace contacts_people
