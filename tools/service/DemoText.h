#pragma once
#include <ctime>
#include <string>
#include <vector>

#include "sys/Json.h"
#include "tools/service/FakeService.h"

// How the demo service reads the texts of the records it keeps and of the requests it answers.
namespace fake::demo_text {

// The value of `key` as text (a number as written); empty when absent or null.
std::string textOf(const sys::Json& object, const char* key);
// A list parameter's members as texts ("contentIds": [109, "108"]); one value as a list of one.
std::vector<std::string> textsOf(const sys::Json& params, const char* key);
// `when` as the service writes times, "yyyy-MM-dd HH:mm:ss" in its local time.
std::string localTime(std::time_t when);
// The signed-in user the envelope's "sessionKey" names ("<signature>;<device>;<user>"), whatever
// user the parameters speak of.
std::string sessionUser(const Request& request);
// The request as its signed-in user asks it: where "userId" names who asks, it names that user
// (and is dropped when nobody is signed in), whatever the parameters said, so that the demo's files
// are chosen for the asker too.
Request askedBySession(const Request& request);

}  // namespace fake::demo_text
