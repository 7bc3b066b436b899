#pragma once
#include <memory>
#include <optional>
#include <string>

class ZQVUserInfoModel;

// Short records of other users (name, avatar, phone number, type, sex, messaging flag, status) in
// the signed-in user's chat database, so a chat partner can be named and shown without asking the
// service each time. A row answers for one day after its last write.
class ZQVSimpleUserInfoDB {
 public:
  static constexpr double kFreshSeconds = 86400;

  // Makes "tbl_simpleUser" when missing; true when it exists or was made.
  static bool createTableOrColumnWithSimpleUsers();
  // Nothing when the table cannot be read.
  static std::optional<bool> checkSimpleUsersExistWithSimpleUserID(const std::string& userId);
  // The stored record while its row is fresh; null for no row or an older one.
  static std::shared_ptr<ZQVUserInfoModel> loadUserInfoWithUserID(const std::string& userId);
  // Updates the row of the record's user id, or inserts one; a null record is ignored, and nothing is
  // written when the row cannot be looked for.
  static bool insertOrUpdateUserInfo(const std::shared_ptr<ZQVUserInfoModel>& user);
  static bool insertSimpleUser(const ZQVUserInfoModel& user);
  static bool updateSimpleUser(const ZQVUserInfoModel& user);
  // False for an empty id, "null" or "(null)".
  static bool removeUserInfoWithUserID(const std::string& userId);
};
