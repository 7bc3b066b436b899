/*
 * Parses HTML with Gumbo into a flat tree of its own, then answers lookups, serialization and a
 * small set of script statements from that tree. WebDocument::parse lets the parser work in
 * temporary arena memory while convert copies elements and text into a WebTree, whose arrays and
 * arena hold nodes, attributes and strings. Nodes refer to each other by index, and the handles
 * given out share ownership of the whole tree. Parsed tag and attribute names are stored in lower
 * case, so lookups can compare them directly. Fitting pictures rewrites attributes in place, so
 * later queries and HTML output show the new sizes.
 */
#include "ui/WebDocument.h"

#include <gumbo.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cctype>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <regex>

namespace ui {

namespace web_document_detail {

// The unsigned char parameter matters: std::tolower is undefined for negative values, which bytes
// above 127 become where char is signed.
std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return text;
}

// For "  a b " the first kept character is at 2 and the last at 4, so 3 characters are taken. Once
// the first search succeeds the second one cannot fail.
std::string trim(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// Blocks a finished parse gave back, kept for the next parse on the same thread (up to kSpareLimit
// bytes): a large page's parse then writes to memory that is already mapped instead of new pages.
struct SpareBlocks {
  static constexpr std::size_t kSpareLimit = std::size_t{16} << 20;
  std::vector<std::pair<std::unique_ptr<char[]>, std::size_t>> blocks;
  // Sum of the sizes in blocks; ~Arena and addBlock must change both together or the limit stops
  // meaning anything.
  std::size_t bytes = 0;

  // One store per thread, so arenas use it without a lock; it is freed when the thread ends.
  static SpareBlocks& ofThisThread() {
    thread_local SpareBlocks spare;
    return spare;
  }
};

// Memory handed out in order from large blocks and given back all at once: many small pieces cost
// one allocation per block instead of one each.
class Arena {
 public:
  // Takes no memory yet: left_ starts at 0, so the first non-empty request adds the first block,
  // of at least 4096 bytes.
  explicit Arena(std::size_t firstBlock, SpareBlocks* spare = nullptr)
      : nextBlock_(std::max<std::size_t>(firstBlock, 4096)), spare_(spare) {}
  // Pieces already handed out point into the blocks, so an arena must have exactly one owner.
  Arena(const Arena&) = delete;
  Arena& operator=(const Arena&) = delete;
  ~Arena() {
    if (!spare_) return;
    for (auto& block : blocks_) {
      // Stops at the first block that would pass the limit; that block and the ones after it are
      // freed with blocks_.
      if (spare_->bytes + block.second > SpareBlocks::kSpareLimit) break;
      spare_->bytes += block.second;
      spare_->blocks.push_back(std::move(block));
    }
  }

  void* allocate(std::size_t size, std::size_t alignment) {
    // The outer modulo turns a full step into none: an address of 13 with alignment 8 skips 3
    // bytes, while 16 gives 8 % 8 = 0.
    std::size_t skip = (alignment - reinterpret_cast<std::uintptr_t>(at_) % alignment) % alignment;
    if (size + skip > left_) {
      // Asking for size + alignment leaves room for whatever skip the new block's address needs.
      // What remained of the previous block is not used again.
      addBlock(std::max(nextBlock_, size + alignment));
      skip = (alignment - reinterpret_cast<std::uintptr_t>(at_) % alignment) % alignment;
    }
    char* result = at_ + skip;
    at_ += skip + size;
    left_ -= skip + size;
    return result;
  }

  // Copies text into the arena; the view lasts as long as the arena and has no terminating zero.
  // Empty text takes no memory and gives a view with null data.
  std::string_view keep(std::string_view text) {
    if (text.empty()) return {};
    char* copy = static_cast<char*>(allocate(text.size(), 1));
    std::memcpy(copy, text.data(), text.size());
    return {copy, text.size()};
  }

 private:
  void addBlock(std::size_t wanted) {
    std::size_t size = wanted;
    std::unique_ptr<char[]> block;
    if (spare_) {
      // The largest spare block, when it is large enough.
      auto largest = std::max_element(spare_->blocks.begin(), spare_->blocks.end(),
                                      [](const auto& a, const auto& b) { return a.second < b.second; });
      if (largest != spare_->blocks.end() && largest->second >= wanted) {
        // The block's full size is used, not just what was wanted, so left_ and the later return
        // to the spares count it correctly.
        size = largest->second;
        block = std::move(largest->first);
        spare_->bytes -= size;
        spare_->blocks.erase(largest);
      }
    }
    // The bytes stay uninitialized on purpose; zeroing would touch every page of a large block
    // before it is needed.
    if (!block) block = std::make_unique_for_overwrite<char[]>(size);
    at_ = block.get();
    left_ = size;
    blocks_.emplace_back(std::move(block), size);
    // Blocks double up to 16 MiB, so a long page needs few of them. A single larger request still
    // fits, because allocate takes the larger of the two sizes.
    nextBlock_ = std::min<std::size_t>(size * 2, std::size_t{16} << 20);
  }

  std::vector<std::pair<std::unique_ptr<char[]>, std::size_t>> blocks_;
  char* at_ = nullptr;
  std::size_t left_ = 0;
  std::size_t nextBlock_;
  SpareBlocks* spare_;
};

// The parser's memory while it parses: pieces rounded up to a power of two, each after a header that
// names its size; a freed piece waits on its size's list for the parser's next request of that size.
class ParserMemory {
 public:
  explicit ParserMemory(std::size_t firstBlock) : arena_(firstBlock, &SpareBlocks::ofThisThread()) {}

  // The size class is the exponent of the rounded-up power of two: 100 gives bit_width(99) = 7, a
  // piece of 128 bytes, and 64 gives exactly 64. The minimum of 16 leaves room for the link that a
  // freed piece carries.
  void* allocate(std::size_t size) {
    const auto sizeClass = static_cast<std::size_t>(std::bit_width(std::max<std::size_t>(size, 16) - 1));
    if (void* piece = free_[sizeClass]) {
      // A waiting piece holds the address of the next one in its first bytes. Its header still
      // names the right class, so it need not be written again.
      free_[sizeClass] = *static_cast<void**>(piece);
      return piece;
    }
    // The header takes a full alignment unit, so the piece behind it is aligned for any ordinary
    // type.
    char* raw = static_cast<char*>(arena_.allocate(kHeader + (std::size_t{1} << sizeClass), kHeader));
    std::memcpy(raw, &sizeClass, sizeof sizeClass);
    return raw + kHeader;
  }

  // Finds the list through the header just before the piece, so only pointers from allocate may
  // come here; null is ignored. The link overwrites the start of the piece's old contents.
  void release(void* piece) {
    if (!piece) return;
    std::size_t sizeClass = 0;
    std::memcpy(&sizeClass, static_cast<char*>(piece) - kHeader, sizeof sizeClass);
    *static_cast<void**>(piece) = free_[sizeClass];
    free_[sizeClass] = piece;
  }

  // Gumbo takes plain function pointers and passes its userdata back as the first argument, which
  // parse sets to the ParserMemory.
  static void* allocateFor(void* memory, std::size_t size) { return static_cast<ParserMemory*>(memory)->allocate(size); }
  static void releaseFor(void* memory, void* piece) { static_cast<ParserMemory*>(memory)->release(piece); }

 private:
  static constexpr std::size_t kHeader = alignof(std::max_align_t);
  Arena arena_;
  // Indexed by size class; a null entry is an empty list.
  std::array<void*, 64> free_{};
};

}  // namespace web_document_detail

// The page as flat arrays. Indices stay valid while nodes grows, but references do not, so no node
// may be added once parse has handed out pointers into the array.
struct WebTree {
  struct Attribute {
    std::string_view name;
    std::string_view value;
  };
  explicit WebTree(std::size_t characters) : store(characters) {}
  std::vector<WebNode> nodes;  // in document order; the first is the root
  // Each node owns the run of attributeCount entries from firstAttribute. Runs must stay
  // contiguous, which is why convert writes a node's attributes before its children and
  // setAttribute may move a run.
  std::vector<Attribute> attributes;
  web_document_detail::Arena store;  // every name, value and text of the page

  const WebNode& at(std::uint32_t index) const { return nodes[index]; }
};

namespace web_document_detail {

template <typename Visit>
void eachChild(const WebNode& node, Visit visit) {
  for (auto child = node.firstChild; child != WebNode::kNone; child = node.tree->at(child).nextSibling)
    visit(node.tree->at(child));
}

// The first match wins, and the name is compared exactly, so callers pass it in lower case. No
// value means the attribute is absent, which differs from an empty one.
std::optional<std::string_view> attributeOf(const WebNode& node, std::string_view name) {
  for (std::uint32_t i = 0; i < node.attributeCount; ++i) {
    const auto& attribute = node.tree->attributes[node.firstAttribute + i];
    if (attribute.name == name) return attribute.value;
  }
  return std::nullopt;
}

// Known tags use Gumbo's static names and need no copy. For an unknown tag the source piece is cut
// down to the bare name, so <My-Tag a="1"> gives "my-tag", and it is copied because the source
// text does not belong to the tree.
std::string_view tagName(const GumboElement& element, Arena& store) {
  if (element.tag != GUMBO_TAG_UNKNOWN) return gumbo_normalized_tagname(element.tag);
  GumboStringPiece original = element.original_tag;
  gumbo_tag_from_original_text(&original);
  return store.keep(lower(std::string(original.data ? original.data : "", original.length)));
}

// Names that have no capitals, the usual case, go straight into the arena without a temporary
// string.
std::string_view lowerKept(const char* name, Arena& store) {
  const std::string_view text(name ? name : "");
  if (std::none_of(text.begin(), text.end(), [](unsigned char c) { return std::isupper(c); }))
    return store.keep(text);
  return store.keep(lower(std::string(text)));
}

// Appends the node (and its subtree) to the tree in document order; answers its index, or kNone for
// nodes the page does not keep (comments, the doctype).
std::uint32_t convert(const GumboNode& node, std::uint32_t parent, WebTree& tree) {
  // The position the next node will get, taken before anything is appended; children need it as
  // their parent.
  const auto index = static_cast<std::uint32_t>(tree.nodes.size());
  if (node.type == GUMBO_NODE_TEXT || node.type == GUMBO_NODE_WHITESPACE || node.type == GUMBO_NODE_CDATA) {
    WebNode& made = tree.nodes.emplace_back();
    made.kind = WebNode::Kind::Text;
    made.parent = parent;
    made.tree = &tree;
    made.text = tree.store.keep(node.v.text.text ? node.v.text.text : "");
    return index;
  }
  if (node.type != GUMBO_NODE_ELEMENT && node.type != GUMBO_NODE_TEMPLATE) return WebNode::kNone;
  const GumboElement& element = node.v.element;
  {
    // This reference is confined to its own block because converting children grows the array and
    // can move it; after that the node is reached only through its index.
    WebNode& made = tree.nodes.emplace_back();
    made.parent = parent;
    made.tree = &tree;
    made.tag = tagName(element, tree.store);
    made.firstAttribute = static_cast<std::uint32_t>(tree.attributes.size());
    made.attributeCount = element.attributes.length;
  }
  for (unsigned i = 0; i < element.attributes.length; ++i) {
    const auto* attribute = static_cast<const GumboAttribute*>(element.attributes.data[i]);
    tree.attributes.push_back({lowerKept(attribute->name, tree.store), tree.store.keep(attribute->value ? attribute->value : "")});
  }
  std::uint32_t last = WebNode::kNone;
  for (unsigned i = 0; i < element.children.length; ++i) {
    const auto child = convert(*static_cast<const GumboNode*>(element.children.data[i]), index, tree);
    // A dropped child leaves last alone, so the siblings around a comment are linked directly to
    // each other.
    if (child == WebNode::kNone) continue;
    if (last == WebNode::kNone)
      tree.nodes[index].firstChild = child;
    else
      tree.nodes[last].nextSibling = child;
    last = child;
  }
  return index;
}

// These elements have no content, so writeHtml ends them after the start tag and writes no closing
// tag.
bool isVoid(std::string_view tag) {
  static const char* const kVoid[] = {"area", "base", "br", "col", "embed", "hr", "img", "input",
                                      "link", "meta", "source", "track", "wbr"};
  return std::any_of(std::begin(kVoid), std::end(kVoid), [&](const char* name) { return tag == name; });
}

// Script and style content is written without escaping, since entities are not decoded there, and
// it is left out of visible text.
bool isRawText(std::string_view tag) { return tag == "script" || tag == "style"; }

bool isBlock(std::string_view tag) {
  static const char* const kBlocks[] = {"p",  "div", "h1", "h2", "h3", "h4",    "h5",      "h6", "li",
                                        "ul", "ol",  "tr", "table", "section", "article", "hr", "blockquote"};
  return std::any_of(std::begin(kBlocks), std::end(kBlocks), [&](const char* name) { return tag == name; });
}

// Text escapes angle brackets and attribute values escape double quotes; both escape "&". So a<"b"
// becomes a&lt;"b" in text and a<&quot;b&quot; in an attribute.
std::string escapeText(std::string_view text, bool attribute) {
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

// The raw flag comes from the parent element and affects only a text node; each element works out
// the flag for its own children.
void writeHtml(const WebNode& node, std::string& out, bool raw) {
  if (node.kind == WebNode::Kind::Text) {
    out += raw ? node.text : escapeText(node.text, false);
    return;
  }
  out += '<';
  out += node.tag;
  for (std::uint32_t i = 0; i < node.attributeCount; ++i) {
    const auto& attribute = node.tree->attributes[node.firstAttribute + i];
    out += ' ';
    out += attribute.name;
    out += "=\"";
    out += escapeText(attribute.value, true);
    out += '"';
  }
  out += '>';
  if (isVoid(node.tag)) return;
  const bool rawChildren = isRawText(node.tag);
  eachChild(node, [&](const WebNode& child) { writeHtml(child, out, rawChildren); });
  out += "</";
  out += node.tag;
  out += '>';
}

// Gathers visible text with rough line breaks: head, title, script and style add nothing, and a
// block ends with a newline even when empty. foldBlanks later removes the surplus lines.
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
  eachChild(node, [&](const WebNode& child) { writeText(child, out); });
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
        // A blank run is written only when a visible character follows and the line has already
        // begun, which trims both ends: "  a \t b \n\n c" becomes "a b", a newline, then "c".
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
  // The last line has no newline behind it to trigger this.
  endLine();
  return result;
}

// One compound of a selector: a tag, classes and an id.
struct Compound {
  std::string tag;
  std::vector<std::string> classes;
  std::string id;
  // Parts the selector did not name accept anything, and so does the tag "*". Ids and classes are
  // case-sensitive; a missing id attribute compares unequal to any wanted id.
  bool matches(const WebNode& node) const {
    if (node.kind != WebNode::Kind::Element) return false;
    if (!tag.empty() && tag != "*" && node.tag != tag) return false;
    if (!id.empty() && attributeOf(node, "id") != std::string_view(id)) return false;
    return std::all_of(classes.begin(), classes.end(), [&](const std::string& c) { return node.hasClass(c); });
  }
};

// Whitespace separates ancestor from descendant, and only "." and "#" split a compound; other
// characters stay in the name. "div.a#b p" gives a compound with tag div, class a and id b, then
// one with tag p.
std::vector<Compound> parseSelector(const std::string& selector) {
  std::vector<Compound> compounds;
  std::size_t i = 0;
  while (i < selector.size()) {
    while (i < selector.size() && std::isspace(static_cast<unsigned char>(selector[i]))) ++i;
    if (i >= selector.size()) break;
    Compound compound;
    // Characters before the first mark are the tag; afterwards the kind is the mark last seen.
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

// Tests the node against the last compound, then climbs the parents for the rest. Taking the
// nearest matching ancestor is enough, because it leaves the most ancestors for the remaining
// compounds. For "div p" and a p inside a section inside a div, the section is passed over and the
// div completes the chain.
bool matchesChain(const WebNode& node, const std::vector<Compound>& chain) {
  if (chain.empty() || !chain.back().matches(node)) return false;
  // Counts the compounds still waiting for an ancestor; the next to find is at next - 1.
  std::size_t next = chain.size() - 1;
  auto ancestor = node.parent;
  while (next > 0 && ancestor != WebNode::kNone) {
    const WebNode& above = node.tree->at(ancestor);
    if (chain[next - 1].matches(above)) --next;
    ancestor = above.parent;
  }
  return next == 0;
}

// Reads the leading number, so "120px" gives 120. A missing, non-numeric or out-of-range value
// gives 0.
double numberAttribute(const WebNode& node, const char* name) {
  auto value = attributeOf(node, name);
  if (!value) return 0;
  try {
    return std::stod(std::string(*value));
  } catch (const std::exception&) {
    return 0;
  }
}

// Whole values print without a decimal point, so 300.0 gives "300"; otherwise six significant
// digits are kept, and 200.0 / 3 gives "66.6667".
std::string formatNumber(double value) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", value);
  return buf;
}

}  // namespace web_document_detail


// --- Node ---

std::optional<std::string> WebNode::attribute(const std::string& name) const {
  auto value = web_document_detail::attributeOf(*this, name);
  return value ? std::optional<std::string>(*value) : std::nullopt;
}

// Replaces or adds an attribute in the shared tree, so every handle to the node sees it. The name
// is matched as given, without lowering. A replaced value's bytes stay in the arena until the tree
// goes.
void WebNode::setAttribute(const std::string& name, const std::string& value) {
  auto& attributes = tree->attributes;
  const auto kept = tree->store.keep(value);
  for (std::uint32_t i = 0; i < attributeCount; ++i)
    if (attributes[firstAttribute + i].name == name) {
      attributes[firstAttribute + i].value = kept;
      return;
    }
  // A new attribute: the node's attributes move to the end of the array unless they are there already.
  if (firstAttribute + attributeCount != attributes.size()) {
    const auto moved = static_cast<std::uint32_t>(attributes.size());
    // With 10 attributes stored and this node's at 2 and 3, the copies go to 10 and 11 and the new
    // one to 12. The old entries remain but no node refers to them.
    for (std::uint32_t i = 0; i < attributeCount; ++i) attributes.push_back(attributes[firstAttribute + i]);
    firstAttribute = moved;
  }
  attributes.push_back({tree->store.keep(name), kept});
  ++attributeCount;
}

// Compares whole words of the class list, so "btn" does not match "btn-big". Case counts, and an
// empty name never matches.
bool WebNode::hasClass(const std::string& name) const {
  auto classes = web_document_detail::attributeOf(*this, "class");
  if (!classes) return false;
  std::size_t i = 0;
  const std::string_view list = *classes;
  while (i < list.size()) {
    while (i < list.size() && std::isspace(static_cast<unsigned char>(list[i]))) ++i;
    std::size_t end = i;
    while (end < list.size() && !std::isspace(static_cast<unsigned char>(list[end]))) ++end;
    if (end > i && list.substr(i, end - i) == name) return true;
    i = end;
  }
  return false;
}

// --- Document ---

std::shared_ptr<WebDocument> WebDocument::parse(const std::string& html) {
  auto document = std::make_shared<WebDocument>();
  auto tree = std::make_shared<WebTree>(html.size() + 256);
  // An estimate of one node per 8 characters, to limit regrowth; the array can still grow beyond
  // it during conversion.
  tree->nodes.reserve(html.size() / 8 + 8);
  {
    // The parser's own tree lives only while it is copied: it takes its memory from an arena that
    // goes as a whole (its blocks kept for the next parse), instead of freeing each of its pieces.
    web_document_detail::ParserMemory parserMemory(html.size() * 4 + 4096);
    GumboOptions options = kGumboDefaultOptions;
    options.allocator = &web_document_detail::ParserMemory::allocateFor;
    options.deallocator = &web_document_detail::ParserMemory::releaseFor;
    options.userdata = &parserMemory;
    GumboOutput* output = gumbo_parse_with_options(&options, html.data(), html.size());
    if (output && output->root) web_document_detail::convert(*output->root, WebNode::kNone, *tree);
  }
  // Guarantees a root even when the parser gives nothing, so root_ always points at an element.
  if (tree->nodes.empty()) {
    WebNode& root = tree->nodes.emplace_back();
    root.tag = "html";
    root.tree = tree.get();
  }
  // The handle points at a node but shares ownership of the tree. It is made before the tree
  // pointer is moved away on the next step.
  document->root_ = WebNodePtr(tree, &tree->nodes.front());
  document->tree_ = std::move(tree);
  return document;
}

namespace web_document_detail {

// The elements of the page in document order that `match` accepts (all of them when `first` is false).
// Each handed-out node shares the page's ownership: it keeps its whole page alive.
template <typename Match>
std::vector<WebNodePtr> elementsWhere(const std::shared_ptr<WebTree>& tree, Match match, bool first) {
  std::vector<WebNodePtr> found;
  for (auto& node : tree->nodes)
    if (node.kind == WebNode::Kind::Element && match(node)) {
      found.emplace_back(tree, &node);
      if (first) break;
    }
  return found;
}

// Unlike writeText, this keeps all text, including that of scripts and the head, and adds no line
// breaks.
void appendText(const WebNode& node, std::string& out) {
  if (node.kind == WebNode::Kind::Text) {
    out += node.text;
    return;
  }
  eachChild(node, [&](const WebNode& child) { appendText(child, out); });
}

}  // namespace web_document_detail

// The first head in document order, or null when the tree has none, as with the fallback root.
WebNodePtr WebDocument::head() const {
  auto heads = web_document_detail::elementsWhere(
      tree_, [](const WebNode& node) { return node.tag == "head"; }, true);
  return heads.empty() ? nullptr : heads.front();
}

WebNodePtr WebDocument::body() const {
  auto bodies = web_document_detail::elementsWhere(
      tree_, [](const WebNode& node) { return node.tag == "body"; }, true);
  return bodies.empty() ? nullptr : bodies.front();
}

std::string WebDocument::title() const {
  auto titles = web_document_detail::elementsWhere(
      tree_, [](const WebNode& node) { return node.tag == "title"; }, true);
  return titles.empty() ? "" : web_document_detail::trim(textContent(*titles.front()));
}

// The wanted tag is lowered to match the stored names, and "*" accepts every element.
std::vector<WebNodePtr> WebDocument::getElementsByTagName(const std::string& tag) const {
  const std::string wanted = web_document_detail::lower(tag);
  return web_document_detail::elementsWhere(
      tree_, [&](const WebNode& node) { return wanted == "*" || node.tag == wanted; }, false);
}

std::vector<WebNodePtr> WebDocument::querySelectorAll(const std::string& selector) const {
  const auto chain = web_document_detail::parseSelector(selector);
  if (chain.empty()) return {};
  return web_document_detail::elementsWhere(
      tree_, [&](const WebNode& node) { return web_document_detail::matchesChain(node, chain); }, false);
}

// Compares the link's folded, trimmed text with the trimmed argument, so blanks inside the
// argument must already be single spaces. A matching link without an href is passed over and the
// search goes on.
std::optional<std::string> WebDocument::hrefOfLinkWithText(const std::string& text) const {
  for (const auto& link : getElementsByTagName("a"))
    if (web_document_detail::trim(innerText(*link)) == web_document_detail::trim(text))
      if (auto href = link->attribute("href")) return href;
  return std::nullopt;
}

std::string WebDocument::innerHTML(const WebNode& node) {
  std::string out;
  if (node.kind == WebNode::Kind::Text) return web_document_detail::escapeText(node.text, false);
  const bool raw = web_document_detail::isRawText(node.tag);
  web_document_detail::eachChild(node, [&](const WebNode& child) { web_document_detail::writeHtml(child, out, raw); });
  return out;
}

std::string WebDocument::outerHTML(const WebNode& node) {
  std::string out;
  web_document_detail::writeHtml(node, out, false);
  return out;
}

// The node itself is not filtered, only its descendants, so asking a title or script element
// directly still gives its text.
std::string WebDocument::innerText(const WebNode& node) {
  std::string out;
  if (node.kind == WebNode::Kind::Text) return web_document_detail::foldBlanks(std::string(node.text));
  web_document_detail::eachChild(node, [&](const WebNode& child) { web_document_detail::writeText(child, out); });
  return web_document_detail::foldBlanks(out);
}

std::string WebDocument::textContent(const WebNode& node) {
  std::string out;
  web_document_detail::appendText(node, out);
  return out;
}

// Runs the statements between semicolons in order and answers with the last non-empty one's
// result, which is no value if that statement is not recognized. A definition instead stores its
// name and width: function fit() with maxwidth=300 records 300 under "fit", and a later fit()
// applies it.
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
  // The bound includes the size itself, where substr gives an empty statement that is skipped; end
  // + 1 then ends the loop. A trailing semicolon therefore does not replace the answer.
  while (start <= script.size()) {
    std::size_t end = script.find(';', start);
    if (end == std::string::npos) end = script.size();
    const std::string statement = web_document_detail::trim(script.substr(start, end - start));
    if (!statement.empty()) answer = evaluateStatement(statement, contentHeight);
    start = end + 1;
  }
  return answer;
}

// No value means the statement is not understood, while an empty string means it ran with nothing
// to show. Patterns must match the whole trimmed statement.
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
    // The patterns admit only three member names, so what remains here is textContent.
    return textContent(node);
  };
  auto pick = [&](const std::vector<WebNodePtr>& nodes, const std::string& index, const std::string& name) {
    const std::size_t at = std::stoul(index);
    // Reading past the list throws in the page; the script's answer is then empty.
    return at < nodes.size() ? member(*nodes[at], name) : std::string();
  };
  if (std::regex_match(statement, m, kTagList)) {
    auto nodes = getElementsByTagName(m[1].str());
    // The index group is unmatched only in the .length form, which asks for the count.
    if (!m[2].matched) return std::to_string(nodes.size());
    return pick(nodes, m[2].str(), m[3].str());
  }
  if (std::regex_match(statement, m, kQuery)) {
    auto nodes = querySelectorAll(m[1].str());
    if (m[2].matched) {
      // As in jQuery, html() reads only the first match while text() joins the text of all of
      // them.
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
    // Only functions recorded by an earlier definition can be called.
    if (function == fitting_.end()) return std::nullopt;
    fitPictures(function->second);
    return std::string();
  }
  return std::nullopt;
}

void WebDocument::fitPictures(double maxWidth) {
  fittedWidth_ = maxWidth;
  for (const auto& image : images()) {
    const double width = web_document_detail::numberAttribute(*image, "width");
    // A picture without a readable width counts as 0 and is left alone. Passing this test also
    // means width is above zero, since the recorded limits are never negative, so the division
    // below is sound.
    if (width <= maxWidth) continue;
    const double height = web_document_detail::numberAttribute(*image, "height");
    image->setAttribute("width", web_document_detail::formatNumber(maxWidth));
    // Keeps the proportions using the sizes read before the change: 600 by 400 with a limit of 300
    // becomes 300 by 200.
    image->setAttribute("height", web_document_detail::formatNumber(height * maxWidth / width));
  }
}

}  // namespace ui
