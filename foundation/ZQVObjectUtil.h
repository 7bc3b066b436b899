#pragma once
#include <string_view>

// The app's test before a server text is shown or sent.
class ZQVObjectUtil {
 public:
  // False for an empty text, "null" and "(null)"; exact, case-sensitive, no trimming.
  static bool isValidString(std::string_view text);
};
