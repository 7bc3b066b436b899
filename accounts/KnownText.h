#pragma once
#include <compare>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

// A text a reply may leave out: unset until something is assigned, the empty text included, so
// that filling up tells "not sent" from "sent empty". The text is changed only by assigning a whole
// new one, which always marks it set: no reference to the text inside can be written through.
class KnownText {
 public:
  KnownText() = default;
  explicit KnownText(std::string text) : text_(std::move(text)), set_(true) {}
  // A literal converts, so that a choice between the text and a literal stays a known text.
  KnownText(const char* text) : KnownText(std::string(text)) {}
  KnownText& operator=(std::string text) {
    text_ = std::move(text);
    set_ = true;
    return *this;
  }
  KnownText& operator=(const char* text) { return *this = std::string(text); }
  bool isSet() const { return set_; }

  const std::string& str() const { return text_; }
  operator const std::string&() const { return text_; }
  operator std::string_view() const { return text_; }
  bool empty() const { return text_.empty(); }
  std::size_t size() const { return text_.size(); }
  const char* c_str() const { return text_.c_str(); }

  friend bool operator==(const KnownText& a, const KnownText& b) { return a.text_ == b.text_; }
  friend bool operator==(const KnownText& a, const std::string& b) { return a.text_ == b; }
  friend bool operator==(const KnownText& a, const char* b) { return a.text_ == b; }
  friend std::strong_ordering operator<=>(const KnownText& a, const KnownText& b) { return a.text_ <=> b.text_; }
  friend std::string operator+(const KnownText& a, const std::string& b) { return a.text_ + b; }
  friend std::string operator+(const KnownText& a, const char* b) { return a.text_ + b; }
  friend std::string operator+(const std::string& a, const KnownText& b) { return a + b.text_; }
  friend std::string operator+(const char* a, const KnownText& b) { return a + b.text_; }

 private:
  std::string text_;
  bool set_ = false;
};
