#pragma once
// Light declaration of the JSON value type for headers; include sys/Json.h to use it.
#include <nlohmann/json_fwd.hpp>

namespace sys {
// Keys keep the order a reply gave them.
using Json = nlohmann::ordered_json;
}  // namespace sys
