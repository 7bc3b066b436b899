/*
 * Turns every server value into text first and reads numbers back out of that text, so a number
 * and the same number sent as a string give one result.
 */
#include "spoken/SpokenValueText.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "sys/Json.h"
#include "sys/Text.h"

namespace spoken_values {

std::string textOf(const sys::Json& value) {
  return value.is_string() ? value.get<std::string>() : sys::describe(value);
}

// Without the key the field keeps its old value, while a null overwrites it with "<null>".
void take(const sys::Json& dictionary, const char* key, std::string& field) {
  if (!dictionary.is_object()) return;
  if (auto it = dictionary.find(key); it != dictionary.end()) field = textOf(*it);
}

double finiteValue(std::string_view text) {
  const double value = sys::doubleValue(text);
  return std::isfinite(value) ? value : 0.0;
}

long long wholeValue(std::string_view text) {
  const long long value = sys::integerValue(text);
  // Out of range gives 0, not the nearest limit: 2147483647 is kept, 2147483648 becomes 0.
  if (value > std::numeric_limits<std::int32_t>::max() || value < std::numeric_limits<std::int32_t>::min()) return 0;
  return value;
}

std::string secondsOfMilliseconds(const sys::Json& value) {
  return sys::formatF(static_cast<double>(wholeValue(textOf(value))) / 1000.0);
}

}  // namespace spoken_values
