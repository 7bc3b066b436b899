/*
 * Builds a centred message block of picture, text lines and button inside a host view.
 * layoutMessage works from top to bottom with a running height y, and each part placed pushes y
 * down for the next. Only at the end is the total known, so the container starts with height 0 and
 * gets its real frame last.
 */
#include "foundation/MessageLayout.h"

#include "foundation/ZQVCustomExtraUI.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

ui::Color backgroundGrey() { return ui::Color::rgb256(241, 241, 241); }
ui::Color secondaryTextGrey() { return ui::Color::rgb256(120, 120, 120); }
ui::Color themeGreen() { return ui::Color::rgb256(99, 163, 9); }

std::shared_ptr<ui::View> layoutMessage(const std::shared_ptr<ui::View>& host, const std::vector<ui::AttributedString>& texts,
                                        const std::string& buttonText, const std::string& imageName,
                                        const MessageLayoutSpacing& spacing, std::function<void()> onButton) {
  double W = host->frame().width(), H = host->frame().height();
  host->setBackgroundColor(backgroundGrey());
  auto container = std::make_shared<ui::View>(ui::Rect(0, 0, W, 0));
  container->setBackgroundColor(ui::Color::clear());
  host->addSubview(container);

  double y = 0;
  // With alwaysPicture set and no image found, the picture has size 0 but the gap after it still
  // counts.
  if (spacing.alwaysPicture || !imageName.empty()) {
    auto image = ui::Image::named(imageName);
    ui::Size size = image ? image->size() : ui::Size{};
    auto picture = std::make_shared<ui::ImageView>(ui::Rect((W - size.width) / 2, 0, size.width, size.height));
    picture->setImage(image);
    container->addSubview(picture);
    y = size.height + spacing.afterPicture;
  }
  for (const auto& text : texts) {
    double h = ZQVCustomExtraUI::attributedText(text, {W, 60}).height;
    auto label = std::make_shared<ui::Label>(ui::Rect(0, y, W, h));
    label->setBackgroundColor(ui::Color::clear());
    label->setTextColor(secondaryTextGrey());
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setNumberOfLines(0);
    label->setAttributedText(text);
    container->addSubview(label);
    y += h + spacing.afterLine;
  }
  y += 5;
  if (!buttonText.empty()) {
    auto font = ui::Font::systemFont(layoutL(19, 18, 17, 17));
    double w = ZQVCustomExtraUI::adjustWithFont(font, buttonText, {W, 25}).width;
    // The button is 60 wider than its title, 30 on each side: a title of 80 in a host of 320 gives
    // width 140 at x 90.
    auto button = std::make_shared<ui::Button>(ui::Rect((W - (w + 60)) / 2, y, w + 60, 44));
    button->setCornerRadius(3);
    button->setClipsToBounds(true);
    button->setTitle(buttonText);
    button->setTitleColor(ui::Color::white());
    button->titleLabel()->setFont(font);
    button->setBackgroundColor(themeGreen());
    // The action keeps its own copy of the closure, as it runs long after this call has returned.
    // An empty closure makes the button do nothing.
    button->addAction([onButton](ui::Control&) { if (onButton) onButton(); }, ui::ControlEvent::TouchUpInside);
    container->addSubview(button);
    y += 44;
  }
  // A block of 200 in a host of 500 starts at y 150. One taller than the host gets a negative y
  // and sticks out equally at both ends.
  container->setFrame({0, (H - y) / 2, W, y});
  return container;
}
