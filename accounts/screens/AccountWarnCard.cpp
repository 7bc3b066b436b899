/*
 * Builds a notice over the whole window in steps that a subclass calls in order. buildBackdrop
 * comes first and puts the picture and text box in the tree, then lines are added and placeTextBox
 * fixes the box's frame, and addButton comes last because it measures from that frame.
 * showOnKeyWindow then displays the result, and a tap on the button runs block_ and takes the
 * notice away.
 */
#include "accounts/screens/AccountWarnCard.h"
#include "accounts/screens/AccountScreenStyle.h"

#include "foundation/ZQVCustomExtra.h"
#include "foundation/ZQVCustomExtraUI.h"
#include "sys/Device.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/GestureRecognizer.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Window.h"

using namespace accountstyle;

namespace {
const ui::Color kWarnGrey = ui::Color::rgb256(104, 104, 104);
const ui::Color kAccountOrange = ui::Color::rgb256(249, 178, 72);
}  // namespace

// Inside the class this hides the accountstyle::bySize that the using directive brings in; both
// forward the same four values.
double AccountWarnCard::bySize(double for736, double for667, double for568, double for480) {
  return ZQVCustomExtra::layoutiphone6plus(for736, for667, for568, for480);
}

AccountWarnCard::AccountWarnCard() {
  textBox_ = std::make_shared<ui::View>();
  textBox_->setBackgroundColor(ui::Color::clear());
}

void AccountWarnCard::buildBackdrop(const std::string& for736, const std::string& for667, const std::string& for568,
                                    const std::string& other) {
  const double width = sys::Device::screenWidth();
  const double height = sys::Device::screenHeight();
  setFrame(ui::Rect(0, 0, width, height));
  setBackgroundColor(ui::Color::black().withAlpha(0.5));
  // Taps beside the button land here and do nothing.
  addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>());
  // Heights are compared exactly, so a screen of 480 points, or of a height not named here, takes
  // the last picture.
  const std::string& name = height == 736 ? for736 : height == 667 ? for667 : height == 568 ? for568 : other;
  auto image = ui::Image::named(name);
  // A picture that cannot be found gives a view of zero size, and the rest of the notice is still
  // built.
  const ui::Size size = image ? image->size() : ui::Size{0, 0};
  picture_ = std::make_shared<ui::ImageView>(ui::Rect(0, 0, size.width, size.height));
  picture_->setImage(image);
  addSubview(picture_);
  addSubview(textBox_);
}

std::shared_ptr<ui::Label> AccountWarnCard::addLine(const std::string& text, const ui::Font& font,
                                                    const ui::Color& color) {
  auto label = std::make_shared<ui::Label>();
  label->setText(text);
  label->setFont(font);
  label->setTextColor(color);
  label->setBackgroundColor(ui::Color::clear());
  const ui::Size size = ZQVCustomExtraUI::adjustWithFont(font, text, {sys::Device::screenWidth() - 100, 21});
  // Each line starts at the box's top left corner, so the caller has to move the returned label or
  // the lines lie on top of each other.
  label->setFrame(ui::Rect(0, 0, size.width, size.height));
  textBox_->addSubview(label);
  return label;
}

void AccountWarnCard::placeTextBox(ui::Size size, double dx, double dy) {
  textBox_->setFrame(ui::Rect(0, 0, size.width, size.height));
  // Centring comes after the frame has set the size. On a 375 by 667 screen, dy = -50 puts the
  // centre at (187.5, 283.5).
  textBox_->setCenter({sys::Device::screenWidth() / 2 + dx, sys::Device::screenHeight() / 2 + dy});
}

std::shared_ptr<ui::Label> AccountWarnCard::addTextLine(const std::string& text) {
  return addLine(text, ui::Font::systemFont(bySize(14, 14, 13, 13)), kWarnGrey);
}

std::shared_ptr<ui::Label> AccountWarnCard::addAccountLine(const std::string& account) {
  return addLine(account, ui::Font::systemFont(bySize(20, 20, 18, 18)), kAccountOrange);
}

void AccountWarnCard::addButton(const std::string& title) {
  // On a 667-point screen with the text box from y = 200 to 300, the gap of 80 puts the button at
  // 380 to 430, and the card below runs from 170 to 450.
  const double fontSize = bySize(21, 21, 20, 20), gap = bySize(100, 80, 70, 70), height = bySize(50, 50, 45, 45);
  button_ = std::make_shared<ui::Button>(
      ui::Rect(20, textBox_->frame().maxY() + gap, sys::Device::screenWidth() - 40, height));
  button_->setBackgroundColor(ui::Color::white());
  button_->setCornerRadius(3);
  button_->setClipsToBounds(true);
  button_->setBorderWidth(1);
  button_->setBorderColor(kLinkGreen);
  button_->setTitle(title);
  button_->setTitleColor(kLinkGreen);
  button_->titleLabel()->setFont(ui::Font::systemFont(fontSize));
  button_->addTarget(self<AccountWarnCard>(), &AccountWarnCard::butClick, ui::ControlEvent::TouchUpInside);
  addSubview(button_);
  // A white card behind the texts and the button keeps the grey texts readable on the backdrop.
  const double top = textBox_->frame().y() - 30;
  card_ = std::make_shared<ui::View>(
      ui::Rect(10, top, sys::Device::screenWidth() - 20, button_->frame().maxY() + 20 - top));
  card_->setBackgroundColor(ui::Color::white());
  card_->setCornerRadius(8);
  // The card is made last because its height depends on the button, yet it has to lie under the
  // texts. From back to front the order is picture, card, text box, button.
  insertSubviewBelow(card_, textBox_);
}

void AccountWarnCard::showOnKeyWindow() {
  // Without a key window nothing is shown and no error is reported.
  if (auto window = ui::Application::shared()->keyWindow()) window->addSubview(self<ui::View>());
}

// shared_from_this requires the notice to be owned by a shared_ptr, so never create one on the
// stack.
void AccountWarnCard::butClick() {
  // Keep the notice alive while its closure runs: the closure may change the window's tree.
  auto keep = shared_from_this();
  if (block_) block_();
  removeFromSuperview();
}
