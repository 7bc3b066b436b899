/*
 * Searches conversations and member lists for a piece of text. Each public search lowers the
 * search text once, then tests every candidate through searchResultWithKey or
 * searchResultWithValue, which lower only the candidate's side. The four member searches share
 * searchMembers and differ only in how they treat digits. Group names, message direction and the
 * digit test come from foundationHooks, and an unset hook has a fallback.
 */
#include "foundation/ZQVSearchUtil.h"

#include "foundation/FoundationHooks.h"
#include "kits/ChatConversation.h"
#include "sys/Json.h"

namespace {

std::string lower(std::string text) {
  // Works byte by byte; the cast is needed because tolower is undefined for negative char values.
  for (auto& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

bool allDigits(const std::string& text) {
  const auto& match = foundationHooks().regExpMatch;
  // Without the hook no text counts as digits, so both special cases for numbers below are
  // switched off.
  return match && match("^[0-9]+$", text);
}

// Each member at most once, also when both its name and its mobile hold the text.
sys::Json searchMembers(const ZQVSearchUtil& util, const std::string& text, const sys::Json& sections) {
  sys::Json result = sys::Json::array();
  if (text.empty() || !sections.is_array()) return result;
  std::string s = lower(text);
  for (const auto& section : sections) {
    // The emptiness test protects the step back from end() on the next line.
    if (!section.is_object() || section.empty()) continue;
    // Only the section's last entry is searched; a section is expected to hold a single title with
    // its members.
    const auto& members = (--section.end()).value();
    if (!members.is_array()) continue;
    for (const auto& member : members)
      if (util.searchResultWithKey("name", member, s) || util.searchResultWithKey("mobile", member, s))
        result.push_back(member);
  }
  return result;
}

}  // namespace

std::shared_ptr<ZQVSearchUtil> ZQVSearchUtil::sharedInstance() {
  static auto instance = std::make_shared<ZQVSearchUtil>();
  return instance;
}

bool ZQVSearchUtil::searchResultWithValue(const std::string& value, const std::string& subString) const {
  // An empty subString is found in any value, which is why the searches return early on empty
  // text.
  return lower(value).find(subString) != std::string::npos;
}

bool ZQVSearchUtil::searchResultWithKey(const std::string& key, const sys::Json& dic, const std::string& subString) const {
  if (!dic.is_object()) return false;
  auto it = dic.find(key);
  // A missing key or a value that is not a string, such as a number or null, is no match.
  if (it == dic.end() || !it->is_string()) return false;
  return searchResultWithValue(it->get<std::string>(), subString);
}

std::vector<std::shared_ptr<kits::ChatConversation>> ZQVSearchUtil::searchChatListWithString(
    const std::string& text, const std::vector<std::shared_ptr<kits::ChatConversation>>& dataSource) const {
  std::vector<std::shared_ptr<kits::ChatConversation>> result;
  if (text.empty()) return result;
  std::string s = lower(text);
  const auto& hooks = foundationHooks();
  for (const auto& conversation : dataSource) {
    if (!conversation) continue;
    auto latest = conversation->latestMessage();
    // A conversation without a latest message is left out, because its name and kind are derived
    // from that message.
    if (!latest) continue;
    MessageDirection model = hooks.messageDirection ? hooks.messageDirection(*latest) : MessageDirection{};
    if (model.isChatGroup) {
      auto name = hooks.groupNameForIMGroupId ? hooks.groupNameForIMGroupId(conversation->chatter()) : std::nullopt;
      if (name && searchResultWithValue(*name, s)) result.push_back(conversation);
    } else {
      // The name shown is the other party's: the receiver's when the latest message was sent from
      // here, otherwise the sender's.
      const char* key = model.isSender ? "toConversavtionName" : "fromConversavtionName";
      if (searchResultWithKey(key, latest->ext(), s)) result.push_back(conversation);
    }
  }
  return result;
}

sys::Json ZQVSearchUtil::searchChatGroupMemberWithString(const std::string& text, const sys::Json& dataSource) const {
  return searchMembers(*this, text, dataSource);
}

sys::Json ZQVSearchUtil::searchChatContactWithString(const std::string& text, const sys::Json& dataSource) const {
  return searchMembers(*this, text, dataSource);
}

sys::Json ZQVSearchUtil::searchChatClassMemberWithString(const std::string& text, const sys::Json& dataSource) const {
  return searchMembers(*this, text, dataSource);
}

sys::Json ZQVSearchUtil::searchColleaguesWithString(const std::string& text, const sys::Json& dataSource) const {
  // Applies to digits only: "7" finds nothing, while "a" and "12" are searched as usual.
  if (text.size() == 1 && allDigits(text)) return sys::Json::array();
  return searchMembers(*this, text, dataSource);
}

sys::Json ZQVSearchUtil::searchMobileContactWithString(const std::string& text, const sys::Json& dataSource) const {
  auto result = searchMembers(*this, text, dataSource);
  // The result can mix types: "138" matching two members gives two objects followed by the string
  // "138".
  if (!text.empty() && allDigits(text)) result.push_back(text);
  return result;
}
