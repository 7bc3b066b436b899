// The class member model's user record of a member: an account record, so it is built here, above
// accounts, rather than with the rest of the model.
#include "accounts/ZQVUserInfoModel.h"
#include "groups/ZQVClassMemberModel.h"
#include "sys/Text.h"

std::shared_ptr<ZQVUserInfoModel> ZQVClassMemberModel::userInfoFromClassMember(
    const std::shared_ptr<ZQVClassMember>& member) {
  if (!member) return nullptr;
  auto user = std::make_shared<ZQVUserInfoModel>();
  user->userId = member->userID;
  user->avatar = member->avatar;
  user->sex = member->sex;
  user->userType = member->userType;
  user->isImUser = member->isImUser;
  user->isChargeUser = std::string(1, member->isMaster ? '1' : '0');
  user->realName = member->realName;
  user->mobile = member->mobile;
  user->relationid = member->relation;
  user->relationName = ZQVUserInfoModel::relationWithRelationID(sys::intValue(member->relation));
  return user;
}
