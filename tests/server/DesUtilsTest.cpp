#include <gtest/gtest.h>

#include <functional>

#include "ServerFixture.h"
#include "server/ZQVDesUtils.h"

namespace {

using Des = ZQVDesUtils;

class DesUtils : public ServerFixture {};

TEST_F(DesUtils, BlockFormVectors) {
  // Reference cipher texts made with the command-line DES of OpenSSL, key "mo729van".
  EXPECT_EQ(Des::encryptUseDES("hello"), "f65f4a4ca389c6b6");
  EXPECT_EQ(Des::encryptUseDES(""), "a7c2c376e9bab776");  // one block of padding
  EXPECT_EQ(Des::encryptUseDES("1234567")->size(), 16u);
  EXPECT_EQ(Des::encryptUseDES("12345678")->size(), 32u);
  EXPECT_EQ(Des::encryptUseDES("hello"), Des::encryptUseDES("hello"));
}

TEST_F(DesUtils, OnlyTheFirstEightKeyBytesCount) {
  EXPECT_EQ(Des::encryptUseDES("hello", "mo729van-anything"), "f65f4a4ca389c6b6");
  EXPECT_NE(Des::encryptUseDES("hello", "mo729vaX"), Des::encryptUseDES("hello"));
}

TEST_F(DesUtils, BlockFormRoundTrip) {
  const std::string text = R"({"userId":"u1","name":"王小明"})";
  const auto hex = Des::encryptUseDES(text);
  ASSERT_TRUE(hex);
  EXPECT_EQ(Des::decryptUseDES(*hex), text);
  std::string upper = *hex;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  EXPECT_EQ(Des::decryptUseDES(upper), text);
  EXPECT_FALSE(Des::decryptUseDES(*hex, "otherkey"));  // wrong key: bad padding or no UTF-8
  EXPECT_FALSE(Des::decryptUseDES("abcd"));            // not a whole block
}

// The block form notes each cipher run on the console, success or failure.
TEST_F(DesUtils, BlockFormLogsEachRun) {
  const auto hex = Des::encryptUseDES("hello");
  ASSERT_TRUE(hex);
  struct Case {
    std::function<void()> run;
    const char* line;
  };
  const Case cases[] = {
      {[] { Des::encryptUseDES("hello"); }, "DES加密成功\n"},
      {[&] { Des::decryptUseDES(*hex); }, "DES解密成功\n"},
      {[&] { Des::decryptUseDES(*hex, "otherkey"); }, "DES解密失败\n"},
      {[] { Des::decryptUseDES("abcd"); }, "DES解密失败\n"},
  };
  for (const auto& c : cases) {
    testing::internal::CaptureStderr();
    c.run();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.line);
  }
}

TEST_F(DesUtils, ChainedFormVectorAndRoundTrip) {
  EXPECT_EQ(Des::encryptWithText(R"({"userId":"u1"})"), "IIN7Fi25Qzbu3crB/rCyDQ==");
  EXPECT_EQ(Des::decryptWithText("IIN7Fi25Qzbu3crB/rCyDQ=="), R"({"userId":"u1"})");
  EXPECT_EQ(Des::encrypt(Des::encrypt("家校通", 0, "k1234567"), 1, "k1234567"), "家校通");
  EXPECT_EQ(Des::decryptWithText("not base64!"), "");
}

TEST_F(DesUtils, HexConversions) {
  EXPECT_EQ(Des::stringWithHexBytes2(std::string("\x00\x0f\xa0\xff", 4)), "000fa0ff");
  EXPECT_EQ(Des::parseHexToByteArray("000FA0ff"), std::string("\x00\x0f\xa0\xff", 4));
  EXPECT_EQ(Des::parseHexToByteArray("abc"), "\xab");  // the unpaired digit is ignored
  // The zero-terminated forms stop at the first zero byte and pad single digits.
  EXPECT_EQ(Des::parseByte2HexString("\x01\x0f\xa0\xff\0\x22"), "010fa0ff");
  EXPECT_EQ(Des::parseByteArray2HexString("\x01\x0f\xa0\xff\0\x22"), "010FA0FF");
  EXPECT_EQ(Des::parseByte2HexString(""), "");
}

}  // namespace
