/*
 * Runs a one-line text input on top of a TextBuffer, which holds the text and the selection in
 * UTF-16 units. Setters and edits change the state and then call refresh(), which updates the
 * label and the clear button and asks for layout; layoutSubviews() then divides the width and
 * layoutText() places text, selection and caret. Typing, deleting and pasting meet in replace(),
 * where the delegate can refuse the change. The editing_ flag, switched by becoming and resigning
 * first responder, decides whether input is accepted, whether the text scrolls and which side
 * views show.
 */
#include "ui/TextField.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "sys/NotificationCenter.h"
#include "ui/Button.h"
#include "ui/Canvas.h"
#include "ui/CaretView.h"
#include "ui/Label.h"
#include "ui/Pasteboard.h"

namespace ui {

namespace {

constexpr double kClearButtonSize = 19;
constexpr double kPadding = 7;

// A bullet is one UTF-16 unit, so a string of them has the same length as the buffer it hides and
// caret indexes fit both. A character outside the basic plane, two units long, therefore shows as
// two bullets.
std::string bullets(std::size_t count) {
  std::string out;
  for (std::size_t i = 0; i < count; ++i) out += "•";
  return out;
}

}  // namespace

TextField::TextField(const Rect& frame) : Control(frame) {
  setBackgroundColor(std::nullopt);
  setOpaque(false);
  textArea_ = std::make_shared<View>();
  textArea_->setBackgroundColor(std::nullopt);
  textArea_->setOpaque(false);
  textArea_->setClipsToBounds(true);
  textArea_->setUserInteractionEnabled(false);
  textLabel_ = std::make_shared<Label>();
  textLabel_->setBackgroundColor(std::nullopt);
  textLabel_->setUserInteractionEnabled(false);
  caret_ = std::make_shared<CaretView>();
  selection_ = std::make_shared<TextSelectionView>();
  // With an empty buffer this cannot reach the creation of the clear button, which needs self()
  // and so a field that is already owned by a shared pointer.
  refresh();
}

void TextField::ensureSubviews() {
  if (subviewsAttached_) return;
  // Set before the insertions, so a call that comes back here during them returns at once.
  subviewsAttached_ = true;
  // Later siblings lie on top: the selection tint goes behind the text and the caret in front of
  // it.
  textArea_->addSubview(selection_);
  textArea_->addSubview(textLabel_);
  textArea_->addSubview(caret_);
  // Index 0 keeps the text area beneath side views or a clear button that were added earlier.
  insertSubview(textArea_, 0);
}

TextField::~TextField() = default;

// The buffer moves the caret to the end of the new text, so a selection set earlier is lost.
void TextField::setText(const std::string& text) {
  buffer_.setText(text);
  refresh();
}

void TextField::setSelectedRange(TextRange range) {
  // The buffer clamps the range, so the test below reads the stored one: {5, 3} on a text of three
  // units becomes {3, 0}, a plain caret that blinks.
  buffer_.setSelectedRange(range);
  // A caret where the typing goes; a selection shows instead of it.
  if (editing_ && buffer_.selectedRange().length > 0) caret_->stopBlinking();
  else if (editing_) caret_->restartBlinking();
  setNeedsLayout();
}

void TextField::setPlaceholder(const std::string& placeholder) {
  placeholder_ = placeholder;
  refresh();
}

void TextField::setPlaceholderColor(const Color& color) {
  placeholderColor_ = color;
  refresh();
}

void TextField::setFont(const Font& font) {
  font_ = font;
  refresh();
}

void TextField::setTextColor(const Color& color) {
  textColor_ = color;
  refresh();
}

void TextField::setTextAlignment(TextAlignment alignment) {
  alignment_ = alignment;
  refresh();
}

void TextField::setSecureTextEntry(bool secure) {
  secure_ = secure;
  refresh();
}

void TextField::setBorderStyle(TextBorderStyle style) {
  borderStyle_ = style;
  // White is only a default: a background chosen earlier stays, and a later change of style does
  // not take the white away again.
  if (style == TextBorderStyle::RoundedRect && !backgroundColor()) setBackgroundColor(Color::white());
  setNeedsDisplay();
  setNeedsLayout();
}

void TextField::setClearButtonMode(TextFieldViewMode mode) {
  clearButtonMode_ = mode;
  refresh();
}

// The view's own frame size is kept by the layout, so it should be sized beforehand. The view
// stays hidden until the mode allows it, and the mode starts as Never.
void TextField::setLeftView(const ViewPtr& view) {
  if (leftView_) leftView_->removeFromSuperview();
  leftView_ = view;
  if (view) addSubview(view);
  refresh();
}

void TextField::setLeftViewMode(TextFieldViewMode mode) {
  leftViewMode_ = mode;
  refresh();
}

void TextField::setRightView(const ViewPtr& view) {
  if (rightView_) rightView_->removeFromSuperview();
  rightView_ = view;
  if (view) addSubview(view);
  refresh();
}

void TextField::setRightViewMode(TextFieldViewMode mode) {
  rightViewMode_ = mode;
  refresh();
}

bool TextField::showsByMode(TextFieldViewMode mode) const {
  switch (mode) {
    case TextFieldViewMode::Never: return false;
    case TextFieldViewMode::WhileEditing: return editing_;
    case TextFieldViewMode::UnlessEditing: return !editing_;
    case TextFieldViewMode::Always: return true;
  }
  return false;
}

bool TextField::isClearButtonVisible() const { return hasText() && showsByMode(clearButtonMode_); }

std::string TextField::displayedText() const { return secure_ ? bullets(buffer_.length()) : buffer_.text(); }

// Brings the label and the clear button in line with the current state. It has to run after each
// change of the text, the looks, the editing state or the clear button's mode, since none of these
// reach the subviews by themselves.
void TextField::refresh() {
  if (hasText()) {
    textLabel_->setText(displayedText());
    textLabel_->setTextColor(textColor_);
  } else {
    textLabel_->setText(placeholder_);
    textLabel_->setTextColor(placeholderColor_);
  }
  textLabel_->setFont(font_);
  textLabel_->setTextAlignment(alignment_);
  bool showClear = isClearButtonVisible();
  if (showClear && !clearButton_) {
    clearButton_ = std::make_shared<Button>();
    clearButton_->setTitle("×");
    clearButton_->setTitleColor(Color::white());
    clearButton_->setBackgroundColor(Color::rgb255(199, 199, 205));
    clearButton_->setCornerRadius(kClearButtonSize / 2);
    // The field owns the button and the button owns this action, so a strong pointer here would
    // keep both alive forever.
    std::weak_ptr<TextField> weak = self<TextField>();
    clearButton_->addAction(
        [weak](Control&) {
          if (auto f = weak.lock()) f->clear();
        },
        ControlEvent::TouchUpInside);
  }
  if (clearButton_) {
    // The superview check avoids adding the button again on each refresh.
    if (showClear && clearButton_->superview().get() != this) addSubview(clearButton_);
    if (!showClear) clearButton_->removeFromSuperview();
  }
  setNeedsLayout();
}

// Narrows the span from left to right step by step and gives the rest to the text. With a border,
// a width of 200 and only the clear button, the span starts as 7 to 193; the button takes 170 to
// 189 and the text area ends at 166, which leaves 4 points on either side of the button.
void TextField::layoutSubviews() {
  ensureSubviews();
  Rect b = bounds();
  double left = borderStyle_ == TextBorderStyle::None ? 0 : kPadding;
  double right = b.width() - left;
  if (leftView_) {
    bool shown = showsByMode(leftViewMode_);
    leftView_->setHidden(!shown);
    if (shown) {
      Size s = leftView_->frame().size;
      leftView_->setFrame({0, (b.height() - s.height) / 2, s.width, s.height});
      // A shown side view sits at the very edge and its width replaces the padding instead of
      // adding to it.
      left = s.width;
    }
  }
  if (rightView_) {
    bool shown = showsByMode(rightViewMode_);
    rightView_->setHidden(!shown);
    if (shown) {
      Size s = rightView_->frame().size;
      rightView_->setFrame({b.width() - s.width, (b.height() - s.height) / 2, s.width, s.height});
      right = b.width() - s.width;
    }
  }
  // refresh() attaches the button only while it should show, so being a subview serves as the test
  // for visibility.
  if (clearButton_ && clearButton_->superview().get() == this) {
    clearButton_->setFrame({right - kClearButtonSize - 4, (b.height() - kClearButtonSize) / 2, kClearButtonSize,
                            kClearButtonSize});
    right -= kClearButtonSize + 8;
  }
  // Side views wider than the field would make the difference negative, hence the lower limit of
  // 0.
  textArea_->setFrame({left, 0, std::max(0.0, right - left), b.height()});
  layoutText();
}

// Suppose an area 100 wide, a text of 150 and a caret of 2: the label becomes 152 wide, and with
// the caret at 150 the scroll is 150 + 2 - 100 = 52, which puts the caret at 98. Moving it back to
// 30 lowers the scroll to 30, so the caret stands at the left edge.
void TextField::layoutText() {
  const Rect area = textArea_->bounds();
  const bool scrolls = editing_ && hasText();
  textLabel_->setLineBreakMode(scrolls ? LineBreakMode::Clip : LineBreakMode::TruncateTail);
  double width = area.width();
  if (scrolls) {
    const double natural = std::ceil(textLabel_->sizeThatFits({kUnboundedLength, area.height()}).width);
    // The added caret width leaves room for a caret behind the last character.
    width = std::max(width, natural + CaretView::kWidth);
  }
  // A text too wide for the field starts at its left edge, whatever its alignment.
  textLabel_->setTextAlignment(width > area.width() ? TextAlignment::Left : alignment_);
  // Without editing the text goes back to its start, and the empty range removes any selection
  // tint.
  if (!editing_) {
    scrollX_ = 0;
    textLabel_->setFrame(area);
    selection_->showRange(*textLabel_, {}, tintColor());
    return;
  }
  // The label needs its full width before the caret position is asked of it; the frame is set
  // again below, shifted by the scroll. The caret follows the end of the selection.
  textLabel_->setFrame({0, 0, width, area.height()});
  Rect caret = textLabel_->caretRectForIndex(selectedRange().end());
  if (!hasText()) {
    // Over the placeholder the caret stands where the first character will.
    const double line = fontMetrics(font_).lineHeight;
    double x = 0;
    if (alignment_ == TextAlignment::Center) x = (area.width() - CaretView::kWidth) / 2;
    else if (alignment_ == TextAlignment::Right) x = area.width() - CaretView::kWidth;
    caret = {x, (area.height() - line) / 2, 0, line};
  }
  // Scroll no further than needed to show the caret, and never past either end of the text.
  scrollX_ = std::max(std::min(scrollX_, caret.x()), caret.x() + CaretView::kWidth - area.width());
  // The width is never below the area's, so the upper limit cannot fall under 0; a text that fits
  // always ends up with no scroll.
  scrollX_ = std::clamp(scrollX_, 0.0, width - area.width());
  textLabel_->setFrame({-scrollX_, 0, width, area.height()});
  selection_->showRange(*textLabel_, hasText() ? selectedRange() : TextRange{}, tintColor());
  caret_->setBackgroundColor(tintColor());
  // A right-aligned text's caret stays inside the field's edge.
  const double x = std::min(caret.x() - scrollX_, area.width() - CaretView::kWidth);
  caret_->setFrame({std::max(0.0, x), caret.y(), CaretView::kWidth, caret.height()});
}

void TextField::draw(Canvas& canvas, const Rect&) {
  Rect b = bounds();
  switch (borderStyle_) {
    case TextBorderStyle::Line:
      // The inset of half a point keeps the one-point line, drawn centred on its path, wholly
      // inside the bounds.
      canvas.strokeRect(b.insetBy(0.5, 0.5), Canvas::Stroke{shownColor(Color::black()), 1, {}});
      break;
    case TextBorderStyle::Bezel:
      canvas.strokeRect(b.insetBy(0.5, 0.5), Canvas::Stroke{shownColor(Color::gray()), 1, {}});
      break;
    case TextBorderStyle::RoundedRect:
      canvas.strokeRect(b.insetBy(0.5, 0.5), Canvas::Stroke{shownColor(Color::rgb255(204, 204, 204)), 1, {}}, 5);
      break;
    case TextBorderStyle::None:
      break;
  }
}

void TextField::setEnabled(bool enabled) {
  Control::setEnabled(enabled);
  // Leaving by the usual way means the delegate is asked and the end of editing is announced.
  if (!enabled && isFirstResponder()) resignFirstResponder();
}

// The delegate is asked before anything changes, so a refusal leaves no trace. Observers are told
// last, when the text, the caret and the keyboard are already in their editing state.
bool TextField::becomeFirstResponder() {
  if (isFirstResponder()) return true;
  if (!canBecomeFirstResponder()) return false;
  if (auto d = delegate())
    if (!d->textFieldShouldBeginEditing(*this).value_or(true)) return false;
  {
    // The inner scope ends the hand-over before the keyboard is attached below.
    Keyboard::HandOver handOver;
    if (!Control::becomeFirstResponder()) return false;
  }
  editing_ = true;
  // Emptying the buffer directly asks no delegate and sends no EditingChanged.
  if (clearsOnBegin_ && hasText()) buffer_.setText("");
  caret_->restartBlinking();
  refresh();
  Keyboard::shared().attach(keyboardType(), returnKeyType());
  if (auto d = delegate()) d->textFieldDidBeginEditing(*this);
  sendActionsForControlEvents(ControlEvent::EditingDidBegin);
  sys::NotificationCenter::defaultCenter().post(TextDidBeginEditingNotification, this);
  return true;
}

bool TextField::resignFirstResponder() {
  if (!isFirstResponder()) return Control::resignFirstResponder();
  if (auto d = delegate())
    if (!d->textFieldShouldEndEditing(*this).value_or(true)) return false;
  Control::resignFirstResponder();
  editing_ = false;
  caret_->stopBlinking();
  refresh();
  Keyboard::shared().detach();
  if (auto d = delegate()) d->textFieldDidEndEditing(*this);
  sendActionsForControlEvents(ControlEvent::EditingDidEnd);
  sys::NotificationCenter::defaultCenter().post(TextDidEndEditingNotification, this);
  return true;
}

// The range is passed to the delegate as given; the buffer clamps it only afterwards. A refusal
// leaves text and caret untouched and sends nothing.
void TextField::replace(TextRange range, const std::string& replacement) {
  if (auto d = delegate())
    if (!d->textFieldShouldChangeCharactersInRange(*this, range, replacement).value_or(true)) return;
  buffer_.replace(range, replacement);
  caret_->restartBlinking();
  refresh();
  sendActionsForControlEvents(ControlEvent::EditingChanged);
  sys::NotificationCenter::defaultCenter().post(TextDidChangeNotification, this);
}

void TextField::insertText(const std::string& text) {
  if (!editing_) return;
  // One line only: each line break in the typed text is a press of the return key.
  std::size_t start = 0;
  // The limit includes the size itself: after "ab\n" the start is 3, and the last round finds an
  // empty piece and no line break and leaves the loop.
  while (start <= text.size()) {
    std::size_t newline = text.find('\n', start);
    std::string piece = text.substr(start, newline == std::string::npos ? std::string::npos : newline - start);
    if (!piece.empty()) replace(buffer_.selectedRange(), piece);
    // Inserting the piece may have led a handler to end editing; the line break after it then no
    // longer counts as a return.
    if (newline == std::string::npos || !editing_) break;
    bool done = true;
    if (auto d = delegate()) done = d->textFieldShouldReturn(*this).value_or(true);
    if (done) sendActionsForControlEvents(ControlEvent::EditingDidEndOnExit);
    start = newline + 1;
  }
}

void TextField::deleteBackward() {
  if (!editing_) return;
  TextRange range = buffer_.rangeForBackspace();
  // At the start of the text there is nothing to delete, so the delegate is not bothered.
  if (range.length == 0) return;
  replace(range, "");
}

void TextField::moveCursor(CursorMove move) {
  if (!editing_) return;
  // A length of 0 drops any selection, even where the caret stays in place.
  setSelectedRange({buffer_.positionAfter(move), 0});
}

void TextField::paste() {
  if (!editing_) return;
  std::string text = Pasteboard::generalPasteboard().string().value_or("");
  // Going through replace() rather than insertText() keeps line breaks from acting as the return
  // key. A "\r\n" pair turns into two spaces.
  std::replace(text.begin(), text.end(), '\n', ' ');
  std::replace(text.begin(), text.end(), '\r', ' ');
  if (!text.empty()) replace(buffer_.selectedRange(), text);
}

void TextField::selectAll() {
  if (editing_) setSelectedRange({0, buffer_.length()});
}

// Works without editing too, since the button may show then, and asks textFieldShouldClear instead
// of the question about changing characters.
void TextField::clear() {
  if (auto d = delegate())
    if (!d->textFieldShouldClear(*this).value_or(true)) return;
  buffer_.setText("");
  refresh();
  sendActionsForControlEvents(ControlEvent::EditingChanged);
  sys::NotificationCenter::defaultCenter().post(TextDidChangeNotification, this);
}

void TextField::touchesBegan(const Touches& touches, const Event& event) {
  // Where the press lands in the text as it shows now: editing may scroll the text, and what the
  // touch sets off before it is lifted (a screen's tap that ends editing) may move the view.
  layoutIfNeeded();
  pressedAt_.reset();
  // Over a placeholder this index refers to the placeholder's characters, which is why
  // touchesEnded() uses it only when there is text.
  if (!touches.empty()) pressedAt_ = textLabel_->cursorIndexAtPoint(touches.front()->locationInView(textLabel_.get()));
  Control::touchesBegan(touches, event);
}

void TextField::touchesEnded(const Touches& touches, const Event& event) {
  // Taking the value out lets each press place the caret at most once.
  const std::optional<std::size_t> at = std::exchange(pressedAt_, std::nullopt);
  Control::touchesEnded(touches, event);
  if (!isEnabled()) return;
  if (!isFirstResponder() && !becomeFirstResponder()) return;
  if (at && hasText()) setSelectedRange({*at, 0});
}

}  // namespace ui
