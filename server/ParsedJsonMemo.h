#pragma once
#include <cstddef>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

#include "sys/JsonFwd.h"

// Remembers, per key (a cache file, a request), the last text read and the value parsed from it,
// so the same bytes are parsed once: a text equal to the remembered one gives the remembered value,
// any other text is parsed (sys::parseJsonText) and remembered instead. A text that is no JSON
// gives a discarded value, as the parser does. Values are shared and never changed afterwards.
//
// Bounded: beyond `maxEntries` keys, or `maxBytes` of remembered text, the keys used longest ago
// are forgotten; a text larger than a quarter of `maxBytes` is parsed but not remembered.
// Safe from any thread.
class ParsedJsonMemo {
 public:
  ParsedJsonMemo(std::size_t maxEntries, std::size_t maxBytes);
  ~ParsedJsonMemo();
  ParsedJsonMemo(const ParsedJsonMemo&) = delete;
  ParsedJsonMemo& operator=(const ParsedJsonMemo&) = delete;

  std::shared_ptr<const sys::Json> parse(const std::string& key, std::string text);
  void forget(const std::string& key);
  void clear();

 private:
  struct Entry {
    std::string text;
    std::shared_ptr<const sys::Json> value;
    std::list<std::string>::iterator age;
  };
  void dropOldestLocked();

  const std::size_t maxEntries_;
  const std::size_t maxBytes_;
  std::mutex mutex_;
  std::unordered_map<std::string, Entry> entries_;
  std::list<std::string> ages_;  // most recently used first
  std::size_t bytes_ = 0;
};
