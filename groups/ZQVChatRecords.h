#pragma once
#include <memory>
#include <string>

#include "groups/ZQVChatPersonModel.h"
#include "sys/JsonFwd.h"

// One step of an application to join a group, as a "group_msg" command carries it: the
// application ("10"), its acceptance ("11") or its refusal ("12"). `userID`, `realName` and
// `avatar` always describe the applicant, whoever sent the step.
struct ZQVChatAddGroupsModel {
  std::string userID{};
  std::string realName{};
  std::string avatar{};
  std::string groupID{};
  std::string groupName{};
  std::string addStatus{};  // as the message gave it; "4" when it gave none
  std::string reason{};
  std::string recordID{};   // applicant, group and the action's first character, joined
  std::string actionID{};   // "10" applied, "11" agreed, "12" refused
  std::string allMsg{};     // the step as the signed-in user reads it
  std::string sendItsMe{};  // "1" my own step, "2" someone else's, empty for other actions
  std::string time{};       // the row's modifTime, when read from the table

  // The record of a command's extension dictionary; null for an empty or non-object one.
  static std::shared_ptr<ZQVChatAddGroupsModel> addGroupsWithMessageExt(const sys::Json& ext);
  static std::shared_ptr<ZQVChatAddGroupsModel> initWithMessageExt(const sys::Json& ext);
  // The list text of a record ("申请加入%@群" for someone's application to my group).
  static std::string groupRecordInfoWithRecord(const ZQVChatAddGroupsModel& record);
  // Works out sendItsMe and allMsg from the apply type.
  void fillTexts();
};
