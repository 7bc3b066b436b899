#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <utility>
#include <string>

#include "sys/Crypto.h"
#include "sys/CryptoLibrary.h"
#include "sys/Text.h"

namespace {

// The vectors were made with the openssl command line tool:
//   K=$(printf 'mo729van' | xxd -p); IV=$(printf '12345678' | xxd -p)
//   printf '%s' '<text>' | openssl enc -des-ecb -K $K -provider legacy -provider default | base64 -w0
//   printf '%s' '<text>' | openssl enc -des-cbc -K $K -iv $IV -provider legacy -provider default | base64 -w0
// The key text is longer than 8 bytes on purpose: only its first 8 bytes count.
constexpr const char* kKey = "mo729vane#pebbling#orb";
constexpr const char* kIv = "12345678";

struct DesCase {
  const char* plain;
  const char* ecb;  // Base64
  const char* cbc;  // Base64
};
const DesCase kDesCases[] = {
    {"hello, 世界", "w8fdg9/E14zCt4tE4giRsA==", "0FNNZZqusCNmz1hQIcrBLA=="},
    {"", "p8LDdum6t3Y=", "hzgAknpAgtA="},                                  // a whole block of padding
    {"12345678", "kL2n4qRoLnqnwsN26bq3dg==", "kXc8788HIFZsrUN9fRncVQ=="},  // one block and a padding block
};

TEST(CryptoTest, DesMatchesKnownVectorsBothWays) {
  ASSERT_TRUE(sys::desAvailable());
  for (const auto& c : kDesCases) {
    EXPECT_EQ(sys::base64Encode(sys::desEcbEncrypt(c.plain, kKey).value_or("?")), c.ecb) << c.plain;
    EXPECT_EQ(sys::base64Encode(sys::desCbcEncrypt(c.plain, kKey, kIv).value_or("?")), c.cbc) << c.plain;
    EXPECT_EQ(sys::desEcbDecrypt(sys::base64Decode(c.ecb).value(), kKey), c.plain);
    EXPECT_EQ(sys::desCbcDecrypt(sys::base64Decode(c.cbc).value(), kKey, kIv), c.plain);
  }
}

TEST(CryptoTest, ShortDesKeyIsFilledWithZeroBytes) {
  // printf 'pad me' | openssl enc -des-ecb -K 6162630000000000 -provider legacy -provider default | base64
  EXPECT_EQ(sys::base64Encode(sys::desEcbEncrypt("pad me", "abc").value_or("?")), "hfbPy+sSZeQ=");
}

TEST(CryptoTest, BadDesInputIsNothingNotACrash) {
  const std::string cipher = sys::base64Decode("w8fdg9/E14zCt4tE4giRsA==").value();
  EXPECT_FALSE(sys::desEcbDecrypt(cipher.substr(0, 7), kKey));       // not whole blocks
  EXPECT_FALSE(sys::desEcbDecrypt("", kKey));                         // no block at all
  EXPECT_FALSE(sys::desEcbDecrypt(cipher, "wrongkey"));               // garbage padding
  EXPECT_FALSE(sys::desCbcEncrypt("x", kKey, "short"));               // vector of the wrong size
  EXPECT_FALSE(sys::desCbcDecrypt(cipher, kKey, "123456789"));
}

TEST(CryptoTest, Base64RoundTripsAndRejectsMalformedText) {
  // Made with: printf '%s' '<text>' | base64 -w0
  struct Case {
    std::string bytes;
    const char* text;
  } cases[] = {
      {"", ""},          {"f", "Zg=="},       {"fo", "Zm8="},          {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}, {"张三", "5byg5LiJ"},
      {std::string("\0\xff\x10", 3), "AP8Q"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(sys::base64Encode(c.bytes), c.text);
    EXPECT_EQ(sys::base64Decode(c.text), c.bytes) << c.text;
  }
  // 80 bytes encode without line breaks.
  EXPECT_EQ(sys::base64Encode(std::string(80, 'a')).find('\n'), std::string::npos);
  for (const char* bad : {"Zg=", "Zg", "Z===", "Zm9v\n", "Zm 9v", "Zm9*", "Zg==Zg==", "=Zg="}) {
    EXPECT_FALSE(sys::base64Decode(bad)) << bad;
  }
}

TEST(CryptoTest, HexRoundTripsInEitherCase) {
  EXPECT_EQ(sys::hexEncode(std::string("\x00\x1f\xab\xff", 4)), "001fabff");
  EXPECT_EQ(sys::hexDecode("001FabfF"), std::string("\x00\x1f\xab\xff", 4));
  EXPECT_EQ(sys::hexDecode(""), "");
  EXPECT_FALSE(sys::hexDecode("abc"));
  EXPECT_FALSE(sys::hexDecode("zz"));
}

}  // namespace

namespace {

TEST(CryptoDeathTest, WithoutTheLegacyProviderDesIsNothingAndTheRestWorks) {
  // A fresh process, so the providers are loaded under the changed module folder.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        setenv("OPENSSL_MODULES", "/nonexistent", 1);
        const bool ok = !sys::desAvailable() && !sys::desEcbEncrypt("x", kKey) && !sys::desCbcDecrypt("12345678", kKey, kIv) &&
                        sys::base64Encode("foo") == "Zm9v";
        std::exit(ok ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace

namespace {

// libcrypto is opened by name on first use. Where it cannot be, every call that needs it answers
// nothing (no crash), stderr says why once, and the calls work again once it is found.
TEST(CryptoLibraryTest, WithoutTheLibraryEachCallAnswersNothing) {
  struct PutBack {
    ~PutBack() { sys::setCryptoLibraryFile(std::nullopt); }
  } putBack;
  const std::pair<const char*, std::function<bool()>> answersSomething[] = {
      {"base64Encode", [] { return !sys::base64Encode("foo").empty(); }},
      {"base64Decode", [] { return sys::base64Decode("Zm9v").has_value(); }},
      {"desEcbEncrypt", [] { return sys::desEcbEncrypt("x", kKey).has_value(); }},
      {"desAvailable", [] { return sys::desAvailable(); }},
      {"randomBytes", [] { return sys::randomBytes(8).has_value(); }},
      {"md5Hex", [] { return !sys::md5Hex("foo").empty(); }},
  };
  sys::setCryptoLibraryFile("/nonexistent/libcrypto.so.3");
  testing::internal::CaptureStderr();
  for (const auto& [name, call] : answersSomething) EXPECT_FALSE(call()) << name;
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("/nonexistent/libcrypto.so.3 cannot be loaded"), std::string::npos) << said;
  EXPECT_EQ(said.find("cannot be loaded"), said.rfind("cannot be loaded")) << said;

  sys::setCryptoLibraryFile(std::nullopt);
  for (const auto& [name, call] : answersSomething) EXPECT_TRUE(call()) << name;
  EXPECT_EQ(sys::base64Encode("foo"), "Zm9v");
  EXPECT_EQ(sys::md5Hex("foo"), "acbd18db4cc2f85cedef654fccc4a4d8");
}

}  // namespace
