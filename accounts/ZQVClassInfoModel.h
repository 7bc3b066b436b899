#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "accounts/ZQVTeacherSubjectModel.h"
#include "sys/JsonFwd.h"

// A class as the server and the class table know it. Every value is kept as text, the way the
// server sends it: numbers become their decimal text and a JSON null "<null>".
class ZQVClassInfoModel {
 public:
  // A class dictionary of a reply, "avatar" included.
  static std::shared_ptr<ZQVClassInfoModel> initDictionary(const sys::Json& dictionary);
  // The same without "avatar" (the colleagues' class lists carry none worth keeping).
  static std::shared_ptr<ZQVClassInfoModel> initWithDictionary(const sys::Json& dictionary);
  // A copy of every field but the avatar.
  static std::shared_ptr<ZQVClassInfoModel> initWithClassModel(const ZQVClassInfoModel& source);

  // Gives every empty field its default: "0" for the name, the authorisation and both counts of
  // users, the empty text for the rest. The avatar and the subjects stay as they are.
  void fillUp();

  std::string classId;
  std::string className;
  std::string classCode;
  std::optional<std::string> avatar;
  std::string schoolId;
  std::string schoolName;
  std::string groupId;
  std::string imGroupId;
  std::string auth;
  std::string classSeq;
  std::string classStuCount;
  std::vector<ZQVTeacherSubjectModel> subjects;  // in the order the reply gave them
  std::string clsAppInstalledCount;
  std::string userCount;
  std::string isChargeUser;
  std::string chargeTeacherUserId;
  std::string grade;

 private:
  void readDictionary(const sys::Json& dictionary, bool withAvatar);
};
