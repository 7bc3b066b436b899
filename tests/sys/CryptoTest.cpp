#include <gtest/gtest.h>

#include <cstdio>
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
  // Every byte value, at every place of a group of three, and texts of every length up to a few groups.
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  for (std::size_t length = 0; length <= all.size(); length += length < 16 ? 1 : 61) {
    for (std::size_t from = 0; from < 3; ++from) {
      const std::string bytes = all.substr(from, length);
      const std::string text = sys::base64Encode(bytes);
      EXPECT_EQ(text.size(), (bytes.size() + 2) / 3 * 4);
      EXPECT_EQ(sys::base64Decode(text), bytes) << text;
    }
  }
  // Made with: printf '\xfb\xff\xbf' | base64
  EXPECT_EQ(sys::base64Encode("\xfb\xff\xbf"), "+/+/");
  EXPECT_EQ(sys::base64Decode("+/+/"), "\xfb\xff\xbf");
  for (const char* bad : {"Zg=", "Zg", "Z===", "====", "Zm9v\n", "Zm 9v", "Zm9*", "Zg==Zg==", "=Zg=", "Zg=a",
                          "-_8=", "Zm9v===="}) {
    EXPECT_FALSE(sys::base64Decode(bad)) << bad;
  }
  EXPECT_FALSE(sys::base64Decode(std::string("Zm9\0", 4)));
  // What a padded last group leaves over is not looked at.
  EXPECT_EQ(sys::base64Decode("Zh=="), "f");
  EXPECT_EQ(sys::base64Decode("Zm9="), "fo");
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

// libcrypto is opened by name on first use. Where it cannot be, nothing stands in for it: each call
// that needs it stops the process with one line naming the library, before the call answers.
TEST(CryptoLibraryDeathTest, WithoutTheLibraryEachCallStopsTheProgramNamingIt) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::pair<const char*, std::function<void()>> calls[] = {
      {"md5Hex", [] { std::printf("%s", sys::md5Hex("foo").c_str()); }},
      {"randomBytes", [] { (void)sys::randomBytes(8); }},
      {"desEcbEncrypt", [] { (void)sys::desEcbEncrypt("x", kKey); }},
      {"desAvailable", [] { (void)sys::desAvailable(); }},
      {"requireCryptoLibrary", [] { sys::requireCryptoLibrary(); }},
  };
  for (const auto& [name, call] : calls) {
    SCOPED_TRACE(name);
    EXPECT_EXIT(
        {
          sys::setCryptoLibraryFile("/nonexistent/libcrypto.so.3");
          call();
          std::exit(0);
        },
        ::testing::ExitedWithCode(1),
        "vavo: the crypto library /nonexistent/libcrypto.so.3 cannot be loaded \\(.*\\): vavo cannot run without it");
  }
  // A library of that name that is not libcrypto stops it the same way.
  EXPECT_EXIT(
      {
        sys::setCryptoLibraryFile("libz.so.1");
        (void)sys::md5Hex("foo");
        std::exit(0);
      },
      ::testing::ExitedWithCode(1), "libz.so.1 cannot be loaded \\(it has no EVP_.*\\)");
}

// Base64 is written here: it works whether the library opens or not.
TEST(CryptoLibraryDeathTest, Base64NeedsNoLibrary) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        sys::setCryptoLibraryFile("/nonexistent/libcrypto.so.3");
        const bool ok = sys::base64Encode("foo") == "Zm9v" && sys::base64Decode("Zm9v") == "foo";
        std::exit(ok ? 0 : 2);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
