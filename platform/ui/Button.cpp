/*
 * Keeps titles, colours and pictures in maps keyed by state bits, and puts the entries for the
 * current state on screen in one of two ways. Setters and state changes end in refresh(), which
 * pushes the resolved values into the label and image view if they exist and asks for layout and
 * redraw. Until a caller asks for one of those subviews, draw() paints that part itself; once it
 * exists, draw() leaves the part to it. Both ways take their frames from placeContent(), so
 * content stays put when a subview appears.
 */
#include "ui/Button.h"

#include <algorithm>
#include <cmath>

#include "ui/Canvas.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

namespace ui {

// System buttons start with highlight darkening off because draw() fades them instead.
Button::Button(ButtonType type, const Rect& frame) : Control(frame), type_(type) {
  if (type == ButtonType::System) {
    dimsHighlighted_ = false;
  }
}

// Tries the exact bit combination first, then single bits, then Normal. With entries for Selected
// and Normal only, Highlighted|Selected misses twice and then returns the Selected one. The
// pointer aims into the map, so it lasts only as long as that entry; null means that not even
// Normal was set.
template <class T>
const T* Button::lookup(const std::map<unsigned, T>& map, unsigned state) {
  if (auto it = map.find(state); it != map.end()) return &it->second;
  // Highlighted while selected falls back to highlighted, then selected, then normal.
  if (state & ControlState::Highlighted)
    if (auto it = map.find(ControlState::Highlighted); it != map.end()) return &it->second;
  if (state & ControlState::Selected)
    if (auto it = map.find(ControlState::Selected); it != map.end()) return &it->second;
  if (state & ControlState::Disabled)
    if (auto it = map.find(ControlState::Disabled); it != map.end()) return &it->second;
  if (auto it = map.find(ControlState::Normal); it != map.end()) return &it->second;
  return nullptr;
}

void Button::setTitle(const std::string& title, unsigned state) {
  titles_[state] = title;
  refresh();
}
void Button::setTitleColor(const Color& color, unsigned state) {
  titleColors_[state] = color;
  refresh();
}
void Button::setAttributedTitle(std::optional<AttributedString> title, unsigned state) {
  // Passing no title erases the entry rather than storing an empty one, so lookup() can fall
  // through to another state or to the plain titles.
  if (title) attributedTitles_[state] = *title;
  else attributedTitles_.erase(state);
  refresh();
}
void Button::setImage(ImagePtr image, unsigned state) {
  // A null picture is stored as an entry, so lookup() stops at it and the state shows no picture
  // instead of the normal one.
  images_[state] = std::move(image);
  refresh();
}
void Button::setBackgroundImage(ImagePtr image, unsigned state) {
  backgrounds_[state] = std::move(image);
  refresh();
}

std::string Button::titleForState(unsigned state) const {
  // An attributed title wins even when it is found by fallback: one set for Normal hides a plain
  // title set for Highlighted.
  if (auto a = lookup(attributedTitles_, state)) return a->string();
  auto t = lookup(titles_, state);
  return t ? *t : std::string();
}

Color Button::titleColorForState(unsigned state) const {
  if (auto c = lookup(titleColors_, state)) return *c;
  // Reached only when no colour was set for the state or for Normal, so a colour set for Normal
  // also replaces the disabled grey.
  if (type_ == ButtonType::System) {
    if (state & ControlState::Disabled) return Color::rgb255(146, 146, 146);
    return tintColor();
  }
  return Color::white();
}

ImagePtr Button::imageForState(unsigned state) const {
  auto i = lookup(images_, state);
  return i ? *i : nullptr;
}

ImagePtr Button::backgroundImageForState(unsigned state) const {
  auto i = lookup(backgrounds_, state);
  return i ? *i : nullptr;
}

std::shared_ptr<Label> Button::titleLabel() {
  // The label must be stored before refresh() runs, since refresh() fills only subviews that
  // exist. Its font sizes match those in titleText(), so the measured title stays the same size
  // when the label appears.
  if (!titleLabel_) {
    titleLabel_ = std::make_shared<Label>();
    titleLabel_->setFont(Font::systemFont(type_ == ButtonType::System ? 15 : 18));
    titleLabel_->setTextAlignment(TextAlignment::Center);
    titleLabel_->setLineBreakMode(LineBreakMode::TruncateMiddle);
    addSubview(titleLabel_);
    refresh();
  }
  return titleLabel_;
}

std::shared_ptr<ImageView> Button::imageView() {
  if (!imageView_) {
    imageView_ = std::make_shared<ImageView>();
    imageView_->setContentMode(ContentMode::Center);
    // Index 0 puts the picture behind the other subviews, such as a title label made earlier.
    insertSubview(imageView_, 0);
    refresh();
  }
  return imageView_;
}

void Button::setContentEdgeInsets(const EdgeInsets& i) { contentInsets_ = i, setNeedsLayout(); }
void Button::setTitleEdgeInsets(const EdgeInsets& i) { titleInsets_ = i, setNeedsLayout(); }
void Button::setImageEdgeInsets(const EdgeInsets& i) { imageInsets_ = i, setNeedsLayout(); }

void Button::setHighlighted(bool h) {
  // The base class goes first because refresh() reads state() to choose what to show.
  Control::setHighlighted(h);
  refresh();
}
void Button::setSelected(bool s) {
  Control::setSelected(s);
  refresh();
}
void Button::setEnabled(bool e) {
  Control::setEnabled(e);
  refresh();
}

// Builds the text that is measured and, without a label, drawn. The label's own font is used once
// it exists, so a font set on the label also changes titleSize() and sizeThatFits().
AttributedString Button::titleText() const {
  const unsigned s = state();
  if (auto a = lookup(attributedTitles_, s)) return *a;
  const Font font = titleLabel_ ? titleLabel_->font() : Font::systemFont(type_ == ButtonType::System ? 15 : 18);
  return AttributedString(titleForState(s), font, titleColorForState(s));
}

void Button::refresh() {
  // Keep the subviews (when made) showing the current state; layout places them.
  const unsigned s = state();
  if (titleLabel_) {
    if (auto a = lookup(attributedTitles_, s)) titleLabel_->setAttributedText(*a);
    else {
      titleLabel_->setText(titleForState(s));
      titleLabel_->setTextColor(titleColorForState(s));
    }
  }
  if (imageView_) {
    imageView_->setImage(imageForState(s));
    // Set again on each refresh because the alpha depends on whether the button is enabled.
    imageView_->setAlpha(pictureAlpha(images_));
  }
  setNeedsLayout();
  setNeedsDisplay();
}

// Measures the title on one line with no width limit and rounds up to whole points, so a width of
// 41.2 gives 42 and the text is not cut for a fraction. An empty title takes no room.
Size Button::titleSize() const {
  const auto text = titleText();
  if (text.empty()) return {};
  const Size m = measureText(text, TextBox{{kUnboundedLength, kUnboundedLength}, 1, true});
  return {std::ceil(m.width), std::ceil(m.height)};
}

Size Button::imageSize() const {
  auto img = imageForState(state());
  return img ? img->size() : Size{};
}

// Lays picture and title side by side as one group, then moves each by its own insets. With a
// 100x40 box, a 20x20 picture, a 50x18 title and centring, the group is 70 wide and starts at x
// 15: the picture lands at (15, 10) and the title at (35, 11). A left title inset of 10 then moves
// the title by 5, to x 40.
void Button::placeContent(Rect& imageRect, Rect& titleRect) const {
  const Rect box = insetRect(bounds(), contentInsets_);
  Size is = imageSize(), ts = titleSize();
  // The title keeps its measured size unless the box is too small for it: what the picture and
  // the title's insets leave is its room.
  const double room = std::max(0.0, box.width() - is.width - titleInsets_.left - titleInsets_.right);
  ts.width = std::min(ts.width, room);
  ts.height = std::min(ts.height, box.height());
  const double total = is.width + ts.width;
  const auto horizontal = contentHorizontalAlignment();
  const auto vertical = contentVerticalAlignment();
  double x = 0;
  switch (horizontal) {
    case ContentHorizontalAlignment::Left: x = box.x(); break;
    case ContentHorizontalAlignment::Right: x = box.maxX() - total; break;
    default: x = box.x() + (box.width() - total) / 2; break;
  }
  auto yFor = [&](double h) {
    switch (vertical) {
      case ContentVerticalAlignment::Top: return box.y();
      case ContentVerticalAlignment::Bottom: return box.maxY() - h;
      default: return box.y() + (box.height() - h) / 2;
    }
  };
  // An inset moves its content within the box the way the alignment reads it: a left-aligned
  // title moves by its left inset, a right-aligned one by its right inset, a centred one by half
  // the difference. The size laid out above stays.
  auto shifted = [&](Rect r, const EdgeInsets& in) {
    switch (horizontal) {
      case ContentHorizontalAlignment::Left: r.origin.x += in.left; break;
      case ContentHorizontalAlignment::Right: r.origin.x -= in.right; break;
      default: r.origin.x += (in.left - in.right) / 2; break;
    }
    switch (vertical) {
      case ContentVerticalAlignment::Top: r.origin.y += in.top; break;
      case ContentVerticalAlignment::Bottom: r.origin.y -= in.bottom; break;
      case ContentVerticalAlignment::Fill: r.origin.y += in.top, r.size.height -= in.top + in.bottom; break;
      default: r.origin.y += (in.top - in.bottom) / 2; break;
    }
    return r;
  };
  // Has to come before the title's rectangle is built: with the full height, yFor() yields the top
  // of the box, and shifted() then takes the top and bottom insets off.
  if (vertical == ContentVerticalAlignment::Fill) ts.height = box.height();
  imageRect = shifted(Rect(x, yFor(is.height), is.width, is.height), imageInsets_);
  titleRect = shifted(Rect(x + is.width, yFor(ts.height), ts.width, ts.height), titleInsets_);
  // Only a title without a picture is stretched across; beside a picture, Fill places the group as
  // centring does.
  if (horizontal == ContentHorizontalAlignment::Fill && is.width == 0) {
    // A title that fills the box spans it, less its insets.
    titleRect = insetRect(Rect(box.x(), titleRect.y(), box.width(), titleRect.height()),
                          EdgeInsets{0, titleInsets_.left, 0, titleInsets_.right});
  }
}

Rect Button::imageRect() const {
  Rect i, t;
  placeContent(i, t);
  return i;
}

Rect Button::titleRect() const {
  Rect i, t;
  placeContent(i, t);
  return t;
}

// Ignores the size offered and adds up the content and the content insets; title and picture
// insets are not counted. A 20x20 picture and a 50x18 title with insets of 8 at the sides and 4
// above and below give 86x28, which a system button raises to a height of 30. A background can
// only enlarge the result.
Size Button::sizeThatFits(Size) const {
  const Size is = imageSize(), ts = titleSize();
  Size s{is.width + ts.width + contentInsets_.left + contentInsets_.right,
         std::max(is.height, ts.height) + contentInsets_.top + contentInsets_.bottom};
  if (auto bg = backgroundImageForState(state())) {
    s.width = std::max(s.width, bg->size().width);
    s.height = std::max(s.height, bg->size().height);
  }
  if (type_ == ButtonType::System) s.height = std::max(s.height, 30.0);
  return s;
}

void Button::layoutSubviews() {
  Rect i, t;
  placeContent(i, t);
  if (imageView_) imageView_->setFrame(i);
  if (titleLabel_) titleLabel_->setFrame(t);
}

double Button::pictureAlpha(const std::map<unsigned, ImagePtr>& pictures) const {
  if (isEnabled() || !dimsDisabled_) return 1.0;
  // Counts entries directly instead of calling lookup(), whose fallback to Normal would pass for a
  // disabled picture. An entry for the exact combination, such as Disabled|Selected, also counts
  // as the button's own.
  const bool own = pictures.count(ControlState::Disabled) || pictures.count(state());
  return own ? 1.0 : kDisabledAlpha;
}

void Button::draw(Canvas& canvas, const Rect&) {
  const unsigned s = state();
  // Highlighted (custom) buttons without a picture of their own dim by darkening; system ones fade.
  const bool dimHighlight = isHighlighted() && dimsHighlighted_ && !lookup(images_, ControlState::Highlighted) &&
                            images_.find(ControlState::Highlighted) == images_.end();
  // A highlighted system button fades.
  const double fade = type_ == ButtonType::System && isHighlighted() ? 0.2 : 1.0;
  if (auto bg = backgroundImageForState(s)) {
    canvas.drawImage(bg, bounds(), fade * pictureAlpha(backgrounds_));
    if (dimHighlight && backgrounds_.find(ControlState::Highlighted) == backgrounds_.end())
      canvas.fillRect(bounds(), Color{0, 0, 0, 0.3});
  }
  Rect ir, tr;
  placeContent(ir, tr);
  if (!imageView_)
    if (auto img = imageForState(s)) {
      canvas.drawImage(img, ir, fade * pictureAlpha(images_));
      if (dimHighlight) canvas.fillRect(ir, Color{0, 0, 0, 0.3});
    }
  if (!titleLabel_) {
    // This is a copy, so fading its runs leaves the stored attributed titles unchanged.
    auto text = titleText();
    if (!text.empty()) {
      if (fade < 1)
        for (auto& r : text.runs)
          if (r.color) r.color = r.color->withAlpha(r.color->a * fade);
      // The same alignment and truncation that titleLabel() sets, so the title looks alike in both
      // ways of drawing.
      text.alignment = TextAlignment::Center;
      text.lineBreakMode = LineBreakMode::TruncateMiddle;
      canvas.drawText(std::move(text), tr, 1, true);
    }
  }
  // Drawn last, so it lies over the content. The circle is 40 points wide whatever the button's
  // size, so on a button 30 high it reaches 5 points past the top and bottom.
  if (showsTouch_ && isHighlighted()) canvas.fillEllipse(Rect(bounds().midX() - 20, bounds().midY() - 20, 40, 40), Color{1, 1, 1, 0.5});
}

}  // namespace ui
