/*
 * Turns a group command's extension dictionary into one step of a join application and words it
 * for the signed-in user. The factories copy the fields, then fillTexts asks
 * ZQVChatManager::groupApplyType for the kind of step and sets sendItsMe and allMsg from it.
 * groupRecordInfoWithRecord works the text out afresh for a list and leaves the given record
 * unchanged.
 */
#include "groups/ZQVChatRecords.h"

#include "foundation/ZQVBaseModel.h"
#include "groups/ZQVChatManager.h"
#include "sys/Json.h"
#include "sys/Text.h"

namespace chat_records_detail {

// A reply field as the models keep it: its text, empty when missing or not a plain value.
std::string text(const sys::Json& dictionary, const char* key) {
  const sys::Json value = ZQVBaseModel::convertToString(dictionary, key);
  return value.is_string() ? value.get<std::string>() : "";
}

// Puts the values in place of the "%@" marks from left to right: "我已同意%@加入%@群" with "A" and "B"
// gives "我已同意A加入B群". Marks left when the values run out stay in the text; surplus values are
// dropped.
std::string fill(const char* format, std::initializer_list<std::string> values) {
  std::string out;
  auto value = values.begin();
  for (const char* p = format; *p; ++p) {
    if (p[0] == '%' && p[1] == '@' && value != values.end()) {
      out += *value++;
      ++p;
    } else {
      out += *p;
    }
  }
  return out;
}

}  // namespace chat_records_detail

using chat_records_detail::fill;
using chat_records_detail::text;

std::shared_ptr<ZQVChatAddGroupsModel> ZQVChatAddGroupsModel::addGroupsWithMessageExt(const sys::Json& ext) {
  if (!ext.is_object() || ext.empty()) return nullptr;
  return initWithMessageExt(ext);
}

std::shared_ptr<ZQVChatAddGroupsModel> ZQVChatAddGroupsModel::initWithMessageExt(const sys::Json& ext) {
  if (!ext.is_object()) return nullptr;
  auto record = std::make_shared<ZQVChatAddGroupsModel>();
  record->userID = text(ext, "fromUserId");
  record->realName = text(ext, "fromUserName");
  record->avatar = text(ext, "fromAvatar");
  record->groupID = text(ext, "groupId");
  record->groupName = text(ext, "groupName");
  record->addStatus = ext.contains("addStatus") ? sys::describe(ext["addStatus"]) : "4";
  record->reason = text(ext, "reason");
  record->actionID = text(ext, "action");
  // Actions "10", "11" and "12" all add "1", so an application and its answer share an ID:
  // applicant "7", group "20" and action "12" give "7201".
  record->recordID = record->userID + record->groupID + record->actionID.substr(0, 1);
  record->fillTexts();
  return record;
}

void ZQVChatAddGroupsModel::fillTexts() {
  switch (ZQVChatManager::groupApplyType(*this)) {
    case 1: sendItsMe = "1"; allMsg = fill("我已申请加入%@群", {groupName}); break;
    case 2: sendItsMe = "1"; allMsg = fill("我已同意%@加入%@群", {realName, groupName}); break;
    case 3: sendItsMe = "1"; allMsg = fill("我已拒绝%@加入%@群", {realName, groupName}); break;
    case 4: sendItsMe = "2"; allMsg = fill("%@申请加入%@群", {realName, groupName}); break;
    // The applicant is the reader here, so the text names "管理员" and not realName, which holds the
    // applicant's own name.
    case 5: sendItsMe = "2"; allMsg = fill("%@同意你加入%@群", {"管理员", groupName}); break;
    case 6: sendItsMe = "2"; allMsg = fill("%@拒绝你加入%@群", {"管理员", groupName}); break;
    default: sendItsMe.clear(); allMsg.clear(); break;
  }
}

std::string ZQVChatAddGroupsModel::groupRecordInfoWithRecord(const ZQVChatAddGroupsModel& record) {
  const int type = ZQVChatManager::groupApplyType(record);
  if (type == 4) return fill("申请加入%@群", {record.groupName});
  if (type == 7) return "";
  // fillTexts writes into its record, so it runs on a copy; this also serves records whose allMsg
  // was never filled.
  ZQVChatAddGroupsModel copy = record;
  copy.fillTexts();
  return copy.allMsg;
}
