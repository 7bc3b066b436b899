#pragma once
#include <memory>
#include <string>
#include <vector>

#include "sys/JsonFwd.h"

namespace kits {
class ChatConversation;
}

// Filters the lists the search bars search: conversations by their display name, member sections
// ([{title: [member, …]}, …]) by each member's "name" or "mobile". Matching is a case-insensitive
// substring test; results keep the data's order; an empty search text finds nothing. Stateless:
// any thread, as long as the data is not changed during the search.
class ZQVSearchUtil {
 public:
  static std::shared_ptr<ZQVSearchUtil> sharedInstance();

  std::vector<std::shared_ptr<kits::ChatConversation>> searchChatListWithString(
      const std::string& text, const std::vector<std::shared_ptr<kits::ChatConversation>>& dataSource) const;
  sys::Json searchChatGroupMemberWithString(const std::string& text, const sys::Json& dataSource) const;
  sys::Json searchChatContactWithString(const std::string& text, const sys::Json& dataSource) const;
  sys::Json searchChatClassMemberWithString(const std::string& text, const sys::Json& dataSource) const;
  // A one-digit text finds nothing.
  sys::Json searchColleaguesWithString(const std::string& text, const sys::Json& dataSource) const;
  // An all-digit text ends the result with the text itself, so the screen can offer the number.
  sys::Json searchMobileContactWithString(const std::string& text, const sys::Json& dataSource) const;

  // The dictionary has the key and its text value holds `subString` (already lower case).
  bool searchResultWithKey(const std::string& key, const sys::Json& dic, const std::string& subString) const;
  bool searchResultWithValue(const std::string& value, const std::string& subString) const;
};
