#pragma once
#include <map>
#include <string>

namespace sys {

// An error value: the domain it comes from, a code within it and free-form details.
struct Error {
  std::string domain;
  long code = 0;
  std::map<std::string, std::string> userInfo;

  static constexpr const char* kLocalizedDescriptionKey = "NSLocalizedDescription";

  std::string localizedDescription() const;
  bool operator==(const Error&) const = default;
};

// Domains and codes of the URL-loading errors the app tells apart.
namespace url_error {
inline constexpr const char* kDomain = "NSURLErrorDomain";
inline constexpr long kCancelled = -999;
inline constexpr long kTimedOut = -1001;
inline constexpr long kCannotConnectToHost = -1004;
inline constexpr long kNetworkConnectionLost = -1005;
inline constexpr long kNotConnectedToInternet = -1009;
inline constexpr long kBadServerResponse = -1011;
}  // namespace url_error

}  // namespace sys
