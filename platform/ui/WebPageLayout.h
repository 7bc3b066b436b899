#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/Geometry.h"
#include "ui/Image.h"

namespace ui {

class Canvas;
class WebDocument;
struct WebPageLayoutState;

// A page laid out and drawn as a browser does, by the HTML/CSS engine (litehtml): the browser's
// default styles, then the page's <style> blocks and linked stylesheets; text in the app's fonts,
// measured by the toolkit; pictures fetched through a picture source. It draws into a Canvas and
// only what lies within the visible area. Main loop only.
class WebPageLayout {
 public:
  // Fetches a picture by its absolute address and calls `done` once, on the main loop (at once
  // when it is at hand), with the picture or nothing.
  using PictureSource = std::function<void(const std::string& url, std::function<void(ImagePtr)> done)>;

  // `stylesheets`: the text of each linked stylesheet the page names, by absolute address.
  WebPageLayout(const std::string& html, const std::string& baseURL,
                std::map<std::string, std::string> stylesheets, PictureSource pictures);
  ~WebPageLayout();
  WebPageLayout(const WebPageLayout&) = delete;
  WebPageLayout& operator=(const WebPageLayout&) = delete;

  // Lays the page out for `width` points (and a screen `viewportHeight` high) when the width or
  // the content changed since the last layout; answers the page's height.
  double layout(double width, double viewportHeight);
  double height() const;
  bool needsLayout() const;
  // How often the page was laid out (a cost the view keeps low).
  int layoutCount() const;

  // Records what of the page lies within `visible` (page coordinates) into `canvas`.
  void draw(Canvas& canvas, const Rect& visible);
  // The absolute address of the link at a point of the page; nothing where no link is.
  std::optional<std::string> linkAt(Point point) const;
  // Where the elements matching a CSS selector lie on the laid-out page.
  std::vector<Rect> framesOf(const std::string& selector) const;

  // Pictures at most `width` points wide, keeping their proportions; 0: as the page sizes them.
  void setMaxPictureWidth(double width);

  // Called when a picture arrived after the page was laid out: it needs laying out and drawing again.
  void setOnChange(std::function<void()> onChange);

  // The addresses of the stylesheets a page links to, resolved against `baseURL`.
  static std::vector<std::string> linkedStylesheets(const WebDocument& document, const std::string& baseURL);

 private:
  std::shared_ptr<WebPageLayoutState> d_;
};

}  // namespace ui
