#pragma once
#include <string>

#include "foundation/ZQVBaseModel.h"
#include "sys/JsonFwd.h"

// The record of a user who can sign in, read from the "data" of a sign-in reply.
class ZQVLoginUserInfoModel : public ZQVBaseModel {
 public:
  explicit ZQVLoginUserInfoModel(const sys::Json& dictionary);

  std::string userId;
  std::string avatar;
  std::string passwd;    // MD5 text of the password, as the server keeps it
  std::string userages;  // the age groups the user follows, joined with ","
};
