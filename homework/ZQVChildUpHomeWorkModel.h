#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sys/JsonFwd.h"

namespace ui {
class Image;
}
struct ZQVRecordingVoiceModel;

// Records of one homework of one child as the server describes it. Every server value is kept as
// its text ("%@": numbers as decimal digits, a JSON null as "<null>"); a key the reply did not carry
// takes the field's default. Lists and attachment sets are absent (nullopt / nullptr) when the
// reply gave none.

// One score and rank entry.
class ZQVChildUpHomeWorkRanksModel {
 public:
  static std::shared_ptr<ZQVChildUpHomeWorkRanksModel> initWithDictionary(const sys::Json& dictionary);
  std::string flag;
  std::string rank;
  std::string score;
};

// One picture attachment; `image` is set for a picture picked on the phone and not yet uploaded.
class ZQVHomeWorkImage {
 public:
  static std::shared_ptr<ZQVHomeWorkImage> initWithDictionary(const sys::Json& dictionary);
  std::string attachId;
  std::string url;
  std::string urlThumb;
  std::shared_ptr<const ui::Image> image;
};

using HomeWorkImagePtr = std::shared_ptr<ZQVHomeWorkImage>;
using HomeWorkVoicePtr = std::shared_ptr<ZQVRecordingVoiceModel>;

// A set of attachments: pictures and voices.
class ZQVHomeWorkImageOrVoice {
 public:
  static std::shared_ptr<ZQVHomeWorkImageOrVoice> initWithDictionary(const sys::Json& dictionary);
  // New lists holding the same picture and voice records.
  std::shared_ptr<ZQVHomeWorkImageOrVoice> copyHomeWorkToNewModel() const;
  // True when either list holds at least one record.
  bool hasAttachments() const;
  std::optional<std::vector<HomeWorkImagePtr>> image;
  std::optional<std::vector<HomeWorkVoicePtr>> audio;
};

// The homework itself.
class ZQVChildUpHomeWorkModel {
 public:
  ZQVChildUpHomeWorkModel();
  static std::shared_ptr<ZQVChildUpHomeWorkModel> initWithDictionary(const sys::Json& dictionary);
  // Gives the fields that no key set and that are still empty their defaults; a field holding a
  // value, from a reply or written by hand, keeps it.
  void fillUp();
  // A new record with the same texts, a new rank list of the same entries and copied attachment
  // sets that share their picture and voice records with this one.
  std::shared_ptr<ZQVChildUpHomeWorkModel> copyHomeWorkToNewModel() const;
  // "线下作业" for type "99"; else the type name followed by the subject tag.
  static std::string homeTypeToTypeName(const ZQVChildUpHomeWorkModel& homework);
  // The subject's plain name ("语文"...), empty for an unknown code.
  static std::string subjectName(const std::string& subject);
  // A fixed sample: an offline homework asking for pictures, with one rank and two attachments.
  static std::shared_ptr<ZQVChildUpHomeWorkModel> createTestChidUpHomeWorkModel();
  // The first ten characters of `time` when it has at least eleven, else the empty text.
  static std::string dayOf(const std::string& time);
  // `usedTime` milliseconds as whole minutes and remaining seconds ("%ld分%ld秒"); not a number: 0.
  static std::string usedTimeText(const std::string& usedTime);

  std::string homeworkId;
  std::string homeworkName;
  std::string startTime;
  std::string endTime;
  std::string releaseTime;
  std::string sysTime;
  std::string completeTime;
  std::string subject;
  std::string homeworkType;
  std::string studentUserId;
  std::string userId;
  std::string realName;
  std::string finishedCount;
  std::string expiredCount;
  std::string questionCount;
  std::string questionSubCount;
  std::string usedTime;
  std::string errorCnt;
  std::string completeId;
  std::string publishCount;
  std::optional<std::vector<std::shared_ptr<ZQVChildUpHomeWorkRanksModel>>> scoreRanks;
  std::string homeworkContent;
  std::string offHomeworkFlag;
  std::shared_ptr<ZQVHomeWorkImageOrVoice> teacherAttach;
  std::shared_ptr<ZQVHomeWorkImageOrVoice> studentAttach;

 private:
  std::uint32_t unset_ = ~0u;  // one bit per text field that no key has set yet
};

using HomeWorkPtr = std::shared_ptr<ZQVChildUpHomeWorkModel>;
