#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "sys/Json.h"
#include "sys/Text.h"

namespace {

using sys::Json;

// --- UTF-16 lengths and ranges ---

TEST(TextTest, Utf16LengthCountsCodeUnits) {
  struct Case {
    const char* text;
    std::size_t length;
  } cases[] = {
      {"", 0},          {"abc", 3},       {"张三", 2},       {"😀", 2},  // a face is a surrogate pair
      {"a😀b", 4},      {"👍🏽", 4},         {"é", 1},          {"\xff", 1},  // a stray byte counts as one unit
      {"中文😀abc", 7},
  };
  for (const auto& c : cases) EXPECT_EQ(sys::utf16Length(c.text), c.length) << c.text;
}

TEST(TextTest, Utf16RangesKeepWholeCharacters) {
  struct Case {
    const char* text;
    std::size_t location, length;
    const char* substring;
  } cases[] = {
      {"张三李四", 1, 2, "三李"},
      {"abc", 1, 100, "bc"},        // clamped at the end
      {"abc", 5, 1, ""},            // starts past the end
      {"a😀b", 0, 2, "a"},          // would end inside the face: the half is left out
      {"a😀b", 2, 2, "b"},          // would start inside the face
      {"a😀b", 1, 2, "😀"},
      {"a😀b", 2, 0, ""},
      {"😀😀", 1, 2, ""},           // both ends inside faces
      {"😀😀", 0, SIZE_MAX, "😀😀"},  // no overflow of location + length
  };
  for (const auto& c : cases) {
    EXPECT_EQ(sys::utf16Substring(c.text, c.location, c.length), c.substring)
        << c.text << " " << c.location << "," << c.length;
  }
}

TEST(TextTest, Utf16ReplaceEditsTheRange) {
  struct Case {
    const char* text;
    std::size_t location, length;
    const char* replacement;
    const char* result;
  } cases[] = {
      {"张三", 1, 1, "四", "张四"},
      {"abc", 3, 0, "d", "abcd"},      // append
      {"abc", 9, 0, "d", "abcd"},      // past the end appends
      {"a😀b", 1, 2, "", "ab"},        // deleting a face takes both halves
      {"a😀b", 1, 1, "x", "ax😀b"},    // half a face is never cut out
      {"a😀b", 2, 0, "x", "a😀xb"},    // an insertion inside a face goes after it
  };
  for (const auto& c : cases) {
    EXPECT_EQ(sys::utf16Replace(c.text, c.location, c.length, c.replacement), c.result)
        << c.text << " " << c.location << "," << c.length;
  }
}

// --- "%@" ---

TEST(TextTest, DescribeFormatsEveryKindAsPercentAt) {
  struct Case {
    Json value;
    const char* text;
  } cases[] = {
      {Json("张三"), "张三"},
      {Json(""), ""},
      {Json(42), "42"},
      {Json(-7), "-7"},
      {Json(18446744073709551615ull), "18446744073709551615"},
      {Json(1.5), "1.5"},
      {Json(0.1), "0.1"},
      {Json(100.0), "100"},
      {Json(-2.25), "-2.25"},
      {Json(true), "1"},
      {Json(false), "0"},
      {Json(nullptr), "<null>"},
      {Json::array(), "(\n)"},
      {Json::array({1, "a b", 2.5}), "(\n    1,\n    \"a b\",\n    2.5\n)"},
      {Json{{"id", 7}, {"name", "x"}}, "{\n    id = 7;\n    name = x;\n}"},
      {Json{{"list", Json::array({true})}}, "{\n    list = (\n        1\n    );\n}"},
  };
  for (const auto& c : cases) EXPECT_EQ(sys::describe(c.value), c.text) << c.value.dump();
  EXPECT_EQ(sys::describeOptional(std::nullopt), "(null)");
  EXPECT_EQ(sys::describeOptional(Json(3)), "3");
}

// --- Leading numbers ---

TEST(TextTest, IntValueReadsTheLeadingInteger) {
  struct Case {
    const char* text;
    int value;
  } cases[] = {
      {"12abc", 12},
      {"  -3", -3},
      {"abc", 0},
      {"", 0},
      {"+15", 15},
      {"\t\n 8 9", 8},
      {"-", 0},
      {"1.9", 1},
      {"０１", 0},  // full-width digits are not digits here
      {"2147483647", INT_MAX},
      {"2147483648", INT_MAX},
      {"99999999999999999999999", INT_MAX},
      {"-2147483648", INT_MIN},
      {"-99999999999", INT_MIN},
  };
  for (const auto& c : cases) EXPECT_EQ(sys::intValue(c.text), c.value) << c.text;
  EXPECT_EQ(sys::integerValue("9223372036854775807"), LLONG_MAX);
  EXPECT_EQ(sys::integerValue("99999999999999999999"), LLONG_MAX);
  EXPECT_EQ(sys::integerValue("-9223372036854775808"), LLONG_MIN);
  EXPECT_EQ(sys::integerValue("99999999999"), 99999999999LL);
}

TEST(TextTest, DoubleValueReadsTheLeadingNumber) {
  struct Case {
    const char* text;
    double value;
  } cases[] = {
      {"1.5", 1.5},      {" -2.25kg", -2.25}, {".5", 0.5},  {"5.", 5.0},  {"1e3", 1000.0}, {"1e", 1.0},
      {"2E-2x", 0.02},   {"abc", 0.0},        {".", 0.0},   {"0x10", 0.0}, {"inf", 0.0},   {"+7", 7.0},
      {"1e-400", 0.0},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(sys::doubleValue(c.text), c.value) << c.text;
  EXPECT_TRUE(std::isinf(sys::doubleValue("1e400")));
  EXPECT_TRUE(std::isinf(sys::doubleValue("-1e400")) && sys::doubleValue("-1e400") < 0);
}

TEST(TextTest, BoolValueLooksAtTheFirstSignificantCharacter) {
  struct Case {
    const char* text;
    bool value;
  } cases[] = {
      {"YES", true}, {"yes", true}, {"true", true}, {"T", true},   {"1", true},   {"007", true}, {" +2", true},
      {"NO", false}, {"0", false},  {"", false},    {"false", false}, {"abc", false}, {"000", false},
  };
  for (const auto& c : cases) EXPECT_EQ(sys::boolValue(c.text), c.value) << c.text;
}

// --- "%f" and "%.0f" ---

TEST(TextTest, FormatFRoundsAsPrintfDoes) {
  struct Case {
    double value;
    int decimals;
    const char* text;
  } cases[] = {
      {1.5, 6, "1.500000"},
      {1772409600123.0, 6, "1772409600123.000000"},
      {0.1234565, 6, "0.123456"},  // the double is a little below the tie
      {0.5, 0, "0"},               // exact ties go to the even digit
      {1.5, 0, "2"},
      {2.5, 0, "2"},
      {3.5, 0, "4"},
      {2.5000001, 0, "3"},
      {-0.4, 0, "-0"},
      {-1.5, 0, "-2"},
  };
  for (const auto& c : cases) EXPECT_EQ(sys::formatF(c.value, c.decimals), c.text) << c.value;
  EXPECT_EQ(sys::formatF(2.0), "2.000000");
}

// --- MD5 ---

TEST(TextTest, Md5IsLowerCaseHexOfTheUtf8Bytes) {
  // Made with: printf '%s' '<text>' | openssl dgst -md5
  struct Case {
    const char* text;
    const char* digest;
  } cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"张三", "615db57aa314529aaa0fbe95b3e95bd3"},
      {"13800138000", "7945bd83237335e5376ff44d62e4f0ae"},
  };
  for (const auto& c : cases) EXPECT_EQ(sys::md5Hex(c.text), c.digest) << c.text;
}

// --- Regular expressions ---

TEST(TextTest, RegexMatchesTheWholeTextByCharacters) {
  struct Case {
    const char* text;
    const char* pattern;
    bool matches;
  } cases[] = {
      {"12345", "^[0-9]+$", true},
      {"12a45", "^[0-9]+$", false},
      {"12345", "[0-9]+", true},
      {"12345x", "[0-9]+", false},  // the whole text must match, anchors or not
      {"", "^[0-9]+$", false},
      {"张三", "^[\u4e00-\u9fa5]{2}$", true},  // each Chinese character counts as one
      {"张三丰", "^[\u4e00-\u9fa5]{2}$", false},
      {"张a", "^..$", true},
      {"😀", "^.$", true},  // so does a face
      {"13800138000", "^1[3-9][0-9]{9}$", true},
      {"23800138000", "^1[3-9][0-9]{9}$", false},
      {"Ab9", "^[[:alnum:]]+$", true},
      {"abc", "(", false},  // an invalid pattern matches nothing
  };
  for (const auto& c : cases) EXPECT_EQ(sys::regexMatches(c.text, c.pattern), c.matches) << c.text << " " << c.pattern;
}

TEST(TextTest, RegexSearchGivesTheFirstMatchInUtf16Units) {
  const auto match = sys::regexSearch("😀张三 13800138000 x", "1[0-9]{10}");
  ASSERT_TRUE(match);
  EXPECT_EQ(match->location, 5u);
  EXPECT_EQ(match->length, 11u);
  EXPECT_EQ(match->text, "13800138000");

  const auto chinese = sys::regexSearch("ab张三cd", "[\u4e00-\u9fa5]+");
  ASSERT_TRUE(chinese);
  EXPECT_EQ(chinese->location, 2u);
  EXPECT_EQ(chinese->text, "张三");

  EXPECT_FALSE(sys::regexSearch("abc", "[0-9]"));
  EXPECT_FALSE(sys::regexSearch("abc", "[z-a]"));
}

// --- Pinyin and collation ---

TEST(TextTest, PinyinIsUpperCaseWithoutTones) {
  struct Case {
    const char* text;
    const char* pinyin;
    const char* initial;
  } cases[] = {
      {"张三", "ZHANG SAN", "Z"},
      {"李四", "LI SI", "L"},
      {"绿", "LV", "L"},    // ü is written V
      {"女儿", "NV ER", "N"},
      {"王小明", "WANG XIAO MING", "W"},
      {"abc", "ABC", "A"},
      {"", "", ""},
      {"123", "123", ""},
      {"😀", "😀", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(sys::pinyin(c.text), c.pinyin) << c.text;
    EXPECT_EQ(sys::pinyinInitial(c.text), c.initial) << c.text;
  }
}

TEST(TextTest, ChineseCollationSortsByPinyin) {
  std::vector<std::string> names{"张三", "王五", "李四", "阿明", "赵六", "张三丰", "陈七"};
  sys::sortLocalized(names);
  // a, chen, li, wang, zhang, zhang san feng, zhao; code point order would differ entirely
  EXPECT_EQ(names, (std::vector<std::string>{"阿明", "陈七", "李四", "王五", "张三", "张三丰", "赵六"}));
  EXPECT_LT(sys::localizedCompare("李四", "张三"), 0);
  EXPECT_GT(sys::localizedCompare("张三", "李四"), 0);
  EXPECT_EQ(sys::localizedCompare("张三", "张三"), 0);
}

}  // namespace
