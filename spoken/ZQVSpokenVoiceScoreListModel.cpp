/*
 * Turns a score reply into items and grades, and writes the grades back onto the words and
 * sentences that were read. Parsing builds the items and computes avgScore once, while the three
 * sub-score means, the shared hint and the unscored check are worked out from scoreList whenever
 * they are asked for. A later change to scoreList therefore shows in those but not in avgScore.
 * scoreToArrModel is the last step: it pairs items with records by id.
 */
#include "spoken/ZQVSpokenVoiceScoreListModel.h"

#include <array>
#include <cmath>

#include "spoken/SpokenValueText.h"
#include "sys/Json.h"
#include "sys/Text.h"

namespace spoken_voice_score_detail {

using ScoreItems = std::vector<std::shared_ptr<ZQVSpokenVoiceScoreModel>>;

// The sum of one text field over the items; non-numeric values add 0.
double sumOf(const ScoreItems& items, std::string ZQVSpokenVoiceScoreModel::*field) {
  double sum = 0;
  for (const auto& item : items) sum += spoken_values::finiteValue((*item).*field);
  return sum;
}

// Scores 85 and 90 average 87.5: the whole part is 87 and the rest 0.5, so the result is "88". The
// early return also keeps the division from running with a size of zero.
std::string subScoreMean(const std::optional<ScoreItems>& items, std::string ZQVSpokenVoiceScoreModel::*field) {
  if (!items || items->empty()) return "0";
  const double mean = sumOf(*items, field) / static_cast<double>(items->size());
  // The whole part, and one more for a remaining half or more.
  const double whole = std::trunc(mean);
  // A mean below zero leaves a remainder of zero or less, so nothing is added: -1.5 becomes -1,
  // where the std::round used for avgScore would give -2.
  const long long rounded = static_cast<long long>(whole) + (mean - whole >= 0.5 ? 1 : 0);
  return std::to_string(rounded);
}

}  // namespace spoken_voice_score_detail

using namespace spoken_voice_score_detail;

std::shared_ptr<ZQVSpokenVoiceScoreModel> ZQVSpokenVoiceScoreModel::initWithDictionary(const sys::Json& dictionary) {
  auto item = std::make_shared<ZQVSpokenVoiceScoreModel>();
  // A reply that is no object yields an item with its default texts, never null, so callers can
  // read the fields without a check.
  if (!dictionary.is_object()) return item;
  spoken_values::take(dictionary, "accuracy", item->accuracy);
  spoken_values::take(dictionary, "fluency", item->fluency);
  spoken_values::take(dictionary, "integrity", item->integrity);
  spoken_values::take(dictionary, "objectId", item->objectId);
  spoken_values::take(dictionary, "id", item->eid);
  spoken_values::take(dictionary, "contestListId", item->contestListId);
  spoken_values::take(dictionary, "type", item->type);
  spoken_values::take(dictionary, "score", item->score);
  spoken_values::take(dictionary, "tipId", item->tipId);
  item->wordList = ZQVSpokenReadWordModel::listOf(dictionary, "wordList");
  item->fillUp();
  return item;
}

std::shared_ptr<ZQVSpokenVoiceScoreListModel> ZQVSpokenVoiceScoreListModel::initWithDictionary(
    const sys::Json& dictionary) {
  auto list = std::make_shared<ZQVSpokenVoiceScoreListModel>();
  if (dictionary.is_object()) {
    // A missing key leaves scoreList unset, while a key holding something other than an array
    // gives an empty list. Both end with avgScore "-1".
    if (auto it = dictionary.find("scoreList"); it != dictionary.end()) {
      list->scoreList.emplace();
      if (it->is_array())
        for (const auto& element : *it)
          if (element.is_object()) list->scoreList->push_back(ZQVSpokenVoiceScoreModel::initWithDictionary(element));
    }
  }
  // Items still at "-1" count in the mean: 80 and -1 average 39.5 and give "40". A partly scored
  // reply is therefore recognised with isScoreErr, not by avgScore.
  if (list->scoreList && !list->scoreList->empty()) {
    const double mean = sumOf(*list->scoreList, &ZQVSpokenVoiceScoreModel::score) /
                        static_cast<double>(list->scoreList->size());
    list->avgScore = sys::formatF(std::round(mean), 0);
    // A small negative mean rounds to negative zero: -1, 0 and 0 average -0.33, which prints as
    // "-0".
    if (list->avgScore == "-0") list->avgScore = "0";
  }
  // Must come after the mean, because it fills avgScore only when that is still empty.
  list->fillUp();
  return list;
}

void ZQVSpokenVoiceScoreListModel::fillUp() {
  if (avgScore.empty()) avgScore = "-1";
}

std::string ZQVSpokenVoiceScoreListModel::accuracy() const {
  return subScoreMean(scoreList, &ZQVSpokenVoiceScoreModel::accuracy);
}
std::string ZQVSpokenVoiceScoreListModel::fluency() const {
  return subScoreMean(scoreList, &ZQVSpokenVoiceScoreModel::fluency);
}
std::string ZQVSpokenVoiceScoreListModel::integrity() const {
  return subScoreMean(scoreList, &ZQVSpokenVoiceScoreModel::integrity);
}

std::string ZQVSpokenVoiceScoreListModel::tipId() const {
  if (!scoreList) return "";
  static const std::array<const char*, 3> kHints = {"10004", "10005", "10006"};
  std::array<bool, 3> seen{};
  // Stops at the first repetition, not at the first code seen: 10004, 10005, 10005, 10004 returns
  // "10005". Other codes match no entry and are passed over.
  for (const auto& item : *scoreList) {
    for (std::size_t i = 0; i < kHints.size(); ++i) {
      if (item->tipId != kHints[i]) continue;
      if (seen[i]) return item->tipId;
      seen[i] = true;
    }
  }
  return "";
}

bool ZQVSpokenVoiceScoreListModel::isScoreErr() const {
  if (!scoreList) return false;
  for (const auto& item : *scoreList)
    if (item->score == "-1") return true;
  return false;
}

// Const for the list only: the records are changed through their shared pointers, so everyone
// holding them sees the new grades. The pointers in `items` must not be null. The inner loop goes
// on after a match, so several records with one id are all graded.
void ZQVSpokenVoiceScoreListModel::scoreToArrModel(const std::vector<ZQVSpokenReadItem>& items) const {
  if (!scoreList) return;
  for (const auto& scored : *scoreList) {
    // An item without an id names no record (every record lacks one of its three ids).
    if (scored->eid.empty()) continue;
    const std::string& id = scored->eid;
    for (const auto& item : items) {
      if (const auto* word = std::get_if<std::shared_ptr<ZQVSpokenReadWordModel>>(&item)) {
        auto& w = **word;
        if (w.homeworkEnglishId == id || w.contentListId == id || w.strengthenId == id) w.score = scored->score;
      } else if (const auto* sentence = std::get_if<std::shared_ptr<ZQVSpokenReadSentenceModel>>(&item)) {
        auto& s = **sentence;
        if (s.homeworkEnglishId == id || s.contentListId == id) {
          s.score = scored->score;
          s.wordList = scored->wordList;
        }
      }
    }
  }
}
