#pragma once
#include <memory>
#include <string>

#include "ui/Color.h"
#include "ui/TextView.h"

// A text view that, while it is empty and not being edited, shows its placeholder as grey
// content; editing starts on an empty field and the typed text keeps the view's own colour.
class IMTextView : public ui::TextView {
 public:
  static std::shared_ptr<IMTextView> create(const ui::Rect& frame);
  explicit IMTextView(const ui::Rect& frame);
  ~IMTextView() override;

  const std::string& placeholder() const { return placeholder_; }
  void setPlaceholder(const std::string& placeholder);
  const ui::Color& placeholderColor() const { return placeholderColor_; }
  void setPlaceholderColor(const ui::Color& color);
  // The colour of typed text (text() and textColor() show the placeholder while it stands in).
  const ui::Color& contentColor() const { return contentColor_; }
  void setContentColor(const ui::Color& color);

  bool isShowingPlaceholder() const { return showingPlaceholder_; }
  // What was typed: empty while the placeholder stands in.
  std::string content() const;
  // Sets typed text from code; an empty text outside editing brings the placeholder back.
  void setContent(const std::string& text);

  const char* className() const override { return "IMTextView"; }

 private:
  void showPlaceholderIfEmpty();
  void hidePlaceholder();

  std::string placeholder_;
  ui::Color placeholderColor_ = ui::Color::lightGray();
  ui::Color contentColor_ = ui::Color::black();
  bool showingPlaceholder_ = false;
  std::shared_ptr<const void> beginObserver_;
  std::shared_ptr<const void> endObserver_;
};
