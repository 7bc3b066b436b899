#include "foundation/ValueText.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "sys/Json.h"

std::string valueText(const sys::Json& value) {
  switch (value.type()) {
    case sys::Json::value_t::string:
      return value.get_ref<const std::string&>();
    case sys::Json::value_t::boolean:
      return value.get<bool>() ? "1" : "0";
    case sys::Json::value_t::number_integer:
      return std::to_string(value.get<long long>());
    case sys::Json::value_t::number_unsigned:
      return std::to_string(value.get<unsigned long long>());
    case sys::Json::value_t::number_float: {
      const double d = value.get<double>();
      if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e15) return std::to_string(static_cast<long long>(d));
      char buffer[64];
      auto result = std::to_chars(buffer, buffer + sizeof buffer, d);
      return std::string(buffer, result.ptr);
    }
    case sys::Json::value_t::null:
      return "<null>";
    default:
      return value.dump(-1, ' ', false, sys::Json::error_handler_t::replace);
  }
}

long long valueIntegerOf(const sys::Json& value) {
  if (value.is_boolean()) return value.get<bool>() ? 1 : 0;
  if (value.is_number_float()) return static_cast<long long>(value.get<double>());
  if (value.is_number()) return value.get<long long>();
  if (!value.is_string()) return 0;
  return std::strtoll(value.get_ref<const std::string&>().c_str(), nullptr, 10);
}
