#pragma once
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "sys/Json.h"

namespace fake {

class FakeService;
class MessagingHooks;

// The demo's accounts as state, the way the service keeps them: registration ("/03/21") makes an
// account with a new id, the typed mobile as account and phone and the digest of the typed password;
// recovery ("/00/4") sets a password; sign-in ("/00/1"), social sign-in ("/00/1/0") and the look-up
// ("/03/18") answer only the accounts it knows; the user record ("/04/2") is only the signed-in
// user's own or one of their children's, anybody else's "用户不存在". The picture code ("/00/3/0")
// and the SMS code ("/03/21", "/00/4") must be the demo's, a phone 11 digits.
//
// Known at start: every account of a demo sign-in file (api/00/1.json, api/00/1@account=<name>.json),
// with their children's accounts as the sign-in and the account's record ("/04/2") list them (no
// phone of their own; each signs in with the demo password, and its parent accounts, "/03/17", are
// that account and each account that bound it since, with their passwords as they are now), and the
// social accounts of social.json ({"accounts": [{"dataOrigin", "openid", "account"}]}). The files
// stay as they are: a
// known account is answered from them with its password as it is now; the state lives in memory
// for as long as the service runs. Registering a phone that is already an account's changes nothing:
// the reply names that account as it is, with the password that signs in to it ("passwordPlaintext")
// where the service knows it (set in this run, or the demo's password for the demo's accounts).
//
// Who asks is the signed-in user the envelope's "sessionKey" names, never a "userId" parameter; for
// the routes that answer the asker's own lists, the demo's file is chosen as if "userId" named that
// user. A name saved with "/03/7" stays with its person (the demo parent's children as her sign-in
// or her record lists them), a known account's laid over its files, as is a phone changed with
// "/03/4" (the SMS code's, a number no other account has, else "5"; an account named by its phone
// is named by the new one, and the old number is nobody's). What else belongs to the asking
// user is answered from a new account's own state and from the files for the
// demo's accounts: its children, bound ("/03/6", the file's child, by its account and the digest of
// the demo password; else "帐号或密码错误"), made ("/03/14/0", "/001/04/4", each with "isAuth" "0":
// its name is the parent's to set) or let go ("/03/16", "/03/10"), and its relation to them
// ("/03/9"); the classes they join by code ("/001/04/4/0", the class "/001/04/3" finds: only the
// code of a class file, else "班级不存在", also when joining or making a child) and the class list
// ("/001/04/11"); favourites ("/001/02/3", "/001/02/4", "/001/02/5"); homework counts and lists
// ("/001/10/1", "/001/12/1" to "/001/12/3": a child's own whichever of its parents asks, none yet
// for a child made while the service runs; the files' children's with what a parent
// handed in since, "/001/14/4" and "/001/13/4", done at the time it was handed in, the finished list
// newest first and paged by "lastTime"; an offline homework's details, "/001/13/3", and its row among
// the finished show one handed in done, with the child's answer as the hand-ins left it: the
// pictures and recordings they added, less those they took away, whose files "/001/13/1" and
// "/001/13/2" keep and serve, each only for the asker's own child, as are a finished homework's
// results, "/001/10/5", and a spoken homework, its recorded answers and their grades, "/001/14/1"
// to "/001/14/3", whichever handler answers them); settings ("/03/11", "/03/12",
// "/04/6"); and notices, friends and colleagues ("/02/5/0", "/06/1", "/06/4"), empty lists.
//
// A class's members ("/001/04/1") are one list for every member who asks and nobody else: its
// teachers, its children (its file's and every child whose record is in it) and their parents, each
// once, as their records are now. A friendship is one pair seen from both sides ("/06/1": the
// accounts one's own friend file lists and those whose files list one).
//
// Groups ("/05/0"): a known account's from its own file ("/05/0@userId=<id>", else "/05/0"), a new
// account's none at first; each account's groups name its own nickname. Any account may create up
// to five groups ("/001/03/10", counted by "/001/03/18"; the count and the new group are one
// step), which join its list, with the creator as their first member ("/05/13", "/05/14"). A
// group's details ("/05/1", by id) are taken from the asker's list: none for a group the asker is
// not in. A manager's "/05/12" dissolves the group (it is in nobody's list), a member's leaves it
// (it is not in theirs, nor they among its members and in its count, until they join it again), as
// does a member a manager removes ("/05/18"). A
// manager's new name for a group ("/05/16") is the group's in every member's list, and a
// member's own nickname ("/05/15") theirs in their list and among the members. A search by number
// ("/05/19") answers the group as the lists give it (the asker's own when they are in it). A
// parent whose child joins a class ("/001/04/4/0", "/001/04/4", or bound already in one) joins the
// group of that class (the group whose "classId" is the class's), as an accepted applicant does.
//
// A child made inside a class ("/001/04/4") is an account of its own, which signs in with the demo
// password the parent is shown and is answered as that parent's list has the child; its parent
// accounts ("/03/17") are that parent and those who bound it since, with the passwords as the
// service last set them.
//
// Each child is kept once, as its own record (DemoChildren), and every parent's list of it is made
// from that record and the parent's relation at each answer: what is a child's own is the same in
// every parent's list of it, in its own sign-in and in the answer to a parent who binds it: its
// name, sex, birthday and picture as any of its parents last set them ("/03/7", "/03/8", "/03/20",
// "/03/5"), the classes a parent's "/001/04/4/0" put it in (the other parents who have it join the
// class's group too) and the password its account signs in with ("passwordPlaintext"). Every
// child a new parent makes or binds from the demo's file has an account of its own, which signs in
// with the demo password.
class DemoAccounts {
 public:
  struct Options {
    std::filesystem::path demoFolder;
    std::string pictureCode = "7K3p";  // what the demo's captcha picture shows; compared without case
    std::string smsCode = "123456";
    // The password of the demo's own accounts (told as theirs only where their files' digest is
    // its digest), of their children's accounts and of the child accounts the demo makes.
    std::string demoPassword = "123456";
    int firstNewId = 21001;
    // The service's clock, which times the homework handed in (tests set it).
    std::function<std::time_t()> now = [] { return std::time(nullptr); };
    // Run by each group creation ("/001/03/10") on its request's thread, for tests to hold requests
    // there: on arrival, before the creator's groups are counted, and once they are counted, before
    // the count is held against the limit (still inside the step that adds the group, under the
    // state's lock).
    std::function<void()> groupCreationArrived;
    std::function<void()> groupsCounted;
    // A messaging server to keep in step: each account registered gets its own secret there, and
    // every change of a group's members is told to it. None: the service answers as without one.
    std::shared_ptr<MessagingHooks> messaging;
  };

  // Registers the routes on `service`, which keeps them (they answer through it from the demo's
  // files); the returned object reads their state.
  static std::shared_ptr<DemoAccounts> install(FakeService& service, Options options);

  // The record of the account that `accountOrMobile` names, with its password digest as "password";
  // nothing when no account has that name or phone.
  std::optional<sys::Json> account(const std::string& accountOrMobile) const;
  // Every group as it is now, with its members' user ids as "members".
  sys::Json groups() const;

  struct State;
  explicit DemoAccounts(std::shared_ptr<State> state) : state_(std::move(state)) {}

 private:
  std::shared_ptr<State> state_;
};

}  // namespace fake
