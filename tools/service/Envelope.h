#pragma once
#include <string>

#include "sys/Json.h"

namespace fake {

// Reading the signed envelope that every API request carries in its "moJson" form field.
//
// The app writes the envelope as pretty-printed JSON and then strips every line feed and every
// backslash from the text, so a quote inside a value arrives bare. The decoder reads such text
// back: a quote inside a string that is not followed by what may follow a string's end is taken
// as part of the string.
struct DecodedEnvelope {
  sys::Json envelope;  // null when the text could not be read
  std::string problem;
};
DecodedEnvelope decodeEnvelope(const std::string& moJson);

// Why the envelope must be refused for `path` (empty when it is sound): a missing or mistyped key,
// or a signature that is not MD5(path + salt + random). `forbidden` tells the signature case apart.
struct EnvelopeVerdict {
  std::string problem;
  bool forbidden = false;
};
EnvelopeVerdict checkEnvelope(const sys::Json& envelope, const std::string& path, const std::string& salt);

std::string md5Hex(const std::string& text);

}  // namespace fake
