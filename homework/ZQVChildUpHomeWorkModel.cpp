/*
 * Builds homework records, with their score ranks and attachments, from service JSON, and copies
 * and words them for display. initWithDictionary reads each known key as text and notes in unset_
 * which fields were given; fillUp then puts defaults into the rest, so callers get a complete
 * record. Ranks and attachments are parsed by their own types, and wrong JSON shapes are passed
 * over instead of failing. The remaining methods turn codes and times into text.
 */
#include "homework/ZQVChildUpHomeWorkModel.h"

#include <algorithm>
#include <utility>

#include "spoken/ZQVRecordingVoiceModel.h"
#include "sys/Json.h"
#include "sys/Text.h"

namespace child_up_homework_model_detail {

// Strings are taken as they are, without JSON quotes; other values, such as a numeric id, go
// through sys::describe, so each field can be a plain string.
std::string textOf(const sys::Json& value) { return value.is_string() ? value.get<std::string>() : sys::describe(value); }

// The key's text when the dictionary holds it.
std::optional<std::string> read(const sys::Json& dictionary, const char* key) {
  if (!dictionary.is_object()) return std::nullopt;
  auto it = dictionary.find(key);
  if (it == dictionary.end()) return std::nullopt;
  return textOf(*it);
}

// Returns the value under the key whatever its type, so callers test for an array or an object
// themselves. The pointer leads into the dictionary and is valid only as long as that lives
// unchanged.
const sys::Json* listAt(const sys::Json& dictionary, const char* key) {
  if (!dictionary.is_object()) return nullptr;
  auto it = dictionary.find(key);
  return it != dictionary.end() ? &*it : nullptr;
}

}  // namespace child_up_homework_model_detail

using namespace child_up_homework_model_detail;

// The result is never null: a missing key, or a dictionary that is not an object, leaves empty
// text.
std::shared_ptr<ZQVChildUpHomeWorkRanksModel> ZQVChildUpHomeWorkRanksModel::initWithDictionary(const sys::Json& dictionary) {
  auto entry = std::make_shared<ZQVChildUpHomeWorkRanksModel>();
  entry->flag = read(dictionary, "flag").value_or("");
  entry->rank = read(dictionary, "rank").value_or("");
  entry->score = read(dictionary, "score").value_or("");
  return entry;
}

std::shared_ptr<ZQVHomeWorkImage> ZQVHomeWorkImage::initWithDictionary(const sys::Json& dictionary) {
  auto picture = std::make_shared<ZQVHomeWorkImage>();
  picture->url = read(dictionary, "url").value_or("");
  picture->urlThumb = read(dictionary, "urlThumb").value_or("");
  picture->attachId = read(dictionary, "attachId").value_or("");
  return picture;
}

std::shared_ptr<ZQVHomeWorkImageOrVoice> ZQVHomeWorkImageOrVoice::initWithDictionary(const sys::Json& dictionary) {
  auto set = std::make_shared<ZQVHomeWorkImageOrVoice>();
  // A value that is not a list is treated as no list; elements that are not objects are skipped.
  if (const sys::Json* images = listAt(dictionary, "image"); images && images->is_array()) {
    // The list is created before the loop, so an empty JSON list gives a present but empty list,
    // while a missing key leaves it absent. hasAttachments treats both as nothing attached.
    set->image.emplace();
    for (const auto& element : *images)
      if (element.is_object()) set->image->push_back(ZQVHomeWorkImage::initWithDictionary(element));
  }
  if (const sys::Json* voices = listAt(dictionary, "audio"); voices && voices->is_array()) {
    set->audio.emplace();
    for (const auto& element : *voices)
      if (element.is_object()) set->audio->push_back(ZQVRecordingVoiceModel::initWithDictionary(element));
  }
  return set;
}

// The copy has its own lists, but their elements are shared pointers: adding a picture to the copy
// leaves the original alone, while editing a picture's fields shows in both.
std::shared_ptr<ZQVHomeWorkImageOrVoice> ZQVHomeWorkImageOrVoice::copyHomeWorkToNewModel() const {
  auto copy = std::make_shared<ZQVHomeWorkImageOrVoice>();
  copy->image = image;
  copy->audio = audio;
  return copy;
}

bool ZQVHomeWorkImageOrVoice::hasAttachments() const {
  return (image && !image->empty()) || (audio && !audio->empty());
}

ZQVChildUpHomeWorkModel::ZQVChildUpHomeWorkModel() = default;

namespace child_up_homework_model_detail {

using TextField = std::string ZQVChildUpHomeWorkModel::*;
// A row's position in the table below is also its bit number in unset_, so the mask must have a
// bit for each row.
struct FieldDefault {
  TextField field;
  const char* fallback;
};
// Every text field with its default, in declaration order.
constexpr FieldDefault kTextFields[] = {
    {&ZQVChildUpHomeWorkModel::homeworkId, ""},        {&ZQVChildUpHomeWorkModel::homeworkName, ""},
    {&ZQVChildUpHomeWorkModel::startTime, ""},         {&ZQVChildUpHomeWorkModel::endTime, ""},
    {&ZQVChildUpHomeWorkModel::releaseTime, "0"},      {&ZQVChildUpHomeWorkModel::sysTime, "0"},
    {&ZQVChildUpHomeWorkModel::completeTime, ""},      {&ZQVChildUpHomeWorkModel::subject, "1"},
    {&ZQVChildUpHomeWorkModel::homeworkType, "1"},     {&ZQVChildUpHomeWorkModel::studentUserId, ""},
    {&ZQVChildUpHomeWorkModel::userId, ""},            {&ZQVChildUpHomeWorkModel::realName, ""},
    {&ZQVChildUpHomeWorkModel::finishedCount, "0"},    {&ZQVChildUpHomeWorkModel::expiredCount, "0"},
    {&ZQVChildUpHomeWorkModel::questionCount, "0"},    {&ZQVChildUpHomeWorkModel::questionSubCount, "0"},
    {&ZQVChildUpHomeWorkModel::usedTime, ""},          {&ZQVChildUpHomeWorkModel::errorCnt, ""},
    {&ZQVChildUpHomeWorkModel::completeId, ""},        {&ZQVChildUpHomeWorkModel::publishCount, "0"},
    {&ZQVChildUpHomeWorkModel::homeworkContent, ""},   {&ZQVChildUpHomeWorkModel::offHomeworkFlag, "-1"},
};

}  // namespace child_up_homework_model_detail

std::shared_ptr<ZQVChildUpHomeWorkModel> ZQVChildUpHomeWorkModel::initWithDictionary(const sys::Json& dictionary) {
  auto record = std::make_shared<ZQVChildUpHomeWorkModel>();
  // The row is found by comparing field addresses, so the order of the calls below is free.
  // "subject" is row 7 and clears bit 7; given as empty text it stays empty and does not fall back
  // to "1". A field missing from the table would be read but never get a default.
  auto take = [&](const char* key, std::string& field) {
    if (auto text = read(dictionary, key)) {
      field = std::move(*text);
      for (std::size_t i = 0; i < std::size(kTextFields); ++i)
        if (&(record.get()->*kTextFields[i].field) == &field) record->unset_ &= ~(1u << i);
    }
  };
  take("homeworkId", record->homeworkId);
  take("homeworkName", record->homeworkName);
  take("endTime", record->endTime);
  take("startTime", record->startTime);
  take("studentUserId", record->studentUserId);
  take("userId", record->userId);
  take("realName", record->realName);
  take("finishedCount", record->finishedCount);
  take("expiredCount", record->expiredCount);
  take("releaseTime", record->releaseTime);
  take("sysTime", record->sysTime);
  take("subject", record->subject);
  take("homeworkType", record->homeworkType);
  take("publishCount", record->publishCount);
  take("questionCount", record->questionCount);
  take("questionSubCount", record->questionSubCount);
  take("completeTime", record->completeTime);
  take("completeId", record->completeId);
  take("usedTime", record->usedTime);
  take("errorCnt", record->errorCnt);
  if (const sys::Json* ranks = listAt(dictionary, "scoreRanks"); ranks && ranks->is_array()) {
    std::vector<std::shared_ptr<ZQVChildUpHomeWorkRanksModel>> entries;
    for (const auto& element : *ranks)
      if (element.is_object()) entries.push_back(ZQVChildUpHomeWorkRanksModel::initWithDictionary(element));
    // Ranks are gathered aside and stored only if at least one is usable, so an empty list looks
    // the same as a missing key.
    if (!entries.empty()) record->scoreRanks = std::move(entries);
  }
  take("offHomeworkFlag", record->offHomeworkFlag);
  take("homeworkContent", record->homeworkContent);
  // Anything but an object leaves the pointer null, so users of the attachments must test it
  // first.
  if (const sys::Json* attach = listAt(dictionary, "teacherAttach"); attach && attach->is_object())
    record->teacherAttach = ZQVHomeWorkImageOrVoice::initWithDictionary(*attach);
  if (const sys::Json* attach = listAt(dictionary, "studentAttach"); attach && attach->is_object())
    record->studentAttach = ZQVHomeWorkImageOrVoice::initWithDictionary(*attach);
  // This comes last, since a default may only go where no key was read.
  record->fillUp();
  return record;
}

void ZQVChildUpHomeWorkModel::fillUp() {
  for (std::size_t i = 0; i < std::size(kTextFields); ++i)
    // A field no key set is unset only while nothing else has written it: a record filled by hand
    // keeps what it was given.
    if ((unset_ & (1u << i)) && (this->*kTextFields[i].field).empty())
      this->*kTextFields[i].field = kTextFields[i].fallback;
  // With the mask cleared, a second call changes nothing, even for a field that has been emptied
  // since.
  unset_ = 0;
}

// Fields are copied one by one, so a new field has to be added here too or the copy loses it.
std::shared_ptr<ZQVChildUpHomeWorkModel> ZQVChildUpHomeWorkModel::copyHomeWorkToNewModel() const {
  auto copy = std::make_shared<ZQVChildUpHomeWorkModel>();
  copy->homeworkId = homeworkId;
  copy->homeworkName = homeworkName;
  copy->startTime = startTime;
  copy->endTime = endTime;
  copy->releaseTime = releaseTime;
  copy->sysTime = sysTime;
  copy->completeTime = completeTime;
  copy->subject = subject;
  copy->homeworkType = homeworkType;
  copy->studentUserId = studentUserId;
  copy->userId = userId;
  copy->realName = realName;
  copy->finishedCount = finishedCount;
  copy->expiredCount = expiredCount;
  copy->questionCount = questionCount;
  copy->questionSubCount = questionSubCount;
  copy->usedTime = usedTime;
  copy->errorCnt = errorCnt;
  copy->completeId = completeId;
  copy->publishCount = publishCount;
  // Only the list is copied; its rank entries are shared with the original.
  copy->scoreRanks = scoreRanks;
  copy->homeworkContent = homeworkContent;
  copy->offHomeworkFlag = offHomeworkFlag;
  // Each attachment set is duplicated, so that changing the lists of the copy does not reach the
  // original record.
  if (teacherAttach) copy->teacherAttach = teacherAttach->copyHomeWorkToNewModel();
  if (studentAttach) copy->studentAttach = studentAttach->copyHomeWorkToNewModel();
  // Carrying the mask over lets a copy of a record not yet filled still receive its defaults from
  // fillUp.
  copy->unset_ = unset_;
  return copy;
}

std::string ZQVChildUpHomeWorkModel::subjectName(const std::string& subject) {
  if (subject == "1") return "语文";
  if (subject == "2") return "数学";
  if (subject == "3") return "英语";
  if (subject == "4") return "科学";
  return "";
}

// Type "99" returns before the subject is looked at. Otherwise type "1" with subject "2" gives
// "同步作业[数学]"; an unknown subject drops the brackets, and an unknown type leaves just the bracketed
// subject.
std::string ZQVChildUpHomeWorkModel::homeTypeToTypeName(const ZQVChildUpHomeWorkModel& homework) {
  if (homework.homeworkType == "99") return "线下作业";
  std::string label;
  if (homework.homeworkType == "1") label = "同步作业";
  else if (homework.homeworkType == "2") label = "英语口语作业";
  else if (homework.homeworkType == "3") label = "作文作业";
  else if (homework.homeworkType == "4") label = "朗读作业";
  const std::string name = subjectName(homework.subject);
  if (!name.empty()) label += "[" + name + "]";
  return label;
}

// The sample takes the same path as a service reply, so fields it omits get their defaults, such
// as "0" for releaseTime.
std::shared_ptr<ZQVChildUpHomeWorkModel> ZQVChildUpHomeWorkModel::createTestChidUpHomeWorkModel() {
  return initWithDictionary(sys::Json{
      {"homeworkId", "1"},
      {"homeworkName", "测试作业"},
      {"homeworkContent", "拍下今天的练习册第三页"},
      {"homeworkType", "99"},
      {"offHomeworkFlag", "2"},
      {"subject", "1"},
      {"scoreRanks", {{{"flag", "1"}, {"rank", "1"}, {"score", "100"}}}},
      {"teacherAttach",
       {{"image", {{{"attachId", "11"}, {"url", "http://example.invalid/a.png"}, {"urlThumb", "http://example.invalid/a_s.png"}}}},
        {"audio", {{{"attachId", "12"}, {"url", "http://example.invalid/a.amr"}, {"length", 3000}}}}}}});
}

// At least 11 units are needed, that is, a day followed by something: "2024-03-05 08:30" gives
// "2024-03-05", while the bare ten-character day or an empty time gives empty text.
std::string ZQVChildUpHomeWorkModel::dayOf(const std::string& time) {
  return sys::utf16Length(time) >= 11 ? sys::utf16Substring(time, 0, 10) : std::string();
}

std::string ZQVChildUpHomeWorkModel::usedTimeText(const std::string& usedTime) {
  // The text is read as milliseconds: 125000 gives 2 minutes and 125 % 60 = 5 seconds. Parts of a
  // second are dropped, so 59999 shows 0 minutes 59 seconds, and minutes run on past 60 because
  // there is no hour part.
  const long long milliseconds = sys::integerValue(usedTime);
  return std::to_string(milliseconds / 60000) + "分" + std::to_string(milliseconds / 1000 % 60) + "秒";
}
