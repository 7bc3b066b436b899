#include "sys/Crypto.h"

#include <array>
#include <memory>
#include <mutex>

#include "sys/CryptoLibrary.h"

namespace sys {

namespace {

constexpr std::string_view kBase64Alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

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
  const CryptoCalls& crypto;
  OSSL_PROVIDER* def;
  OSSL_PROVIDER* legacy;
};

using CipherPtr = std::unique_ptr<EVP_CIPHER, decltype(&EVP_CIPHER_free)>;
using ContextPtr = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

CipherPtr fetchCipher(const CryptoCalls& crypto, const char* name) {
  static const Providers providers(crypto);
  if (!providers.loaded()) return CipherPtr(nullptr, crypto.EVP_CIPHER_free);
  return CipherPtr(crypto.EVP_CIPHER_fetch(nullptr, name, nullptr), crypto.EVP_CIPHER_free);
}

std::optional<std::string> desRun(const char* cipherName, bool encrypt, std::string_view data, std::string_view key,
                                  const unsigned char* iv) {
  const CryptoCalls* crypto = cryptoLibrary();
  if (!crypto) return std::nullopt;
  CipherPtr cipher = fetchCipher(*crypto, cipherName);
  if (!cipher) return std::nullopt;
  std::array<unsigned char, 8> keyBytes{};  // a short key is filled up with zero bytes
  for (std::size_t i = 0; i < keyBytes.size() && i < key.size(); ++i) keyBytes[i] = static_cast<unsigned char>(key[i]);

  ContextPtr ctx(crypto->EVP_CIPHER_CTX_new(), crypto->EVP_CIPHER_CTX_free);
  if (!ctx || crypto->EVP_CipherInit_ex2(ctx.get(), cipher.get(), keyBytes.data(), iv, encrypt ? 1 : 0, nullptr) != 1) {
    return std::nullopt;
  }
  crypto->EVP_CIPHER_CTX_set_padding(ctx.get(), 1);
  std::string out(data.size() + 8, '\0');
  int written = 0;
  int last = 0;
  auto* outBytes = reinterpret_cast<unsigned char*>(out.data());
  if (crypto->EVP_CipherUpdate(ctx.get(), outBytes, &written, reinterpret_cast<const unsigned char*>(data.data()),
                       static_cast<int>(data.size())) != 1 ||
      crypto->EVP_CipherFinal_ex(ctx.get(), outBytes + written, &last) != 1) {
    return std::nullopt;  // wrong key, wrong padding or a length that is not whole blocks
  }
  out.resize(static_cast<std::size_t>(written + last));
  return out;
}

}  // namespace

std::string base64Encode(std::string_view bytes) {
  const CryptoCalls* crypto = cryptoLibrary();
  if (!crypto) return {};
  std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  const int n = crypto->EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
  out.resize(static_cast<std::size_t>(n));
  return out;
}

std::optional<std::string> base64Decode(std::string_view text) {
  // EVP_DecodeBlock skips blanks and does not report padding, so check the form first.
  if (text.size() % 4 != 0) return std::nullopt;
  std::size_t padding = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '=') {
      if (i + 2 < text.size()) return std::nullopt;
      ++padding;
    } else if (padding > 0 || kBase64Alphabet.find(c) == std::string_view::npos) {
      return std::nullopt;
    }
  }
  const CryptoCalls* crypto = cryptoLibrary();
  if (!crypto) return std::nullopt;
  std::string out(text.size() / 4 * 3, '\0');
  const int n = crypto->EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
  if (n < 0) return std::nullopt;
  out.resize(static_cast<std::size_t>(n) - padding);
  return out;
}

std::string hexEncode(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (unsigned char b : bytes) {
    out += kDigits[b >> 4];
    out += kDigits[b & 0x0f];
  }
  return out;
}

std::optional<std::string> hexDecode(std::string_view text) {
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
  if (iv.size() != 8) return std::nullopt;
  return desRun("DES-CBC", true, data, key, reinterpret_cast<const unsigned char*>(iv.data()));
}

std::optional<std::string> desCbcDecrypt(std::string_view data, std::string_view key, std::string_view iv) {
  if (iv.size() != 8) return std::nullopt;
  return desRun("DES-CBC", false, data, key, reinterpret_cast<const unsigned char*>(iv.data()));
}

bool desAvailable() {
  const CryptoCalls* crypto = cryptoLibrary();
  return crypto && fetchCipher(*crypto, "DES-ECB") != nullptr;
}

std::optional<std::string> randomBytes(std::size_t count) {
  const CryptoCalls* crypto = cryptoLibrary();
  if (!crypto) return std::nullopt;
  std::string out(count, '\0');
  if (crypto->RAND_bytes(reinterpret_cast<unsigned char*>(out.data()), static_cast<int>(count)) != 1) return std::nullopt;
  return out;
}

}  // namespace sys
