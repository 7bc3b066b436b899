#pragma once
#include <string>

#include "sys/JsonFwd.h"

// The text form a value takes in "%@": texts as they are, numbers in decimal, true/false as 1/0,
// a JSON null as "<null>", arrays and dictionaries as compact JSON.
std::string valueText(const sys::Json& value);

// A text's leading integer, as the platform reads it: optional blanks and sign, then digits;
// 0 when there are none. Numbers give their integer part, true 1.
long long valueIntegerOf(const sys::Json& value);
