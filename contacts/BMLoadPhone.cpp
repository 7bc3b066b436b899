/*
 * Turns the platform's address book into entries, one for each number that can be read as a phone
 * number, and offers small text helpers. A read asks for access, then moves to a serial queue
 * where each person is converted and the result handed over. Every way out of a read, including
 * refusal and exceptions, goes through one shared completion object that lets only the first call
 * through.
 */
#include "contacts/BMLoadPhone.h"

#include <algorithm>
#include <atomic>
#include <exception>

#include "contacts/CTLinkmanMode.h"
#include "kits/AddressBook.h"
#include "kits/PhoneNumbers.h"
#include "sys/DispatchQueue.h"
#include "sys/Text.h"

namespace load_phone_detail {

// Works byte by byte, which suits UTF-8 as long as `removed` is ASCII: such a byte never occurs
// inside a longer character.
std::string withoutCharacter(const std::string& text, char removed) {
  std::string out;
  out.reserve(text.size());
  for (char c : text)
    if (c != removed) out.push_back(c);
  return out;
}

// The length in bytes of the UTF-8 character starting at `at`.
std::size_t characterLength(const std::string& text, std::size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  // The high bits of the first byte give the length: "张" starts with 0xE5, and 0xE5 >> 4 is 0xE,
  // so 3 bytes. A byte that cannot start a character counts as 1, so callers still move forward.
  std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 1;
  // Keeps a character cut off at the end of the text from reaching past it; `at` must lie inside
  // the text.
  return std::min(length, text.size() - at);
}

// Hands the result on once, however the read ended.
class OnceCompletion {
 public:
  explicit OnceCompletion(BMLoadPhone::ReadCompletion completion) : completion_(std::move(completion)) {}
  void operator()(const BMLoadPhone::Entries& entries, bool granted) {
    // The atomic exchange lets one caller through even if two threads arrive together.
    if (called_.exchange(true)) return;
    if (completion_) completion_(entries, granted);
  }

 private:
  BMLoadPhone::ReadCompletion completion_;
  std::atomic<bool> called_{false};
};

BMLoadPhone::Entries readPeople(kits::AddressBook& book) {
  BMLoadPhone::Entries entries;
  for (const auto& person : book.people()) {
    std::vector<std::string> numbers;
    numbers.reserve(person.phones.size());
    for (const auto& phone : person.phones) numbers.push_back(phone.number);
    auto own = BMLoadPhone::entriesOfPerson(person.compositeName(), numbers);
    entries.insert(entries.end(), std::make_move_iterator(own.begin()), std::make_move_iterator(own.end()));
  }
  return entries;
}

}  // namespace load_phone_detail

// Drops the access flag, so this caller cannot tell a refusal from an empty book.
void BMLoadPhone::ABAddressF(std::function<void(const Entries& entries)> completion) {
  readAddressBook([completion = std::move(completion)](const Entries& entries, bool) {
    if (completion) completion(entries);
  });
}

void BMLoadPhone::readAddressBook(ReadCompletion completion) {
  if (!isABAddressBookCreateWithOptionsAvailable()) return;
  // Shared because several closures and the catch path below hold it, and its atomic member makes
  // it impossible to copy.
  auto finish = std::make_shared<load_phone_detail::OnceCompletion>(std::move(completion));
  auto book = kits::AddressBook::shared();
  if (!book) {
    // Queued and not called directly, so the caller gets its answer on the same queue as after a
    // real read.
    sys::DispatchQueue::serial("BMLoadPhone")->async([finish] { (*finish)({}, false); });
    return;
  }
  try {
    book->requestAccess([book, finish](bool granted) {
      // The platform answers on the main loop; the book is read off it.
      sys::DispatchQueue::serial("BMLoadPhone")->async([book, finish, granted] {
        Entries entries;
        try {
          if (granted) entries = load_phone_detail::readPeople(*book);
        } catch (const std::exception&) {
          // A failed read still reports `granted` as it was: the caller sees access allowed and no
          // entries.
          entries.clear();
        }
        (*finish)(entries, granted);
      });
    });
  } catch (const std::exception&) {
    sys::DispatchQueue::serial("BMLoadPhone")->async([finish] { (*finish)({}, false); });
  }
}

void BMLoadPhone::openAddressF() {
  if (!isABAddressBookCreateWithOptionsAvailable()) return;
  if (auto book = kits::AddressBook::shared()) book->requestAccess([](bool) {});
}

BMLoadPhone::Entries BMLoadPhone::entriesOfPerson(const std::string& compositeName, const std::vector<std::string>& numbers) {
  Entries entries;
  std::string name = compositeName;
  // "张 三" becomes "张三", while "John Smith" keeps the blank between its words.
  if (regExpMatch("^[一-龥]", name)) name = clearSpace(name);
  std::string fullPinyin;
  bool pinyinDone = false;
  for (const auto& number : numbers) {
    auto dialled = kits::homeDialledNumber(number);
    if (!dialled) continue;
    // The pinyin is worked out at the first usable number and reused for the rest, so a person
    // without one costs no conversion.
    if (!pinyinDone) {
      fullPinyin = clearSpace(sys::pinyinOfChinese(name, " "));
      pinyinDone = true;
    }
    auto entry = std::make_shared<CTLinkmanMode>();
    entry->phone = std::move(*dialled);
    entry->name = name;
    entry->nameQP = fullPinyin;
    entry->nameJP = "";
    entries.push_back(std::move(entry));
  }
  return entries;
}

bool BMLoadPhone::regExpMatch(const std::string& pattern, const std::string& text) {
  return sys::regexSearch(text, pattern).has_value();
}

bool BMLoadPhone::regExpMatch(const std::string& pattern, const std::string* text) {
  return text && regExpMatch(pattern, *text);
}

// Only "-" is removed: "138-0013 8000" gives "1380013 8000", with the blank kept. A missing text
// stays missing and does not become an empty one.
std::optional<std::string> BMLoadPhone::formatPhone(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  if (regExpMatch("^[0-9]*$", *text)) return text;
  return load_phone_detail::withoutCharacter(*text, '-');
}

std::string BMLoadPhone::clearSpace(const std::string& text) {
  if (text.find(' ') == std::string::npos) return text;
  return load_phone_detail::withoutCharacter(text, ' ');
}

// In "ZHANG SAN FENG" the blanks are at 5 and 9, so the characters at 0, 6 and 10 are taken. A
// blank at the very end adds nothing.
std::string BMLoadPhone::getJPString(const std::string& text) {
  if (text.empty()) return "";
  std::string initials = text.substr(0, load_phone_detail::characterLength(text, 0));
  std::size_t at = 0;
  while (true) {
    const std::size_t blank = text.find(' ', at);
    if (blank == std::string::npos) break;
    at = blank + 1;
    if (at >= text.size()) break;
    initials += text.substr(at, load_phone_detail::characterLength(text, at));
  }
  return initials;
}
