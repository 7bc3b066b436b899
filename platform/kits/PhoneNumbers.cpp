#include "kits/PhoneNumbers.h"

#include <cstdio>
#include <mutex>

#include "media/ModuleFile.h"

namespace kits {

namespace phone_numbers_module {

using Entry = int (*)(const char* written, const char* homeRegion, char* out, int outSize);
constexpr const char* kModuleName = "libvavo_phone_numbers.so";
constexpr const char* kEntry = "vavo_home_dialled_number_v1";

// The module's one call, looked up once; null when the module cannot be loaded (said once).
Entry entry() {
  static std::once_flag once;
  static Entry found = nullptr;
  std::call_once(once, [] {
    const auto module = media::moduleBesideProgram(kModuleName, VAVO_PHONE_NUMBERS_MODULE_DIR);
    std::string why;
    if (void* handle = media::openModule(module, &why)) found = media::moduleCall<Entry>(handle, module, kEntry, &why);
    if (!found) std::fprintf(stderr, "phone numbers cannot be read: %s\n", why.c_str());
  });
  return found;
}

}  // namespace phone_numbers_module

std::optional<std::string> homeDialledNumber(const std::string& written, const std::string& homeRegion) {
  const auto call = phone_numbers_module::entry();
  if (!call) return std::nullopt;
  // Numbers are short: E.164 holds at most 15 digits and a plus; a national form is no longer.
  char out[64];
  if (call(written.c_str(), homeRegion.c_str(), out, sizeof out) < 0) return std::nullopt;
  return std::string(out);
}

}  // namespace kits
