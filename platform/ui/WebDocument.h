#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ui {

struct WebTree;

// One node of a parsed page: an element with its attributes and children, or a run of text.
// A page's nodes live side by side in one array in document order and point at each other by
// index; their characters live in one store that the page owns.
struct WebNode {
  enum class Kind : std::uint8_t { Element, Text };
  static constexpr std::uint32_t kNone = 0xffffffffu;

  Kind kind = Kind::Element;
  std::uint32_t parent = kNone;
  std::uint32_t firstChild = kNone;
  std::uint32_t nextSibling = kNone;
  std::uint32_t firstAttribute = 0;  // in the page's attribute array
  std::uint32_t attributeCount = 0;
  std::string_view tag;   // lower case; empty for text
  std::string_view text;  // a text node's characters
  WebTree* tree = nullptr;

  std::optional<std::string> attribute(const std::string& name) const;
  void setAttribute(const std::string& name, const std::string& value);
  bool hasClass(const std::string& name) const;
};
using WebNodePtr = std::shared_ptr<WebNode>;

// A page as the web stand-in understands it: parsed by an HTML5 parser into elements, attributes
// and text, which tests and the page's scripts read. It answers the small set of scripts the app
// runs (see evaluate()); WebPageLayout lays out and draws what it holds.
class WebDocument {
 public:
  static std::shared_ptr<WebDocument> parse(const std::string& html);

  const WebNodePtr& documentElement() const { return root_; }
  WebNodePtr head() const;
  WebNodePtr body() const;
  std::string title() const;
  std::vector<WebNodePtr> getElementsByTagName(const std::string& tag) const;
  // Simple selectors ("p", ".name", "#id", "div.name") joined by spaces for descendants.
  std::vector<WebNodePtr> querySelectorAll(const std::string& selector) const;
  std::vector<WebNodePtr> images() const { return getElementsByTagName("img"); }
  // The address of the first link whose text is `text`.
  std::optional<std::string> hrefOfLinkWithText(const std::string& text) const;

  // The markup inside a node, its text as a reader sees it (no scripts, breaks after blocks,
  // blank runs folded) and all of its text characters.
  static std::string innerHTML(const WebNode& node);
  // The node's own markup with what is inside it (the page as its scripts left it, for the root).
  static std::string outerHTML(const WebNode& node);
  static std::string innerText(const WebNode& node);
  static std::string textContent(const WebNode& node);

  // Runs a script's statements (split at ";"; the last one answers). Understood:
  //   document.title; document.body.scrollHeight / offsetHeight (answered with `contentHeight`);
  //   document.images.length; document.getElementsByTagName('t').length and
  //   [n].innerHTML / innerText / textContent; $('sel').html() / .text() / .length and
  //   $('sel')[n].innerHTML / innerText / textContent; a script that defines a picture-fitting
  //   function (a name and "maxwidth=N") keeps that function, and "Name();" then shrinks every
  //   picture wider than N to N, keeping its proportions.
  // Nothing when no statement was understood.
  std::optional<std::string> evaluate(const std::string& script, double contentHeight);
  // Picture-fitting functions defined so far, by name, with their widths.
  const std::map<std::string, double>& fittingFunctions() const { return fitting_; }
  // The width the last fitting call shrank the pictures to; 0 before one.
  double fittedWidth() const { return fittedWidth_; }

 private:
  std::optional<std::string> evaluateStatement(const std::string& statement, double contentHeight);
  void fitPictures(double maxWidth);

  std::shared_ptr<WebTree> tree_;
  WebNodePtr root_;
  std::map<std::string, double> fitting_;
  double fittedWidth_ = 0;
};

}  // namespace ui
