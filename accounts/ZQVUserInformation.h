#pragma once
#include <memory>
#include <mutex>

class ZQVLoginUserInfoModel;

// Holder of the signed-in user for the whole process.
class ZQVUserInformation {
 public:
  static std::shared_ptr<ZQVUserInformation> synchronousInfo();
  // The signed-in user, rebuilt from the stored sign-in data when none is in memory; nothing when
  // nobody is signed in. A remembered password that differs from the record's signs the user out.
  static std::shared_ptr<ZQVLoginUserInfoModel> loginUser();
  // Clears the signed-in user, in memory and in the stored sign-in data.
  static void outLogin();
  // Lets the server layer ask for the signed-in user (call once at start-up).
  static void registerServerHooks();

  // The record held in memory; never rebuilds.
  std::shared_ptr<ZQVLoginUserInfoModel> loginUserInfo() const;
  void setLoginUserInfo(std::shared_ptr<ZQVLoginUserInfoModel> user);

 private:
  mutable std::recursive_mutex mutex_;
  std::shared_ptr<ZQVLoginUserInfoModel> loginUserInfo_;
};
