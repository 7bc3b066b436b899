#include "ui/WebDocument.h"

#include <gumbo.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <functional>
#include <regex>

namespace ui {

namespace web_document_detail {

std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return text;
}

std::string trim(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

std::string tagName(const GumboElement& element) {
  if (element.tag != GUMBO_TAG_UNKNOWN) return gumbo_normalized_tagname(element.tag);
  GumboStringPiece original = element.original_tag;
  gumbo_tag_from_original_text(&original);
  return lower(std::string(original.data ? original.data : "", original.length));
}

WebNodePtr convert(const GumboNode& node, const WebNodePtr& parent) {
  auto made = std::make_shared<WebNode>();
  made->parent = parent;
  if (node.type == GUMBO_NODE_TEXT || node.type == GUMBO_NODE_WHITESPACE || node.type == GUMBO_NODE_CDATA) {
    made->kind = WebNode::Kind::Text;
    made->text = node.v.text.text ? node.v.text.text : "";
    return made;
  }
  if (node.type != GUMBO_NODE_ELEMENT && node.type != GUMBO_NODE_TEMPLATE) return nullptr;
  const GumboElement& element = node.v.element;
  made->tag = tagName(element);
  for (unsigned i = 0; i < element.attributes.length; ++i) {
    const auto* attribute = static_cast<const GumboAttribute*>(element.attributes.data[i]);
    made->attributes.emplace_back(lower(attribute->name), attribute->value ? attribute->value : "");
  }
  made->children.reserve(element.children.length);
  for (unsigned i = 0; i < element.children.length; ++i)
    if (auto child = convert(*static_cast<const GumboNode*>(element.children.data[i]), made))
      made->children.push_back(child);
  return made;
}

void collect(const WebNodePtr& node, const std::function<bool(const WebNode&)>& match, std::vector<WebNodePtr>& out) {
  if (node->kind != WebNode::Kind::Element) return;
  if (match(*node)) out.push_back(node);
  for (const auto& child : node->children) collect(child, match, out);
}

bool isVoid(const std::string& tag) {
  static const char* const kVoid[] = {"area", "base", "br", "col", "embed", "hr", "img", "input",
                                      "link", "meta", "source", "track", "wbr"};
  return std::any_of(std::begin(kVoid), std::end(kVoid), [&](const char* name) { return tag == name; });
}

bool isRawText(const std::string& tag) { return tag == "script" || tag == "style"; }

bool isBlock(const std::string& tag) {
  static const char* const kBlocks[] = {"p",  "div", "h1", "h2", "h3", "h4",    "h5",      "h6", "li",
                                        "ul", "ol",  "tr", "table", "section", "article", "hr", "blockquote"};
  return std::any_of(std::begin(kBlocks), std::end(kBlocks), [&](const char* name) { return tag == name; });
}

std::string escapeText(const std::string& text, bool attribute) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += attribute ? "<" : "&lt;"; break;
      case '>': out += attribute ? ">" : "&gt;"; break;
      case '"': out += attribute ? "&quot;" : "\""; break;
      default: out += c;
    }
  }
  return out;
}

void writeHtml(const WebNode& node, std::string& out, bool raw) {
  if (node.kind == WebNode::Kind::Text) {
    out += raw ? node.text : escapeText(node.text, false);
    return;
  }
  out += "<" + node.tag;
  for (const auto& [name, value] : node.attributes) out += " " + name + "=\"" + escapeText(value, true) + "\"";
  out += ">";
  if (isVoid(node.tag)) return;
  for (const auto& child : node.children) writeHtml(*child, out, isRawText(node.tag));
  out += "</" + node.tag + ">";
}

void writeText(const WebNode& node, std::string& out) {
  if (node.kind == WebNode::Kind::Text) {
    out += node.text;
    return;
  }
  if (isRawText(node.tag) || node.tag == "head" || node.tag == "title") return;
  if (node.tag == "br") {
    out += "\n";
    return;
  }
  for (const auto& child : node.children) writeText(*child, out);
  if (isBlock(node.tag)) out += "\n";
}

// Blank runs become one space, each line is trimmed, and empty lines go.
std::string foldBlanks(const std::string& text) {
  std::string result, line;
  auto endLine = [&] {
    std::string folded;
    bool blank = false;
    for (char c : line) {
      if (c == ' ' || c == '\t' || c == '\r') {
        blank = true;
      } else {
        if (blank && !folded.empty()) folded += ' ';
        blank = false;
        folded += c;
      }
    }
    if (!folded.empty()) result += (result.empty() ? "" : "\n") + folded;
    line.clear();
  };
  for (char c : text) {
    if (c == '\n')
      endLine();
    else
      line += c;
  }
  endLine();
  return result;
}

// One compound of a selector: a tag, classes and an id.
struct Compound {
  std::string tag;
  std::vector<std::string> classes;
  std::string id;
  bool matches(const WebNode& node) const {
    if (node.kind != WebNode::Kind::Element) return false;
    if (!tag.empty() && tag != "*" && node.tag != tag) return false;
    if (!id.empty() && node.attribute("id") != id) return false;
    return std::all_of(classes.begin(), classes.end(), [&](const std::string& c) { return node.hasClass(c); });
  }
};

std::vector<Compound> parseSelector(const std::string& selector) {
  std::vector<Compound> compounds;
  std::size_t i = 0;
  while (i < selector.size()) {
    while (i < selector.size() && std::isspace(static_cast<unsigned char>(selector[i]))) ++i;
    if (i >= selector.size()) break;
    Compound compound;
    char kind = 't';
    std::string name;
    auto flush = [&] {
      if (name.empty()) return;
      if (kind == 't') compound.tag = lower(name);
      if (kind == '.') compound.classes.push_back(name);
      if (kind == '#') compound.id = name;
      name.clear();
    };
    while (i < selector.size() && !std::isspace(static_cast<unsigned char>(selector[i]))) {
      char c = selector[i++];
      if (c == '.' || c == '#') {
        flush();
        kind = c;
      } else {
        name += c;
      }
    }
    flush();
    compounds.push_back(compound);
  }
  return compounds;
}

bool matchesChain(const WebNodePtr& node, const std::vector<Compound>& chain) {
  if (chain.empty() || !chain.back().matches(*node)) return false;
  std::size_t next = chain.size() - 1;
  auto ancestor = node->parent.lock();
  while (next > 0 && ancestor) {
    if (chain[next - 1].matches(*ancestor)) --next;
    ancestor = ancestor->parent.lock();
  }
  return next == 0;
}

double numberAttribute(const WebNode& node, const char* name) {
  auto value = node.attribute(name);
  if (!value) return 0;
  try {
    return std::stod(*value);
  } catch (const std::exception&) {
    return 0;
  }
}

std::string formatNumber(double value) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", value);
  return buf;
}

void blocksOf(const WebNode& node, std::vector<WebDocument::Block>& blocks, std::string& pending) {
  auto flushText = [&] {
    std::string text = foldBlanks(pending);
    if (!text.empty()) blocks.push_back({WebDocument::Block::Kind::Text, text, 0, 0});
    pending.clear();
  };
  if (node.kind == WebNode::Kind::Text) {
    pending += node.text;
    return;
  }
  if (isRawText(node.tag) || node.tag == "head" || node.tag == "title") return;
  if (node.tag == "img") {
    flushText();
    blocks.push_back({WebDocument::Block::Kind::Picture, "", numberAttribute(node, "width"), numberAttribute(node, "height")});
    return;
  }
  if (node.tag == "br") pending += "\n";
  for (const auto& child : node.children) blocksOf(*child, blocks, pending);
  if (isBlock(node.tag)) flushText();
}

}  // namespace web_document_detail


// --- Node ---

std::optional<std::string> WebNode::attribute(const std::string& name) const {
  for (const auto& [key, value] : attributes)
    if (key == name) return value;
  return std::nullopt;
}

void WebNode::setAttribute(const std::string& name, const std::string& value) {
  for (auto& [key, stored] : attributes)
    if (key == name) {
      stored = value;
      return;
    }
  attributes.emplace_back(name, value);
}

bool WebNode::hasClass(const std::string& name) const {
  auto classes = attribute("class");
  if (!classes) return false;
  std::size_t i = 0;
  const std::string& list = *classes;
  while (i < list.size()) {
    while (i < list.size() && std::isspace(static_cast<unsigned char>(list[i]))) ++i;
    std::size_t end = i;
    while (end < list.size() && !std::isspace(static_cast<unsigned char>(list[end]))) ++end;
    if (end > i && list.compare(i, end - i, name) == 0 && end - i == name.size()) return true;
    i = end;
  }
  return false;
}

// --- Document ---

std::shared_ptr<WebDocument> WebDocument::parse(const std::string& html) {
  auto document = std::make_shared<WebDocument>();
  GumboOutput* output = gumbo_parse_with_options(&kGumboDefaultOptions, html.data(), html.size());
  if (output && output->root) document->root_ = web_document_detail::convert(*output->root, nullptr);
  if (output) gumbo_destroy_output(&kGumboDefaultOptions, output);
  if (!document->root_) {
    document->root_ = std::make_shared<WebNode>();
    document->root_->tag = "html";
  }
  return document;
}

WebNodePtr WebDocument::head() const {
  auto heads = getElementsByTagName("head");
  return heads.empty() ? nullptr : heads.front();
}

WebNodePtr WebDocument::body() const {
  auto bodies = getElementsByTagName("body");
  return bodies.empty() ? nullptr : bodies.front();
}

std::string WebDocument::title() const {
  auto titles = getElementsByTagName("title");
  return titles.empty() ? "" : web_document_detail::trim(textContent(*titles.front()));
}

std::vector<WebNodePtr> WebDocument::getElementsByTagName(const std::string& tag) const {
  std::vector<WebNodePtr> found;
  const std::string wanted = web_document_detail::lower(tag);
  web_document_detail::collect(root_, [&](const WebNode& node) { return wanted == "*" || node.tag == wanted; }, found);
  return found;
}

std::vector<WebNodePtr> WebDocument::querySelectorAll(const std::string& selector) const {
  const auto chain = web_document_detail::parseSelector(selector);
  std::vector<WebNodePtr> candidates, found;
  if (chain.empty()) return found;
  web_document_detail::collect(root_, [&](const WebNode& node) { return chain.back().matches(node); }, candidates);
  for (const auto& node : candidates)
    if (web_document_detail::matchesChain(node, chain)) found.push_back(node);
  return found;
}

std::optional<std::string> WebDocument::hrefOfLinkWithText(const std::string& text) const {
  for (const auto& link : getElementsByTagName("a"))
    if (web_document_detail::trim(innerText(*link)) == web_document_detail::trim(text))
      if (auto href = link->attribute("href")) return href;
  return std::nullopt;
}

std::string WebDocument::innerHTML(const WebNode& node) {
  std::string out;
  if (node.kind == WebNode::Kind::Text) return web_document_detail::escapeText(node.text, false);
  for (const auto& child : node.children) web_document_detail::writeHtml(*child, out, web_document_detail::isRawText(node.tag));
  return out;
}

std::string WebDocument::innerText(const WebNode& node) {
  std::string out;
  if (node.kind == WebNode::Kind::Text) return web_document_detail::foldBlanks(node.text);
  for (const auto& child : node.children) web_document_detail::writeText(*child, out);
  return web_document_detail::foldBlanks(out);
}

std::string WebDocument::textContent(const WebNode& node) {
  if (node.kind == WebNode::Kind::Text) return node.text;
  std::string out;
  for (const auto& child : node.children) out += textContent(*child);
  return out;
}

std::optional<std::string> WebDocument::evaluate(const std::string& script, double contentHeight) {
  // A script that defines a picture-fitting function is kept whole: its body holds ";" of its own.
  static const std::regex kDefinition(R"(function\s+([A-Za-z_$][\w$]*)\s*\()");
  static const std::regex kMaxWidth(R"(maxwidth\s*=\s*([0-9]+(?:\.[0-9]+)?))");
  std::smatch name, width;
  if (std::regex_search(script, name, kDefinition) && std::regex_search(script, width, kMaxWidth)) {
    fitting_[name[1].str()] = std::stod(width[1].str());
    return std::string();
  }
  std::optional<std::string> answer;
  std::size_t start = 0;
  while (start <= script.size()) {
    std::size_t end = script.find(';', start);
    if (end == std::string::npos) end = script.size();
    const std::string statement = web_document_detail::trim(script.substr(start, end - start));
    if (!statement.empty()) answer = evaluateStatement(statement, contentHeight);
    start = end + 1;
  }
  return answer;
}

std::optional<std::string> WebDocument::evaluateStatement(const std::string& statement, double contentHeight) {
  static const std::regex kTagList(
      R"(^document\.getElementsByTagName\(\s*['"]([^'"]+)['"]\s*\)(?:\.length|\[(\d+)\]\.(innerHTML|innerText|textContent))$)");
  static const std::regex kQuery(
      R"(^\$\(\s*['"]([^'"]*)['"]\s*\)(?:\.(html|text)\(\)|\.length|\[(\d+)\]\.(innerHTML|innerText|textContent))$)");
  static const std::regex kCall(R"(^([A-Za-z_$][\w$]*)\(\s*\)$)");
  std::smatch m;
  if (statement == "document.title") return title();
  if (statement == "document.body.scrollHeight" || statement == "document.body.offsetHeight")
    return web_document_detail::formatNumber(contentHeight);
  if (statement == "document.images.length") return std::to_string(images().size());

  auto member = [](const WebNode& node, const std::string& name) {
    if (name == "innerHTML") return innerHTML(node);
    if (name == "innerText") return innerText(node);
    return textContent(node);
  };
  auto pick = [&](const std::vector<WebNodePtr>& nodes, const std::string& index, const std::string& name) {
    const std::size_t at = std::stoul(index);
    // Reading past the list throws in the page; the script's answer is then empty.
    return at < nodes.size() ? member(*nodes[at], name) : std::string();
  };
  if (std::regex_match(statement, m, kTagList)) {
    auto nodes = getElementsByTagName(m[1].str());
    if (!m[2].matched) return std::to_string(nodes.size());
    return pick(nodes, m[2].str(), m[3].str());
  }
  if (std::regex_match(statement, m, kQuery)) {
    auto nodes = querySelectorAll(m[1].str());
    if (m[2].matched) {
      if (m[2].str() == "html") return nodes.empty() ? std::string() : innerHTML(*nodes.front());
      std::string text;
      for (const auto& node : nodes) text += textContent(*node);
      return text;
    }
    if (m[3].matched) return pick(nodes, m[3].str(), m[4].str());
    return std::to_string(nodes.size());
  }
  if (std::regex_match(statement, m, kCall)) {
    auto function = fitting_.find(m[1].str());
    if (function == fitting_.end()) return std::nullopt;
    fitPictures(function->second);
    return std::string();
  }
  return std::nullopt;
}

void WebDocument::fitPictures(double maxWidth) {
  for (const auto& image : images()) {
    const double width = web_document_detail::numberAttribute(*image, "width");
    if (width <= maxWidth) continue;
    const double height = web_document_detail::numberAttribute(*image, "height");
    image->setAttribute("width", web_document_detail::formatNumber(maxWidth));
    image->setAttribute("height", web_document_detail::formatNumber(height * maxWidth / width));
  }
}

std::vector<WebDocument::Block> WebDocument::readingOrder() const {
  std::vector<Block> blocks;
  std::string pending;
  if (auto page = body()) web_document_detail::blocksOf(*page, blocks, pending);
  std::string text = web_document_detail::foldBlanks(pending);
  if (!text.empty()) blocks.push_back({Block::Kind::Text, text, 0, 0});
  return blocks;
}

}  // namespace ui
