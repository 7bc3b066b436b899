/*
 * Draws two pages about the account's phone number, each with a button that leads to the account
 * look-up. The first page works from a number handed in by its opener: whether it is empty decides
 * the picture, the title and the button's look. That choice is made once in viewDidLoad, so the
 * number has to be set before the view loads. The second page takes the number from the signed-in
 * user on each appearance and so follows later changes. Both buttons do nothing when the page is
 * not inside a navigation controller.
 */
#include "accounts/screens/ZQVBindingPhonePromptViewController.h"
#include "accounts/screens/AccountScreenStyle.h"

#include "accounts/ZQVLoginUserInfoModel.h"
#include "accounts/ZQVUserInformation.h"
#include "accounts/screens/AccountRoads.h"
#include "foundation/ZQVCustomExtra.h"
#include "foundation/ZQVCustomExtraUI.h"
#include "sys/Device.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"

using namespace accountstyle;

namespace {

const ui::Color kDarkGrey = ui::Color::rgb256(51, 51, 51);
// Serves as the title colour of the outlined change button on the first page and as the resting
// fill of the button on the older one.
const ui::Color kLightGreen = ui::Color::rgb256(141, 201, 55);

// Takes the four candidate sizes in the order bySize expects them, from the largest to the
// smallest.
ui::Font font(double a, double b, double c, double d) { return ui::Font::systemFont(bySize(a, b, c, d)); }

// With a number, the title is two runs in one line: a small grey lead-in and the number itself,
// larger and green. Without one, it is a single grey sentence.
ui::AttributedString titleText(const std::string& phone) {
  ui::AttributedString text;
  if (phone.empty()) {
    text.append({"你还没有绑定手机号", font(17, 17, 16, 16), kDarkGrey});
  } else {
    text.append({"你绑定的手机号：", font(14, 14, 13, 13), kDarkGrey});
    text.append({phone, font(20, 20, 19, 19), kThemeGreen});
  }
  text.alignment = ui::TextAlignment::Center;
  return text;
}

ui::AttributedString explanation() {
  ui::AttributedString text;
  // The line break is part of the text, so the explanation needs a label that allows more than one
  // line.
  text.append({"你可以使用绑定的手机号登陆岚舟网,\n并提升岚舟网账号的安全性", font(17, 17, 16, 16), kGrey});
  text.lineSpacing = 6;
  text.alignment = ui::TextAlignment::Center;
  return text;
}

// A label for a styled text, as high as the text needs within `limit`.
std::shared_ptr<ui::Label> styledLabel(const ui::AttributedString& text, double y, double width, double limit) {
  // Measures the same styled text that is displayed, so mixed font sizes and line spacing count
  // towards the height. The limit caps it: 32 for the title and 80 for the explanation.
  const double height = ZQVCustomExtraUI::attributedText(text, {width, limit}).height;
  auto label = std::make_shared<ui::Label>(ui::Rect(0, y, width, height));
  // Zero lifts the limit on lines; the two-line explanation would otherwise be cut to one.
  label->setNumberOfLines(0);
  label->setAttributedText(text);
  return label;
}

}  // namespace

void ZQVBindingPhonePromptViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  const double width = sys::Device::screenWidth();
  // Used to place the button from the bottom of the page.
  const double contentHeight = sys::Device::screenHeight() - 64;

  // The height stays zero until the picture and both labels are stacked inside.
  bgView_ = std::make_shared<ui::View>(ui::Rect(0, bySize(60, 60, 40, 30), width, 0));
  bgView_->setBackgroundColor(ui::Color::clear());
  view()->addSubview(bgView_);

  auto picture = ui::Image::named(hasPhone() ? "prompt_binding_phone_image_1" : "prompt_binding_phone_image_2");
  // The 100 by 100 fallback keeps the labels below in position when the picture is missing. On a
  // screen 375 wide it would sit at x = 137.5.
  const ui::Size pictureSize = picture ? picture->size() : ui::Size{100, 100};
  headImageView_ =
      std::make_shared<ui::ImageView>(ui::Rect((width - pictureSize.width) / 2, 0, pictureSize.width, pictureSize.height));
  headImageView_->setImage(picture);
  bgView_->addSubview(headImageView_);

  titleLabel_ = styledLabel(titleText(phone_), headImageView_->frame().maxY() + bySize(35, 35, 25, 25), width, 32);
  bgView_->addSubview(titleLabel_);
  contentLabel_ = styledLabel(explanation(), titleLabel_->frame().maxY() + 15, width, 80);
  bgView_->addSubview(contentLabel_);
  auto band = bgView_->frame();
  // The explanation is the lowest piece and its frame is relative to this view, so its bottom edge
  // is the height needed.
  band.size.height = contentLabel_->frame().maxY();
  bgView_->setFrame(band);

  const double buttonHeight = bySize(49, 49, 45, 45);
  // Counted up from the bottom, apart from the stacked content above. With a screen height of 667
  // and the first size of each set, the top is 603 - 65 - 49 = 489.
  bindingBut_ = std::make_shared<ui::Button>(
      ui::Rect(15, contentHeight - bySize(65, 65, 45, 40) - buttonHeight, width - 30, buttonHeight));
  bindingBut_->setCornerRadius(3);
  bindingBut_->setBorderWidth(1);
  bindingBut_->setBorderColor(kThemeGreen);
  bindingBut_->titleLabel()->setFont(font(20, 20, 19, 19));
  // Changing a number gets an outlined white button, binding a first one a filled green button.
  // The border set above shows only on the white one, since it has the same green as the fill.
  if (hasPhone()) {
    bindingBut_->setBackgroundColor(ui::Color::white());
    bindingBut_->setTitle("更换手机号  ");
    bindingBut_->setTitleColor(kLightGreen);
  } else {
    bindingBut_->setBackgroundColor(kThemeGreen);
    bindingBut_->setTitle("绑定手机号");
    bindingBut_->setTitleColor(ui::Color::white());
  }
  bindingBut_->addTarget(self<ZQVBindingPhonePromptViewController>(), &ZQVBindingPhonePromptViewController::bindingClick,
                         ui::ControlEvent::TouchUpInside);
  view()->addSubview(bindingBut_);
}

void ZQVBindingPhonePromptViewController::viewWillAppear(bool animated) {
  // The base call goes first because it clears the bar's items; a back item set before it would be
  // lost.
  BaseViewController::viewWillAppear(animated);
  setNavBarBackItem();
  setNavBarWithTitle("绑定手机号");
}

void ZQVBindingPhonePromptViewController::bindingClick() {
  // The number goes along even when it is empty, which is the case when none is bound yet.
  if (auto navigation = navigationController()) pushAccountLookUp(*navigation, AccountLookUp{.pageType = 3, .userType = "G", .phoneNumber = phone_});
}

// --- The older phone page ---

void ZQVBindingPhoneViewController::viewDidLoad() {
  // Lays out the fixed parts and leaves the number label blank for viewDidAppear to fill.
  BaseViewController::viewDidLoad();
  const double width = sys::Device::screenWidth();
  // The band spans y = 15 to 95 and its two labels take 10 to 35 and 42 to 67 inside it. The
  // hairline follows at 95 and the button at 125.5.
  auto band = std::make_shared<ui::View>(ui::Rect(0, 15, width, 80));
  band->setBackgroundColor(ui::Color::white());
  view()->addSubview(band);

  phoneTitleLabel_ = std::make_shared<ui::Label>(ui::Rect(15, 10, width - 30, 25));
  phoneTitleLabel_->setText("当前绑定的手机号");
  phoneTitleLabel_->setTextColor(ui::Color::rgb256(31, 31, 31));
  phoneTitleLabel_->setFont(font(17, 17, 16, 16));
  band->addSubview(phoneTitleLabel_);
  phoneLabel_ = std::make_shared<ui::Label>(ui::Rect(15, 42, width - 30, 25));
  phoneLabel_->setTextColor(ui::Color::rgb256(160, 160, 160));
  phoneLabel_->setFont(font(17, 17, 16, 16));
  band->addSubview(phoneLabel_);

  line1_ = std::make_shared<ui::View>(ui::Rect(0, band->frame().maxY(), width, 0.5));
  line1_->setBackgroundColor(ui::Color::rgb256(204, 204, 204));
  view()->addSubview(line1_);

  modifyButton_ = std::make_shared<ui::Button>(ui::Rect(15, line1_->frame().maxY() + 30, width - 30, 49));
  modifyButton_->setTitle("更换手机号");
  modifyButton_->setTitleColor(ui::Color::white());
  modifyButton_->titleLabel()->setFont(font(20, 20, 19, 19));
  modifyButton_->setCornerRadius(3);
  // Clipping cuts the background images to the rounded corners.
  modifyButton_->setClipsToBounds(true);
  // The colours are supplied as one-point images because a background image can be set per control
  // state, which gives the button a darker look while pressed.
  modifyButton_->setBackgroundImage(ZQVCustomExtraUI::imageWithColor(kLightGreen, {1, 1}));
  modifyButton_->setBackgroundImage(ZQVCustomExtraUI::imageWithColor(ui::Color::rgb256(111, 177, 16), {1, 1}),
                                    ui::ControlState::Highlighted);
  modifyButton_->addTarget(self<ZQVBindingPhoneViewController>(), &ZQVBindingPhoneViewController::modifyClick,
                           ui::ControlEvent::TouchUpInside);
  view()->addSubview(modifyButton_);
}

void ZQVBindingPhoneViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  setNavBarWithTitle("绑定手机号");
  setNavBarBackItem();
}

void ZQVBindingPhoneViewController::viewDidAppear(bool animated) {
  BaseViewController::viewDidAppear(animated);
  // Read on each appearance, so a number changed on a page pushed from here shows on return. With
  // no signed-in user the label is emptied.
  auto user = ZQVUserInformation::loginUser();
  phoneLabel_->setText(user ? str(user->mobile) : "");
}

void ZQVBindingPhoneViewController::modifyClick() {
  // Unlike the first page, this one passes neither a user type nor the number; those fields keep
  // their defaults.
  if (auto navigation = navigationController()) pushAccountLookUp(*navigation, AccountLookUp{.pageType = 3});
}
