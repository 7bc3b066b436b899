#pragma once
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "sys/Json.h"

namespace fake {

class FakeService;

// The demo's accounts as state, the way the service keeps them: registration ("/03/21") makes an
// account with a new id, the typed mobile as account and phone and the digest of the typed password;
// recovery ("/00/4") sets a password; sign-in ("/00/1"), social sign-in ("/00/1/0"), the user record
// ("/04/2") and the look-up ("/03/18") answer only the accounts it knows. The picture code ("/00/3/0")
// and the SMS code ("/03/21", "/00/4") must be the demo's, a phone 11 digits.
//
// Known at start: every account of a demo sign-in file (api/00/1.json, api/00/1@account=<name>.json),
// with their children's accounts (which have no phone of their own), and the social accounts of
// social.json ({"accounts": [{"dataOrigin", "openid", "account"}]}). The files stay as they are: a
// known account is answered from them with its password as it is now; the state lives in memory
// for as long as the service runs. A new account's notices, groups and friends ("/02/5/0", "/05/0",
// "/06/1") are empty lists.
class DemoAccounts {
 public:
  struct Options {
    std::filesystem::path demoFolder;
    std::string pictureCode = "7K3p";  // what the demo's captcha picture shows; compared without case
    std::string smsCode = "123456";
    int firstNewId = 21001;
  };

  // Registers the routes on `service`, which keeps them (they answer through it from the demo's
  // files); the returned object reads their state.
  static std::shared_ptr<DemoAccounts> install(FakeService& service, Options options);

  // The record of the account that `accountOrMobile` names, with its password digest as "password";
  // nothing when no account has that name or phone.
  std::optional<sys::Json> account(const std::string& accountOrMobile) const;

  struct State;
  explicit DemoAccounts(std::shared_ptr<State> state) : state_(std::move(state)) {}

 private:
  std::shared_ptr<State> state_;
};

}  // namespace fake
