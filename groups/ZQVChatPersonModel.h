#pragma once
#include <memory>
#include <string>
#include <vector>

#include "foundation/ZQVBaseModel.h"
#include "sys/JsonFwd.h"

struct CTLinkmanMode;

// The one record of a person the friend features pass around: a user from a person, stranger or
// friend-list reply, a friend or phone contact of the contact table, or a friend request of the
// friend-request table.
struct ZQVChatPersonModel : ZQVBaseModel {
  std::string userId{};  // also the person's messaging user name
  std::string userType{};  // "T" teacher, "G" parent, "S" student
  std::string sex{};
  std::string realName{};  // "暂无姓名" when the source has none
  std::string mobile{};
  std::string avatar{};
  std::string isImUser{};  // "1" for a user of the messaging service
  int status = 1;
  // "1" friend, "2" messaging user but no friend, "0" neither; set when the contact table stores it.
  std::string statusWithMe{};
  std::string isFromFriendList{};  // "1" the service's friend list, "0" the phone's contacts
  // Friend-request state, "1" to "6": 1 I asked, 2 I agreed, 3 I refused, 4 this person asks,
  // 5 this person agreed, 6 this person refused.
  std::string addStatus{};
  std::string reason{};
  std::string time{};  // the request row's last change, "yyyy-MM-dd HH:mm:ss"

  // The request's one-line summary, worked out from addStatus and realName on every read.
  std::string allMsg() const;
  // The shorter line under the name in a request row.
  static std::string personInfoWithPerson(const ZQVChatPersonModel& person);

  // Null unless `dictionary` is an object with at least one key.
  static std::shared_ptr<ZQVChatPersonModel> personWithDic(const sys::Json& dictionary);
  // Null when `dictionary` is not an object; missing keys give empty texts.
  static std::shared_ptr<ZQVChatPersonModel> initWithPersonDic(const sys::Json& dictionary);

  // The records of a reply list, each marked with the list flag (1 friends, 0 phone contacts) and
  // stored in the contact table; empty (and nothing stored) when no element made a record.
  static std::vector<std::shared_ptr<ZQVChatPersonModel>> personListWithArray(const sys::Json& array, int saveTo);
  // Stores phone-book entries as phone contacts; an entry without a name is given "暂无姓名".
  static void personListWithCTLinkmanModes(const std::vector<std::shared_ptr<CTLinkmanMode>>& entries);
  // Rows ("userId", "userType", "sex", "name", "mobile", "headPic", "isImUser", "statusWithMe",
  // "isFromFriendList") in letter sections; an empty list for no records.
  static sys::Json personListWithPersons(const std::vector<std::shared_ptr<ZQVChatPersonModel>>& persons);
  // {"老师": teachers in input order} first, then the letter sections of everyone else.
  static sys::Json teacherListWithTeachers(const std::vector<std::shared_ptr<ZQVChatPersonModel>>& persons);
  // The row of one record, as the two lists above build it.
  static sys::Json rowWithPerson(const ZQVChatPersonModel& person);
};
