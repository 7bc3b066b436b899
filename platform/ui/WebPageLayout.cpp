/*
 * Turns a page's HTML into a laid-out picture by acting as the container that litehtml calls back
 * into. The engine parses the HTML and asks the shared state for fonts, text widths, picture sizes
 * and stylesheets, then sends its text, backgrounds, borders and markers through the same state to
 * a Canvas. layout() has to come first: it parses when the content is new and renders when the
 * width differs, while draw(), linkAt() and framesOf() give nothing until a layout stands. A
 * laidOutWidth of -1 marks the layout as stale, and contentChanged asks for a new parse as well.
 * Pictures are requested during the parse or render, and one that arrives late makes the layout
 * stale and tells the owner through onChange.
 */
#include "ui/WebPageLayout.h"

#include <litehtml/litehtml.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <string_view>
#include <unordered_map>

#include "ui/Canvas.h"
#include "ui/Text.h"
#include "ui/WebDocument.h"
#include "ui/WebView.h"

namespace ui {

namespace web_page_detail {

// What a browser gives every page before its own styles.
constexpr const char* kDefaultStyles = R"css(
html, address, blockquote, body, dd, div, dl, dt, fieldset, form, frame, frameset, h1, h2, h3, h4,
h5, h6, noframes, ol, p, ul, center, dir, hr, menu, pre, header, footer, section, article, nav,
aside, main, figure, figcaption, details, summary { display: block; }
head, script, style, title, meta, link, base, noscript, template, [hidden] { display: none; }
html { color: black; background-color: white; }
body { margin: 8px; font-size: 16px; line-height: normal; }
p, blockquote, dl, figure { margin-top: 1em; margin-bottom: 1em; }
blockquote, figure { margin-left: 40px; margin-right: 40px; }
h1 { font-size: 2em; margin-top: 0.67em; margin-bottom: 0.67em; font-weight: bold; }
h2 { font-size: 1.5em; margin-top: 0.83em; margin-bottom: 0.83em; font-weight: bold; }
h3 { font-size: 1.17em; margin-top: 1em; margin-bottom: 1em; font-weight: bold; }
h4 { font-size: 1em; margin-top: 1.33em; margin-bottom: 1.33em; font-weight: bold; }
h5 { font-size: 0.83em; margin-top: 1.67em; margin-bottom: 1.67em; font-weight: bold; }
h6 { font-size: 0.67em; margin-top: 2.33em; margin-bottom: 2.33em; font-weight: bold; }
b, strong, th { font-weight: bold; }
i, em, cite, var, dfn, address { font-style: italic; }
u, ins { text-decoration: underline; }
s, strike, del { text-decoration: line-through; }
small { font-size: 0.83em; }
big { font-size: 1.17em; }
sub { vertical-align: sub; font-size: 0.83em; }
sup { vertical-align: super; font-size: 0.83em; }
pre, code, kbd, samp, tt { font-family: monospace; }
pre { white-space: pre; margin-top: 1em; margin-bottom: 1em; }
ul, ol, menu, dir { margin-top: 1em; margin-bottom: 1em; padding-left: 40px; }
ul { list-style-type: disc; }
ol { list-style-type: decimal; }
ul ul, ol ul { list-style-type: circle; margin-top: 0; margin-bottom: 0; }
ol ol, ul ol { margin-top: 0; margin-bottom: 0; }
li { display: list-item; }
dd { margin-left: 40px; }
hr { border: 1px inset #eeeeee; margin-top: 0.5em; margin-bottom: 0.5em; }
table { display: table; border-collapse: separate; border-spacing: 2px; }
thead { display: table-header-group; vertical-align: middle; }
tbody { display: table-row-group; vertical-align: middle; }
tfoot { display: table-footer-group; vertical-align: middle; }
tr { display: table-row; vertical-align: inherit; }
td, th { display: table-cell; vertical-align: inherit; padding: 1px; }
th { text-align: center; }
caption { display: table-caption; text-align: center; }
center { text-align: center; }
a:link, a:visited, a[href] { color: #0000ee; text-decoration: underline; }
img { display: inline-block; }
br { display: block; }
input, button, select, textarea { display: inline-block; }
)css";

// One context serves every page, so the default styles are parsed once, at first use. It is never
// deleted, which keeps it valid for documents that are destroyed late in shutdown.
litehtml::context& engineContext() {
  static litehtml::context* context = [] {
    auto* made = new litehtml::context;
    made->load_master_stylesheet(kDefaultStyles);
    return made;
  }();
  return *context;
}

// The engine gives alpha as 0 to 255 and Color takes a fraction, so 51 becomes 0.2.
Color colorOf(const litehtml::web_color& c) { return Color::rgb255(c.red, c.green, c.blue, c.alpha / 255.0); }

Rect rectOf(const litehtml::position& p) { return Rect(p.x, p.y, p.width, p.height); }

// A missing attribute arrives as a null pointer, which must not reach a std::string, so it is
// resolved as an empty address.
std::string resolve(const std::string& base, const char* href) { return WebView::resolveURL(base, href ? href : ""); }

// Where an element lies; an inline element (a link in a line) covers the boxes of what it holds.
Rect placementOf(const litehtml::element::ptr& element) {
  Rect box = rectOf(element->get_placement());
  if (box.width() > 0 && box.height() > 0) return box;
  Rect covered;
  bool any = false;
  // Children without an area are skipped, because joining them would stretch the result to a stray
  // point. Two children 30 wide at x 10 and x 50 give a box from 10 to 80. The call recurses, so
  // nested inline elements are measured the same way.
  for (std::size_t i = 0; i < element->get_children_count(); ++i) {
    const Rect child = placementOf(element->get_child(int(i)));
    if (child.width() <= 0 || child.height() <= 0) continue;
    covered = any ? covered.united(child) : child;
    any = true;
  }
  // When no child has an area either, the element's own box is returned as it is, so callers can
  // still get an empty rectangle.
  return any ? covered : box;
}

// Line breaking as a browser does it for Chinese text: a line may break between any two ideographs
// (or kana, or full-width punctuation), but never before closing punctuation ("，" "。" "）" ...)
// nor after opening punctuation ("（" "“" ...). Letters and digits break only at spaces.
bool isClosingPunctuation(char32_t c) {
  static const std::u32string kClosing = U"，。、；：？！）」』】》〉〕｝］”’…—·．～%,.;:?!)]}";
  return kClosing.find(c) != std::u32string::npos;
}

bool isOpeningPunctuation(char32_t c) {
  static const std::u32string kOpening = U"（「『【《〈〔｛［“‘";
  return kOpening.find(c) != std::u32string::npos;
}

// Besides the blocks of East Asian characters, six marks from general punctuation count as wide:
// the ellipsis, the long dash and the curly quotes. They lie outside the ranges, yet lines must be
// able to break beside them in Chinese text.
bool isWide(char32_t c) {
  return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x2FFFF) ||
         c == 0x2026 || c == 0x2014 || c == 0x201C || c == 0x201D || c == 0x2018 || c == 0x2019;
}

// The next code point of UTF-8 text and its length; a broken sequence counts as one byte.
std::pair<char32_t, std::size_t> nextCodePoint(std::string_view text) {
  // The text must not be empty. splitForLines() checks this before each call.
  const auto lead = static_cast<unsigned char>(text[0]);
  const std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 1;
  // A sequence cut short by the end of the text is reported as its first byte alone. The length
  // returned is never 0, so a caller that advances by it always reaches the end.
  if (length == 1 || length > text.size()) return {lead, 1};
  // The mask drops the length bits of the first byte, then each following byte adds six bits. For
  // E4 B8 AD the value goes from 0x4 to 0x138 to 0x4E2D.
  char32_t c = lead & (0xFF >> (length + 1));
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[i]);
    if ((next & 0xC0) != 0x80) return {lead, 1};
    c = (c << 6) | (next & 0x3F);
  }
  return {c, length};
}

// Splits text into the pieces a line may break between: words, and one piece per blank.
void splitForLines(std::string_view text, const std::function<void(const std::string&)>& onWord,
                   const std::function<void(const std::string&)>& onSpace) {
  // Every byte goes to exactly one callback, in text order, so the pieces joined together give the
  // text back. `last` is the code point before the current one, or 0 at the start and after a
  // blank.
  std::string word;
  char32_t last = 0;
  while (!text.empty()) {
    const auto [c, length] = nextCodePoint(text);
    const std::string piece(text.substr(0, length));
    text.remove_prefix(length);
    // Only these ASCII blanks separate words. A no-break space stays inside its word, so no line
    // breaks there.
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f') {
      if (!word.empty()) onWord(word);
      word.clear();
      last = 0;
      onSpace(piece);
      continue;
    }
    // One wide neighbour is enough to allow a break, unless punctuation forbids it. "abc中文，好"
    // gives "abc", "中", "文，" and "好": the comma may not start a line, so it stays with the
    // character before it.
    const bool breakBefore = !word.empty() && (isWide(c) || isWide(last)) && !isClosingPunctuation(c) &&
                             !isOpeningPunctuation(last);
    if (breakBefore) {
      onWord(word);
      word.clear();
    }
    word += piece;
    last = c;
  }
  if (!word.empty()) onWord(word);
}

// What a font handle points to: the engine holds the address of one of these and passes it back to
// measure or draw text.
struct FontEntry {
  Font font;
  bool underline = false;
  bool strikethrough = false;
  double ascent = 0;
  double descent = 0;
  // Measured widths by text. They stay valid because the font does not change once create_font()
  // has filled the entry.
  std::unordered_map<std::string, int> widths;
};

// The state of one picture address. Requested with neither an image nor `failed` means the answer
// is still awaited. An entry may also exist only for its alternative text, before any request.
struct Picture {
  ImagePtr image;
  bool requested = false;
  bool failed = false;
  std::string alt;
};

}  // namespace web_page_detail

using web_page_detail::FontEntry;
using web_page_detail::resolve;

// Must be owned by a shared_ptr, because load_image() takes a weak pointer to it for answers that
// come later.
struct WebPageLayoutState final : public litehtml::document_container, std::enable_shared_from_this<WebPageLayoutState> {
  std::string html;
  std::string baseURL;
  std::map<std::string, std::string> stylesheets;
  WebPageLayout::PictureSource pictureSource;
  std::function<void()> onChange;
  // Held by pointer so that an entry keeps its address when the vector grows; the engine's handles
  // are those addresses.
  std::vector<std::unique_ptr<FontEntry>> fonts;
  std::map<std::string, web_page_detail::Picture> pictures;
  litehtml::document::ptr document;
  // The widest a picture may be laid out; 0 means no limit.
  double maxPictureWidth = 0;
  int laidOutWidth = -1;
  int viewportHeight = 0;
  bool contentChanged = true;
  int layouts = 0;
  // Set only while draw() runs. The clip callbacks do nothing when it is null.
  Canvas* canvas = nullptr;
  Rect visible;
  // Clips opened by the engine and not yet closed in the current draw.
  int clips = 0;

  // Parses the page anew. `pictures` is deliberately not cleared, so pictures already fetched are
  // used again and none is requested twice.
  void build() {
    fonts.clear();
    document = litehtml::document::createFromUTF8(html.c_str(), this, &web_page_detail::engineContext());
    // Alternative text is stored under the resolved address, the same key that load_image() and
    // draw_background() use. If two images share an address, the later text in the selection wins.
    // This runs after parsing because it needs the element tree.
    for (const auto& image : document->root()->select_all("img")) {
      const std::string src = resolve(baseURL, image->get_attr("src"));
      if (const char* alt = image->get_attr("alt")) pictures[src].alt = alt;
    }
    // Forces a render of the new document even when the width is the same as before.
    laidOutWidth = -1;
    contentChanged = false;
  }

  // --- document_container ---

  litehtml::uint_ptr create_font(const char* faceName, int size, int weight, litehtml::font_style italic,
                                 unsigned int decoration, litehtml::font_metrics* fm) override {
    auto entry = std::make_unique<FontEntry>();
    std::string face = faceName ? faceName : "";
    // Only the first family of the list counts, and its quotes are removed. `"Courier New",
    // monospace` becomes Courier New and selects Courier, while `Arial, monospace` is cut to Arial
    // and gets the default face.
    face = face.substr(0, face.find(','));
    face.erase(std::remove_if(face.begin(), face.end(), [](char c) { return c == '"' || c == '\''; }), face.end());
    const bool monospace = face.find("mono") != std::string::npos || face.find("Courier") != std::string::npos;
    // Font has a flag for bold instead of a weight, so 600 and above count as bold. The size is
    // kept at 1 or more.
    entry->font = Font{monospace ? "Courier" : "", double(std::max(size, 1)), weight >= 600,
                       italic == litehtml::fontStyleItalic};
    entry->underline = decoration & litehtml::font_decoration_underline;
    entry->strikethrough = decoration & litehtml::font_decoration_linethrough;
    const FontMetrics metrics = fontMetrics(entry->font);
    entry->ascent = metrics.ascent;
    entry->descent = metrics.descent;
    if (fm) {
      fm->ascent = int(std::lround(metrics.ascent));
      fm->descent = int(std::lround(metrics.descent));
      // The line is never lower than ascent plus descent, even if the font reports a smaller line
      // height.
      fm->height = int(std::lround(std::max(metrics.lineHeight, metrics.ascent + metrics.descent)));
      // A font without an x-height gets half its size, so 8 for a size of 16.
      fm->x_height = int(std::lround(metrics.xHeight > 0 ? metrics.xHeight : size / 2.0));
      // Blanks are drawn only for decorated text, so that an underline or strike runs on between
      // the words.
      fm->draw_spaces = entry->underline || entry->strikethrough;
    }
    fonts.push_back(std::move(entry));
    return litehtml::uint_ptr(fonts.back().get());
  }

  // Entries live until build() clears them. build() does that while the old document still holds
  // its handles, so this must not read the handle it is given.
  void delete_font(litehtml::uint_ptr) override {}

  int text_width(const char* text, litehtml::uint_ptr hFont) override {
    auto* font = reinterpret_cast<FontEntry*>(hFont);
    if (!font || !text || !*text) return 0;
    // A new text gets a placeholder of 0 that is overwritten below; a known one returns its stored
    // width without measuring again.
    auto [at, fresh] = font->widths.try_emplace(text, 0);
    if (!fresh) return at->second;
    const std::string word(text);
    double width;
    if (word.find_first_not_of(' ') == std::string::npos) {
      // Blanks at a line's end measure nothing on their own: measure them between two letters.
      const double both = measureText("x" + word + "x", font->font, {kUnboundedLength, kUnboundedLength}).width;
      const double bare = measureText("xx", font->font, {kUnboundedLength, kUnboundedLength}).width;
      width = both - bare;
    } else {
      width = measureText(word, font->font, {kUnboundedLength, kUnboundedLength}).width;
    }
    // Widths are whole pixels, rounded up so that a word fits its box. Taking off 0.01 first keeps
    // tiny measuring errors from costing a pixel: 20.005 gives 20, while 20.3 gives 21.
    at->second = int(std::ceil(width - 0.01));
    return at->second;
  }

  void draw_text(litehtml::uint_ptr hdc, const char* text, litehtml::uint_ptr hFont, litehtml::web_color color,
                 const litehtml::position& pos) override {
    auto* target = reinterpret_cast<Canvas*>(hdc);
    auto* font = reinterpret_cast<FontEntry*>(hFont);
    if (!target || !font || !text || !*text) return;
    const Rect box = web_page_detail::rectOf(pos);
    if (!box.intersects(visible)) return;
    // The engine places the baseline a descent above the box's bottom.
    const double top = pos.bottom() - font->descent - font->ascent;
    TextRun run{text, font->font, web_page_detail::colorOf(color), font->underline, font->strikethrough};
    AttributedString string;
    string.append(std::move(run));
    string.lineBreakMode = LineBreakMode::Clip;
    // The rectangle is one point size wider than the engine's box and a little taller. Text is
    // clipped to it, so the slack keeps the edge of the last glyph, such as a slanted one, from
    // being cut off.
    target->drawText(std::move(string), Rect(pos.x, top, pos.width + font->font.pointSize, pos.bottom() - top + 2), 1);
  }

  // CSS counts 96 pixels and 72 points to the inch, so 12pt is 16 pixels.
  int pt_to_px(int pt) const override { return int(std::lround(pt * 96.0 / 72.0)); }
  int get_default_font_size() const override { return 16; }
  const char* get_default_font_name() const override { return "sans-serif"; }

  void draw_list_marker(litehtml::uint_ptr hdc, const litehtml::list_marker& marker) override {
    auto* target = reinterpret_cast<Canvas*>(hdc);
    if (!target) return;
    const Rect box = web_page_detail::rectOf(marker.pos);
    if (!box.intersects(visible)) return;
    const Color color = web_page_detail::colorOf(marker.color);
    switch (marker.marker_type) {
      case litehtml::list_style_type_circle:
        target->strokeEllipse(box, Canvas::Stroke{color, 1});
        break;
      case litehtml::list_style_type_disc:
        target->fillEllipse(box, color);
        break;
      case litehtml::list_style_type_square:
        target->fillRect(box, color);
        break;
      case litehtml::list_style_type_none:
        break;
      default: {
        // Numbered kinds: the number and a dot, ending just before the item.
        auto* font = reinterpret_cast<FontEntry*>(marker.font);
        if (!font || marker.index <= 0) break;
        const std::string number = std::to_string(marker.index) + ".";
        const double width = measureText(number, font->font, {kUnboundedLength, kUnboundedLength}).width;
        AttributedString string(number, font->font, color);
        const double top = box.maxY() - font->ascent - font->descent / 2;
        // The text starts its own width plus 2 before the box's right edge. With an edge at 40 and
        // a number 14 wide, it runs from 24 to 38.
        target->drawText(std::move(string), Rect(box.maxX() - width - 2, top, width + 2, font->ascent + font->descent + 2), 1);
        break;
      }
    }
  }

  // Asks for each address once. An empty address, or a page without a picture source, asks for
  // nothing.
  void load_image(const char* src, const char* baseurl, bool) override {
    const std::string url = resolve(baseurl && *baseurl ? baseurl : baseURL, src);
    if (url.empty() || !pictureSource) return;
    auto& picture = pictures[url];
    if (picture.requested) return;
    // Set before the source is called, so a repeated reference to the picture during that call
    // does not ask again.
    picture.requested = true;
    // False until pictureSource() has returned. The callback reads it to tell an immediate answer
    // from a late one.
    auto answered = std::make_shared<bool>(false);
    // The callback must not keep the page alive. An answer that arrives after the page is gone is
    // dropped.
    std::weak_ptr<WebPageLayoutState> weak = weak_from_this();
    pictureSource(url, [weak, url, answered](ImagePtr image) {
      auto self = weak.lock();
      if (!self) return;
      auto& entry = self->pictures[url];
      entry.image = image;
      entry.failed = !image;
      // An immediate answer is already stored when the engine asks for the size, so it needs no
      // notice. A late one makes the layout stale, and draw() then paints nothing until layout()
      // has run again.
      if (*answered) {
        // Arrived later: the page takes the picture's size and draws it (or its alternative text).
        self->laidOutWidth = -1;
        if (self->onChange) self->onChange();
      }
    });
    *answered = true;
  }

  void get_image_size(const char* src, const char* baseurl, litehtml::size& sz) override {
    const std::string url = resolve(baseurl && *baseurl ? baseurl : baseURL, src);
    auto found = pictures.find(url);
    // A picture that is awaited, failed or unknown takes no room of its own.
    if (found == pictures.end() || !found->second.image) {
      sz.width = sz.height = 0;
      return;
    }
    // With a maxPictureWidth of 300, a picture of 600 by 400 reports 300 by 200. The stored image
    // keeps its full size.
    Size size = found->second.image->size();
    // Fitted pictures: a picture wider than the fitting width takes that width, keeping its shape.
    if (maxPictureWidth > 0 && size.width > maxPictureWidth) size = {maxPictureWidth, size.height * maxPictureWidth / size.width};
    sz.width = int(std::lround(size.width));
    sz.height = int(std::lround(size.height));
  }

  // Paints the page's pictures as well as background colours: the engine hands over both as a
  // background.
  void draw_background(litehtml::uint_ptr hdc, const litehtml::background_paint& bg) override {
    auto* target = reinterpret_cast<Canvas*>(hdc);
    if (!target) return;
    const Rect clipBox = web_page_detail::rectOf(bg.clip_box);
    // The root is let through even when its box is out of view, because its colour fills the whole
    // visible area, also beyond the page's content.
    if (!clipBox.intersects(visible) && !bg.is_root) return;
    if (bg.image.empty()) {
      if (bg.color.alpha > 0)
        target->fillRect(bg.is_root ? visible : clipBox, web_page_detail::colorOf(bg.color), bg.border_radius.top_left_x);
      return;
    }
    const std::string url = resolve(bg.baseurl.empty() ? baseURL : bg.baseurl, bg.image.c_str());
    auto found = pictures.find(url);
    if (found == pictures.end()) return;
    if (!found->second.image) {
      // A picture that did not come shows its alternative text, if the page gives one.
      if (found->second.failed && !found->second.alt.empty() && clipBox.width() > 0)
        target->drawText(AttributedString(found->second.alt, Font::systemFont(14), Color::darkGray()), clipBox);
      return;
    }
    const Rect place(bg.position_x, bg.position_y, bg.image_size.width, bg.image_size.height);
    if (place.width() <= 0 || place.height() <= 0) return;
    // The clip is meant for this picture alone, so the canvas state is saved before it and
    // restored after the drawing.
    target->save();
    target->clip(clipBox);
    target->drawImage(found->second.image, place);
    target->restore();
  }

  // Each visible side is a solid strip inside the box. For a box from y 10 to y 60 and a bottom
  // width of 2, the strip runs from 58 to 60. Left and right are filled last, so their colours win
  // in the corners.
  void draw_borders(litehtml::uint_ptr hdc, const litehtml::borders& borders, const litehtml::position& pos,
                    bool) override {
    auto* target = reinterpret_cast<Canvas*>(hdc);
    if (!target) return;
    const Rect box = web_page_detail::rectOf(pos);
    if (!box.intersects(visible)) return;
    auto shows = [](const litehtml::border& b) {
      return b.width > 0 && b.style != litehtml::border_style_none && b.style != litehtml::border_style_hidden;
    };
    if (shows(borders.top))
      target->fillRect(Rect(box.x(), box.y(), box.width(), borders.top.width), web_page_detail::colorOf(borders.top.color));
    if (shows(borders.bottom))
      target->fillRect(Rect(box.x(), box.maxY() - borders.bottom.width, box.width(), borders.bottom.width),
                       web_page_detail::colorOf(borders.bottom.color));
    if (shows(borders.left))
      target->fillRect(Rect(box.x(), box.y(), borders.left.width, box.height()), web_page_detail::colorOf(borders.left.color));
    if (shows(borders.right))
      target->fillRect(Rect(box.maxX() - borders.right.width, box.y(), borders.right.width, box.height()),
                       web_page_detail::colorOf(borders.right.color));
  }

  // The pointers passed on are valid only during the callback, because the piece behind them is
  // then cleared or destroyed.
  void split_text(const char* text, const std::function<void(const litehtml::tchar_t*)>& on_word,
                  const std::function<void(const litehtml::tchar_t*)>& on_space) override {
    if (!text) return;
    web_page_detail::splitForLines(
        text, [&](const std::string& word) { on_word(word.c_str()); }, [&](const std::string& blank) { on_space(blank.c_str()); });
  }

  void set_caption(const char*) override {}
  // A base given by the page is itself resolved against the current one, so it may be relative.
  // Addresses resolved afterwards, links included, start from the result.
  void set_base_url(const char* base) override {
    if (base && *base) baseURL = resolve(baseURL, base);
  }
  void link(const std::shared_ptr<litehtml::document>&, const litehtml::element::ptr&) override {}
  void on_anchor_click(const char*, const litehtml::element::ptr&) override {}
  void set_cursor(const char*) override {}

  // Works byte by byte. The cast matters because the bytes of UTF-8 text can be negative as char,
  // which toupper and tolower do not accept. Other transforms leave the text unchanged.
  void transform_text(litehtml::tstring& text, litehtml::text_transform tt) override {
    if (tt == litehtml::text_transform_uppercase)
      for (auto& c : text) c = char(std::toupper(static_cast<unsigned char>(c)));
    if (tt == litehtml::text_transform_lowercase)
      for (auto& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
  }

  // Looks the sheet up among those given to the constructor and fetches nothing; an unknown
  // address gives empty styles. The keys must therefore be resolved addresses.
  void import_css(litehtml::tstring& text, const litehtml::tstring& url, litehtml::tstring& baseurl) override {
    const std::string address = resolve(baseurl.empty() ? baseURL : baseurl, url.c_str());
    auto found = stylesheets.find(address);
    text = found == stylesheets.end() ? std::string() : found->second;
    // Addresses inside a stylesheet are relative to the sheet, so its own address becomes the base
    // for them.
    baseurl = address;
  }

  // Each clip saves the canvas state first, and del_clip() takes it back by restoring. The two
  // must stay paired, which `clips` keeps track of.
  void set_clip(const litehtml::position& pos, const litehtml::border_radiuses&, bool, bool) override {
    if (!canvas) return;
    canvas->save();
    canvas->clip(web_page_detail::rectOf(pos));
    ++clips;
  }

  void del_clip() override {
    // Without a clip of its own to close, a restore here would undo the state of whoever called
    // draw().
    if (!canvas || clips == 0) return;
    canvas->restore();
    --clips;
  }

  void get_client_rect(litehtml::position& client) const override {
    // The -1 of a stale layout is never shown to the engine; it sees a width of 0 instead.
    client = litehtml::position(0, 0, std::max(laidOutWidth, 0), viewportHeight);
  }

  std::shared_ptr<litehtml::element> create_element(const char*, const litehtml::string_map&,
                                                    const std::shared_ptr<litehtml::document>&) override {
    // A null result tells the engine to build its own element for the tag.
    return nullptr;
  }

  void get_media_features(litehtml::media_features& media) const override {
    media.type = litehtml::media_type_screen;
    media.width = media.device_width = std::max(laidOutWidth, 0);
    media.height = media.device_height = viewportHeight;
    media.color = 8;
    media.monochrome = 0;
    media.color_index = 256;
    media.resolution = 96;
  }

  void get_language(litehtml::tstring& language, litehtml::tstring& culture) const override {
    language = "zh";
    culture = "CN";
  }
};

WebPageLayout::WebPageLayout(const std::string& html, const std::string& baseURL,
                             std::map<std::string, std::string> stylesheets, PictureSource pictures)
    : d_(std::make_shared<WebPageLayoutState>()) {
  // Nothing is parsed or requested here; that waits for the first layout().
  d_->html = html;
  d_->baseURL = baseURL;
  d_->stylesheets = std::move(stylesheets);
  d_->pictureSource = std::move(pictures);
}

WebPageLayout::~WebPageLayout() = default;

double WebPageLayout::layout(double width, double viewportHeight) {
  // At least 1, so that a width can never equal the -1 that marks a stale layout.
  const int w = std::max(1, int(std::lround(width)));
  d_->viewportHeight = int(std::lround(viewportHeight));
  // Has to come before the width check, because build() resets laidOutWidth. After layout(320), a
  // second layout(320) does no work; once a late picture has arrived, the next one renders again
  // without parsing.
  if (!d_->document || d_->contentChanged) d_->build();
  if (w != d_->laidOutWidth) {
    // Set before rendering, because the engine asks get_client_rect() for the width while it
    // renders.
    d_->laidOutWidth = w;
    d_->document->render(w);
    // Counts renders, not calls to layout().
    ++d_->layouts;
  }
  return height();
}

double WebPageLayout::height() const { return d_->document ? d_->document->height() : 0; }

// Tells only whether the present layout is stale. A change of width is noticed by layout() itself.
bool WebPageLayout::needsLayout() const { return !d_->document || d_->contentChanged || d_->laidOutWidth < 0; }

int WebPageLayout::layoutCount() const { return d_->layouts; }

void WebPageLayout::draw(Canvas& canvas, const Rect& visible) {
  if (!d_->document || d_->laidOutWidth < 0) return;
  // The drawing callbacks read these fields, so they must be set before the engine draws.
  // `visible` is in page coordinates.
  d_->canvas = &canvas;
  d_->visible = visible;
  d_->clips = 0;
  // Whole pixels that cover the visible area entirely. For x 10.6 and a width of 100.2 this gives
  // 10 and 102, reaching 112 where 110.8 is needed; without the extra 1, a fractional start could
  // leave the right edge uncovered.
  const litehtml::position clip(int(std::floor(visible.x())), int(std::floor(visible.y())),
                                int(std::ceil(visible.width())) + 1, int(std::ceil(visible.height())) + 1);
  d_->document->draw(litehtml::uint_ptr(&canvas), 0, 0, &clip);
  while (d_->clips > 0) d_->del_clip();
  // The canvas belongs to the caller and may be gone after this call, so the pointer is not kept.
  d_->canvas = nullptr;
}

std::optional<std::string> WebPageLayout::linkAt(Point point) const {
  if (!d_->document || d_->laidOutWidth < 0) return std::nullopt;
  const int x = int(std::lround(point.x)), y = int(std::lround(point.y));
  // The hit is the innermost element, often a bold word or a picture inside the link, so the
  // search climbs through its parents. An `a` without an href is passed over.
  for (auto element = d_->document->root()->get_element_by_point(x, y, x, y); element; element = element->parent()) {
    const char* tag = element->get_tagName();
    const char* href = element->get_attr("href");
    if (tag && std::string(tag) == "a" && href) return web_page_detail::resolve(d_->baseURL, href);
    if (!element->have_parent()) break;
  }
  return std::nullopt;
}

// Gives one rectangle for each match, empty ones included, so the positions in the result
// correspond to those of the matched elements.
std::vector<Rect> WebPageLayout::framesOf(const std::string& selector) const {
  std::vector<Rect> frames;
  if (!d_->document || d_->laidOutWidth < 0) return frames;
  for (const auto& element : d_->document->root()->select_all(selector))
    frames.push_back(web_page_detail::placementOf(element));
  return frames;
}

void WebPageLayout::setMaxPictureWidth(double width) {
  if (width == d_->maxPictureWidth) return;
  d_->maxPictureWidth = width;
  // The next layout() parses and renders again with the new limit. onChange is not called, so the
  // caller has to ask for that layout.
  d_->contentChanged = true;
}

// The function is called when a picture arrives late. Its owner should then run layout() before
// drawing again.
void WebPageLayout::setOnChange(std::function<void()> onChange) { d_->onChange = std::move(onChange); }

// Collects the addresses whose sheets can be given to the constructor. They are resolved as
// import_css() resolves them, so with the same base they match as keys.
std::vector<std::string> WebPageLayout::linkedStylesheets(const WebDocument& document, const std::string& baseURL) {
  std::vector<std::string> addresses;
  for (const auto& link : document.getElementsByTagName("link")) {
    const auto rel = link->attribute("rel");
    const auto href = link->attribute("href");
    if (!rel || !href) continue;
    // `rel` may hold several words in any letter case, so it is lowered and searched: "StyleSheet"
    // and "alternate stylesheet" both count.
    std::string kind = *rel;
    std::transform(kind.begin(), kind.end(), kind.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    if (kind.find("stylesheet") == std::string::npos) continue;
    addresses.push_back(WebView::resolveURL(baseURL, *href));
  }
  return addresses;
}

}  // namespace ui
