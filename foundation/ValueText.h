#pragma once
#include <string>

#include "sys/JsonFwd.h"

// A server value read as an integer, as the app reads "result" and "pageIndex": a text by its
// leading number ("2", "12abc"), a number by its integer part, anything else (null, true, arrays) 0.
// A number beyond the integer's range (1e300, -1e300) gives the nearest limit.
long long integerValueOf(const sys::Json& value);

// A dictionary's value as text, as the app reads a reply's "result" and a message's extension: a
// text as it stands, an integer in decimal; a missing key, no dictionary, or any other kind
// (fractions, true, null, lists), empty.
std::string textValueOf(const sys::Json& object, const char* key);
// A reply's "result" as text (textValueOf).
std::string replyResultText(const sys::Json& reply);
// A reply's "msg" when it is a text, else empty.
std::string replyMessageText(const sys::Json& reply);
// Whether a value is a list or a dictionary with something in it.
bool holdsElements(const sys::Json& value);
