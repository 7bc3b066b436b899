#pragma once
#include <memory>

#include "accounts/ZQVUserInfoModel.h"

// The record of a user who can sign in: the signed-in user, each of a parent's children, the
// parent accounts of a student.
class ZQVLoginUserInfoModel : public ZQVUserInfoModel {
 public:
  ZQVLoginUserInfoModel() = default;
  // Reads the general keys and this record's own, writes the user-info table and fills up.
  static std::shared_ptr<ZQVLoginUserInfoModel> initDictionary(const sys::Json& dictionary);

  // Fills only this record's own fields; inherited ones the reply lacked stay unset.
  void fillUp() override;

  Text passwd;    // MD5 text of the password, as the server keeps it ("password")
  Text userName;  // replaced by the account typed at sign-in in the signed-in record
  sys::Json userages = nullptr;  // the age groups followed, the reply's array as it is ("ages")
  Text dataOrigin;               // "10" QQ, "11" WeChat, "12" Weibo
  // The user's own secret for the messaging service, issued by the service with the user's data
  // ("imPassword"); never shown, logged or kept in plain settings.
  Text imPassword;

  // The age groups joined with ",".
  std::string joinedAges() const;
};
