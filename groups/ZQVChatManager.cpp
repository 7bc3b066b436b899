/*
 * Keeps the user's groups in step with the group list table and carries friend requests and group
 * applications to the messaging kit and the service. Changes to groups end in setGroupInfo or
 * delegateAction, so the listener hears of them after the table was written. An accepted
 * application goes to the service, then as a command to the applicant, then into the application
 * table; a refusal skips the service. The mutex guards both delegates and the set of answers in
 * flight, and is released before a delegate or completion is called.
 */
#include "groups/ZQVChatManager.h"

#include "groups/GroupsHooks.h"
#include "groups/ZQVChatAddFriendDB.h"
#include "groups/ZQVChatAddGroupDB.h"
#include "groups/ZQVChatAsyncBlockRequest.h"
#include "groups/ZQVChatBaseDB.h"
#include "groups/ZQVChatGroupListDB.h"
#include "groups/ZQVChatRecords.h"
#include "kits/ChatClient.h"
#include "server/ServerHooks.h"
#include "sys/DispatchQueue.h"
#include "sys/Json.h"
#include "sys/MainLoop.h"
#include "sys/Text.h"
#include "sys/Timer.h"

namespace chat_manager_detail {

// Returns the first match in the order the table gives, so among groups with the same id the
// earlier one wins. An empty id matches the first group whose field is empty, for example an
// ordinary group when searching by class id. Each call loads all groups again, which makes it
// costly inside a loop.
template <class Match>
std::shared_ptr<ZQVChatGroupModel> firstGroup(const ZQVChatManager& manager, Match match) {
  for (const auto& group : manager.groupInfo()) {
    if (group && match(*group)) return group;
  }
  return nullptr;
}

// One serial queue for the whole process: commands leave in the order they were handed in, and a
// slow send holds up the next command but not the caller.
sys::DispatchQueue& commandQueue() {
  static auto queue = sys::DispatchQueue::serial("GroupApplyCommands");
  return *queue;
}

// The line break keeps the two ids apart: "1" with "23" and "12" with "3" would otherwise both
// give "123". The action is not part of the key, so an accept and a refusal of the same
// application exclude each other.
std::string answerKey(const ZQVChatAddGroupsModel& record) { return record.userID + "\n" + record.groupID; }

std::string messageOf(const sys::Error& error) {
  auto it = error.userInfo.find("ZQVMsg");
  return it != error.userInfo.end() ? it->second : "";
}

// A failed send is the kit's error: its description becomes the text the screens show.
std::optional<sys::Error> withShownText(std::optional<sys::Error> error) {
  // A success passes through as it is, and so does an error that already has a text under
  // "ZQVMsg"; only a missing text is filled in from the description.
  if (!error || !messageOf(*error).empty()) return error;
  auto description = error->userInfo.find(sys::Error::kLocalizedDescriptionKey);
  if (description != error->userInfo.end() && !description->second.empty()) error->userInfo["ZQVMsg"] = description->second;
  return error;
}

// Sends a command on the command queue and reports on the main queue.
void sendLater(GroupApplyCommand command, std::function<void(const std::optional<sys::Error>&)> done) {
  // Command and completion are moved into the closure because the send runs after this call has
  // returned. The completion may be empty.
  commandQueue().async([command = std::move(command), done = std::move(done)] {
    auto error = sendGroupApplyCommand(command);
    sys::mainQueue().async([error, done] {
      if (done) done(error);
    });
  });
}

}  // namespace chat_manager_detail

std::shared_ptr<ZQVChatManager> ZQVChatManager::sharedInstance() {
  // Created on first use, which the language makes thread-safe for a local static, and kept until
  // the process ends.
  static auto shared = std::make_shared<ZQVChatManager>();
  return shared;
}

ZQVChatManager::Groups ZQVChatManager::groupInfo() const { return ZQVChatGroupListDB::loadAllGroups(); }

void ZQVChatManager::setGroupInfo(const Groups& groups) {
  // An empty list means "no groups", not "nothing to change", so a caller must not pass the result
  // of a failed read here.
  if (groups.empty()) {
    ZQVChatGroupListDB::deleteAllGroups();
  } else {
    ZQVChatGroupListDB::insertOrUpdateGroups(groups);
  }
  delegateAction();
}

std::shared_ptr<ZQVChatGroupModel> ZQVChatManager::getGroupWithGroupID(const std::string& groupId) const {
  return chat_manager_detail::firstGroup(*this, [&](const ZQVChatGroupModel& g) { return g.groupId == groupId; });
}

std::shared_ptr<ZQVChatGroupModel> ZQVChatManager::getGroupWithIMGroupID(const std::string& imGroupId) const {
  return chat_manager_detail::firstGroup(*this, [&](const ZQVChatGroupModel& g) { return g.imGroupId == imGroupId; });
}

std::shared_ptr<ZQVChatGroupModel> ZQVChatManager::getGroupWithClassID(const std::string& classId) const {
  return chat_manager_detail::firstGroup(*this, [&](const ZQVChatGroupModel& g) { return g.classId == classId; });
}

std::shared_ptr<const kits::ChatGroup> ZQVChatManager::getIMGroupWithIMGroupID(const std::string& imGroupId) const {
  // An empty id is turned away first, so it cannot match a kit group that has no id.
  if (imGroupId.empty()) return nullptr;
  auto client = kits::ChatClient::sharedInstance();
  if (!client) return nullptr;
  for (const auto& group : client->groupList()) {
    // The result is a copy made now; later changes in the kit's list do not show in it.
    if (group.groupId == imGroupId) return std::make_shared<const kits::ChatGroup>(group);
  }
  return nullptr;
}

std::vector<std::string> ZQVChatManager::ZQVAllGroupIDs() const {
  std::vector<std::string> ids;
  for (const auto& group : groupInfo()) {
    if (group && !group->groupId.empty()) ids.push_back(group->groupId);
  }
  return ids;
}

std::vector<std::string> ZQVChatManager::IMAllGroupIDs() const {
  std::vector<std::string> ids;
  auto client = kits::ChatClient::sharedInstance();
  if (!client) return ids;
  for (const auto& group : client->groupList()) ids.push_back(group.groupId);
  return ids;
}

bool ZQVChatManager::isClassGroupWithGroupType(const std::string& groupType) {
  return groupType == "1" || groupType == "2";
}

bool ZQVChatManager::updateGroupWithGroup(const std::shared_ptr<ZQVChatGroupModel>& group) {
  if (!group) return false;
  // The groups are written back as read: a read that failed is not "no groups", which would empty
  // the table.
  const auto stored = ZQVChatGroupListDB::readAllGroups();
  // An empty table ends here too, so this method changes a stored list but cannot put the first
  // group into it.
  if (!stored || stored->empty()) return false;
  const bool written = ZQVChatGroupListDB::insertOrUpdateGroups({group});
  // Read again after the write, so that the list handed to setGroupInfo holds the new state of the
  // group. If this read fails or finds nothing, setGroupInfo is skipped, because an empty list
  // would clear the table; the delegate is still told, since the write before may have changed
  // something.
  const auto groups = ZQVChatGroupListDB::readAllGroups();
  if (!groups || groups->empty()) {
    delegateAction();
    return false;
  }
  setGroupInfo(*groups);
  return written;
}

bool ZQVChatManager::updateGroupWithGroupID(const std::string& groupId) {
  // An unknown id gives a null group, which updateGroupWithGroup answers with false.
  return updateGroupWithGroup(getGroupWithGroupID(groupId));
}

bool ZQVChatManager::removeGroupWithGroup(const std::shared_ptr<ZQVChatGroupModel>& group) {
  // What remains is written back, an empty rest empties the table: only after a read that worked.
  const auto groups = ZQVChatGroupListDB::readAllGroups();
  if (!groups) return false;
  // Tested before the null check, so with an empty table even a null group gives true.
  if (groups->empty()) return true;
  if (!group) return false;
  bool removed = false;
  Groups remaining;
  for (const auto& g : *groups) {
    // Only the group id is compared, so the passed object may be a copy or hold older values. Each
    // entry with that id is left out of the rest.
    if (g && g->groupId == group->groupId) {
      removed = true;
    } else {
      remaining.push_back(g);
    }
  }
  // setGroupInfo is handed only the groups that stay, so the removed one needs its own delete. If
  // it was the last, the rest is empty and setGroupInfo clears the table. When nothing matched,
  // the full list is written back and the delegate is told all the same.
  if (removed) ZQVChatGroupListDB::deleteGroup(group->groupId);
  setGroupInfo(remaining);
  return removed;
}

bool ZQVChatManager::removeGroupWithGroup(const ZQVChatGroupModel& group) {
  return removeGroupWithGroup(std::make_shared<ZQVChatGroupModel>(group));
}

bool ZQVChatManager::removeGroupWithGroupID(const std::string& groupId) {
  return removeGroupWithGroup(getGroupWithGroupID(groupId));
}

void ZQVChatManager::addDelegate(const std::weak_ptr<ZQVChatManagerDelegate>& delegate) {
  // An expired pointer leaves the present listener in place; clearing it takes removeDelegate.
  if (delegate.expired()) return;
  std::lock_guard lock(mutex_);
  delegate_ = delegate;
}

void ZQVChatManager::removeDelegate() {
  std::lock_guard lock(mutex_);
  delegate_.reset();
}

void ZQVChatManager::delegateAction() {
  std::shared_ptr<ZQVChatManagerDelegate> delegate;
  {
    // The strong pointer is taken under the lock but used after it. It keeps the delegate alive
    // during the call, and the delegate may call back into this manager, which would deadlock if
    // the lock were still held.
    std::lock_guard lock(mutex_);
    delegate = delegate_.lock();
  }
  if (delegate) delegate->groupUpdated();
}

void ZQVChatManager::setApplyGroupDelegate(std::weak_ptr<ZQVChatManagerWithApplyGroupDelegate> delegate) {
  std::lock_guard lock(mutex_);
  applyGroupDelegate_ = std::move(delegate);
}

int ZQVChatManager::groupApplyType(const ZQVChatAddGroupsModel& record) {
  const auto me = signedInUserId();
  // Without a signed-in user no record counts as mine, so action "10" then gives 4.
  const bool mine = me && !me->empty() && record.userID == *me;
  if (record.actionID == "10") return mine ? 1 : 4;
  if (record.actionID == "11") return mine ? 5 : 2;
  if (record.actionID == "12") return mine ? 6 : 3;
  return 7;
}

void ZQVChatManager::didReceiveGroupApply(const ZQVChatAddGroupsModel& record) {
  std::shared_ptr<ZQVChatManagerWithApplyGroupDelegate> delegate;
  {
    std::lock_guard lock(mutex_);
    delegate = applyGroupDelegate_.lock();
  }
  if (!delegate) return;
  // Kinds 1, 2, 3 and 7 reach nobody: the user's own application, answers to other applicants and
  // unknown actions.
  switch (groupApplyType(record)) {
    case 4: delegate->didReceiveGroupApplyWithGroupResult(record); break;
    case 5: delegate->didReceiveGroupApplyAgreeWithAddGroupResult(record); break;
    case 6: delegate->didReceiveGroupApplyDisagreeWithAddGroupResult(record); break;
    default: break;
  }
}

// --- Friend requests ---

int ZQVChatManager::applyTypeWithPerson(const ZQVChatPersonModel& person) {
  const int state = sys::intValue(person.addStatus);
  return state >= 1 && state <= 6 ? state : 7;
}

std::optional<sys::Error> ZQVChatManager::applyFriendWithPerson(ZQVChatPersonModel& person, const std::string& reason,
                                                                bool isAgree) {
  auto client = kits::ChatClient::sharedInstance();
  std::optional<sys::Error> error;
  if (isAgree) {
    // Without a kit client an error is made here, so the missing connection is reported like a
    // failed call and nothing is stored.
    error = client ? client->acceptBuddyRequest(person.userId) : std::optional(applyError("网络异常稍后重试"));
    person.addStatus = "2";
    ZQVChatAsyncBlockRequest::sharedInstance()->asyncFetchFriendList();
  } else {
    error = client ? client->rejectBuddyRequest(person.userId, reason) : std::optional(applyError("网络异常稍后重试"));
    person.addStatus = "3";
  }
  // The table call takes shared pointers while `person` is a plain reference, so a copy is wrapped
  // for it.
  if (!error) ZQVChatAddFriendDB::insertOrUpdatePersons({std::make_shared<ZQVChatPersonModel>(person)});
  return error;
}

// --- Group applications ---

sys::Error ZQVChatManager::applyError(const std::string& text) {
  sys::Error error = kits::chatError(kApplyErrorCode, text);
  // The same text is placed where messageOf looks for it, so withShownText leaves such an error
  // unchanged.
  error.userInfo["ZQVMsg"] = text;
  return error;
}

void ZQVChatManager::groupActionWithApplyWithManagerUserID(const std::string& managerUserId, const std::string& groupId,
                                                           const std::string& groupName, const std::string& reason,
                                                           ApplyCompletion completion) {
  GroupApplyCommand command;
  command.chatter = managerUserId;
  command.groupId = groupId;
  command.groupName = groupName;
  command.reason = reason;
  command.fromUserID = signedInUserId().value_or("");
  // Either hook may be unset; the command then carries an empty name or picture instead of calling
  // an empty function.
  command.fromUserName = groupsHooks().signedInRealName ? groupsHooks().signedInRealName() : "";
  command.fromAvatar = groupsHooks().signedInAvatar ? groupsHooks().signedInAvatar() : "";
  // The number that groupApplyType tests as "10" in a record: an application, not an answer.
  command.action = 10;
  chat_manager_detail::sendLater(std::move(command), std::move(completion));
}

bool ZQVChatManager::isAnsweringRecord(const ZQVChatAddGroupsModel& record) const {
  std::lock_guard lock(mutex_);
  return answering_.count(chat_manager_detail::answerKey(record)) > 0;
}

void ZQVChatManager::groupActionWithGroupRecord(const std::shared_ptr<ZQVChatAddGroupsModel>& record,
                                                const std::string& msg, int action, ApplyCompletion completion) {
  if (!record) {
    // Even this early failure goes through the main queue, so the completion never runs inside the
    // call itself.
    sys::mainQueue().async([completion] {
      if (completion) completion(applyError("群记录为空"));
    });
    return;
  }
  GroupApplyCommand command;
  command.chatter = record->userID;
  command.groupId = record->groupID;
  command.groupName = record->groupName;
  command.reason = msg;
  command.fromUserID = record->userID;
  command.fromUserName = record->realName;
  command.fromAvatar = record->avatar;
  command.action = action;
  // The send may outlast the session. The database name is kept now and compared when the result
  // arrives, so that an answer given by one user is not written into the next user's table. The
  // completion runs in either case.
  const std::string owner = ZQVChatBaseDB::dbName();
  chat_manager_detail::sendLater(std::move(command), [record, msg, action, owner, completion](const auto& error) {
    if (!error && ZQVChatBaseDB::dbName() == owner) updateGroupRecordDBForRecord(*record, msg, action);
    if (completion) completion(chat_manager_detail::withShownText(error));
  });
}

void ZQVChatManager::updateGroupRecordDBForRecord(ZQVChatAddGroupsModel& record, const std::string& msg, int action) {
  record.actionID = std::to_string(action);
  record.reason = msg;
  // Only an accept (11) or a refusal (12) changes addStatus; another action leaves it as it was.
  if (action == 11) record.addStatus = "1";
  if (action == 12) record.addStatus = "0";
  // Only the first digit of the action goes in, and 10, 11 and 12 all begin with "1". Applicant
  // "7" and group "42" therefore give "7421" for the application and for both answers, so they
  // share one record id.
  record.recordID = record.userID + record.groupID + record.actionID.substr(0, 1);
  record.fillTexts();
  ZQVChatAddGroupDB::insertOrUpdateRecords({std::make_shared<ZQVChatAddGroupsModel>(record)});
}

void ZQVChatManager::recordWithGroupRecord(const std::shared_ptr<ZQVChatAddGroupsModel>& record, int action,
                                           ApplyCompletion completion) {
  auto finishNow = [completion](const sys::Error& error) {
    sys::mainQueue().async([completion, error] {
      if (completion) completion(error);
    });
  };
  // Both argument checks come before the key is claimed, so these exits leave nothing behind in
  // `answering_`.
  if (action != 11 && action != 12) return finishNow(applyError("错误的参数"));
  if (!record) return finishNow(applyError("群记录为空"));
  const std::string key = chat_manager_detail::answerKey(*record);
  {
    std::lock_guard lock(mutex_);
    // insert reports false when the key is already there. The second caller's completion is then
    // not called, so a screen should not wait for it; isAnsweringRecord tells beforehand.
    if (!answering_.insert(key).second) return;  // already answering this application
  }
  std::weak_ptr<ZQVChatManager> weak = sharedInstance();
  // One settlement per answer, whichever comes first.
  struct Pending {
    // The timer, the command's result and the service's reply can each reach settle. The first one
    // sets this flag and later ones return at once; the shared pointer lets all copies of the
    // closure see the same flag.
    bool settled = false;
    std::shared_ptr<sys::Timer> watch;
  };
  auto pending = std::make_shared<Pending>();
  auto settle = [weak, key, pending, completion](const std::optional<sys::Error>& error) {
    if (pending->settled) return;
    pending->settled = true;
    // The timer's closure holds settle, settle holds `pending`, and `pending` holds the timer.
    // Stopping and dropping the timer here breaks that ring, which would otherwise keep itself
    // alive.
    if (pending->watch) pending->watch->invalidate();
    pending->watch.reset();
    if (auto self = weak.lock()) {
      std::lock_guard lock(self->mutex_);
      // The key is freed before the completion runs, so the completion may start a new answer to
      // the same application.
      self->answering_.erase(key);
    }
    if (completion) completion(error);
  };
  // A refusal needs no consent from the service, so it starts no timer; the result of the send
  // alone settles it and frees the key.
  if (action == 12) {
    groupActionWithGroupRecord(record, "", 12, settle);
    return;
  }
  const std::string owner = ZQVChatBaseDB::dbName();
  const double startedAt = sys::now();
  // A sign-out ("result" 2 calls no closure), a change of user or a silent service ends the wait.
  pending->watch = sys::Timer::scheduled(1.0, true, [owner, startedAt, settle](sys::Timer&) {
    if (ZQVChatBaseDB::dbName() != owner || !signedInUserId()) {
      settle(applyError("网络异常稍后重试"));
    } else if (sys::now() - startedAt >= kAnswerTimeout) {
      ZQVChatAsyncBlockRequest::sharedInstance()->cancelAsyncApplyAddGroup();
      settle(applyError("网络异常稍后重试"));
    }
  });
  ZQVChatAsyncBlockRequest::sharedInstance()->asyncApplyAddGroupWithGroupID(
      record->groupID, record->userID, record->realName, true,
      [weak, record, settle](const std::shared_ptr<ZQVChatGroupModel>& group, const std::optional<sys::Error>& error) {
        auto self = weak.lock();
        if (!self) return;
        if (group && !error) {
          // The applicant is told only after the service has agreed. Passing settle on keeps the
          // key claimed until the send has reported.
          self->groupActionWithGroupRecord(record, "", 11, settle);
          return;
        }
        const std::string message = error ? chat_manager_detail::messageOf(*error) : "";
        // This reply says that the applicant is already in the group, so it counts as success: the
        // record is stored as accepted and no command is sent. The text is compared exactly, full
        // stop included.
        if (message == "你已经在群组中。") {
          updateGroupRecordDBForRecord(*record, "", 11);
          settle(std::nullopt);
        } else if (!message.empty()) {
          settle(applyError(message));
        } else {
          settle(applyError("网络异常稍后重试"));
        }
      });
}
