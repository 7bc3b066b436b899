// The phone-number library's part of kits::homeDialledNumber, in the module the kits load on the first
// number they read.
#include <phonenumbers/phonenumber.pb.h>
#include <phonenumbers/phonenumberutil.h>

#include <cstring>
#include <string>


extern "C" __attribute__((visibility("default"))) int vavo_home_dialled_number_v1(const char* written,
                                                                                 const char* homeRegion,
                                                                                 char* out, int outSize) {
  using i18n::phonenumbers::PhoneNumberUtil;
  const PhoneNumberUtil& util = *PhoneNumberUtil::GetInstance();
  i18n::phonenumbers::PhoneNumber number;
  if (util.Parse(written, homeRegion, &number) != PhoneNumberUtil::NO_PARSING_ERROR) return -1;
  std::string formatted;
  std::string result;
  if (number.country_code() != util.GetCountryCodeForRegion(homeRegion)) {
    util.Format(number, PhoneNumberUtil::E164, &formatted);
    if (formatted.size() <= 1) return -1;
    result = formatted;
  } else {
    // As dialled inside the country, without an extension; only its digits are kept.
    number.clear_extension();
    util.Format(number, PhoneNumberUtil::NATIONAL, &formatted);
    for (char c : formatted)
      if (c >= '0' && c <= '9') result.push_back(c);
    if (result.empty()) return -1;
  }
  if (static_cast<int>(result.size()) >= outSize) return -1;
  std::memcpy(out, result.c_str(), result.size() + 1);
  return static_cast<int>(result.size());
}
