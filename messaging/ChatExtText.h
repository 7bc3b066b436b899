#pragma once
#include <string>

#include "sys/JsonFwd.h"

// A text value of a message's extension (or of its class context): a text as it is, a whole
// number as its digits, anything else (or a missing key, or no object) "".
std::string chatExtText(const sys::Json& object, const char* key);
