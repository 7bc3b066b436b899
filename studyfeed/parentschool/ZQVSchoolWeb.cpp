#include "studyfeed/parentschool/ZQVSchoolWeb.h"

#include <algorithm>

#include "foundation/FoundationHooks.h"
#include "sys/Config.h"
#include "sys/Text.h"
#include "sys/UrlScheme.h"

namespace school_web {

namespace school_web_detail {
std::string withoutTrailingSlash(std::string address) {
  while (!address.empty() && address.back() == '/') address.pop_back();
  return address;
}
bool startsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }
}  // namespace school_web_detail
using school_web_detail::startsWith;
using school_web_detail::withoutTrailingSlash;

std::string websiteURL() {
  std::string configured = sys::Config::string("websiteURL");
  if (configured.empty()) configured = "http://" + sys::Config::string("website");
  return withoutTrailingSlash(configured);
}

std::string staticAssetURL() { return withoutTrailingSlash(sys::Config::string("staticAssetURL", websiteURL())); }

std::string queryValue(const std::string& value) { return sys::percentEncodeQueryValue(value); }

std::optional<std::string> articleIdOfAddress(const std::string& address) {
  // The website's article page over http or https alike: the address is compared after its scheme.
  const std::string page = websiteURL() + "/home/push/detail?";
  const std::string pageRest = sys::isWebAddress(page) ? page.substr(page.find(':')) : page;
  if (!sys::isWebAddress(address)) return std::nullopt;
  const std::string rest = address.substr(address.find(':'));
  if (!startsWith(rest, pageRest)) return std::nullopt;
  std::string query = rest.substr(pageRest.size());
  query = query.substr(0, query.find('#'));
  // Of several "id" parameters the last one names the article.
  std::optional<std::string> id;
  std::size_t start = 0;
  while (start <= query.size()) {
    std::size_t end = query.find('&', start);
    if (end == std::string::npos) end = query.size();
    const std::string parameter = query.substr(start, end - start);
    if (startsWith(parameter, "id=")) id = parameter.substr(3);
    start = end + 1;
  }
  if (!id || id->empty() || !std::all_of(id->begin(), id->end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  return id;
}

void event(const std::string& name) {
  if (const auto& log = foundationHooks().analyticsEvent) log(name);
}

}  // namespace school_web
