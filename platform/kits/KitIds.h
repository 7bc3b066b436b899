#pragma once
#include <cstdint>
#include <string>

// Identifiers and digests the local kits make.
namespace kits {

// Lower-case hex SHA-256 of the bytes of `text`.
std::string sha256Hex(const std::string& text);
// A fresh random identifier of 32 hex digits.
std::string randomId();
// A file extension safe to use in a file name (".jpg"), or "" when `name` has none usable.
std::string safeExtension(const std::string& name);
// Milliseconds since 1970 on the main loop's clock.
std::int64_t nowMilliseconds();

}  // namespace kits
