#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct CTLinkmanMode;

// The phone's address book read into phone-book entries, and the text helpers that go with it.
// Class operations only; nothing is kept between calls.
class BMLoadPhone {
 public:
  using Entries = std::vector<std::shared_ptr<CTLinkmanMode>>;
  // The entries, and whether the user let the app read the address book.
  using ReadCompletion = std::function<void(const Entries& entries, bool granted)>;

  // Asks for access and reads every person's usable numbers into entries, one per number. The
  // reading, cleaning and pinyin run on a queue of their own, and so does the completion, which
  // runs exactly once: with no entries when access is refused or the book cannot be read.
  static void ABAddressF(std::function<void(const Entries& entries)> completion);
  // The same, telling the caller whether access was granted; a refused book is never read.
  static void readAddressBook(ReadCompletion completion);
  // Makes the platform ask for access when nobody has been asked yet; the answer is not used.
  static void openAddressF();
  static bool isABAddressBookCreateWithOptionsAvailable() { return true; }

  // The entries of one person, as the reader makes them: the name unspaced when it begins with a
  // Chinese character, its full pinyin, and one entry per number that reads as a phone number,
  // however it is written: a Chinese number as dialled at home ("+86 138 0013 8000" and
  // "0086-138-0013-8000" give "13800138000", "(010) 6552-1234" gives "01065521234"), a foreign one in
  // E.164 ("+16502530000"). A text that is no phone number gives no entry.
  static Entries entriesOfPerson(const std::string& compositeName, const std::vector<std::string>& numbers);

  // Whether `text` holds a match of `pattern` anywhere (the pattern anchors itself with "^", "$").
  // Patterns are read as regular expressions over characters, whatever the process's locale: "[0-9]"
  // is the ten digits, "[一-龥]" the Chinese characters U+4E00 to U+9FA5. False for a pattern that
  // does not compile, and for a missing text.
  static bool regExpMatch(const std::string& pattern, const std::string& text);
  static bool regExpMatch(const std::string& pattern, const std::string* text);
  // The text as it is when it holds only digits (or nothing); otherwise without its "-".
  static std::optional<std::string> formatPhone(const std::optional<std::string>& text);
  // The text without its blanks (U+0020).
  static std::string clearSpace(const std::string& text);
  // The first character, then the first character after each blank: "ZHANG SAN FENG" gives "ZSF".
  static std::string getJPString(const std::string& text);
};
