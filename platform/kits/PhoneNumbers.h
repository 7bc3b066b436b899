#pragma once
#include <optional>
#include <string>

namespace kits {

// Phone numbers as people write them in an address book, read by the phone-number library.
//
// The number as the app hands it on: a number of the home region's country as it is dialled at
// home, digits only (a land line keeps its trunk 0: "(010) 6552-1234" gives "01065521234"; "+86 138
// 0013 8000" gives "13800138000"); a number of another country in E.164 ("+16502530000"), so it can
// still be texted. Nothing when the library cannot read the text as a phone number. Any thread.
std::optional<std::string> homeDialledNumber(const std::string& written, const std::string& homeRegion = "CN");

}  // namespace kits
