/*
 * Makes names and times for the local kits: equal texts give equal digests, while random ids come
 * from one engine shared by the whole process.
 */
#include "kits/KitIds.h"

#include <cctype>
#include <cmath>
#include <filesystem>
#include <mutex>
#include <random>

#include "sys/CryptoLibrary.h"
#include "sys/MainLoop.h"

namespace kits {

std::string sha256Hex(const std::string& text) {
  const sys::CryptoCalls& crypto = sys::cryptoLibrary();
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (crypto.EVP_Digest(text.data(), text.size(), digest, &length, crypto.EVP_sha256(), nullptr) != 1)
    sys::stopWithoutCrypto("SHA-256 digests");
  static const char* hex = "0123456789abcdef";
  std::string out;
  for (unsigned int i = 0; i < length; ++i) {
    // High half first, so byte 0x0a becomes "0a" and leading zeros stay.
    out += hex[digest[i] >> 4];
    out += hex[digest[i] & 15];
  }
  return out;
}

std::string randomId() {
  static std::mutex mutex;
  static std::mt19937_64 engine{std::random_device{}()};
  // Each draw changes the shared engine, so two threads must not draw at once.
  std::lock_guard lock(mutex);
  static const char* hex = "0123456789abcdef";
  std::string out;
  for (int part = 0; part < 2; ++part) {
    auto value = engine();
    for (int i = 0; i < 16; ++i, value >>= 4) out += hex[value & 15];
  }
  return out;
}

std::string safeExtension(const std::string& name) {
  std::string ext = std::filesystem::path(name).extension().string();
  // The size counts the dot, so one to seven characters may follow it; "a." and a bare ".jpg" both
  // give "".
  if (ext.size() < 2 || ext.size() > 8) return "";
  for (std::size_t i = 1; i < ext.size(); ++i) {
    if (!std::isalnum(static_cast<unsigned char>(ext[i]))) return "";
  }
  return ext;
}

std::int64_t nowMilliseconds() { return static_cast<std::int64_t>(std::llround(sys::now() * 1000.0)); }

}  // namespace kits
