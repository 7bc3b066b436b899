#pragma once
#include "sys/JsonFwd.h"

// A server value read as an integer, as the app reads "result" and "pageIndex": a text by its
// leading number ("2", "12abc"), a number by its integer part, anything else (null, true, arrays) 0.
long long integerValueOf(const sys::Json& value);
