/*
 * Builds a bordered number field with a button over its right end, and passes button taps and text
 * changes to a weakly held delegate. The factory makes the view and then runs build, which creates
 * the field and the button; the other methods use both without a null check, so a view has to come
 * from initWithFrame. The border colour follows the field's editing state through the two field
 * callbacks, while the button's title and enabled look come from the owner.
 */
#include "accounts/screens/ZQVValidationCodeView.h"

#include "accounts/screens/AccountRoadSupport.h"
#include "foundation/ZQVObjectUtil.h"
#include "sys/NotificationCenter.h"
#include "ui/Button.h"
#include "ui/GestureRecognizer.h"
#include "ui/Label.h"

using namespace accountroads;

namespace {
// Width kept free at the right end. The blank right view and the button are both sized from it, so
// typed text stops where the button begins.
constexpr double kButtonStrip = 94;
}

// Removing the observer pairs with the addObserver call in build.
ZQVValidationCodeView::~ZQVValidationCodeView() {
  delegate_.reset();
  sys::NotificationCenter::defaultCenter().removeObserver(this);
}

std::shared_ptr<ZQVValidationCodeView> ZQVValidationCodeView::initWithFrame(const ui::Rect& frame,
                                                                            const std::string& leftViewText,
                                                                            const std::string& placeholder,
                                                                            const ui::Font& tfFont,
                                                                            const ui::Font& tfBtnFont) {
  // build needs a shared pointer to the view itself, which does not exist until make_shared has
  // returned, so this work cannot move into a constructor.
  auto view = std::make_shared<ZQVValidationCodeView>(frame);
  view->build(leftViewText, placeholder, tfFont, tfBtnFont);
  return view;
}

void ZQVValidationCodeView::build(const std::string& leftViewText, const std::string& placeholder,
                                  const ui::Font& font, const ui::Font& buttonFont) {
  setBackgroundColor(ui::Color::clear());
  const ui::Rect bounds = this->bounds();
  auto me = self<ZQVValidationCodeView>();

  validationCodeTF_ = std::make_shared<ui::TextField>(bounds);
  validationCodeTF_->setBorderStyle(ui::TextBorderStyle::None);
  validationCodeTF_->setBackgroundColor(ui::Color::white());
  validationCodeTF_->setFont(font);
  validationCodeTF_->setPlaceholder(placeholder);
  validationCodeTF_->setKeyboardType(ui::KeyboardType::NumberPad);
  validationCodeTF_->setDelegate(std::static_pointer_cast<ui::TextFieldDelegate>(me));
  validationCodeTF_->setAlpha(1);
  validationCodeTF_->setBorderWidth(1);
  validationCodeTF_->setBorderColor(boxBorder());
  validationCodeTF_->setCornerRadius(5);
  addSubview(validationCodeTF_);

  std::shared_ptr<ui::View> left;
  // With a title the label starts at 13 and is 63 wide, ending flush with the 76-wide left view.
  // Without one a blank 10-wide view still keeps the text off the border.
  if (ZQVObjectUtil::isValidString(leftViewText)) {
    left = std::make_shared<ui::View>(ui::Rect(0, 0, 76, 15));
    auto title = std::make_shared<ui::Label>(ui::Rect(13, 0, 63, 15));
    title->setFont(font);
    title->setTextColor(prefixGrey());
    title->setText(leftViewText);
    left->addSubview(title);
    // The title covers part of the field, so a tap on it is turned into focus for the field.
    auto tap = std::make_shared<ui::TapGestureRecognizer>();
    tap->addTarget(me, &ZQVValidationCodeView::tapAction);
    left->addGestureRecognizer(tap);
  } else {
    left = std::make_shared<ui::View>(ui::Rect(0, 0, 10, 6));
  }
  left->setBackgroundColor(ui::Color::clear());
  validationCodeTF_->setLeftView(left);
  validationCodeTF_->setLeftViewMode(ui::TextFieldViewMode::Always);

  auto right = std::make_shared<ui::View>(ui::Rect(0, 0, kButtonStrip, bounds.height()));
  right->setBackgroundColor(ui::Color::clear());
  validationCodeTF_->setRightView(right);
  validationCodeTF_->setRightViewMode(ui::TextFieldViewMode::Always);

  // The button is a sibling laid over the field, inset by one so the outline stays visible. In a
  // 300 by 44 view it starts at x 206, y 1 and measures 93 by 42, ending at 299.
  validationCodeTFRightBtn_ = std::make_shared<ui::Button>(
      ui::Rect(bounds.width() - kButtonStrip, 1, kButtonStrip - 1, bounds.height() - 2));
  validationCodeTFRightBtn_->setTag(1);
  validationCodeTFRightBtn_->setTitleColor(ui::Color::white(), ui::ControlState::Normal);
  validationCodeTFRightBtn_->setTitleColor(ui::Color::white(), ui::ControlState::Highlighted);
  validationCodeTFRightBtn_->setBackgroundColor(themeGreen());
  validationCodeTFRightBtn_->setBorderWidth(1);
  validationCodeTFRightBtn_->setBorderColor(themeGreen());
  validationCodeTFRightBtn_->setCornerRadius(5);
  validationCodeTFRightBtn_->titleLabel()->setFont(buttonFont);
  validationCodeTFRightBtn_->addTarget(me, &ZQVValidationCodeView::rightBtnAction, ui::ControlEvent::TouchUpInside);
  addSubview(validationCodeTFRightBtn_);

  // The closure holds the view weakly; a strong capture stored in the notification centre would
  // keep the view alive and its destructor would not run.
  std::weak_ptr<ZQVValidationCodeView> weak = me;
  sys::NotificationCenter::defaultCenter().addObserver(me, ui::TextField::TextDidChangeNotification,
                                                       [weak](const sys::Notification&) {
                                                         if (auto view = weak.lock()) view->textDidChangeNotification();
                                                       });
}

// build gives the button no title, so it stays blank until the owner's first call here.
void ZQVValidationCodeView::setValidationCodeTFRightBtnEnable(bool enable, const std::string& title) {
  auto& button = *validationCodeTFRightBtn_;
  button.setTitle(title, ui::ControlState::Normal);
  if (enable) {
    button.setEnabled(true);
    button.setBackgroundColor(brightGreen());
    button.setBorderColor(brightGreen());
    button.setTitleColor(ui::Color::white());
  } else {
    button.setTitle(title, ui::ControlState::Highlighted);
    button.setBackgroundColor(lightFill());
    button.setBorderColor(lightFill());
    button.setTitleColor(dimTitle());
    button.setEnabled(false);
  }
}

// The button is not disabled by a tap. An owner that wants to block a second one calls
// setValidationCodeTFRightBtnEnable itself.
void ZQVValidationCodeView::rightBtnAction() {
  if (auto delegate = delegate_.lock()) delegate->codeViewValidationCodeTextFieldRightButtonClick(*validationCodeTFRightBtn_);
}

void ZQVValidationCodeView::tapAction() { validationCodeTF_->becomeFirstResponder(); }

// The observer ignores the notification's sender, so typing in another field also gets here; the
// delegate still receives this view's own field.
void ZQVValidationCodeView::textDidChangeNotification() {
  if (auto delegate = delegate_.lock()) delegate->textDidChangeNotification(*validationCodeTF_);
}

// Green while the field is being edited: coloured once it has begun or ended, as a begin asked
// for may still be refused.
void ZQVValidationCodeView::textFieldDidBeginEditing(ui::TextField&) { showEditing(); }

void ZQVValidationCodeView::textFieldDidEndEditing(ui::TextField&) { showEditing(); }

void ZQVValidationCodeView::showEditing() {
  validationCodeTF_->setBorderColor(validationCodeTF_->isEditing() ? brightGreen() : boxBorder());
}
