#include "tools/service/DemoAccounts.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <utility>
#include <vector>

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
  std::string realName;
  // A known account is answered from the demo's files: these parameters choose its sign-in file.
  bool known = false;
  sys::Json signInParams = sys::Json::object();
  // A new account's whole record (its "password" kept up to date as the field above).
  sys::Json record;
  std::vector<std::pair<std::string, std::string>> social;  // (data origin, open id)
};

std::string textOf(const sys::Json& object, const char* key) {
  if (!object.is_object()) return "";
  auto it = object.find(key);
  if (it == object.end() || it->is_null()) return "";
  if (it->is_string()) return it->get<std::string>();
  return it->dump();
}

// Who asks: the "userId" parameter, else the user the envelope's "sessionKey" names
// ("<signature>;<device>;<user>").
std::string askingUser(const Request& request) {
  std::string user = textOf(request.params, "userId");
  if (!user.empty()) return user;
  const std::string key = textOf(request.envelope, "sessionKey");
  const auto first = key.find(';');
  if (first == std::string::npos) return "";
  const auto second = key.find(';', first + 1);
  return second == std::string::npos ? "" : key.substr(second + 1);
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

}  // namespace demo_accounts_detail

using demo_accounts_detail::Account;

struct DemoAccounts::State {
  Options options;
  FakeService* service = nullptr;
  mutable std::mutex mutex;
  std::vector<Account> accounts;
  int nextId = 0;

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
      account.realName = demo_accounts_detail::textOf(data, "realName");
      const std::string name = file.stem().string();
      if (name != "1") account.signInParams["account"] = name.substr(std::string("1@account=").size());
      if (account.account.empty() || find(account.account)) continue;
      highest = std::max(highest, std::atoi(account.userId.c_str()));
      // A child's account is known too; it has no phone to send a code to and no password here.
      if (data.contains("genearChilds") && data["genearChilds"].is_array()) {
        for (const auto& child : data["genearChilds"]) {
          Account student;
          student.userId = demo_accounts_detail::textOf(child, "userId");
          student.account = demo_accounts_detail::textOf(child, "account");
          student.realName = demo_accounts_detail::textOf(child, "realName");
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

  // What a sign-in of `account` answers: a known account's file with its password as it is now, or
  // a new account's record.
  Reply signedIn(const Account& account) {
    if (account.known) {
      if (auto reply = service->demoJson("/00/1", account.signInParams); reply && reply->contains("data")) {
        (*reply)["data"]["password"] = account.password;
        return Reply::json(*reply);
      }
    }
    if (!account.record.is_object()) return Reply::result(0, "帐号或密码错误");
    return Reply::result(1, "登录成功", account.record);
  }

  void setPassword(Account& account, const std::string& typed) {
    account.password = md5Hex(demo_accounts_detail::withoutSpaces(typed));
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

  Reply sendCode(const Request& request) const {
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
      // The phone is already an account's: whoever holds the phone (the SMS code says so) gets that
      // account with the password just typed.
      setPassword(*existing, password);
      if (!openid.empty() && !bySocial(origin, openid)) existing->social.emplace_back(origin, openid);
      const sys::Json user = {{"userId", existing->userId}, {"userType", "G"},           {"account", existing->account},
                              {"realName", existing->realName}, {"avatar", ""},           {"password", existing->password},
                              {"status", 1}};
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
    return Reply::result(1, "", {{"realName", account->realName}, {"account", account->account}, {"mobile", phone}});
  }

  // The record of a user: a new account's own, a known account's file with its password as it is
  // now; any other id as the files answer it.
  Reply record(const Request& request) {
    std::unique_lock lock(mutex);
    const Account* account = byId(demo_accounts_detail::textOf(request.params, "userId"));
    if (account && account->record.is_object()) return Reply::result(1, "", account->record);
    const std::string password = account ? account->password : "";
    lock.unlock();
    if (auto reply = service->demoJson(request.path, request.params)) {
      if (!password.empty() && reply->contains("data") && (*reply)["data"].is_object())
        (*reply)["data"]["password"] = password;
      return Reply::json(*reply);
    }
    return Reply::result(0, "用户不存在");
  }

  // A new account has no notices, groups or friends yet; the others' lists are the files'.
  Reply ownList(const Request& request) {
    {
      std::lock_guard lock(mutex);
      const Account* account = byId(demo_accounts_detail::askingUser(request));
      if (account && account->record.is_object()) return Reply::result(1, "", sys::Json::array());
    }
    if (auto reply = service->demoReply(request)) return *reply;
    return Reply::result(1, "", sys::Json::array());
  }
};

std::shared_ptr<DemoAccounts> DemoAccounts::install(FakeService& service, Options options) {
  auto state = std::make_shared<State>();
  state->options = std::move(options);
  state->service = &service;
  state->load();
  service.handle("/00/1", [state](const Request& request) { return state->signIn(request); });
  service.handle("/00/1/0", [state](const Request& request) { return state->socialSignIn(request); });
  service.handle("/00/3/0", [state](const Request& request) { return state->sendCode(request); });
  service.handle("/03/21", [state](const Request& request) { return state->registerAccount(request); });
  service.handle("/00/4", [state](const Request& request) { return state->recover(request); });
  service.handle("/03/18", [state](const Request& request) { return state->lookUp(request); });
  service.handle("/04/2", [state](const Request& request) { return state->record(request); });
  for (const char* list : {"/02/5/0", "/05/0", "/06/1"})
    service.handle(list, [state](const Request& request) { return state->ownList(request); });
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
                                                             {"realName", account->realName}};
  record["password"] = account->password;
  return record;
}

}  // namespace fake
