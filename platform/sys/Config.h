#pragma once
#include <filesystem>
#include <string>

#include "sys/Error.h"

namespace sys {

// The deployment's settings: one JSON object read at start-up (the committed example is
// config/settings.example.json), holding the API host and scheme, the request salt, keys of
// outside services and the like. Several of them are secrets, so no value is ever logged or put
// into an error.
class Config {
 public:
  // Replaces every value with those of the file. On failure the values stay as they were and
  // `error` (when given) says why, naming the file and the position but not its content.
  static bool load(const std::filesystem::path& path, Error* error = nullptr);

  // The value as text (numbers and flags as "%@" writes them), or `fallback` when the key is
  // missing or null.
  static std::string string(const std::string& key, const std::string& fallback = {});
  static bool has(const std::string& key);

  // For tests and the demo: set or drop single values.
  static void set(const std::string& key, const std::string& value);
  static void remove(const std::string& key);
  static void clear();

  static constexpr const char* kErrorDomain = "vavo.config";
};

}  // namespace sys
