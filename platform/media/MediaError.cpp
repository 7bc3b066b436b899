/*
 * Builds media-domain errors, storing the text under the localized description key.
 */
#include "media/MediaError.h"

namespace media {

sys::Error makeMediaError(long code, const std::string& description) {
  sys::Error error;
  error.domain = media_error::kDomain;
  error.code = code;
  error.userInfo[sys::Error::kLocalizedDescriptionKey] = description;
  return error;
}

}  // namespace media
