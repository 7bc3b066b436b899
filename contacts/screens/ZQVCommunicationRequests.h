#pragma once
#include <memory>

#include "server/BMNetWorkBase.h"

// The contacts calls of the service, one path each. Success closures get the whole reply
// ("result" 1), error closures only the error. Each class makes a fresh instance per factory call;
// its caller keeps it and the operation of its last call, to cancel it.

// The signed-in teacher's colleagues ("/06/4"). The reply is kept: a stored one younger than 150
// days stands without asking the service (and calls nothing) unless a refresh is asked.
class ZQVMyCommunicationRequest : public BMNetWorkBase {
 public:
  static constexpr double kFreshSeconds = 12960000;  // 150 days
  static std::shared_ptr<ZQVMyCommunicationRequest> colleaguesRequestNetWork();
  // The operation, or nothing when the stored reply stood.
  Operation colleaguesAction(Success success, ErrorOnly error, const sys::Json& params, bool needRefresh);
};

// Invites one colleague or class member to install the app ("/001/08/1", {"beInviteUserId"}).
class ZQVInviteMyColleagueRequest : public BMNetWorkBase {
 public:
  static std::shared_ptr<ZQVInviteMyColleagueRequest> inviteMyColleagueRequestNetWork();
  Operation inviteMyColleagueAction(Success success, ErrorOnly error, const sys::Json& params);
};

// Invites every colleague ("/001/08/2").
class ZQVInviteMyColleaguesRequest : public BMNetWorkBase {
 public:
  static std::shared_ptr<ZQVInviteMyColleaguesRequest> inviteMyColleaguesRequestNetWork();
  Operation inviteMyColleaguesAction(Success success, ErrorOnly error, const sys::Json& params);
};

// Invites every member of a class ("/001/08/3", {"classId"}).
class ZQVInviteMyClassMembersRequest : public BMNetWorkBase {
 public:
  static std::shared_ptr<ZQVInviteMyClassMembersRequest> inviteMyClassMembersRequestNetWork();
  Operation inviteMyClassMembersAction(Success success, ErrorOnly error, const sys::Json& params);
};

// The teacher's counts ({"isClassUserCount": "1", "isColleagueCount": "1", "isCurUser": "1"}) or
// one colleague's classes ({"userId", "isCurUser": "0"}) ("/001/04/11"). Never kept, so the cache
// closure never runs. The operation is not handed out: once sent, the request runs to its answer.
class ZQVClassAndColleagueInfoRequest : public BMNetWorkBase {
 public:
  static std::shared_ptr<ZQVClassAndColleagueInfoRequest> classAndColleagueInfoRequestNetWork();
  void classAndColleagueInfoAction(Success success, ErrorOnly error, Cache cache, const sys::Json& params);
};
