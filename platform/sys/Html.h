#pragma once
#include <string>
#include <string_view>

namespace sys {

// The text with "&", "<", ">", '"' and "'" written as entities, for text placed into HTML.
std::string htmlEscape(std::string_view text);

// HTML from outside the app reduced to what a notice may show: the elements script, style,
// iframe, frame, object, embed, applet, form, base, link and meta go with their content; other
// unknown elements lose their tags but keep their text; kept elements keep only plain attributes
// (no "on..." handlers), and links or sources that would run a script ("javascript:", "vbscript:",
// "data:" other than pictures) are dropped. Comments go; a stray "<" is escaped.
std::string cleanHtml(std::string_view html);

}  // namespace sys
