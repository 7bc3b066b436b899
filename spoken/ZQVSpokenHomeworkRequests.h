#pragma once
#include <memory>
#include <string>

#include "server/BMNetWorkBase.h"

// "/001/14/1": the detail of one spoken homework (or of an English unit or practice), with the
// reply cache on: a stored reply goes to the cache closure first, the fresh one to the success.
class ZQVSpokenHomeworkDetailRequest : public BMNetWorkBase {
 public:
  static std::shared_ptr<ZQVSpokenHomeworkDetailRequest> spokenHomeworkDetailsNetWork();
  void spokenHomeworkDetailsAction(Success success, Failure error, Cache cache, const sys::Json& params);
};

// "/001/14/2": one recorded answer as the file part "homeworkVoice.mp3"; never cached nor retried.
// The reply's "data" → "audioPath" is where the service keeps the file.
class ZQVSpokenHomeWorkFileRequest : public BMNetWorkBase {
 public:
  static std::shared_ptr<ZQVSpokenHomeWorkFileRequest> spokenHomeWorkFileNetWork();
  void uploadHomeWorkVoiceAction(Success success, Failure error, const std::string& data, const sys::Json& params);
};

// "/001/14/3": the scores of the answers named by "ids", never from the reply cache. The operation
// is returned so that the asker can cancel the query.
class ZQVSpokenHomeWorkScoreRequest : public BMNetWorkBase {
 public:
  static std::shared_ptr<ZQVSpokenHomeWorkScoreRequest> spokenHomeWorkScoreNetWork();
  Operation spokenHomeworkScoreAction(Success success, Failure error, const sys::Json& params);
};

// "/001/14/4": hands in a finished spoken homework; only a fresh reply reaches the success closure.
class ZQVSumbitSpokenHomeWorkRequest : public BMNetWorkBase {
 public:
  static std::shared_ptr<ZQVSumbitSpokenHomeWorkRequest> sumbitSpokenHomeWorkNetWork();
  void sumbitSpokenHomeWorkAction(Success success, Failure error, const sys::Json& params);
};
