#pragma once
#include <optional>
#include <string>

// DES for short texts that travel in a web page's address (the activity pages read the user this
// way). The block form writes hexadecimal, the chained form Base64. Only the first 8 bytes of a
// key text count; the app's key text is a deployment setting shared with the service.
class ZQVDesUtils {
 public:
  // ECB with PKCS#7 padding, lower-case hex; nothing when the cipher fails.
  static std::optional<std::string> encryptUseDES(const std::string& text);
  static std::optional<std::string> encryptUseDES(const std::string& text, const std::string& key);
  // The plain text, or nothing when the cipher fails or the result is no UTF-8 text.
  static std::optional<std::string> decryptUseDES(const std::string& hex);
  static std::optional<std::string> decryptUseDES(const std::string& hex, const std::string& key);

  // CBC with the fixed vector: operation 0 enciphers to Base64, 1 deciphers Base64; a failure
  // gives an empty text.
  static std::string encryptWithText(const std::string& text);
  static std::string decryptWithText(const std::string& base64);
  static std::string encrypt(const std::string& text, int encryptOrDecrypt, const std::string& key);

  static std::string stringWithHexBytes2(const std::string& bytes);
  // Pairs of hex digits (either case) to bytes; a last unpaired digit is ignored.
  static std::string parseHexToByteArray(const std::string& hex);
  // Two lower-case hex digits per byte up to the first zero byte.
  static std::string parseByte2HexString(const char* bytes);
  // The same in upper case.
  static std::string parseByteArray2HexString(const char* bytes);
};
