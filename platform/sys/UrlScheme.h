#pragma once
#include <string>
#include <string_view>

namespace sys {

// Schemes are compared without case wherever an address is read ("HTTP://", "Tel:" and "tel:" are
// alike); these helpers are the one place that reads them.

// The scheme of `url` in lower case ("tel" of "TEL:10086"); empty when it has none (a letter, then
// letters, digits, "+", "-" or ".", before the first ":").
std::string urlScheme(std::string_view url);
// Whether `url`'s scheme is `scheme` (given in lower case).
bool hasScheme(std::string_view url, std::string_view scheme);
// Whether `url` is an http or https address.
bool isWebAddress(std::string_view url);
// Whether `text` begins with the address `prefix`: the schemes compared without case, the rest
// exactly. A prefix without a scheme is compared exactly.
bool hasAddressPrefix(std::string_view text, std::string_view prefix);

}  // namespace sys
