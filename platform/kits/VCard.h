#pragma once
#include <string>
#include <vector>

namespace kits {

struct PhoneNumber {
  std::string label;  // "mobile", "home", "work", "main", "iPhone", "home fax", "work fax", "pager", "other"
  std::string number;
  bool operator==(const PhoneNumber&) const = default;
};

// One person of the address book.
struct Person {
  std::string firstName;
  std::string middleName;
  std::string lastName;
  std::string nickname;
  std::string organization;
  std::string formattedName;  // the card's own display name
  std::vector<PhoneNumber> phones;

  // The name as the address book shows it: family name first and unspaced for Chinese (Han)
  // names, "First Middle Last" otherwise (accented Latin names too); the card's display name, the nickname or the
  // organisation when the card has no name parts.
  std::string compositeName() const;
};

// Reads the people of a vCard text (versions 2.1 to 4.0): folded lines, grouped properties,
// escaped values and quoted-printable UTF-8 values.
std::vector<Person> parseVCards(const std::string& text);

}  // namespace kits
