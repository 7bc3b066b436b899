#include "tools/service/DemoGroups.h"

#include <algorithm>
#include <map>
#include <set>
#include <utility>

#include "sys/Text.h"
#include "tools/service/DemoText.h"
#include "tools/service/FakeService.h"
#include "tools/service/MessagingHooks.h"

namespace fake {

namespace {

// The most groups one account may create.
constexpr int kGroupsToCreate = 5;

}  // namespace

struct DemoGroups::Groups {
  Groups(FakeService& service, std::mutex& lock, People people, Hooks hooks)
      : service_(service), mutex_(lock), people_(std::move(people)), hooks_(std::move(hooks)) {}

  FakeService& service_;
  std::mutex& mutex_;
  People people_;
  Hooks hooks_;
  // The groups each account created, oldest first, by the creator's user id.
  std::map<std::string, std::vector<sys::Json>> created_;
  // Who joined which group while the service runs (an accepted application, an invitation): the
  // member rows by group id, and each joiner's own copy of the group by user id.
  std::map<std::string, std::vector<sys::Json>> joined;
  std::map<std::string, std::vector<sys::Json>> memberships;
  // A group's name as its managers set it since ("/05/16"), by group id; each member's nickname as
  // they set it since ("/05/15"), by group id and user id.
  std::map<std::string, std::string> groupNames;
  // The groups their managers dissolved since ("/05/12"): no list holds them any more.
  std::set<std::string> dissolved;
  // The members who left a group since ("/05/12" of a member) or were removed from it ("/05/18"), by
  // group id: the group is in none of their lists, nor they among its members or in its count, until
  // they join it again.
  std::map<std::string, std::set<std::string>> left;
  std::map<std::string, std::map<std::string, std::string>> nickNames;

  // The groups an account is in, with the lock held: a new account's own; a known account's as the
  // files list them (the file of that user when the demo has one, "/05/0@userId=<id>") with those it
  // created since.
  sys::Json groupsOf(const std::string& userId) const {
    sys::Json groups = sys::Json::array();
    if (people_.fromFiles(userId)) {
      if (auto file = service_.demoJson("/05/0", {{"userId", userId}});
          file && file->contains("data") && (*file)["data"].is_array())
        groups = (*file)["data"];
    }
    if (auto it = created_.find(userId); it != created_.end())
      for (const auto& group : it->second) groups.push_back(group);
    if (auto it = memberships.find(userId); it != memberships.end()) {
      for (const auto& group : it->second) groups.push_back(group);
    }
    groups.erase(std::remove_if(groups.begin(), groups.end(),
                                [&](const sys::Json& group) {
                                  const std::string groupId = demo_text::textOf(group, "groupId");
                                  return dissolved.count(groupId) > 0 || hasLeft(groupId, userId);
                                }),
                 groups.end());
    for (auto& group : groups) {
      withGroupChanges(group, userId);
      // Those who joined since count among the members, those who left no longer.
      const long long change = membersChange(demo_text::textOf(group, "groupId"));
      if (change == 0) continue;
      const long long count = sys::integerValue(demo_text::textOf(group, "userCount"));
      group["userCount"] = std::to_string(count + change);
    }
    return groups;
  }

  // Whether `userId` left the group since. The lock held.
  bool hasLeft(const std::string& groupId, const std::string& userId) const {
    auto it = left.find(groupId);
    return it != left.end() && it->second.count(userId) > 0;
  }
  // How many more members the group has than its lists count: those who joined less those who left.
  long long membersChange(const std::string& groupId) const {
    long long change = 0;
    if (auto it = joined.find(groupId); it != joined.end()) change += static_cast<long long>(it->second.size());
    if (auto it = left.find(groupId); it != left.end()) change -= static_cast<long long>(it->second.size());
    return change;
  }

  // A group as `userId` is given it with what changed since: its name as a manager last set it,
  // the user's own nickname as they last set it. The lock held.
  void withGroupChanges(sys::Json& group, const std::string& userId) const {
    const std::string groupId = demo_text::textOf(group, "groupId");
    if (auto name = groupNames.find(groupId); name != groupNames.end()) group["groupName"] = name->second;
    if (auto nickName = nickNameOf(groupId, userId)) group["groupNickName"] = *nickName;
    // None set: their name as their record has it now.
    if (demo_text::textOf(group, "groupNickName").empty())
      group["groupNickName"] = demo_text::textOf(personRecord(userId), "realName");
  }
  std::optional<std::string> nickNameOf(const std::string& groupId, const std::string& userId) const {
    auto group = nickNames.find(groupId);
    if (group == nickNames.end()) return std::nullopt;
    auto nickName = group->second.find(userId);
    if (nickName == group->second.end()) return std::nullopt;
    return nickName->second;
  }

  // The account that created the group of that id while the service runs; nothing for the demo's
  // files' groups. The lock held.
  const std::pair<const std::string, std::vector<sys::Json>>* creatorOf(const std::string& groupId) const {
    for (const auto& creator : created_) {
      for (const auto& group : creator.second)
        if (demo_text::textOf(group, "groupId") == groupId) return &creator;
    }
    return nullptr;
  }

  // The first group any account's list holds that `wanted` takes, as nobody in particular sees it
  // (no nickname, nobody's own); null when no list holds one. The lock held.
  sys::Json groupWhere(const std::function<bool(const sys::Json&)>& wanted) const {
    for (const auto& userId : people_.everyone()) {
      for (auto& group : groupsOf(userId)) {
        if (!wanted(group)) continue;
        group["groupNickName"] = "";
        group["isMaster"] = "0";
        return group;
      }
    }
    return nullptr;
  }
  sys::Json groupById(const std::string& groupId) const {
    if (groupId.empty()) return nullptr;
    return groupWhere([&](const sys::Json& group) { return demo_text::textOf(group, "groupId") == groupId; });
  }

  // Whether `userId` manages the group as their list gives it.
  static bool manages(const sys::Json& group, const std::string& userId) {
    if (demo_text::textOf(group, "isMaster") == "1") return true;
    if (!group.contains("managers") || !group["managers"].is_array()) return false;
    return std::any_of(group["managers"].begin(), group["managers"].end(), [&](const sys::Json& id) {
      return (id.is_string() ? id.get<std::string>() : id.dump()) == userId;
    });
  }

  // `userId` joins the group of each class of `classes` (a class's group is the one whose "classId"
  // is the class's). The lock held.
  void joinClassGroups(const sys::Json& classes, const std::string& userId) {
    if (!classes.is_array()) return;
    for (const auto& one : classes) {
      const std::string classId = demo_text::textOf(one, "classId");
      if (classId.empty()) continue;
      const sys::Json group = groupWhere(
          [&](const sys::Json& g) { return demo_text::textOf(g, "classId") == classId; });
      if (!group.is_null()) join(group, userId, "");
    }
  }

  // The members of a group as the demo's file lists them ("/05/13@groupId=<id>"), with those who
  // joined since at the end of the parents' ("genearchs", a class group) or the users' list; the
  // lock held. Null when the group has neither.
  sys::Json membersOf(const std::string& groupId) const {
    sys::Json data;
    if (const auto* creator = creatorOf(groupId)) {
      // A group created since: its creator first, under the nickname they created it with.
      sys::Json nickName;
      for (const auto& group : creator->second)
        if (demo_text::textOf(group, "groupId") == groupId) nickName = group["groupNickName"];
      data = {{"groupId", groupId},
              {"users", {memberRow(personRecord(creator->first), nickName.is_string() ? nickName.get<std::string>() : "")}}};
    } else if (auto file = service_.demoJson("/05/13", {{"groupId", groupId}});
               file && file->contains("data") && (*file)["data"].is_object()) {
      data = (*file)["data"];
    }
    if (auto it = joined.find(groupId); it != joined.end() && !it->second.empty()) {
      if (!data.is_object()) data = {{"groupId", groupId}, {"users", sys::Json::array()}};
      const char* list = data.contains("genearchs") ? "genearchs" : "users";
      for (const auto& member : it->second)
        data[list].push_back(memberRow(personRecord(demo_text::textOf(member, "userId")),
                                       demo_text::textOf(member, "groupNickName")));
    }
    if (!data.is_object()) return data;
    // Each member as their record is now, under the nickname they set since; none who left.
    for (const char* list : {"teachers", "genearchs", "users"}) {
      if (!data.contains(list) || !data[list].is_array()) continue;
      auto& members = data[list];
      members.erase(std::remove_if(members.begin(), members.end(),
                                   [&](const sys::Json& member) {
                                     return hasLeft(groupId, demo_text::textOf(member, "userId"));
                                   }),
                    members.end());
      for (auto& member : members) {
        const std::string userId = demo_text::textOf(member, "userId");
        if (auto person = people_.record(userId))
          for (const char* key : {"realName", "avatar", "mobile"})
            if (person->contains(key)) member[key] = demo_text::textOf(*person, key);
        if (auto nickName = nickNameOf(groupId, userId))
          member["groupNickName"] = nickName->empty() ? demo_text::textOf(member, "realName") : *nickName;
      }
    }
    return data;
  }
  // A member row of a person as the service knows them (their record), under `nickName` (their
  // name when empty).
  static sys::Json memberRow(const sys::Json& person, const std::string& nickName) {
    const std::string name = demo_text::textOf(person, "realName");
    return {{"userId", demo_text::textOf(person, "userId")},
            {"realName", name},
            {"userType", demo_text::textOf(person, "userType")},
            {"sex", demo_text::textOf(person, "sex")},
            {"mobile", demo_text::textOf(person, "mobile")},
            {"avatar", demo_text::textOf(person, "avatar")},
            {"groupNickName", nickName.empty() ? name : nickName},
            {"isImUser", "1"}};
  }
  static std::vector<sys::Json> everyMember(const sys::Json& members) {
    std::vector<sys::Json> all;
    if (!members.is_object()) return all;
    for (const char* list : {"teachers", "genearchs", "users"}) {
      if (!members.contains(list) || !members[list].is_array()) continue;
      for (const auto& member : members[list]) all.push_back(member);
    }
    return all;
  }
  // A person as the service knows them, for a member row: a new account's record, else the demo's
  // user record of that id ("/04/1@userId=<id>"); the lock held.
  sys::Json personRecord(const std::string& userId) const {
    if (auto record = people_.record(userId)) return *record;
    if (auto file = service_.demoJson("/04/1", {{"userId", userId}});
        file && file->contains("data") && (*file)["data"].is_object() &&
        demo_text::textOf((*file)["data"], "userId") == userId)
      return (*file)["data"];
    return {{"userId", userId}};
  }
  // Whether `userId` is among the group's members. The lock held.
  bool isMember(const std::string& groupId, const std::string& userId) const {
    const auto members = everyMember(membersOf(groupId));
    return std::any_of(members.begin(), members.end(),
                       [&](const sys::Json& member) { return demo_text::textOf(member, "userId") == userId; });
  }
  // `userId` joins the group `group` (as the asker's list gives it) under `nickName` (their name when
  // empty); nothing for one who is a member already. One who left it is a member again as before.
  // The lock held.
  void join(const sys::Json& group, const std::string& userId, const std::string& nickName) {
    const std::string groupId = demo_text::textOf(group, "groupId");
    const bool again = hasLeft(groupId, userId);
    if (!again && isMember(groupId, userId)) return;
    if (hooks_.messaging) hooks_.messaging->memberJoined(group, userId);
    if (again) {
      left[groupId].erase(userId);
      return;
    }
    // The group as given counts those who joined and left before; the joiner's copy counts it as
    // the lists do.
    const long long before = membersChange(groupId);
    // The member's row is made from their record at each answer: only the nickname is kept.
    joined[groupId].push_back({{"userId", userId}, {"groupNickName", nickName}});
    sys::Json theirs = group;
    theirs["groupNickName"] = nickName;
    theirs["isMaster"] = "0";
    theirs["userCount"] = std::to_string(sys::integerValue(demo_text::textOf(group, "userCount")) - before);
    memberships[userId].push_back(std::move(theirs));
  }
  // The group of that id in the asker's list; null when the asker is not in it. The lock held.
  sys::Json askersGroup(const Request& request, const std::string& groupId) const {
    const std::string asker = demo_text::sessionUser(request);
    if (!people_.knows(asker) || groupId.empty()) return nullptr;
    for (const auto& group : groupsOf(asker)) {
      if (demo_text::textOf(group, "groupId") == groupId) return group;
    }
    return nullptr;
  }

  // "/05/13": a group's members, those who joined since included.
  Reply groupMembers(const Request& request) {
    const std::string groupId = demo_text::textOf(request.params, "groupId");
    std::lock_guard lock(mutex_);
    sys::Json members = membersOf(groupId);
    if (members.is_null()) return Reply::result(1, "没有找到群成员");
    return Reply::result(1, "", members);
  }

  // "/05/14": one member of a group, as the group's members list them.
  Reply groupMember(const Request& request) {
    const std::string groupId = demo_text::textOf(request.params, "groupId");
    const std::string userId = demo_text::textOf(request.params, "userId");
    std::lock_guard lock(mutex_);
    for (const auto& member : everyMember(membersOf(groupId))) {
      if (demo_text::textOf(member, "userId") == userId) return Reply::result(1, "", member);
    }
    if (hasLeft(groupId, userId)) return Reply::result(0, "该用户不在群中");
    if (auto reply = service_.demoReply(request)) return *reply;
    return Reply::result(0, "该用户不在群中");
  }

  // "/001/03/11": a manager answers an application; with "status" "1" the applicant joins the
  // group under the nickname given. The answer is the group as the manager's list now gives it.
  Reply answerApplication(const Request& request) {
    const std::string groupId = demo_text::textOf(request.params, "groupId");
    const std::string userId = demo_text::textOf(request.params, "userId");
    std::lock_guard lock(mutex_);
    sys::Json group = askersGroup(request, groupId);
    if (group.is_null()) return Reply::result(0, "你不在此群中");
    if (userId.empty()) return Reply::result(0, "用户不存在");
    if (demo_text::textOf(request.params, "status") == "1") {
      join(group, userId, demo_text::textOf(request.params, "groupNickName"));
      group = askersGroup(request, groupId);
    }
    return Reply::result(1, "", group);
  }

  // "/001/03/17/1": a member invites people ("userIds") into a group; each joins under their name.
  Reply inviteIntoGroup(const Request& request) {
    const std::string groupId = demo_text::textOf(request.params, "groupId");
    std::lock_guard lock(mutex_);
    const sys::Json group = askersGroup(request, groupId);
    if (group.is_null()) return Reply::result(0, "你不在此群中");
    const sys::Json invited = request.params.is_object() ? request.params.value("userIds", sys::Json()) : sys::Json();
    if (!invited.is_array() || invited.empty()) return Reply::result(0, "请选择邀请的好友");
    for (const auto& id : invited) {
      // Read again for each: the group as given to join() counts those who joined before.
      if (id.is_string() && !id.get<std::string>().empty()) join(askersGroup(request, groupId), id.get<std::string>(), "");
    }
    return Reply::result(1, "");
  }
  // "/05/16": a manager renames a group; every member's list and details give the new name.
  Reply renameGroup(const Request& request) {
    const std::string groupId = demo_text::textOf(request.params, "groupId");
    const std::string name = demo_text::textOf(request.params, "groupName");
    if (name.empty()) return Reply::result(0, "请输入群名称");
    std::lock_guard lock(mutex_);
    const sys::Json group = askersGroup(request, groupId);
    if (group.is_null()) return Reply::result(0, "你不在此群中");
    if (!manages(group, demo_text::sessionUser(request))) return Reply::result(0, "只有群管理员可以修改群名称");
    groupNames[groupId] = name;
    if (hooks_.messaging) hooks_.messaging->groupRenamed(askersGroup(request, groupId), memberIds(groupId));
    return Reply::result(1, "");
  }

  // "/05/15": a member's own nickname in a group (their name when they send none), in their list
  // and in the group's members.
  Reply renameInGroup(const Request& request) {
    const std::string groupId = demo_text::textOf(request.params, "groupId");
    const std::string userId = demo_text::textOf(request.params, "userId");
    const std::string asker = demo_text::sessionUser(request);
    std::lock_guard lock(mutex_);
    if (!userId.empty() && userId != asker) return Reply::result(0, "只能修改自己的群昵称");
    if (askersGroup(request, groupId).is_null()) return Reply::result(0, "你不在此群中");
    const std::string nickName = demo_text::textOf(request.params, "groupNickName");
    nickNames[groupId][asker] = nickName;
    return Reply::result(1, "");
  }

  // "/05/19": the group of the number typed, as every list names it (the asker's own when they are
  // in it); the demo's files answer a number no list holds.
  Reply searchGroup(const Request& request) {
    const std::string groupId = demo_text::textOf(request.params, "groupId");
    {
      std::lock_guard lock(mutex_);
      sys::Json group = askersGroup(request, groupId);
      if (group.is_null()) group = groupById(groupId);
      if (!group.is_null()) return Reply::result(1, "", sys::Json::array({group}));
    }
    if (auto reply = service_.demoReply(request)) return *reply;
    return Reply::result(1, "没有找到该群", sys::Json::array());
  }

  // The groups of the user who asks; nothing for a user the demo does not know.
  std::optional<sys::Json> groupsOf(const Request& request) {
    std::lock_guard lock(mutex_);
    const std::string asker = demo_text::sessionUser(request);
    if (!people_.knows(asker)) return std::nullopt;
    return groupsOf(asker);
  }

  static int createdCount(const sys::Json& groups) {
    return static_cast<int>(std::count_if(groups.begin(), groups.end(), [](const sys::Json& group) {
      return demo_text::textOf(group, "isMaster") == "1";
    }));
  }

  // "/05/0": the user's groups, each with the user's own nickname in it.
  Reply groupList(const Request& request) {
    if (auto groups = groupsOf(request)) return Reply::result(1, "", *groups);
    if (auto reply = service_.demoReply(demo_text::askedBySession(request))) return *reply;
    return Reply::result(1, "", sys::Json::array());
  }

  // "/05/12": a manager of the group, as their list gives it, dissolves it; any other member leaves
  // it. A group the asker is not in is answered from the files.
  Reply quitGroup(const Request& request) {
    const std::string groupId = demo_text::textOf(request.params, "groupId");
    {
      std::lock_guard lock(mutex_);
      const std::string asker = demo_text::sessionUser(request);
      const sys::Json group = askersGroup(request, groupId);
      if (!group.is_null()) {
        if (hooks_.messaging) tellLeaving(group, asker);
        if (manages(group, asker)) dissolved.insert(groupId);
        else left[groupId].insert(asker);
        return Reply::result(1, "");
      }
    }
    if (auto reply = service_.demoReply(request)) return *reply;
    return Reply::result(1, "");
  }

  // The user ids of a group's members now. The lock held.
  std::vector<std::string> memberIds(const std::string& groupId) const {
    std::vector<std::string> ids;
    for (const auto& member : everyMember(membersOf(groupId))) ids.push_back(demo_text::textOf(member, "userId"));
    return ids;
  }
  // The messaging server hears that `asker` leaves the group, or that its manager dissolves it.
  void tellLeaving(const sys::Json& group, const std::string& asker) const {
    if (manages(group, asker)) hooks_.messaging->groupDissolved(group, memberIds(demo_text::textOf(group, "groupId")));
    else hooks_.messaging->memberLeft(group, asker, false);
  }

  // Every group any list holds, once each, with its members. The lock held.
  sys::Json everyGroup() const {
    sys::Json all = sys::Json::array();
    std::set<std::string> seen;
    for (const auto& userId : people_.everyone()) {
      for (auto& group : groupsOf(userId)) {
        const std::string groupId = demo_text::textOf(group, "groupId");
        if (!seen.insert(groupId).second) continue;
        group["groupNickName"] = "";
        group["isMaster"] = "0";
        group["members"] = memberIds(groupId);
        all.push_back(std::move(group));
      }
    }
    return all;
  }

  // "/05/18": a manager of the group, as their list gives it, removes a member ("delUserId"), who is
  // then as one who left it. A group the asker is not in is answered from the files.
  Reply removeMember(const Request& request) {
    const std::string groupId = demo_text::textOf(request.params, "groupId");
    const std::string member = demo_text::textOf(request.params, "delUserId");
    {
      std::lock_guard lock(mutex_);
      const std::string asker = demo_text::sessionUser(request);
      const sys::Json group = askersGroup(request, groupId);
      if (!group.is_null()) {
        if (!manages(group, asker)) return Reply::result(0, "只有群管理员可以移出成员");
        if (member == asker || !isMember(groupId, member)) return Reply::result(0, "该用户不在群中");
        if (hooks_.messaging) hooks_.messaging->memberLeft(group, member, true);
        left[groupId].insert(member);
        return Reply::result(1, "");
      }
    }
    if (auto reply = service_.demoReply(request)) return *reply;
    return Reply::result(1, "");
  }

  // "/05/1": the groups asked for by id ("groupIds", a list or one id), as the asking user's own
  // group list gives them: with their own nickname, the groups they created included, and none they
  // are not in.
  Reply groupDetails(const Request& request) {
    auto groups = groupsOf(request);
    if (!groups) {
      if (auto reply = service_.demoReply(demo_text::askedBySession(request))) return *reply;
      return Reply::result(1, "没有找到群", sys::Json::array());
    }
    const sys::Json asked = request.params.is_object() ? request.params.value("groupIds", sys::Json()) : sys::Json();
    auto idText = [](const sys::Json& id) {
      return id.is_string() ? id.get<std::string>() : id.is_number_integer() ? id.dump() : std::string();
    };
    auto isAsked = [&](const std::string& groupId) {
      if (groupId.empty()) return false;
      if (!asked.is_array()) return idText(asked) == groupId;
      return std::any_of(asked.begin(), asked.end(), [&](const sys::Json& id) { return idText(id) == groupId; });
    };
    sys::Json found = sys::Json::array();
    for (auto& group : *groups) {
      if (isAsked(demo_text::textOf(group, "groupId"))) found.push_back(std::move(group));
    }
    if (found.empty()) return Reply::result(1, "没有找到群", found);
    return Reply::result(1, "", found);
  }

  // "/001/03/18": how many groups the user created (those they are the master of).
  Reply createdGroupCount(const Request& request) {
    auto groups = groupsOf(request);
    if (!groups) {
      if (auto reply = service_.demoReply(demo_text::askedBySession(request))) return *reply;
      return Reply::result(0, "用户不存在");
    }
    return Reply::result(1, "", {{"count", std::to_string(createdCount(*groups))}});
  }

  // "/001/03/10": a group the signed-in user creates, with them as its master under the nickname
  // they gave; it is in their group list from then on. The count and the new group are one step, so
  // requests at once cannot pass the limit together.
  Reply createGroup(const Request& request) {
    const std::string userId = demo_text::sessionUser(request);
    const std::string name = demo_text::textOf(request.params, "groupName");
    const std::string nickName = demo_text::textOf(request.params, "groupNickName");
    if (name.empty()) return Reply::result(0, "请输入群名称");
    if (nickName.empty()) return Reply::result(0, "请输入昵称");
    if (hooks_.arrived) hooks_.arrived();
    std::lock_guard lock(mutex_);
    if (!people_.knows(userId)) return Reply::result(0, "用户不存在");
    const int created = createdCount(groupsOf(userId));
    if (hooks_.counted) hooks_.counted();
    if (created >= kGroupsToCreate) return Reply::result(0, "最多只能创建" + std::to_string(kGroupsToCreate) + "个群");
    const std::string groupId = people_.newId();
    sys::Json group = {{"groupId", groupId},
                       {"imGroupId", "demo-group-" + groupId},
                       {"classId", ""},
                       {"groupName", name},
                       {"groupType", "9"},
                       {"groupNickName", nickName},
                       {"userCount", "1"},
                       {"managers", {userId}},
                       {"avatars", sys::Json::array()},
                       {"isMaster", "1"}};
    created_[userId].push_back(group);
    if (hooks_.messaging) hooks_.messaging->groupMade(group);
    return Reply::result(1, "", group);
  }

};

DemoGroups::DemoGroups(FakeService& service, std::mutex& lock, People people, Hooks hooks)
    : groups_(std::make_shared<Groups>(service, lock, std::move(people), std::move(hooks))) {}

DemoGroups::~DemoGroups() = default;

void DemoGroups::joinClassGroups(const sys::Json& classes, const std::string& userId) {
  groups_->joinClassGroups(classes, userId);
}

sys::Json DemoGroups::everyGroup() const { return groups_->everyGroup(); }

void DemoGroups::install(FakeService& service) {
  using Route = Reply (Groups::*)(const Request&);
  const std::pair<const char*, Route> routes[] = {
      {"/05/0", &Groups::groupList},
      {"/05/1", &Groups::groupDetails},
      {"/05/12", &Groups::quitGroup},
      {"/05/18", &Groups::removeMember},
      {"/001/03/18", &Groups::createdGroupCount},
      {"/001/03/10", &Groups::createGroup},
      {"/001/03/11", &Groups::answerApplication},
      {"/001/03/17/1", &Groups::inviteIntoGroup},
      {"/05/13", &Groups::groupMembers},
      {"/05/14", &Groups::groupMember},
      {"/05/15", &Groups::renameInGroup},
      {"/05/16", &Groups::renameGroup},
      {"/05/19", &Groups::searchGroup},
  };
  for (const auto& [path, route] : routes)
    service.handle(path, [groups = groups_, route = route](const Request& request) { return ((*groups).*route)(request); });
}

}  // namespace fake
