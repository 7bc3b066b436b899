/*
 * Escapes plain text for HTML and rebuilds foreign HTML from a list of permitted parts.
 * cleanHtml() makes one pass from left to right: text is copied, comments and declarations are
 * skipped, and at any other "<" readTag() parses a tag and says where scanning resumes. Tags are
 * written anew from the parsed names and attributes rather than copied, so whatever the lists do
 * not name is left out.
 */
#include "sys/Html.h"

#include <cctype>
#include <initializer_list>
#include <optional>
#include <utility>
#include <vector>

namespace sys {

// Works byte by byte and does not recognise entities already present: "&lt;" becomes "&amp;lt;",
// so text should pass through once.
std::string htmlEscape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

namespace text_html_detail {

// The comparison is exact, so names must already be lower case, as readTag() delivers them.
bool oneOf(const std::string& name, std::initializer_list<const char*> names) {
  for (const char* n : names) {
    if (name == n) return true;
  }
  return false;
}

// Elements dropped with everything inside them.
bool droppedWhole(const std::string& tag) {
  return oneOf(tag, {"script", "style", "iframe", "frame", "frameset", "object", "embed", "applet", "form", "base",
                     "link", "meta", "noscript", "template", "svg", "math"});
}

bool keptElement(const std::string& tag) {
  return oneOf(tag, {"p",  "br", "div", "span", "img", "a",  "b",   "i",    "u",      "strong", "em",    "font",
                     "h1", "h2", "h3",  "h4",   "h5",  "h6", "ul",  "ol",   "li",     "table",  "tr",    "td",
                     "th", "tbody", "thead", "tfoot", "center", "hr", "blockquote", "pre", "sub", "sup", "small",
                     "big", "s", "strike", "dl", "dt", "dd", "caption", "col", "colgroup", "label", "section",
                     "article", "header", "footer", "figure", "figcaption", "html", "head", "body", "title"});
}

bool keptAttribute(const std::string& name) {
  return oneOf(name, {"style", "align", "valign", "width", "height", "src", "href", "alt", "title", "color", "size",
                      "face", "class", "border", "colspan", "rowspan", "cellpadding", "cellspacing", "bgcolor",
                      "target", "id", "dir", "lang"});
}

std::string lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Whether an address would run something: its scheme read as a browser would, ignoring white
// space, control characters and case.
bool unsafeAddress(std::string_view value) {
  // "Java Script:x" with a space or line break inside compacts to "javascript:x" and is caught by
  // the prefix test below.
  std::string compact;
  for (char c : value) {
    if (static_cast<unsigned char>(c) > ' ') compact += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  if (compact.rfind("javascript:", 0) == 0 || compact.rfind("vbscript:", 0) == 0) return true;
  // "data:image/png" passes this test, "data:text/html" does not.
  return compact.rfind("data:", 0) == 0 && compact.rfind("data:image/", 0) != 0;
}

bool nameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == ':'; }

// A parsed tag. Names are in lower case, attributes keep their source order and repeats, and one
// written without a value has an empty string.
struct Tag {
  std::string name;
  bool closing = false;
  std::vector<std::pair<std::string, std::string>> attributes;
  std::size_t end = 0;  // one past the ">"
};

// Reads the tag starting at html[start] == '<'; nothing when it is not a tag.
std::optional<Tag> readTag(std::string_view html, std::size_t start) {
  Tag tag;
  std::size_t i = start + 1;
  if (i < html.size() && html[i] == '/') {
    tag.closing = true;
    ++i;
  }
  // A letter must follow "<" or "</", so "a < b" and "<3" count as text.
  if (i >= html.size() || !std::isalpha(static_cast<unsigned char>(html[i]))) return std::nullopt;
  const std::size_t nameStart = i;
  while (i < html.size() && nameChar(html[i])) ++i;
  tag.name = lower(html.substr(nameStart, i - nameStart));
  while (i < html.size() && html[i] != '>') {
    // A slash separates attributes just as white space does, so "<br/>" yields the name "br" and
    // no attributes.
    if (std::isspace(static_cast<unsigned char>(html[i])) || html[i] == '/') {
      ++i;
      continue;
    }
    const std::size_t attrStart = i;
    while (i < html.size() && html[i] != '=' && html[i] != '>' && !std::isspace(static_cast<unsigned char>(html[i])) &&
           html[i] != '/') {
      ++i;
    }
    std::string name = lower(html.substr(attrStart, i - attrStart));
    while (i < html.size() && std::isspace(static_cast<unsigned char>(html[i]))) ++i;
    std::string value;
    if (i < html.size() && html[i] == '=') {
      ++i;
      while (i < html.size() && std::isspace(static_cast<unsigned char>(html[i]))) ++i;
      if (i < html.size() && (html[i] == '"' || html[i] == '\'')) {
        // Inside quotes a ">" belongs to the value, as in alt="a > b". A quote that is never
        // closed runs to the end of the text, and the tag is then refused below.
        const char quote = html[i++];
        const std::size_t valueStart = i;
        while (i < html.size() && html[i] != quote) ++i;
        value = std::string(html.substr(valueStart, i - valueStart));
        if (i < html.size()) ++i;
      } else {
        // Unlike a name, an unquoted value may contain "/", so href=a/b stays whole.
        const std::size_t valueStart = i;
        while (i < html.size() && html[i] != '>' && !std::isspace(static_cast<unsigned char>(html[i]))) ++i;
        value = std::string(html.substr(valueStart, i - valueStart));
      }
    }
    if (name.empty()) {
      ++i;
      continue;
    }
    tag.attributes.emplace_back(std::move(name), std::move(value));
  }
  // The text ended before a ">": the caller then treats the "<" as a plain character.
  if (i >= html.size()) return std::nullopt;
  tag.end = i + 1;
  return tag;
}

// Attribute values arrive with entities as written; "&" is left alone so they stay as they were.
std::string attributeText(const std::string& value) {
  // Output values stand in double quotes, so a quote from a single-quoted source must be encoded:
  // title='say "hi"' is written as title="say &quot;hi&quot;".
  std::string out;
  for (char c : value) {
    if (c == '"') out += "&quot;";
    else if (c == '<') out += "&lt;";
    else if (c == '>') out += "&gt;";
    else out += c;
  }
  return out;
}

}  // namespace text_html_detail

std::string cleanHtml(std::string_view html) {
  using namespace text_html_detail;
  std::string out;
  out.reserve(html.size());
  std::size_t i = 0;
  while (i < html.size()) {
    const char c = html[i];
    if (c != '<') {
      out += c == '>' ? std::string("&gt;") : std::string(1, c);
      ++i;
      continue;
    }
    // Must be tested before the "<!" case, which would end the comment at the first ">" inside it.
    // An unclosed comment swallows the rest of the text.
    if (html.substr(i, 4) == "<!--") {
      const std::size_t close = html.find("-->", i + 4);
      i = close == std::string_view::npos ? html.size() : close + 3;
      continue;
    }
    if (html.substr(i, 2) == "<!" || html.substr(i, 2) == "<?") {
      const std::size_t close = html.find('>', i);
      i = close == std::string_view::npos ? html.size() : close + 1;
      continue;
    }
    auto tag = readTag(html, i);
    if (!tag) {
      // Only the "<" is consumed, so a real tag later on is still found: "1 < 2 <b>" gives "1 &lt;
      // 2 <b>".
      out += "&lt;";
      ++i;
      continue;
    }
    i = tag->end;
    if (droppedWhole(tag->name)) {
      // A stray end tag has no content of its own; searching on from it would swallow the text
      // that follows.
      if (tag->closing) continue;
      // Skip to the matching end tag (none: to the end of the text).
      const std::string lowered = lower(html.substr(i));
      const std::size_t close = lowered.find("</" + tag->name);
      if (close == std::string::npos) {
        i = html.size();
      } else {
        // `close` counts from i, not from the start. In "<script>x</script>y", i is 8 and close is
        // 1, the ">" is found at 17, and scanning resumes at 18 with "y".
        const std::size_t gt = html.find('>', i + close);
        i = gt == std::string_view::npos ? html.size() : gt + 1;
      }
      continue;
    }
    // Only the tag is skipped; the text after it is copied by the following rounds.
    if (!keptElement(tag->name)) continue;
    if (tag->closing) {
      out += "</" + tag->name + ">";
      continue;
    }
    // For example, <IMG SRC=a.png onload=x> comes out as <img src="a.png">.
    out += "<" + tag->name;
    for (const auto& [name, value] : tag->attributes) {
      if (!keptAttribute(name)) continue;
      if ((name == "href" || name == "src") && unsafeAddress(value)) continue;
      if (name == "style" && lower(value).find("expression") != std::string::npos) continue;
      out += " " + name + "=\"" + attributeText(value) + "\"";
    }
    out += ">";
  }
  return out;
}

}  // namespace sys
