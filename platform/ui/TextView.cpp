/*
 * Keeps the edited text and selection in a TextBuffer and mirrors them into three subviews: a
 * label that draws and measures the text, a caret and a selection highlight. Typing, backspace and
 * paste all go through replace, which asks the delegate, changes the buffer, lays out again,
 * scrolls to the cursor and then reports the change. Taps, cursor keys and select-all go through
 * setSelectedRange instead. The editing_ flag, set and cleared with first responder status,
 * decides whether input is accepted and whether caret and selection are placed. Positions come
 * from the laid-out label, so layout has to run before any scrolling to the cursor.
 */
#include "ui/TextView.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "sys/NotificationCenter.h"
#include "ui/CaretView.h"
#include "ui/Label.h"
#include "ui/Pasteboard.h"

namespace ui {

namespace {
// Text starts this far in from the container's sides, as the platform's line fragment padding.
constexpr double kLinePadding = 5;
}  // namespace

TextView::TextView(const Rect& frame) : ScrollView(frame) {
  setBackgroundColor(Color::white());
  textLabel_ = std::make_shared<Label>();
  textLabel_->setNumberOfLines(0);
  textLabel_->setLineBreakMode(LineBreakMode::WordWrap);
  textLabel_->setBackgroundColor(std::nullopt);
  textLabel_->setUserInteractionEnabled(false);
  caret_ = std::make_shared<CaretView>();
  selection_ = std::make_shared<TextSelectionView>();
  refresh();
}

// Called both on joining a superview and from layout, whichever comes first. The flag goes up
// before the inserts, so a call that comes back here during them returns at once. The order puts
// the highlight beneath the text and the caret on top.
void TextView::ensureSubviews() {
  if (subviewsAttached_) return;
  subviewsAttached_ = true;
  insertSubview(selection_, 0);
  insertSubview(textLabel_, 1);
  insertSubview(caret_, 2);
}

TextView::~TextView() = default;

// The delegate is kept twice: weakly here with its full type for the text calls, and in the scroll
// view for the scrolling calls. Both must be set together or the two sets of calls would go to
// different objects.
void TextView::setDelegate(const std::shared_ptr<TextViewDelegate>& delegate) {
  textDelegate_ = delegate;
  ScrollView::setDelegate(delegate);
}

void TextView::setText(const std::string& text) {
  buffer_.setText(text);
  refresh();
}

void TextView::setSelectedRange(TextRange range) {
  buffer_.setSelectedRange(range);
  if (editing_) {
    // A caret where the typing goes; a selection shows instead of it.
    if (buffer_.selectedRange().length > 0) caret_->stopBlinking();
    else caret_->restartBlinking();
    // The layout is forced now because scrollRangeToVisible reads the label's frame and the
    // content size. The range is read back from the buffer, since the one passed in may have been
    // clamped.
    setNeedsLayout();
    layoutIfNeeded();
    scrollRangeToVisible(buffer_.selectedRange());
  }
  if (auto d = textDelegate()) d->textViewDidChangeSelection(*this);
}

void TextView::setFont(const Font& font) {
  font_ = font;
  refresh();
}

void TextView::setTextColor(const Color& color) {
  textColor_ = color;
  refresh();
}

void TextView::setTextAlignment(TextAlignment alignment) {
  alignment_ = alignment;
  refresh();
}

void TextView::setTextContainerInset(const EdgeInsets& insets) {
  containerInset_ = insets;
  refresh();
}

void TextView::setEditable(bool editable) {
  editable_ = editable;
  // editable_ is already false here, so a delegate that tries to start editing again from its
  // did-end call is turned down by canBecomeFirstResponder.
  if (!editable && isFirstResponder()) resignFirstResponder();
}

double TextView::contentHeightForWidth(double width) const {
  double textWidth = std::max(0.0, width - containerInset_.left - containerInset_.right - 2 * kLinePadding);
  // An empty text (or one ending in a line break) still has a line for the cursor.
  std::string measured = buffer_.text();
  if (measured.empty() || measured.back() == '\n') measured += " ";
  double textHeight = measureText(measured, font_, {textWidth, kUnboundedLength}).height;
  // Rounded up after the insets are added: with insets of 8 above and below, a text 14.3 high
  // gives 30.3 and so 31. The last line is never cut by a fraction.
  return std::ceil(textHeight + containerInset_.top + containerInset_.bottom);
}

Size TextView::sizeThatFits(Size size) const {
  // As wide as the longest line needs, up to the width offered; as high as the lines at that width.
  const double sides = containerInset_.left + containerInset_.right + 2 * kLinePadding;
  const double textWidth = std::max(0.0, size.width - sides);
  const double used = buffer_.text().empty() ? 0 : measureText(buffer_.text(), font_, {textWidth, kUnboundedLength}).width;
  // Rounding up keeps the lines as measured. Offered 200 with sides of 10, a longest line of 83.4
  // gives a width of 94; the height is then measured with 84 for the text, still enough for that
  // line. An empty text takes just the sides.
  const double width = std::min(size.width, std::ceil(used + sides));
  return {width, contentHeightForWidth(width)};
}

void TextView::refresh() {
  textLabel_->setText(buffer_.text());
  textLabel_->setFont(font_);
  textLabel_->setTextColor(textColor_);
  textLabel_->setTextAlignment(alignment_);
  setNeedsLayout();
  // The constructor also comes through here, when the view has no owner and cannot adopt subviews,
  // so it only marks the layout. Later callers rely on the label being laid out when this returns.
  if (subviewsAttached_) layoutIfNeeded();
  setNeedsDisplay();
}

void TextView::layoutSubviews() {
  ensureSubviews();
  ScrollView::layoutSubviews();
  Rect b = bounds();
  double height = contentHeightForWidth(b.width());
  // The content size is set before the offset limits are read, as they depend on it. The label's
  // frame likewise comes before the selection and the caret, which are placed from it.
  setContentSize({b.width(), height});
  // Text taken away (sent, cut) leaves nothing below the old offset: come back within the content.
  // A finger pulling past the edge, or the bounce back after it, keeps its offset.
  if (!isTracking() && !isDragging() && !isDecelerating()) {
    const Point offset = contentOffset(), lo = minimumContentOffset(), hi = maximumContentOffset();
    const Point within{std::clamp(offset.x, lo.x, hi.x), std::clamp(offset.y, lo.y, hi.y)};
    if (!(within == offset)) setContentOffset(within);
  }
  textLabel_->setFrame({containerInset_.left + kLinePadding, containerInset_.top,
                        std::max(0.0, b.width() - containerInset_.left - containerInset_.right - 2 * kLinePadding),
                        std::max(0.0, height - containerInset_.top - containerInset_.bottom)});
  selection_->showRange(*textLabel_, editing_ ? buffer_.selectedRange() : TextRange{}, tintColor());
  if (editing_) {
    const Rect caret = caretRectForIndex(buffer_.selectedRange().end());
    caret_->setBackgroundColor(tintColor());
    caret_->setFrame({caret.x(), caret.y(), CaretView::kWidth, caret.height()});
  }
}

Rect TextView::caretRectForIndex(std::size_t index) const {
  const Rect inLabel = textLabel_->caretRectForIndex(index);
  const Rect label = textLabel_->frame();
  // The last character of a full line leaves the caret inside the text's width.
  const double x = std::min(inLabel.x(), label.width() + kLinePadding - CaretView::kWidth);
  return {label.x() + x, label.y() + inLabel.y(), 0, inLabel.height()};
}

void TextView::scrollRangeToVisible(TextRange range) {
  const Rect caret = caretRectForIndex(range.location);
  // Only the start of the range counts, so a long selection shows its beginning. The bottom inset
  // is added to the height so that the last line comes into view with the space below it.
  scrollRectToVisible({0, caret.y(), bounds().width(), caret.height() + containerInset_.bottom}, false);
}

bool TextView::becomeFirstResponder() {
  if (isFirstResponder()) return true;
  if (!canBecomeFirstResponder()) return false;
  if (auto d = textDelegate())
    if (!d->textViewShouldBeginEditing(*this).value_or(true)) return false;
  {
    // Lives only for the change of first responder, during which another text view may resign and
    // call detach. It is gone before this view attaches its own keyboard.
    Keyboard::HandOver handOver;
    if (!ScrollView::becomeFirstResponder()) return false;
  }
  // Set before the forced layout, because layoutSubviews places the caret only while editing.
  // Every refusal lies above this line, so a false result leaves the editing state as it was.
  editing_ = true;
  caret_->restartBlinking();
  setNeedsLayout();
  layoutIfNeeded();
  Keyboard::shared().attach(keyboardType(), returnKeyType());
  if (auto d = textDelegate()) d->textViewDidBeginEditing(*this);
  sys::NotificationCenter::defaultCenter().post(TextDidBeginEditingNotification, this);
  return true;
}

bool TextView::resignFirstResponder() {
  if (!isFirstResponder()) return ScrollView::resignFirstResponder();
  if (auto d = textDelegate())
    if (!d->textViewShouldEndEditing(*this).value_or(true)) return false;
  ScrollView::resignFirstResponder();
  // Cleared before the delegate and the observers are called, so they find the view no longer
  // editing.
  editing_ = false;
  caret_->stopBlinking();
  setNeedsLayout();  // no selection shows while it is not edited
  Keyboard::shared().detach();
  if (auto d = textDelegate()) d->textViewDidEndEditing(*this);
  sys::NotificationCenter::defaultCenter().post(TextDidEndEditingNotification, this);
  return true;
}

void TextView::replace(TextRange range, const std::string& replacement) {
  // The delegate is asked while the buffer still holds the old text, which is what the range
  // refers to. A refusal leaves text, cursor and scroll position alone.
  if (auto d = textDelegate())
    if (!d->textViewShouldChangeTextInRange(*this, range, replacement).value_or(true)) return;
  buffer_.replace(range, replacement);
  caret_->restartBlinking();
  refresh();
  scrollRangeToVisible(buffer_.selectedRange());
  if (auto d = textDelegate()) d->textViewDidChange(*this);
  sys::NotificationCenter::defaultCenter().post(TextDidChangeNotification, this);
}

void TextView::insertText(const std::string& text) {
  if (!editing_) return;
  replace(buffer_.selectedRange(), text);
}

void TextView::deleteBackward() {
  if (!editing_) return;
  TextRange range = buffer_.rangeForBackspace();
  // At the start of the text the delegate is not asked at all. With "ab" and the cursor at 2 the
  // range is {1, 1}, leaving "a" and the cursor at 1.
  if (range.length == 0) return;
  replace(range, "");
}

void TextView::moveCursor(CursorMove move) {
  if (!editing_) return;
  setSelectedRange({buffer_.positionAfter(move), 0});
}

void TextView::paste() {
  if (!editing_) return;
  const std::string text = Pasteboard::generalPasteboard().string().value_or("");
  // An empty pasteboard must not reach replace, where an empty replacement would delete the
  // selection.
  if (!text.empty()) replace(buffer_.selectedRange(), text);
}

void TextView::selectAll() {
  if (editing_) setSelectedRange({0, buffer_.length()});
}

void TextView::touchesBegan(const Touches& touches, const Event& event) {
  // Where the press lands in the text as it shows now: editing may scroll the text, and the view
  // may move before the finger is lifted (a bar that follows the keyboard).
  pressedAt_.reset();
  if (!touches.empty()) pressedAt_ = textLabel_->cursorIndexAtPoint(touches.front()->locationInView(textLabel_.get()));
  ScrollView::touchesBegan(touches, event);
}

void TextView::touchesEnded(const Touches& touches, const Event& event) {
  // Read before the scroll view handles the end of the touch, which may clear it. The pressed
  // index is taken out here too, so it cannot serve a later touch whichever way this one ends.
  bool dragged = isDragging();
  const std::optional<std::size_t> at = std::exchange(pressedAt_, std::nullopt);
  ScrollView::touchesEnded(touches, event);
  const bool tapped = !dragged && (touches.empty() || !touches.front()->movedPastTapSlop);
  if (!tapped || !editable_) return;
  // Editing starts before the cursor is set, so that setSelectedRange also restarts the caret and
  // scrolls to it. If the delegate refuses to begin, the cursor stays where it was.
  if (!isFirstResponder() && !becomeFirstResponder()) return;
  if (at) setSelectedRange({*at, 0});
}

}  // namespace ui
