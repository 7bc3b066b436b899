#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/ZQVBaseModel.h"
#include "sys/JsonFwd.h"

// One colleague of a signed-in teacher, as the colleague list reply ("/06/4") and the colleagues
// table carry one. Every value is text; a missing one is the empty text. A model made with no
// dictionary is empty: the teacher's contacts home uses one as the marker of its colleagues row.
class ZQVColleagueModel : public ZQVBaseModel {
 public:
  static constexpr const char* kNoName = "暂无姓名";

  std::string userId;
  std::string userType;
  std::string sex;
  std::string realName;
  std::string mobile;
  std::string avatar;
  std::string isImUser;  // a non-zero number: the colleague uses the app

  // Nothing when `dictionary` is not a dictionary; a missing or empty "realName" reads "暂无姓名".
  static std::shared_ptr<ZQVColleagueModel> initWithColleagueDic(const sys::Json& dictionary);
  // Nothing for a missing dictionary or one without keys.
  static std::shared_ptr<ZQVColleagueModel> colleagueWithDic(const sys::Json& dictionary);
  // The models of each element in order, skipping elements that give none; nothing for a missing or
  // empty array.
  static std::optional<std::vector<std::shared_ptr<ZQVColleagueModel>>> colleagueListWithArray(const sys::Json& array);
  // The section list of the models' rows ({"A": [rows]}, ..., {"#": [rows]}); nothing for an empty
  // list. Rows hold "userId", "userType", "sex", "name", "mobile", "headPic" and "isImUser".
  static std::optional<sys::Json> colleagueListWithColleagues(const std::vector<std::shared_ptr<ZQVColleagueModel>>& colleagues);
  // The row of one model.
  sys::Json rowDictionary() const;
};

using ZQVColleagues = std::vector<std::shared_ptr<ZQVColleagueModel>>;
