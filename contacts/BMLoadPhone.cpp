#include "contacts/BMLoadPhone.h"

#include <regex.h>

bool BMLoadPhone::regExpMatch(const std::string& pattern, const std::string& text) {
  regex_t regex;
  if (regcomp(&regex, pattern.c_str(), REG_EXTENDED | REG_NOSUB) != 0) return false;
  bool matched = regexec(&regex, text.c_str(), 0, nullptr, 0) == 0;
  regfree(&regex);
  return matched;
}
