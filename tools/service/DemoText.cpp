/*
 * Turns loosely typed JSON values into plain text and finds a request's user from its session key,
 * so that absent and null values both reach callers as empty text.
 */
#include "tools/service/DemoText.h"

namespace fake::demo_text {

std::string textOf(const sys::Json& object, const char* key) {
  if (!object.is_object()) return "";
  auto it = object.find(key);
  if (it == object.end() || it->is_null()) return "";
  if (it->is_string()) return it->get<std::string>();
  // A number, boolean or container comes out as its JSON text: 109 gives "109".
  return it->dump();
}

std::vector<std::string> textsOf(const sys::Json& params, const char* key) {
  std::vector<std::string> texts;
  if (!params.is_object() || !params.contains(key)) return texts;
  const sys::Json& value = params[key];
  if (!value.is_array()) {
    if (!value.is_null()) texts.push_back(value.is_string() ? value.get<std::string>() : value.dump());
    return texts;
  }
  for (const auto& one : value) texts.push_back(one.is_string() ? one.get<std::string>() : one.dump());
  return texts;
}

std::string localTime(std::time_t when) {
  std::tm local{};
  localtime_r(&when, &local);
  char stamp[32];
  // Zero-padded from year to second, so comparing two stamps as text orders them by time, as
  // DemoHomework's deadlines and sorting need.
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
  return stamp;
}

std::string sessionUser(const Request& request) {
  const std::string key = textOf(request.envelope, "sessionKey");
  const auto first = key.find(';');
  if (first == std::string::npos) return "";
  const auto second = key.find(';', first + 1);
  // "s;d;42" has its second semicolon at 3, giving "42"; "s;d" has none, giving nobody.
  return second == std::string::npos ? "" : key.substr(second + 1);
}

Request askedBySession(const Request& request) {
  Request asked = request;
  if (!asked.params.is_object()) asked.params = sys::Json::object();
  const std::string user = sessionUser(request);
  if (user.empty()) {
    // Dropped, so a userId the caller sent can't stand in for a missing session user.
    asked.params.erase("userId");
  } else {
    asked.params["userId"] = user;
  }
  return asked;
}

}  // namespace fake::demo_text
