#pragma once
#include <memory>
#include <string>

#include "sys/JsonFwd.h"

// A person of the chat screens: a contact, or the other side of a friend request.
struct ZQVChatPersonModel {
  std::string userId;
  std::string realName;
  std::string headPortrait;
  // Friend-request state: "4" a request from this person arrived, "5" this person accepted my
  // request, "6" this person refused it, "2" I accepted this person's request.
  std::string addStatus;
  std::string reason;
  std::string isFromFriendList;  // "1" for friends

  // A person from the "data" of a user-information reply; every missing field is empty.
  static std::shared_ptr<ZQVChatPersonModel> initDictionary(const sys::Json& data);
};

// An application to join a group, or its answer, as a "group_msg" command carries it.
struct ZQVChatAddGroupsModel {
  std::string userID;  // the applicant
  std::string fromUserName;
  std::string fromAvatar;
  std::string groupId;
  std::string groupName;
  std::string reason;
  std::string actionID;  // "10" applied, "11" agreed, "12" refused

  // The record of a command's extension dictionary; null for an empty or non-object one.
  static std::shared_ptr<ZQVChatAddGroupsModel> addGroupsWithMessageExt(const sys::Json& ext);
};
