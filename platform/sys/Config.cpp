/*
 * Holds one process-wide JSON object of settings and answers lookups by key from it. A load parses
 * the file into a local value and swaps it in whole, so a failure at any step leaves the earlier
 * settings in place. Lookups and edits take the same mutex as that swap.
 */
#include "sys/Config.h"

#include <fstream>
#include <mutex>
#include <sstream>

#include "sys/Json.h"
#include "sys/Text.h"

namespace sys {

namespace {

std::mutex gConfigMutex;
// Callers hold gConfigMutex for as long as they use the returned reference.
Json& values() {
  static Json v = Json::object();
  return v;
}

Error configError(long code, const std::string& message) {
  Error error{Config::kErrorDomain, code, {}};
  error.userInfo[Error::kLocalizedDescriptionKey] = message;
  return error;
}

}  // namespace

bool Config::load(const std::filesystem::path& path, Error* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (error) *error = configError(1, "cannot read settings file " + path.filename().string());
    return false;
  }
  std::ostringstream content;
  content << in.rdbuf();
  Json parsed;
  try {
    parsed = Json::parse(content.str());
  } catch (const Json::parse_error& e) {
    // The parser's own message quotes the text around the fault, which may be a secret.
    if (error) {
      *error = configError(2, "settings file " + path.filename().string() + " is not valid JSON (byte " +
                                  std::to_string(e.byte) + ")");
    }
    return false;
  }
  if (!parsed.is_object()) {
    if (error) *error = configError(3, "settings file " + path.filename().string() + " is not a JSON object");
    return false;
  }
  // Locked only now, so other threads aren't held up while the file is read and parsed.
  std::lock_guard lock(gConfigMutex);
  values() = std::move(parsed);
  return true;
}

std::string Config::string(const std::string& key, const std::string& fallback) {
  std::lock_guard lock(gConfigMutex);
  // find, unlike [], adds no null entry for a missing key.
  auto it = values().find(key);
  if (it == values().end() || it->is_null()) return fallback;
  return describe(*it);
}

bool Config::has(const std::string& key) {
  std::lock_guard lock(gConfigMutex);
  auto it = values().find(key);
  return it != values().end() && !it->is_null();
}

void Config::set(const std::string& key, const std::string& value) {
  std::lock_guard lock(gConfigMutex);
  values()[key] = value;
}

void Config::remove(const std::string& key) {
  std::lock_guard lock(gConfigMutex);
  values().erase(key);
}

void Config::clear() {
  std::lock_guard lock(gConfigMutex);
  // An empty object, not a null value: erasing by key throws on null.
  values() = Json::object();
}

}  // namespace sys
