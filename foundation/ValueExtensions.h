#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sys/JsonFwd.h"

// Small helpers the app attaches to texts, dictionaries and arrays.

// Whole text made of the common Chinese characters U+4E00 to U+9FA5 (at least one).
bool isChinese(std::string_view text);

// A value archived for a database blob column, and read back (nothing when the bytes are no archive).
std::vector<std::uint8_t> toData(const sys::Json& value);
std::optional<sys::Json> toObj(const std::vector<std::uint8_t>& data);

// "k1=v1&k2=v2" in the dictionary's order, keys and values as their text forms, unescaped.
std::string toUrlString(const sys::Json& dictionary);
// The dictionary as pretty-printed JSON.
std::string toJSONString(const sys::Json& dictionary);

// One attached dictionary on an object (the chat screen reads "classInfo" from a message's).
class ZQVExtraInfo {
 public:
  // Nothing until set.
  const sys::Json* extraInfo() const { return extraInfo_.get(); }
  void setExtraInfo(const sys::Json* info);

 private:
  std::shared_ptr<const sys::Json> extraInfo_;
};
