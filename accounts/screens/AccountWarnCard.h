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
  // A grey text line, and the orange line that shows an account, in the cards' sizes.
  std::shared_ptr<ui::Label> addTextLine(const std::string& text);
  std::shared_ptr<ui::Label> addAccountLine(const std::string& account);
  // The button below the text box.
  void addButton(const std::string& title);
  // One size for each screen height: 736, 667 (and any other), 568, 480 points.
  static double bySize(double for736, double for667, double for568, double for480);
  // Adds the notice to the key window.
  void showOnKeyWindow();

  std::function<void()> block_;

 private:
  std::shared_ptr<ui::ImageView> picture_;
  std::shared_ptr<ui::View> textBox_, card_;
  std::shared_ptr<ui::Button> button_;
};
