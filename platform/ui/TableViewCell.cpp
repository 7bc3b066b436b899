/*
 * Builds and lays out one table row: labels, an image, an accessory, a separator, a selection
 * backing and a delete button, most of them made only once needed. Most setters store state and
 * call setNeedsLayout; layoutSubviews later works out the frames from the bounds and that state.
 * Selection takes another path: setSelected and setHighlighted both lead to updateSelectionLook,
 * which adds or removes the backing view at once. The content view is made with the cell but
 * joined to it later by ensureSubviews.
 */
#include "ui/TableViewCell.h"

#include <algorithm>

#include "sys/Device.h"
#include "ui/Button.h"
#include "ui/Canvas.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

namespace ui {

namespace {

constexpr double kMargin = 15;
// Width the content view gives up for an accessory 20 points wide; layoutSubviews adds whatever a
// custom view has beyond 20.
constexpr double kAccessoryWidth = 33;
constexpr double kEditingControlWidth = 38;
constexpr double kDeleteButtonWidth = 74;

// The accessory marks the platform draws itself: a chevron, a check mark, an info circle.
class AccessoryMark : public View {
 public:
  // The 20 by 20 size matters to layoutSubviews, which reads it from the bounds to place the mark.
  explicit AccessoryMark(TableViewCellAccessoryType type) : View(Rect{0, 0, 20, 20}), type_(type) {
    setBackgroundColor(std::nullopt);
    setOpaque(false);
  }
  void draw(Canvas& canvas, const Rect&) override {
    Canvas::Stroke grey = Canvas::Stroke{Color::rgb255(199, 199, 204), 2, {}};
    Canvas::Stroke tint = Canvas::Stroke{tintColor(), 2, {}};
    Rect b = bounds();
    switch (type_) {
      case TableViewCellAccessoryType::DisclosureIndicator:
        // In the 20 by 20 box the chevron runs from (7, 4) through (13, 10) to (7, 16).
        canvas.strokePolyline({{b.midX() - 3, b.midY() - 6}, {b.midX() + 3, b.midY()}, {b.midX() - 3, b.midY() + 6}}, grey);
        break;
      case TableViewCellAccessoryType::Checkmark:
        canvas.strokePolyline({{b.minX() + 3, b.midY()}, {b.midX() - 1, b.maxY() - 5}, {b.maxX() - 3, b.minY() + 4}}, tint);
        break;
      // Every type without a case of its own gets the info circle: a ring, a stem and a dot.
      default:
        canvas.strokeEllipse(b.insetBy(1, 1), Canvas::Stroke{tintColor(), 1, {}});
        canvas.drawLine({b.midX(), b.midY() - 1}, {b.midX(), b.midY() + 5}, tint);
        canvas.fillEllipse({b.midX() - 1, b.midY() - 5, 2, 2}, tintColor());
        break;
    }
  }
  const char* className() const override { return "AccessoryMark"; }

 private:
  TableViewCellAccessoryType type_;
};

}  // namespace

TableViewCell::TableViewCell(TableViewCellStyle style, std::string reuseIdentifier)
    : View(Rect{0, 0, 320, 44}), style_(style), reuseIdentifier_(std::move(reuseIdentifier)) {
  setBackgroundColor(Color::white());
  // Clipping hides the part of the content that layoutSubviews pushes past the left edge while a
  // delete button shows.
  setClipsToBounds(true);
  contentView_ = std::make_shared<View>(bounds());
  // Without a colour of its own, the content view lets the background and selection views behind
  // it show through.
  contentView_->setBackgroundColor(std::nullopt);
  contentView_->setOpaque(false);
}

void TableViewCell::ensureSubviews() {
  if (subviewsAttached_) return;
  // Set before the insert, so a call that comes back here during it returns at once.
  subviewsAttached_ = true;
  // Index 1 keeps the content above a background view that already sits at index 0.
  insertSubview(contentView_, backgroundView_ ? 1 : 0);
}

const ViewPtr& TableViewCell::contentView() {
  ensureSubviews();
  return contentView_;
}

void TableViewCell::didMoveToSuperview() { ensureSubviews(); }

TableViewCell::~TableViewCell() = default;

// Clears only the delete button, highlight and selection. Texts, image, accessory and separator
// inset stay as the last row left them, so whoever reuses the cell must set those that differ.
void TableViewCell::prepareForReuse() {
  hideDeleteConfirmation();
  setHighlighted(false, false);
  setSelected(false, false);
}

const std::shared_ptr<Label>& TableViewCell::textLabel() {
  if (!textLabel_) {
    textLabel_ = std::make_shared<Label>();
    textLabel_->setFont(Font::systemFont(style_ == TableViewCellStyle::Value2 ? 15 : 17));
    if (style_ == TableViewCellStyle::Value2) {
      textLabel_->setTextColor(Color::systemBlue());
      textLabel_->setTextAlignment(TextAlignment::Right);
    }
    textLabel_->setBackgroundColor(std::nullopt);
    // Going through contentView() also attaches the content view if that has not happened yet.
    contentView()->addSubview(textLabel_);
    setNeedsLayout();
  }
  return textLabel_;
}

std::shared_ptr<Label> TableViewCell::detailTextLabel() {
  // The default style has no detail label, so callers must be ready for null.
  if (style_ == TableViewCellStyle::Default) return nullptr;
  if (!detailTextLabel_) {
    detailTextLabel_ = std::make_shared<Label>();
    switch (style_) {
      case TableViewCellStyle::Value1:
        detailTextLabel_->setFont(Font::systemFont(17));
        detailTextLabel_->setTextColor(Color::rgb255(142, 142, 147));
        detailTextLabel_->setTextAlignment(TextAlignment::Right);
        break;
      case TableViewCellStyle::Value2:
        detailTextLabel_->setFont(Font::boldSystemFont(15));
        break;
      default:
        detailTextLabel_->setFont(Font::systemFont(12));
        break;
    }
    detailTextLabel_->setBackgroundColor(std::nullopt);
    contentView()->addSubview(detailTextLabel_);
    setNeedsLayout();
  }
  return detailTextLabel_;
}

const std::shared_ptr<ImageView>& TableViewCell::imageView() {
  if (!imageView_) {
    imageView_ = std::make_shared<ImageView>();
    contentView()->addSubview(imageView_);
    setNeedsLayout();
  }
  return imageView_;
}

void TableViewCell::setAccessoryType(TableViewCellAccessoryType type) {
  accessoryType_ = type;
  setNeedsLayout();
}

void TableViewCell::setAccessoryView(const ViewPtr& view) {
  accessoryView_ = view;
  setNeedsLayout();
}

void TableViewCell::setBackgroundView(const ViewPtr& view) {
  if (backgroundView_) backgroundView_->removeFromSuperview();
  backgroundView_ = view;
  if (view) insertSubview(view, 0);
  setNeedsLayout();
}

ViewPtr TableViewCell::selectedBackgroundView() {
  if (!selectedBackgroundView_) {
    selectedBackgroundView_ = std::make_shared<View>();
    selectedBackgroundView_->setBackgroundColor(Color::rgb255(217, 217, 217));
  }
  return selectedBackgroundView_;
}

// Passing null brings back the grey default: the getter makes a new one the next time a selection
// has to show.
void TableViewCell::setSelectedBackgroundView(const ViewPtr& view) {
  if (selectedBackgroundView_) selectedBackgroundView_->removeFromSuperview();
  selectedBackgroundView_ = view;
  updateSelectionLook();
}

void TableViewCell::setSelected(bool selected, bool animated) {
  if (selected_ == selected) return;
  selected_ = selected;
  updateSelectionLook();
}

void TableViewCell::setHighlighted(bool highlighted, bool animated) {
  if (highlighted_ == highlighted) return;
  highlighted_ = highlighted;
  updateSelectionLook();
}

void TableViewCell::updateSelectionLook() {
  // With selection style None the flags are still kept, but nothing is drawn for them.
  bool show = (selected_ || highlighted_) && selectionStyle_ != TableViewCellSelectionStyle::None;
  if (show) {
    auto view = selectedBackgroundView();
    if (view->superview().get() != this) {
      insertSubview(view, backgroundView_ ? 1 : 0);
    }
    view->setFrame(bounds());
  } else if (selectedBackgroundView_) {
    // Only taken out of the cell, not dropped, so the next selection uses the same view again.
    selectedBackgroundView_->removeFromSuperview();
  }
}

void TableViewCell::setEditing(bool editing, bool animated) {
  if (editing_ == editing) return;
  editing_ = editing;
  if (!editing) hideDeleteConfirmation();
  setNeedsLayout();
}

void TableViewCell::setSeparatorInset(const EdgeInsets& insets) {
  separatorInset_ = insets;
  // From now on applySeparator leaves this inset alone instead of copying the table's;
  // prepareForReuse does not undo that.
  ownSeparatorInset_ = true;
  setNeedsLayout();
}

void TableViewCell::applySeparator(TableViewCellSeparatorStyle style, const Color& color, const EdgeInsets& tableInset) {
  if (style == TableViewCellSeparatorStyle::None) {
    if (separator_) separator_->removeFromSuperview();
    separator_.reset();
    return;
  }
  if (!ownSeparatorInset_) separatorInset_ = tableInset;
  if (!separator_) separator_ = std::make_shared<View>();
  separator_->setBackgroundColor(color);
  if (separator_->superview().get() != this) addSubview(separator_);
  setNeedsLayout();
}

void TableViewCell::showDeleteConfirmation(const std::string& title, std::function<void()> onTap) {
  // Removes an earlier button first, so a second call replaces the title and action rather than
  // stacking two buttons.
  hideDeleteConfirmation();
  deleteButton_ = std::make_shared<Button>();
  deleteButton_->setBackgroundColor(Color::rgb255(255, 59, 48));
  deleteButton_->setTitle(title, ControlState::Normal);
  deleteButton_->setTitleColor(Color::white(), ControlState::Normal);
  deleteButton_->addAction([onTap = std::move(onTap)](Control&) { onTap(); }, ControlEvent::TouchUpInside);
  addSubview(deleteButton_);
  setNeedsLayout();
  // Lays out now, so the button has its frame when this method returns.
  layoutIfNeeded();
}

void TableViewCell::hideDeleteConfirmation() {
  if (!deleteButton_) return;
  deleteButton_->removeFromSuperview();
  deleteButton_.reset();
  setNeedsLayout();
}

// A custom view wins over the accessory type; null means the row shows no accessory.
ViewPtr TableViewCell::makeAccessory() const {
  if (accessoryView_) return accessoryView_;
  if (accessoryType_ == TableViewCellAccessoryType::None) return nullptr;
  return std::make_shared<AccessoryMark>(accessoryType_);
}

void TableViewCell::layoutSubviews() {
  ensureSubviews();
  Rect b = bounds();
  if (backgroundView_) backgroundView_->setFrame(b);
  if (selectedBackgroundView_ && selectedBackgroundView_->superview().get() == this) selectedBackgroundView_->setFrame(b);

  // The accessory sits at the right edge; the content view takes what is left.
  if (shownAccessory_ && shownAccessory_ != accessoryView_ &&
      !(accessoryView_ == nullptr && accessoryType_ != TableViewCellAccessoryType::None)) {
    // Reached when neither a custom view nor a type asks for an accessory, or when a different
    // custom view has been set, which the next block then adds.
    shownAccessory_->removeFromSuperview();
    shownAccessory_.reset();
  }
  if (!shownAccessory_ || (accessoryView_ && shownAccessory_ != accessoryView_)) {
    if (shownAccessory_) shownAccessory_->removeFromSuperview();
    shownAccessory_ = makeAccessory();
    if (shownAccessory_) addSubview(shownAccessory_);
  }
  double left = editing_ ? kEditingControlWidth : 0;
  double right = b.width();
  if (shownAccessory_ && !editing_) {
    Size s = shownAccessory_->bounds().size;
    shownAccessory_->setHidden(false);
    shownAccessory_->setFrame({b.width() - kMargin - s.width, (b.height() - s.height) / 2, s.width, s.height});
    // In a row 320 wide the content ends at 287 beside a drawn mark, and at 257 beside a custom
    // view 50 wide (320 - 33 - 30).
    right = b.width() - kAccessoryWidth - (accessoryView_ ? s.width - 20 : 0);
  } else if (shownAccessory_) {
    shownAccessory_->setHidden(true);
  }
  if (deleteButton_) {
    deleteButton_->setFrame({b.width() - kDeleteButtonWidth, 0, kDeleteButtonWidth, b.height()});
    right = std::min(right, b.width() - kDeleteButtonWidth);
    // Moves the content left by the button's width: to -74 normally, or to -36 while editing.
    left -= kDeleteButtonWidth;
  }
  // A negative left shifts the content without widening it: 320 wide with a delete button gives x
  // = -74 and width 246. The outer max keeps the width from going below zero in a very narrow row.
  contentView_->setFrame({left, 0, std::max(0.0, right - std::max(0.0, left)), b.height()});

  Rect c = contentView_->bounds();
  double x = kMargin;
  if (imageView_ && imageView_->image()) {
    Size s = imageView_->image()->size();
    double h = std::min(s.height, c.height());
    // Scales the width with the capped height: an 80 by 88 image in a row 44 high becomes 40 by
    // 44, and the text then starts at 70. The test avoids dividing by a zero height.
    double w = s.height > 0 ? s.width * h / s.height : s.width;
    imageView_->setFrame({kMargin, (c.height() - h) / 2, w, h});
    x = imageView_->frame().maxX() + kMargin;
  } else if (imageView_) {
    imageView_->setFrame({kMargin, 0, 0, 0});
  }
  double width = std::max(0.0, c.width() - x - kMargin);
  switch (style_) {
    case TableViewCellStyle::Default:
      if (textLabel_) textLabel_->setFrame({x, 0, width, c.height()});
      break;
    case TableViewCellStyle::Subtitle: {
      double th = textLabel_ ? textLabel_->sizeThatFits({width, kUnboundedLength}).height : 0;
      double dh = detailTextLabel_ ? detailTextLabel_->sizeThatFits({width, kUnboundedLength}).height : 0;
      // Centres the two labels as one block: heights of 20 and 15 in 44 start at 4.5. Texts taller
      // than the row start at the top instead.
      double y = std::max(0.0, (c.height() - th - dh) / 2);
      if (textLabel_) textLabel_->setFrame({x, y, width, th});
      if (detailTextLabel_) detailTextLabel_->setFrame({x, y + th, width, dh});
      break;
    }
    case TableViewCellStyle::Value1: {
      // The detail text takes its width first and the title gets the rest less a gap of 8. With
      // 290 available and a detail of 100, the title is left 182.
      double dw = detailTextLabel_ ? std::min(width, detailTextLabel_->sizeThatFits({width, c.height()}).width) : 0;
      if (detailTextLabel_) detailTextLabel_->setFrame({c.width() - kMargin - dw, 0, dw, c.height()});
      if (textLabel_) textLabel_->setFrame({x, 0, std::max(0.0, width - dw - 8), c.height()});
      break;
    }
    case TableViewCellStyle::Value2: {
      double column = 67;
      if (textLabel_) textLabel_->setFrame({x, 0, column, c.height()});
      if (detailTextLabel_) detailTextLabel_->setFrame({x + column + 6, 0, std::max(0.0, width - column - 6), c.height()});
      break;
    }
  }

  if (separator_) {
    // One device pixel: half a point at scale 2. The max keeps a scale below 1 from making the
    // line thicker than a point or dividing by zero.
    double thin = 1.0 / std::max(1.0, sys::Device::scale());
    separator_->setFrame({separatorInset_.left, b.height() - thin,
                          std::max(0.0, b.width() - separatorInset_.left - separatorInset_.right), thin});
    // Repeated at each layout, because an accessory or delete button added since would otherwise
    // lie over the line.
    bringSubviewToFront(separator_);
  }
}

}  // namespace ui
