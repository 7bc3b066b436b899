/*
 * Builds the record of a user who can sign in: general keys first, then the table write, then the
 * keys of this record alone. The order decides what each step can see.
 */
#include "accounts/ZQVLoginUserInfoModel.h"

#include "accounts/ZQVUserInfoDB.h"
#include "sys/Text.h"

std::shared_ptr<ZQVLoginUserInfoModel> ZQVLoginUserInfoModel::initDictionary(const sys::Json& dictionary) {
  auto user = std::make_shared<ZQVLoginUserInfoModel>();
  user->readDictionary(dictionary);
  // Runs before the defaults are filled and before the four texts below are read, so the table
  // write cannot count on either.
  ZQVUserInfoDB::addItemUser(*user);
  user->fillUp();
  readText(dictionary, "password", user->passwd);
  readText(dictionary, "userName", user->userName);
  readText(dictionary, "dataOrigin", user->dataOrigin);
  readText(dictionary, "imPassword", user->imPassword);
  if (dictionary.is_object() && dictionary.contains("ages")) user->userages = dictionary["ages"];
  user->fillUp();
  return user;
}

void ZQVLoginUserInfoModel::fillUp() {
  if (!passwd) passwd = "";
  if (!userName) userName = "0";
  if (!account) account = "";
  if (!dataOrigin) dataOrigin = "";
}

std::string ZQVLoginUserInfoModel::joinedAges() const {
  std::string out;
  if (!userages.is_array()) return out;
  // The comma goes in front of an age once there is text before it: 3 and 4 give "3,4". Anything
  // but an array gives the empty text.
  for (const auto& age : userages) out += (out.empty() ? "" : ",") + sys::describe(age);
  return out;
}
