/*
 * Checks a memo that parses JSON text and hands out the same value again for the same key and
 * bytes. Comparing the returned handles, not the JSON behind them, shows whether a text was parsed
 * anew. Earlier results stay in local variables so that old and new handles can be compared.
 */
#include <gtest/gtest.h>

#include <string>

#include "server/ParsedJsonMemo.h"
#include "sys/Json.h"

namespace {

using sys::Json;

TEST(ParsedJsonMemo, SameTextSameValueOtherTextParsedAnew) {
  ParsedJsonMemo memo(8, 1 << 20);
  const auto first = memo.parse("a", R"({"x":1})");
  EXPECT_EQ(*first, (Json{{"x", 1}}));
  EXPECT_EQ(memo.parse("a", R"({"x":1})"), first) << "the same bytes give the value already made";
  const auto changed = memo.parse("a", R"({"x":2})");
  EXPECT_EQ(*changed, (Json{{"x", 2}}));
  EXPECT_EQ(*first, (Json{{"x", 1}})) << "a value handed out never changes";
  EXPECT_NE(memo.parse("b", R"({"x":2})"), changed) << "keys do not share values";
  const char* notJson[] = {"{\"x\":", "", "[1] 2"};
  for (const char* text : notJson) EXPECT_TRUE(memo.parse("c", text)->is_discarded()) << text;
  // The length 4 is needed: built from the literal alone, the string would end at the NUL and be
  // the valid {}.
  EXPECT_TRUE(memo.parse("c", std::string("{}\0x", 4))->is_discarded()) << "a NUL inside is no JSON";
}

TEST(ParsedJsonMemo, ForgetsTheKeysUsedLongestAgo) {
  ParsedJsonMemo memo(2, 1 << 20);
  const auto a = memo.parse("a", "[1]");
  const auto b = memo.parse("b", "[2]");
  EXPECT_EQ(memo.parse("a", "[1]"), a);  // "a" used again: "b" is now the oldest
  memo.parse("c", "[3]");
  EXPECT_EQ(memo.parse("a", "[1]"), a);
  EXPECT_NE(memo.parse("b", "[2]"), b) << "forgotten, so parsed anew";

  ParsedJsonMemo small(8, 64);
  // 42 bytes, while a quarter of the 64-byte budget is 16, so this is not kept; the 3 bytes of [0]
  // below are.
  const std::string large = "[" + std::string(40, '1') + "]";
  const auto once = small.parse("big", large);
  EXPECT_NE(small.parse("big", large), once) << "texts over a quarter of the budget are not kept";
  const auto kept = small.parse("k", "[0]");
  small.forget("k");
  EXPECT_NE(small.parse("k", "[0]"), kept);
  const auto again = small.parse("k", "[0]");
  small.clear();
  EXPECT_NE(small.parse("k", "[0]"), again);
}

}  // namespace
