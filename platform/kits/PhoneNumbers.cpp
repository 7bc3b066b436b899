#include "kits/PhoneNumbers.h"

#include <algorithm>
#include <cstdio>
#include <mutex>

#include "media/ModuleFile.h"

namespace kits {

namespace phone_numbers_module {

using Entry = int (*)(const char* written, const char* homeRegion, char* out, int outSize);
constexpr const char* kModuleName = "libvavo_phone_numbers.so";
constexpr const char* kEntry = "vavo_home_dialled_number_v1";

struct State {
  std::mutex mutex;
  std::optional<std::filesystem::path> file;  // set by tests
  bool looked = false;
  Entry entry = nullptr;
};

State& state() {
  static State shared;
  return shared;
}

// The module's one call, looked up once; null when the module cannot be loaded (said once, with the
// rule that reads the numbers meanwhile).
Entry entry() {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  if (s.looked) return s.entry;
  s.looked = true;
  const auto module = s.file ? *s.file : media::moduleFile(kModuleName);
  std::string why;
  if (void* handle = media::openModule(module, &why)) s.entry = media::moduleCall<Entry>(handle, module, kEntry, &why);
  if (!s.entry) std::fprintf(stderr, "vavo: phone numbers are read without the phone-number library: only numbers of digits are kept\n");
  return s.entry;
}

}  // namespace phone_numbers_module

void setPhoneNumbersModuleFile(std::optional<std::filesystem::path> file) {
  auto& s = phone_numbers_module::state();
  std::lock_guard lock(s.mutex);
  s.file = std::move(file);
  s.looked = false;
  s.entry = nullptr;
}

std::optional<std::string> digitsOnlyNumber(const std::string& written) {
  std::string cleaned;
  for (char c : written) {
    if (c != '-' && c != ' ') cleaned += c;
  }
  if (cleaned.empty() || !std::all_of(cleaned.begin(), cleaned.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  return cleaned;
}

std::optional<std::string> homeDialledNumber(const std::string& written, const std::string& homeRegion) {
  const auto call = phone_numbers_module::entry();
  if (!call) return digitsOnlyNumber(written);
  // Numbers are short: E.164 holds at most 15 digits and a plus; a national form is no longer.
  char out[64];
  if (call(written.c_str(), homeRegion.c_str(), out, sizeof out) < 0) return std::nullopt;
  return std::string(out);
}

}  // namespace kits
