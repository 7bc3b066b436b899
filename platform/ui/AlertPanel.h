#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/View.h"

namespace ui {

class Label;
class Button;

// A one-line text input (the alert's input style): takes typed text while it is first responder.
class TextInputLine : public View {
 public:
  explicit TextInputLine(const Rect& frame = {});
  const std::string& text() const { return text_; }
  void setText(const std::string& text);
  std::string placeholder;
  bool secure = false;
  bool canBecomeFirstResponder() const override { return true; }
  void insertText(const std::string& text) override;
  void deleteBackward() override;
  bool hasText() const override { return !text_.empty(); }
  void touchesEnded(const Touches&, const Event&) override { becomeFirstResponder(); }
  void draw(Canvas& canvas, const Rect& rect) override;
  const char* className() const override { return "TextInputLine"; }

 private:
  std::string text_;
};

// The look shared by alerts and action sheets: a dimmed backdrop over the whole window and a box
// with a title, a message, optional input lines and a column (or, for two, a row) of buttons.
class AlertPanel : public View {
 public:
  enum class Style { Alert, Sheet };
  struct ButtonSpec {
    std::string title;
    bool bold = false;         // the cancel button of an alert
    bool destructive = false;  // red
    bool separated = false;    // the sheet's cancel button, in its own box
  };

  AlertPanel(Style style, std::string title, std::string message);
  // `buttons` in display order; a tap reports the position in this list.
  void build(const std::vector<ButtonSpec>& buttons, int inputLines, bool secureLast);
  std::function<void(std::size_t position)> onTap;
  const std::vector<std::shared_ptr<TextInputLine>>& inputs() const { return inputs_; }
  const std::vector<std::shared_ptr<Button>>& buttons() const { return buttons_; }
  void layoutSubviews() override;
  const char* className() const override { return "AlertPanel"; }

 private:
  Style style_;
  std::string title_, message_;
  std::shared_ptr<View> box_, cancelBox_;
  std::vector<std::shared_ptr<Button>> buttons_;
  std::vector<std::shared_ptr<TextInputLine>> inputs_;
};

}  // namespace ui
