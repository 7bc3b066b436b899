/*
 * Holds the record of the signed-in user and runs what surrounds it: loading, refreshing, the
 * steps after a sign-in, and signing out. The record lives in one shared holder behind a mutex,
 * with a copy in StoredSignIn from which loginUser() restores it on the main thread. Every
 * replacement goes through setLoginUserInfo(), which reports a change of user at once and posts a
 * general notice later. Network requests start on the holder's serial queue, except the sign-out
 * request, which outLogin() starts itself.
 */
#include "accounts/ZQVUserInformation.h"

#include <atomic>

#include "accounts/AccountsHooks.h"
#include "accounts/StoredSignIn.h"
#include "accounts/ZQVLoginUserInfoModel.h"
#include "accounts/requests/ZQVClassInitRequest.h"
#include "accounts/requests/ZQVDeviceTokenRequest.h"
#include "accounts/requests/ZQVOneKeyAddGroupRequest.h"
#include "accounts/requests/ZQVOutLoginRequest.h"
#include "accounts/requests/ZQVUserInformationRequest.h"
#include "foundation/ZQVCustomExtra.h"
#include "server/ServerHooks.h"
#include "server/ZQVUserDefaults.h"
#include "sys/Config.h"
#include "sys/DispatchQueue.h"
#include "sys/Json.h"
#include "sys/MainLoop.h"
#include "sys/NotificationCenter.h"
#include "sys/Text.h"
#include "sys/Timer.h"

// outLogin() lists these six names again by hand, with the logout notice among them, so a name
// changed here must be changed there too.
const char* const ZQVUserInformation::kLoginComplete[6] = {
    "HOMESCHOOL_LOGINCOMPLETE",     "DISCOVERY_LOGINCOMPLETE",   "COMMUNICATION_LOGINCOMPLETE",
    "LEARNINGGARDEN_LOGINCOMPLETE", "ZAZARIRCHOOL_LOGINCOMPLETE", "AUTOLEARNING_LOGINCOMPLETE"};
const char* const ZQVUserInformation::kTransformHeadPortrait[6] = {
    "HOMESCHOOL_TRANSFORMHEADPORTRAIT",     "DISCOVERY_TRANSFORMHEADPORTRAIT",
    "COMMUNICATION_TRANSFORMHEADPORTRAIT",  "LEARNINGGARDEN_TRANSFORMHEADPORTRAIT",
    "ZAZARIRCHOOL_TRANSFORMHEADPORTRAIT",   "AUTOLEARNING_TRANSFORMHEADPORTRAIT"};

namespace {

void post(const char* name) { sys::NotificationCenter::defaultCenter().post(name); }

// The application delegate's sign-out; without one registered (tools, tests of this layer), the
// holder's own.
void logOutMethod() {
  if (auto logOut = serverHooks().logOut) {
    logOut();
  } else {
    auto user = ZQVUserInformation::synchronousInfo()->loginUserInfo();
    if (user && !str(user->userId).empty()) ZQVUserInformation::outLogin();
  }
}

std::string signedInId() {
  // On the main thread this may load the stored record; on any other thread, such as the request
  // queue's, it sees only the record in memory.
  auto user = ZQVUserInformation::loginUser();
  return user ? str(user->userId) : "";
}

// The push channel the device token is registered on (deployment configuration).
std::string pushChannelId() { return sys::Config::string("pushChannelId"); }

std::optional<std::string> idOf(const std::shared_ptr<ZQVLoginUserInfoModel>& user) {
  // No record and a record without an id are different answers, nothing and an empty text, so
  // going from one to the other counts as a change of user in setLoginUserInfo().
  return user ? std::optional(str(user->userId)) : std::nullopt;
}

}  // namespace

ZQVUserInformation::ZQVUserInformation() : ioQueue_(sys::DispatchQueue::serial("image_scale_queue")) {}
ZQVUserInformation::~ZQVUserInformation() = default;

namespace {
std::mutex gSharedMutex;
std::shared_ptr<ZQVUserInformation> gShared;
}  // namespace

std::shared_ptr<ZQVUserInformation> ZQVUserInformation::synchronousInfo() {
  std::lock_guard lock(gSharedMutex);
  if (!gShared) gShared = std::make_shared<ZQVUserInformation>();
  return gShared;
}

// Whoever still has the old holder keeps it alive; the next synchronousInfo() makes a new one with
// no record in memory.
void ZQVUserInformation::resetShared() {
  std::lock_guard lock(gSharedMutex);
  gShared.reset();
}

std::shared_ptr<ZQVLoginUserInfoModel> ZQVUserInformation::loginUser() {
  auto holder = synchronousInfo();
  if (auto user = holder->loginUserInfo()) return user;
  // Loading publishes the record and may sign out, which is screen work: the main loop's alone.
  if (!sys::isMainThread()) return nullptr;
  loginUserDefaultsRead();
  // The holder is asked again because the load may have found nothing stored, or may have signed
  // the user out over a changed password.
  return holder->loginUserInfo();
}

std::shared_ptr<ZQVLoginUserInfoModel> ZQVUserInformation::loginUserChild(const std::string& childId) {
  auto user = loginUser();
  if (!user || childId.empty()) return nullptr;
  // The last of that id, should the record list a child twice.
  std::shared_ptr<ZQVLoginUserInfoModel> found;
  for (const auto& child : user->genearChilds)
    if (child && str(child->userId) == childId) found = child;
  return found;
}

std::shared_ptr<ZQVUserInfoModel> ZQVUserInformation::currentChild(const std::shared_ptr<ZQVUserInfoModel>& child) {
  if (!child) return nullptr;
  // A refresh builds new child records, so a child kept by a caller may be out of date. The one
  // with the same id in the present record is preferred, and the caller's own is returned when
  // there is none.
  if (auto current = loginUserChild(str(child->userId))) return current;
  return child;
}

void ZQVUserInformation::loginUserDefaultsRead() {
  auto stored = StoredSignIn::load();
  // With nothing usable stored, the record in memory is left as it is.
  if (!stored || !stored->is_object()) return;
  auto user = ZQVLoginUserInfoModel::initDictionary(*stored);
  if (!user->avatar) user->avatar = "";
  // Whole before it is published: other threads read the record without a lock of their own.
  user->userName = ZQVUserDefaults::userName();
  auto holder = synchronousInfo();
  holder->setLoginUserInfo(user);
  // The password was changed elsewhere since this device signed in.
  const auto remembered = ZQVUserDefaults::passWord();
  // This comes after the record is published because the sign-out takes the user from the holder.
  // With no remembered password there is nothing to compare and the user stays signed in.
  if (remembered && *remembered != str(user->passwd)) logOutMethod();
  ZQVUserDefaults::setSubscription(user->joinedAges());
}

void ZQVUserInformation::userInformationSucceed(const sys::Json& reply) {
  if (!reply.is_object() || reply.empty()) return;
  const auto result = reply.find("result");
  // The result is accepted as the number 1 or the text "1". Any other value, or none, leaves both
  // the store and the record untouched.
  if (result == reply.end() || sys::intValue(result->is_string() ? result->get<std::string>() : sys::describe(*result)) != 1)
    return;
  const auto data = reply.find("data");
  if (data == reply.end() || !data->is_object()) {
    StoredSignIn::remove();
  } else {
    // The store is written first, since the read at the end builds the record anew from it and
    // adds the user name, the password check and the subscription.
    StoredSignIn::save(*data);
    synchronousInfo()->setLoginUserInfo(ZQVLoginUserInfoModel::initDictionary(*data));
  }
  loginUserDefaultsRead();
}

namespace {
// Set while a user made in memory has not had the sign-in follow-ups.
std::atomic<bool> gFollowUpsOwed{false};
}  // namespace

void ZQVUserInformation::userInforMationDic(const sys::Json& user) {
  // This record exists in memory only: nothing is saved, and the follow-ups wait until
  // loginSucceedIfOwed() is called.
  synchronousInfo()->setLoginUserInfo(ZQVLoginUserInfoModel::initDictionary(user));
  gFollowUpsOwed = true;
}

void ZQVUserInformation::loginSucceedIfOwed() {
  if (gFollowUpsOwed && loginUser()) loginSucceed();
}

void ZQVUserInformation::loginSucceed() {
  // Cleared before anything is posted, so a loginSucceedIfOwed() reached from one of the notices
  // below does not run the follow-ups a second time.
  gFollowUpsOwed = false;
  userInformationChangeNotificationCenter();
  requestDeviceTokenRequest();
  if (accountsHooks().popSettingTableViewController) accountsHooks().popSettingTableViewController();
  auto holder = synchronousInfo();
  // The delayed call does not keep the holder alive; if it is gone after the five seconds, the
  // later steps are dropped.
  std::weak_ptr<ZQVUserInformation> weak = holder;
  sys::MainLoop::shared().postDelayed(5.0, [weak] {
    if (auto self = weak.lock()) self->userLoginSucced();
  });
}

void ZQVUserInformation::userLoginSucced() {
  if (accountsHooks().imKitLogin) accountsHooks().imKitLogin();
  // Counted from loginSucceed(), the chat sign-in and the other follow-ups run after 5 seconds and
  // this hook after 8.
  sys::Timer::scheduled(3.0, false, [](sys::Timer&) {
    if (accountsHooks().queNotification) accountsHooks().queNotification();
  });
  if (accountsHooks().signInFollowUps) accountsHooks().signInFollowUps();
}

void ZQVUserInformation::userInformationChangeNotificationCenter() {
  for (const char* name : kLoginComplete) post(name);
}

void ZQVUserInformation::userTransformHeadPortraitChangeNotificationCenter() {
  for (const char* name : kTransformHeadPortrait) post(name);
}

void ZQVUserInformation::requestDeviceTokenRequest() {
  synchronousInfo()->ioQueue_->async([] {
    const std::string userId = signedInId();
    const auto token = ZQVUserDefaults::devToken();
    // Both are read when the job runs, not when it was queued. The user id only decides whether to
    // send; the device token itself travels as appUserId.
    if (userId.empty() || !token) return;
    auto request = ZQVDeviceTokenRequest::deviceTokenNetWork();
    const sys::Json params = {{"appVersion", ZQVCustomExtra::getAppVersion()},
                              {"sysType", "4"},
                              {"mblTag", ZQVCustomExtra::getCurrentModel()},
                              {"sysVersion", ZQVCustomExtra::getCurrentVersion()},
                              {"appType", "1"},
                              {"appId", ZQVCustomExtra::getAppId()},
                              {"channelId", pushChannelId()},
                              {"appUserId", *token}};
    // The closures hold the request until its reply is in.
    request->deviceTokenAction([request](const sys::Json&) {}, [request](const sys::Error&) {}, params);
  });
}

void ZQVUserInformation::requestClassInit() {
  auto holder = synchronousInfo();
  holder->ioQueue_->async([holder] {
    std::shared_ptr<ZQVClassInitRequest> request;
    {
      // The request is made once and kept in the holder for later calls. The lock covers only
      // picking it, so the call below runs without holding the mutex that guards the record.
      std::lock_guard lock(holder->mutex_);
      if (!holder->classInitRequest_) holder->classInitRequest_ = ZQVClassInitRequest::classInitRequestNetWork();
      request = holder->classInitRequest_;
    }
    request->classInitAction([](const sys::Json&) {}, [](const sys::Error&) {}, [](const sys::Json&) {}, nullptr);
  });
}

void ZQVUserInformation::requestInformation() {
  requestInformation([] {});
}

// The completion runs after a reply or an error, also when the reply is dropped because the user
// has changed. It does not run when nobody is signed in as the job starts.
void ZQVUserInformation::requestInformation(std::function<void()> completion) {
  auto holder = synchronousInfo();
  holder->ioQueue_->async([holder, completion = std::move(completion)] {
    const std::string userId = signedInId();
    if (userId.empty()) return;
    std::shared_ptr<ZQVUserInformationRequest> request;
    {
      std::lock_guard lock(holder->mutex_);
      if (!holder->informationRequest_) {
        holder->informationRequest_ = ZQVUserInformationRequest::userInformationRequestNetWork();
      }
      request = holder->informationRequest_;
    }
    request->userInformationAction(
        [completion, userId](const sys::Json& reply) {
          // The record is the asking user's: after a sign-out, or with another parent signed in
          // meanwhile, storing it would sign the old user back in or overwrite the new one.
          if (signedInId() == userId) userInformationSucceed(reply);
          if (completion) completion();
        },
        [completion](const sys::Error&) {
          if (completion) completion();
        },
        {{"userId", userId}});
  });
}

void ZQVUserInformation::outLogin() {
  gFollowUpsOwed = false;
  auto holder = synchronousInfo();
  auto user = holder->loginUserInfo();
  if (!user || str(user->userId).empty()) return;
  // The request is put together while the record is still there, as it needs the user id. The
  // local sign-out below does not wait for its answer, and without a token no request is sent.
  if (const auto token = ZQVUserDefaults::devToken()) {
    auto request = ZQVOutLoginRequest::outLoginRequestNetWork();
    request->outLoginAction([request](const sys::Json&) {}, [request](const sys::Error&) {},
                            {{"userId", str(user->userId)},
                             {"appId", ZQVCustomExtra::getAppId()},
                             {"channelId", pushChannelId()},
                             {"appUserId", *token}});
  }
  // The store goes before the record in memory. In the other order, a loginUser() called from the
  // change hook would find no record, load the stored one and sign the user in again.
  StoredSignIn::remove();
  ZQVUserDefaults::setIsLogin(false);
  holder->setLoginUserInfo(nullptr);
  // The login-complete names are posted at a sign-out as well, so their listeners have to look at
  // the record to learn whether anybody is signed in.
  for (const char* name : {"HOMESCHOOL_LOGINCOMPLETE", "DISCOVERY_LOGINCOMPLETE", kLoginLogout,
                           "COMMUNICATION_LOGINCOMPLETE", "LEARNINGGARDEN_LOGINCOMPLETE", "ZAZARIRCHOOL_LOGINCOMPLETE",
                           "AUTOLEARNING_LOGINCOMPLETE"}) {
    post(name);
  }
  if (accountsHooks().popSettingTableViewController) accountsHooks().popSettingTableViewController();
}

void ZQVUserInformation::synchronizationSys() {
  if (signedInId().empty()) return;
  synchronousInfo()->ioQueue_->async([] {
    auto request = ZQVSubjectListRequest::subjectListRequestNetWork();
    // A new request is made for each call, and its closures are what keeps it alive until the
    // answer.
    request->subjectListAction([request](const sys::Json&) {}, [request](const sys::Error&) {},
                               [](const sys::Json&) {}, nullptr);
  });
}

void ZQVUserInformation::synchronousUserClassGroup() {
  // The id is taken at the call and travels with the job, so a change of user before the job runs
  // does not alter whose groups are asked for.
  const std::string userId = signedInId();
  if (userId.empty()) return;
  auto holder = synchronousInfo();
  holder->ioQueue_->async([holder, userId] {
    std::shared_ptr<ZQVOneKeyAddGroupRequest> request;
    {
      std::lock_guard lock(holder->mutex_);
      if (!holder->addGroupQue_) holder->addGroupQue_ = ZQVOneKeyAddGroupRequest::oneKeyAddGroupRequestNetWork();
      request = holder->addGroupQue_;
    }
    request->oneKeyAddGroupAction([](const sys::Json&) {}, [](const sys::Error&) {}, {{"userId", userId}});
  });
}

void ZQVUserInformation::recordChanged() {
  // Never from inside the change: a screen reading the record again may be what changed it.
  sys::mainQueue().async([] { post(kRecordChanged); });
}

void ZQVUserInformation::registerServerHooks() {
  updateServerHooks([](ServerHooks& hooks) {
    // The two hooks differ when no record is in memory: this one may load the stored sign-in on
    // the main thread, while memoryUserId only looks and has no side effects.
    hooks.loginUserId = [] { return idOf(loginUser()); };
    hooks.memoryUserId = [] { return idOf(synchronousInfo()->loginUserInfo()); };
  });
}

std::shared_ptr<ZQVLoginUserInfoModel> ZQVUserInformation::loginUserInfo() const {
  std::lock_guard lock(mutex_);
  // The pointer is copied under the lock, so the caller's record stays valid even when another
  // thread replaces it right after.
  return loginUserInfo_;
}

void ZQVUserInformation::setLoginUserInfo(std::shared_ptr<ZQVLoginUserInfoModel> user) {
  bool changed = false;
  {
    std::lock_guard lock(mutex_);
    // Users are compared by id: a refresh of user "7" by a newer record of "7" skips the hook and
    // only posts the notice, while going from no record to "7" does both. The hook runs outside
    // the lock because it may ask for the record, which locks the same mutex.
    changed = idOf(loginUserInfo_) != idOf(user);
    loginUserInfo_ = std::move(user);
  }
  // Told at once, before anything reads on behalf of the user before.
  if (changed && accountsHooks().signedInUserChanged) accountsHooks().signedInUserChanged();
  recordChanged();
}
