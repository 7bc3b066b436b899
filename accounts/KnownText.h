#pragma once
#include <string>
#include <utility>

// A text a reply may leave out: unset until something is assigned, the empty text included, so
// that filling up tells "not sent" from "sent empty".
class KnownText : public std::string {
 public:
  KnownText() = default;
  KnownText(std::string text) : std::string(std::move(text)), set_(true) {}
  KnownText(const char* text) : KnownText(std::string(text)) {}
  KnownText& operator=(std::string text) {
    std::string::operator=(std::move(text));
    set_ = true;
    return *this;
  }
  KnownText& operator=(const char* text) { return *this = std::string(text); }
  bool isSet() const { return set_; }

 private:
  bool set_ = false;
};
