/*
 * Checks how class, subject and area models turn dictionaries and direct assignments into fields.
 * The static readers take the dictionaries, and the expectations look at the resulting text, at
 * whether an optional value is present, and at the set or unset state that decides what fillUp may
 * replace. A table of cases covers the class reader; the later tests take up copying, subject
 * lists and the inheritance from province to area.
 */
#include <gtest/gtest.h>

#include <string>
#include <type_traits>

#include "accounts/ZQVClassInfoModel.h"
#include "classes/ZQVProvinceModel.h"
#include "sys/Json.h"

namespace {

using sys::Json;

// One dictionary and the exact text each field holds after reading. An empty string is a real
// expectation here, distinct from the default "0".
struct ClassCase {
  const char* name;
  Json dictionary;
  const char* classId;
  const char* className;
  const char* classStuCount;
  const char* auth;
  const char* userCount;
  const char* clsAppInstalledCount;
  std::vector<std::string> subjectIds;
};

TEST(ClassModel, ReadsEveryValueAsTextAndFillsDefaults) {
  const ClassCase cases[] = {
      {"empty", Json::object(), "", "0", "", "0", "0", "0", {}},
      {"numbers", Json{{"classId", 12}, {"classStuCount", 40}, {"userCount", 25}}, "12", "0", "40", "0", "25", "0", {}},
      {"nulls", Json{{"classId", nullptr}, {"className", nullptr}}, "<null>", "<null>", "", "0", "0", "0", {}},
      {"empty texts stay empty", Json{{"className", ""}, {"auth", ""}, {"userCount", ""}, {"clsAppInstalledCount", ""}},
       "", "", "", "", "", "", {}},
      {"texts", Json{{"classId", "7"}, {"className", "三年级(2)班"}, {"auth", "1"}, {"clsAppInstalledCount", "30"}},
       "7", "三年级(2)班", "", "1", "0", "30", {}},
      {"subjects in reply order", Json{{"subjects", {{"3", "英语"}, {"1", "语文"}}}}, "", "0", "", "0", "0", "0", {"3", "1"}},
      {"subjects not an object", Json{{"subjects", Json::array({"1"})}}, "", "0", "", "0", "0", "0", {}},
      {"not a dictionary", Json::array({1, 2}), "", "0", "", "0", "0", "0", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A missing key falls back to a default that differs by field: "" for classId and
    // classStuCount, "0" for className, auth and the two other counts. So {"classId": 12,
    // "userCount": 25} gives classId "12", userCount "25" and className "0".
    auto model = ZQVClassInfoModel::initDictionary(c.dictionary);
    EXPECT_EQ(model->classId, c.classId);
    EXPECT_EQ(model->className, c.className);
    EXPECT_EQ(model->classStuCount, c.classStuCount);
    EXPECT_EQ(model->auth, c.auth);
    EXPECT_EQ(model->userCount, c.userCount);
    EXPECT_EQ(model->clsAppInstalledCount, c.clsAppInstalledCount);
    // Comparing the ids as a sequence also checks their order: "3", "1" must not come out sorted.
    std::vector<std::string> ids;
    for (const auto& subject : model->subjects) ids.push_back(subject.subjectId);
    EXPECT_EQ(ids, c.subjectIds);
  }
}

TEST(ClassModel, OnlyThePlainReaderKeepsTheAvatarAndTheCopyLeavesItOut) {
  const Json dictionary{{"classId", "5"}, {"avatar", "http://a/p.png"}, {"userCount", "25"},
                        {"imGroupId", "g5"}, {"subjects", {{"1", "语文"}}}};
  auto plain = ZQVClassInfoModel::initDictionary(dictionary);
  ASSERT_TRUE(plain->avatar);
  EXPECT_EQ(*plain->avatar, "http://a/p.png");
  // The dictionary does hold an avatar, so its absence is down to this reader and not to the
  // input.
  EXPECT_FALSE(ZQVClassInfoModel::initWithDictionary(dictionary)->avatar);
  EXPECT_FALSE(ZQVClassInfoModel::initDictionary(Json::object())->avatar) << "no key, no avatar";

  auto copy = ZQVClassInfoModel::initWithClassModel(*plain);
  EXPECT_FALSE(copy->avatar);
  EXPECT_EQ(copy->userCount, "25");
  EXPECT_EQ(copy->imGroupId, "g5");
  ASSERT_EQ(copy->subjects.size(), 1u);
  EXPECT_EQ(copy->subjects[0].subjectName, "语文");
  // The copy holds the source's very list: a subject added to one shows in the other.
  EXPECT_TRUE(copy->subjects.sharesListWith(plain->subjects));
  copy->subjects.push_back({"3", "英语", std::nullopt});
  EXPECT_EQ(plain->subjects.size(), 2u);
}

TEST(ClassModel, SubjectsStayUnsetUnlessSentAndFillingUpKeepsWhatWasSent) {
  EXPECT_FALSE(ZQVClassInfoModel::initDictionary(Json::object())->subjects.isSet());
  EXPECT_TRUE(ZQVClassInfoModel::initDictionary(Json{{"subjects", Json::object()}})->subjects.isSet());

  ZQVClassInfoModel model;
  model.className = "";
  // auth was never assigned and gets its default here, whereas className was assigned an empty
  // text and must survive.
  model.fillUp();
  EXPECT_EQ(model.className, "") << "set empty, not unset";
  EXPECT_EQ(model.auth, "0");

  // The text changes only by assignment, which marks it set: no reference to the bare text is
  // handed out for writing.
  static_assert(!std::is_convertible_v<KnownText&, std::string&>);
  ZQVClassInfoModel sent;
  sent.userCount = std::string();
  sent.fillUp();
  EXPECT_TRUE(sent.userCount.isSet());
  EXPECT_EQ(sent.userCount, "");
  EXPECT_EQ(sent.clsAppInstalledCount, "0");
}

TEST(ClassModel, ASubjectReadFromADictionaryIsAlwaysTheEmptySubject) {
  // Both keys carry real values, yet the result has the defaults: id "", name "0", no status.
  auto subject = ZQVTeacherSubjectModel::initDictionary(Json{{"subjectId", "2"}, {"subjectName", "数学"}});
  EXPECT_EQ(subject.subjectId, "");
  EXPECT_EQ(subject.subjectName, "0");
  EXPECT_FALSE(subject.status);

  ZQVTeacherSubjectModel named{"2", ""};
  named.fillUp();
  EXPECT_EQ(named.subjectName, "") << "a name given empty stays empty";
}

TEST(ClassModel, AnAreaCarriesTheNamesOfItsCityAndProvince) {
  ZQVAreaModel area;
  area.provinceName = "浙江";
  area.cityName = "杭州";
  area.areaId = "330106";
  // Binding without a cast compiles only while an area derives publicly from a province.
  ZQVProvinceModel& asProvince = area;
  EXPECT_EQ(asProvince.provinceName, "浙江");
  EXPECT_EQ(static_cast<ZQVCityModel&>(area).cityName, "杭州");
}

}  // namespace
