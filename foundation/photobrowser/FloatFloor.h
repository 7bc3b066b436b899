#pragma once
#include <cmath>

namespace lumo {

// The browser's page and picture maths round through single-precision floats, as the pages'
// positions do on the phone; the same value must land on the same page everywhere.
inline double floorf32(double value) { return std::floor(static_cast<float>(value)); }

}  // namespace lumo
