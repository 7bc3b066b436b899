/*
 * Converts bytes to and from Base64 and hex with its own code, and runs DES and random bytes
 * through the function table that cryptoLibrary() returns. The four DES functions differ only in
 * cipher name, direction and initialisation vector, and share desRun, which gets its cipher from
 * fetchCipher. The first fetch also loads the OpenSSL providers that DES needs, and they serve the
 * rest of the process. Bad input or a cipher failure gives nullopt, while failing random bytes end
 * the program.
 */
#include "sys/Crypto.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <mutex>

#include "sys/CryptoLibrary.h"

namespace sys {

namespace {

constexpr std::string_view kBase64Alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Returns 0 to 15, or -1 for a non-digit, which callers detect by sign: 'B' gives 1 + 10 = 11.
int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// OpenSSL 3 moved DES to the legacy provider; loading it also means loading the default provider
// by hand, since an explicit load switches off the automatic one. Both stay loaded until exit.
struct Providers {
  explicit Providers(const CryptoCalls& calls)
      : crypto(calls), def(calls.OSSL_PROVIDER_load(nullptr, "default")), legacy(calls.OSSL_PROVIDER_load(nullptr, "legacy")) {}
  bool loaded() const { return def != nullptr && legacy != nullptr; }
  // Runs before libcrypto's own clean-up at exit, which was registered when the first load began.
  ~Providers() {
    if (legacy) crypto.OSSL_PROVIDER_unload(legacy);
    if (def) crypto.OSSL_PROVIDER_unload(def);
  }
  // Kept by reference for the destructor, so the table must outlive this object.
  const CryptoCalls& crypto;
  OSSL_PROVIDER* def;
  OSSL_PROVIDER* legacy;
};

using CipherPtr = std::unique_ptr<EVP_CIPHER, decltype(&EVP_CIPHER_free)>;
using ContextPtr = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

CipherPtr fetchCipher(const CryptoCalls& crypto, const char* name) {
  // Built once, by the first call, and concurrent first calls wait for it. A failed load is
  // remembered too: every later fetch then returns null.
  static const Providers providers(crypto);
  if (!providers.loaded()) return CipherPtr(nullptr, crypto.EVP_CIPHER_free);
  return CipherPtr(crypto.EVP_CIPHER_fetch(nullptr, name, nullptr), crypto.EVP_CIPHER_free);
}

// Runs one whole message through a fresh context, so calls share no cipher state. `iv` is null for
// ECB; for CBC it must point at 8 readable bytes, which the callers check. The smart pointers free
// cipher and context on every return.
std::optional<std::string> desRun(const char* cipherName, bool encrypt, std::string_view data, std::string_view key,
                                  const unsigned char* iv) {
  const CryptoCalls& crypto = cryptoLibrary();
  CipherPtr cipher = fetchCipher(crypto, cipherName);
  if (!cipher) return std::nullopt;
  std::array<unsigned char, 8> keyBytes{};  // a short key is filled up with zero bytes
  for (std::size_t i = 0; i < keyBytes.size() && i < key.size(); ++i) keyBytes[i] = static_cast<unsigned char>(key[i]);

  ContextPtr ctx(crypto.EVP_CIPHER_CTX_new(), crypto.EVP_CIPHER_CTX_free);
  if (!ctx || crypto.EVP_CipherInit_ex2(ctx.get(), cipher.get(), keyBytes.data(), iv, encrypt ? 1 : 0, nullptr) != 1) {
    return std::nullopt;
  }
  crypto.EVP_CIPHER_CTX_set_padding(ctx.get(), 1);
  // Padding adds 1 to 8 bytes, so one extra block is always enough: 5 bytes encrypt to 8, and 8
  // bytes to 16.
  std::string out(data.size() + 8, '\0');
  int written = 0;
  int last = 0;
  auto* outBytes = reinterpret_cast<unsigned char*>(out.data());
  // Update writes the blocks it can finish and Final appends the last one behind them. Encrypting
  // 5 bytes gives written 0 and last 8; decrypting that block gives 0 and 5.
  if (crypto.EVP_CipherUpdate(ctx.get(), outBytes, &written, reinterpret_cast<const unsigned char*>(data.data()),
                              static_cast<int>(data.size())) != 1 ||
      crypto.EVP_CipherFinal_ex(ctx.get(), outBytes + written, &last) != 1) {
    return std::nullopt;  // wrong key, wrong padding or a length that is not whole blocks
  }
  out.resize(static_cast<std::size_t>(written + last));
  return out;
}

// The value of each Base64 digit, -1 for every other byte.
constexpr std::array<signed char, 256> kBase64Values = [] {
  std::array<signed char, 256> values{};
  // Zero is the value of the digit 'A', so unused entries need a mark of their own.
  values.fill(-1);
  for (std::size_t i = 0; i < kBase64Alphabet.size(); ++i) {
    values[static_cast<unsigned char>(kBase64Alphabet[i])] = static_cast<signed char>(i);
  }
  return values;
}();

}  // namespace

void requireCryptoLibrary() { cryptoLibrary(); }

std::string base64Encode(std::string_view bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  // Positions past the end read as zero, which fills up a short last group. The unsigned cast
  // keeps a byte above 0x7f from spreading its sign bit over the rest of the group.
  const auto byte = [&bytes](std::size_t i) -> std::uint32_t {
    return i < bytes.size() ? static_cast<unsigned char>(bytes[i]) : 0;
  };
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    // Three bytes give four digits of six bits; a last group of one or two bytes is padded.
    const std::uint32_t group = byte(i) << 16 | byte(i + 1) << 8 | byte(i + 2);
    const std::size_t taken = std::min<std::size_t>(3, bytes.size() - i);
    // For "f" (0x66) the group is 0x660000: the top six bits are 25, 'Z', the next six 32, 'g',
    // and two "=" follow, giving "Zg==".
    out += kBase64Alphabet[group >> 18 & 63];
    out += kBase64Alphabet[group >> 12 & 63];
    out += taken > 1 ? kBase64Alphabet[group >> 6 & 63] : '=';
    out += taken > 2 ? kBase64Alphabet[group & 63] : '=';
  }
  return out;
}

std::optional<std::string> base64Decode(std::string_view text) {
  // Empty text passes and decodes to an empty string, not to nullopt.
  if (text.size() % 4 != 0) return std::nullopt;
  // One or two "=" may end the text, nowhere else.
  std::size_t padding = 0;
  while (padding < 2 && padding < text.size() && text[text.size() - 1 - padding] == '=') ++padding;
  const std::size_t digits = text.size() - padding;
  std::string out;
  out.reserve(text.size() / 4 * 3);
  for (std::size_t i = 0; i < text.size(); i += 4) {
    std::uint32_t group = 0;
    for (std::size_t k = i; k < i + 4; ++k) {
      // Only the counted padding reads as zero. Any other "=" is looked up and gives -1, so "===="
      // fails at its first character.
      const int value = k < digits ? kBase64Values[static_cast<unsigned char>(text[k])] : 0;
      if (value < 0) return std::nullopt;
      group = group << 6 | static_cast<std::uint32_t>(value);
    }
    out += static_cast<char>(group >> 16 & 0xff);
    out += static_cast<char>(group >> 8 & 0xff);
    out += static_cast<char>(group & 0xff);
  }
  // Each group added three bytes, so those that stand for padding are cut off: "Zg==" gives 'f'
  // and two zero bytes, then loses the last two.
  out.resize(out.size() - padding);
  return out;
}

std::string hexEncode(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  // Unsigned, so that b >> 4 stays within 0 to 15 as an index.
  for (unsigned char b : bytes) {
    out += kDigits[b >> 4];
    out += kDigits[b & 0x0f];
  }
  return out;
}

std::optional<std::string> hexDecode(std::string_view text) {
  // The even length is also what lets the loop read text[i + 1].
  if (text.size() % 2 != 0) return std::nullopt;
  std::string out;
  out.reserve(text.size() / 2);
  for (std::size_t i = 0; i < text.size(); i += 2) {
    const int hi = hexDigit(text[i]);
    const int lo = hexDigit(text[i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    out += static_cast<char>(hi << 4 | lo);
  }
  return out;
}

std::optional<std::string> desEcbEncrypt(std::string_view data, std::string_view key) {
  return desRun("DES-ECB", true, data, key, nullptr);
}

std::optional<std::string> desEcbDecrypt(std::string_view data, std::string_view key) {
  return desRun("DES-ECB", false, data, key, nullptr);
}

std::optional<std::string> desCbcEncrypt(std::string_view data, std::string_view key, std::string_view iv) {
  // Only a bare pointer is passed on, so the length has to be checked here.
  if (iv.size() != 8) return std::nullopt;
  return desRun("DES-CBC", true, data, key, reinterpret_cast<const unsigned char*>(iv.data()));
}

std::optional<std::string> desCbcDecrypt(std::string_view data, std::string_view key, std::string_view iv) {
  if (iv.size() != 8) return std::nullopt;
  return desRun("DES-CBC", false, data, key, reinterpret_cast<const unsigned char*>(iv.data()));
}

// Fetches the cipher and frees it again, loading the providers if this is the first fetch.
bool desAvailable() { return fetchCipher(cryptoLibrary(), "DES-ECB") != nullptr; }

std::string randomBytes(std::size_t count) {
  const CryptoCalls& crypto = cryptoLibrary();
  std::string out(count, '\0');
  // stopWithoutCrypto does not return, so the zero-filled buffer never reaches a caller as random
  // bytes.
  if (crypto.RAND_bytes(reinterpret_cast<unsigned char*>(out.data()), static_cast<int>(count)) != 1) {
    stopWithoutCrypto("random bytes");
  }
  return out;
}

}  // namespace sys
