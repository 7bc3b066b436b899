#pragma once
#include <string>
#include <vector>

#include "sys/Json.h"

// The letter (or title) of each section of an address book's data source, in order.
inline std::vector<std::string> sectionKeysOf(const sys::Json& sections) {
  std::vector<std::string> keys;
  for (const auto& section : sections) keys.push_back(section.begin().key());
  return keys;
}
