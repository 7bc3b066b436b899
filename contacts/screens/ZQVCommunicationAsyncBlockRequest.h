#pragma once
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "server/BMNetWorkBase.h"
#include "sys/Error.h"

class ZQVColleagueModel;
class ZQVClassInfoModel;

namespace sys {
class DispatchQueue;
}  // namespace sys

// The one road of the contacts screens to the service: a teacher's colleagues (stored in the
// colleagues table), the three invitations to install the app, and a colleague's classes. Calls
// start one after another on the queue "communication_queue"; completions run on the main loop.
// A cancelled call calls nothing, and work started for one user ends silently (nothing stored,
// nothing called) when another user or nobody is signed in by the time its reply comes. Signing
// out cancels every call.
class ZQVCommunicationAsyncBlockRequest : public std::enable_shared_from_this<ZQVCommunicationAsyncBlockRequest> {
 public:
  using Colleagues = std::vector<std::shared_ptr<ZQVColleagueModel>>;
  using Classes = std::vector<std::shared_ptr<ZQVClassInfoModel>>;
  using ColleaguesCompletion =
      std::function<void(const std::optional<Colleagues>& colleagues, const std::optional<sys::Error>& error)>;
  using ErrorCompletion = std::function<void(const std::optional<sys::Error>& error)>;
  using ClassesCompletion =
      std::function<void(const std::optional<Classes>& classes, const std::optional<sys::Error>& error)>;

  static constexpr const char* kErrorDomain = "-----\n出现异常\n-----\n";

  static std::shared_ptr<ZQVCommunicationAsyncBlockRequest> sharedInstance();
  ZQVCommunicationAsyncBlockRequest();
  ~ZQVCommunicationAsyncBlockRequest();

  // Domain kErrorDomain, code 0, "ZQVMsg" the message.
  static sys::Error errorWithMsg(const std::string& message);

  // "/06/4": the reply replaces the colleagues table, then the completion gets the models (nothing
  // for an empty reply). A fresh stored reply (under 150 days, no refresh asked) sends nothing and
  // calls nothing.
  void asyncFetchMyColleaguesListWithCompletion(ColleaguesCompletion completion, bool needRefresh);
  // The same; the reply is not used.
  void asyncFetchMyColleaguesListWithneedRefresh(bool needRefresh);
  void cancelAsyncFetchMyColleaguesList();

  // "/001/08/2"; its outcome is not reported.
  void asyncFetchInviteMyColleagues();
  // "/001/08/2"; the completion hears the outcome as for one colleague.
  void asyncFetchInviteMyColleaguesWithCompletion(ErrorCompletion completion);
  void cancelAsyncFetchInviteMyColleagues();

  // "/001/08/3" {"classId"}: nothing for "result" 1, else the facade error with "msg", or the
  // engine's error.
  void asyncFetchInviteMyClassMembersWithClassID(const std::string& classId, ErrorCompletion completion = {});
  void cancelAsyncFetchInviteMyClassMembers();

  // "/001/08/1" {"beInviteUserId"}: as for a class.
  void asyncFetchInviteMyColleagueWithColleagueID(const std::string& userId, ErrorCompletion completion = {});
  void cancelAsyncFetchInviteMyColleague();

  // "/001/04/11" {"userId", "isCurUser": "0"}: the colleague's classes ordered by class number (an
  // empty list for none); without "classes", or without "data", the facade error with "msg".
  void asyncFetchMyColleagueClassInfoWithColleagueID(const std::string& userId, ClassesCompletion completion = {});
  void cancelAsyncMyColleagueClassInfo();

  // Turns a colleague reply into models and makes them the table of `dbName`; empties the table
  // for an empty "data" with "result" 1.
  static std::optional<Colleagues> colleaguesWithObj(const sys::Json& reply, const std::string& dbName);

  // The request objects and the latest operation of each kind (inside the facade's file).
  struct Calls;

 private:
  void observeSignOut();
  void cancelAll();

  std::shared_ptr<sys::DispatchQueue> communicationQueue_;
  std::shared_ptr<Calls> calls_;
  std::shared_ptr<const void> signOutObserver_;
};
