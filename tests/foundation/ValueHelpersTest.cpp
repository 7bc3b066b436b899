/*
 * Checks the helpers that turn loosely typed JSON values into text, integers, containers, colours
 * and archives. Most tests walk a table of inputs with expected results through a helper, so
 * covering a new input means adding a row. The tables concentrate on the odd kinds, such as null,
 * a missing key, a wrong type or a number out of range, where a helper answers with a default
 * instead of failing. The tests share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include <limits>

#include "foundation/ValueExtensions.h"
#include "foundation/ValueText.h"
#include "foundation/ZQVBaseModel.h"
#include "foundation/ZQVColorUtil.h"
#include "foundation/ZQVObjectUtil.h"
#include "sys/Json.h"

using sys::Json;

namespace {

// A result counts as text or as a whole number, a message as text alone. So 2 gives "2" as a
// result, while 1.5 as a result and 3 as a message both give empty text, the same answer as for
// null or an absent key.
TEST(ReplyText, ResultAndMessageReadOnlyTheKindsTheServiceSends) {
  struct Case {
    const char* name;
    Json reply;
    std::string result, message;
  };
  // 18446744073709551615 is 2^64 - 1, which does not fit a signed 64-bit integer. It must be
  // printed from its unsigned form, since a detour through long long would change the digits.
  const Case cases[] = {
      {"texts", {{"result", "1"}, {"msg", "好"}}, "1", "好"},
      {"integer result", {{"result", 2}, {"msg", ""}}, "2", ""},
      {"negative result", {{"result", -1}}, "-1", ""},
      {"integer past the signed range", {{"result", 18446744073709551615ULL}}, "18446744073709551615", ""},
      {"fraction result, number message", {{"result", 1.5}, {"msg", 3}}, "", ""},
      {"null and true", {{"result", nullptr}, {"msg", true}}, "", ""},
      {"missing keys", Json::object(), "", ""},
      {"no dictionary", Json::array({1}), "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(replyResultText(c.reply), c.result);
    EXPECT_EQ(replyMessageText(c.reply), c.message);
  }
}

// "result" and "pageIndex" come from the service in any JSON kind; numbers past the integer's range
// read as its limits (converting them directly is undefined behaviour).
TEST(ReplyText, IntegerValueOfEveryKindStaysInRange) {
  constexpr long long kMax = std::numeric_limits<long long>::max();
  constexpr long long kMin = std::numeric_limits<long long>::min();
  struct Case {
    const char* name;
    Json value;
    long long expected;
  };
  // Fractions are cut towards zero, so -1.9 gives -1 and not -2. The double 9223372036854775808.0
  // is 2^63, one above kMax, and has to be caught before conversion; its negative is exactly kMin
  // and fits. Text is read up to its first non-digit, so "12abc" gives 12. A bool gives 0 even
  // when it is true.
  const Case cases[] = {
      {"integer", Json(2), 2},
      {"negative", Json(-7), -7},
      {"fraction", Json(1.9), 1},
      {"negative fraction", Json(-1.9), -1},
      {"huge float", Json::parse("1e300"), kMax},
      {"huge negative float", Json::parse("-1e300"), kMin},
      {"just past the top", Json(9223372036854775808.0), kMax},
      {"lowest integer as float", Json(-9223372036854775808.0), kMin},
      {"large unsigned", Json(18446744073709551615ULL), kMax},
      {"text", Json("12abc"), 12},
      {"huge text", Json("99999999999999999999999"), kMax},
      {"null", Json(), 0},
      {"bool", Json(true), 0},
      {"list", Json::array({1}), 0},
  };
  for (const auto& c : cases) EXPECT_EQ(integerValueOf(c.value), c.expected) << c.name;
}

// What the elements are does not matter: a list holding 0 and a dictionary holding null both count
// as filled. Non-empty text does not count, because it is no container.
TEST(ReplyText, HoldsElementsOnlyForAFilledListOrDictionary) {
  EXPECT_TRUE(holdsElements(Json::array({0})));
  EXPECT_TRUE(holdsElements(Json::object({{"k", nullptr}})));
  for (const Json& value : {Json::array(), Json::object(), Json("abc"), Json(1), Json()})
    EXPECT_FALSE(holdsElements(value)) << value.dump();
}

// One input with the answers of the three converters. The expected values are Json rather than
// std::string because null and containers pass through even the text converter unchanged.
struct ConvertCase {
  const char* name;
  std::optional<Json> input;  // nothing = missing value
  Json string;
  Json array;
  Json dictionary;
};

// A missing value becomes the empty value of the requested type, whereas an explicit null stays
// null. Beyond that the list and dictionary converters return their input as it is, without
// checking its kind; the text converter also turns numbers and true into text, so 3.0 becomes "3"
// and true becomes "1".
TEST(BaseModel, ConvertsEveryJsonKind) {
  const Json arr = Json::array({1, "a"});
  const Json obj = Json::object({{"k", 1}});
  const ConvertCase cases[] = {
      {"missing", std::nullopt, "", Json::array(), Json::object()},
      {"text", Json("abc"), "abc", "abc", "abc"},
      {"integer", Json(12), "12", 12, 12},
      {"negative", Json(-7), "-7", -7, -7},
      {"fraction", Json(1.5), "1.5", 1.5, 1.5},
      {"whole double", Json(3.0), "3", 3.0, 3.0},
      {"true", Json(true), "1", true, true},
      {"null", Json(nullptr), nullptr, nullptr, nullptr},
      {"array", std::make_optional(arr), arr, arr, arr},
      {"dictionary", std::make_optional(obj), obj, obj, obj},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A null pointer stands for a missing value. It differs from a pointer to a JSON null, which
    // the "null" row covers.
    const Json* in = c.input ? &*c.input : nullptr;
    EXPECT_EQ(ZQVBaseModel::convertToString(in), c.string);
    EXPECT_EQ(ZQVBaseModel::convertToArray(in), c.array);
    EXPECT_EQ(ZQVBaseModel::convertToDictionary(in), c.dictionary);
  }
}

TEST(BaseModel, ReadsKeysOfADictionary) {
  const Json reply = {{"id", 42}, {"name", nullptr}};
  EXPECT_EQ(ZQVBaseModel::convertToString(reply, "id"), "42");
  EXPECT_EQ(ZQVBaseModel::convertToString(reply, "absent"), "");
  EXPECT_TRUE(ZQVBaseModel::convertToString(reply, "name").is_null());
  // A lookup in something that is not a dictionary behaves like an absent key and gives the empty
  // default.
  EXPECT_EQ(ZQVBaseModel::convertToArray(Json("not a dictionary"), "id"), Json::array());
}

// The rejected words are matched exactly, with no trimming and no case folding: "null" is invalid,
// while "NULL" and "null " pass, as does a single space.
TEST(ObjectUtil, ValidString) {
  const std::pair<const char*, bool> cases[] = {
      {"", false}, {"null", false}, {"(null)", false}, {"NULL", true}, {" ", true}, {"abc", true}, {"null ", true},
  };
  for (const auto& [text, valid] : cases) EXPECT_EQ(ZQVObjectUtil::isValidString(text), valid) << '"' << text << '"';
}

// One character outside the range makes the whole text fail, as "张a" shows, and empty text is not
// Chinese either.
TEST(ValueExtensions, ChineseText) {
  EXPECT_TRUE(isChinese("张三"));
  EXPECT_FALSE(isChinese(""));
  EXPECT_FALSE(isChinese("张a"));
  EXPECT_FALSE(isChinese("龦"));  // U+9FA6, past the range
}

TEST(ValueExtensions, ArchiveRoundTripKeepsKindsAndOrder) {
  // The keys z, a, m are deliberately out of alphabetical order, so an archive that sorted them
  // would give a different dump.
  const Json value = {{"z", 1}, {"a", Json::array({"x", nullptr, 2.5})}, {"m", Json::object({{"k", true}})}};
  auto back = toObj(toData(value));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->dump(), value.dump());
  EXPECT_EQ(toObj(toData(Json("text"))), Json("text"));
  // Bytes that are no archive, and no bytes at all, give an empty result.
  EXPECT_FALSE(toObj({0xff, 0x00, 0x13}));
  EXPECT_FALSE(toObj({}));
}

TEST(ValueExtensions, UrlStringAndJsonString) {
  EXPECT_EQ(toUrlString(Json::object()), "");
  EXPECT_EQ(toUrlString(Json{{"a", "1"}}), "a=1");
  // Pairs keep the order in which they were written, b before a, and the space in "x y" is not
  // escaped.
  EXPECT_EQ(toUrlString(Json{{"b", 2}, {"a", "x y"}}), "b=2&a=x y");
  // Parsing the text back lets the test accept the slash written either plain or escaped.
  EXPECT_EQ(Json::parse(toJSONString(Json{{"a", "/"}})), (Json{{"a", "/"}}));
}

TEST(ValueExtensions, ExtraInfoIsAbsentUntilSet) {
  ZQVExtraInfo holder;
  EXPECT_FALSE(holder.extraInfo());
  const Json info{{"classInfo", "c1"}};
  holder.setExtraInfo(&info);
  EXPECT_EQ((*holder.extraInfo())["classInfo"], "c1");
}

}  // namespace

namespace {

// Surrounding white space is dropped, then an optional 0x, then an optional #, and exactly six hex
// digits must remain. "0X#31adda" passes, but "#0X31adda" loses just the # and is left with eight
// characters, so it reads as black.
TEST(ColorUtil, HexTextsGiveTheirColourAndAnythingElseBlack) {
  const ui::Color teal = ui::Color::rgb255(0x31, 0xad, 0xda);
  const ui::Color black = ui::Color::black();
  const std::pair<const char*, ui::Color> cases[] = {
      {"31adda", teal},       {"31ADDA", teal},     {"#31adda", teal},      {"0x31adda", teal},
      {"0X#31adda", teal},    {" \n31adda\t ", teal}, {"31add", black},     {"31adda0", black},
      {"#31add", black},      {"", black},          {"0x31add", black},     {"31adzz", black},
      {"#0X31adda", black},   {"31 ada", black},
  };
  for (const auto& [text, colour] : cases) EXPECT_EQ(ZQVColorUtil::colorFromHexRGB(text), colour) << '"' << text << '"';
}

TEST(ColorUtil, ComponentsAndPalette) {
  // The components run from 0 to 255 and are divided by 255, so 127.5 becomes 0.5.
  EXPECT_EQ(ZQVColorUtil::colorFromR(255, 0, 127.5f), (ui::Color{1, 0, 0.5, 1}));
  const std::pair<ui::Color, const char*> palette[] = {
      {ZQVColorUtil::colorWithblue(), "31adda"},  {ZQVColorUtil::colorWithred(), "de3e3e"},
      {ZQVColorUtil::colorWithgreen(), "9ad000"}, {ZQVColorUtil::colorWithblueH(), "0a8bb5"},
      {ZQVColorUtil::colorWithredH(), "eb4b4b"},  {ZQVColorUtil::colorWithgreenH(), "8eb816"},
      {ZQVColorUtil::colorWithEqua(), "a6a5a7"},
  };
  for (const auto& [colour, hex] : palette) {
    const std::string code = hex;
    // Reads the i-th pair of hex digits: for "31adda", part(1) takes "ad", which is 173.
    const auto part = [&](int i) { return std::stoi(code.substr(2 * i, 2), nullptr, 16); };
    EXPECT_EQ(colour, ui::Color::rgb255(part(0), part(1), part(2))) << hex;
  }
  // Despite its name this returns a colour, with 0 in the first three components and 0.6 in the
  // fourth.
  EXPECT_EQ(ZQVColorUtil::colorWithCellHeight(), (ui::Color{0, 0, 0, 0.6}));
}

}  // namespace
