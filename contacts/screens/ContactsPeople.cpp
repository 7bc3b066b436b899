#include "contacts/screens/ContactsPeople.h"

#include "accounts/ZQVLoginUserInfoModel.h"
#include "accounts/ZQVUserInfoModel.h"
#include "accounts/ZQVUserInformation.h"
#include "foundation/FoundationHooks.h"
#include "groups/ZQVClassMemberModel.h"
#include "sys/Json.h"
#include "sys/Text.h"

namespace contacts_people {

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
