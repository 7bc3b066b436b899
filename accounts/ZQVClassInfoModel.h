#pragma once
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "accounts/KnownText.h"
#include "accounts/ZQVTeacherSubjectModel.h"
#include "sys/JsonFwd.h"

// The subjects of a class: unset until given. Copies of a class share one list.
class ZQVClassSubjects {
 public:
  using List = std::vector<ZQVTeacherSubjectModel>;
  ZQVClassSubjects() = default;
  ZQVClassSubjects(List list) : list_(std::make_shared<List>(std::move(list))) {}
  bool isSet() const { return list_ != nullptr; }
  // The subjects; none while unset.
  const List& list() const;
  operator const List&() const { return list(); }
  List::const_iterator begin() const { return list().begin(); }
  List::const_iterator end() const { return list().end(); }
  std::size_t size() const { return list().size(); }
  bool empty() const { return list().empty(); }
  const ZQVTeacherSubjectModel& operator[](std::size_t i) const { return list()[i]; }
  // Adds to the shared list (made on the first subject).
  void push_back(ZQVTeacherSubjectModel subject);
  // Whether both hold the very same list.
  bool sharesListWith(const ZQVClassSubjects& other) const { return list_ && list_ == other.list_; }

 private:
  std::shared_ptr<List> list_;
};

// A class as the server and the class table know it. Every value is kept as text, the way the
// server sends it: numbers become their decimal text and a JSON null "<null>".
class ZQVClassInfoModel {
 public:
  // A class dictionary of a reply, "avatar" included.
  static std::shared_ptr<ZQVClassInfoModel> initDictionary(const sys::Json& dictionary);
  // The same without "avatar" (the colleagues' class lists carry none worth keeping).
  static std::shared_ptr<ZQVClassInfoModel> initWithDictionary(const sys::Json& dictionary);
  // A copy of every field but the avatar; it shares the source's subjects.
  static std::shared_ptr<ZQVClassInfoModel> initWithClassModel(const ZQVClassInfoModel& source);

  // Gives every unset field its default: "0" for the name, the authorisation and both counts of
  // users, the empty text for the rest. A field sent empty stays empty; the avatar and the subjects
  // stay as they are.
  void fillUp();

  std::string classId;
  KnownText className;
  std::string classCode;
  std::optional<std::string> avatar;
  std::string schoolId;
  std::string schoolName;
  std::string groupId;
  std::string imGroupId;
  KnownText auth;
  std::string classSeq;
  std::string classStuCount;
  ZQVClassSubjects subjects;  // in the order the reply gave them
  KnownText clsAppInstalledCount;
  KnownText userCount;
  std::string isChargeUser;
  std::string chargeTeacherUserId;
  std::string grade;

 private:
  void readDictionary(const sys::Json& dictionary, bool withAvatar);
};
