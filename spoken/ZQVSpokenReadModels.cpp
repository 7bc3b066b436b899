/*
 * Reads words, sentences and dialogues from the service's JSON and answers simple questions about
 * them, such as their recordings, speakers and the ids used for scoring. Reading goes from the
 * outside in: a dialogue reads its sentences and a sentence its words, all through the same list
 * reader. That reader never stores a null item, which is why the loops dereference items without a
 * check. The two functions at the end choose an answer's id and build the score query.
 */
#include "spoken/ZQVSpokenReadModels.h"

#include <algorithm>

#include "spoken/SpokenValueText.h"
#include "spoken/ZQVDownLoadVoiceDB.h"
#include "sys/Json.h"

namespace spoken_read_models_detail {

using spoken_values::take;
using spoken_values::textOf;

// The reply gives milliseconds and the record keeps seconds as text, which the time sums turn back
// into numbers. Without the key the field keeps its value.
void takeSeconds(const sys::Json& dictionary, std::string& field) {
  if (auto it = dictionary.find("timeLength"); it != dictionary.end())
    field = spoken_values::secondsOfMilliseconds(*it);
}

// "sysAudioApp" first; "sysAudio" only when that was missing.
void takeModelAudio(const sys::Json& dictionary, std::string& field) {
  // The presence of the key decides, not its content, so "sysAudio" is not consulted once
  // "sysAudioApp" exists.
  if (auto it = dictionary.find("sysAudioApp"); it != dictionary.end()) {
    field = textOf(*it);
    return;
  }
  take(dictionary, "sysAudio", field);
}

// Three outcomes are kept apart: no key gives no list, a value that is not an array gives an empty
// list, and an array gives its records in order.
template <typename Record>
std::optional<std::vector<std::shared_ptr<Record>>> readList(const sys::Json& dictionary, const char* key) {
  if (!dictionary.is_object()) return std::nullopt;
  auto it = dictionary.find(key);
  if (it == dictionary.end()) return std::nullopt;
  std::vector<std::shared_ptr<Record>> list;
  if (!it->is_array()) return list;
  for (const auto& element : *it) {
    // Elements of another kind are dropped, so an array of two dictionaries with a number between
    // them gives two records.
    if (element.is_object()) list.push_back(Record::initWithDictionary(element));
  }
  return list;
}

// Asks the download table on each call, so a file fetched after the record was read is found too.
// No entry for the URL gives no path.
std::optional<std::string> downloadedFileOf(const std::string& url) {
  if (auto record = ZQVDownLoadVoiceDB::getOneItem1(url)) return record->voicAmrPath;
  return std::nullopt;
}

}  // namespace spoken_read_models_detail

using namespace spoken_read_models_detail;

// --- Word ---

std::shared_ptr<ZQVSpokenReadWordModel> ZQVSpokenReadWordModel::initWithDictionary(const sys::Json& dictionary) {
  auto word = std::make_shared<ZQVSpokenReadWordModel>();
  // Anything but a dictionary gives a record with its default values, not null, so callers need no
  // null test.
  if (!dictionary.is_object()) return word;
  take(dictionary, "contentListId", word->contentListId);
  take(dictionary, "audioPath", word->audioPath);
  take(dictionary, "explanation", word->explanation);
  take(dictionary, "homeworkEnglishId", word->homeworkEnglishId);
  take(dictionary, "score", word->score);
  take(dictionary, "scoreStr", word->scoreStr);
  take(dictionary, "scoreText", word->scoreText);
  take(dictionary, "strengthenId", word->strengthenId);
  takeModelAudio(dictionary, word->sysAudio);
  take(dictionary, "text", word->text);
  takeSeconds(dictionary, word->timeLength);
  // Assigned only when the key is there; otherwise the field keeps its default.
  if (auto it = dictionary.find("userId"); it != dictionary.end()) word->userId = textOf(*it);
  word->fillUp();
  return word;
}

std::optional<ZQVSpokenReadWordList> ZQVSpokenReadWordModel::listOf(const sys::Json& dictionary, const char* key) {
  return readList<ZQVSpokenReadWordModel>(dictionary, key);
}

// Looks up the model recording by its URL; the child's own recording in `audioPath` is not
// involved.
std::optional<std::string> ZQVSpokenReadWordModel::audioPathFile() const { return downloadedFileOf(sysAudio); }

// --- Sentence ---

std::shared_ptr<ZQVSpokenReadSentenceModel> ZQVSpokenReadSentenceModel::initWithDictionary(
    const sys::Json& dictionary) {
  // The same record serves single sentences and the lines of a dialogue, which is why it also
  // carries the role fields.
  auto sentence = std::make_shared<ZQVSpokenReadSentenceModel>();
  if (!dictionary.is_object()) return sentence;
  take(dictionary, "contentListId", sentence->contentListId);
  take(dictionary, "explanation", sentence->explanation);
  take(dictionary, "homeworkEnglishId", sentence->homeworkEnglishId);
  take(dictionary, "role", sentence->role);
  take(dictionary, "roleId", sentence->roleId);
  take(dictionary, "roleURL", sentence->roleURL);
  take(dictionary, "audioPath", sentence->audioPath);
  take(dictionary, "score", sentence->score);
  take(dictionary, "scoreStr", sentence->scoreStr);
  take(dictionary, "scoreText", sentence->scoreText);
  takeModelAudio(dictionary, sentence->sysAudio);
  take(dictionary, "text", sentence->text);
  takeSeconds(dictionary, sentence->timeLength);
  take(dictionary, "userId", sentence->userId);
  // Stays unset when the key is missing; the browse text then shows the line without score
  // colours.
  sentence->wordList = ZQVSpokenReadWordModel::listOf(dictionary, "wordList");
  sentence->fillUp();
  return sentence;
}

std::optional<ZQVSpokenReadSentenceList> ZQVSpokenReadSentenceModel::listOf(const sys::Json& dictionary,
                                                                            const char* key) {
  return readList<ZQVSpokenReadSentenceModel>(dictionary, key);
}

std::optional<std::string> ZQVSpokenReadSentenceModel::audioPathFile() const { return downloadedFileOf(sysAudio); }

// --- Dialogue ---

std::shared_ptr<ZQVSpokenReadDialogModel> ZQVSpokenReadDialogModel::initWithDictionary(const sys::Json& dictionary) {
  auto dialog = std::make_shared<ZQVSpokenReadDialogModel>();
  if (!dictionary.is_object()) return dialog;
  take(dictionary, "accuracy", dialog->accuracy);
  take(dictionary, "fluency", dialog->fluency);
  take(dictionary, "integrity", dialog->integrity);
  // The key differs from the field name: `overall` is filled from "overallForApp".
  take(dictionary, "overallForApp", dialog->overall);
  dialog->sentenceList = ZQVSpokenReadSentenceModel::listOf(dictionary, "sentenceList");
  dialog->fillUp();
  return dialog;
}

std::optional<ZQVSpokenReadDialogList> ZQVSpokenReadDialogModel::listOf(const sys::Json& dictionary,
                                                                        const char* key) {
  return readList<ZQVSpokenReadDialogModel>(dictionary, key);
}

// Gives one entry per line, empty ones included, so the positions follow the lines.
std::vector<std::string> ZQVSpokenReadDialogModel::audioUrls() const {
  std::vector<std::string> urls;
  if (sentenceList)
    for (const auto& line : *sentenceList) urls.push_back(line->sysAudio);
  return urls;
}

// Lines that the child has not recorded are left out, so positions here do not follow the lines.
std::vector<std::string> ZQVSpokenReadDialogModel::childAudioUrls() const {
  std::vector<std::string> urls;
  if (sentenceList)
    for (const auto& line : *sentenceList)
      if (!line->audioPath.empty()) urls.push_back(line->audioPath);
  return urls;
}

// Collects each role once, in order of first appearance, then exchanges the first two. Lines
// spoken by A, B, A, C give A, B, C and finally B, A, C; a single speaker stays as it is.
std::vector<std::string> ZQVSpokenReadDialogModel::dialogUsers() const {
  std::vector<std::string> roles;
  if (sentenceList)
    for (const auto& line : *sentenceList)
      if (std::find(roles.begin(), roles.end(), line->role) == roles.end()) roles.push_back(line->role);
  // The second speaker stands first in the role switch.
  if (roles.size() >= 2) std::swap(roles[0], roles[1]);
  return roles;
}

// Counts each line that has a length, whether or not `audioPath` is set. The fraction is kept so
// that the homework's total is cut to whole seconds only once.
double ZQVSpokenReadDialogModel::childTimeLength() const {
  double seconds = 0;
  if (sentenceList)
    for (const auto& line : *sentenceList)
      if (!line->timeLength.empty()) seconds += spoken_values::finiteValue(line->timeLength);
  return seconds;
}

// Picks the id that belongs to the kind of work in `appType`: "1" the content list, "2" the
// English homework, "3" the strengthening exercise. A null pointer in the item or an unknown type
// gives no id.
std::optional<std::string> spokenAnswerId(const ZQVSpokenReadItem& item, const std::string& appType) {
  if (const auto* word = std::get_if<std::shared_ptr<ZQVSpokenReadWordModel>>(&item); word && *word) {
    if (appType == "1") return (*word)->contentListId;
    if (appType == "2") return (*word)->homeworkEnglishId;
    if (appType == "3") return (*word)->strengthenId;
    return std::nullopt;
  }
  // Sentences have no id for "3", so that type falls through to the empty result.
  if (const auto* sentence = std::get_if<std::shared_ptr<ZQVSpokenReadSentenceModel>>(&item); sentence && *sentence) {
    if (appType == "1") return (*sentence)->contentListId;
    if (appType == "2") return (*sentence)->homeworkEnglishId;
  }
  return std::nullopt;
}

// `ids` is taken by value and moved into the query, so a caller that passes a temporary avoids a
// copy of the list.
sys::Json spokenScoreQuery(const std::string& homeworkId, const std::string& studentUserId, const std::string& appType,
                           const std::string& type, sys::Json ids) {
  return {{"homeworkId", homeworkId}, {"studentUserId", studentUserId}, {"appType", appType}, {"type", type},
          {"ids", std::move(ids)}};
}
