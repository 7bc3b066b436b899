#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sys/JsonFwd.h"

// One word of a self-study report line drawn in its own colour.
struct ZQVIndeStudyModuleWordColorModel {
  std::string keyWord;
  std::string colorCode;

  void initWithDict(const sys::Json& dictionary);
  void fillUp() {}
};

// One line of a learning module's report, with the words to colour.
struct ZQVIndeStudyModuleContentModel {
  std::string content;
  std::optional<std::vector<ZQVIndeStudyModuleWordColorModel>> color;

  void initWithDict(const sys::Json& dictionary);
  void fillUp() {}
};

// One learning module of a weekly self-study report.
struct ZQVIndeStudyModuleModel {
  std::string moduleId;
  std::string moduleName;
  std::optional<std::vector<ZQVIndeStudyModuleContentModel>> contentList;

  void initWithDict(const sys::Json& dictionary);
  void fillUp() {}
};

// One study-feed item ("学习动态"): an event in a child's learning. Its kind is the pair
// `homeworkType`, `learningDynaType`. Every text is read from the item's JSON object at
// construction; a key that is absent or null leaves its text empty. Paths of recordings are
// joined to `dataServerDomain`.
struct ZQVStudyDynamicModel {
  std::string loginUserId;
  std::string jumpUrl;
  std::string homeworkType;
  std::string studentUserId;
  std::string studentName;
  std::string teacherName;
  std::string teacherUserId;
  std::string homeworkName;
  std::string publishTime;
  std::string learningDynaType;
  std::string sendTime;
  std::string unreadCount;
  std::string noticeId;
  std::string content;
  std::string homeworkId;
  std::string jsonString;
  std::string scoreNum;
  std::string scoreClsAvg;
  std::string usedTime;
  std::string usedTimeClsAvg;
  std::string subject;
  std::string wrongQuestionCnt;
  std::string commentSystem;
  std::string rank;
  std::string rankChange;
  std::string dataServerDomain;
  // Absent when the item had no "userAudios" list.
  std::optional<std::vector<std::string>> audioPaths;
  std::string timeLength;
  std::string scoreText;
  std::string teacherComment;
  std::string audioPath;
  std::string audioLength;
  std::string scoreAudioPath;
  std::string scoreAudioLength;
  std::string scoreOriginal;
  std::string compositionId;
  std::string compositionName;
  std::string summary;
  std::string unrevisedWrongQuesCnt;
  std::string teacherRealName;
  std::string questionId;
  std::string questionSubId;
  std::string questionImg;
  // Height of the question picture once the explanation card has loaded it; 0 before.
  double imageHeight = 0;
  std::string studentAnswer;
  std::string isRevised;
  std::string teacherAudioPath;
  // Absent when "moduleList" was not a list.
  std::optional<std::vector<ZQVIndeStudyModuleModel>> moduleList;

  static std::shared_ptr<ZQVStudyDynamicModel> studyDynamicWithDic(const sys::Json& dictionary);
  void initWithDict(const sys::Json& dictionary);
  // Texts are never missing here, so there is nothing to fill; kept for the store's call.
  void fillUp() {}

  // The text form of a key's value: a text unchanged, a number in decimal, true as "1"; an object
  // or list as compact JSON text; nothing for an absent key or null.
  static std::optional<std::string> textOf(const sys::Json& dictionary, const char* key);
};
