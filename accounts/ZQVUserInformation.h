#pragma once
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "sys/JsonFwd.h"

class ZQVLoginUserInfoModel;
class ZQVUserInfoModel;
class ZQVUserInformationRequest;
class ZQVClassInitRequest;
class ZQVOneKeyAddGroupRequest;
namespace sys {
class DispatchQueue;
}

// The signed-in user for the whole process, and what follows a sign-in and a sign-out: the record
// is rebuilt from the stored sign-in data, refreshed from the service, the push device token is
// registered, the messaging login and the other follow-ups start, and the sign-in notifications
// go out. The record is reached from the main loop and from this class's queue, under one lock.
class ZQVUserInformation : public std::enable_shared_from_this<ZQVUserInformation> {
 public:
  ZQVUserInformation();
  ~ZQVUserInformation();

  static std::shared_ptr<ZQVUserInformation> synchronousInfo();
  // Forgets the shared instance and its request objects (between tests).
  static void resetShared();
  // The signed-in user; nothing when nobody is signed in. On the main loop it is rebuilt from the
  // stored data when none is in memory; other threads get the record in memory as it stands (the
  // main loop loads it at launch and at sign-in).
  static std::shared_ptr<ZQVLoginUserInfoModel> loginUser();
  // The signed-in user's child of that user id in the record as it is now; nothing when nobody is
  // signed in or the record has no such child. A re-read replaces the children's objects: a screen
  // keeps a child's id and asks for the child here each time it uses it.
  static std::shared_ptr<ZQVLoginUserInfoModel> loginUserChild(const std::string& childId);
  // The record's child of `child`'s id as the record is now; `child` itself while the record has
  // none of its id (a child not in the record yet, or let go meanwhile).
  static std::shared_ptr<ZQVUserInfoModel> currentChild(const std::shared_ptr<ZQVUserInfoModel>& child);
  // Rebuilds the record from the stored data; a stored password that differs from the record's
  // signs the user out at once. Main loop only.
  static void loginUserDefaultsRead();
  // Stores a sign-in or user-information reply ("result" 1) and rebuilds the record.
  static void userInformationSucceed(const sys::Json& reply);
  // Makes the record from a user object, in memory only. The sign-in follow-ups are then owed
  // until they run.
  static void userInforMationDic(const sys::Json& user);
  // The sign-in follow-ups: notifications, device token, drawer closed, and 5 s later the
  // messaging login, the notices fetch 3 s after that, the group list and the discovery check.
  static void loginSucceed();
  // The follow-ups, when a user made in memory has not had them yet (a road leaving a
  // registration some other way than through its success page).
  static void loginSucceedIfOwed();
  static void userInformationChangeNotificationCenter();
  static void userTransformHeadPortraitChangeNotificationCenter();
  static void requestDeviceTokenRequest();
  static void requestClassInit();
  static void requestInformation();
  // Refreshes the record from "/04/2"; `completion` runs on the main loop after the reply (also
  // after a failure), never when nobody is signed in.
  static void requestInformation(std::function<void()> completion);
  // Signs the user out: the service is told (with the device token), the stored user data and the
  // record are cleared, the notifications go out and the drawer closes. The stored account and
  // password stay.
  static void outLogin();
  static void synchronizationSys();
  static void synchronousUserClassGroup();
  // Tells the screens showing the signed-in user's record that it changed: kRecordChanged is posted
  // on the main loop, after the change, from whichever thread made it.
  static void recordChanged();
  // Lets the server layer ask for the signed-in user (call once at start-up).
  static void registerServerHooks();

  // The record held in memory; never rebuilds.
  std::shared_ptr<ZQVLoginUserInfoModel> loginUserInfo() const;
  void setLoginUserInfo(std::shared_ptr<ZQVLoginUserInfoModel> user);

  // The sign-in notification names.
  static const char* const kLoginComplete[6];
  static const char* const kTransformHeadPortrait[6];
  static constexpr const char* kLoginLogout = "HOMESCHOOL_LOGINLOGOUT";
  // The signed-in user's record changed: read again (a sign-in, a refresh, a sign-out), or changed
  // in place by an answer (a child bound, made, let go or edited, a name or a number saved).
  static constexpr const char* kRecordChanged = "ZQVUSERINFORMATION_RECORDCHANGED";

 private:
  void userLoginSucced();

  std::shared_ptr<sys::DispatchQueue> ioQueue_;
  mutable std::recursive_mutex mutex_;
  std::shared_ptr<ZQVLoginUserInfoModel> loginUserInfo_;
  std::shared_ptr<ZQVUserInformationRequest> informationRequest_;
  std::shared_ptr<ZQVClassInitRequest> classInitRequest_;
  std::shared_ptr<ZQVOneKeyAddGroupRequest> addGroupQue_;
};
