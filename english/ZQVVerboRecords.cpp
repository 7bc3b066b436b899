/*
 * Copies values out of JSON dictionaries into records of plain text. textOf keeps a missing key
 * apart from a present one, filled folds it into the empty text, and the initWithDictionary
 * functions choose between the two field by field. No value is checked for its meaning, so a wrong
 * or missing one shows up as odd or empty text in the record, not as a failure here. The month's
 * ranking builds its entries through the single entry's own reader.
 */
#include "english/ZQVVerboRecords.h"

#include "sys/Text.h"

namespace verbo_records_detail {

// The text form of a key's value, or nothing when the key is missing (or the value no dictionary).
std::optional<std::string> textOf(const sys::Json& dictionary, const char* key) {
  // Tested before the lookup, so callers can pass a reply's value as it came, a null or a list
  // included.
  if (!dictionary.is_object()) return std::nullopt;
  auto it = dictionary.find(key);
  if (it == dictionary.end()) return std::nullopt;
  return sys::describe(*it);
}

// From {"name": "Unit 1"}, "name" gives "Unit 1" and "grade" gives "". A missing key and an empty
// text look the same afterwards; where that difference matters, use textOf.
std::string filled(const sys::Json& dictionary, const char* key) { return textOf(dictionary, key).value_or(""); }

}  // namespace verbo_records_detail

using verbo_records_detail::filled;
using verbo_records_detail::textOf;

ZQVVerboTeachingMaterialModel ZQVVerboTeachingMaterialModel::initWithDictionary(const sys::Json& dictionary) {
  ZQVVerboTeachingMaterialModel model;
  // Anything but a dictionary is replaced by an empty one, so this field is a dictionary whatever
  // was passed in.
  model.teachingMaterialDic = dictionary.is_object() ? dictionary : sys::Json::object();
  model.bookId = filled(dictionary, "bookId");
  model.grade = filled(dictionary, "grade");
  model.term = filled(dictionary, "term");
  model.name = filled(dictionary, "name");
  model.image = filled(dictionary, "image");
  model.selectedFlag = filled(dictionary, "selectedFlag");
  model.unitCount = filled(dictionary, "unitCount");
  model.unitCountLearned = filled(dictionary, "unitCountLearned");
  return model;
}

ZQVVerboUnitModel ZQVVerboUnitModel::initWithDictionary(const sys::Json& dictionary) {
  ZQVVerboUnitModel model;
  model.unitId = filled(dictionary, "unitId");
  model.unitName = filled(dictionary, "unitName");
  model.displayName = filled(dictionary, "displayName");
  model.giftFlag = filled(dictionary, "giftFlag");
  model.avgScore = filled(dictionary, "avgScore");
  return model;
}

ZQVVerboContentModel ZQVVerboContentModel::initWithDictionary(const sys::Json& dictionary) {
  ZQVVerboContentModel model;
  model.strengthenId = filled(dictionary, "strengthenId");
  model.name = filled(dictionary, "name");
  model.wordCount = filled(dictionary, "wordCount");
  model.avgScore = filled(dictionary, "avgScore");
  return model;
}

ZQVStrengthenPracticeModel ZQVStrengthenPracticeModel::initWithDictionary(const sys::Json& dictionary) {
  ZQVStrengthenPracticeModel model;
  model.strengthenId = filled(dictionary, "strengthenId");
  model.name = filled(dictionary, "name");
  model.wordCount = filled(dictionary, "wordCount");
  model.avgScore = filled(dictionary, "avgScore");
  // Unlike in ZQVVerboContentModel, this field is a plain string, so a missing key reads as empty
  // text, not as absent.
  model.bestAvgScore = filled(dictionary, "bestAvgScore");
  return model;
}

ZQVVerboBaintegralRuleModel ZQVVerboBaintegralRuleModel::initWithDictionary(const sys::Json& dictionary) {
  ZQVVerboBaintegralRuleModel model;
  model.rank = filled(dictionary, "rank");
  model.realName = filled(dictionary, "realName");
  model.avatar = filled(dictionary, "avatar");
  model.schoolName = filled(dictionary, "schoolName");
  // Kept optional through textOf, so a reply without a count can be told from one with an empty
  // count.
  model.aCount = textOf(dictionary, "aCount");
  return model;
}

ZQVMeVerboBaintegralRuleModel ZQVMeVerboBaintegralRuleModel::initWithDictionary(const sys::Json& dictionary) {
  ZQVMeVerboBaintegralRuleModel model;
  model.sysTime = filled(dictionary, "sysTime");
  model.rankMonth = filled(dictionary, "rankMonth");
  model.daysLeft = filled(dictionary, "daysLeft");
  model.myACount = filled(dictionary, "myACount");
  model.myRank = textOf(dictionary, "myRank");
  model.isInRank = filled(dictionary, "isInRank");
  model.aCountToBeInRank = filled(dictionary, "aCountToBeInRank");
  // The key's presence is settled first, because the [] lookup on a const dictionary below relies
  // on the key being there. Without the key, `rankList` stays absent.
  if (dictionary.is_object() && dictionary.contains("rankList")) {
    // Made before the list check, so a null "rankList" still gives a present, empty list. A list
    // of a dictionary, the number 7 and another dictionary gives two entries, in their order.
    model.rankList.emplace();
    const sys::Json& list = dictionary["rankList"];
    if (list.is_array())
      for (const auto& entry : list)
        if (entry.is_object()) model.rankList->push_back(ZQVVerboBaintegralRuleModel::initWithDictionary(entry));
  }
  return model;
}
