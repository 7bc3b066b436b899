/*
 * Turns the JSON object of a study-feed item into text fields, nested report modules and lists of
 * recordings. Texts go through textOf, which accepts whatever type the service sent, and readInto
 * copies the result into a field or leaves the field alone. Lists go through listAt, and their
 * elements build their own models in turn, from module to content line to coloured word. The
 * item's initWithDict works in a fixed order, because recording paths are joined to the domain as
 * soon as they are read.
 */
#include "studyfeed/feed/ZQVStudyDynamicModel.h"

#include "sys/Json.h"
#include "sys/Text.h"

namespace study_dynamic_model_detail {

// Reads the key into `field` when it is present and not null; leaves `field` alone otherwise.
void readInto(const sys::Json& dictionary, const char* key, std::string& field) {
  if (auto text = ZQVStudyDynamicModel::textOf(dictionary, key)) field = std::move(*text);
}

// A length in milliseconds as seconds with six decimals (2500 -> "2.500000").
double millisecondsOf(const sys::Json& value) {
  // The result is still in milliseconds; the callers divide by 1000 and format it. Null, a
  // boolean, a list or an object counts as 0.
  if (value.is_number()) return value.get<double>();
  if (value.is_string()) return sys::doubleValue(value.get<std::string>());
  return 0;
}

// The pointer leads into the caller's JSON, so it must not be kept beyond that object. Null covers
// a non-object, an absent key and a value of another type alike, which lets callers leave their
// optional unset.
const sys::Json* listAt(const sys::Json& dictionary, const char* key) {
  if (!dictionary.is_object()) return nullptr;
  auto it = dictionary.find(key);
  return it != dictionary.end() && it->is_array() ? &*it : nullptr;
}

}  // namespace study_dynamic_model_detail

using study_dynamic_model_detail::readInto;

std::optional<std::string> ZQVStudyDynamicModel::textOf(const sys::Json& dictionary, const char* key) {
  if (!dictionary.is_object()) return std::nullopt;
  auto it = dictionary.find(key);
  if (it == dictionary.end() || it->is_null()) return std::nullopt;
  // Text is taken out as it is, since dump would put quotes around it and escape its characters.
  if (it->is_string()) return it->get<std::string>();
  // Details sent as an object rather than as text are kept as compact JSON text.
  if (it->is_structured()) return it->dump();
  return sys::describe(*it);
}

void ZQVIndeStudyModuleWordColorModel::initWithDict(const sys::Json& dictionary) {
  readInto(dictionary, "keyWord", keyWord);
  readInto(dictionary, "colorCode", colorCode);
}

void ZQVIndeStudyModuleContentModel::initWithDict(const sys::Json& dictionary) {
  readInto(dictionary, "content", content);
  if (const auto* list = study_dynamic_model_detail::listAt(dictionary, "color")) {
    // emplace makes the list present even if it has no elements, and drops what an earlier call
    // left. An element that is not an object still gets an entry, with empty texts.
    color.emplace();
    for (const auto& element : *list) color->emplace_back().initWithDict(element);
  }
}

void ZQVIndeStudyModuleModel::initWithDict(const sys::Json& dictionary) {
  readInto(dictionary, "moduleId", moduleId);
  readInto(dictionary, "moduleName", moduleName);
  if (const auto* list = study_dynamic_model_detail::listAt(dictionary, "contentList")) {
    contentList.emplace();
    for (const auto& element : *list) contentList->emplace_back().initWithDict(element);
  }
}

// Never returns null: JSON that is not an object gives an item with empty texts and no lists.
std::shared_ptr<ZQVStudyDynamicModel> ZQVStudyDynamicModel::studyDynamicWithDic(const sys::Json& dictionary) {
  auto item = std::make_shared<ZQVStudyDynamicModel>();
  item->initWithDict(dictionary);
  return item;
}

void ZQVStudyDynamicModel::initWithDict(const sys::Json& dictionary) {
  using study_dynamic_model_detail::millisecondsOf;
  // The domain is read before every path that is joined to it.
  const std::pair<const char*, std::string*> plain[] = {
      {"studentRealName", &studentName}, {"studentUserId", &studentUserId},
      {"teacherRealName", &teacherName}, {"teacherUserId", &teacherUserId},
      {"homeworkName", &homeworkName},   {"releaseTime", &publishTime},
      {"homeworkType", &homeworkType},   {"homeworkId", &homeworkId},
      {"learningDynaType", &learningDynaType}, {"score", &scoreNum},
      {"usedTime", &usedTime},           {"wrongQuestionCnt", &wrongQuestionCnt},
      {"unrevisedWrongQuesCnt", &unrevisedWrongQuesCnt}, {"subject", &subject},
      {"commentSystem", &commentSystem}, {"rank", &rank},
      {"rankChange", &rankChange},       {"scoreClsAvg", &scoreClsAvg},
      {"usedTimeClsAvg", &usedTimeClsAvg}, {"dataServerDomain", &dataServerDomain},
  };
  for (const auto& [key, field] : plain) readInto(dictionary, key, *field);

  if (const auto* audios = study_dynamic_model_detail::listAt(dictionary, "userAudios")) {
    audioPaths.emplace();
    double milliseconds = 0;
    for (const auto& audio : *audios) {
      // A recording without a path is left out of audioPaths, yet its length still counts below.
      if (auto path = textOf(audio, "audioPath")) audioPaths->push_back(dataServerDomain + *path);
      if (audio.is_object() && audio.contains("timeLength")) milliseconds += millisecondsOf(audio["timeLength"]);
    }
    // Lengths of 1500 and "2500" add up to 4000 and are written as 4 seconds. An empty list gives
    // 0 seconds, while an absent list leaves timeLength untouched.
    timeLength = sys::formatF(milliseconds / 1000);
  }

  const std::pair<const char*, std::string*> second[] = {
      {"score", &scoreText},       {"content", &content},
      {"learningDynaContent", &jsonString}, {"sendTime", &sendTime},
      {"noticeId", &noticeId},     {"commentTeacher", &teacherComment},
      {"compositionId", &compositionId}, {"summary", &summary},
      {"compositionName", &compositionName}, {"scoreOriginal", &scoreOriginal},
  };
  for (const auto& [key, field] : second) readInto(dictionary, key, *field);

  // Joined only when the key is there, so an item without a recording keeps an empty path and not
  // the bare domain.
  if (auto path = textOf(dictionary, "audioPath")) audioPath = dataServerDomain + *path;
  if (auto path = textOf(dictionary, "scoreAudioPath")) scoreAudioPath = dataServerDomain + *path;
  // The key is tested before it is indexed, because a const JSON object cannot be indexed by a key
  // it lacks.
  if (dictionary.is_object() && dictionary.contains("audioLength") && !dictionary["audioLength"].is_null())
    audioLength = sys::formatF(millisecondsOf(dictionary["audioLength"]) / 1000);
  if (dictionary.is_object() && dictionary.contains("scoreAudioLength") && !dictionary["scoreAudioLength"].is_null())
    scoreAudioLength = sys::formatF(millisecondsOf(dictionary["scoreAudioLength"]) / 1000);

  const std::pair<const char*, std::string*> third[] = {
      {"teacherRealName", &teacherRealName}, {"questionId", &questionId},
      {"questionSubId", &questionSubId},     {"questionImg", &questionImg},
      {"studentAnswer", &studentAnswer},     {"isRevised", &isRevised},
      {"teacherAudioPath", &teacherAudioPath},
  };
  // teacherRealName was already read into teacherName, as score goes into both scoreNum and
  // scoreText. questionImg and teacherAudioPath stay as sent, without the domain; the feed screen
  // joins questionImg itself.
  for (const auto& [key, field] : third) readInto(dictionary, key, *field);

  if (const auto* modules = study_dynamic_model_detail::listAt(dictionary, "moduleList")) {
    moduleList.emplace();
    for (const auto& module : *modules) moduleList->emplace_back().initWithDict(module);
  }
  fillUp();
}
