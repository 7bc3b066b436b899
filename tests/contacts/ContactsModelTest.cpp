/*
 * Builds contact models through each factory and compares all eight optional fields with a table
 * of expected values. The models are made while the table is initialised, then one loop checks
 * them under a trace naming the case. Empty and absent are different results here: null JSON gives
 * "" for the texts and no flags, while copying a null pointer leaves every field without a value.
 */
#include <gtest/gtest.h>

#include "contacts/ZQVContactsModel.h"
#include "sys/Json.h"

using sys::Json;

namespace {

using Text = std::optional<std::string>;
using Flag = std::optional<bool>;

struct Fields {
  Text name, headPic, mobile, subjects, userId, userType;
  Flag isAppUser, isHeadMaster;
};

void expectFields(const ZQVContactsModel& m, const Fields& f) {
  EXPECT_EQ(m.name, f.name);
  EXPECT_EQ(m.headPic, f.headPic);
  EXPECT_EQ(m.mobile, f.mobile);
  EXPECT_EQ(m.subjects, f.subjects);
  EXPECT_EQ(m.userId, f.userId);
  EXPECT_EQ(m.userType, f.userType);
  EXPECT_EQ(m.isAppUser, f.isAppUser);
  EXPECT_EQ(m.isHeadMaster, f.isHeadMaster);
}

TEST(ContactsModel, EachConstructorKeepsItsKeyMapping) {
  // The id is a JSON number above the signed 64-bit range but within the unsigned one, and must
  // come out as text digit for digit. The "G" in the data must lose to the argument "T", and
  // isAppUser 1 must read as true.
  const Json member = Json::parse(
      R"({"name":"张老师","headPic":"http://h/1.png","isAppUser":1,"isHeadMaster":false,"userId":12345678901234567890,"userType":"G"})");
  ZQVContactsModel source = ZQVContactsModel::initDictionary(member, "T");
  // With mobile absent in the source, the copy case shows that initObject turns a missing text
  // into "".
  source.mobile = std::nullopt;
  struct Case {
    const char* what;
    ZQVContactsModel made;
    Fields wanted;
  } cases[] = {
      {"init", ZQVContactsModel{}, {"", "", "", "", "", "", {}, {}}},
      {"member, numeric id, type from the argument", ZQVContactsModel::initDictionary(member, "T"),
       {"张老师", "http://h/1.png", "", "", "12345678901234567890", "T", true, false}},
      {"member, id as text, no flags",
       ZQVContactsModel::initDictionary(Json{{"userId", "12"}, {"mobile", "138"}, {"subjects", "语文"}}, "S"),
       {"", "", "138", "语文", "12", "S", {}, {}}},
      {"member from nothing", ZQVContactsModel::initDictionary(Json(), "T"), {"", "", "", "", "", "", {}, {}}},
      {"notice sender", ZQVContactsModel::initNoticeDictionary(Json{{"sendUserId", "20009"}, {"sendUserName", "王老师"}}),
       {"王老师", "", "", "", "20009", "", {}, {}}},
      {"notice from nothing", ZQVContactsModel::initNoticeDictionary(Json()), {"", "", "", "", "", "", {}, {}}},
      {"copy, filled up", ZQVContactsModel::initObject(&source),
       {"张老师", "http://h/1.png", "", "", "12345678901234567890", "T", true, false}},
      {"copy of nothing", ZQVContactsModel::initObject(nullptr), {{}, {}, {}, {}, {}, {}, {}, {}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    expectFields(c.made, c.wanted);
  }
}

}  // namespace
