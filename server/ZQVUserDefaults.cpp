/*
 * Wraps the standard defaults store in typed getters and setters, most of them a single read or
 * write under a fixed key. Some keys are shared by all accounts, while others end in the suffix
 * from signedIn() or inMemory(), so a getter and its setter must build the key the same way to
 * meet. setText() and setValue() take a missing value as an order to remove the key. The server
 * address is also kept in a mutex-guarded copy, which has to follow both the stored value and a
 * change of store.
 */
#include "server/ZQVUserDefaults.h"

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <random>

#include "foundation/ZQVCustomExtra.h"
#include "server/ServerHooks.h"
#include "server/ServerSettings.h"
#include "sys/Json.h"
#include "sys/Keychain.h"
#include "sys/Text.h"
#include "sys/UserDefaults.h"

namespace {

sys::UserDefaults& store() { return sys::UserDefaults::standard(); }

// The two suffixes come from different sources, signedInUserId() and inMemoryUserId(). Swapping
// one for the other in a single method could make it miss what its counterpart wrote.
std::string signedIn() { return userKeySuffix(signedInUserId()); }
std::string inMemory() { return userKeySuffix(inMemoryUserId()); }

// Reads the whole list, adds one value and writes it back. A missing list starts empty, and
// duplicates are kept.
void appendToList(const sys::Json& value, const std::string& key) {
  sys::Json list = store().arrayForKey(key).value_or(sys::Json::array());
  list.push_back(value);
  store().setObject(list, key);
}

// No value removes the key, whereas an empty text is stored and leaves the key present.
// setSubscription() depends on that difference through hasKey().
void setText(const ZQVUserDefaults::Text& value, const std::string& key) {
  if (value) {
    store().setObject(*value, key);
  } else {
    store().removeObject(key);
  }
}

// A JSON null counts as no value, so it removes the key instead of being stored.
void setValue(const std::optional<sys::Json>& value, const std::string& key) {
  if (value && !value->is_null()) {
    store().setObject(*value, key);
  } else {
    store().removeObject(key);
  }
}

// Reminder switches: "1"/"0" texts, on (and written so) while absent.
bool switchOn(const std::string& key) {
  // Testing for the key tells a switch that was never set from one stored as "0"; only the first
  // is turned on here.
  if (!store().hasKey(key)) {
    store().setObject("1", key);
    return true;
  }
  return sys::boolValue(store().stringForKey(key).value_or(""));
}
void setSwitch(bool on, const std::string& key) { store().setObject(on ? "1" : "0", key); }

std::string withoutHttp(std::string text) {
  const std::string prefix = "http://";
  for (auto at = text.find(prefix); at != std::string::npos; at = text.find(prefix, at)) text.erase(at, prefix.size());
  return text;
}

// The host copy without "http://", kept for the store it was read from.
std::mutex gAddressMutex;
// An empty copy means "not loaded", which makes serverAddress() read the store.
std::string gAddressCopy;
std::filesystem::path gAddressStore;

// The caller must hold gAddressMutex. When the standard store is now backed by another file, the
// copy belongs to the old one and is dropped.
void forgetCopyOfAnotherStore() {
  // Compared as text: comparing paths takes both apart, on every request.
  std::filesystem::path current = store().filePath();
  if (gAddressStore.native() != current.native()) {
    gAddressStore = std::move(current);
    gAddressCopy.clear();
  }
}

constexpr const char* kPasswordAccount = "TAG_LOGIN_USER_PASSWORD";

}  // namespace

void ZQVUserDefaults::setInspectoff(bool on) { store().setBool(on, "SETINSPECTIFF_OFF"); }
bool ZQVUserDefaults::isInspectoff() { return store().boolForKey("SETINSPECTIFF_OFF"); }
bool ZQVUserDefaults::deviceRequest() { return store().boolForKey("DEVICEREQUEST"); }
void ZQVUserDefaults::setDeviceRequest(bool on) { store().setBool(on, "DEVICEREQUEST"); }
ZQVUserDefaults::Text ZQVUserDefaults::devToken() { return store().stringForKey("TAG_DEVTONK"); }
void ZQVUserDefaults::setDevToken(const Text& token) { setText(token, "TAG_DEVTONK"); }

void ZQVUserDefaults::setNewTypeCount(const Text& count, const std::string& newType) {
  // The type is appended to the key, so each news type has its own count.
  setText(count, "DEFAULTS_NEWSTYPELIST_COUNT_AGES" + newType);
  store().synchronize();
}
long long ZQVUserDefaults::newTypeCount(const std::string& newType) {
  return sys::integerValue(store().stringForKey("DEFAULTS_NEWSTYPELIST_COUNT_AGES" + newType).value_or(""));
}

void ZQVUserDefaults::setNewTypeMaxId(const Text& maxId) {
  const std::string key = "DEFAULTS_NEWSTYPELIST_MAEXID_AGES";
  const long long stored = sys::integerValue(store().stringForKey(key).value_or(""));
  // The stored id only moves up: with 120 stored, 90 and 120 are ignored and 121 is written.
  // Comparing as numbers matters, since as text "99" would beat "120".
  if (sys::integerValue(maxId.value_or("")) > stored) setText(maxId, key);
}
long long ZQVUserDefaults::newTypeMaxId() {
  return sys::integerValue(store().stringForKey("DEFAULTS_NEWSTYPELIST_MAEXID_AGES").value_or(""));
}

void ZQVUserDefaults::setSubscription(const Text& ages) {
  const std::string key = "DEFAULTS_SUBSCRIPTION_AGES_" + signedIn();
  // Once stored, any value replaces it; before that an empty one keeps the default in force.
  if (store().hasKey(key) || (ages && !ages->empty())) setText(ages, key);
}
std::string ZQVUserDefaults::getSubscription() {
  // The default list is supplied on reading and not written, so hasKey() in setSubscription()
  // still sees an account that has stored nothing.
  return store().stringForKey("DEFAULTS_SUBSCRIPTION_AGES_" + signedIn()).value_or("1,2,3,4,5");
}

void ZQVUserDefaults::setConnection(const sys::Json& list) { store().setObject(list, "connectiondic"); }
sys::Json ZQVUserDefaults::getConnection() {
  sys::Json out = sys::Json::array();
  for (const auto& entry : store().arrayForKey("connectiondic").value_or(sys::Json::array())) {
    // A bare number is widened on reading: 7 becomes an object with contentID 7 and isRead false.
    // Other entries pass through as they are, and the stored list isn't rewritten.
    if (entry.is_number()) {
      out.push_back({{"contentID", entry}, {"isRead", false}});
    } else {
      out.push_back(entry);
    }
  }
  return out;
}

void ZQVUserDefaults::setMaxId(const Text& maxId, const std::string& contentType) {
  setText(maxId, "DEFAULTS_NEWS_MAXID" + contentType);
}
ZQVUserDefaults::Text ZQVUserDefaults::getMaxId(const std::string& contentType) {
  return store().stringForKey("DEFAULTS_NEWS_MAXID" + contentType);
}
void ZQVUserDefaults::setFirstLog(long long value) { store().setInteger(value, "firstLog"); }
long long ZQVUserDefaults::firstLog() { return store().integerForKey("firstLog"); }

std::optional<sys::Json> ZQVUserDefaults::userInformation() { return store().dictionaryForKey("userInformation_login"); }
// Goes through setValue(), so passing a JSON null has the same effect as removeUserInformation().
void ZQVUserDefaults::setUserInformation(const sys::Json& data) { setValue(data, "userInformation_login"); }
void ZQVUserDefaults::removeUserInformation() { store().removeObject("userInformation_login"); }
ZQVUserDefaults::Text ZQVUserDefaults::userName() { return store().stringForKey("TAG_LOGIN_USER_USERNAME"); }
void ZQVUserDefaults::setUserName(const Text& name) { setText(name, "TAG_LOGIN_USER_USERNAME"); }
void ZQVUserDefaults::removeUserName() { store().removeObject("TAG_LOGIN_USER_USERNAME"); }

// The digest works as the password itself, so it lives in the keychain.
ZQVUserDefaults::Text ZQVUserDefaults::passWord() {
  return sys::Keychain::get(ServerSettings::passwordService(), kPasswordAccount);
}
void ZQVUserDefaults::setPassWord(const Text& passwordMd5) {
  if (passwordMd5) {
    sys::Keychain::set(ServerSettings::passwordService(), kPasswordAccount, *passwordMd5);
  } else {
    // No value means removal here too, matching setText() although the keychain is a different
    // store.
    removePassWord();
  }
}
void ZQVUserDefaults::removePassWord() { sys::Keychain::remove(ServerSettings::passwordService(), kPasswordAccount); }

void ZQVUserDefaults::setSosoLoginAvatar(const std::optional<sys::Json>& avatar) {
  // Unlike setValue(), a missing or null avatar leaves the stored one in place; clearing it takes
  // removeSosoLoginAvatar().
  if (avatar && !avatar->is_null()) store().setObject(*avatar, "TAG_LOGIN_SOSO_AVATAR_IMAGE");
}
std::optional<sys::Json> ZQVUserDefaults::getSosoLoginAvatar() { return store().objectForKey("TAG_LOGIN_SOSO_AVATAR_IMAGE"); }
void ZQVUserDefaults::removeSosoLoginAvatar() { store().removeObject("TAG_LOGIN_SOSO_AVATAR_IMAGE"); }
// isLogin() doesn't read this key but goes by the in-memory user id, so writing "1" here doesn't
// make isLogin() return true.
void ZQVUserDefaults::setIsLogin(bool loggedIn) { store().setObject(loggedIn ? "1" : "0", "isLogin"); }
std::optional<sys::Json> ZQVUserDefaults::notificationLastID() {
  return store().objectForKey("notificationLastID_" + signedIn());
}
void ZQVUserDefaults::SetNotificationLastID(const std::optional<sys::Json>& lastId) {
  setValue(lastId, "notificationLastID_" + signedIn());
}

void ZQVUserDefaults::setNotification_MessageRemind(bool on) { setSwitch(on, "Notification_MessageRemind"); }
bool ZQVUserDefaults::notification_MessageRemind() { return switchOn("Notification_MessageRemind"); }
void ZQVUserDefaults::setNotification_ReceiveMsg_Voice(bool on) { setSwitch(on, "Notification_ReceiveMsg_Voice"); }
bool ZQVUserDefaults::notification_ReceiveMsg_Voice() { return switchOn("Notification_ReceiveMsg_Voice"); }
void ZQVUserDefaults::setNotification_ReceiveMsg_Vibrate(bool on) { setSwitch(on, "Notification_ReceiveMsg_Vibrate"); }
bool ZQVUserDefaults::notification_ReceiveMsg_Vibrate() { return switchOn("Notification_ReceiveMsg_Vibrate"); }

void ZQVUserDefaults::setCancelFavariteContentIDsIsNull() {
  // Writes an empty list instead of removing the key; cancelFavariteContentIDs() returns an empty
  // array in both cases.
  store().setObject(sys::Json::array(), "cancelContentIDs" + inMemory());
}
void ZQVUserDefaults::addCancelFavariteContentID(const sys::Json& contentId) {
  appendToList(contentId, "cancelContentIDs" + inMemory());
}
void ZQVUserDefaults::addCancelFavariteContentID(const sys::Json& contentId, const std::string& userId) {
  // The id goes through userKeySuffix() just as inMemory() does, so for the same user both
  // overloads add to the same list.
  appendToList(contentId, "cancelContentIDs" + userKeySuffix(userId));
}
sys::Json ZQVUserDefaults::cancelFavariteContentIDs() {
  return store().arrayForKey("cancelContentIDs" + inMemory()).value_or(sys::Json::array());
}
sys::Json ZQVUserDefaults::cancelFavariteContentIDs(const std::string& userId) {
  return store().arrayForKey("cancelContentIDs" + userKeySuffix(userId)).value_or(sys::Json::array());
}
// Takes out one entry for each id in sent and keeps the rest, so ids added to the list in the
// meantime survive. With [5, 7, 5] stored and [5] sent, [7, 5] remains. An id not in the list is
// skipped, and a sent value that isn't an array removes nothing.
void ZQVUserDefaults::removeCancelFavariteContentIDs(const sys::Json& sent, const std::string& userId) {
  const std::string key = "cancelContentIDs" + userKeySuffix(userId);
  sys::Json list = store().arrayForKey(key).value_or(sys::Json::array());
  if (sent.is_array())
    for (const auto& id : sent)
      if (auto at = std::find(list.begin(), list.end(), id); at != list.end()) list.erase(at);
  store().setObject(list, key);
}

void ZQVUserDefaults::setServerAddress(const Text& address) {
  setText(address, "app_serverAddress");
  std::lock_guard lock(gAddressMutex);
  // Must come before the copy is set. Otherwise the next read after a change of store would notice
  // the new path and throw away the address just written.
  forgetCopyOfAnotherStore();
  gAddressCopy = withoutHttp(address.value_or(""));
}
ZQVUserDefaults::Text ZQVUserDefaults::serverAddress() {
  std::lock_guard lock(gAddressMutex);
  forgetCopyOfAnotherStore();
  // The first read fills the copy and later ones return it without reading the key. A change made
  // to the key other than through setServerAddress() isn't seen while the copy is filled.
  if (gAddressCopy.empty()) {
    auto stored = store().stringForKey("app_serverAddress");
    if (!stored) return std::nullopt;
    gAddressCopy = withoutHttp(*stored);
  }
  return gAddressCopy;
}

// The first call for an account writes the day, and later calls return that stored day. Calling
// this early therefore fixes the value.
std::string ZQVUserDefaults::getUserFirstLoginTime() {
  const std::string key = "USERFIRSTLOGINTIME_" + signedIn();
  if (auto day = store().stringForKey(key)) return *day;
  const std::string today = ZQVCustomExtra::getFirstRunTimeYMD();
  store().setObject(today, key);
  return today;
}

void ZQVUserDefaults::setActivityNotificationCount(long long count) {
  store().setInteger(count, "ACTIVITY_NOTIFICATION_COUNT");
}
long long ZQVUserDefaults::getActivityNotificationCount() {
  auto user = signedInUserId();
  // The count has one key for all accounts, so this test keeps it from showing while nobody is
  // signed in.
  if (!user || user->empty()) return 0;
  return store().integerForKey("ACTIVITY_NOTIFICATION_COUNT");
}

void ZQVUserDefaults::setCheckClassCountToDayTime(const Text& day) { setText(day, "checkClassTime" + inMemory()); }
bool ZQVUserDefaults::needCheckClassCountWithToDayTime(const Text& day) {
  auto stored = store().stringForKey("checkClassTime" + inMemory());
  // False only when both days are present and equal. A missing argument or nothing stored means
  // the check is needed.
  return !(day && stored && *day == *stored);
}
void ZQVUserDefaults::setTeacherClassListWithArray(const std::optional<sys::Json>& classes) {
  // Passing no value or a JSON null removes the list, after which isValidObject() on the result of
  // teacherClassList() is false.
  setValue(classes, "teacherClassList" + inMemory());
}
std::optional<sys::Json> ZQVUserDefaults::teacherClassList() { return store().objectForKey("teacherClassList" + inMemory()); }
void ZQVUserDefaults::setMyColleagueCount(const std::optional<sys::Json>& count) {
  setValue(count, "myColleagueCount" + inMemory());
}
std::optional<sys::Json> ZQVUserDefaults::myColleagueCount() { return store().objectForKey("myColleagueCount" + inMemory()); }

// This and the chat list switches below each combine their own key prefix with the account's
// suffix, so the prefix must be the same in the setter, its overload and the getter.
void ZQVUserDefaults::setSysNotificationChatListHide(bool hide) {
  store().setBool(hide, "SYSNOTIFICATIONCHATLISTSHOW_" + signedIn());
}
void ZQVUserDefaults::setSysNotificationChatListHide(bool hide, const std::string& userId) {
  // The key is built from the id passed in, exactly as given, and not from the signed-in account.
  store().setBool(hide, "SYSNOTIFICATIONCHATLISTSHOW_" + userId);
}
bool ZQVUserDefaults::getSysNotificationChatListHide() { return store().boolForKey("SYSNOTIFICATIONCHATLISTSHOW_" + signedIn()); }
void ZQVUserDefaults::setClassNotificationChatListHide(bool hide) {
  store().setBool(hide, "CLASSNOTIFICATIONCHATLISTSHOW_" + signedIn());
}
void ZQVUserDefaults::setClassNotificationChatListHide(bool hide, const std::string& userId) {
  store().setBool(hide, "CLASSNOTIFICATIONCHATLISTSHOW_" + userId);
}
bool ZQVUserDefaults::getClassNotificationChatListHide() {
  return store().boolForKey("CLASSNOTIFICATIONCHATLISTSHOW_" + signedIn());
}
void ZQVUserDefaults::setAllSchoolNotificationChatListHide(bool hide) {
  store().setBool(hide, "ALLSCHOOLNOTIFICATIONCHATLISTSHOW_" + signedIn());
}
void ZQVUserDefaults::setAllSchoolNotificationChatListHide(bool hide, const std::string& userId) {
  store().setBool(hide, "ALLSCHOOLNOTIFICATIONCHATLISTSHOW_" + userId);
}
bool ZQVUserDefaults::getAllSchoolNotificationChatListHide() {
  return store().boolForKey("ALLSCHOOLNOTIFICATIONCHATLISTSHOW_" + signedIn());
}
void ZQVUserDefaults::setAddClassNotificationChatListHide(bool hide) {
  store().setBool(hide, "ADDCLASSNOTIFICATIONCHATLISTSHOW_" + signedIn());
}
void ZQVUserDefaults::setAddClassNotificationChatListHide(bool hide, const std::string& userId) {
  store().setBool(hide, "ADDCLASSNOTIFICATIONCHATLISTSHOW_" + userId);
}
bool ZQVUserDefaults::getAddClassNotificationChatListHide() {
  return store().boolForKey("ADDCLASSNOTIFICATIONCHATLISTSHOW_" + signedIn());
}
void ZQVUserDefaults::setAddGroupChatListHide(bool hide) { store().setBool(hide, "ADDGROUPCHATLISTSHOW_" + signedIn()); }
bool ZQVUserDefaults::getAddGroupChatListHide() { return store().boolForKey("ADDGROUPCHATLISTSHOW_" + signedIn()); }
void ZQVUserDefaults::setAddFriendChatListHide(bool hide) { store().setBool(hide, "ADDFRIENDCHATLISTSHOW_" + signedIn()); }
bool ZQVUserDefaults::getAddFriendChatListHide() { return store().boolForKey("ADDFRIENDCHATLISTSHOW_" + signedIn()); }
void ZQVUserDefaults::setHomeWorkChatListHide(bool hide) { store().setBool(hide, "HOMEWORKCHATLISTSHOW_" + signedIn()); }
void ZQVUserDefaults::setHomeWorkChatListHide(bool hide, const std::string& userId) {
  store().setBool(hide, "HOMEWORKCHATLISTSHOW_" + userId);
}
bool ZQVUserDefaults::getHomeWorkChatListHide() { return store().boolForKey("HOMEWORKCHATLISTSHOW_" + signedIn()); }

// Removing this version makes the next base check in ZQVHtmlVersionControl unpack the bundled zip
// and ask with "1.0". The discovery version below works the same way.
void ZQVUserDefaults::setHtmlBase(const Text& version) { setText(version, "HTML_BASE_VERSION"); }
ZQVUserDefaults::Text ZQVUserDefaults::getHtmlBase() { return store().stringForKey("HTML_BASE_VERSION"); }
void ZQVUserDefaults::setHtmlDiscovery(const Text& version) { setText(version, "HTML_DISCOVERY_VERSION"); }
ZQVUserDefaults::Text ZQVUserDefaults::getHtmlDiscovery() { return store().stringForKey("HTML_DISCOVERY_VERSION"); }
void ZQVUserDefaults::setVoradEduzDeviceId(const Text& deviceId) { setText(deviceId, "VORADEDUZ_DEVICEID"); }
ZQVUserDefaults::Text ZQVUserDefaults::getVoradEduzDeviceId() { return store().stringForKey("VORADEDUZ_DEVICEID"); }
void ZQVUserDefaults::setStartPageImageUrl(const Text& url) { setText(url, "START_PAGE_IMAGE_URL_DEFAULTS"); }
ZQVUserDefaults::Text ZQVUserDefaults::getStartPageImageUrl() { return store().stringForKey("START_PAGE_IMAGE_URL_DEFAULTS"); }
void ZQVUserDefaults::setVerboSelectTeachingMaterial(const std::optional<sys::Json>& material,
                                                     const std::string& studentID) {
  // Keyed by the student's id and not by the account, so one account can keep a separate choice
  // for each student.
  setValue(material, "VERBO_SELECT_TEACHINGMATERIAL_DEFAULTS_" + studentID);
}
std::optional<sys::Json> ZQVUserDefaults::getVerboSelectTeachingMaterial(const std::string& studentID) {
  return store().objectForKey("VERBO_SELECT_TEACHINGMATERIAL_DEFAULTS_" + studentID);
}

bool ZQVUserDefaults::isLogin() {
  auto user = inMemoryUserId();
  // The text "(null)" is treated as no user, like a missing or empty id.
  return user && !user->empty() && *user != "(null)";
}

// Containers must be non-empty, and texts must be neither empty nor one of the three spellings of
// null. Numbers, booleans and JSON null all give false, so even 5 isn't valid here.
bool ZQVUserDefaults::isValidObject(const std::optional<sys::Json>& object) {
  if (!object) return false;
  if (object->is_object() || object->is_array()) return !object->empty();
  if (object->is_string()) {
    const auto& text = object->get_ref<const std::string&>();
    return !(text.empty() || text == "null" || text == "<null>" || text == "(null)");
  }
  return false;
}

sys::Json ZQVUserDefaults::randomAndToken() {
  // One generator per thread, because a shared mt19937 would need a lock; it is seeded once, on
  // the thread's first call.
  static thread_local std::mt19937 engine{std::random_device{}()};
  const std::uint32_t r = engine();
  // Multiplying by 10000 pads small draws on the right before the cut to five digits: 42 gives
  // 420000 and then "42000", and 99999 gives "99999". The largest product, 999990000, fits in 32
  // bits. The result isn't evenly spread, since 42 and 420 both give "42000".
  std::string random = std::to_string(static_cast<unsigned long long>(r % 100000) * 10000).substr(0, 5);
  // A draw of 0 would give a one-digit text; keep the random five digits long.
  if (random.size() < 5) random = "00000";
  // The digest covers the random text followed by the salt, so it has to be computed after the
  // zero case above has settled the final text. Both values must come from the same call to match.
  return {{"random", random}, {"token", sys::md5Hex(random + ServerSettings::tokenSalt())}};
}
