/*
 * Builds class records from reply dictionaries or from another record, holding the values as text.
 * Both dictionary factories go through readDictionary and differ only in whether the avatar is
 * read. A key that is absent leaves its field unassigned, which is kept apart from a key sent with
 * an empty value. Subjects sit behind a shared pointer, so copying a record copies the pointer and
 * not the list.
 */
#include "accounts/ZQVClassInfoModel.h"

#include "sys/Json.h"
#include "sys/Text.h"

namespace class_info_model_detail {

// The value's "%@" text when the key is there (a null included); nothing when it is missing.
std::optional<std::string> presentText(const sys::Json& dictionary, const char* key) {
  if (!dictionary.is_object()) return std::nullopt;
  const auto it = dictionary.find(key);
  if (it == dictionary.end()) return std::nullopt;
  return it->is_string() ? it->get<std::string>() : sys::describe(*it);
}

// Filling also marks the field as set, so a second pass changes nothing.
void fillText(KnownText& field, const char* fallback) {
  if (!field.isSet() && field.empty()) field = fallback;
}

}  // namespace class_info_model_detail

const ZQVClassSubjects::List& ZQVClassSubjects::list() const {
  // The function returns a reference, so the empty answer must outlive the call; a temporary list
  // would dangle.
  static const List none;
  return list_ ? *list_ : none;
}

// Copies taken after the first subject see what is added through any of them, and adding may
// invalidate iterators the others hold. Copies taken while still unset share nothing: each makes
// its own list.
void ZQVClassSubjects::push_back(ZQVTeacherSubjectModel subject) {
  if (!list_) list_ = std::make_shared<List>();
  list_->push_back(std::move(subject));
}

ZQVTeacherSubjectModel ZQVTeacherSubjectModel::initDictionary(const sys::Json&) {
  ZQVTeacherSubjectModel model;
  model.fillUp();
  return model;
}

void ZQVTeacherSubjectModel::fillUp() { class_info_model_detail::fillText(subjectName, "0"); }

void ZQVClassInfoModel::readDictionary(const sys::Json& dictionary, bool withAvatar) {
  using class_info_model_detail::presentText;
  // The field type is generic because plain strings and set-tracking texts are both read here. A
  // classStuCount of 32 is stored as "32"; without the key the field keeps its initial empty text.
  const auto read = [&](const char* key, auto& field) {
    if (auto value = presentText(dictionary, key)) field = *value;
  };
  read("classId", classId);
  read("className", className);
  read("schoolId", schoolId);
  read("schoolName", schoolName);
  read("classSeq", classSeq);
  read("classStuCount", classStuCount);
  read("classCode", classCode);
  read("auth", auth);
  // Assigned directly, so a missing key clears the avatar instead of keeping an earlier one.
  if (withAvatar) avatar = presentText(dictionary, "avatar");
  if (dictionary.is_object()) {
    const auto it = dictionary.find("subjects");
    // A missing key leaves the subjects unset, while a key holding null gives a list that is set
    // but empty.
    if (it != dictionary.end()) {
      // Subject id -> name, as a new list; anything but a dictionary gives no subjects.
      ZQVClassSubjects::List list;
      if (it->is_object()) {
        for (const auto& [id, name] : it->items()) {
          ZQVTeacherSubjectModel subject;
          subject.subjectId = id;
          subject.subjectName = name.is_string() ? name.get<std::string>() : sys::describe(name);
          list.push_back(std::move(subject));
        }
      }
      // Replaces the pointer and does not edit the old list, so records sharing that list keep
      // their subjects.
      subjects = std::move(list);
    }
  }
  read("clsAppInstalledCount", clsAppInstalledCount);
  read("userCount", userCount);
  read("groupId", groupId);
  read("imGroupId", imGroupId);
  read("isChargeUser", isChargeUser);
  read("chargeTeacherUserId", chargeTeacherUserId);
  read("grade", grade);
  fillUp();
}

std::shared_ptr<ZQVClassInfoModel> ZQVClassInfoModel::initDictionary(const sys::Json& dictionary) {
  auto model = std::make_shared<ZQVClassInfoModel>();
  model->readDictionary(dictionary, true);
  return model;
}

std::shared_ptr<ZQVClassInfoModel> ZQVClassInfoModel::initWithDictionary(const sys::Json& dictionary) {
  auto model = std::make_shared<ZQVClassInfoModel>();
  model->readDictionary(dictionary, false);
  return model;
}

std::shared_ptr<ZQVClassInfoModel> ZQVClassInfoModel::initWithClassModel(const ZQVClassInfoModel& source) {
  auto copy = std::make_shared<ZQVClassInfoModel>(source);
  copy->avatar.reset();
  copy->fillUp();
  return copy;
}

void ZQVClassInfoModel::fillUp() {
  using class_info_model_detail::fillText;
  fillText(className, "0");
  fillText(auth, "0");
  fillText(clsAppInstalledCount, "0");
  fillText(userCount, "0");
}
