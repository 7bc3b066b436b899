#pragma once
#include <string>

// The phone-contacts helpers of the contacts screens.
class BMLoadPhone {
 public:
  // Whether `text` matches `pattern` as a POSIX extended regular expression; false when the
  // pattern does not compile.
  static bool regExpMatch(const std::string& pattern, const std::string& text);
};
