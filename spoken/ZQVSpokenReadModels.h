#pragma once
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "sys/JsonFwd.h"

// The items of one spoken homework as the server describes them. Every value is kept as its text
// ("%@": a number as its decimal text, a JSON null as "<null>"); a missing key leaves its default.
// A list key that is present makes a list (empty when its value is not an array; elements that are
// not dictionaries are skipped); a missing list key leaves the list absent. The screens change
// the items while the child works: `audioPath` after an upload, `score` from score replies ("999"
// while a new recording waits for its grade).

class ZQVSpokenReadWordModel;
class ZQVSpokenReadSentenceModel;
class ZQVSpokenReadDialogModel;
using ZQVSpokenReadWordList = std::vector<std::shared_ptr<ZQVSpokenReadWordModel>>;
using ZQVSpokenReadSentenceList = std::vector<std::shared_ptr<ZQVSpokenReadSentenceModel>>;
using ZQVSpokenReadDialogList = std::vector<std::shared_ptr<ZQVSpokenReadDialogModel>>;
// One entry of a reading screen's list: a score reply finds words and sentences by their ids and
// leaves anything else alone.
using ZQVSpokenReadItem = std::variant<std::shared_ptr<ZQVSpokenReadWordModel>,
                                       std::shared_ptr<ZQVSpokenReadSentenceModel>,
                                       std::shared_ptr<ZQVSpokenReadDialogModel>>;

// The id the service knows an item's answer by, for the reading's app type: "1" the English
// section's contents, "2" homework, "3" intensify practice (words only). Nothing for a dialogue,
// an empty entry or another app type.
std::optional<std::string> spokenAnswerId(const ZQVSpokenReadItem& item, const std::string& appType);

// The parameters of a score query for the answers `ids` of a reading (`appType`, `type`) of the
// homework `homeworkId` by the child `studentUserId`.
sys::Json spokenScoreQuery(const std::string& homeworkId, const std::string& studentUserId, const std::string& appType,
                           const std::string& type, sys::Json ids);

// One word.
class ZQVSpokenReadWordModel {
 public:
  static std::shared_ptr<ZQVSpokenReadWordModel> initWithDictionary(const sys::Json& dictionary);
  static std::optional<ZQVSpokenReadWordList> listOf(const sys::Json& dictionary, const char* key);
  // Texts start at their defaults, so nothing is left unset; kept for records built by hand.
  void fillUp() {}
  // The downloaded model recording of `sysAudio` on the device; nothing when it was never fetched.
  std::optional<std::string> audioPathFile() const;
  // Read: the child's recording was uploaded (`audioPath` not empty). The score plays no part.
  bool isRead() const { return !audioPath.empty(); }

  std::string contentListId;
  std::string audioPath;  // the child's uploaded recording; empty = not read
  std::string explanation;
  std::string homeworkEnglishId;
  std::string score;  // "1" to "4" (4 best), "-1" not scored yet, "999" waiting for a grade
  std::string scoreStr;
  std::string scoreText;
  std::string sysAudio;  // the model recording ("sysAudioApp", else "sysAudio")
  std::string text;
  std::string timeLength = "0";  // seconds of the child's recording ("%f"); the server sends milliseconds
  std::optional<std::string> userId;
  std::string strengthenId;
};

// One sentence, one line of a dialogue or one extended-reading sentence.
class ZQVSpokenReadSentenceModel {
 public:
  static std::shared_ptr<ZQVSpokenReadSentenceModel> initWithDictionary(const sys::Json& dictionary);
  static std::optional<ZQVSpokenReadSentenceList> listOf(const sys::Json& dictionary, const char* key);
  void fillUp() {}
  std::optional<std::string> audioPathFile() const;
  bool isRead() const { return !audioPath.empty(); }

  std::string contentListId;
  std::string explanation;
  std::string homeworkEnglishId;
  std::string role;  // the speaking role of a dialogue line
  std::string roleId;
  std::string roleURL;
  std::string audioPath;
  std::string score;
  std::string scoreStr;
  std::string scoreText;
  std::string sysAudio;
  std::string text;
  std::string timeLength;  // as for words, but empty when the server gave none
  std::string userId;
  std::optional<ZQVSpokenReadWordList> wordList;  // the words with their own grades; a score reply replaces it
};

// One dialogue.
class ZQVSpokenReadDialogModel {
 public:
  static std::shared_ptr<ZQVSpokenReadDialogModel> initWithDictionary(const sys::Json& dictionary);
  static std::optional<ZQVSpokenReadDialogList> listOf(const sys::Json& dictionary, const char* key);
  void fillUp() {}

  // `sysAudio` of every line, empty ones included.
  std::vector<std::string> audioUrls() const;
  // `audioPath` of every line that has one.
  std::vector<std::string> childAudioUrls() const;
  // The roles in order of first appearance, the first moved to second place (A, B, A, C: B, A, C).
  std::vector<std::string> dialogUsers() const;
  // Seconds recorded over the lines that have a length.
  double childTimeLength() const;

  std::string accuracy;
  std::string fluency;
  std::string integrity;
  std::string overall;  // from "overallForApp" only
  std::optional<ZQVSpokenReadSentenceList> sentenceList;
};

// The teacher's comment on a homework; the details screen copies each non-empty field over from
// the homework record.
class ZQVSpokenTeacherCommentModel {
 public:
  std::optional<std::string> teacherScoreText;
  std::optional<std::string> teacherAudioLength;  // milliseconds
  std::optional<std::string> teacherAudio;        // URL of the voice comment
};
