#include "groups/ZQVChatRecords.h"

#include "foundation/ZQVBaseModel.h"
#include "sys/Json.h"

namespace {

// A reply field as the models keep it: its text, empty when missing or not a plain value.
std::string text(const sys::Json& dictionary, const char* key) {
  const sys::Json value = ZQVBaseModel::convertToString(dictionary, key);
  return value.is_string() ? value.get<std::string>() : "";
}

}  // namespace

std::shared_ptr<ZQVChatPersonModel> ZQVChatPersonModel::initDictionary(const sys::Json& data) {
  auto person = std::make_shared<ZQVChatPersonModel>();
  if (!data.is_object()) return person;
  person->userId = text(data, "userId");
  person->realName = text(data, "realName");
  person->headPortrait = text(data, "headPortrait");
  return person;
}

std::shared_ptr<ZQVChatAddGroupsModel> ZQVChatAddGroupsModel::addGroupsWithMessageExt(const sys::Json& ext) {
  if (!ext.is_object() || ext.empty()) return nullptr;
  auto record = std::make_shared<ZQVChatAddGroupsModel>();
  record->userID = text(ext, "fromUserId");
  record->fromUserName = text(ext, "fromUserName");
  record->fromAvatar = text(ext, "fromAvatar");
  record->groupId = text(ext, "groupId");
  record->groupName = text(ext, "groupName");
  record->reason = text(ext, "reason");
  record->actionID = text(ext, "action");
  return record;
}
