#include "tools/service/DemoAccounts.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <utility>
#include <vector>

#include "sys/Text.h"
#include "tools/service/Envelope.h"
#include "tools/service/FakeService.h"

namespace fake {

namespace fs = std::filesystem;

namespace demo_accounts_detail {

struct Account {
  std::string userId;
  std::string account;
  std::string mobile;    // empty: no phone of its own
  std::string password;  // MD5 text; empty: it cannot sign in
  // The password as last given, which the service tells the phone's owner when the phone registers
  // again and a student when it lists its parents; empty when the service never saw it. Kept in
  // memory only, never logged.
  std::string plaintext;
  std::string realName;
  // A known account is answered from the demo's files: these parameters choose its sign-in file.
  bool known = false;
  sys::Json signInParams = sys::Json::object();
  // A new account's whole record (its "password" kept up to date as the field above).
  sys::Json record;
  std::vector<std::pair<std::string, std::string>> social;  // (data origin, open id)
  // A known account's changes laid over its files: its own name and its children's names by id.
  std::optional<std::string> nameChange;
  std::map<std::string, std::string> childNameChanges;
  // A new account's favourite articles, newest first.
  sys::Json favourites = sys::Json::array();
  // The groups the account created, oldest first.
  sys::Json groups = sys::Json::array();
  // A child's account made by a new parent: that parent's id (the parent's list holds the child).
  std::string parentId;
};

// The most groups one account may create.
constexpr int kGroupsToCreate = 5;

std::string textOf(const sys::Json& object, const char* key) {
  if (!object.is_object()) return "";
  auto it = object.find(key);
  if (it == object.end() || it->is_null()) return "";
  if (it->is_string()) return it->get<std::string>();
  return it->dump();
}

// The signed-in user the envelope's "sessionKey" names ("<signature>;<device>;<user>"), whatever
// user the parameters speak of.
std::string sessionUser(const Request& request) {
  const std::string key = textOf(request.envelope, "sessionKey");
  const auto first = key.find(';');
  if (first == std::string::npos) return "";
  const auto second = key.find(';', first + 1);
  return second == std::string::npos ? "" : key.substr(second + 1);
}

// The request as its signed-in user asks it: where "userId" names who asks, it names that user
// (and is dropped when nobody is signed in), whatever the parameters said, so that the demo's files
// are chosen for the asker too.
Request askedBySession(const Request& request) {
  Request asked = request;
  if (!asked.params.is_object()) asked.params = sys::Json::object();
  const std::string user = sessionUser(request);
  if (user.empty()) {
    asked.params.erase("userId");
  } else {
    asked.params["userId"] = user;
  }
  return asked;
}

bool elevenDigits(const std::string& text) {
  return text.size() == 11 && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The service's own password rule: 6 to 20 digits and ASCII letters.
bool acceptablePassword(const std::string& text) {
  return text.size() >= 6 && text.size() <= 20 &&
         std::all_of(text.begin(), text.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

std::string withoutSpaces(std::string text) {
  text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
  return text;
}

bool sameText(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) == 0; }

std::optional<sys::Json> readJsonFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  auto json = sys::Json::parse(in, nullptr, false);
  if (json.is_discarded()) return std::nullopt;
  return json;
}

// A new parent's record as the service describes one: the phone is the account, no name yet, no
// children, no messaging account.
sys::Json newRecord(const std::string& userId, const std::string& mobile, const std::string& password,
                    const std::string& userType) {
  return {{"userId", userId},        {"userType", userType.empty() ? "G" : userType},
          {"isImUser", "0"},         {"realName", ""},
          {"mobile", mobile},        {"mobileAsAccount", mobile},
          {"accountMobile", mobile}, {"account", mobile},
          {"userName", mobile},      {"password", password},
          {"avatar", ""},            {"sex", ""},
          {"relation", ""},          {"isAuth", "0"},
          {"isChargeUser", "0"},     {"areaCode", ""},
          {"province", ""},          {"area", ""},
          {"ages", sys::Json::array()}, {"genearChilds", sys::Json::array()}};
}

// The child of that id among a record's children; nothing when it is not one of them.
sys::Json* childOf(sys::Json& record, const std::string& childId) {
  if (childId.empty() || !record.contains("genearChilds") || !record["genearChilds"].is_array()) return nullptr;
  for (auto& child : record["genearChilds"])
    if (textOf(child, "userId") == childId) return &child;
  return nullptr;
}

// Whether a record's child sits in that class.
bool inClass(const sys::Json& child, const std::string& classId) {
  if (!child.contains("classes") || !child["classes"].is_array()) return false;
  return std::any_of(child["classes"].begin(), child["classes"].end(),
                     [&](const sys::Json& one) { return textOf(one, "classId") == classId; });
}

// The classes a record's children sit in, each once, in the order they were joined.
sys::Json classesOf(const sys::Json& record) {
  sys::Json classes = sys::Json::array();
  if (!record.contains("genearChilds")) return classes;
  for (const auto& child : record["genearChilds"]) {
    if (!child.contains("classes") || !child["classes"].is_array()) continue;
    for (const auto& one : child["classes"]) {
      const std::string id = textOf(one, "classId");
      if (std::none_of(classes.begin(), classes.end(), [&](const sys::Json& c) { return textOf(c, "classId") == id; }))
        classes.push_back(one);
    }
  }
  return classes;
}

// A class's member map of a person of a record, as the class's member list names one.
sys::Json memberOf(const sys::Json& person, const std::string& relation = "") {
  sys::Json member = {{"userId", textOf(person, "userId")},   {"userType", textOf(person, "userType")},
                      {"sex", textOf(person, "sex") == "女" ? "2" : "1"}, {"realName", textOf(person, "realName")},
                      {"mobile", textOf(person, "mobile")},   {"avatar", textOf(person, "avatar")},
                      {"isImUser", textOf(person, "isImUser")}, {"isInvite", "0"},
                      {"isChargeUser", "0"}};
  if (!relation.empty()) member["relation"] = relation;
  return member;
}

// The sex as a record writes it, from the code the app sends ("2" a girl).
std::string sexText(const std::string& code) { return code == "2" ? "女" : "男"; }

// The article of that id as the parents' school lists it; a bare one when no list names it.
sys::Json articleFrom(const std::vector<sys::Json>& lists, const std::string& contentId) {
  for (const auto& list : lists) {
    if (!list.is_object() || !list.contains("data") || !list["data"].is_object() || !list["data"].contains("contents"))
      continue;
    for (const auto& article : list["data"]["contents"])
      if (textOf(article, "contentId") == contentId) return article;
  }
  return {{"contentId", std::atoll(contentId.c_str())}, {"title", ""}, {"summary", ""}, {"image", ""}};
}

// A list parameter's members as texts ("contentIds": [109, "108"]).
std::vector<std::string> textsOf(const sys::Json& params, const char* key) {
  std::vector<std::string> texts;
  if (!params.is_object() || !params.contains(key)) return texts;
  const sys::Json& value = params[key];
  if (!value.is_array()) {
    if (!value.is_null()) texts.push_back(value.is_string() ? value.get<std::string>() : value.dump());
    return texts;
  }
  for (const auto& one : value) texts.push_back(one.is_string() ? one.get<std::string>() : one.dump());
  return texts;
}

// `when` as the service writes times, "yyyy-MM-dd HH:mm:ss" in its local time.
std::string localTime(std::time_t when) {
  std::tm local{};
  localtime_r(&when, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
  return stamp;
}

}  // namespace demo_accounts_detail

using demo_accounts_detail::Account;

struct DemoAccounts::State {
  Options options;
  FakeService* service = nullptr;
  mutable std::mutex mutex;
  std::vector<Account> accounts;
  int nextId = 0;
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
  // A child's classes as a parent changed them since ("/001/04/4/0"), by the child's id: the
  // child's own, in every parent's list of it.
  std::map<std::string, sys::Json> childClasses;
  std::map<std::string, std::map<std::string, std::string>> nickNames;
  // The homework handed in while the service runs ("/001/14/4", "/001/13/4") by (child's user id,
  // homework id): when it was handed in, and how many were handed in before it (of two handed in
  // within one second, the later is the newer).
  struct HandedIn {
    std::string time;  // "yyyy-MM-dd HH:mm:ss", the service's local time
    long long order = 0;
    // The child's answer to an offline homework as its hand-ins left it ({"image": [...], "audio":
    // [...]}); null while none sent or kept anything.
    sys::Json studentAttach;
  };
  std::map<std::pair<std::string, std::string>, HandedIn> handedIn;
  // The ids the service gives the attachments handed in, and the files uploaded for them
  // ("/001/13/1", "/001/13/2"), each served at an address of its own.
  long long nextAttachId = 96001;
  long long uploads = 0;

  // The account named by its account name or its phone.
  Account* find(const std::string& name) {
    if (name.empty()) return nullptr;
    for (auto& account : accounts)
      if (account.account == name) return &account;
    for (auto& account : accounts)
      if (!account.mobile.empty() && account.mobile == name) return &account;
    return nullptr;
  }
  Account* byId(const std::string& userId) {
    for (auto& account : accounts)
      if (!userId.empty() && account.userId == userId) return &account;
    return nullptr;
  }
  const Account* byIdConst(const std::string& userId) const {
    for (const auto& account : accounts)
      if (!userId.empty() && account.userId == userId) return &account;
    return nullptr;
  }
  // A new account's own record or one of its children's; nothing for anyone else.
  static sys::Json* personOf(Account& account, const std::string& userId) {
    return userId == account.userId ? &account.record : demo_accounts_detail::childOf(account.record, userId);
  }
  Account* bySocial(const std::string& origin, const std::string& openid) {
    for (auto& account : accounts)
      for (const auto& [o, id] : account.social)
        if (o == origin && id == openid) return &account;
    return nullptr;
  }

  void load() {
    const fs::path signIns = options.demoFolder / "api" / "00";
    std::error_code ec;
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(signIns, ec)) {
      const std::string name = entry.path().filename().string();
      if (name == "1.json" || (name.rfind("1@account=", 0) == 0 && entry.path().extension() == ".json"))
        files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    int highest = 0;
    for (const auto& file : files) {
      auto reply = demo_accounts_detail::readJsonFile(file);
      if (!reply || !reply->contains("data")) continue;
      const sys::Json& data = (*reply)["data"];
      Account account;
      account.known = true;
      account.userId = demo_accounts_detail::textOf(data, "userId");
      account.account = demo_accounts_detail::textOf(data, "account");
      account.mobile = demo_accounts_detail::textOf(data, "accountMobile");
      if (account.mobile.empty()) account.mobile = demo_accounts_detail::textOf(data, "mobile");
      account.password = demo_accounts_detail::textOf(data, "password");
      if (!account.password.empty() && demo_accounts_detail::sameText(md5Hex(options.demoPassword), account.password))
        account.plaintext = options.demoPassword;
      account.realName = demo_accounts_detail::textOf(data, "realName");
      const std::string name = file.stem().string();
      if (name != "1") account.signInParams["account"] = name.substr(std::string("1@account=").size());
      if (account.account.empty() || find(account.account)) continue;
      highest = std::max(highest, std::atoi(account.userId.c_str()));
      // Its children's accounts, as its sign-in and its record list them, are known too: each has
      // no phone to send a code to, signs in with the demo password and names this account as its
      // parent.
      std::vector<sys::Json> lists{data};
      if (auto file = service->demoJson("/04/2", {{"userId", account.userId}});
          file && file->contains("data") && demo_accounts_detail::textOf((*file)["data"], "userId") == account.userId)
        lists.push_back((*file)["data"]);
      for (const auto& list : lists) {
        if (!list.contains("genearChilds") || !list["genearChilds"].is_array()) continue;
        for (const auto& child : list["genearChilds"]) {
          Account student;
          student.userId = demo_accounts_detail::textOf(child, "userId");
          student.account = demo_accounts_detail::textOf(child, "account");
          student.realName = demo_accounts_detail::textOf(child, "realName");
          student.parentId = account.userId;
          student.record = child;
          student.record["genearChilds"] = sys::Json::array();
          setPassword(student, options.demoPassword);
          if (!student.account.empty() && !find(student.account)) accounts.push_back(std::move(student));
        }
      }
      accounts.push_back(std::move(account));
    }
    if (auto social = demo_accounts_detail::readJsonFile(options.demoFolder / "social.json");
        social && social->contains("accounts") && (*social)["accounts"].is_array()) {
      for (const auto& entry : (*social)["accounts"]) {
        if (auto* owner = find(demo_accounts_detail::textOf(entry, "account")))
          owner->social.emplace_back(demo_accounts_detail::textOf(entry, "dataOrigin"),
                                     demo_accounts_detail::textOf(entry, "openid"));
      }
    }
    nextId = std::max(options.firstNewId, highest + 1);
  }

  // The name the account goes by now: a new account's record's, a known one's as changed since.
  static std::string nameOf(const Account& account) {
    return account.record.is_object() ? demo_accounts_detail::textOf(account.record, "realName")
                                      : account.nameChange.value_or(account.realName);
  }

  // A child's account: its record follows the child as its parent's record has it now (named,
  // moved to a class); a child the parent let go keeps its account as it was.
  void followParent(Account& student) {
    if (student.parentId.empty()) return;
    Account* parent = byId(student.parentId);
    std::optional<sys::Json> parentRecord = parent ? recordOf(*parent) : std::nullopt;
    const sys::Json* child = parentRecord ? demo_accounts_detail::childOf(*parentRecord, student.userId) : nullptr;
    if (!child) return;
    sys::Json record = *child;
    for (const char* own : {"password", "genearChilds", "ages", "schoolStage"})
      if (student.record.contains(own)) record[own] = student.record[own];
    student.record = std::move(record);
  }

  // What a sign-in of `account` answers: a known account's file with its password as it is now, or
  // a new account's record.
  Reply signedIn(Account& account) {
    if (account.known) {
      if (auto reply = service->demoJson("/00/1", account.signInParams); reply && reply->contains("data")) {
        (*reply)["data"]["password"] = account.password;
        withChanges(account, (*reply)["data"]);
        withChildrensOwn((*reply)["data"]);
        return Reply::json(*reply);
      }
    }
    if (!account.record.is_object()) return Reply::result(0, "帐号或密码错误");
    return Reply::result(1, "登录成功", *recordOf(account));
  }

  // A child's record with what is the child's own, in whichever parent's list it is: its classes as
  // a parent last changed them, and the password its account signs in with. The lock held.
  void withChildsOwn(sys::Json& child) const {
    const std::string childId = demo_accounts_detail::textOf(child, "userId");
    if (auto classes = childClasses.find(childId); classes != childClasses.end()) child["classes"] = classes->second;
    if (child.contains("passwordPlaintext"))
      if (const Account* account = byIdConst(childId); account && !account->plaintext.empty())
        child["passwordPlaintext"] = account->plaintext;
  }
  void withChildrensOwn(sys::Json& record) const {
    if (!record.is_object() || !record.contains("genearChilds") || !record["genearChilds"].is_array()) return;
    for (auto& child : record["genearChilds"]) withChildsOwn(child);
  }

  // A known account's record from its files, with the names changed since.
  static void withChanges(const Account& account, sys::Json& data) {
    if (!data.is_object()) return;
    if (account.nameChange) data["realName"] = *account.nameChange;
    for (const auto& [childId, name] : account.childNameChanges)
      if (auto* child = demo_accounts_detail::childOf(data, childId)) (*child)["realName"] = name;
  }

  void setPassword(Account& account, const std::string& typed) {
    account.plaintext = demo_accounts_detail::withoutSpaces(typed);
    account.password = md5Hex(account.plaintext);
    if (account.record.is_object()) account.record["password"] = account.password;
  }

  Reply signIn(const Request& request) {
    std::lock_guard lock(mutex);
    Account* account = find(demo_accounts_detail::textOf(request.params, "account"));
    const std::string typed = demo_accounts_detail::textOf(request.params, "password");
    if (!account || account->password.empty() || !demo_accounts_detail::sameText(typed, account->password))
      return Reply::result(0, "帐号或密码错误");
    return signedIn(*account);
  }

  Reply socialSignIn(const Request& request) {
    std::lock_guard lock(mutex);
    const std::string openid = demo_accounts_detail::textOf(request.params, "openid");
    Account* account = openid.empty() ? nullptr
                                      : bySocial(demo_accounts_detail::textOf(request.params, "dataOrigin"), openid);
    // "5": no account has this social account yet; the app goes on to registration.
    if (!account) return Reply::json({{"result", 5}, {"msg", "该帐号尚未注册"}});
    return signedIn(*account);
  }

  Reply sendCode(const Request& request) {
    if (!demo_accounts_detail::elevenDigits(demo_accounts_detail::textOf(request.params, "mobile")))
      return Reply::result(0, "请输入正确的手机号码");
    if (!demo_accounts_detail::sameText(demo_accounts_detail::textOf(request.params, "code"), options.pictureCode))
      return Reply::result(0, "图形验证码错误");
    return Reply::result(1, "验证码已发送", {{"sendStatus", "1"}});
  }

  Reply registerAccount(const Request& request) {
    const std::string mobile = demo_accounts_detail::textOf(request.params, "mobile");
    const std::string password = demo_accounts_detail::textOf(request.params, "password");
    if (!demo_accounts_detail::elevenDigits(mobile)) return Reply::result(0, "请输入正确的手机号码");
    if (demo_accounts_detail::textOf(request.params, "validate") != options.smsCode) return Reply::result(0, "验证码错误");
    if (!demo_accounts_detail::acceptablePassword(password)) return Reply::result(0, "密码为6-20位，包含数字或字母");
    const std::string origin = demo_accounts_detail::textOf(request.params, "dataOrigin");
    const std::string openid = demo_accounts_detail::textOf(request.params, "openid");

    std::lock_guard lock(mutex);
    if (Account* existing = find(mobile)) {
      // The phone is already an account's: the app offers to sign in to it as it is, and tells the
      // phone's owner, who just proved it with the SMS code, the password that signs in. Nothing of
      // the account changes here, so a parent who backs out leaves it as they found it.
      sys::Json user = {{"userId", existing->userId},
                        {"userType", "G"},
                        {"account", existing->account},
                        {"realName", nameOf(*existing)},
                        {"avatar", ""},
                        {"password", existing->password},
                        {"status", 1}};
      if (!existing->plaintext.empty()) user["passwordPlaintext"] = existing->plaintext;
      return Reply::result(1, "", {{"newUser", sys::Json::object()},
                                   {"mobileAsAccountUser", user},
                                   {"mobileAsContactUsers", sys::Json::array()}});
    }
    Account account;
    account.userId = std::to_string(nextId++);
    account.account = mobile;
    account.mobile = mobile;
    account.record = demo_accounts_detail::newRecord(account.userId, mobile, "",
                                                     demo_accounts_detail::textOf(request.params, "userType"));
    setPassword(account, password);
    if (!openid.empty() && !bySocial(origin, openid)) {
      account.social.emplace_back(origin, openid);
      account.record["dataOrigin"] = origin;
    }
    accounts.push_back(account);
    return Reply::result(1, "注册成功", {{"newUser", account.record}, {"mobileAsContactUsers", sys::Json::array()}});
  }

  Reply recover(const Request& request) {
    if (demo_accounts_detail::textOf(request.params, "validate") != options.smsCode) return Reply::result(0, "验证码错误");
    const std::string password = demo_accounts_detail::textOf(request.params, "password");
    if (!demo_accounts_detail::acceptablePassword(password)) return Reply::result(0, "密码为6-20位，包含数字或字母");
    std::lock_guard lock(mutex);
    Account* account = find(demo_accounts_detail::textOf(request.params, "account"));
    const std::string mobile = demo_accounts_detail::textOf(request.params, "mobile");
    // The code went to the account's phone: a phone that is not the account's sets nothing.
    if (!account || account->password.empty() || mobile.empty() ||
        (mobile != account->mobile && mobile != account->account))
      return Reply::result(0, "帐号不存在");
    setPassword(*account, password);
    return Reply::result(1, "密码修改成功");
  }

  Reply lookUp(const Request& request) {
    std::lock_guard lock(mutex);
    Account* account = find(demo_accounts_detail::textOf(request.params, "account"));
    if (!account) return Reply::result(0, "帐号不存在");
    std::string phone = account->mobile;
    if (phone.empty() && demo_accounts_detail::elevenDigits(account->account)) phone = account->account;
    // "5": the account has no phone to send a code to.
    if (phone.empty()) return Reply::json({{"result", 5}, {"msg", "该帐号没有绑定手机号"}});
    return Reply::result(1, "", {{"realName", nameOf(*account)},
                                 {"account", account->account},
                                 {"mobile", phone}});
  }

  // The whole record of an account as the service keeps it: a new account's or a child's own; a
  // known account's file ("/04/2" of that user, else its sign-in's) with its password and names as
  // they are now.
  std::optional<sys::Json> recordOf(Account& account) {
    followParent(account);
    if (account.record.is_object()) {
      sys::Json record = account.record;
      withChildrensOwn(record);
      if (!account.parentId.empty()) withChildsOwn(record);
      return record;
    }
    if (!account.known) return std::nullopt;
    std::optional<sys::Json> file = service->demoJson("/04/2", {{"userId", account.userId}});
    if (!file || !file->contains("data") || demo_accounts_detail::textOf((*file)["data"], "userId") != account.userId)
      file = service->demoJson("/00/1", account.signInParams);
    if (!file || !file->contains("data") || !(*file)["data"].is_object()) return std::nullopt;
    sys::Json data = (*file)["data"];
    data["password"] = account.password;
    withChanges(account, data);
    withChildrensOwn(data);
    return data;
  }

  // "/04/2": the signed-in user's own record, or one of their children's as their record lists it;
  // anybody else's record (and its password) is none of theirs.
  Reply record(const Request& request) {
    const std::string asker = demo_accounts_detail::sessionUser(request);
    std::string userId = demo_accounts_detail::textOf(request.params, "userId");
    if (userId.empty()) userId = asker;
    std::lock_guard lock(mutex);
    Account* account = byId(asker);
    auto own = account ? recordOf(*account) : std::nullopt;
    if (!own) return Reply::result(0, "用户不存在");
    if (userId == asker) return Reply::result(1, "", *own);
    const sys::Json* child = demo_accounts_detail::childOf(*own, userId);
    if (!child) return Reply::result(0, "用户不存在");
    return Reply::result(1, "", *child);
  }

  // --- Groups: those the demo's files give an account, and those it creates ---

  // The groups an account is in, with the lock held: a new account's own; a known account's as the
  // files list them (the file of that user when the demo has one, "/05/0@userId=<id>") with those it
  // created since.
  sys::Json groupsOf(const Account& account) const {
    sys::Json groups = sys::Json::array();
    if (!account.record.is_object()) {
      if (auto file = service->demoJson("/05/0", {{"userId", account.userId}});
          file && file->contains("data") && (*file)["data"].is_array())
        groups = (*file)["data"];
    }
    for (const auto& group : account.groups) groups.push_back(group);
    if (auto it = memberships.find(account.userId); it != memberships.end()) {
      for (const auto& group : it->second) groups.push_back(group);
    }
    groups.erase(std::remove_if(groups.begin(), groups.end(),
                                [&](const sys::Json& group) {
                                  const std::string groupId = demo_accounts_detail::textOf(group, "groupId");
                                  return dissolved.count(groupId) > 0 || hasLeft(groupId, account.userId);
                                }),
                 groups.end());
    for (auto& group : groups) {
      withGroupChanges(group, account.userId);
      // Those who joined since count among the members, those who left no longer.
      const long long change = membersChange(demo_accounts_detail::textOf(group, "groupId"));
      if (change == 0) continue;
      const long long count = sys::integerValue(demo_accounts_detail::textOf(group, "userCount"));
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
    const std::string groupId = demo_accounts_detail::textOf(group, "groupId");
    if (auto name = groupNames.find(groupId); name != groupNames.end()) group["groupName"] = name->second;
    if (auto nickName = nickNameOf(groupId, userId)) group["groupNickName"] = *nickName;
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
  const Account* creatorOf(const std::string& groupId) const {
    for (const auto& account : accounts) {
      for (const auto& group : account.groups)
        if (demo_accounts_detail::textOf(group, "groupId") == groupId) return &account;
    }
    return nullptr;
  }

  // The first group any account's list holds that `wanted` takes, as nobody in particular sees it
  // (no nickname, nobody's own); null when no list holds one. The lock held.
  sys::Json groupWhere(const std::function<bool(const sys::Json&)>& wanted) const {
    for (const auto& account : accounts) {
      for (auto& group : groupsOf(account)) {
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
    return groupWhere([&](const sys::Json& group) { return demo_accounts_detail::textOf(group, "groupId") == groupId; });
  }

  // Whether `userId` manages the group as their list gives it.
  static bool manages(const sys::Json& group, const std::string& userId) {
    if (demo_accounts_detail::textOf(group, "isMaster") == "1") return true;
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
      const std::string classId = demo_accounts_detail::textOf(one, "classId");
      if (classId.empty()) continue;
      const sys::Json group = groupWhere(
          [&](const sys::Json& g) { return demo_accounts_detail::textOf(g, "classId") == classId; });
      if (!group.is_null()) join(group, userId, "");
    }
  }

  // The members of a group as the demo's file lists them ("/05/13@groupId=<id>"), with those who
  // joined since at the end of the parents' ("genearchs", a class group) or the users' list; the
  // lock held. Null when the group has neither.
  sys::Json membersOf(const std::string& groupId) const {
    sys::Json data;
    if (const Account* creator = creatorOf(groupId)) {
      // A group created since: its creator first, under the nickname they created it with.
      sys::Json nickName;
      for (const auto& group : creator->groups)
        if (demo_accounts_detail::textOf(group, "groupId") == groupId) nickName = group["groupNickName"];
      data = {{"groupId", groupId},
              {"users", {memberRow(personRecord(creator->userId), nickName.is_string() ? nickName.get<std::string>() : "")}}};
    } else if (auto file = service->demoJson("/05/13", {{"groupId", groupId}});
               file && file->contains("data") && (*file)["data"].is_object()) {
      data = (*file)["data"];
    }
    if (auto it = joined.find(groupId); it != joined.end() && !it->second.empty()) {
      if (!data.is_object()) data = {{"groupId", groupId}, {"users", sys::Json::array()}};
      const char* list = data.contains("genearchs") ? "genearchs" : "users";
      for (const auto& member : it->second) data[list].push_back(member);
    }
    if (!data.is_object()) return data;
    // Each member's nickname as they set it since; none who left.
    for (const char* list : {"teachers", "genearchs", "users"}) {
      if (!data.contains(list) || !data[list].is_array()) continue;
      auto& members = data[list];
      members.erase(std::remove_if(members.begin(), members.end(),
                                   [&](const sys::Json& member) {
                                     return hasLeft(groupId, demo_accounts_detail::textOf(member, "userId"));
                                   }),
                    members.end());
      for (auto& member : members)
        if (auto nickName = nickNameOf(groupId, demo_accounts_detail::textOf(member, "userId")))
          member["groupNickName"] = *nickName;
    }
    return data;
  }
  // A member row of a person as the service knows them (their record), under `nickName` (their
  // name when empty).
  static sys::Json memberRow(const sys::Json& person, const std::string& nickName) {
    const std::string name = demo_accounts_detail::textOf(person, "realName");
    return {{"userId", demo_accounts_detail::textOf(person, "userId")},
            {"realName", name},
            {"userType", demo_accounts_detail::textOf(person, "userType")},
            {"sex", demo_accounts_detail::textOf(person, "sex")},
            {"mobile", demo_accounts_detail::textOf(person, "mobile")},
            {"avatar", demo_accounts_detail::textOf(person, "avatar")},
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
    if (const Account* account = byIdConst(userId); account && account->record.is_object()) return account->record;
    if (auto file = service->demoJson("/04/1", {{"userId", userId}});
        file && file->contains("data") && (*file)["data"].is_object() &&
        demo_accounts_detail::textOf((*file)["data"], "userId") == userId)
      return (*file)["data"];
    return {{"userId", userId}};
  }
  // Whether `userId` is among the group's members. The lock held.
  bool isMember(const std::string& groupId, const std::string& userId) const {
    const auto members = everyMember(membersOf(groupId));
    return std::any_of(members.begin(), members.end(),
                       [&](const sys::Json& member) { return demo_accounts_detail::textOf(member, "userId") == userId; });
  }
  // `userId` joins the group `group` (as the asker's list gives it) under `nickName` (their name when
  // empty); nothing for one who is a member already. One who left it is a member again as before.
  // The lock held.
  void join(const sys::Json& group, const std::string& userId, const std::string& nickName) {
    const std::string groupId = demo_accounts_detail::textOf(group, "groupId");
    if (hasLeft(groupId, userId)) {
      left[groupId].erase(userId);
      return;
    }
    if (isMember(groupId, userId)) return;
    // The group as given counts those who joined and left before; the joiner's copy counts it as
    // the lists do.
    const long long before = membersChange(groupId);
    const sys::Json person = personRecord(userId);
    const std::string name = demo_accounts_detail::textOf(person, "realName");
    joined[groupId].push_back(memberRow(person, nickName));
    sys::Json theirs = group;
    theirs["groupNickName"] = nickName.empty() ? name : nickName;
    theirs["isMaster"] = "0";
    theirs["userCount"] = std::to_string(sys::integerValue(demo_accounts_detail::textOf(group, "userCount")) - before);
    memberships[userId].push_back(std::move(theirs));
  }
  // The group of that id in the asker's list; null when the asker is not in it. The lock held.
  sys::Json askersGroup(const Request& request, const std::string& groupId) const {
    const Account* asker = byIdConst(demo_accounts_detail::sessionUser(request));
    if (!asker || groupId.empty()) return nullptr;
    for (const auto& group : groupsOf(*asker)) {
      if (demo_accounts_detail::textOf(group, "groupId") == groupId) return group;
    }
    return nullptr;
  }

  // "/05/13": a group's members, those who joined since included.
  Reply groupMembers(const Request& request) {
    const std::string groupId = demo_accounts_detail::textOf(request.params, "groupId");
    std::lock_guard lock(mutex);
    sys::Json members = membersOf(groupId);
    if (members.is_null()) return Reply::result(1, "没有找到群成员");
    return Reply::result(1, "", members);
  }

  // "/05/14": one member of a group, as the group's members list them.
  Reply groupMember(const Request& request) {
    const std::string groupId = demo_accounts_detail::textOf(request.params, "groupId");
    const std::string userId = demo_accounts_detail::textOf(request.params, "userId");
    std::lock_guard lock(mutex);
    for (const auto& member : everyMember(membersOf(groupId))) {
      if (demo_accounts_detail::textOf(member, "userId") == userId) return Reply::result(1, "", member);
    }
    if (hasLeft(groupId, userId)) return Reply::result(0, "该用户不在群中");
    if (auto reply = service->demoReply(request)) return *reply;
    return Reply::result(0, "该用户不在群中");
  }

  // "/001/03/11": a manager answers an application; with "status" "1" the applicant joins the
  // group under the nickname given. The answer is the group as the manager's list now gives it.
  Reply answerApplication(const Request& request) {
    const std::string groupId = demo_accounts_detail::textOf(request.params, "groupId");
    const std::string userId = demo_accounts_detail::textOf(request.params, "userId");
    std::lock_guard lock(mutex);
    sys::Json group = askersGroup(request, groupId);
    if (group.is_null()) return Reply::result(0, "你不在此群中");
    if (userId.empty()) return Reply::result(0, "用户不存在");
    if (demo_accounts_detail::textOf(request.params, "status") == "1") {
      join(group, userId, demo_accounts_detail::textOf(request.params, "groupNickName"));
      group = askersGroup(request, groupId);
    }
    return Reply::result(1, "", group);
  }

  // "/001/03/17/1": a member invites people ("userIds") into a group; each joins under their name.
  Reply inviteIntoGroup(const Request& request) {
    const std::string groupId = demo_accounts_detail::textOf(request.params, "groupId");
    std::lock_guard lock(mutex);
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
    const std::string groupId = demo_accounts_detail::textOf(request.params, "groupId");
    const std::string name = demo_accounts_detail::textOf(request.params, "groupName");
    if (name.empty()) return Reply::result(0, "请输入群名称");
    std::lock_guard lock(mutex);
    const sys::Json group = askersGroup(request, groupId);
    if (group.is_null()) return Reply::result(0, "你不在此群中");
    if (!manages(group, demo_accounts_detail::sessionUser(request))) return Reply::result(0, "只有群管理员可以修改群名称");
    groupNames[groupId] = name;
    return Reply::result(1, "");
  }

  // "/05/15": a member's own nickname in a group (their name when they send none), in their list
  // and in the group's members.
  Reply renameInGroup(const Request& request) {
    const std::string groupId = demo_accounts_detail::textOf(request.params, "groupId");
    const std::string userId = demo_accounts_detail::textOf(request.params, "userId");
    const std::string asker = demo_accounts_detail::sessionUser(request);
    std::lock_guard lock(mutex);
    if (!userId.empty() && userId != asker) return Reply::result(0, "只能修改自己的群昵称");
    if (askersGroup(request, groupId).is_null()) return Reply::result(0, "你不在此群中");
    const std::string nickName = demo_accounts_detail::textOf(request.params, "groupNickName");
    nickNames[groupId][asker] = nickName.empty() ? demo_accounts_detail::textOf(personRecord(asker), "realName") : nickName;
    return Reply::result(1, "");
  }

  // "/05/19": the group of the number typed, as every list names it (the asker's own when they are
  // in it); the demo's files answer a number no list holds.
  Reply searchGroup(const Request& request) {
    const std::string groupId = demo_accounts_detail::textOf(request.params, "groupId");
    {
      std::lock_guard lock(mutex);
      sys::Json group = askersGroup(request, groupId);
      if (group.is_null()) group = groupById(groupId);
      if (!group.is_null()) return Reply::result(1, "", sys::Json::array({group}));
    }
    if (auto reply = service->demoReply(request)) return *reply;
    return Reply::result(1, "没有找到该群", sys::Json::array());
  }

  // The groups of the user who asks; nothing for a user the demo does not know.
  std::optional<sys::Json> groupsOf(const Request& request) {
    std::lock_guard lock(mutex);
    const Account* account = byId(demo_accounts_detail::sessionUser(request));
    if (!account) return std::nullopt;
    return groupsOf(*account);
  }

  static int createdCount(const sys::Json& groups) {
    return static_cast<int>(std::count_if(groups.begin(), groups.end(), [](const sys::Json& group) {
      return demo_accounts_detail::textOf(group, "isMaster") == "1";
    }));
  }

  // "/05/0": the user's groups, each with the user's own nickname in it.
  Reply groupList(const Request& request) {
    if (auto groups = groupsOf(request)) return Reply::result(1, "", *groups);
    if (auto reply = service->demoReply(demo_accounts_detail::askedBySession(request))) return *reply;
    return Reply::result(1, "", sys::Json::array());
  }

  // "/05/12": a manager of the group, as their list gives it, dissolves it; any other member leaves
  // it. A group the asker is not in is answered from the files.
  Reply quitGroup(const Request& request) {
    const std::string groupId = demo_accounts_detail::textOf(request.params, "groupId");
    {
      std::lock_guard lock(mutex);
      const std::string asker = demo_accounts_detail::sessionUser(request);
      const sys::Json group = askersGroup(request, groupId);
      if (!group.is_null()) {
        if (manages(group, asker)) dissolved.insert(groupId);
        else left[groupId].insert(asker);
        return Reply::result(1, "");
      }
    }
    if (auto reply = service->demoReply(request)) return *reply;
    return Reply::result(1, "");
  }

  // "/05/18": a manager of the group, as their list gives it, removes a member ("delUserId"), who is
  // then as one who left it. A group the asker is not in is answered from the files.
  Reply removeMember(const Request& request) {
    const std::string groupId = demo_accounts_detail::textOf(request.params, "groupId");
    const std::string member = demo_accounts_detail::textOf(request.params, "delUserId");
    {
      std::lock_guard lock(mutex);
      const std::string asker = demo_accounts_detail::sessionUser(request);
      const sys::Json group = askersGroup(request, groupId);
      if (!group.is_null()) {
        if (!manages(group, asker)) return Reply::result(0, "只有群管理员可以移出成员");
        if (member == asker || !isMember(groupId, member)) return Reply::result(0, "该用户不在群中");
        left[groupId].insert(member);
        return Reply::result(1, "");
      }
    }
    if (auto reply = service->demoReply(request)) return *reply;
    return Reply::result(1, "");
  }

  // "/05/1": the groups asked for by id ("groupIds", a list or one id), as the asking user's own
  // group list gives them: with their own nickname, the groups they created included, and none they
  // are not in.
  Reply groupDetails(const Request& request) {
    auto groups = groupsOf(request);
    if (!groups) {
      if (auto reply = service->demoReply(demo_accounts_detail::askedBySession(request))) return *reply;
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
      if (isAsked(demo_accounts_detail::textOf(group, "groupId"))) found.push_back(std::move(group));
    }
    if (found.empty()) return Reply::result(1, "没有找到群", found);
    return Reply::result(1, "", found);
  }

  // "/001/03/18": how many groups the user created (those they are the master of).
  Reply createdGroupCount(const Request& request) {
    auto groups = groupsOf(request);
    if (!groups) {
      if (auto reply = service->demoReply(demo_accounts_detail::askedBySession(request))) return *reply;
      return Reply::result(0, "用户不存在");
    }
    return Reply::result(1, "", {{"count", std::to_string(createdCount(*groups))}});
  }

  // "/001/03/10": a group the signed-in user creates, with them as its master under the nickname
  // they gave; it is in their group list from then on. The count and the new group are one step, so
  // requests at once cannot pass the limit together.
  Reply createGroup(const Request& request) {
    const std::string userId = demo_accounts_detail::sessionUser(request);
    const std::string name = demo_accounts_detail::textOf(request.params, "groupName");
    const std::string nickName = demo_accounts_detail::textOf(request.params, "groupNickName");
    if (name.empty()) return Reply::result(0, "请输入群名称");
    if (nickName.empty()) return Reply::result(0, "请输入昵称");
    if (options.groupCreationArrived) options.groupCreationArrived();
    std::lock_guard lock(mutex);
    Account* account = byId(userId);
    if (!account) return Reply::result(0, "用户不存在");
    const int created = createdCount(groupsOf(*account));
    if (options.groupsCounted) options.groupsCounted();
    if (created >= demo_accounts_detail::kGroupsToCreate)
      return Reply::result(0, "最多只能创建" + std::to_string(demo_accounts_detail::kGroupsToCreate) + "个群");
    const std::string groupId = std::to_string(nextId++);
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
    account->groups.push_back(group);
    return Reply::result(1, "", group);
  }

  // "/03/17": the parent accounts of the signed-in student (every account whose record lists it: the
  // one it came with first, then those who bound it, as they registered), each with its password as
  // the service last set it, as the app signs in with it; none for anyone else.
  Reply parentsOfStudent(const Request& request) {
    std::lock_guard lock(mutex);
    sys::Json parents = sys::Json::array();
    const Account* student = byId(demo_accounts_detail::sessionUser(request));
    if (!student) return Reply::result(1, "", parents);
    const std::string studentId = student->userId;
    std::vector<Account*> candidates;
    if (Account* first = byId(student->parentId)) candidates.push_back(first);
    for (auto& account : accounts)
      if (account.userId != studentId && account.userId != student->parentId) candidates.push_back(&account);
    for (Account* parent : candidates) {
      std::optional<sys::Json> parentRecord = recordOf(*parent);
      const sys::Json* child = parentRecord ? demo_accounts_detail::childOf(*parentRecord, studentId) : nullptr;
      if (!child) continue;
      parents.push_back({{"userId", parent->userId},
                         {"userType", "G"},
                         {"account", parent->account},
                         {"password", parent->plaintext},
                         {"realName", nameOf(*parent)},
                         {"avatar", demo_accounts_detail::textOf(*parentRecord, "avatar")},
                         {"relation", demo_accounts_detail::textOf(*child, "relation")},
                         {"dataOrigin", demo_accounts_detail::textOf(*parentRecord, "dataOrigin")},
                         {"accountMobile", parent->mobile}});
    }
    return Reply::result(1, "", parents);
  }

  // A new account has no notices or friends yet; the others' lists are the files'.
  Reply ownList(const Request& request) {
    {
      std::lock_guard lock(mutex);
      const Account* account = byId(demo_accounts_detail::sessionUser(request));
      if (account && account->record.is_object()) return Reply::result(1, "", sys::Json::array());
    }
    if (auto reply = service->demoReply(demo_accounts_detail::askedBySession(request))) return *reply;
    return Reply::result(1, "", sys::Json::array());
  }

  // "/02/5/0": the asker's notices newer than the pull's "lastId" (ids compared as numbers), as the
  // service answers a pull: what the phone has is not sent again.
  Reply noticeList(const Request& request) {
    Reply reply = ownList(request);
    sys::Json answer = sys::Json::parse(reply.body, nullptr, false);
    auto data = answer.is_object() ? answer.find("data") : answer.end();
    if (data == answer.end() || !data->is_array()) return reply;
    const long long lastId = sys::integerValue(demo_accounts_detail::textOf(request.params, "lastId"));
    sys::Json newer = sys::Json::array();
    for (const auto& notice : *data)
      if (sys::integerValue(demo_accounts_detail::textOf(notice, "noticeId")) > lastId) newer.push_back(notice);
    *data = std::move(newer);
    return Reply::json(answer, reply.status);
  }

  // --- What belongs to a new account: its name, its children and their classes, its favourites ---

  // The new account the request's signed-in user is, with the lock held; nothing for the demo's
  // own accounts (their files answer) and for requests of nobody.
  Account* newAccountOf(const std::string& userId) {
    Account* account = byId(userId);
    return account && account->record.is_object() ? account : nullptr;
  }

  // Answered from the new account that asks (`ask` with the lock held), else from the demo's files.
  Reply ownOrFiles(const Request& request, const std::string& userId,
                   const std::function<Reply(Account&)>& ask) {
    {
      std::lock_guard lock(mutex);
      if (Account* account = newAccountOf(userId)) return ask(*account);
    }
    if (auto reply = service->demoReply(request)) return *reply;
    return Reply::json({{"result", 0}, {"msg", "nothing is served at " + request.path}}, 404);
  }

  // The class a code names: the demo's class file of that code (the file chosen by the code, else
  // the one file), and only when the file's class has that very code; nothing for any other code.
  std::optional<sys::Json> classByCode(const std::string& code) const {
    if (code.empty()) return std::nullopt;
    auto reply = service->demoJson("/001/04/3", {{"classCode", code}});
    if (!reply || !reply->contains("data") || !(*reply)["data"].is_object() ||
        demo_accounts_detail::textOf((*reply)["data"], "classCode") != code)
      return std::nullopt;
    return (*reply)["data"];
  }

  // "/001/04/3": the class its code names.
  Reply classLookUp(const Request& request) {
    if (auto found = classByCode(demo_accounts_detail::textOf(request.params, "classCode")))
      return Reply::result(1, "", *found);
    return Reply::result(0, "班级不存在");
  }

  sys::Json newChild(const std::string& realName, const std::string& sex, const std::string& relation) {
    const std::string id = std::to_string(nextId++);
    return {{"userId", id},          {"userType", "S"},    {"realName", realName},
            {"account", "xs" + id},  {"userName", "xs" + id}, {"sex", sex},
            {"relation", relation},  {"avatar", ""},       {"isImUser", "0"},
            {"status", "1"},         {"statusApproved", "1"}, {"isAuth", "0"},
            {"classes", sys::Json::array()}};
  }

  // "/03/7": the signed-in user's own name, or one of their children's.
  Reply rename(const Request& request) {
    const std::string userId = demo_accounts_detail::textOf(request.params, "userId");
    const std::string name = demo_accounts_detail::textOf(request.params, "realName");
    if (name.empty()) return Reply::result(0, "请输入真实姓名");
    std::lock_guard lock(mutex);
    Account* asker = byId(demo_accounts_detail::sessionUser(request));
    if (!asker) return Reply::result(0, "用户不存在");
    if (asker->record.is_object()) {
      sys::Json* person = personOf(*asker, userId);
      if (!person) return Reply::result(0, "用户不存在");
      (*person)["realName"] = name;
      return Reply::result(1, "");
    }
    if (userId == asker->userId) {
      asker->nameChange = name;
      return Reply::result(1, "");
    }
    // Her children as the sign-in and the user record list them (a child made since is only in the
    // record).
    auto lists = [&](const std::string& path, const sys::Json& params) {
      auto file = service->demoJson(path, params);
      return file && file->contains("data") && demo_accounts_detail::childOf((*file)["data"], userId);
    };
    if (!lists("/00/1", asker->signInParams) && !lists("/04/2", {{"userId", asker->userId}}))
      return Reply::result(0, "用户不存在");
    asker->childNameChanges[userId] = name;
    return Reply::result(1, "");
  }

  // A child's account the service knows (one of a known parent's children, or one made in a class)
  // as a parent who binds it sees it: as its parent's list has it now (as it was, when that parent
  // let it go); null for a wrong password, nothing for any other account.
  std::optional<sys::Json> childAccount(const std::string& typed, const std::string& digest) {
    std::lock_guard lock(mutex);
    Account* student = find(typed);
    if (!student || student->parentId.empty()) return std::nullopt;
    if (student->password.empty() || !demo_accounts_detail::sameText(digest, student->password)) return sys::Json();
    Account* parent = byId(student->parentId);
    const std::optional<sys::Json> parentRecord = parent ? recordOf(*parent) : std::nullopt;
    if (parentRecord) {
      sys::Json listed = *parentRecord;
      if (const sys::Json* child = demo_accounts_detail::childOf(listed, student->userId)) return *child;
    }
    sys::Json child = student->record;
    for (const char* own : {"password", "genearChilds"}) child.erase(own);
    withChildsOwn(child);
    return child;
  }

  // "/03/6": a child's account with the digest of its password: one the service knows (see above),
  // else the one the demo's file names (chosen by the account typed) with the demo password. Now this
  // parent's as well, with the relation chosen; a known parent is answered and keeps nothing.
  Reply bindChild(const Request& request) {
    const std::string typed = demo_accounts_detail::textOf(request.params, "account");
    const std::string digest = demo_accounts_detail::textOf(request.params, "password");
    if (auto known = childAccount(typed, digest)) {
      if (known->is_null()) return Reply::result(0, "帐号或密码错误");
      sys::Json child = std::move(*known);
      child["relation"] = demo_accounts_detail::textOf(request.params, "relation");
      std::lock_guard lock(mutex);
      if (Account* parent = newAccountOf(demo_accounts_detail::sessionUser(request))) {
        if (!demo_accounts_detail::childOf(parent->record, demo_accounts_detail::textOf(child, "userId")))
          parent->record["genearChilds"].push_back(child);
        // A child in a class brings the parent into the class's group.
        joinClassGroups(child.value("classes", sys::Json::array()), parent->userId);
      }
      return Reply::result(1, "", child);
    }
    auto file = service->demoJson(request.path, request.params);
    if (typed.empty() || !file || !file->contains("data") || demo_accounts_detail::textOf((*file)["data"], "account") != typed ||
        !demo_accounts_detail::sameText(digest, md5Hex(options.demoPassword)))
      return Reply::result(0, "帐号或密码错误");
    return ownOrFiles(request, demo_accounts_detail::sessionUser(request), [&](Account& account) {
      sys::Json reply = *file;
      sys::Json& child = reply["data"];
      withChildsOwn(child);
      child["relation"] = demo_accounts_detail::textOf(request.params, "relation");
      if (!demo_accounts_detail::childOf(account.record, demo_accounts_detail::textOf(child, "userId")))
        account.record["genearChilds"].push_back(child);
      // A child in a class brings the parent into the class's group.
      joinClassGroups(child.value("classes", sys::Json::array()), account.userId);
      return Reply::json(reply);
    });
  }

  // "/03/14/0": a child made on the form, in no class yet.
  Reply createChild(const Request& request) {
    return ownOrFiles(request, demo_accounts_detail::sessionUser(request), [&](Account& account) {
      const auto& params = request.params;
      sys::Json child = newChild(demo_accounts_detail::textOf(params, "realName"),
                                 demo_accounts_detail::sexText(demo_accounts_detail::textOf(params, "sex")),
                                 demo_accounts_detail::textOf(params, "relation"));
      for (const char* key : {"grade", "schoolName", "schoolId", "areaCode"})
        child[key] = demo_accounts_detail::textOf(params, key);
      account.record["genearChilds"].push_back(child);
      return Reply::result(1, "", child);
    });
  }

  // "/001/04/4": a child made inside the class its code names; no other parent knows it yet.
  Reply createChildInClass(const Request& request) {
    const auto found = classByCode(demo_accounts_detail::textOf(request.params, "classCode"));
    if (!found) return Reply::result(0, "班级不存在");
    return ownOrFiles(request, demo_accounts_detail::sessionUser(request), [&](Account& account) {
      sys::Json child = newChild(demo_accounts_detail::textOf(request.params, "studentName"), "",
                                 demo_accounts_detail::textOf(request.params, "relation"));
      child["classes"].push_back(*found);
      account.record["genearChilds"].push_back(child);
      joinClassGroups(child["classes"], account.userId);
      // The child's own account, which signs in with the password the parent is shown.
      Account student;
      student.userId = demo_accounts_detail::textOf(child, "userId");
      student.account = demo_accounts_detail::textOf(child, "account");
      student.parentId = account.userId;
      student.record = child;
      student.record["genearChilds"] = sys::Json::array();
      setPassword(student, options.demoPassword);
      const Reply made = Reply::result(1, "", {{"mobiles", sys::Json::object()},
                                               {"studentUserId", student.userId},
                                               {"studentAccount", student.account},
                                               {"studentPassword", student.plaintext}});
      accounts.push_back(std::move(student));  // `account` is not used after this
      return made;
    });
  }

  // "/001/04/4/0": the parent's children join the class its code names: in every parent's list of
  // them, each of those parents in the class's group too.
  Reply joinClass(const Request& request) {
    const auto found = classByCode(demo_accounts_detail::textOf(request.params, "classCode"));
    if (!found) return Reply::result(0, "班级不存在");
    return ownOrFiles(request, demo_accounts_detail::sessionUser(request), [&](Account& account) {
      const auto ids = demo_accounts_detail::textsOf(request.params, "studentIds");
      for (const auto& id : ids)
        if (!demo_accounts_detail::childOf(account.record, id)) return Reply::result(0, "孩子不存在");
      const std::string classId = demo_accounts_detail::textOf(*found, "classId");
      for (const auto& id : ids) {
        sys::Json& child = *demo_accounts_detail::childOf(account.record, id);
        if (!demo_accounts_detail::inClass(child, classId)) child["classes"].push_back(*found);
        childClasses[id] = child["classes"];
        for (auto& other : accounts) {
          sys::Json* theirs = &other == &account || !other.record.is_object()
                                  ? nullptr
                                  : demo_accounts_detail::childOf(other.record, id);
          if (!theirs || demo_accounts_detail::inClass(*theirs, classId)) continue;
          (*theirs)["classes"] = child["classes"];
          joinClassGroups(sys::Json::array({*found}), other.userId);
        }
      }
      // The parent is one of the class's parents now, in its group too.
      if (!ids.empty()) joinClassGroups(sys::Json::array({*found}), account.userId);
      return Reply::result(1, "");
    });
  }

  // "/03/16" and "/03/10": a child leaves the parent's list.
  Reply dropChild(const Request& request) {
    return ownOrFiles(request, demo_accounts_detail::sessionUser(request), [&](Account& account) {
      std::string id = demo_accounts_detail::textOf(request.params, "childUserId");
      if (id.empty()) id = demo_accounts_detail::textOf(request.params, "childId");
      auto& children = account.record["genearChilds"];
      const auto before = children.size();
      children.erase(std::remove_if(children.begin(), children.end(),
                                    [&](const sys::Json& c) { return demo_accounts_detail::textOf(c, "userId") == id; }),
                     children.end());
      return children.size() < before ? Reply::result(1, "") : Reply::result(0, "孩子不存在");
    });
  }

  // "/03/8", "/03/9", "/03/20": one field of one of the parent's children.
  Reply changeChild(const Request& request, const char* idKey, const char* key) {
    return ownOrFiles(request, demo_accounts_detail::sessionUser(request), [&](Account& account) {
      sys::Json* child = demo_accounts_detail::childOf(account.record, demo_accounts_detail::textOf(request.params, idKey));
      if (!child) return Reply::result(0, "孩子不存在");
      const std::string value = demo_accounts_detail::textOf(request.params, key);
      (*child)[key] = std::string(key) == "sex" ? demo_accounts_detail::sexText(value) : value;
      return Reply::result(1, "");
    });
  }

  // "/03/5": the avatar the demo's file names, now the parent's own or one of their children's.
  Reply avatar(const Request& request) {
    return ownOrFiles(request, demo_accounts_detail::sessionUser(request), [&](Account& account) {
      auto file = service->demoJson(request.path, request.params);
      const std::string url = file ? demo_accounts_detail::textOf((*file)["data"], "avatar") : "";
      const std::string userId = demo_accounts_detail::textOf(request.params, "userId");
      sys::Json* person = personOf(account, userId);
      if (!person || url.empty()) return Reply::result(0, "用户不存在");
      (*person)["avatar"] = url;
      return Reply::result(1, "", {{"avatar", url}});
    });
  }

  Reply changeSex(const Request& request) { return changeChild(request, "userId", "sex"); }
  Reply changeRelation(const Request& request) { return changeChild(request, "childUserId", "relation"); }
  Reply changeBirthday(const Request& request) { return changeChild(request, "userId", "birthday"); }

  // "/001/02/4", "/001/02/3", "/001/02/5": the parent's favourite articles.
  Reply favourites(const Request& request) {
    return ownOrFiles(demo_accounts_detail::askedBySession(request), demo_accounts_detail::sessionUser(request), [&](Account& account) {
      return Reply::result(1, "", {{"contents", account.favourites}});
    });
  }
  Reply addFavourites(const Request& request) {
    return ownOrFiles(request, demo_accounts_detail::sessionUser(request), [&](Account& account) {
      // The school's first page, then the articles the demo parent keeps.
      const std::vector<sys::Json> lists = {service->demoJson("/001/02/1", sys::Json::object()).value_or(nullptr),
                                            service->demoJson("/001/02/4", sys::Json::object()).value_or(nullptr)};
      for (const auto& id : demo_accounts_detail::textsOf(request.params, "contentIds")) {
        auto& kept = account.favourites;
        if (std::any_of(kept.begin(), kept.end(),
                        [&](const sys::Json& a) { return demo_accounts_detail::textOf(a, "contentId") == id; }))
          continue;
        kept.insert(kept.begin(), demo_accounts_detail::articleFrom(lists, id));
      }
      return Reply::result(1, "");
    });
  }
  Reply removeFavourites(const Request& request) {
    return ownOrFiles(demo_accounts_detail::askedBySession(request), demo_accounts_detail::sessionUser(request), [&](Account& account) {
      const auto ids = demo_accounts_detail::textsOf(request.params, "contentIds");
      auto& kept = account.favourites;
      kept.erase(std::remove_if(kept.begin(), kept.end(),
                                [&](const sys::Json& a) {
                                  return std::find(ids.begin(), ids.end(), demo_accounts_detail::textOf(a, "contentId")) !=
                                         ids.end();
                                }),
                 kept.end());
      return Reply::result(1, "");
    });
  }

  // "/001/04/11", counts form: the classes the parent's children joined, and no colleagues.
  Reply classesAndColleagues(const Request& request) {
    return ownOrFiles(demo_accounts_detail::askedBySession(request), demo_accounts_detail::sessionUser(request), [&](Account& account) {
      sys::Json classes = demo_accounts_detail::classesOf(account.record);
      for (auto& one : classes) one["userCount"] = demo_accounts_detail::textOf(one, "classStuCount");
      return Reply::result(1, "", {{"colleagueCount", "0"}, {"classes", classes}});
    });
  }

  // "/001/04/1": a class the parent's children joined, with the parent and those children among
  // its members; any other class is none of theirs.
  Reply classMembers(const Request& request) {
    const std::string classId = demo_accounts_detail::textOf(request.params, "classId");
    std::unique_lock lock(mutex);
    Account* account = newAccountOf(demo_accounts_detail::sessionUser(request));
    if (!account) {
      lock.unlock();
      if (auto reply = service->demoReply(request)) return *reply;
      return Reply::result(1, "没有找到班级成员", sys::Json::object());
    }
    sys::Json own = sys::Json::array();
    for (const auto& child : account->record["genearChilds"]) {
      if (!demo_accounts_detail::inClass(child, classId)) continue;
      if (own.empty()) own.push_back(demo_accounts_detail::memberOf(account->record, demo_accounts_detail::textOf(child, "relation")));
      own.push_back(demo_accounts_detail::memberOf(child));
    }
    lock.unlock();
    if (own.empty()) return Reply::result(1, "没有找到班级成员", sys::Json::object());
    sys::Json data = {{"classId", classId}, {"teachers", sys::Json::array()}, {"students", sys::Json::array()}};
    if (auto file = service->demoJson(request.path, request.params);
        file && file->contains("data") && demo_accounts_detail::textOf((*file)["data"], "classId") == classId)
      data = (*file)["data"];
    for (auto& member : own) data["students"].push_back(std::move(member));
    return Reply::result(1, "", data);
  }

  // "/001/14/4" (spoken), "/001/13/4" (offline): a parent hands in one of their child's homework;
  // from then on the child's lists have it done, finished at that moment.
  Reply handIn(const Request& request) {
    const std::string studentId = demo_accounts_detail::textOf(request.params, "studentUserId");
    const std::string homeworkId = demo_accounts_detail::textOf(request.params, "homeworkId");
    if (studentId.empty() || homeworkId.empty()) return Reply::result(0, "作业不存在");
    std::lock_guard lock(mutex);
    Account* asker = byId(demo_accounts_detail::sessionUser(request));
    auto own = asker ? recordOf(*asker) : std::nullopt;
    if (!own) return Reply::result(0, "用户不存在");
    if (!demo_accounts_detail::childOf(*own, studentId)) return Reply::result(0, "孩子不存在");
    // Handed in again, it keeps the time it was first handed in.
    const long long order = static_cast<long long>(handedIn.size());
    auto [done, first] =
        handedIn.try_emplace({studentId, homeworkId}, HandedIn{demo_accounts_detail::localTime(options.now()), order, nullptr});
    if (request.path == "/001/13/4") {
      // A homework the demo has finished already is handed in again over the answer it has.
      if (first && !unfinishedInFiles(studentId, homeworkId))
        if (auto details = offlineDetailsFile(studentId, homeworkId); details && details->contains("studentAttach"))
          done->second.studentAttach = (*details)["studentAttach"];
      changeAnswer(done->second.studentAttach, request.params);
    }
    return Reply::result(1, "");
  }

  // Whether the demo's files list the homework among the child's unfinished; the lock held.
  bool unfinishedInFiles(const std::string& studentId, const std::string& homeworkId) const {
    auto file = service->demoJson("/001/12/1", {{"studentUserId", studentId}});
    if (!file || !file->contains("data") || !(*file)["data"].is_array()) return false;
    const sys::Json& list = (*file)["data"];
    return std::any_of(list.begin(), list.end(), [&](const sys::Json& homework) {
      return demo_accounts_detail::textOf(homework, "homeworkId") == homeworkId;
    });
  }

  // The demo's details of that offline homework ("/001/13/3"), its "data"; nothing when the files
  // have none of that homework.
  std::optional<sys::Json> offlineDetailsFile(const std::string& studentId, const std::string& homeworkId) const {
    auto file = service->demoJson("/001/13/3", {{"homeworkId", homeworkId}, {"studentUserId", studentId}});
    if (!file || !file->contains("data") || !(*file)["data"].is_object()) return std::nullopt;
    // The file without a homework id of its own answers every other homework: it is not this one.
    if (demo_accounts_detail::textOf((*file)["data"], "homeworkId") != homeworkId) return std::nullopt;
    return (*file)["data"];
  }

  // A hand-in's changes to the child's answer: the attachments "delAttachIds" names go, and what
  // "addAttachments" sends ({"imageArray": [address...], "audio": [{"url", "length"}...]}) comes,
  // each with an id of its own; the lock held.
  void changeAnswer(sys::Json& answer, const sys::Json& params) {
    const std::vector<std::string> removed = demo_accounts_detail::textsOf(params, "delAttachIds");
    const sys::Json added = params.is_object() && params.contains("addAttachments") && params["addAttachments"].is_object()
                                ? params["addAttachments"]
                                : sys::Json::object();
    if (removed.empty() && added.empty()) return;
    if (!answer.is_object()) answer = sys::Json::object();
    for (const char* kind : {"image", "audio"}) {
      if (!answer.contains(kind) || !answer[kind].is_array()) answer[kind] = sys::Json::array();
      sys::Json& list = answer[kind];
      list.erase(std::remove_if(list.begin(), list.end(),
                                [&](const sys::Json& attachment) {
                                  const std::string id = demo_accounts_detail::textOf(attachment, "attachId");
                                  return std::find(removed.begin(), removed.end(), id) != removed.end();
                                }),
                 list.end());
    }
    for (const std::string& url : demo_accounts_detail::textsOf(added, "imageArray"))
      answer["image"].push_back({{"attachId", std::to_string(nextAttachId++)}, {"url", url}, {"urlThumb", url}});
    if (added.contains("audio") && added["audio"].is_array())
      for (const auto& voice : added["audio"])
        answer["audio"].push_back({{"attachId", std::to_string(nextAttachId++)},
                                   {"url", demo_accounts_detail::textOf(voice, "url")},
                                   {"length", demo_accounts_detail::textOf(voice, "length")}});
  }

  // "/001/13/1" (a picture), "/001/13/2" (a recording): the file of an offline homework's answer,
  // kept and served at an address of its own, which the hand-in then sends.
  Reply uploadAnswer(const Request& request) {
    const UploadedFile* file = request.file("file");
    if (!file || file->bytes.empty()) return Reply::result(0, "没有上传文件");
    std::string path;
    {
      std::lock_guard lock(mutex);
      path = "/homework/answers/" + std::to_string(++uploads) + (request.path == "/001/13/1" ? ".png" : ".amr");
    }
    service->serveFile(path, file->bytes);
    return Reply::result(1, "", {{"url", service->url() + path}});
  }

  // "/001/13/3": an offline homework's details. One handed in since the demo listed it unfinished is
  // done, finished when it was handed in; every one handed in has the child's answer as the hand-ins
  // left it.
  Reply offlineDetails(const Request& request) {
    auto file = service->demoJson(request.path, request.params);
    if (!file) return Reply::json({{"result", 0}, {"msg", "nothing is served at " + request.path}}, 404);
    if (!file->contains("data") || !(*file)["data"].is_object()) return Reply::json(*file);
    sys::Json& data = (*file)["data"];
    const std::string studentId = demo_accounts_detail::textOf(request.params, "studentUserId");
    const std::string homeworkId = demo_accounts_detail::textOf(request.params, "homeworkId");
    std::lock_guard lock(mutex);
    auto done = handedIn.find({studentId, homeworkId});
    if (done == handedIn.end() || demo_accounts_detail::textOf(data, "homeworkId") != homeworkId) return Reply::json(*file);
    const bool unfinished = unfinishedInFiles(studentId, homeworkId);
    if (unfinished) markDone(data, homeworkId, done->second);
    // An answer the demo has for a homework it lists unfinished was never handed in.
    if (done->second.studentAttach.is_object()) withAnswer(data, done->second);
    else if (unfinished) data.erase("studentAttach");
    return Reply::json(*file);
  }

  // A homework with the child's answer as its hand-ins left it, where they sent or kept one.
  static void withAnswer(sys::Json& homework, const HandedIn& handIn) {
    if (handIn.studentAttach.is_object()) homework["studentAttach"] = handIn.studentAttach;
  }

  // A homework of the demo's unfinished list as it is once handed in.
  static void markDone(sys::Json& homework, const std::string& homeworkId, const HandedIn& handIn) {
    homework["completeTime"] = handIn.time;
    homework["completeId"] = homeworkId;
    homework["usedTime"] = "0";
    homework["errorCnt"] = "0";
  }

  // The child's homework of the demo's unfinished list that was handed in since, done now, each
  // finished when it was handed in, the newest first; the lock held.
  std::vector<sys::Json> handedInOf(const std::string& studentId) const {
    std::vector<std::pair<HandedIn, sys::Json>> done;
    auto file = service->demoJson("/001/12/1", {{"studentUserId", studentId}});
    if (!file || !file->contains("data") || !(*file)["data"].is_array()) return {};
    for (const auto& homework : (*file)["data"]) {
      const std::string homeworkId = demo_accounts_detail::textOf(homework, "homeworkId");
      auto it = handedIn.find({studentId, homeworkId});
      if (it == handedIn.end()) continue;
      sys::Json finished = homework;
      markDone(finished, homeworkId, it->second);
      withAnswer(finished, it->second);
      done.emplace_back(it->second, std::move(finished));
    }
    std::sort(done.begin(), done.end(), [](const auto& a, const auto& b) {
      return a.first.time != b.first.time ? a.first.time > b.first.time : a.first.order > b.first.order;
    });
    std::vector<sys::Json> newestFirst;
    for (auto& [when, homework] : done) newestFirst.push_back(std::move(homework));
    return newestFirst;
  }
  // A child's counts ("finishedCount", "waitingToFishCount") with `done` more finished.
  static void countDone(sys::Json& counts, std::size_t done) {
    if (!counts.is_object() || done == 0) return;
    const long long n = static_cast<long long>(done);
    counts["finishedCount"] = std::to_string(sys::integerValue(demo_accounts_detail::textOf(counts, "finishedCount")) + n);
    counts["waitingToFishCount"] = std::to_string(
        std::max(0LL, sys::integerValue(demo_accounts_detail::textOf(counts, "waitingToFishCount")) - n));
  }

  // Whether the demo's files hold the child's homework: a child of a demo account, as its files list
  // it. A child made while the service runs has none yet. The lock held.
  bool homeworkInFiles(const std::string& childId) const {
    const Account* child = byIdConst(childId);
    const Account* parent = child ? byIdConst(child->parentId) : nullptr;
    return parent && parent->known;
  }

  // "/001/10/1": one line of homework counts per child, the child's own whichever parent asks: the
  // demo's files' children's with what was handed in since, a new child's nothing done yet.
  Reply homeworkCounts(const Request& request) {
    const Request asked = demo_accounts_detail::askedBySession(request);
    {
      std::lock_guard lock(mutex);
      if (Account* account = newAccountOf(demo_accounts_detail::sessionUser(request))) {
        sys::Json counts = sys::Json::array();
        for (const auto& child : account->record["genearChilds"]) {
          const std::string childId = demo_accounts_detail::textOf(child, "userId");
          sys::Json line = {{"finishedCount", "0"}, {"expiredCount", "0"}, {"waitingToFishCount", "0"},
                            {"studentUserId", child["userId"]}};
          if (homeworkInFiles(childId)) {
            // The line its parent's file gives it.
            const auto file = service->demoJson(request.path, {{"userId", byIdConst(childId)->parentId}});
            const sys::Json lines = file ? file->value("data", sys::Json::array()) : sys::Json::array();
            for (const auto& given : lines.is_array() ? lines : sys::Json::array())
              if (demo_accounts_detail::textOf(given, "studentUserId") == childId) line = given;
            countDone(line, handedInOf(childId).size());
          }
          counts.push_back(std::move(line));
        }
        return Reply::result(1, "", counts);
      }
    }
    auto file = service->demoJson(asked.path, asked.params);
    if (!file) return Reply::json({{"result", 0}, {"msg", "nothing is served at " + request.path}}, 404);
    std::lock_guard lock(mutex);
    if (file->contains("data") && (*file)["data"].is_array()) {
      for (auto& counts : (*file)["data"])
        countDone(counts, handedInOf(demo_accounts_detail::textOf(counts, "studentUserId")).size());
    }
    return Reply::json(*file);
  }

  // One page of a child's finished homework, newest first: what was handed in since with the demo's
  // pages ("/001/12/3", and its later page "/001/12/3@lastTime"), those finished before `lastTime`
  // when it is given, "pageSize" of them (10 without one) and those finished within the same second
  // as the last of them: the next page, asked for before that second, would leave them out. The
  // lock held.
  sys::Json finishedPage(const std::string& studentId, const sys::Json& params) const {
    std::vector<sys::Json> all = handedInOf(studentId);
    auto add = [&](const std::optional<sys::Json>& page) {
      if (!page || !page->contains("data") || !(*page)["data"].is_object()) return;
      const sys::Json& datas = (*page)["data"].value("datas", sys::Json::array());
      if (!datas.is_array()) return;
      for (const auto& homework : datas) {
        const std::string id = demo_accounts_detail::textOf(homework, "homeworkId");
        if (std::any_of(all.begin(), all.end(),
                        [&](const sys::Json& h) { return demo_accounts_detail::textOf(h, "homeworkId") == id; }))
          continue;
        all.push_back(homework);
        // One the demo has finished and a parent handed in again: with the answer it has now.
        if (auto again = handedIn.find({studentId, id}); again != handedIn.end()) withAnswer(all.back(), again->second);
      }
    };
    add(service->demoJson("/001/12/3", {{"studentUserId", studentId}}));
    add(service->demoJson("/001/12/3", {{"studentUserId", studentId}, {"lastTime", "later"}}));
    // Handed in first: of two finished within the same second, the one handed in is the newer.
    std::stable_sort(all.begin(), all.end(), [](const sys::Json& a, const sys::Json& b) {
      return demo_accounts_detail::textOf(a, "completeTime") > demo_accounts_detail::textOf(b, "completeTime");
    });
    const std::string lastTime = demo_accounts_detail::textOf(params, "lastTime");
    long long pageSize = sys::integerValue(demo_accounts_detail::textOf(params, "pageSize"));
    if (pageSize <= 0) pageSize = 10;
    sys::Json page = sys::Json::array();
    std::string pageEnd;  // the last row's time
    for (auto& homework : all) {
      const std::string time = demo_accounts_detail::textOf(homework, "completeTime");
      if (!lastTime.empty() && !(time < lastTime)) continue;
      if (static_cast<long long>(page.size()) >= pageSize && time != pageEnd) break;
      pageEnd = time;
      page.push_back(std::move(homework));
    }
    return page;
  }

  // "/001/12/1" (unfinished), "/001/12/2" (out of time), "/001/12/3" (finished): the child's own,
  // whichever parent asks: the demo's files' children's lists have what was handed in since among
  // the finished (by the time it was handed in), no longer among the unfinished; a child made while
  // the service runs has no homework yet, and a new account none of a child not theirs.
  Reply homeworkList(const Request& request) {
    {
      std::lock_guard lock(mutex);
      const std::string studentId = demo_accounts_detail::textOf(request.params, "studentUserId");
      if (Account* account = newAccountOf(demo_accounts_detail::sessionUser(request));
          account && !(demo_accounts_detail::childOf(account->record, studentId) && homeworkInFiles(studentId))) {
        if (request.path == "/001/12/1") return Reply::result(1, "", sys::Json::array());
        return Reply::result(1, "", {{"finishedCount", "0"}, {"expiredCount", "0"}, {"waitingToFishCount", "0"},
                                     {"studentUserId", demo_accounts_detail::textOf(request.params, "studentUserId")},
                                     {"datas", sys::Json::array()}});
      }
    }
    auto file = service->demoJson(request.path, request.params);
    if (!file) return Reply::json({{"result", 0}, {"msg", "nothing is served at " + request.path}}, 404);
    if (!file->contains("data")) return Reply::json(*file);
    const std::string studentId = demo_accounts_detail::textOf(request.params, "studentUserId");
    std::lock_guard lock(mutex);
    sys::Json& data = (*file)["data"];
    if (request.path == "/001/12/1" && data.is_array()) {
      data.erase(std::remove_if(data.begin(), data.end(),
                                [&](const sys::Json& homework) {
                                  return handedIn.count({studentId, demo_accounts_detail::textOf(homework, "homeworkId")}) != 0;
                                }),
                 data.end());
    } else if (data.is_object()) {
      countDone(data, handedInOf(studentId).size());
      if (request.path == "/001/12/3" && data.contains("datas") && data["datas"].is_array())
        data["datas"] = finishedPage(studentId, request.params);
    }
    return Reply::json(*file);
  }

  // "/03/11" (subscribed age bands) and "/03/12" (school stage): the parent's settings, kept in
  // the record the sign-in gives back.
  Reply setting(const Request& request, const char* param, const char* field) {
    return ownOrFiles(demo_accounts_detail::askedBySession(request), demo_accounts_detail::sessionUser(request), [&](Account& account) {
      account.record[field] = request.params.is_object() && request.params.contains(param) ? request.params[param]
                                                                                           : sys::Json("");
      return Reply::result(1, "");
    });
  }

  Reply subscription(const Request& request) { return setting(request, "ages", "ages"); }
  Reply schoolStage(const Request& request) { return setting(request, "schoolStage", "schoolStage"); }

  // "/04/6": the parent's phone and the social accounts bound to them.
  Reply accountManagement(const Request& request) {
    std::lock_guard lock(mutex);
    const Account* account = byId(demo_accounts_detail::sessionUser(request));
    if (!account) return Reply::result(0, "用户不存在");
    sys::Json bindings = sys::Json::array();
    for (const auto& [origin, openid] : account->social) bindings.push_back(origin);
    return Reply::result(1, "", {{"mobile", account->mobile}, {"email", ""}, {"bindings", bindings}});
  }

  // Lists a new account has none of yet: a teacher's colleagues ("/06/4").
  Reply noneYet(const Request& request) {
    return ownOrFiles(request, demo_accounts_detail::sessionUser(request),
                      [](Account&) { return Reply::result(1, "", sys::Json::array()); });
  }
};

std::shared_ptr<DemoAccounts> DemoAccounts::install(FakeService& service, Options options) {
  auto state = std::make_shared<State>();
  state->options = std::move(options);
  state->service = &service;
  state->load();
  using Route = Reply (State::*)(const Request&);
  const std::pair<const char*, Route> routes[] = {
      {"/00/1", &State::signIn},
      {"/00/1/0", &State::socialSignIn},
      {"/00/3/0", &State::sendCode},
      {"/03/21", &State::registerAccount},
      {"/00/4", &State::recover},
      {"/03/18", &State::lookUp},
      {"/04/2", &State::record},
      {"/04/6", &State::accountManagement},
      {"/02/5/0", &State::noticeList},
      {"/05/0", &State::groupList},
      {"/05/1", &State::groupDetails},
      {"/05/12", &State::quitGroup},
      {"/05/18", &State::removeMember},
      {"/001/03/18", &State::createdGroupCount},
      {"/001/03/10", &State::createGroup},
      {"/001/03/11", &State::answerApplication},
      {"/001/03/17/1", &State::inviteIntoGroup},
      {"/05/13", &State::groupMembers},
      {"/05/14", &State::groupMember},
      {"/05/15", &State::renameInGroup},
      {"/05/16", &State::renameGroup},
      {"/05/19", &State::searchGroup},
      {"/03/17", &State::parentsOfStudent},
      {"/06/1", &State::ownList},
      {"/06/4", &State::noneYet},
      {"/03/7", &State::rename},
      {"/03/5", &State::avatar},
      {"/03/6", &State::bindChild},
      {"/03/14/0", &State::createChild},
      {"/001/04/4", &State::createChildInClass},
      {"/001/04/4/0", &State::joinClass},
      {"/001/04/3", &State::classLookUp},
      {"/03/16", &State::dropChild},
      {"/03/10", &State::dropChild},
      {"/03/8", &State::changeSex},
      {"/03/9", &State::changeRelation},
      {"/03/20", &State::changeBirthday},
      {"/001/02/4", &State::favourites},
      {"/001/02/3", &State::addFavourites},
      {"/001/02/5", &State::removeFavourites},
      {"/001/04/11", &State::classesAndColleagues},
      {"/001/04/1", &State::classMembers},
      {"/001/10/1", &State::homeworkCounts},
      {"/001/12/1", &State::homeworkList},
      {"/001/12/2", &State::homeworkList},
      {"/001/12/3", &State::homeworkList},
      {"/001/14/4", &State::handIn},
      {"/001/13/4", &State::handIn},
      {"/001/13/3", &State::offlineDetails},
      {"/001/13/1", &State::uploadAnswer},
      {"/001/13/2", &State::uploadAnswer},
      {"/03/11", &State::subscription},
      {"/03/12", &State::schoolStage},
  };
  for (const auto& [path, route] : routes)
    service.handle(path, [state, route = route](const Request& request) { return ((*state).*route)(request); });
  return std::make_shared<DemoAccounts>(state);
}

std::optional<sys::Json> DemoAccounts::account(const std::string& accountOrMobile) const {
  std::lock_guard lock(state_->mutex);
  const Account* account = state_->find(accountOrMobile);
  if (!account) return std::nullopt;
  sys::Json record = account->record.is_object() ? account->record
                                                 : sys::Json{{"userId", account->userId},
                                                             {"account", account->account},
                                                             {"mobile", account->mobile},
                                                             {"realName", State::nameOf(*account)}};
  record["password"] = account->password;
  return record;
}

}  // namespace fake
