#include "kits/PhoneNumbers.h"

#include <phonenumbers/phonenumber.pb.h>
#include <phonenumbers/phonenumberutil.h>

namespace kits {

std::optional<std::string> homeDialledNumber(const std::string& written, const std::string& homeRegion) {
  using i18n::phonenumbers::PhoneNumberUtil;
  const PhoneNumberUtil& util = *PhoneNumberUtil::GetInstance();
  i18n::phonenumbers::PhoneNumber number;
  if (util.Parse(written, homeRegion, &number) != PhoneNumberUtil::NO_PARSING_ERROR) return std::nullopt;
  std::string formatted;
  if (number.country_code() != util.GetCountryCodeForRegion(homeRegion)) {
    util.Format(number, PhoneNumberUtil::E164, &formatted);
    return formatted.size() > 1 ? std::optional(formatted) : std::nullopt;
  }
  // As dialled inside the country, without an extension; only its digits are kept.
  number.clear_extension();
  util.Format(number, PhoneNumberUtil::NATIONAL, &formatted);
  std::string digits;
  for (char c : formatted)
    if (c >= '0' && c <= '9') digits.push_back(c);
  if (digits.empty()) return std::nullopt;
  return digits;
}

}  // namespace kits
