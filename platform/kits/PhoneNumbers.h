#pragma once
#include <filesystem>
#include <optional>
#include <string>

namespace kits {

// Phone numbers as people write them in an address book, read by the phone-number library.
//
// The number as the app hands it on: a number of the home region's country as it is dialled at
// home, digits only (a land line keeps its trunk 0: "(010) 6552-1234" gives "01065521234"; "+86 138
// 0013 8000" gives "13800138000"); a number of another country in E.164 ("+16502530000"), so it can
// still be texted. Nothing when the library cannot read the text as a phone number. Any thread.
//
// The library lives in a module loaded on the first number. Without it (the module missing or
// broken, said once on stderr) numbers are read by the plain rule, digitsOnlyNumber.
std::optional<std::string> homeDialledNumber(const std::string& written, const std::string& homeRegion = "CN");

// The plain rule: the text with every "-" and every " " removed, kept only when it is one or more
// digits and nothing else ("138-0013 8000" gives "13800138000"; "+86 138…", "(010)…" give nothing).
std::optional<std::string> digitsOnlyNumber(const std::string& written);

// Points the loader at another module file (nothing: back to the usual one); the next number loads
// it afresh. For tests.
void setPhoneNumbersModuleFile(std::optional<std::filesystem::path> file);

}  // namespace kits
