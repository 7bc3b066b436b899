/*
 * Turns the homework reply into a record of words, sentences, extended reading and dialogues, then
 * answers questions about it: which recordings to fetch, how it scored, what is still unread, how
 * long the child spoke. Each answer is computed from the lists at the time of the call, so
 * progress written into the shared items shows up at the next call without any refresh. A part
 * that is absent adds no URLs and no seconds, and counts as done. Dialogues are one level deeper,
 * so their lines are reached through the dialogue's own methods or its sentence list.
 */
#include "spoken/ZQVSpokenHomeWorkModel.h"

#include <cmath>

#include "spoken/SpokenValueText.h"
#include "sys/Json.h"

namespace spoken_homework_model_detail {

// True for an absent or empty list as well, so a homework without this part is not held open by
// it. The items are pointers and are dereferenced unchecked, so the list must not hold null.
template <typename List>
bool everyItemRead(const std::optional<List>& list) {
  if (!list) return true;
  for (const auto& item : *list)
    if (!item->isRead()) return false;
  return true;
}

// An absent list and an empty one give the same answer here, although the reader keeps them apart.
template <typename List>
bool hasItems(const std::optional<List>& list) {
  return list && !list->empty();
}

// Items without a recording are skipped, so positions in `urls` do not match positions in the
// list.
template <typename List>
void appendChildAudio(const std::optional<List>& list, std::vector<std::string>& urls) {
  if (!list) return;
  for (const auto& item : *list)
    if (!item->audioPath.empty()) urls.push_back(item->audioPath);
}

// Only items with a recording count, so a length left on an item without one adds nothing.
template <typename List>
double readSeconds(const std::optional<List>& list) {
  double seconds = 0;
  if (!list) return seconds;
  for (const auto& item : *list)
    if (!item->audioPath.empty()) seconds += spoken_values::finiteValue(item->timeLength);
  return seconds;
}

// A part's average counts unless it is empty or "-1" (not scored).
long long averageOf(const std::string& text) {
  // The `||` binds tighter than `?:`, so both special texts give 0. Without the "-1" test an
  // unscored part would take a point off the sum.
  return text.empty() || text == "-1" ? 0 : spoken_values::wholeValue(text);
}

}  // namespace spoken_homework_model_detail

using namespace spoken_homework_model_detail;

std::shared_ptr<ZQVSpokenHomeWorkModel> ZQVSpokenHomeWorkModel::initWithDictionary(const sys::Json& dictionary) {
  auto homework = std::make_shared<ZQVSpokenHomeWorkModel>();
  // The early return leaves `overall` at "-1" and the lists unset, so such a homework has an
  // average of 0 and counts as done.
  if (!dictionary.is_object()) return homework;
  spoken_values::take(dictionary, "homeworkId", homework->homeworkId);
  spoken_values::take(dictionary, "overall", homework->overall);
  spoken_values::take(dictionary, "dialogAvgScore", homework->dialogAvgScore);
  // A missing key leaves the list unset, while a value that is not an array gives an empty list;
  // the methods below accept both.
  homework->dialogList = ZQVSpokenReadDialogModel::listOf(dictionary, "dialogList");
  spoken_values::take(dictionary, "extraSentenceAvgScore", homework->extraSentenceAvgScore);
  homework->extraSentenceList = ZQVSpokenReadSentenceModel::listOf(dictionary, "extraSentenceList");
  spoken_values::take(dictionary, "sentenceAvgScore", homework->sentenceAvgScore);
  homework->sentenceList = ZQVSpokenReadSentenceModel::listOf(dictionary, "sentenceList");
  spoken_values::take(dictionary, "wordAvgScore", homework->wordAvgScore);
  homework->wordList = ZQVSpokenReadWordModel::listOf(dictionary, "wordList");
  spoken_values::take(dictionary, "teacherScoreText", homework->teacherScoreText);
  spoken_values::take(dictionary, "teacherAudioLength", homework->teacherAudioLength);
  spoken_values::take(dictionary, "teacherAudio", homework->teacherAudio);
  spoken_values::take(dictionary, "bestWordAvgScore", homework->bestWordAvgScore);
  spoken_values::take(dictionary, "bestSentenceAvgScore", homework->bestSentenceAvgScore);
  spoken_values::take(dictionary, "bestDialogAvgScore", homework->bestDialogAvgScore);
  homework->fillUp();
  return homework;
}

// Adds one entry per item even where `sysAudio` is empty or repeated.
std::vector<std::string> ZQVSpokenHomeWorkModel::audioUrls() const {
  std::vector<std::string> urls;
  if (wordList)
    for (const auto& word : *wordList) urls.push_back(word->sysAudio);
  if (sentenceList)
    for (const auto& sentence : *sentenceList) urls.push_back(sentence->sysAudio);
  if (dialogList)
    for (const auto& dialog : *dialogList) {
      auto lines = dialog->audioUrls();
      urls.insert(urls.end(), lines.begin(), lines.end());
    }
  return urls;
}

std::vector<std::string> ZQVSpokenHomeWorkModel::childAudioUrls() const {
  std::vector<std::string> urls;
  appendChildAudio(wordList, urls);
  appendChildAudio(sentenceList, urls);
  appendChildAudio(extraSentenceList, urls);
  if (dialogList)
    for (const auto& dialog : *dialogList) {
      auto lines = dialog->childAudioUrls();
      urls.insert(urls.end(), lines.begin(), lines.end());
    }
  return urls;
}

long long ZQVSpokenHomeWorkModel::totalAverageScore() const {
  if (overall != "-1") return spoken_values::wholeValue(overall);
  // With dialogues at "80", words at "91" and no other parts, the sum is 171 over 2 parts; 85.5
  // rounds to 86.
  const long long sum = averageOf(dialogAvgScore) + averageOf(extraSentenceAvgScore) + averageOf(sentenceAvgScore) +
                        averageOf(wordAvgScore);
  const int count = static_cast<int>(hasItems(dialogList)) + static_cast<int>(hasItems(extraSentenceList)) +
                    static_cast<int>(hasItems(sentenceList)) + static_cast<int>(hasItems(wordList));
  // An average without any part to share it stands for nothing.
  if (count == 0) return 0;
  // The cast keeps the half that integer division would drop before rounding.
  return std::llround(static_cast<double>(sum) / count);
}

// The search must start at 0, because it only looks forward; -1 then means that no dialogue has an
// unread line.
bool ZQVSpokenHomeWorkModel::allHomeWorkDone() const {
  return dialogHomeWorkDone(0) == -1 && sentenceHomeWorkDone() && wordHomeWorkDone() && extraSentenceHomeWorkDone();
}

// With three dialogues of which only the second is unread, a start of 0 gives 1 and a start of 2
// gives -1.
int ZQVSpokenHomeWorkModel::dialogHomeWorkDone(int start) const {
  if (!dialogList || start < 0 || start >= static_cast<int>(dialogList->size())) return -1;
  for (int index = start; index < static_cast<int>(dialogList->size()); ++index) {
    const auto& lines = (*dialogList)[static_cast<std::size_t>(index)]->sentenceList;
    if (!everyItemRead(lines)) return index;
  }
  return -1;
}

bool ZQVSpokenHomeWorkModel::extraSentenceHomeWorkDone() const { return everyItemRead(extraSentenceList); }
bool ZQVSpokenHomeWorkModel::sentenceHomeWorkDone() const { return everyItemRead(sentenceList); }
bool ZQVSpokenHomeWorkModel::wordHomeWorkDone() const { return everyItemRead(wordList); }

// Fractions are kept until the end, so 1.6 and 1.6 seconds give 3, not the 2 that cutting each
// item would give.
long long ZQVSpokenHomeWorkModel::childTimeLength() const {
  double seconds = readSeconds(wordList) + readSeconds(sentenceList) + readSeconds(extraSentenceList);
  if (dialogList)
    for (const auto& dialog : *dialogList) seconds += dialog->childTimeLength();
  // Lengths come from the recorder or from 32-bit milliseconds; anything beyond that is no length.
  if (!(seconds >= 0 && seconds < 4294967296.0)) return 0;
  // The negated test above also turns away NaN, for which both comparisons are false, so the cast
  // only meets values that fit.
  return static_cast<long long>(seconds);
}
