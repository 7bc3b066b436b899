/*
 * Reads address book cards in stages: physical lines are joined into logical ones, each is parsed
 * into a property, and the properties between BEGIN and END fill one person. Backslash escapes
 * stay in a property's value until the card reader splits it, because the separator depends on the
 * property. A person's shown name is then worked out from the stored parts on request.
 */
#include "kits/VCard.h"
#include "sys/UrlScheme.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace kits {

namespace {

std::string upper(std::string text) {
  // The unsigned char parameter matters: std::toupper is undefined for negative values, which
  // bytes of UTF-8 text can have as plain char.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
  return text;
}

std::string trim(const std::string& text) {
  const auto begin = text.find_first_not_of(" \t");
  if (begin == std::string::npos) return "";
  const auto end = text.find_last_not_of(" \t");
  return text.substr(begin, end - begin + 1);
}

bool isQuotedPrintable(const std::string& line) {
  // Only the part before the first colon is searched, so a value that mentions the encoding does
  // not count.
  const auto colon = line.find(':');
  return upper(line.substr(0, colon)).find("QUOTED-PRINTABLE") != std::string::npos;
}

// Physical lines joined into logical ones: a line that starts with a blank continues the one
// before; a quoted-printable line ending in "=" goes on in the next line.
std::vector<std::string> unfold(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  bool softBreak = false;
  while (start <= text.size()) {
    auto end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    start = end + 1;
    // The soft break is tested first because its next line is appended whole, leading blank
    // included, while a folded line loses one blank.
    if (softBreak && !lines.empty()) {
      lines.back() += line;
    } else if (!line.empty() && (line[0] == ' ' || line[0] == '\t') && !lines.empty()) {
      lines.back() += line.substr(1);
    } else if (!line.empty()) {
      lines.push_back(line);
    } else {
      softBreak = false;
      continue;
    }
    // Checked again after each join, since a value can run over several lines. The encoding test
    // comes before back() and also ensures that the line is not empty. The "=" is then removed, so
    // the next line joins directly.
    softBreak = !lines.empty() && isQuotedPrintable(lines.back()) && lines.back().back() == '=';
    if (softBreak) lines.back().pop_back();
  }
  return lines;
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string decodeQuotedPrintable(const std::string& value) {
  std::string out;
  for (std::size_t i = 0; i < value.size(); ++i) {
    // "=E4" gives 14 * 16 + 4 = 228 as one byte. An "=" without two hex digits after it is kept as
    // it is.
    if (value[i] == '=' && i + 2 < value.size() && hexValue(value[i + 1]) >= 0 && hexValue(value[i + 2]) >= 0) {
      out += static_cast<char>(hexValue(value[i + 1]) * 16 + hexValue(value[i + 2]));
      i += 2;
    } else {
      out += value[i];
    }
  }
  return out;
}

// Splits at unescaped `separator`, then resolves the escapes of each part.
std::vector<std::string> splitValue(const std::string& value, char separator) {
  // Starting with one empty part means the result is never empty, so callers may read element 0
  // unchecked. "a;;b" gives three parts, the middle one empty.
  std::vector<std::string> parts(1);
  for (std::size_t i = 0; i < value.size(); ++i) {
    const char c = value[i];
    if (c == '\\' && i + 1 < value.size()) {
      // Taking the next character here keeps an escaped separator from splitting: "A\;B;C" gives
      // "A;B" and "C". A lone backslash at the very end is kept.
      const char next = value[++i];
      parts.back() += (next == 'n' || next == 'N') ? '\n' : next;
    } else if (c == separator) {
      parts.emplace_back();
    } else {
      parts.back() += c;
    }
  }
  return parts;
}

// Text without a NUL byte stays in one part, so only the escapes are resolved.
std::string unescape(const std::string& value) { return splitValue(value, '\0')[0]; }

// A line without a usable colon gives an empty name, which matches no property the card reader
// looks for.
struct Property {
  std::string name;
  std::vector<std::string> types;  // upper-case TYPE values, bare 2.1 parameters included
  bool quotedPrintable = false;
  std::string value;
};

Property parseProperty(const std::string& line) {
  Property property;
  // The value begins at the first colon outside a quoted parameter value.
  std::size_t colon = std::string::npos;
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '"') quoted = !quoted;
    if (line[i] == ':' && !quoted) {
      colon = i;
      break;
    }
  }
  if (colon == std::string::npos) return property;
  property.value = line.substr(colon + 1);
  const auto head = splitValue(line.substr(0, colon), ';');
  std::string name = upper(trim(head[0]));
  if (auto dot = name.rfind('.'); dot != std::string::npos) name = name.substr(dot + 1);  // "item1.TEL"
  property.name = name;
  for (std::size_t i = 1; i < head.size(); ++i) {
    const std::string parameter = upper(trim(head[i]));
    const auto equals = parameter.find('=');
    // A parameter without "=" is taken as a type, so "TEL;HOME;TYPE=fax:1" yields HOME and FAX.
    const std::string key = equals == std::string::npos ? "TYPE" : parameter.substr(0, equals);
    std::string values = equals == std::string::npos ? parameter : parameter.substr(equals + 1);
    std::erase(values, '"');
    // Tested before the type branch because a bare QUOTED-PRINTABLE also has the key TYPE and
    // would otherwise land among the types.
    if (key == "ENCODING" || values == "QUOTED-PRINTABLE") {
      property.quotedPrintable = property.quotedPrintable || values == "QUOTED-PRINTABLE";
    } else if (key == "TYPE") {
      for (const auto& type : splitValue(values, ',')) property.types.push_back(type);
    }
  }
  // Decoding waits until the parameters are read, as the encoding may stand at any place among
  // them.
  if (property.quotedPrintable) property.value = decodeQuotedPrintable(property.value);
  return property;
}

// The order of the tests decides when several types are present: CELL with WORK is "mobile", and
// FAX with WORK is "work fax". A fax without WORK is labelled "home fax".
std::string phoneLabel(const std::vector<std::string>& types) {
  auto has = [&](const char* type) { return std::find(types.begin(), types.end(), type) != types.end(); };
  if (has("FAX")) return has("WORK") ? "work fax" : "home fax";
  if (has("CELL")) return "mobile";
  if (has("IPHONE")) return "iPhone";
  if (has("MAIN")) return "main";
  if (has("PAGER")) return "pager";
  if (has("HOME")) return "home";
  if (has("WORK")) return "work";
  return "other";
}

bool isHanCodePoint(char32_t c) {
  return (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0x20000 && c <= 0x3134F) || c == 0x3007;
}

// True when the UTF-8 text holds a Han character; Latin letters with accents are not Han.
bool hasHan(const std::string& text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    // The number of continuation bytes the lead byte announces; -1 marks a continuation byte found
    // where a character should start.
    const int extra = lead < 0x80 ? 0 : lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
    if (extra < 0 || i + extra >= text.size()) {
      ++i;  // a stray or cut-off byte
      continue;
    }
    // The mask keeps the lead byte's payload bits. For E4 B8 AD, extra is 2 and the mask 0x0F, so
    // c goes from 0x4 to 0x138 to 0x4E2D, which is Han.
    char32_t c = extra == 0 ? lead : lead & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    if (isHanCodePoint(c)) return true;
    i += extra + 1;
  }
  return false;
}

}  // namespace

std::string Person::compositeName() const {
  if (!firstName.empty() || !middleName.empty() || !lastName.empty()) {
    // One Han character in any part is enough to put the whole name in family-first order without
    // spaces.
    if (hasHan(lastName + middleName + firstName)) return lastName + middleName + firstName;
    std::string name;
    for (const auto* part : {&firstName, &middleName, &lastName}) {
      // Skipping empty parts avoids doubled or leading spaces: "Ann", "" and "Lee" give "Ann Lee".
      if (part->empty()) continue;
      if (!name.empty()) name += ' ';
      name += *part;
    }
    return name;
  }
  if (!formattedName.empty()) return formattedName;
  if (!nickname.empty()) return nickname;
  return organization;
}

std::vector<Person> parseVCards(const std::string& text) {
  std::vector<Person> people;
  Person person;
  bool inCard = false;
  // A file saved with a UTF-8 byte-order mark would otherwise hide its first "BEGIN:VCARD".
  const std::string_view bom = "\xEF\xBB\xBF";
  const bool marked = text.compare(0, bom.size(), bom) == 0;
  for (const auto& line : unfold(marked ? text.substr(bom.size()) : text)) {
    const Property property = parseProperty(line);
    if (property.name == "BEGIN" && upper(trim(property.value)) == "VCARD") {
      // A new BEGIN discards what an unfinished card had collected.
      person = Person{};
      inCard = true;
    } else if (property.name == "END" && upper(trim(property.value)) == "VCARD") {
      // An END without a BEGIN adds nothing, and a card that never reaches its END is not
      // returned. The moved-from person is replaced at the next BEGIN.
      if (inCard) people.push_back(std::move(person));
      inCard = false;
    } else if (!inCard) {
      continue;
    } else if (property.name == "N") {
      auto parts = splitValue(property.value, ';');
      // The order is family, given, middle. Padding to three parts makes the reads below valid for
      // a short value such as "Lee;Ann".
      parts.resize(std::max<std::size_t>(parts.size(), 3));
      person.lastName = trim(parts[0]);
      person.firstName = trim(parts[1]);
      person.middleName = trim(parts[2]);
    } else if (property.name == "FN") {
      person.formattedName = trim(unescape(property.value));
    } else if (property.name == "NICKNAME") {
      person.nickname = trim(splitValue(property.value, ',')[0]);
    } else if (property.name == "ORG") {
      // Only the first component is kept; further ones, such as departments, are dropped.
      person.organization = trim(splitValue(property.value, ';')[0]);
    } else if (property.name == "TEL") {
      std::string number = trim(unescape(property.value));
      // Four characters are "tel:", so "tel:+4930" is stored as "+4930".
      if (sys::hasScheme(number, "tel")) number = number.substr(4);
      if (!number.empty()) person.phones.push_back(PhoneNumber{phoneLabel(property.types), number});
    }
  }
  return people;
}

}  // namespace kits
