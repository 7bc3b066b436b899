/*
 * Draws a row of tabs in a single view and turns taps into selections. itemRect splits the width
 * among the items, and drawing, badge placement and hit testing all use it, so what is seen and
 * what is tapped agree. A tap is a press and a lift on the same item. It is handed to the
 * delegate, which then has to call setSelectedItem itself; with no delegate the bar selects the
 * item.
 */
#include "ui/TabBar.h"

#include <algorithm>
#include <cmath>

#include "ui/Canvas.h"

namespace ui {

TabBarItem::TabBarItem(std::string title, ImagePtr image, long tag, ImagePtr selectedImage)
    : title_(std::move(title)), image_(std::move(image)), selectedImage_(std::move(selectedImage)), tag_(tag) {}

// An item holds no pointer to the bar showing it, so its setters signal the change through a
// static call on View.
void TabBarItem::setTitle(const std::string& t) { title_ = t, View::markDisplayChanged(); }
void TabBarItem::setImage(ImagePtr i) { image_ = std::move(i), View::markDisplayChanged(); }
void TabBarItem::setSelectedImage(ImagePtr i) { selectedImage_ = std::move(i), View::markDisplayChanged(); }
void TabBarItem::setBadgeValue(std::optional<std::string> v) { badge_ = std::move(v), View::markDisplayChanged(); }
void TabBarItem::setImageInsets(const EdgeInsets& i) { imageInsets_ = i, View::markDisplayChanged(); }
void TabBarItem::setTitlePositionAdjustment(Point o) { titleOffset_ = o, View::markDisplayChanged(); }
void TabBarItem::setEnabled(bool on) { enabled_ = on, View::markDisplayChanged(); }

// Font and colour are replaced together: passing just a font for a state clears the colour set for
// it before.
void TabBarItem::setTitleTextAttributes(std::optional<Font> font, std::optional<Color> color, unsigned state) {
  if (state & ControlState::Selected) selectedFont_ = font, selectedColor_ = color;
  else normalFont_ = font, normalColor_ = color;
  View::markDisplayChanged();
}
std::optional<Font> TabBarItem::titleFont(unsigned state) const {
  if ((state & ControlState::Selected) && selectedFont_) return selectedFont_;
  return normalFont_;
}
// Unlike the font, the selected colour does not fall back to the normal one: draw then uses the
// tint, so a selected title still stands out when just the normal colour was set.
std::optional<Color> TabBarItem::titleColor(unsigned state) const {
  return (state & ControlState::Selected) ? selectedColor_ : normalColor_;
}

TabBar::TabBar(const Rect& frame)
    : View(frame), barTint_(appearance().barTintColor), selectedTint_(appearance().tintColor) {}

TabBarAppearance& TabBar::appearance() {
  static TabBarAppearance shared;
  return shared;
}

void TabBar::setItems(std::vector<std::shared_ptr<TabBarItem>> items) {
  items_ = std::move(items);
  // A selection missing from the new list is dropped, so the bar does not hold on to an item it no
  // longer shows.
  if (selected_ && std::find(items_.begin(), items_.end(), selected_) == items_.end()) selected_.reset();
  setNeedsDisplay();
}

void TabBar::setSelectedItem(const std::shared_ptr<TabBarItem>& item) {
  selected_ = item;
  setNeedsDisplay();
}

void TabBar::setBarTintColor(std::optional<Color> c) { barTint_ = c, setNeedsDisplay(); }
void TabBar::setSelectedTintColor(const Color& c) { selectedTint_ = c, setNeedsDisplay(); }
const Color& TabBar::selectedTintColor() const { return selectedTint_ ? *selectedTint_ : tintColor(); }
void TabBar::setUnselectedItemTintColor(std::optional<Color> c) { unselectedTint_ = c, setNeedsDisplay(); }
void TabBar::setBackgroundImage(ImagePtr i) { background_ = std::move(i), setNeedsDisplay(); }
void TabBar::setShadowImage(ImagePtr i) { shadow_ = std::move(i), setNeedsDisplay(); }
void TabBar::setSelectionIndicatorImage(ImagePtr i) { indicator_ = std::move(i), setNeedsDisplay(); }

// With four items on a 320 wide bar, index 2 starts at 160 and is 80 wide. An empty bar returns
// early because the width is divided by the item count.
Rect TabBar::itemRect(std::size_t index) const {
  if (items_.empty()) return {};
  const double w = bounds().width() / items_.size();
  return {w * index, 0, w, bounds().height()};
}

// An empty badge string gives a 10 point dot, text a shape 18 high. Text 14.2 wide rounds up to 15
// and gets 10 more, so 25; a digit 6 wide would give 16 and is widened to 18.
Rect TabBar::badgeRect(std::size_t index) const {
  if (index >= items_.size() || !items_[index]->badgeValue()) return {};
  const auto& value = *items_[index]->badgeValue();
  const Rect r = itemRect(index);
  const double textW = value.empty() ? 0 : measureText(value, Font::systemFont(13), {200, 40}).width;
  const double w = value.empty() ? 10 : std::max(18.0, std::ceil(textW) + 10);
  const double h = value.empty() ? 10 : 18;
  return {r.midX() + 6, 2, w, h};
}

std::optional<std::size_t> TabBar::itemIndexAt(Point p) const {
  for (std::size_t i = 0; i < items_.size(); ++i)
    if (itemRect(i).contains(p)) return i;
  return std::nullopt;
}

void TabBar::touchesBegan(const Touches& touches, const Event&) {
  pressed_ = itemIndexAt(touches.front()->locationInView(this));
}

void TabBar::touchesEnded(const Touches& touches, const Event&) {
  auto at = itemIndexAt(touches.front()->locationInView(this));
  const auto pressed = pressed_;
  pressed_.reset();
  if (!at || at != pressed || !items_[*at]->isEnabled()) return;
  auto item = items_[*at];
  // The delegate may drop the last other reference to the bar, so this one keeps it alive until
  // the call returns. item is a pointer copy for the same reason: the delegate may replace the
  // list.
  auto keep = self<TabBar>();
  if (auto d = delegate_.lock()) d->tabBarDidSelectItem(*this, item);
  else setSelectedItem(item);
}

void TabBar::draw(Canvas& canvas, const Rect&) {
  const Rect b = bounds();
  if (background_) canvas.drawImage(background_, b);
  else canvas.fillRect(b, barTint_ ? *barTint_ : Color::white(0.97, 0.95));
  // Either shadow sits above the bar's top edge, at negative y. A set image with no pixel width
  // draws nothing, which removes the default line.
  if (!shadow_) canvas.fillRect(Rect(0, -0.5, b.width(), 0.5), Color{0, 0, 0, 0.3});
  else if (shadow_->pixelWidth() > 0) canvas.drawImage(shadow_, Rect(0, -shadow_->size().height, b.width(), shadow_->size().height));
  const Color normal = unselectedTint_ ? *unselectedTint_ : Color::white(0.57);
  for (std::size_t i = 0; i < items_.size(); ++i) {
    const auto& item = items_[i];
    const bool sel = item == selected_;
    const Rect r = itemRect(i);
    if (sel && indicator_) canvas.drawImage(indicator_, r);
    const unsigned state = sel ? ControlState::Selected : ControlState::Normal;
    const Color tint = sel ? selectedTintColor() : normal;
    ImagePtr img = sel && item->selectedImage() ? item->selectedImage() : item->image();
    if (img) {
      const Size s = img->size();
      // Without a title the picture is centred: 30 high in a 49 high bar starts at 9.5. With one
      // it starts at 4, leaving room below.
      Rect ir(r.midX() - s.width / 2, r.y() + (item->title().empty() ? (r.height() - s.height) / 2 : 4), s.width, s.height);
      // Side insets shift by half their difference: left 6 and right 0 move the picture 3 to the
      // right.
      ir = ir.offsetBy((item->imageInsets().left - item->imageInsets().right) / 2, item->imageInsets().top);
      const bool templ = img->renderingMode() == ImageRenderingMode::AlwaysTemplate ||
                         (img->renderingMode() == ImageRenderingMode::Automatic && !(sel && item->selectedImage()) && false);
      canvas.drawImage(img, ir, item->isEnabled() ? 1 : 0.4, templ ? tint : Color::clear());
    }
    if (!item->title().empty()) {
      const Font font = item->titleFont(state).value_or(Font::systemFont(10));
      const Color color = item->titleColor(state).value_or(tint);
      AttributedString t(item->title(), font, color);
      t.alignment = TextAlignment::Center;
      t.lineBreakMode = LineBreakMode::TruncateTail;
      const double h = std::ceil(fontMetrics(font).lineHeight);
      canvas.drawText(std::move(t), Rect(r.x(), r.maxY() - h - 3, r.width(), h).offsetBy(item->titlePositionAdjustment().x, item->titlePositionAdjustment().y), 1);
    }
    if (item->badgeValue()) {
      const Rect br = badgeRect(i);
      canvas.fillRect(br, Color::rgb255(255, 59, 48), br.height() / 2);
      if (!item->badgeValue()->empty()) {
        AttributedString t(*item->badgeValue(), Font::systemFont(13), Color::white());
        t.alignment = TextAlignment::Center;
        canvas.drawText(std::move(t), br, 1, true);
      }
    }
  }
}

}  // namespace ui
