#pragma once
#include <optional>
#include <string>
#include <vector>

#include "sys/Json.h"

// The English section's records, read from the "data" of its replies. Every field is the text
// form of its key's value: texts as they are, numbers as decimal text, a JSON null as "<null>";
// a missing key gives the empty text, except the fields held as optionals, which stay absent.
//
// Grade codes ("avgScore", "bestAvgScore"): "4" A, "3" B, "2" C, "1" D; anything else is not
// scored yet.

// One textbook ("/001/16/3"). `teachingMaterialDic` is the dictionary it was read from, kept whole:
// it is what the app stores as a child's chosen textbook, and reading it again gives this record.
struct ZQVVerboTeachingMaterialModel {
  std::string bookId;
  std::string grade;
  std::string term;  // "1" the first half of the year ("上册"), anything else the second ("下册")
  std::string name;
  std::string image;
  std::string selectedFlag;  // "1": the textbook now chosen for the child
  std::string unitCount;
  std::string unitCountLearned;
  sys::Json teachingMaterialDic = sys::Json::object();

  static ZQVVerboTeachingMaterialModel initWithDictionary(const sys::Json& dictionary);
  bool operator==(const ZQVVerboTeachingMaterialModel&) const = default;
};

// One unit of a textbook ("/001/16/4").
struct ZQVVerboUnitModel {
  std::string unitId;
  std::string unitName;
  std::string displayName;
  std::string giftFlag;  // "2" the box can be claimed, "3" no box, else a box not earned yet
  std::string avgScore;

  static ZQVVerboUnitModel initWithDictionary(const sys::Json& dictionary);
};

// One row of a unit's content list: words, sentences or dialogues. The content screen fills its
// rows itself; read from a dictionary, `bestAvgScore` stays absent.
struct ZQVVerboContentModel {
  std::string strengthenId;
  std::string name;
  std::string wordCount;
  std::string avgScore;
  std::optional<std::string> bestAvgScore;

  static ZQVVerboContentModel initWithDictionary(const sys::Json& dictionary);
};

// One word group of intensify practice (an element of "classList" of "/001/16/5").
struct ZQVStrengthenPracticeModel {
  std::string strengthenId;
  std::string name;
  std::string wordCount;
  std::string avgScore;
  std::string bestAvgScore;

  static ZQVStrengthenPracticeModel initWithDictionary(const sys::Json& dictionary);
};

// One ranking entry.
struct ZQVVerboBaintegralRuleModel {
  std::string rank;
  std::string realName;
  std::string avatar;
  std::string schoolName;
  std::optional<std::string> aCount;

  static ZQVVerboBaintegralRuleModel initWithDictionary(const sys::Json& dictionary);
};

// The month's ranking with the child's own standing ("data" of "/001/16/2").
struct ZQVMeVerboBaintegralRuleModel {
  std::string sysTime;
  std::string rankMonth;
  std::string daysLeft;
  std::string myACount;
  std::optional<std::string> myRank;
  std::string isInRank;  // "0": the child is not on the list
  std::string aCountToBeInRank;
  // A "rankList" that is not a list reads as an empty one; its elements that are not dictionaries
  // are skipped.
  std::optional<std::vector<ZQVVerboBaintegralRuleModel>> rankList;

  static ZQVMeVerboBaintegralRuleModel initWithDictionary(const sys::Json& dictionary);
};
