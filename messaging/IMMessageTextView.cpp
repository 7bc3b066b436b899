/*
 * Draws a one-line placeholder over an empty text view and estimates line counts from a fixed
 * number of characters per line. Lengths are counted in UTF-16 units. create registers for the
 * text-change notification, and each change asks for a redraw so that the placeholder appears or
 * goes.
 */
#include "messaging/IMMessageTextView.h"

#include "sys/Device.h"
#include "sys/NotificationCenter.h"
#include "sys/Text.h"
#include "ui/Canvas.h"
#include "ui/Text.h"

std::shared_ptr<IMMessageTextView> IMMessageTextView::create(const ui::Rect& frame) {
  auto view = std::make_shared<IMMessageTextView>(frame);
  std::weak_ptr<IMMessageTextView> weak = view;
  // The observer holds a weak pointer, so the registration does not keep the view alive.
  view->textObserver_ = sys::NotificationCenter::defaultCenter().addObserverForName(
      ui::TextView::TextDidChangeNotification, view.get(), [weak](const sys::Notification&) {
        if (auto self = weak.lock()) self->setNeedsDisplay();
      });
  return view;
}

IMMessageTextView::IMMessageTextView(const ui::Rect& frame) : ui::TextView(frame) {
  setFont(ui::Font::systemFont(16));
  setTextColor(ui::Color::black());
  setBackgroundColor(ui::Color::white());
  setScrollIndicatorInsets({10, 0, 10, 8});
  setContentInset({});
  setScrollEnabled(true);
  setScrollsToTop(false);
}

IMMessageTextView::~IMMessageTextView() = default;

std::size_t IMMessageTextView::maxCharactersPerLine() {
  return sys::Device::profile().machine.rfind("iPad", 0) == 0 ? 109 : 33;
}

std::size_t IMMessageTextView::numberOfLinesOfText() const {
  // An empty text counts as one line; 40 units at 33 per line give 40 / 33 + 1 = 2.
  return sys::utf16Length(text()) / maxCharactersPerLine() + 1;
}

void IMMessageTextView::setPlaceHolder(const std::string& placeHolder) {
  if (placeHolder == placeHolder_) return;
  std::string shown = placeHolder;
  const std::size_t max = maxCharactersPerLine();
  if (sys::utf16Length(shown) > max) {
    // With 33 per line, a longer text keeps its first 25 units, is trimmed of outer whitespace and
    // gets three dots, so at most 28 remain.
    shown = sys::utf16Substring(shown, 0, max - 8);
    const char* space = " \t\n\r";
    const auto last = shown.find_last_not_of(space);
    const auto first = shown.find_first_not_of(space);
    shown = first == std::string::npos ? std::string() : shown.substr(first, last - first + 1);
    shown += "...";
  }
  placeHolder_ = shown;
  setNeedsDisplay();
}

void IMMessageTextView::setPlaceHolderTextColor(const ui::Color& color) {
  placeHolderTextColor_ = color;
  setNeedsDisplay();
}

void IMMessageTextView::draw(ui::Canvas& canvas, const ui::Rect& rect) {
  ui::TextView::draw(canvas, rect);
  if (!text().empty() || placeHolder_.empty()) return;
  ui::AttributedString shown(placeHolder_, font(), placeHolderTextColor_);
  shown.alignment = textAlignment();
  shown.lineBreakMode = ui::LineBreakMode::TruncateTail;
  canvas.drawText(shown, {10, 7, bounds().size.width - 10, bounds().size.height - 7}, 1);
}
