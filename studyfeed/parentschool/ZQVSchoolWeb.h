#pragma once
#include <optional>
#include <string>

// The service website's pages that the parents' school opens, and what the app lets them do.
namespace school_web {

// Scheme and host of the service's website ("websiteURL"), and of its stylesheets ("staticAssetURL").
std::string websiteURL();
std::string staticAssetURL();
// A query value written for an address.
std::string queryValue(const std::string& value);
// The article id of one of the website's article pages ("/home/push/detail?…id=N"), reached over
// http or https: the last "id" parameter, digits only; nothing for any other address.
std::optional<std::string> articleIdOfAddress(const std::string& address);
// Logs an analytics event.
void event(const std::string& name);

}  // namespace school_web
