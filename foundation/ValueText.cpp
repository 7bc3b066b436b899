#include "foundation/ValueText.h"

#include "sys/Json.h"
#include "sys/Text.h"

long long integerValueOf(const sys::Json& value) {
  if (value.is_string()) return sys::integerValue(value.get_ref<const std::string&>());
  if (value.is_number_float()) return static_cast<long long>(value.get<double>());
  if (value.is_number()) return value.get<long long>();
  return 0;
}
