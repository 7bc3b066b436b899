#pragma once
#include <string>

#include "sys/Error.h"

namespace media {

// Errors of the media layer: sys::Error values in this domain with one of these codes.
namespace media_error {
inline constexpr const char* kDomain = "media";
inline constexpr long kCannotOpenInput = 1;
inline constexpr long kCannotCreateOutput = 2;
inline constexpr long kNotWav = 3;
inline constexpr long kUnsupportedFormat = 4;
inline constexpr long kTruncated = 5;
inline constexpr long kNotAmr = 6;
inline constexpr long kCorruptData = 7;
inline constexpr long kCodecFailed = 8;
inline constexpr long kNoSamples = 9;
inline constexpr long kWriteFailed = 10;
inline constexpr long kInvalidSettings = 11;
inline constexpr long kNotPicture = 12;
inline constexpr long kSessionRefused = 13;
inline constexpr long kDeviceFailed = 14;
}  // namespace media_error

sys::Error makeMediaError(long code, const std::string& description);

// Stores `error` into `*out` when the caller asked for it.
inline void setError(sys::Error* out, sys::Error error) {
  if (out) *out = std::move(error);
}

}  // namespace media
