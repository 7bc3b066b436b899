#pragma once
#include <string>

// One usable phone number of a person in the phone's address book, as the address-book reader
// hands it on: a plain value holder, passed by shared pointer and not copied on the way.
struct CTLinkmanMode {
  std::string name{};    // the display name; empty when the person has none
  std::string phone{};   // digits only
  std::string nameJP{};  // initials; left empty by the reader
  std::string nameQP{};  // the name's full pinyin in capitals, no blanks
};
