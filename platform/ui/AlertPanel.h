#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/TextField.h"
#include "ui/View.h"

namespace ui {

class Label;
class Button;

// A one-line text input in the alert's look: a text field in a thin frame, its text inset.
class TextInputLine : public TextField {
 public:
  explicit TextInputLine(const Rect& frame = {});
  // The insets join once the line is owned (a view cannot adopt children while it is made).
  void didMoveToSuperview() override;
  const char* className() const override { return "TextInputLine"; }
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
