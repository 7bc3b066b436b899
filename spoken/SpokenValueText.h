#pragma once
#include <string>
#include <string_view>

#include "sys/JsonFwd.h"

// How the spoken records read the server's values: every value as its "%@" text, numbers from
// texts that may hold anything.
namespace spoken_values {

// The value's text form: a text unchanged, a number as its decimal text, a JSON null "<null>".
std::string textOf(const sys::Json& value);
// Sets `field` to the text of `key` when the dictionary has that key.
void take(const sys::Json& dictionary, const char* key, std::string& field);
// The leading decimal number of a text; 0 when there is none or it is not finite ("nan", "inf",
// "1e999"), so no average turns into NaN.
double finiteValue(std::string_view text);
// The leading whole number of a text; 0 when there is none or it does not fit 32 bits.
long long wholeValue(std::string_view text);
// Milliseconds from the server as seconds with six decimals ("%f"): 2345 gives "2.345000", a text
// without a number or a length beyond 32 bits "0.000000".
std::string secondsOfMilliseconds(const sys::Json& value);

}  // namespace spoken_values
