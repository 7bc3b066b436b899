/*
 * Lets a text view show a placeholder by putting it in as real text in another colour. One flag,
 * showingPlaceholder_, tells the two apart, so typed text that equals the placeholder still counts
 * as content. The begin and end editing notifications take the placeholder out and bring it back,
 * and the setters keep text, colour and flag in step.
 */
#include "messaging/IMTextView.h"

#include "sys/NotificationCenter.h"

// The observers are added here and not in the constructor because they need a weak pointer to a
// view that is already shared. A view made by the constructor alone doesn't react to editing.
// Passing the view as the sender limits them to its own notifications.
std::shared_ptr<IMTextView> IMTextView::create(const ui::Rect& frame) {
  auto view = std::make_shared<IMTextView>(frame);
  std::weak_ptr<IMTextView> weak = view;
  auto& center = sys::NotificationCenter::defaultCenter();
  view->beginObserver_ = center.addObserverForName(ui::TextView::TextDidBeginEditingNotification, view.get(),
                                                   [weak](const sys::Notification&) {
                                                     if (auto self = weak.lock()) self->hidePlaceholder();
                                                   });
  view->endObserver_ = center.addObserverForName(ui::TextView::TextDidEndEditingNotification, view.get(),
                                                 [weak](const sys::Notification&) {
                                                   if (auto self = weak.lock()) self->showPlaceholderIfEmpty();
                                                 });
  return view;
}

IMTextView::IMTextView(const ui::Rect& frame) : ui::TextView(frame) { setTextColor(contentColor_); }

IMTextView::~IMTextView() = default;

void IMTextView::setPlaceholder(const std::string& placeholder) {
  placeholder_ = placeholder;
  // A placeholder on show is replaced in place, or removed if the new one is empty; otherwise the
  // new one appears only if the field is empty and idle.
  if (showingPlaceholder_) {
    if (placeholder_.empty()) {
      hidePlaceholder();
    } else {
      setText(placeholder_);
    }
  } else {
    showPlaceholderIfEmpty();
  }
}

void IMTextView::setPlaceholderColor(const ui::Color& color) {
  placeholderColor_ = color;
  if (showingPlaceholder_) setTextColor(color);
}

void IMTextView::setContentColor(const ui::Color& color) {
  contentColor_ = color;
  if (!showingPlaceholder_) setTextColor(color);
}

std::string IMTextView::content() const { return showingPlaceholder_ ? std::string() : text(); }

void IMTextView::setContent(const std::string& text) {
  // Clears the flag and restores the content colour first; otherwise content() would report the
  // new text as empty.
  if (showingPlaceholder_) hidePlaceholder();
  setText(text);
  showPlaceholderIfEmpty();
}

void IMTextView::showPlaceholderIfEmpty() {
  if (showingPlaceholder_ || isEditing() || placeholder_.empty() || !text().empty()) return;
  showingPlaceholder_ = true;
  setTextColor(placeholderColor_);
  setText(placeholder_);
}

void IMTextView::hidePlaceholder() {
  // Without this check, the start of editing would wipe text that was really typed.
  if (!showingPlaceholder_) return;
  showingPlaceholder_ = false;
  setText("");
  setTextColor(contentColor_);
}
