/*
 * Enciphers and deciphers short texts with DES in two forms. The block form goes through
 * hexadecimal and answers nothing on failure; the chained form goes through Base64 and answers an
 * empty text. Calls without a key take it from ServerSettings, and both forms cut it to its first
 * 8 bytes before the cipher sees it.
 */
#include "server/ZQVDesUtils.h"

#include <cctype>
#include <cstdio>

#include "server/ServerSettings.h"
#include "sys/Crypto.h"

namespace {

// One DES block of 8 bytes. Both sides must use the same vector, so changing it makes earlier
// chained texts unreadable.
constexpr const char* kVector = "90817263";

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 0;
}

bool isUtf8(const std::string& s) {
  std::size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    std::size_t n = 0;
    if (c < 0x80) {
      n = 0;
    } else if ((c & 0xE0) == 0xC0 && c >= 0xC2) {
      n = 1;
    } else if ((c & 0xF0) == 0xE0) {
      n = 2;
    } else if ((c & 0xF8) == 0xF0 && c <= 0xF4) {
      n = 3;
    } else {
      return false;
    }
    // i + n is the index of the character's last byte: a lead byte E4 (n = 2) at the start of a
    // 2-byte text gives 2 >= 2 and is refused as cut short.
    if (i + n >= s.size()) return false;
    for (std::size_t k = 1; k <= n; ++k) {
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    }
    i += n + 1;
  }
  return true;
}

void logLine(const char* text) { std::fprintf(stderr, "%s\n", text); }

// The key as the cipher takes it: its first 8 bytes.
std::string keyBytes(const std::string& key) { return key.substr(0, 8); }

}  // namespace

std::optional<std::string> ZQVDesUtils::encryptUseDES(const std::string& text) {
  return encryptUseDES(text, ServerSettings::desKey());
}

std::optional<std::string> ZQVDesUtils::encryptUseDES(const std::string& text, const std::string& key) {
  auto cipher = sys::desEcbEncrypt(text, keyBytes(key));
  if (!cipher) {
    logLine("DES加密失败");
    return std::nullopt;
  }
  logLine("DES加密成功");
  return stringWithHexBytes2(*cipher);
}

std::optional<std::string> ZQVDesUtils::decryptUseDES(const std::string& hex) {
  return decryptUseDES(hex, ServerSettings::desKey());
}

std::optional<std::string> ZQVDesUtils::decryptUseDES(const std::string& hex, const std::string& key) {
  auto plain = sys::desEcbDecrypt(parseHexToByteArray(hex), keyBytes(key));
  if (!plain) {
    logLine("DES解密失败");
    return std::nullopt;
  }
  logLine("DES解密成功");
  // A wrong key can by chance leave valid padding, so the bytes are also tested as text, after the
  // success line has been logged.
  if (!isUtf8(*plain)) return std::nullopt;
  return plain;
}

std::string ZQVDesUtils::encryptWithText(const std::string& text) { return encrypt(text, 0, ServerSettings::desKey()); }
std::string ZQVDesUtils::decryptWithText(const std::string& base64) {
  return encrypt(base64, 1, ServerSettings::desKey());
}

std::string ZQVDesUtils::encrypt(const std::string& text, int encryptOrDecrypt, const std::string& key) {
  if (encryptOrDecrypt == 1) {
    auto bytes = sys::base64Decode(text);
    if (!bytes) return "";
    // A failed decipherment and an empty plain text look the same to the caller, and no UTF-8 test
    // is made here.
    return sys::desCbcDecrypt(*bytes, keyBytes(key), kVector).value_or("");
  }
  auto cipher = sys::desCbcEncrypt(text, keyBytes(key), kVector);
  return cipher ? sys::base64Encode(*cipher) : "";
}

std::string ZQVDesUtils::stringWithHexBytes2(const std::string& bytes) { return sys::hexEncode(bytes); }

std::string ZQVDesUtils::parseHexToByteArray(const std::string& hex) {
  std::string bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    // For "4a" this is 4 << 4 | 10 = 74. A character that is no hex digit counts as 0.
    bytes += static_cast<char>(hexDigit(hex[i]) << 4 | hexDigit(hex[i + 1]));
  }
  return bytes;
}

std::string ZQVDesUtils::parseByte2HexString(const char* bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  for (const char* p = bytes; p && *p; ++p) {
    // Without the unsigned cast a byte from 0x80 up could be negative, and its shifted value would
    // index outside kDigits.
    const auto byte = static_cast<unsigned char>(*p);
    out += kDigits[byte >> 4];
    out += kDigits[byte & 0xF];
  }
  return out;
}

std::string ZQVDesUtils::parseByteArray2HexString(const char* bytes) {
  std::string out = parseByte2HexString(bytes);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}
