/*
 * Reads the scheme at the front of an address. urlScheme checks and lower-cases it, and the other
 * functions compare its result, so case folding happens in one place.
 */
#include "sys/UrlScheme.h"

#include <cctype>

namespace sys {

std::string urlScheme(std::string_view url) {
  const auto colon = url.find(':');
  if (colon == std::string_view::npos || colon == 0) return {};
  std::string scheme(url.substr(0, colon));
  if (!std::isalpha(static_cast<unsigned char>(scheme[0]))) return {};
  for (char& c : scheme) {
    const auto u = static_cast<unsigned char>(c);
    if (!std::isalnum(u) && c != '+' && c != '-' && c != '.') return {};
    c = char(std::tolower(u));
  }
  return scheme;
}

bool hasScheme(std::string_view url, std::string_view scheme) { return !scheme.empty() && urlScheme(url) == scheme; }

bool isWebAddress(std::string_view url) {
  const std::string scheme = urlScheme(url);
  return scheme == "http" || scheme == "https";
}

bool hasAddressPrefix(std::string_view text, std::string_view prefix) {
  const std::string scheme = urlScheme(prefix);
  if (scheme.empty()) return text.substr(0, prefix.size()) == prefix;
  // For the prefix "tel:10", rest is 4, past the colon. The scheme test runs first, so text has at
  // least rest characters and substr cannot throw.
  const std::size_t rest = scheme.size() + 1;
  return urlScheme(text) == scheme && text.substr(rest, prefix.size() - rest) == prefix.substr(rest);
}

}  // namespace sys
