#include "kits/PhoneNumbers.h"

#include <algorithm>
#include <cstdio>
#include <mutex>

#include "media/ModuleFile.h"

namespace kits {

namespace phone_numbers_module {

using Entry = int (*)(const char* written, const char* homeRegion, char* out, int outSize);

// Null when the module cannot be loaded (said once, with the rule that reads the numbers meanwhile).
media::ModuleEntry& entry() {
  static media::ModuleEntry shared("libvavo_phone_numbers.so", "vavo_home_dialled_number_v1",
                                   "phone numbers are read without the phone-number library: only numbers of digits are kept");
  return shared;
}

}  // namespace phone_numbers_module

void setPhoneNumbersModuleFile(std::optional<std::filesystem::path> file) {
  phone_numbers_module::entry().setModuleFile(std::move(file));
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
  const auto call = reinterpret_cast<phone_numbers_module::Entry>(phone_numbers_module::entry().get());
  if (!call) return digitsOnlyNumber(written);
  // Numbers are short: E.164 holds at most 15 digits and a plus; a national form is no longer.
  char out[64];
  if (call(written.c_str(), homeRegion.c_str(), out, sizeof out) < 0) return std::nullopt;
  return std::string(out);
}

}  // namespace kits
