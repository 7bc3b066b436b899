#pragma once
#include <functional>
#include <memory>
#include <string>

#include "ui/Font.h"
#include "ui/View.h"

namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui

// The base of the account notices that cover the whole window: a dark backdrop that swallows taps
// beside the button, a picture at the top left, a clear box of text lines and one outlined green
// button on a white card, the button running the notice's closure and then removing the notice.
class AccountWarnCard : public ui::View {
 public:
  AccountWarnCard();

  // The button's action: the closure runs (when set), then the notice removes itself.
  void butClick();

  const std::shared_ptr<ui::View>& textBox() const { return textBox_; }
  const std::shared_ptr<ui::Button>& button() const { return button_; }
  const std::shared_ptr<ui::ImageView>& picture() const { return picture_; }

 protected:
  // The backdrop and the picture; `pictures` names one picture for 736-, 667-, 568- and any other
  // screen height.
  void buildBackdrop(const std::string& for736, const std::string& for667, const std::string& for568,
                     const std::string& other);
  // A label in the text box, as large as its text needs within (screen width − 100) by 21 points.
  std::shared_ptr<ui::Label> addLine(const std::string& text, const ui::Font& font, const ui::Color& color);
  // Sizes the text box to `size`, centres it on the screen and moves it by (dx, dy).
  void placeTextBox(ui::Size size, double dx, double dy);
  // The button below the text box.
  void addButton(const std::string& title, double fontSize, double gap, double height);
  // Adds the notice to the key window.
  void showOnKeyWindow();

  std::function<void()> block_;

 private:
  std::shared_ptr<ui::ImageView> picture_;
  std::shared_ptr<ui::View> textBox_, card_;
  std::shared_ptr<ui::Button> button_;
};
