#pragma once
#include <compare>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "accounts/ZQVTeacherSubjectModel.h"
#include "sys/JsonFwd.h"

// A text of a class that a reply may leave out: unset until something is assigned, the empty
// text included, so that filling up tells "not sent" from "sent empty". The text is changed only
// by assigning a whole new one, which always marks it set.
class ZQVClassText {
 public:
  ZQVClassText() = default;
  explicit ZQVClassText(std::string text) : text_(std::move(text)), set_(true) {}
  // A literal converts, so that a choice between the text and a literal stays a class text.
  ZQVClassText(const char* text) : ZQVClassText(std::string(text)) {}
  ZQVClassText& operator=(std::string text) {
    text_ = std::move(text);
    set_ = true;
    return *this;
  }
  ZQVClassText& operator=(const char* text) { return *this = std::string(text); }
  bool isSet() const { return set_; }

  const std::string& str() const { return text_; }
  operator const std::string&() const { return text_; }
  operator std::string_view() const { return text_; }
  bool empty() const { return text_.empty(); }
  std::size_t size() const { return text_.size(); }
  const char* c_str() const { return text_.c_str(); }

  friend bool operator==(const ZQVClassText& a, const ZQVClassText& b) { return a.text_ == b.text_; }
  friend bool operator==(const ZQVClassText& a, const std::string& b) { return a.text_ == b; }
  friend bool operator==(const ZQVClassText& a, const char* b) { return a.text_ == b; }
  friend std::strong_ordering operator<=>(const ZQVClassText& a, const ZQVClassText& b) { return a.text_ <=> b.text_; }
  friend std::string operator+(const ZQVClassText& a, const std::string& b) { return a.text_ + b; }
  friend std::string operator+(const ZQVClassText& a, const char* b) { return a.text_ + b; }
  friend std::string operator+(const std::string& a, const ZQVClassText& b) { return a + b.text_; }
  friend std::string operator+(const char* a, const ZQVClassText& b) { return a + b.text_; }

 private:
  std::string text_;
  bool set_ = false;
};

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
  ZQVClassText className;
  std::string classCode;
  std::optional<std::string> avatar;
  std::string schoolId;
  std::string schoolName;
  std::string groupId;
  std::string imGroupId;
  ZQVClassText auth;
  std::string classSeq;
  std::string classStuCount;
  ZQVClassSubjects subjects;  // in the order the reply gave them
  ZQVClassText clsAppInstalledCount;
  ZQVClassText userCount;
  std::string isChargeUser;
  std::string chargeTeacherUserId;
  std::string grade;

 private:
  void readDictionary(const sys::Json& dictionary, bool withAvatar);
};
