#pragma once
#include <optional>
#include <string>

#include "sys/JsonFwd.h"

// The app's small persistent settings, one getter and setter per key so that no other class spells
// a key. Per-user keys end in the user's id ("(null)" when there is none). Setters given nothing
// remove the key. The sign-in password's digest is kept in the keychain, not in the store.
class ZQVUserDefaults {
 public:
  using Text = std::optional<std::string>;

  static void setInspectoff(bool on);
  static bool isInspectoff();
  static bool deviceRequest();
  static void setDeviceRequest(bool on);
  static Text devToken();
  static void setDevToken(const Text& token);

  // News lists (parents' school).
  static void setNewTypeCount(const Text& count, const std::string& newType);
  static long long newTypeCount(const std::string& newType);
  static void setNewTypeMaxId(const Text& maxId);
  static long long newTypeMaxId();
  static void setSubscription(const Text& ages);
  static std::string getSubscription();
  static void setConnection(const sys::Json& list);
  static sys::Json getConnection();
  static void setMaxId(const Text& maxId, const std::string& contentType);
  static Text getMaxId(const std::string& contentType);
  static void setFirstLog(long long value);
  static long long firstLog();

  // Sign-in data.
  static std::optional<sys::Json> userInformation();
  static void setUserInformation(const sys::Json& data);
  static void removeUserInformation();
  static Text userName();
  static void setUserName(const Text& name);
  static void removeUserName();
  static Text passWord();
  static void setPassWord(const Text& passwordMd5);
  static void removePassWord();
  static void setSosoLoginAvatar(const std::optional<sys::Json>& avatar);
  static std::optional<sys::Json> getSosoLoginAvatar();
  static void removeSosoLoginAvatar();
  static void setIsLogin(bool loggedIn);
  static std::optional<sys::Json> notificationLastID();
  static void SetNotificationLastID(const std::optional<sys::Json>& lastId);

  // New-message reminders: on until switched off.
  static void setNotification_MessageRemind(bool on);
  static bool notification_MessageRemind();
  static void setNotification_ReceiveMsg_Voice(bool on);
  static bool notification_ReceiveMsg_Voice();
  static void setNotification_ReceiveMsg_Vibrate(bool on);
  static bool notification_ReceiveMsg_Vibrate();

  // Favourites the user cancelled, until they reach the server.
  static void setCancelFavariteContentIDsIsNull();
  static void addCancelFavariteContentID(const sys::Json& contentId);
  // Adds to the list of `userId`, whoever is signed in now.
  static void addCancelFavariteContentID(const sys::Json& contentId, const std::string& userId);
  static sys::Json cancelFavariteContentIDs();
  // The list of `userId`, whoever is signed in now.
  static sys::Json cancelFavariteContentIDs(const std::string& userId);
  // Takes the ids the server has taken off `userId`'s list, one entry for each id sent: ids added
  // while they were on their way stay for the next time.
  static void removeCancelFavariteContentIDs(const sys::Json& sent, const std::string& userId);

  // The API host; the getter drops every "http://".
  static void setServerAddress(const Text& address);
  static Text serverAddress();

  static std::string getUserFirstLoginTime();
  static void setActivityNotificationCount(long long count);
  static long long getActivityNotificationCount();
  static void setCheckClassCountToDayTime(const Text& day);
  static bool needCheckClassCountWithToDayTime(const Text& day);
  static void setTeacherClassListWithArray(const std::optional<sys::Json>& classes);
  static std::optional<sys::Json> teacherClassList();
  static void setMyColleagueCount(const std::optional<sys::Json>& count);
  static std::optional<sys::Json> myColleagueCount();

  // Entries the user swiped off the conversation list. A setter given a user id sets that user's
  // flag, whoever is signed in now.
  static void setSysNotificationChatListHide(bool hide);
  static void setSysNotificationChatListHide(bool hide, const std::string& userId);
  static bool getSysNotificationChatListHide();
  static void setClassNotificationChatListHide(bool hide);
  static void setClassNotificationChatListHide(bool hide, const std::string& userId);
  static bool getClassNotificationChatListHide();
  static void setAllSchoolNotificationChatListHide(bool hide);
  static void setAllSchoolNotificationChatListHide(bool hide, const std::string& userId);
  static bool getAllSchoolNotificationChatListHide();
  static void setAddClassNotificationChatListHide(bool hide);
  static void setAddClassNotificationChatListHide(bool hide, const std::string& userId);
  static bool getAddClassNotificationChatListHide();
  static void setAddGroupChatListHide(bool hide);
  static bool getAddGroupChatListHide();
  static void setAddFriendChatListHide(bool hide);
  static bool getAddFriendChatListHide();
  static void setHomeWorkChatListHide(bool hide);
  static void setHomeWorkChatListHide(bool hide, const std::string& userId);
  static bool getHomeWorkChatListHide();

  // Web-page packages, start page, device registration, chosen textbooks.
  static void setHtmlBase(const Text& version);
  static Text getHtmlBase();
  static void setHtmlDiscovery(const Text& version);
  static Text getHtmlDiscovery();
  static void setVoradEduzDeviceId(const Text& deviceId);
  static Text getVoradEduzDeviceId();
  static void setStartPageImageUrl(const Text& url);
  static Text getStartPageImageUrl();
  static void setVerboSelectTeachingMaterial(const std::optional<sys::Json>& material, const std::string& studentID);
  static std::optional<sys::Json> getVerboSelectTeachingMaterial(const std::string& studentID);

  // Helpers.
  static bool isLogin();
  static bool isValidObject(const std::optional<sys::Json>& object);
  static sys::Json randomAndToken();
};
