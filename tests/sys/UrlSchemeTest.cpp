// Schemes are read without case wherever an address is read.
#include <gtest/gtest.h>

#include <string>

#include "sys/Text.h"
#include "sys/UrlScheme.h"

namespace {

// The scheme comes back in lower case however it was written, and as an empty text when what
// stands before the first colon cannot be a scheme. For "/var/http:x" there is a colon, but the
// slash before it rules a scheme out.
TEST(UrlScheme, SchemesAreReadWithoutCase) {
  struct Case {
    const char* url;
    const char* scheme;
    bool web;
  } cases[] = {
      {"http://a.example/x", "http", true},
      {"HTTP://A.EXAMPLE/X", "http", true},
      {"Https://a.example", "https", true},
      {"hTTpS:", "https", true},
      {"TEL:10086", "tel", false},
      {"Tel:10086", "tel", false},
      {"telprompt:120", "telprompt", false},
      {"sms:10086?body=hi", "sms", false},
      {"MAILTO:a@b.example", "mailto", false},
      {"File:///tmp/a.png", "file", false},
      {"itms-services:///?action=download-manifest", "itms-services", false},
      {"a+b.c-d:x", "a+b.c-d", false},
      {"httpx://a.example", "httpx", false},
      {"http", "", false},                // no colon
      {"httpfoo/bar.png", "", false},     // a path, not an address
      {"/var/http:x", "", false},         // a path before the colon
      {":x", "", false},
      {"1http://a", "", false},           // a scheme begins with a letter
      {"ht tp://a", "", false},
      {"", "", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(sys::urlScheme(c.url), c.scheme) << c.url;
    EXPECT_EQ(sys::isWebAddress(c.url), c.web) << c.url;
    // Rows without a scheme are left out here, because asking for the empty scheme answers false,
    // as checked after the loop.
    if (*c.scheme) EXPECT_TRUE(sys::hasScheme(c.url, c.scheme)) << c.url;
  }
  // The whole scheme has to agree, so "te" does not pass for "tel". A text without a scheme does
  // not have the scheme "" either, although that is what urlScheme returns for it.
  EXPECT_FALSE(sys::hasScheme("tel:1", "te"));
  EXPECT_FALSE(sys::hasScheme("x", ""));
}

// Case is ignored in the scheme of either argument, so "HTTP:" and "Http:" both agree with
// "http:". From the colon on, "/QR/" and "/qr/" differ.
TEST(UrlScheme, AnAddressPrefixComparesItsSchemeWithoutCaseAndTheRestExactly) {
  struct Case {
    const char* text;
    const char* prefix;
    bool starts;
  } cases[] = {
      {"http://www.vavo.example/qr/login/abc", "http://www.vavo.example/qr/", true},
      {"HTTP://www.vavo.example/qr/login/abc", "http://www.vavo.example/qr/", true},
      {"http://www.vavo.example/qr/login/abc", "Http://www.vavo.example/qr/", true},
      {"http://www.vavo.example/QR/login/abc", "http://www.vavo.example/qr/", false},
      {"https://www.vavo.example/qr/login", "http://www.vavo.example/qr/", false},
      {"http://www.vavo.example/q", "http://www.vavo.example/qr/", false},
      {"http:", "http:", true},
      {"www.vavo.example/qr/a", "www.vavo.example/qr/", true},  // no scheme: compared exactly
      {"WWW.vavo.example/qr/a", "www.vavo.example/qr/", false},
      {"", "http://a", false},
  };
  for (const auto& c : cases) EXPECT_EQ(sys::hasAddressPrefix(c.text, c.prefix), c.starts) << c.text << " " << c.prefix;
}

// Decoding makes a single pass: in "%2541" the "%25" turns into "%", and the "%41" this forms is
// not decoded again into "A". An escape that is cut short or has no hex digits stays as written.
TEST(UrlScheme, PercentEscapesAreReadAsTheirBytes) {
  struct Case {
    const char* text;
    const char* decoded;
  } cases[] = {
      {"%E4%BD%A0%E5%A5%BD", "你好"}, {"a%20b", "a b"}, {"%41", "A"}, {"%4", "%4"},
      {"%zz1", "%zz1"},               {"100%", "100%"}, {"", ""},     {"%2541", "%41"},
  };
  for (const auto& c : cases) EXPECT_EQ(sys::percentDecode(c.text), c.decoded) << c.text;
}

}  // namespace
