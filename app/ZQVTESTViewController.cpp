#include "app/ZQVTESTViewController.h"

#include "server/WebServerURLRequest.h"
#include "server/ZQVUserDefaults.h"
#include "sys/Json.h"
#include "sys/Text.h"

namespace {

std::string withoutHttp(std::string text) {
  for (auto at = text.find("http://"); at != std::string::npos; at = text.find("http://")) text.erase(at, 7);
  return text;
}

}  // namespace

bool ZQVTESTViewController::isPlainHost(const std::string& text) {
  if (text.empty() || text.size() > 260) return false;
  // Labels of letters, digits and inner hyphens joined by dots, then an optional port.
  static const char* kPattern =
      "^[A-Za-z0-9]([A-Za-z0-9-]{0,61}[A-Za-z0-9])?(\\.[A-Za-z0-9]([A-Za-z0-9-]{0,61}[A-Za-z0-9])?)*(:[0-9]{1,5})?$";
  if (!sys::regexMatches(text, kPattern)) return false;
  const auto colon = text.find(':');
  if (colon == std::string::npos) return true;
  const long port = sys::integerValue(text.substr(colon + 1));
  return port >= 1 && port <= 65535;
}

void ZQVTESTViewController::setAppDefaultConfigsWithDeveloper() {
  auto request = WebServerURLRequest::webServerURLRequestRequestNetWork();
  request->webServerURLAction(
      [request](const sys::Json& reply) {
        const sys::Json data = reply.is_object() ? reply.value("data", sys::Json()) : sys::Json();
        if (!data.is_object() || !data.contains("domain") || !data["domain"].is_string()) return;
        // A reply that names anything but a plain host (a path, a user, another scheme) would send
        // every later request, with the user's session, somewhere else: such a reply is dropped.
        const std::string host = withoutHttp(data["domain"].get<std::string>());
        if (isPlainHost(host)) ZQVUserDefaults::setServerAddress(host);
      },
      [request](const sys::Error&) {}, {{"sysType", "4"}});
}
