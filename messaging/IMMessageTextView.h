#pragma once
#include <memory>
#include <string>

#include "ui/Color.h"
#include "ui/TextView.h"

// The chat's text field: a text view that draws a grey placeholder while it is empty.
class IMMessageTextView : public ui::TextView {
 public:
  static std::shared_ptr<IMMessageTextView> create(const ui::Rect& frame);
  explicit IMMessageTextView(const ui::Rect& frame);
  ~IMMessageTextView() override;

  // 33 characters on a phone, 109 on a larger device.
  static std::size_t maxCharactersPerLine();
  std::size_t numberOfLinesOfText() const;

  const std::string& placeHolder() const { return placeHolder_; }
  // A placeholder longer than a line is cut and ends in "...".
  void setPlaceHolder(const std::string& placeHolder);
  const ui::Color& placeHolderTextColor() const { return placeHolderTextColor_; }
  void setPlaceHolderTextColor(const ui::Color& color);

  void draw(ui::Canvas& canvas, const ui::Rect& rect) override;
  const char* className() const override { return "IMMessageTextView"; }

 private:
  std::string placeHolder_;
  ui::Color placeHolderTextColor_ = ui::Color::lightGray();
  std::shared_ptr<const void> textObserver_;
};
