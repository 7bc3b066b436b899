/*
 * Reads numbers and texts out of loosely typed JSON replies, giving 0 or an empty text, not an
 * error, when the kind doesn't fit.
 */
#include "foundation/ValueText.h"

#include <cmath>
#include <limits>

#include "sys/Json.h"
#include "sys/Text.h"

long long integerValueOf(const sys::Json& value) {
  if (value.is_string()) return sys::integerValue(value.get_ref<const std::string&>());
  if (value.is_number_float()) {
    // Converting a double outside the integer's range is undefined: such values stop at the limits.
    const double number = value.get<double>();
    if (std::isnan(number)) return 0;
    constexpr double kTop = 9223372036854775808.0;  // 2^63, the first double past the largest integer
    if (number >= kTop) return std::numeric_limits<long long>::max();
    // -2^63 itself is a valid integer, so only values below it are cut off.
    if (number < -kTop) return std::numeric_limits<long long>::min();
    return static_cast<long long>(number);
  }
  // Unsigned values are handled apart because a plain conversion would turn those above 2^63 - 1
  // negative.
  if (value.is_number_unsigned()) {
    const auto number = value.get<unsigned long long>();
    return number > static_cast<unsigned long long>(std::numeric_limits<long long>::max())
               ? std::numeric_limits<long long>::max()
               : static_cast<long long>(number);
  }
  if (value.is_number()) return value.get<long long>();
  return 0;
}

std::string textValueOf(const sys::Json& object, const char* key) {
  if (!object.is_object()) return "";
  auto it = object.find(key);
  if (it == object.end()) return "";
  if (it->is_string()) return it->get<std::string>();
  // The unsigned test comes first since is_number_integer is true for unsigned values too.
  // Fractions, booleans and null give an empty text.
  if (it->is_number_unsigned()) return std::to_string(it->get<unsigned long long>());
  if (it->is_number_integer()) return std::to_string(it->get<long long>());
  return "";
}

std::string replyResultText(const sys::Json& reply) { return textValueOf(reply, "result"); }

std::string replyMessageText(const sys::Json& reply) {
  if (!reply.is_object()) return "";
  auto it = reply.find("msg");
  // Only a string counts here: a "msg" of 5 gives an empty text, where textValueOf would give "5".
  return it != reply.end() && it->is_string() ? it->get<std::string>() : "";
}

bool holdsElements(const sys::Json& value) { return (value.is_array() || value.is_object()) && !value.empty(); }
