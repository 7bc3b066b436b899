/*
 * Sends the chat requests for groups, members, persons, friends and classes, and hands the parsed
 * replies to the caller's completion and, for some calls, to one registered delegate. Each fetch
 * captures an Owner, gets the request object of its kind through requestOf and keeps the returned
 * operation in calls_, where the matching cancel method finds it. A reply or failure that arrives
 * after the signed-in user's database has changed is dropped without a callback. mutex_ guards
 * calls_, the delegate and the note of whose group list was answered. Some fetches answer on the
 * main queue, while others call the completion directly from the network handler.
 */
#include "groups/ZQVChatAsyncBlockRequest.h"

#include "foundation/ValueText.h"
#include "foundation/ZQVObjectUtil.h"
#include "groups/ChatRecordText.h"
#include "groups/ZQVChatBaseDB.h"
#include "groups/ZQVChatContactDB.h"
#include "groups/ZQVChatGroupListDB.h"
#include "groups/ZQVChatGroupMemberDB.h"
#include "groups/ZQVChatGroupMembersModel.h"
#include "groups/ZQVChatGroupModel.h"
#include "groups/ZQVChatManager.h"
#include "groups/ZQVChatRecords.h"
#include "groups/ZQVChatRequests.h"
#include "groups/ZQVClassMemberModel.h"
#include "server/ServerSettings.h"
#include "sys/DispatchQueue.h"
#include "sys/Json.h"
#include "sys/MainLoop.h"

// The request object of each kind, made once, and the operation of its latest call.
struct ZQVChatAsyncBlockRequest::Calls {
  std::shared_ptr<ChatAllGroupListRequest> groupListRequest;
  std::shared_ptr<ChatAllGroupDetailRequest> groupDetailRequest;
  std::shared_ptr<ChatGroupMembersRequest> groupMembersRequest;
  std::shared_ptr<ChatGroupMemberDetailRequest> groupMemberDetailRequest;
  std::shared_ptr<ChatApplyAddGroupRequest> applyAddGroupRequest;
  std::shared_ptr<ChatPersonInfoRequest> personInfoRequest;
  std::shared_ptr<ChatFriendListRequest> friendListRequest;
  std::shared_ptr<ChatFriendListInvitationRequest> friendListInvitationRequest;
  std::shared_ptr<ChatStrangerInfoRequest> strangerInfoRequest;
  std::shared_ptr<ChatClassMemberRequest> classMemberRequest;
  std::shared_ptr<ChatClassParentRelationRequest> parentRelationRequest;
  // Written under mutex_ by every new call of its kind, so a cancel method reaches only the newest
  // operation.
  BMNetWorkBase::Operation op_groupListRequest;
  BMNetWorkBase::Operation op_groupDetailRequest;
  BMNetWorkBase::Operation op_groupMembersRequest;
  BMNetWorkBase::Operation op_groupMemberDetailRequest;
  BMNetWorkBase::Operation op_applyAddGroupRequest;
  BMNetWorkBase::Operation op_personInfoRequest;
  BMNetWorkBase::Operation op_friendListRequest;
  BMNetWorkBase::Operation op_friendListInvitationRequest;
  BMNetWorkBase::Operation op_strangerInfoRequest;
  BMNetWorkBase::Operation op_classMemberRequest;
  BMNetWorkBase::Operation op_parentRelationRequest;
};

namespace chat_facade_detail {

// The "data" of a reply, or null.
const sys::Json& dataOf(const sys::Json& reply) {
  // The returned reference points into the reply or at this static null. It must not be used after
  // the reply is gone, so work that moves to another queue takes a copy of the data or of the
  // whole reply.
  static const sys::Json none;
  if (!reply.is_object()) return none;
  auto it = reply.find("data");
  return it == reply.end() ? none : *it;
}

// The group record of a reply's "data": the last element of a list, or the object itself.
const sys::Json* lastGroupOf(const sys::Json& data) {
  if (data.is_array()) {
    // Walks from the back and skips whatever is not an object: [{A}, {B}, "x"] yields B. A list
    // without any object yields null, which callers treat as a refusal.
    for (auto it = data.rbegin(); it != data.rend(); ++it) {
      if (it->is_object()) return &*it;
    }
    return nullptr;
  }
  return data.is_object() && !data.empty() ? &data : nullptr;
}

// The kept request object of a kind, made again when the API host changed since it was made (the
// host can move at sign-in), so every call goes where the settings say.
template <class Request, class Factory>
Request& requestOf(std::shared_ptr<Request>& slot, Factory factory) {
  // The caller must hold mutex_, because the slot is read and may be replaced here. While the host
  // stays the same the kept object is reused; when the settings name another host, the factory's
  // new object takes the slot.
  if (!slot || slot->hostName() != ServerSettings::currentApiHost()) slot = factory();
  return *slot;
}

// True while the user whose work this is stays signed in.
struct Owner {
  // Read when the Owner is built, which the fetches do on the calling thread before any queue hop.
  // Copies inside closures keep that name, so a change of user while a request is under way makes
  // current() false for the old work.
  std::string dbName = ZQVChatBaseDB::dbName();
  bool current() const { return ZQVChatBaseDB::dbName() == dbName; }
};

// A reply naming one group (its last record): the group, stored when `store`, or the reply's
// message as the error.
std::function<void(const sys::Json&)> groupReplyOf(const Owner& owner,
                                                   const ZQVChatAsyncBlockRequest::GroupCompletion& completion,
                                                   bool store) {
  // The completion gets either a group or an error, never both. With `store` the group is written
  // to the group list table before the completion runs, so the caller can already load it from
  // there. A change of user ends the work before anything is stored.
  return [owner, completion, store](const sys::Json& reply) {
    if (!owner.current()) return;
    const sys::Json* record = lastGroupOf(dataOf(reply));
    if (!record) {
      if (completion) completion(nullptr, ZQVChatAsyncBlockRequest::errorWithMsg(replyMessageText(reply)));
      return;
    }
    auto group = ZQVChatGroupModel::initNSDictionary(*record);
    if (store) ZQVChatGroupListDB::insertOrUpdateGroups({group});
    if (completion) completion(group, std::nullopt);
  };
}

std::function<void(const sys::Error&)> groupFailureOf(const Owner& owner,
                                                      const ZQVChatAsyncBlockRequest::GroupCompletion& completion) {
  return [owner, completion](const sys::Error& error) {
    if (owner.current() && completion) completion(nullptr, error);
  };
}

// Where the phone contacts matched by the service are stored: one worker, so two answers are stored
// in the order they came, and a book's thousand matches do not hold up the main loop.
sys::DispatchQueue& invitationStoreQueue() {
  static const auto queue = sys::DispatchQueue::serial("FriendListInvitationStore");
  return *queue;
}

}  // namespace chat_facade_detail

using namespace chat_facade_detail;

std::shared_ptr<ZQVChatAsyncBlockRequest> ZQVChatAsyncBlockRequest::sharedInstance() {
  static auto shared = std::make_shared<ZQVChatAsyncBlockRequest>();
  return shared;
}

// group_queue_ is serial, so group list fetches are sent one after another in the order they were
// asked for.
ZQVChatAsyncBlockRequest::ZQVChatAsyncBlockRequest()
    : group_queue_(sys::DispatchQueue::serial("group_scale_queue")), calls_(std::make_shared<Calls>()) {}

// There is room for one delegate: adding another replaces the first. Only a weak pointer is kept,
// so registering does not keep the delegate alive, and one that has been destroyed is simply no
// longer told.
void ZQVChatAsyncBlockRequest::addDelegate(const std::weak_ptr<ZQVChatAsyncBlockRequestDelegate>& delegate) {
  std::lock_guard lock(mutex_);
  delegate_ = delegate;
}

void ZQVChatAsyncBlockRequest::removeDelegate(const std::shared_ptr<ZQVChatAsyncBlockRequestDelegate>& delegate) {
  std::lock_guard lock(mutex_);
  // Clears the slot only if it still holds the caller's delegate, so an object that leaves late
  // cannot remove the one that replaced it.
  if (delegate_.lock() == delegate) delegate_.reset();
}

// Returns a strong pointer and releases mutex_ on return. The delegate therefore stays alive
// during the callback, and the callback runs without this lock, so it may call back into the
// facade.
std::shared_ptr<ZQVChatAsyncBlockRequestDelegate> ZQVChatAsyncBlockRequest::delegate() const {
  std::lock_guard lock(mutex_);
  return delegate_.lock();
}

// The text goes under "ZQVMsg" in userInfo with code 0. An empty message leaves the key out, so
// readers must allow for its absence.
sys::Error ZQVChatAsyncBlockRequest::errorWithMsg(const std::string& message) {
  sys::Error error{kErrorDomain, 0, {}};
  if (!message.empty()) error.userInfo["ZQVMsg"] = message;
  return error;
}

void ZQVChatAsyncBlockRequest::requestWithGroupListFinished(const std::optional<Groups>& groups,
                                                            const std::optional<sys::Error>& error) {
  if (auto d = delegate()) d->asyncFetchMyGroupsListFinished(groups, error);
}

void ZQVChatAsyncBlockRequest::requestWithGroupMembersFinished(const std::shared_ptr<ZQVChatGroupModel>& group,
                                                               const std::optional<sys::Error>& error) {
  if (auto d = delegate()) d->asyncFetchGroupMembersFinished(group, error);
}

// Reads a group list reply and brings the stored groups and the manager in line with it. There are
// three outcomes: usable groups replace the old ones and are returned; data that is filled but
// names no group sets `unusable` and changes nothing; empty or absent data returns nothing and
// clears the old groups only when the result is "1". `unusable` may be null and is only ever set
// to true, so the caller must start it at false.
std::optional<ZQVChatAsyncBlockRequest::Groups> ZQVChatAsyncBlockRequest::groupListWithObj(const sys::Json& reply,
                                                                                           bool* unusable) {
  const sys::Json& data = dataOf(reply);
  Groups groups;
  if (data.is_array()) {
    for (const auto& element : data) {
      // Single bad elements are dropped without failing the reply: of three elements where one
      // lacks "groupId", two groups are kept. The second check also drops a group whose id is
      // present but not valid after parsing.
      if (!element.is_object() || !element.contains("groupId")) continue;
      auto group = ZQVChatGroupModel::initNSDictionary(element);
      if (ZQVObjectUtil::isValidString(group->groupId)) groups.push_back(std::move(group));
    }
  }
  if (groups.empty()) {
    // Records none of which names a group (a renamed key, say) are a reply this app cannot read,
    // not an empty list: the stored groups stay.
    if ((data.is_array() || data.is_object()) && !data.empty()) {
      if (unusable) *unusable = true;
      return std::nullopt;
    }
    // Only a result of "1" makes missing data mean that the user has no groups. With another
    // result the stored groups stay and the list does not count as answered.
    if (replyResultText(reply) == "1") {
      ZQVChatManager::sharedInstance()->setGroupInfo({});
      ZQVChatGroupListDB::deleteAllGroups();
      markGroupListAnswered();
    }
    return std::nullopt;
  }
  // Reached only with at least one readable group, so a bad reply cannot empty the table. Deleting
  // first keeps groups that the user has left from surviving beside the new list.
  ZQVChatGroupListDB::deleteAllGroups();
  ZQVChatManager::sharedInstance()->setGroupInfo(groups);
  markGroupListAnswered();
  return groups;
}

void ZQVChatAsyncBlockRequest::markGroupListAnswered() {
  // Read before the lock is taken, so that mutex_ is not held while ZQVChatBaseDB works out the
  // name.
  const std::string db = ZQVChatBaseDB::dbName();
  std::lock_guard lock(mutex_);
  answeredFor_ = db;
}

bool ZQVChatAsyncBlockRequest::groupListAnswered() const {
  const std::string db = ZQVChatBaseDB::dbName();
  std::lock_guard lock(mutex_);
  // The note holds for one user's database: after another user signs in the names differ and this
  // turns false without a reset. The test for empty keeps "not answered yet" from matching an
  // empty database name.
  return !answeredFor_.empty() && answeredFor_ == db;
}

void ZQVChatAsyncBlockRequest::forgetGroupListAnswer() {
  std::lock_guard lock(mutex_);
  answeredFor_.clear();
}

// The request is sent from group_queue_, the reply is parsed in the network handler, and the
// completion and then the delegate are called on the main queue. By then groupListWithObj has
// already updated the table and the manager. Both arguments can be empty: a reply without data
// gives neither groups nor an error, whatever its result, so callers must not read a missing error
// as a filled list.
void ZQVChatAsyncBlockRequest::asyncFetchMyGroupsList(GroupsCompletion completion) {
  std::weak_ptr<ZQVChatAsyncBlockRequest> weak = sharedInstance();
  const Owner owner;
  group_queue_->async([weak, owner, completion] {
    // The closures hold the facade weakly and stop if it is gone by the time they run.
    auto self = weak.lock();
    if (!self) return;
    std::lock_guard lock(self->mutex_);
    auto& calls = *self->calls_;
    auto& request = requestOf(calls.groupListRequest, &ChatAllGroupListRequest::groupListRequestNetWork);
    calls.op_groupListRequest = request.groupListAction(
        [weak, owner, completion](const sys::Json& reply) {
          auto self = weak.lock();
          if (!self || !owner.current()) return;
          bool unusable = false;
          auto groups = self->groupListWithObj(reply, &unusable);
          std::optional<sys::Error> error;
          if (unusable) error = errorWithMsg("-->[我的群组接口] -->群组数据无法识别");
          sys::mainQueue().async([weak, groups, error, completion] {
            auto self = weak.lock();
            if (!self) return;
            if (completion) completion(groups, error);
            self->requestWithGroupListFinished(groups, error);
          });
        },
        [weak, owner, completion](const sys::Error& error) {
          if (!owner.current()) return;
          sys::mainQueue().async([weak, error, completion] {
            auto self = weak.lock();
            if (!self) return;
            if (completion) completion(std::nullopt, error);
            self->requestWithGroupListFinished(std::nullopt, error);
          });
        },
        {}, sys::Json{{"avatarCount", "4"}});
  });
}

// An invalid id is answered at once on the calling thread and nothing is sent. Otherwise the
// completion runs in the network handler, after the group has been stored. The id travels as a
// list of one, and of a list in the reply the last record is used.
void ZQVChatAsyncBlockRequest::asyncFetchMyGroupsDetailWithGroupID(const std::string& groupId,
                                                                   GroupCompletion completion) {
  if (!ZQVObjectUtil::isValidString(groupId)) {
    if (completion) completion(nullptr, errorWithMsg("-->[群详细接口] -->groupId为空"));
    return;
  }
  const Owner owner;
  std::lock_guard lock(mutex_);
  auto& request = requestOf(calls_->groupDetailRequest, &ChatAllGroupDetailRequest::groupDetailRequestNetWork);
  calls_->op_groupDetailRequest = request.groupDetailAction(
      groupReplyOf(owner, completion, true), groupFailureOf(owner, completion),
      {}, sys::Json{{"groupIds", sys::Json::array({groupId})}, {"avatarCount", "6"}});
}

// Fetches the members of one group and attaches them to the group as stored locally, so the group
// list has to be in the table first. Every outcome passes through `finish`, which moves to the
// main queue and calls the completion before the delegate. The delegate is not told when the
// service answers without member data; that refusal goes to the completion alone.
void ZQVChatAsyncBlockRequest::asyncFetchGroupsListWithGroupID(const std::string& groupId, GroupCompletion completion) {
  std::weak_ptr<ZQVChatAsyncBlockRequest> weak = sharedInstance();
  const Owner owner;
  auto finish = [weak, completion](const std::shared_ptr<ZQVChatGroupModel>& group,
                                   const std::optional<sys::Error>& error, bool tellDelegate) {
    sys::mainQueue().async([weak, completion, group, error, tellDelegate] {
      auto self = weak.lock();
      if (!self) return;
      if (completion) completion(group, error);
      if (tellDelegate) self->requestWithGroupMembersFinished(group, error);
    });
  };
  auto queue = sys::DispatchQueue::serial("getGroupMembers");
  queue->async([weak, owner, groupId, finish] {
    auto self = weak.lock();
    if (!self) return;
    if (!ZQVObjectUtil::isValidString(groupId)) {
      finish(nullptr, errorWithMsg("-->[群成员接口] -->groupId为空"), true);
      return;
    }
    std::lock_guard lock(self->mutex_);
    auto& calls = *self->calls_;
    auto& request = requestOf(calls.groupMembersRequest, &ChatGroupMembersRequest::groupMembersRequestNetWork);
    calls.op_groupMembersRequest = request.groupMembersAction(
        [owner, finish](const sys::Json& reply) {
          if (!owner.current()) return;
          const sys::Json& data = dataOf(reply);
          if (!data.is_object() || data.empty()) {
            finish(nullptr, errorWithMsg(replyMessageText(reply)), false);
            return;
          }
          auto model = ZQVChatGroupMembersModel::initNSDictionary(data);
          // Looked up by the id in the reply, not the one asked for. The member reply is not used
          // to build a group, so an id unknown to the table ends in an error.
          auto group = ZQVChatGroupListDB::loadGroupWithGroupID(model->groupId);
          if (!group) {
            finish(nullptr, errorWithMsg("-->[群成员接口] -->找不到对应的群组"), true);
            return;
          }
          // These lists are set on the loaded object that is handed to the callbacks; this
          // function does not write the group row back.
          group->members = model->allMembers;
          group->teachers = model->teachers;
          group->genearchs = model->genearchs;
          group->users = model->users;
          group->allMembersDatasourceWithList = model->allMembersDatasourceWithList;
          // Whoever hears of the fetch finds the members stored.
          ZQVChatGroupMemberDB::afterQueuedWrites([finish, group] { finish(group, std::nullopt, true); });
        },
        [owner, finish](const sys::Error& error) {
          if (owner.current()) finish(nullptr, error, true);
        },
        {}, sys::Json{{"groupId", groupId}});
  });
}

// The ids are checked before anything is sent, and one invalid id is enough to refuse the call.
// The completion runs in the network handler. The group id is passed on with the reply's data
// because the member is built for that group.
void ZQVChatAsyncBlockRequest::asyncFetchGroupMemberDetailWithUserID(const std::string& userId,
                                                                     const std::string& groupId,
                                                                     const std::string& internalUserId,
                                                                     MemberCompletion completion) {
  if (!ZQVObjectUtil::isValidString(userId) || !ZQVObjectUtil::isValidString(groupId) ||
      !ZQVObjectUtil::isValidString(internalUserId)) {
    if (completion) completion(nullptr, errorWithMsg("-->[群成员接口] -->groupId为空"));
    return;
  }
  const Owner owner;
  std::lock_guard lock(mutex_);
  auto& request =
      requestOf(calls_->groupMemberDetailRequest, &ChatGroupMemberDetailRequest::groupMemberDetailRequestNetWork);
  calls_->op_groupMemberDetailRequest = request.groupMemberDetailAction(
      [owner, groupId, completion](const sys::Json& reply) {
        if (!owner.current()) return;
        const sys::Json& data = dataOf(reply);
        if (!data.is_object() || data.empty()) {
          if (completion) completion(nullptr, errorWithMsg(replyMessageText(reply)));
          return;
        }
        if (completion) completion(ZQVChatGroupMember::membersWithDic(data, groupId), std::nullopt);
      },
      [owner, completion](const sys::Error& error) {
        if (owner.current() && completion) completion(nullptr, error);
      },
      {}, sys::Json{{"userId", userId}, {"groupId", groupId}});
}

void ZQVChatAsyncBlockRequest::asyncApplyAddGroupWithGroupID(const std::string& groupId, const std::string& userId,
                                                             const std::string& nickName, bool isManagerApply,
                                                             GroupCompletion completion) {
  if (!ZQVObjectUtil::isValidString(groupId) || !ZQVObjectUtil::isValidString(userId)) {
    if (completion) completion(nullptr, errorWithMsg("-->[加群接口] -->群ID或用户ID为空"));
    return;
  }
  const Owner owner;
  std::lock_guard lock(mutex_);
  // All four always go: a missing nickname is sent empty rather than dropping "status".
  auto& request = requestOf(calls_->applyAddGroupRequest, &ChatApplyAddGroupRequest::applyAddGroupRequestNetWork);
  // The group in the reply is passed on but not stored (`store` is false), since an application
  // does not yet make the user a member. "status" is "1" when isManagerApply is set and "0"
  // otherwise.
  calls_->op_applyAddGroupRequest = request.applyAddGroupAction(
      groupReplyOf(owner, completion, false), groupFailureOf(owner, completion),
      {},
      sys::Json{{"userId", userId}, {"groupId", groupId}, {"groupNickName", nickName},
                {"status", isManagerApply ? "1" : "0"}});
}

// The shared path for person records: it passes on the "data" and the whole reply, so the caller
// can judge the data and still take the message text from the reply. Both callbacks are called
// without a check and must be set. The `data` reference is valid only during the call.
void ZQVChatAsyncBlockRequest::fetchPersonDataWithUserID(
    const std::string& userId, std::function<void(const sys::Json& data, const sys::Json& reply)> onData,
    std::function<void(const sys::Error& error)> onError) {
  const Owner owner;
  std::lock_guard lock(mutex_);
  auto& request = requestOf(calls_->personInfoRequest, &ChatPersonInfoRequest::personInfoRequestNetWork);
  calls_->op_personInfoRequest = request.personInfoAction(
      [owner, onData](const sys::Json& reply) {
        if (owner.current()) onData(dataOf(reply), reply);
      },
      [owner, onError](const sys::Error& error) {
        if (owner.current()) onError(error);
      },
      {}, sys::Json{{"userId", userId}, {"isCurUser", "0"}});
}

void ZQVChatAsyncBlockRequest::asyncFetchPersonInfoWithUserID(const std::string& userId, PersonCompletion completion) {
  if (!ZQVObjectUtil::isValidString(userId)) {
    if (completion) completion(nullptr, errorWithMsg("-->[简单用户信息接口] -->userId为空"));
    return;
  }
  // The closures below call the completion without testing it, so an empty one is replaced by a
  // function that does nothing.
  if (!completion) completion = [](const std::shared_ptr<ZQVChatPersonModel>&, const std::optional<sys::Error>&) {};
  fetchPersonDataWithUserID(
      userId,
      [completion](const sys::Json& data, const sys::Json& reply) {
        // Only a person's record is a person: a list or an empty record is the service's refusal.
        if (!data.is_object() || data.empty()) {
          completion(nullptr, errorWithMsg(replyMessageText(reply)));
          return;
        }
        completion(ZQVChatPersonModel::initWithPersonDic(data), std::nullopt);
      },
      [completion](const sys::Error& error) { completion(nullptr, error); });
}

// The completion runs on the main queue with one of three results. Data with elements gives the
// persons and no error. No elements but a result of "1" means an empty contact list: the stored
// contacts are deleted, and an empty list comes together with an error carrying the reply's
// message. Anything else gives no list and an error, and the stored contacts stay. A caller should
// therefore look at the list before the error.
void ZQVChatAsyncBlockRequest::asyncFetchFriendList(PersonsCompletion completion) {
  std::weak_ptr<ZQVChatAsyncBlockRequest> weak = sharedInstance();
  const Owner owner;
  auto later = [completion](std::optional<Persons> persons, std::optional<sys::Error> error) {
    // The values are moved into the closure because they have to outlive this call until the main
    // queue gets to them.
    sys::mainQueue().async([completion, persons = std::move(persons), error = std::move(error)] {
      if (completion) completion(persons, error);
    });
  };
  sys::DispatchQueue::serial("getChatContact")->async([weak, owner, later] {
    auto self = weak.lock();
    if (!self) return;
    std::lock_guard lock(self->mutex_);
    auto& request = requestOf(self->calls_->friendListRequest, &ChatFriendListRequest::friendListRequestRequestNetWork);
    self->calls_->op_friendListRequest = request.friendListAction(
        [owner, later](const sys::Json& reply) {
          if (!owner.current()) return;
          const sys::Json& data = dataOf(reply);
          if (holdsElements(data)) {
            later(ZQVChatPersonModel::personListWithArray(data, 1), std::nullopt);
          } else if (replyResultText(reply) == "1") {
            ZQVChatContactDB::deleteAllPersons();
            later(Persons{}, errorWithMsg(replyMessageText(reply)));
          } else {
            later(std::nullopt, errorWithMsg(replyMessageText(reply)));
          }
        },
        [owner, later](const sys::Error& error) {
          if (owner.current()) later(std::nullopt, error);
        },
        {}, nullptr);
  });
}

// Sends the phone numbers as given, without checking them. Unlike the friend list, a reply without
// elements deletes nothing here and counts as a refusal, whatever its result says.
void ZQVChatAsyncBlockRequest::asyncFetchFriendListInvitationWithMobiles(const sys::Json& mobiles,
                                                                         PersonsCompletion completion) {
  const Owner owner;
  auto later = [completion](std::optional<Persons> persons, std::optional<sys::Error> error) {
    sys::mainQueue().async([completion, persons = std::move(persons), error = std::move(error)] {
      if (completion) completion(persons, error);
    });
  };
  std::lock_guard lock(mutex_);
  auto& request = requestOf(calls_->friendListInvitationRequest,
                            &ChatFriendListInvitationRequest::friendListInvitationRequestRequestNetWork);
  calls_->op_friendListInvitationRequest = request.friendListInvitationAction(
      [owner, later](const sys::Json& reply) {
        if (!owner.current()) return;
        const sys::Json& data = dataOf(reply);
        if (holdsElements(data)) {
          // Stored on the worker; the completion still follows the store on the main queue.
          invitationStoreQueue().async([owner, later, data] {
            if (!owner.current()) return;
            later(ZQVChatPersonModel::personListWithArray(data, 0), std::nullopt);
          });
        } else {
          later(std::nullopt, errorWithMsg(replyMessageText(reply)));
        }
      },
      [owner, later](const sys::Error& error) {
        if (owner.current()) later(std::nullopt, error);
      },
      {}, sys::Json{{"mobiles", mobiles}});
}

void ZQVChatAsyncBlockRequest::asyncFetchStrangerInfoWithAccount(const std::string& account, PersonCompletion completion) {
  if (!ZQVObjectUtil::isValidString(account)) {
    if (completion) completion(nullptr, errorWithMsg("-->[陌生人信息接口] -->userId为空"));
    return;
  }
  const Owner owner;
  std::lock_guard lock(mutex_);
  auto& request = requestOf(calls_->strangerInfoRequest, &ChatStrangerInfoRequest::strangerInfoRequestNetWork);
  calls_->op_strangerInfoRequest = request.strangerInfoAction(
      [owner, completion](const sys::Json& reply) {
        // Without a completion there is nothing left to do, as this call stores nothing itself and
        // has no delegate callback.
        if (!owner.current() || !completion) return;
        const sys::Json& data = dataOf(reply);
        if (!data.is_object() || data.empty()) {
          completion(nullptr, errorWithMsg(replyMessageText(reply)));
          return;
        }
        completion(ZQVChatPersonModel::initWithPersonDic(data), std::nullopt);
      },
      [owner, completion](const sys::Error& error) {
        if (owner.current() && completion) completion(nullptr, error);
      },
      {}, sys::Json{{"account", account}});
}

// Each cancel method copies the operation under mutex_ and cancels it after the lock is released.
// Cancelling may run other code, and code that needs mutex_ would otherwise wait on a lock held by
// this very call.
#define VAVO_CHAT_CANCEL(name, op)                                    \
  void ZQVChatAsyncBlockRequest::name() {                             \
    BMNetWorkBase::Operation operation;                               \
    {                                                                 \
      std::lock_guard lock(mutex_);                                   \
      operation = calls_->op;                                         \
    }                                                                 \
    BMNetWorkBase::cancelWithOperation(operation);                    \
  }

// Each line pairs a fetch with the operation it writes. A new kind of request needs its own field
// in Calls and its own line here, or it cannot be cancelled.
VAVO_CHAT_CANCEL(cancelAsyncFetchMyGroupsList, op_groupListRequest)
VAVO_CHAT_CANCEL(cancelAsyncFetchMyGroupsDetail, op_groupDetailRequest)
VAVO_CHAT_CANCEL(cancelAsyncFetchGroupsList, op_groupMembersRequest)
VAVO_CHAT_CANCEL(cancelAsyncFetchGroupMemberDetail, op_groupMemberDetailRequest)
VAVO_CHAT_CANCEL(cancelAsyncApplyAddGroup, op_applyAddGroupRequest)
VAVO_CHAT_CANCEL(cancelAsyncFetchPersonInfo, op_personInfoRequest)
VAVO_CHAT_CANCEL(cancelAsyncFetchFriendList, op_friendListRequest)
VAVO_CHAT_CANCEL(cancelAsyncFetchFriendListInvitation, op_friendListInvitationRequest)
VAVO_CHAT_CANCEL(cancelAsyncFetchStrangerInfo, op_strangerInfoRequest)
VAVO_CHAT_CANCEL(cancelAsyncFetchClassList, op_classMemberRequest)
VAVO_CHAT_CANCEL(cancelAsyncFetchParentRelation, op_parentRelationRequest)

#undef VAVO_CHAT_CANCEL

bool ZQVChatAsyncBlockRequest::asyncFetchClassListWithClassID(const std::string& classId,
                                                              ClassMembersCompletion completion, bool needRefresh) {
  // The refusal goes to the completion and the delegate before this returns, on the calling
  // thread. The result is true although no request was sent, because the caller has already been
  // answered. mutex_ is not yet held here, as delegate() takes it.
  if (!ZQVObjectUtil::isValidString(classId)) {
    if (completion) completion(nullptr, errorWithMsg("-->[加班级接口] -->classId为空"));
    if (auto d = delegate()) d->asyncFetchClassMembersFinished(nullptr, errorWithMsg("-->[加班级接口] -->classId为空"));
    return true;
  }
  const Owner owner;
  std::lock_guard lock(mutex_);
  auto& request = requestOf(calls_->classMemberRequest, &ChatClassMemberRequest::classMemberRequestNetWork);
  std::weak_ptr<ZQVChatAsyncBlockRequest> weak = sharedInstance();
  // Tells the completion first and then the delegate. The completion is held directly, so it is
  // called even when the facade is gone; the weak pointer matters only for reaching the delegate.
  auto finish = [weak, completion](const std::shared_ptr<ZQVClassMemberModel>& members,
                                   const std::optional<sys::Error>& error) {
    if (completion) completion(members, error);
    if (auto self = weak.lock()) {
      if (auto d = self->delegate()) d->asyncFetchClassMembersFinished(members, error);
    }
  };
  const sys::Json params{{"classId", classId}};
  calls_->op_classMemberRequest = request.classMemberAction(
      [owner, classId, params, finish](const sys::Json& reply) {
        if (!owner.current()) return;
        // A whole class is read and stored off the main thread; the caller hears once its rows are in.
        // The closures go back with the answer, so whatever they hold is let go on the main thread.
        sys::globalQueue().async([owner, classId, params, finish, reply]() mutable {
          std::shared_ptr<ZQVClassMemberModel> members;
          std::optional<sys::Error> error;
          bool unstored = false;
          // If the user changed while the job waited, nothing is read or stored, and both members
          // and error stay empty.
          if (owner.current()) {
            // A copy rather than a reference, because the class id may be filled in below.
            sys::Json data = dataOf(reply);
            if (!holdsElements(data) || !data.is_object()) {
              error = errorWithMsg(replyMessageText(reply));
            } else {
              // A reply that names no class is filed under the class asked for; one that names a
              // class goes into that class's table.
              if (!data.contains("classId") || chatRecordText(data, "classId").empty()) data["classId"] = classId;
              bool stored = false;
              // Given the database name taken at the call rather than the current one, so a change
              // of user during the store cannot send these rows into the next user's database.
              members = ZQVClassMemberModel::classMemberInDictionary(data, owner.dbName, stored);
              if (!stored) {
                // The table keeps the class's earlier rows; the parent reads the class page's own words.
                members = nullptr;
                unstored = true;
                error = errorWithMsg("获取班级成员信息失败，请稍后重试");
              }
            }
          }
          // Moved rather than copied: a copy of `finish` left in the worker's closure could be the
          // last one, and what it holds would then be released on the worker thread.
          sys::mainQueue().async([owner, params, unstored, finish = std::move(finish), members = std::move(members),
                                  error = std::move(error)] {
            if (!owner.current()) return;
            // The engine counted the reply fresh as it came; members it could not keep are asked for
            // again at the next opening rather than missed for an hour.
            if (unstored) ChatClassMemberRequest::forgetFreshReply(params);
            // Both are empty when the worker skipped its job. The test keeps that case silent even
            // if the first user is signed in again by now.
            if (members || error) finish(members, error);
          });
        });
      },
      [owner, finish](const sys::Error& error) {
        // Tested here and again on the main queue, because the user can change between the two.
        if (!owner.current()) return;
        sys::mainQueue().async([owner, finish, error] {
          if (owner.current()) finish(nullptr, error);
        });
      },
      {}, params, needRefresh);
  // False when the request layer gave back no operation for this call.
  return calls_->op_classMemberRequest != nullptr;
}

// Answers with the parents in the order of the reply, from the network handler, and stores nothing
// itself. A missing "data", an empty list or a list without objects all count as a refusal.
void ZQVChatAsyncBlockRequest::asyncFetchParentRelationWithUserID(const std::string& userId,
                                                                  ParentsCompletion completion) {
  if (!ZQVObjectUtil::isValidString(userId)) {
    if (completion) completion(std::nullopt, errorWithMsg("-->[查询关系接口] -->classId为空"));
    return;
  }
  const Owner owner;
  std::lock_guard lock(mutex_);
  auto& request =
      requestOf(calls_->parentRelationRequest, &ChatClassParentRelationRequest::classParentRelationRequestNetWork);
  calls_->op_parentRelationRequest = request.parentRelationAction(
      [owner, completion](const sys::Json& reply) {
        if (!owner.current() || !completion) return;
        std::vector<std::shared_ptr<ZQVClassMember>> parents;
        const sys::Json& data = dataOf(reply);
        if (data.is_array()) {
          for (const auto& element : data) {
            // Elements that are not objects are skipped: two objects and a string give two
            // parents.
            if (element.is_object()) parents.push_back(ZQVClassMemberModel::memberWithClassMembers(element, ""));
          }
        }
        if (parents.empty()) {
          // This call's own refusal has a domain of its own, unlike the rest of the facade.
          sys::Error error{"err", 0, {}};
          error.userInfo["ZQVMsg"] = replyMessageText(reply);
          completion(std::nullopt, error);
        } else {
          completion(parents, std::nullopt);
        }
      },
      [owner, completion](const sys::Error& error) {
        if (owner.current() && completion) completion(std::nullopt, error);
      },
      {}, sys::Json{{"userId", userId}});
}
