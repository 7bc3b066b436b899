/*
 * Keeps three things in step under one mutex: the map of entries, the list of keys by age, and
 * bytes_, the sum of the remembered texts' sizes. A remembered key has one node in the list, and
 * its entry holds the iterator to it.
 */
#include "server/ParsedJsonMemo.h"

#include "sys/Json.h"
#include "sys/JsonText.h"

ParsedJsonMemo::ParsedJsonMemo(std::size_t maxEntries, std::size_t maxBytes)
    : maxEntries_(maxEntries), maxBytes_(maxBytes) {}

ParsedJsonMemo::~ParsedJsonMemo() = default;

std::shared_ptr<const sys::Json> ParsedJsonMemo::parse(const std::string& key, std::string text) {
  {
    std::lock_guard lock(mutex_);
    auto it = entries_.find(key);
    if (it != entries_.end() && it->second.text == text) {
      // Splicing moves the node without invalidating the iterator stored in the entry.
      ages_.splice(ages_.begin(), ages_, it->second.age);
      return it->second.value;
    }
  }
  // Parsed without the lock, so a long text holds up no other thread; the key is looked up again
  // afterwards because another thread may have stored it meanwhile.
  auto value = std::make_shared<const sys::Json>(sys::parseJsonText(text));
  std::lock_guard lock(mutex_);
  if (auto it = entries_.find(key); it != entries_.end()) {
    bytes_ -= it->second.text.size();
    ages_.erase(it->second.age);
    entries_.erase(it);
  }
  // The old entry is already gone here. With maxBytes_ 1000, 250 bytes are kept and 251 are not.
  if (text.size() > maxBytes_ / 4) return value;
  bytes_ += text.size();
  ages_.push_front(key);
  entries_.emplace(key, Entry{std::move(text), value, ages_.begin()});
  while (entries_.size() > maxEntries_ || bytes_ > maxBytes_) dropOldestLocked();
  return value;
}

void ParsedJsonMemo::forget(const std::string& key) {
  std::lock_guard lock(mutex_);
  auto it = entries_.find(key);
  if (it == entries_.end()) return;
  bytes_ -= it->second.text.size();
  ages_.erase(it->second.age);
  entries_.erase(it);
}

void ParsedJsonMemo::clear() {
  std::lock_guard lock(mutex_);
  entries_.clear();
  ages_.clear();
  bytes_ = 0;
}

void ParsedJsonMemo::dropOldestLocked() {
  if (ages_.empty()) return;
  auto it = entries_.find(ages_.back());
  if (it != entries_.end()) {
    bytes_ -= it->second.text.size();
    entries_.erase(it);
  }
  ages_.pop_back();
}
