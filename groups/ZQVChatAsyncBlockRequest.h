#pragma once
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "server/BMNetWorkBase.h"
#include "sys/JsonFwd.h"
#include "sys/Error.h"

struct ZQVChatPersonModel;
struct ZQVChatGroupModel;
struct ZQVChatGroupMember;
struct ZQVClassMember;
class ZQVClassMemberModel;
class ZQVUserInfoModel;
class ChatAllGroupListRequest;
class ChatAllGroupDetailRequest;
class ChatGroupMembersRequest;
class ChatGroupMemberDetailRequest;
class ChatApplyAddGroupRequest;
class ChatPersonInfoRequest;
class ChatFriendListRequest;
class ChatFriendListInvitationRequest;
class ChatStrangerInfoRequest;

namespace sys {
class DispatchQueue;
}  // namespace sys

// Told of the results of three fetches (groups, a group's members, a class's members), right after their completion closures, on the main queue.
class ZQVChatAsyncBlockRequestDelegate {
 public:
  virtual ~ZQVChatAsyncBlockRequestDelegate() = default;
  virtual void asyncFetchMyGroupsListFinished(const std::optional<std::vector<std::shared_ptr<ZQVChatGroupModel>>>&,
                                              const std::optional<sys::Error>&) {}
  virtual void asyncFetchGroupMembersFinished(const std::shared_ptr<ZQVChatGroupModel>&,
                                              const std::optional<sys::Error>&) {}
  virtual void asyncFetchClassMembersFinished(const std::shared_ptr<ZQVClassMemberModel>&,
                                              const std::optional<sys::Error>&) {}
};

// The one road to the service's chat data: the user's groups, a group's details, its members, one
// member, a person, and a manager's acceptance of an applicant. Replies are read and stored on the
// main thread. Work started for one user ends silently when another user (or nobody) is signed in
// by the time its reply comes: nothing is stored and nothing is called, as after a cancel.
class ZQVChatAsyncBlockRequest {
 public:
  using Groups = std::vector<std::shared_ptr<ZQVChatGroupModel>>;
  using GroupsCompletion = std::function<void(const std::optional<Groups>& groups, const std::optional<sys::Error>& error)>;
  using GroupCompletion =
      std::function<void(const std::shared_ptr<ZQVChatGroupModel>& group, const std::optional<sys::Error>& error)>;
  using MemberCompletion =
      std::function<void(const std::shared_ptr<ZQVChatGroupMember>& member, const std::optional<sys::Error>& error)>;
  using PersonCompletion =
      std::function<void(const std::shared_ptr<ZQVChatPersonModel>& person, const std::optional<sys::Error>& error)>;
  using UserInfoCompletion =
      std::function<void(const std::shared_ptr<ZQVUserInfoModel>& user, const std::optional<sys::Error>& error)>;

  static constexpr const char* kErrorDomain = "-----\n出现异常\n-----\n";

  static std::shared_ptr<ZQVChatAsyncBlockRequest> sharedInstance();
  ZQVChatAsyncBlockRequest();

  // The delegate is held weakly; removeDelegate clears it only when it is the one given.
  void addDelegate(const std::weak_ptr<ZQVChatAsyncBlockRequestDelegate>& delegate);
  void removeDelegate(const std::shared_ptr<ZQVChatAsyncBlockRequestDelegate>& delegate);
  static sys::Error errorWithMsg(const std::string& message);

  // "/05/0" {"avatarCount": "4"}: the user's groups replace the group list table. An empty list
  // ("result" 1) gives neither groups nor an error; records without a usable group are an error
  // and keep what is stored.
  void asyncFetchMyGroupsList(GroupsCompletion completion = {});
  // Whether a "/05/0" reply has filled the signed-in user's group table (a list or an empty list)
  // since the app launched or since forgetGroupListAnswer(), which each sign-in calls. Before that
  // the table may still be empty or a previous session's: a group missing from it has not
  // necessarily been left.
  bool groupListAnswered() const;
  void forgetGroupListAnswer();
  // "/05/1": one group's details, stored.
  void asyncFetchMyGroupsDetailWithGroupID(const std::string& groupId, GroupCompletion completion = {});
  // "/05/13": the group's stored record with its members filled; the member table is replaced.
  void asyncFetchGroupsListWithGroupID(const std::string& groupId, GroupCompletion completion = {});
  // "/05/14": one member; `internalUserId` must be present but is not sent.
  void asyncFetchGroupMemberDetailWithUserID(const std::string& userId, const std::string& groupId,
                                             const std::string& internalUserId, MemberCompletion completion = {});
  // "/001/03/11": always all four parameters; "status" "1" when a manager accepts. Nothing stored.
  void asyncApplyAddGroupWithGroupID(const std::string& groupId, const std::string& userId,
                                     const std::string& nickName, bool isManagerApply, GroupCompletion completion = {});
  // "/04/1": a person; the completion runs at once with an error for an empty id.
  void asyncFetchPersonInfoWithUserID(const std::string& userId, PersonCompletion completion = {});
  // A user's short record: a stored one still fresh answers at once, else "/04/1", whose record is
  // stored before it is handed back. It builds account records, so it lives with the group screens
  // (groups/screens, which stand above accounts): callers link vavo_groups_screens.
  // Without a completion the request is always sent, to refresh the stored record.
  void asyncFetchSimpleInfoWithUserID(const std::string& userId, UserInfoCompletion completion = {});

  using Persons = std::vector<std::shared_ptr<ZQVChatPersonModel>>;
  using PersonsCompletion =
      std::function<void(const std::optional<Persons>& persons, const std::optional<sys::Error>& error)>;
  // "/06/1", sent from a queue of its own: the user's friends, stored as the contact table's friend
  // list. An empty list ("result" 1) empties that list and completes with an empty list and the
  // service's message. Completions run in a later turn of the main queue.
  void asyncFetchFriendList(PersonsCompletion completion = {});
  // "/06/2" {"mobiles"}: the users among those numbers, stored as matched phone contacts.
  void asyncFetchFriendListInvitationWithMobiles(const sys::Json& mobiles, PersonsCompletion completion = {});
  // "/06/3" {"account"}: a user found by account; nothing stored. Fails at once for an empty account.
  void asyncFetchStrangerInfoWithAccount(const std::string& account, PersonCompletion completion = {});
  void cancelAsyncFetchFriendList();
  void cancelAsyncFetchFriendListInvitation();
  void cancelAsyncFetchStrangerInfo();

  // "/001/04/1" {"classId"}: a class's members, which replace the class member table (kept an hour
  // unless a refresh is asked: a fresh stored reply calls nothing, and the call answers false).
  // Fails at once for an empty id.
  using ClassMembersCompletion = std::function<void(const std::shared_ptr<ZQVClassMemberModel>& members,
                                                    const std::optional<sys::Error>& error)>;
  // The delegate hears of every outcome after the completion, an empty id included.
  bool asyncFetchClassListWithClassID(const std::string& classId, ClassMembersCompletion completion, bool needRefresh);
  // "/001/04/2" {"userId"}: a student's parents (class id empty); an empty list fails with "msg".
  using ParentsCompletion = std::function<void(const std::optional<std::vector<std::shared_ptr<ZQVClassMember>>>& parents,
                                               const std::optional<sys::Error>& error)>;
  // An empty list fails with an error of the domain "err" carrying the service's message.
  void asyncFetchParentRelationWithUserID(const std::string& userId, ParentsCompletion completion = {});
  void cancelAsyncFetchClassList();
  void cancelAsyncFetchParentRelation();

  void cancelAsyncFetchMyGroupsList();
  void cancelAsyncFetchMyGroupsDetail();
  void cancelAsyncFetchGroupsList();
  void cancelAsyncFetchGroupMemberDetail();
  void cancelAsyncApplyAddGroup();
  void cancelAsyncFetchPersonInfo();

 private:
  struct Calls;
  void requestWithGroupListFinished(const std::optional<Groups>& groups, const std::optional<sys::Error>& error);
  void requestWithGroupMembersFinished(const std::shared_ptr<ZQVChatGroupModel>& group,
                                       const std::optional<sys::Error>& error);
  // The groups of a "/05/0" reply, stored in place of the old ones; an empty list empties the
  // store. Records that hold no usable group set `unusable` and leave the store as it was.
  std::optional<Groups> groupListWithObj(const sys::Json& reply, bool* unusable = nullptr);
  void markGroupListAnswered();
  std::shared_ptr<ZQVChatAsyncBlockRequestDelegate> delegate() const;
  // "/04/1" for a user id; `onData` gets the reply's "data" (null when it has none), `onError` a
  // transport or service error. Neither runs once another user is signed in.
  void fetchPersonDataWithUserID(const std::string& userId, std::function<void(const sys::Json& data, const sys::Json& reply)> onData,
                                 std::function<void(const sys::Error& error)> onError);

  std::shared_ptr<sys::DispatchQueue> group_queue_;
  mutable std::mutex mutex_;
  std::weak_ptr<ZQVChatAsyncBlockRequestDelegate> delegate_;
  std::shared_ptr<Calls> calls_;
  // The chat database (one per user) whose group table the last usable "/05/0" reply filled.
  std::string answeredFor_;
};
