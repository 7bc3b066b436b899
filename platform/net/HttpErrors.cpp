/*
 * Builds errors in two domains, so 404 under kHttpErrorDomain is an HTTP status, while URL-loading
 * codes such as -1000 stay under sys::url_error::kDomain.
 */
#include "net/HttpErrors.h"

namespace net {

sys::Error urlError(long code, const std::string& description) {
  sys::Error error{sys::url_error::kDomain, code, {}};
  error.userInfo[sys::Error::kLocalizedDescriptionKey] = description;
  return error;
}

sys::Error httpStatusError(long status) {
  sys::Error error{kHttpErrorDomain, status, {}};
  error.userInfo[sys::Error::kLocalizedDescriptionKey] = "The server answered with HTTP status " + std::to_string(status) + ".";
  return error;
}

}  // namespace net
