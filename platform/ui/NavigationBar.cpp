/*
 * Builds a bar's buttons and title from its top navigation item, places them and paints the
 * background. An item does not know its bar, so its setters end in changed(), which refreshes the
 * live bars found in a shared list of weak pointers; a bar joins that list in setItems.
 * refreshItems discards the views it put in and makes the set anew, and layoutSubviews then places
 * them by the sizes they already have.
 */
#include "ui/NavigationBar.h"

#include <algorithm>

#include "ui/Button.h"
#include "ui/Canvas.h"
#include "ui/Label.h"

namespace ui {

namespace {
// Items live outside the view tree; their bar learns of changes through a display refresh.
std::vector<std::weak_ptr<NavigationBar>>& liveBars() {
  static std::vector<std::weak_ptr<NavigationBar>> bars;
  return bars;
}
void refreshBars() {
  auto& bars = liveBars();
  bars.erase(std::remove_if(bars.begin(), bars.end(), [](auto& w) { return w.expired(); }), bars.end());
  // Walks a copy: should a refresh lead to another bar joining the list, the original's iterators
  // would no longer hold. The locked pointer keeps each bar alive through its refresh.
  for (auto& w : std::vector(bars))
    if (auto b = w.lock()) b->refreshItems();
}
}  // namespace

void NavigationItem::changed() { refreshBars(); }
void NavigationItem::setTitle(const std::string& t) { title_ = t, changed(); }
void NavigationItem::setTitleView(std::shared_ptr<View> v) { titleView_ = std::move(v), changed(); }
void NavigationItem::setHidesBackButton(bool h, bool) { hidesBackButton_ = h, changed(); }
void NavigationItem::setBackBarButtonItem(std::shared_ptr<BarButtonItem> i) { back_ = std::move(i), changed(); }
void NavigationItem::setLeftBarButtonItem(std::shared_ptr<BarButtonItem> i, bool) {
  left_.clear();
  // A null item leaves the side empty, which on the left makes room for the back button again.
  if (i) left_.push_back(std::move(i));
  changed();
}
void NavigationItem::setRightBarButtonItem(std::shared_ptr<BarButtonItem> i, bool) {
  right_.clear();
  if (i) right_.push_back(std::move(i));
  changed();
}
void NavigationItem::setLeftBarButtonItems(std::vector<std::shared_ptr<BarButtonItem>> items) { left_ = std::move(items), changed(); }
void NavigationItem::setRightBarButtonItems(std::vector<std::shared_ptr<BarButtonItem>> items) { right_ = std::move(items), changed(); }

// draw() paints the background itself, beyond the bounds, so the view gets no colour of its own.
NavigationBar::NavigationBar(const Rect& frame) : View(frame) { setBackgroundColor(std::nullopt); }

std::shared_ptr<NavigationItem> NavigationBar::backItem() const {
  // The item just below the top: for A, B, C it is B. With fewer than two there is nothing to go
  // back to.
  return items_.size() < 2 ? nullptr : items_[items_.size() - 2];
}

void NavigationBar::setItems(std::vector<std::shared_ptr<NavigationItem>> items) {
  items_ = std::move(items);
  auto& bars = liveBars();
  // A bar joins the list once, however often its items are set.
  if (std::none_of(bars.begin(), bars.end(), [&](auto& w) { return w.lock().get() == this; })) bars.push_back(self<NavigationBar>());
  refreshItems();
}

void NavigationBar::setBackgroundImage(ImagePtr image) {
  background_ = std::move(image);
  // An opaque background makes the bar opaque unless the app said otherwise.
  if (!translucentSet_ && background_) {
    bool opaque = true;
    const auto& px = background_->pixels().rgba;
    // Alpha is every fourth byte, starting at index 3. The first value below 255 settles it: the
    // bar is translucent.
    for (std::size_t i = 3; i < px.size() && opaque; i += 4) opaque = px[i] == 255;
    translucent_ = !opaque;
  }
  setNeedsDisplay();
}
void NavigationBar::setShadowImage(ImagePtr image) { shadow_ = std::move(image), setNeedsDisplay(); }
void NavigationBar::setBarTintColor(std::optional<Color> c) { barTint_ = c, setNeedsDisplay(); }
void NavigationBar::setTranslucent(bool on) {
  translucent_ = on;
  // From here on a background image no longer decides the translucency.
  translucentSet_ = true;
  setNeedsDisplay();
}
void NavigationBar::setTitleTextAttributes(const Font& font, const Color& color) {
  titleFont_ = font, titleColor_ = color;
  refreshItems();
}

bool NavigationBar::isOwnView(const View* view) const {
  return std::any_of(own_.begin(), own_.end(), [&](auto& v) { return v.get() == view; });
}

std::shared_ptr<View> NavigationBar::viewFor(const std::shared_ptr<BarButtonItem>& item) {
  // The app's own view is used as it is, without the font, tint, action or sizing given to a
  // button below.
  if (item->customView()) return item->customView();
  auto b = std::make_shared<Button>(ButtonType::System);
  if (item->image()) b->setImage(item->image());
  else b->setTitle(item->title());
  b->titleLabel()->setFont(Font::systemFont(17));
  b->setTintColor(tintColor());
  // The button does not keep the item alive; a tap after the item is gone does nothing.
  std::weak_ptr<BarButtonItem> weak = item;
  b->addAction([weak](Control&) {
    if (auto i = weak.lock()) i->trigger();
  }, ControlEvent::TouchUpInside);
  b->sizeToFit();
  return b;
}

void NavigationBar::refreshItems() {
  // own_ also holds custom and title views lent by the app; those still wanted are put back below.
  // Clearing comes before the check for a top item, so a bar without items ends up bare.
  for (auto& v : own_) v->removeFromSuperview();
  own_.clear();
  leftViews_.clear();
  rightViews_.clear();
  titleView_.reset();
  auto top = topItem();
  if (!top) return;
  std::size_t at = 0;  // the bar's own views go below the app's
  auto put = [&](const std::shared_ptr<View>& v) {
    own_.push_back(v);
    // Each view takes the next index from the bottom: two left items, one right item and a title
    // get 0 to 3.
    insertSubview(v, at++);
  };
  // Left items displace the back button. It appears only when there are none, an item lies below
  // the top one, and the top one does not hide it.
  if (!top->leftBarButtonItems().empty()) {
    for (auto& i : top->leftBarButtonItems()) leftViews_.push_back(viewFor(i));
  } else if (auto back = backItem(); back && !top->hidesBackButton()) {
    // The text belongs to the item being returned to: the title of its back button item if it has
    // one, even an empty title, then its own title, then the fixed word.
    const std::string text = back->backBarButtonItem() ? back->backBarButtonItem()->title()
                             : !back->title().empty()   ? back->title()
                                                        : "Back";
    auto b = std::make_shared<Button>(ButtonType::System);
    b->setTitle("\u2039 " + text);
    b->titleLabel()->setFont(Font::systemFont(17));
    // The button sits inside the bar, so a strong pointer in its action would keep the bar alive
    // in a circle.
    std::weak_ptr<NavigationBar> weak = self<NavigationBar>();
    b->addAction([weak](Control&) {
      if (auto bar = weak.lock(); bar && bar->onBack) bar->onBack();
    }, ControlEvent::TouchUpInside);
    b->sizeToFit();
    leftViews_.push_back(b);
  }
  for (auto& i : top->rightBarButtonItems()) rightViews_.push_back(viewFor(i));
  // A title view wins over the title text; with neither, the middle stays empty.
  if (top->titleView()) {
    titleView_ = top->titleView();
  } else if (!top->title().empty()) {
    auto l = std::make_shared<Label>();
    l->setText(top->title());
    l->setFont(titleFont_);
    l->setTextColor(titleColor_);
    l->setTextAlignment(TextAlignment::Center);
    l->sizeToFit();
    titleView_ = l;
  }
  for (auto& v : leftViews_) put(v);
  for (auto& v : rightViews_) put(v);
  if (titleView_) put(titleView_);
  setNeedsLayout();
}

void NavigationBar::layoutSubviews() {
  const double h = bounds().height();
  double x = 8;
  for (auto& v : leftViews_) {
    const Size s = v->frame().size;
    v->setFrame({x, (h - s.height) / 2, s.width, s.height});
    x += s.width + 8;
  }
  double right = bounds().width() - 8;
  // Placed from the right edge inwards, so the first item is the outermost.
  for (auto& v : rightViews_) {
    const Size s = v->frame().size;
    right -= s.width;
    v->setFrame({right, (h - s.height) / 2, s.width, s.height});
    right -= 8;
  }
  if (titleView_) {
    Size s = titleView_->frame().size;
    // The title is centred on the bar, so the side that takes more room counts twice. In a bar 320
    // wide, with x at 80 and right at 270, the sides take 80 and 50, leaving 160. A crowded bar
    // leaves 0, never a negative width.
    const double room = std::max(0.0, bounds().width() - 2 * std::max(x, bounds().width() - right));
    s.width = std::min(s.width, room);
    titleView_->setFrame({(bounds().width() - s.width) / 2, (h - s.height) / 2, s.width, s.height});
  }
}

void NavigationBar::draw(Canvas& canvas, const Rect&) {
  // The bar's background reaches up under the status bar.
  const Rect area(0, -kStatusBarHeight, bounds().width(), bounds().height() + kStatusBarHeight);
  // An image goes before a tint, and a tint before the default near-white, which lets a little
  // through when the bar is translucent.
  if (background_) canvas.drawImage(background_, area);
  else if (barTint_) canvas.fillRect(area, *barTint_);
  else canvas.fillRect(area, translucent_ ? Color::white(0.97, 0.92) : Color::white(0.97));
  const Rect line(0, bounds().height(), bounds().width(), 0.5);
  // A shadow image without width draws nothing and so removes the line; the default half-point
  // line appears only when no image is set. Either one starts at the bar's bottom edge, outside
  // its bounds.
  if (shadow_) {
    if (shadow_->pixelWidth() > 0) canvas.drawImage(shadow_, Rect(0, bounds().height(), bounds().width(), shadow_->size().height));
  } else {
    canvas.fillRect(line, Color{0, 0, 0, 0.3});
  }
}

}  // namespace ui
