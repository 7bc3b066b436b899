/*
 * Words an error: its userInfo description if present, else a sentence with domain and code.
 */
#include "sys/Error.h"

namespace sys {

std::string Error::localizedDescription() const {
  if (auto it = userInfo.find(kLocalizedDescriptionKey); it != userInfo.end()) return it->second;
  return "The operation couldn't be completed. (" + domain + " error " + std::to_string(code) + ".)";
}

}  // namespace sys
