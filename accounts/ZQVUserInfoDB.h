#pragma once
#include <memory>
#include <string>
#include <vector>

class ZQVUserInfoModel;

// USERINFO_TABLE of the reference database: per user id, the last known type, name, mobile,
// avatar and sex of every user record built from a reply. Every value is a bound argument; a
// missing database makes writes answer false and reads answer nothing.
class ZQVUserInfoDB {
 public:
  // Makes the table when it is missing; true only when it made it.
  static bool create();
  // Updates the user's row when there is one, else adds it; writes nothing (false) when the look for
  // the row fails.
  static bool addItemUser(ZQVUserInfoModel& user);
  static bool addItem(ZQVUserInfoModel& user);
  static bool updateItem(ZQVUserInfoModel& user);
  // A general record with the six columns of the user's last row; nothing without one.
  static std::shared_ptr<ZQVUserInfoModel> getItem(const std::string& userId);
  static std::vector<std::shared_ptr<ZQVUserInfoModel>> getArray();
  static bool deleteItem(const std::string& userId);
};
