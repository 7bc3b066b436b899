#include "tools/service/DemoAccounts.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <utility>
#include <vector>

#include "sys/Text.h"
#include "tools/service/DemoChildren.h"
#include "tools/service/DemoGroups.h"
#include "tools/service/DemoHomework.h"
#include "tools/service/DemoText.h"
#include "tools/service/Envelope.h"
#include "tools/service/FakeService.h"
#include "tools/service/MessagingHooks.h"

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
  // A known account's changes laid over its files: its own name and its phone.
  std::optional<std::string> nameChange;
  std::optional<std::string> mobileChange;
  // A new account's favourite articles, newest first.
  sys::Json favourites = sys::Json::array();
  // A child's account: the parent it came with (whose list held it first). The child's record is
  // the service's one record of that child (DemoChildren).
  std::string parentId;
};

using demo_text::textOf;
using demo_text::textsOf;

using demo_text::askedBySession;
using demo_text::sessionUser;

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

// The classes a list's children sit in, each once, in the order they were joined.
sys::Json classesOf(const sys::Json& children) {
  sys::Json classes = sys::Json::array();
  if (!children.is_array()) return classes;
  for (const auto& child : children) {
    if (!child.contains("classes") || !child["classes"].is_array()) continue;
    for (const auto& one : child["classes"]) {
      const std::string id = textOf(one, "classId");
      if (std::none_of(classes.begin(), classes.end(), [&](const sys::Json& c) { return textOf(c, "classId") == id; }))
        classes.push_back(one);
    }
  }
  return classes;
}

// The sex as a member list writes it ("2" a girl, "1" a boy) of a record's, which writes it either
// way; empty when the record has none.
std::string sexCode(const sys::Json& person) {
  const std::string sex = textOf(person, "sex");
  if (sex == "女" || sex == "2") return "2";
  if (sex == "男" || sex == "1") return "1";
  return "";
}

// A class's member map of a person of a record, as the class's member list names one.
sys::Json memberOf(const sys::Json& person, const std::string& relation = "") {
  const std::string sex = sexCode(person);
  sys::Json member = {{"userId", textOf(person, "userId")},   {"userType", textOf(person, "userType")},
                      {"sex", sex.empty() ? "1" : sex}, {"realName", textOf(person, "realName")},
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

}  // namespace demo_accounts_detail

using demo_accounts_detail::Account;

struct DemoAccounts::State {
  Options options;
  FakeService* service = nullptr;
  mutable std::mutex mutex;
  std::vector<Account> accounts;
  int nextId = 0;
  // Every child the service knows, once, and the children's lists of the new accounts.
  DemoChildren children;
  // The groups, which share this state's lock.
  std::unique_ptr<DemoGroups> groups;
  // The children's homework and what was handed in of it while the service runs.
  std::unique_ptr<DemoHomework> homework;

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
  // The record the account may change of `userId`: its own (a new account's, or a child account's
  // child record) or the own record of one of its children; null for anyone else, and for a known
  // account's own (its files answer it).
  sys::Json* personOf(Account& account, const std::string& userId) {
    if (userId.empty()) return nullptr;
    if (userId == account.userId) {
      if (sys::Json* child = children.record(userId)) return child;
      return account.record.is_object() ? &account.record : nullptr;
    }
    return hasChild(account, userId) ? children.record(userId) : nullptr;
  }
  // The children in the account's list now: a new account's as the service keeps it, a known
  // account's as its files list them. The lock held.
  sys::Json childrenOf(const Account& account) const {
    if (account.record.is_object()) return children.childrenOf(account.userId);
    const std::optional<sys::Json> record = recordOf(account);
    return record ? record->value("genearChilds", sys::Json::array()) : sys::Json::array();
  }
  bool hasChild(const Account& account, const std::string& childId) const {
    if (account.record.is_object()) return children.holds(account.userId, childId);
    const sys::Json list = childrenOf(account);
    return std::any_of(list.begin(), list.end(),
                       [&](const sys::Json& child) { return demo_accounts_detail::textOf(child, "userId") == childId; });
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
          children.add(child);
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

  // The name the account goes by now: a child's as its record has it, a new account's record's, a
  // known one's as changed since.
  std::string nameOf(const Account& account) const {
    if (const sys::Json* child = children.record(account.userId)) return demo_accounts_detail::textOf(*child, "realName");
    return account.record.is_object() ? demo_accounts_detail::textOf(account.record, "realName")
                                      : account.nameChange.value_or(account.realName);
  }

  // What a sign-in of `account` answers: a known account's file with its password as it is now, or
  // a new account's record.
  Reply signedIn(Account& account) {
    if (account.known) {
      if (auto reply = service->demoJson("/00/1", account.signInParams); reply && reply->contains("data")) {
        asNow(account, (*reply)["data"]);
        return Reply::json(*reply);
      }
    }
    if (!account.record.is_object()) return Reply::result(0, "帐号或密码错误");
    return Reply::result(1, "登录成功", *recordOf(account));
  }

  // A known account's record from its files as it is now: its password, name and phone as changed
  // since, and each of its children as the child's record has it. The lock held.
  void asNow(const Account& account, sys::Json& data) const {
    if (!data.is_object()) return;
    data["password"] = account.password;
    if (account.nameChange) data["realName"] = *account.nameChange;
    if (account.mobileChange) {
      for (const char* key : {"mobile", "accountMobile", "mobileAsAccount"}) data[key] = *account.mobileChange;
      data["account"] = account.account;
    }
    if (data.contains("genearChilds")) data["genearChilds"] = children.asTheyAreNow(data["genearChilds"]);
  }

  void setPassword(Account& account, const std::string& typed) {
    account.plaintext = demo_accounts_detail::withoutSpaces(typed);
    account.password = md5Hex(account.plaintext);
    if (account.record.is_object()) account.record["password"] = account.password;
    // A child's record carries the password its account signs in with, in every list of it.
    if (sys::Json* child = children.record(account.userId)) (*child)["passwordPlaintext"] = account.plaintext;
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
    if (options.messaging) options.messaging->accountMade(account.record);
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
    if (!account || account->password.empty() || mobile.empty() || mobile != phoneOf(*account))
      return Reply::result(0, "帐号不存在");
    setPassword(*account, password);
    return Reply::result(1, "密码修改成功");
  }

  // The phone a code for the account goes to: its own, else its account name where that is a phone.
  static std::string phoneOf(const Account& account) {
    if (!account.mobile.empty()) return account.mobile;
    return demo_accounts_detail::elevenDigits(account.account) ? account.account : "";
  }

  Reply lookUp(const Request& request) {
    std::lock_guard lock(mutex);
    Account* account = find(demo_accounts_detail::textOf(request.params, "account"));
    if (!account) return Reply::result(0, "帐号不存在");
    const std::string phone = phoneOf(*account);
    // "5": the account has no phone to send a code to.
    if (phone.empty()) return Reply::json({{"result", 5}, {"msg", "该帐号没有绑定手机号"}});
    return Reply::result(1, "", {{"realName", nameOf(*account)},
                                 {"account", account->account},
                                 {"mobile", phone}});
  }

  // The whole record of an account as the service keeps it, made at each answer: a new account's
  // with its children as their records are now; a child account's child record with what is its
  // account's own; a known account's file ("/04/2" of that user, else its sign-in's) as it is now.
  // The lock held.
  std::optional<sys::Json> recordOf(const Account& account) const {
    if (account.record.is_object()) {
      sys::Json record = account.record;
      if (const sys::Json* child = children.record(account.userId)) {
        record = *child;
        for (const char* own : {"password", "ages", "schoolStage", "relation", "mobile", "accountMobile", "mobileAsAccount"})
          if (account.record.contains(own)) record[own] = account.record[own];
      }
      record["genearChilds"] = children.childrenOf(account.userId);
      return record;
    }
    if (!account.known) return std::nullopt;
    std::optional<sys::Json> file = service->demoJson("/04/2", {{"userId", account.userId}});
    if (!file || !file->contains("data") || demo_accounts_detail::textOf((*file)["data"], "userId") != account.userId)
      file = service->demoJson("/00/1", account.signInParams);
    if (!file || !file->contains("data") || !(*file)["data"].is_object()) return std::nullopt;
    sys::Json data = (*file)["data"];
    asNow(account, data);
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

  // "/06/1": the asker's friends. A friendship is one pair, seen from both sides: each of the demo's
  // friend files gives one account's side ("/06/1@userId=<id>", the demo parent's "/06/1"), so an
  // account's friends are those its own file lists and the accounts whose files list it, each once,
  // never the asker. A new account has none yet; nobody signed in is told nobody's.
  Reply friendList(const Request& request) {
    const std::string asker = demo_accounts_detail::sessionUser(request);
    std::lock_guard lock(mutex);
    if (!byId(asker)) return Reply::result(0, "用户不存在");
    sys::Json friends = sys::Json::array();
    std::set<std::string> listed = {asker};
    auto add = [&](const sys::Json& row) {
      if (listed.insert(demo_accounts_detail::textOf(row, "userId")).second) friends.push_back(row);
    };
    for (const auto& owner : accounts) {
      if (!owner.known) continue;
      const sys::Json rows = friendFileOf(owner);
      if (owner.userId == asker) {
        for (const auto& row : rows) add(row);
        continue;
      }
      const bool listsAsker = std::any_of(rows.begin(), rows.end(), [&](const sys::Json& row) {
        return demo_accounts_detail::textOf(row, "userId") == asker;
      });
      if (!listsAsker) continue;
      if (auto row = personRow(owner)) add(*row);
    }
    return Reply::result(1, "", friends);
  }
  // What anyone is told of an account: its name and phone as they are now, as a friend list and a
  // person's card give them; none for an account without a record. The lock held.
  std::optional<sys::Json> personRow(const Account& account) const {
    const std::optional<sys::Json> record = recordOf(account);
    if (!record) return std::nullopt;
    const std::string sex = demo_accounts_detail::sexCode(*record);
    return sys::Json{{"userId", account.userId},
                     {"realName", nameOf(account)},
                     {"userType", demo_accounts_detail::textOf(*record, "userType")},
                     {"sex", sex == "2" ? "女" : sex == "1" ? "男" : ""},
                     {"mobile", phoneOf(account)},
                     {"avatar", demo_accounts_detail::textOf(*record, "avatar")},
                     {"isImUser", demo_accounts_detail::textOf(*record, "isImUser")},
                     {"status", 1}};
  }

  // "/04/1": a person's card, whoever asks: an account's row as it is now (a new account's too, so a
  // friend request or a message from one can be shown), anyone else's from the demo's files.
  Reply person(const Request& request) {
    {
      std::lock_guard lock(mutex);
      if (const Account* account = byId(demo_accounts_detail::textOf(request.params, "userId")))
        if (auto row = personRow(*account)) return Reply::result(1, "", *row);
    }
    if (auto reply = service->demoReply(request)) return *reply;
    return Reply::result(0, "用户不存在");
  }
  // A known account's own friend file's rows: "/06/1@userId=<id>", the demo parent's (the account of
  // the sign-in file without a name) "/06/1"; none for any other. The lock held.
  sys::Json friendFileOf(const Account& account) const {
    const bool own = account.signInParams.empty() ||
                     fs::exists(options.demoFolder / "api" / "06" / ("1@userId=" + account.userId + ".json"));
    const auto file = own ? service->demoJson("/06/1", {{"userId", account.userId}}) : std::nullopt;
    if (!file || !file->contains("data") || !(*file)["data"].is_array()) return sys::Json::array();
    return (*file)["data"];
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

  // Answered from the new account that asks (`ask` with the lock held), else from the demo's files
  // (`filesAnswer` where the caller read them already).
  Reply ownOrFiles(const Request& request, const std::string& userId, const std::function<Reply(Account&)>& ask,
                   const std::optional<sys::Json>& filesAnswer = std::nullopt) {
    {
      std::lock_guard lock(mutex);
      if (Account* account = newAccountOf(userId)) return ask(*account);
    }
    if (filesAnswer) return Reply::json(*filesAnswer);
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

  sys::Json newChild(const std::string& realName, const std::string& sex) {
    const std::string id = std::to_string(nextId++);
    return {{"userId", id},          {"userType", "S"},    {"realName", realName},
            {"account", "xs" + id},  {"userName", "xs" + id}, {"sex", sex},
            {"avatar", ""},          {"isImUser", "0"},
            {"status", "1"},         {"statusApproved", "1"}, {"isAuth", "0"},
            {"classes", sys::Json::array()}};
  }

  // "/03/7": the signed-in user's own name, or one of their children's (the child's own, in every
  // list of it).
  Reply rename(const Request& request) {
    const std::string userId = demo_accounts_detail::textOf(request.params, "userId");
    const std::string name = demo_accounts_detail::textOf(request.params, "realName");
    if (name.empty()) return Reply::result(0, "请输入真实姓名");
    std::lock_guard lock(mutex);
    Account* asker = byId(demo_accounts_detail::sessionUser(request));
    if (!asker) return Reply::result(0, "用户不存在");
    if (sys::Json* person = personOf(*asker, userId)) {
      (*person)["realName"] = name;
      return Reply::result(1, "");
    }
    if (userId != asker->userId || !asker->known) return Reply::result(0, "用户不存在");
    asker->nameChange = name;
    return Reply::result(1, "");
  }

  // A child's account the service knows (one of a known parent's children, or one a new parent
  // made or bound) as a parent who binds it sees it: its own record; null for a wrong password,
  // nothing for any other account.
  std::optional<sys::Json> childAccount(const std::string& typed, const std::string& digest) {
    std::lock_guard lock(mutex);
    Account* student = find(typed);
    if (!student || student->parentId.empty()) return std::nullopt;
    if (student->password.empty() || !demo_accounts_detail::sameText(digest, student->password)) return sys::Json();
    sys::Json child = children.listed(student->userId, "");
    if (child.is_null()) return std::nullopt;
    return child;
  }

  // A child a new parent made or bound from the demo's file: its own record and an account of its
  // own, which signs in with the demo password; the parent's list holds it with the relation given.
  // Returns the child as that list gives it. The lock held.
  sys::Json takeChild(const std::string& parentId, const sys::Json& child, const std::string& relation) {
    const std::string childId = demo_accounts_detail::textOf(child, "userId");
    children.add(child);
    if (!byId(childId)) {
      Account student;
      student.userId = childId;
      student.account = demo_accounts_detail::textOf(child, "account");
      student.parentId = parentId;
      student.record = {{"userId", childId}, {"relation", relation}, {"genearChilds", sys::Json::array()}};
      setPassword(student, options.demoPassword);
      accounts.push_back(std::move(student));
    }
    children.addTo(parentId, childId, relation);
    return children.listed(childId, relation);
  }

  // "/03/6": a child's account with the digest of its password: one the service knows (see above),
  // else the one the demo's file names (chosen by the account typed) with the demo password. Now this
  // parent's as well, with the relation chosen; a known parent is answered and keeps nothing.
  Reply bindChild(const Request& request) {
    const std::string typed = demo_accounts_detail::textOf(request.params, "account");
    const std::string digest = demo_accounts_detail::textOf(request.params, "password");
    const std::string relation = demo_accounts_detail::textOf(request.params, "relation");
    if (auto known = childAccount(typed, digest)) {
      if (known->is_null()) return Reply::result(0, "帐号或密码错误");
      sys::Json child = std::move(*known);
      child["relation"] = relation;
      std::lock_guard lock(mutex);
      if (Account* parent = newAccountOf(demo_accounts_detail::sessionUser(request))) {
        children.addTo(parent->userId, demo_accounts_detail::textOf(child, "userId"), relation);
        // A child in a class brings the parent into the class's group.
        groups->joinClassGroups(child.value("classes", sys::Json::array()), parent->userId);
      }
      return Reply::result(1, "", child);
    }
    auto file = service->demoJson(request.path, request.params);
    if (typed.empty() || !file || !file->contains("data") || demo_accounts_detail::textOf((*file)["data"], "account") != typed ||
        !demo_accounts_detail::sameText(digest, md5Hex(options.demoPassword)))
      return Reply::result(0, "帐号或密码错误");
    sys::Json& given = (*file)["data"];
    given["passwordPlaintext"] = options.demoPassword;
    given["relation"] = relation;
    return ownOrFiles(request, demo_accounts_detail::sessionUser(request), [&](Account& account) {
      const std::string parentId = account.userId;  // `account` may move as the child's account is made
      sys::Json reply = *file;
      reply["data"] = takeChild(parentId, given, relation);
      // A child in a class brings the parent into the class's group.
      groups->joinClassGroups(reply["data"].value("classes", sys::Json::array()), parentId);
      return Reply::json(reply);
    }, *file);
  }

  // "/03/14/0": a child made on the form, in no class yet.
  Reply createChild(const Request& request) {
    return ownOrFiles(request, demo_accounts_detail::sessionUser(request), [&](Account& account) {
      const std::string parentId = account.userId;  // `account` may move as the child's account is made
      const auto& params = request.params;
      sys::Json child = newChild(demo_accounts_detail::textOf(params, "realName"),
                                 demo_accounts_detail::sexText(demo_accounts_detail::textOf(params, "sex")));
      for (const char* key : {"grade", "schoolName", "schoolId", "areaCode"})
        child[key] = demo_accounts_detail::textOf(params, key);
      return Reply::result(1, "", takeChild(parentId, child, demo_accounts_detail::textOf(params, "relation")));
    });
  }

  // "/001/04/4": a child made inside the class its code names; no other parent knows it yet.
  Reply createChildInClass(const Request& request) {
    const auto found = classByCode(demo_accounts_detail::textOf(request.params, "classCode"));
    if (!found) return Reply::result(0, "班级不存在");
    return ownOrFiles(request, demo_accounts_detail::sessionUser(request), [&](Account& account) {
      const std::string parentId = account.userId;  // `account` may move as the child's account is made
      sys::Json child = newChild(demo_accounts_detail::textOf(request.params, "studentName"), "");
      child["classes"].push_back(*found);
      child = takeChild(parentId, child, demo_accounts_detail::textOf(request.params, "relation"));
      groups->joinClassGroups(child["classes"], parentId);
      // The child's own account signs in with the password the parent is shown.
      return Reply::result(1, "", {{"mobiles", sys::Json::object()},
                                   {"studentUserId", child["userId"]},
                                   {"studentAccount", child["account"]},
                                   {"studentPassword", child["passwordPlaintext"]}});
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
        if (!children.holds(account.userId, id) || !children.record(id)) return Reply::result(0, "孩子不存在");
      const std::string classId = demo_accounts_detail::textOf(*found, "classId");
      const sys::Json theClass = sys::Json::array({*found});
      for (const auto& id : ids) {
        sys::Json& child = *children.record(id);
        if (demo_accounts_detail::inClass(child, classId)) continue;
        if (!child.contains("classes") || !child["classes"].is_array()) child["classes"] = sys::Json::array();
        child["classes"].push_back(*found);
        // Its other parents are the class's parents now too.
        for (const auto& parentId : children.keptBy(id))
          if (parentId != account.userId) groups->joinClassGroups(theClass, parentId);
      }
      // The parent is one of the class's parents now, in its group too.
      if (!ids.empty()) groups->joinClassGroups(theClass, account.userId);
      return Reply::result(1, "");
    });
  }

  // "/03/16" and "/03/10": a child leaves the parent's list.
  Reply dropChild(const Request& request) {
    return ownOrFiles(request, demo_accounts_detail::sessionUser(request), [&](Account& account) {
      std::string id = demo_accounts_detail::textOf(request.params, "childUserId");
      if (id.empty()) id = demo_accounts_detail::textOf(request.params, "childId");
      return children.removeFrom(account.userId, id) ? Reply::result(1, "") : Reply::result(0, "孩子不存在");
    });
  }

  // A change of what is a person's own: a child's (by any parent who has it, then in every list of
  // it) or the asker's own where the service keeps its record; `refused` for anyone else. A known
  // account's own record is answered from the files.
  Reply changePerson(const Request& request, const std::string& userId, const char* refused,
                     const std::function<Reply(sys::Json&)>& change) {
    {
      std::lock_guard lock(mutex);
      if (Account* asker = byId(demo_accounts_detail::sessionUser(request))) {
        if (sys::Json* person = personOf(*asker, userId)) return change(*person);
        if (!asker->known || userId != asker->userId) return Reply::result(0, refused);
      }
    }
    if (auto reply = service->demoReply(request)) return *reply;
    return Reply::json({{"result", 0}, {"msg", "nothing is served at " + request.path}}, 404);
  }

  // "/03/8", "/03/20": the sex or birthday of one of the parent's children.
  Reply changeChild(const Request& request, const char* key) {
    const std::string value = demo_accounts_detail::textOf(request.params, key);
    return changePerson(request, demo_accounts_detail::textOf(request.params, "userId"), "孩子不存在", [&](sys::Json& child) {
      child[key] = std::string(key) == "sex" ? demo_accounts_detail::sexText(value) : value;
      return Reply::result(1, "");
    });
  }

  // "/03/9": the parent's relation to one of their children, each parent's own.
  Reply changeRelation(const Request& request) {
    return ownOrFiles(request, demo_accounts_detail::sessionUser(request), [&](Account& account) {
      const bool changed = children.setRelation(account.userId, demo_accounts_detail::textOf(request.params, "childUserId"),
                                                demo_accounts_detail::textOf(request.params, "relation"));
      return changed ? Reply::result(1, "") : Reply::result(0, "孩子不存在");
    });
  }

  // "/03/5": the avatar the demo's file names, now the parent's own or one of their children's.
  Reply avatar(const Request& request) {
    auto file = service->demoJson(request.path, request.params);
    const std::string url = file ? demo_accounts_detail::textOf((*file)["data"], "avatar") : "";
    return changePerson(request, demo_accounts_detail::textOf(request.params, "userId"), "用户不存在", [&](sys::Json& person) {
      if (url.empty()) return Reply::result(0, "用户不存在");
      person["avatar"] = url;
      return Reply::result(1, "", {{"avatar", url}});
    });
  }

  Reply changeSex(const Request& request) { return changeChild(request, "sex"); }
  Reply changeBirthday(const Request& request) { return changeChild(request, "birthday"); }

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
      sys::Json classes = demo_accounts_detail::classesOf(children.childrenOf(account.userId));
      for (auto& one : classes) one["userCount"] = demo_accounts_detail::textOf(one, "classStuCount");
      return Reply::result(1, "", {{"colleagueCount", "0"}, {"classes", classes}});
    });
  }

  // "/001/04/1": a class's members, made at each answer and the same whoever of them asks: its
  // teachers, its children (those its file lists and every child whose record is in it, whoever put
  // it there) and their parents the service knows, each person once, as their record is now. Nobody
  // else is told them.
  Reply classMembers(const Request& request) {
    const std::string classId = demo_accounts_detail::textOf(request.params, "classId");
    sys::Json data = {{"classId", classId}, {"teachers", sys::Json::array()}, {"students", sys::Json::array()}};
    if (auto file = service->demoJson(request.path, {{"classId", classId}});
        !classId.empty() && file && file->contains("data") && (*file)["data"].is_object() &&
        demo_accounts_detail::textOf((*file)["data"], "classId") == classId)
      data = (*file)["data"];
    std::lock_guard lock(mutex);
    std::set<std::string> listed;
    auto members = [&](const sys::Json& rows) {
      sys::Json kept = sys::Json::array();
      for (sys::Json row : rows.is_array() ? rows : sys::Json::array()) {
        if (!listed.insert(demo_accounts_detail::textOf(row, "userId")).second) continue;
        memberAsNow(row);
        kept.push_back(std::move(row));
      }
      return kept;
    };
    data["teachers"] = members(data.value("teachers", sys::Json::array()));
    sys::Json students = members(data.value("students", sys::Json::array()));
    for (const auto& childId : children.inClass(classId)) {
      sys::Json added = sys::Json::array();
      for (const Account* parent : parentsOf(childId)) {
        const sys::Json list = childrenOf(*parent);
        std::string relation;
        for (const auto& child : list)
          if (demo_accounts_detail::textOf(child, "userId") == childId) relation = demo_accounts_detail::textOf(child, "relation");
        if (auto record = recordOf(*parent)) added.push_back(demo_accounts_detail::memberOf(*record, relation));
      }
      added.push_back(demo_accounts_detail::memberOf(*children.record(childId)));
      for (auto& row : members(added)) students.push_back(std::move(row));
    }
    data["students"] = std::move(students);
    if (!listed.count(demo_accounts_detail::sessionUser(request))) return Reply::result(1, "没有找到班级成员", sys::Json::object());
    return Reply::result(1, "", data);
  }
  // A member row with its person's name, picture, sex and phone as the service has them now; a row
  // of someone only the files know stays as they give it. The lock held.
  void memberAsNow(sys::Json& row) const {
    const std::string userId = demo_accounts_detail::textOf(row, "userId");
    std::optional<sys::Json> person;
    if (const sys::Json* child = children.record(userId)) person = *child;
    else if (const Account* account = byIdConst(userId)) person = recordOf(*account);
    if (!person) return;
    for (const char* key : {"realName", "avatar"})
      if (person->contains(key)) row[key] = demo_accounts_detail::textOf(*person, key);
    if (const std::string sex = demo_accounts_detail::sexCode(*person); !sex.empty()) row["sex"] = sex;
    if (const std::string mobile = demo_accounts_detail::textOf(*person, "mobile"); !mobile.empty()) row["mobile"] = mobile;
  }
  // The parents the service knows of a child: the account it came with while that account's list
  // holds it, then those who took it since. The lock held.
  std::vector<const Account*> parentsOf(const std::string& childId) const {
    std::vector<const Account*> parents;
    const Account* child = byIdConst(childId);
    if (const Account* first = child ? byIdConst(child->parentId) : nullptr; first && hasChild(*first, childId))
      parents.push_back(first);
    for (const auto& id : children.keptBy(childId))
      if (const Account* parent = byIdConst(id);
          parent && std::find(parents.begin(), parents.end(), parent) == parents.end())
        parents.push_back(parent);
    return parents;
  }

  // "/001/14/4" (spoken), "/001/13/4" (offline): a parent hands in one of their child's homework;
  // from then on the child's lists have it done, finished at that moment.
  Reply handIn(const Request& request) {
    if (demo_accounts_detail::textOf(request.params, "homeworkId").empty()) return Reply::result(0, "作业不存在");
    return forOwnChild(request, [&] { return homework->handIn(request); });
  }
  // "/001/13/1", "/001/13/2": an answer's file, and "/001/13/3": an offline homework's details, each
  // only for one of the asker's own children.
  Reply uploadAnswer(const Request& request) {
    return forOwnChild(request, [&] { return homework->uploadAnswer(request); });
  }
  Reply offlineDetails(const Request& request) {
    return forOwnChild(request, [&] { return homework->offlineDetails(request); });
  }
  // "/001/10/5": a finished homework's results, the demo's file, only for the asker's own child.
  Reply homeworkResults(const Request& request) {
    return forOwnChild(request, [&] {
      if (auto reply = service->demoReply(request)) return *reply;
      return Reply::json({{"result", 0}, {"msg", "nothing is served at " + request.path}}, 404);
    });
  }
  // `answer` (with the lock held) when the child "studentUserId" names is one of the signed-in
  // asker's own; refused for anybody else's, and for nobody signed in.
  Reply forOwnChild(const Request& request, const std::function<Reply()>& answer) {
    std::lock_guard lock(mutex);
    if (auto refused = notOwnChild(request)) return *refused;
    return answer();
  }
  // The refusal of a request whose "studentUserId" is not one of the signed-in asker's own
  // children; nothing when it is. The lock held.
  std::optional<Reply> notOwnChild(const Request& request) {
    const std::string studentId = demo_accounts_detail::textOf(request.params, "studentUserId");
    if (studentId.empty()) return Reply::result(0, "孩子不存在");
    const Account* asker = byId(demo_accounts_detail::sessionUser(request));
    if (!asker || !recordOf(*asker)) return Reply::result(0, "用户不存在");
    if (!hasChild(*asker, studentId)) return Reply::result(0, "孩子不存在");
    return std::nullopt;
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
      if (!byId(demo_accounts_detail::sessionUser(request))) return Reply::result(0, "用户不存在");
      if (Account* account = newAccountOf(demo_accounts_detail::sessionUser(request))) {
        sys::Json counts = sys::Json::array();
        for (const auto& child : children.childrenOf(account->userId)) {
          const std::string childId = demo_accounts_detail::textOf(child, "userId");
          sys::Json line = {{"finishedCount", "0"}, {"expiredCount", "0"}, {"waitingToFishCount", "0"},
                            {"studentUserId", child["userId"]}};
          if (homeworkInFiles(childId)) {
            // The line its parent's file gives it.
            const auto file = service->demoJson(request.path, {{"userId", byIdConst(childId)->parentId}});
            const sys::Json lines = file ? file->value("data", sys::Json::array()) : sys::Json::array();
            for (const auto& given : lines.is_array() ? lines : sys::Json::array())
              if (demo_accounts_detail::textOf(given, "studentUserId") == childId) line = given;
            homework->countDone(line, childId);
          }
          counts.push_back(std::move(line));
        }
        return Reply::result(1, "", counts);
      }
    }
    auto file = service->demoJson(asked.path, asked.params);
    if (!file) return Reply::json({{"result", 0}, {"msg", "nothing is served at " + request.path}}, 404);
    if (file->contains("data") && (*file)["data"].is_array()) {
      for (auto& counts : (*file)["data"]) homework->countDone(counts, demo_accounts_detail::textOf(counts, "studentUserId"));
    }
    return Reply::json(*file);
  }

  // "/001/12/1" (unfinished), "/001/12/2" (out of time), "/001/12/3" (finished): the child's own,
  // whichever parent asks: the demo's files' children's lists have what was handed in since among
  // the finished (by the time it was handed in), no longer among the unfinished; a child made while
  // the service runs has no homework yet, and nobody is told any of a child not theirs.
  Reply homeworkList(const Request& request) {
    const std::string studentId = demo_accounts_detail::textOf(request.params, "studentUserId");
    {
      std::lock_guard lock(mutex);
      const Account* asker = byId(demo_accounts_detail::sessionUser(request));
      if (!asker || !hasChild(*asker, studentId) || (asker->record.is_object() && !homeworkInFiles(studentId))) {
        if (request.path == "/001/12/1") return Reply::result(1, "", sys::Json::array());
        return Reply::result(1, "", {{"finishedCount", "0"}, {"expiredCount", "0"}, {"waitingToFishCount", "0"},
                                     {"studentUserId", studentId}, {"datas", sys::Json::array()}});
      }
    }
    auto file = service->demoJson(request.path, request.params);
    if (!file) return Reply::json({{"result", 0}, {"msg", "nothing is served at " + request.path}}, 404);
    if (file->contains("data")) homework->asNow(request.path, studentId, request.params, (*file)["data"]);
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

  // "/03/4": the signed-in account's phone becomes the number the SMS code went to: from then on its
  // phone wherever the service gives it, a name it signs in with and where its codes go. A number
  // that is another account's name or phone is refused with "5".
  Reply changePhone(const Request& request) {
    const std::string mobile = demo_accounts_detail::withoutSpaces(demo_accounts_detail::textOf(request.params, "mobile"));
    if (!demo_accounts_detail::elevenDigits(mobile)) return Reply::result(0, "请输入正确的手机号码");
    if (demo_accounts_detail::textOf(request.params, "validate") != options.smsCode) return Reply::result(0, "验证码错误");
    std::lock_guard lock(mutex);
    Account* account = byId(demo_accounts_detail::sessionUser(request));
    if (!account) return Reply::result(0, "用户不存在");
    if (const Account* holder = find(mobile); holder && holder != account)
      return Reply::json({{"result", "5"}, {"msg", "该手机号已被其他帐号使用"}});
    // An account named by its phone is named by the new one: the old number is nobody's any more.
    const bool namedByPhone = !account->mobile.empty() && account->account == account->mobile;
    account->mobile = mobile;
    if (namedByPhone) account->account = mobile;
    if (account->record.is_object()) {
      for (const char* key : {"mobile", "accountMobile", "mobileAsAccount"}) account->record[key] = mobile;
      if (namedByPhone)
        for (const char* key : {"account", "userName"}) account->record[key] = mobile;
    } else {
      account->mobileChange = mobile;
    }
    return Reply::result(1, "手机号绑定成功");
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
  state->homework = std::make_unique<DemoHomework>(service, state->options.now);
  State* known = state.get();  // the groups' owner, which outlives them
  DemoGroups::People people;
  people.everyone = [known] {
    std::vector<std::string> ids;
    for (const auto& account : known->accounts) ids.push_back(account.userId);
    return ids;
  };
  people.knows = [known](const std::string& userId) { return known->byIdConst(userId) != nullptr; };
  people.fromFiles = [known](const std::string& userId) {
    const Account* account = known->byIdConst(userId);
    return account && !account->record.is_object();
  };
  people.record = [known](const std::string& userId) -> std::optional<sys::Json> {
    const Account* account = known->byIdConst(userId);
    if (!account) return std::nullopt;
    return known->recordOf(*account);
  };
  people.newId = [known] { return std::to_string(known->nextId++); };
  state->groups = std::make_unique<DemoGroups>(service, state->mutex, std::move(people),
                                               DemoGroups::Hooks{state->options.groupCreationArrived,
                                                                 state->options.groupsCounted, state->options.messaging});
  state->load();
  using Route = Reply (State::*)(const Request&);
  const std::pair<const char*, Route> routes[] = {
      {"/00/1", &State::signIn},
      {"/00/1/0", &State::socialSignIn},
      {"/00/3/0", &State::sendCode},
      {"/03/21", &State::registerAccount},
      {"/00/4", &State::recover},
      {"/03/18", &State::lookUp},
      {"/04/1", &State::person},
      {"/04/2", &State::record},
      {"/04/6", &State::accountManagement},
      {"/03/4", &State::changePhone},
      {"/02/5/0", &State::noticeList},
      {"/03/17", &State::parentsOfStudent},
      {"/06/1", &State::friendList},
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
      {"/001/10/5", &State::homeworkResults},
      {"/001/13/1", &State::uploadAnswer},
      {"/001/13/2", &State::uploadAnswer},
      {"/03/11", &State::subscription},
      {"/03/12", &State::schoolStage},
  };
  for (const auto& [path, route] : routes)
    service.handle(path, [state, route = route](const Request& request) { return ((*state).*route)(request); });
  // A spoken homework, its recorded answers and their grades, whoever answers them, only for the
  // asker's own child.
  for (const char* path : {"/001/14/1", "/001/14/2", "/001/14/3"})
    service.guard(path, [state](const Request& request) {
      std::lock_guard lock(state->mutex);
      return state->notOwnChild(request);
    });
  state->groups->install(service);
  return std::make_shared<DemoAccounts>(state);
}

std::optional<sys::Json> DemoAccounts::account(const std::string& accountOrMobile) const {
  std::lock_guard lock(state_->mutex);
  const Account* account = state_->find(accountOrMobile);
  if (!account) return std::nullopt;
  sys::Json record = account->record.is_object() ? *state_->recordOf(*account)
                                                 : sys::Json{{"userId", account->userId},
                                                             {"account", account->account},
                                                             {"mobile", account->mobile},
                                                             {"realName", state_->nameOf(*account)}};
  record["password"] = account->password;
  return record;
}

sys::Json DemoAccounts::groups() const {
  std::lock_guard lock(state_->mutex);
  return state_->groups->everyGroup();
}

}  // namespace fake
