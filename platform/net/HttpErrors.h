#pragma once
#include <string>

#include "sys/Error.h"

namespace net {

// Answers outside 200–299 fail with an error of this domain whose code is the HTTP status (a missing
// file gives 404); the answer itself stays readable through HttpOperation::response().
inline constexpr const char* kHttpErrorDomain = "HTTPErrorDomain";

// URL-loading codes beside the ones in sys/Error.h that only the engine produces.
namespace url_error {
inline constexpr long kBadURL = -1000;
inline constexpr long kUnsupportedURL = -1002;
inline constexpr long kCannotCreateFile = -3000;
inline constexpr long kCannotWriteToFile = -3003;
}  // namespace url_error

// A URL-loading error of sys::url_error::kDomain with a readable description.
sys::Error urlError(long code, const std::string& description);
sys::Error httpStatusError(long status);

}  // namespace net
