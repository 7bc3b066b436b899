/*
 * Decodes a request's JSON envelope and then checks its form and signature. Decoding tries the
 * text as it came and repairs its quotes only if that fails. The check stops at the first rule
 * broken, so each later step can rely on the fields tested before it.
 */
#include "tools/service/Envelope.h"

#include <algorithm>
#include <cctype>

#include "sys/Text.h"

namespace fake {

namespace {

// Text after a closing quote: a separator, the end of a container or the end of the text.
bool closesString(const std::string& text, std::size_t quote) {
  std::size_t i = quote + 1;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  // In {"a":"say "hi" now"} the quotes around hi are followed by letters, so they belong to the
  // value; the last one meets the brace and closes it.
  return i == text.size() || text[i] == ',' || text[i] == ':' || text[i] == '}' || text[i] == ']';
}

// Puts back the backslashes that the app's sending step removed in front of quotes in values.
std::string restoreQuotes(const std::string& text) {
  std::string out;
  out.reserve(text.size() + 16);
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c != '"') {
      out += c;
      continue;
    }
    if (!inString) {
      inString = true;
      out += c;
    } else if (closesString(text, i)) {
      inString = false;
      out += c;
    } else {
      out += "\\\"";
    }
  }
  return out;
}

}  // namespace

std::string md5Hex(const std::string& text) { return sys::md5Hex(text); }

DecodedEnvelope decodeEnvelope(const std::string& moJson) {
  DecodedEnvelope result;
  if (moJson.empty()) {
    result.problem = "the field \"moJson\" is empty";
    return result;
  }
  auto parsed = sys::Json::parse(moJson, nullptr, false);
  // Repair must come second: in valid text an escaped quote inside a value would gain another
  // backslash, which would end the string early.
  if (parsed.is_discarded()) parsed = sys::Json::parse(restoreQuotes(moJson), nullptr, false);
  if (parsed.is_discarded()) {
    result.problem = "the field \"moJson\" is not JSON";
  } else if (!parsed.is_object()) {
    result.problem = "the field \"moJson\" is not a JSON object";
  } else {
    result.envelope = std::move(parsed);
  }
  return result;
}

EnvelopeVerdict checkEnvelope(const sys::Json& envelope, const std::string& path, const std::string& salt) {
  auto text = [&](const char* key) -> const sys::Json* {
    auto it = envelope.find(key);
    return it != envelope.end() && it->is_string() ? &*it : nullptr;
  };
  // Once this loop passes, text() can't return null for these keys, which the dereferences below
  // depend on.
  for (const char* key : {"random", "sessionKey", "appId", "version"}) {
    if (!text(key)) return {std::string("the envelope has no text \"") + key + "\"", false};
  }
  // Absent params are accepted; present ones must be an object, so null is refused.
  if (auto params = envelope.find("params"); params != envelope.end() && !params->is_object()) {
    return {"\"params\" is not a JSON object", false};
  }
  const std::string random = text("random")->get<std::string>();
  // Accepts 10000 to 99999 as text; "01234" fails on its leading zero.
  const bool fiveDigits = random.size() == 5 && random[0] != '0' &&
                          random.find_first_not_of("0123456789") == std::string::npos;
  if (!fiveDigits) return {"\"random\" is not a number of five digits", false};

  const std::string sessionKey = text("sessionKey")->get<std::string>();
  // Parts are semicolons plus one: "s;d" has 2, "s;d;u" has 3.
  const auto parts = std::count(sessionKey.begin(), sessionKey.end(), ';') + 1;
  if (parts < 2 || parts > 3) return {"\"sessionKey\" is not signature;device[;user]", false};
  const std::string signature = sessionKey.substr(0, sessionKey.find(';'));
  // The hash covers path, salt and random joined in that order without separators, and the hex
  // must match exactly, letter case included. Only this failure sets the verdict's second value to
  // true.
  if (signature != md5Hex(path + salt + random)) return {"the signature does not match the path", true};
  return {};
}

}  // namespace fake
