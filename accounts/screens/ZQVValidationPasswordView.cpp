/*
 * Builds an outlined password field with a button at its right end that switches between hidden
 * and shown entry. The factory makes the view and then runs build, which creates the field and
 * button that the remaining methods use unchecked, so a view has to come from initWithFrame. Field
 * events arrive at the view first, are passed to a weakly held delegate, and where the event is a
 * question the view gives its own answer. The button's picture and the entry mode change together
 * through setTextFieldSecureTextEntry.
 */
#include "accounts/screens/ZQVValidationPasswordView.h"

#include "sys/NotificationCenter.h"
#include "ui/Button.h"
#include "ui/GestureRecognizer.h"

namespace {
const ui::Color kBorderGrey = ui::Color::rgb256(214, 214, 214);
const ui::Color kFocusGreen = ui::Color::rgb256(108, 181, 6);
constexpr double kLeftMargin = 10;
}  // namespace

// Pairs with the addObserver call at the end of build.
ZQVValidationPasswordView::~ZQVValidationPasswordView() {
  delegate_.reset();
  sys::NotificationCenter::defaultCenter().removeObserver(this);
}

std::shared_ptr<ZQVValidationPasswordView> ZQVValidationPasswordView::initWithFrame(const ui::Rect& frame,
                                                                                    const std::string&,
                                                                                    const std::string& placeholder,
                                                                                    const ui::Font& tfFont) {
  // build hands out shared pointers to the view, so it can run only once make_shared has given the
  // view an owner.
  auto view = std::make_shared<ZQVValidationPasswordView>(frame);
  view->build(placeholder, tfFont);
  return view;
}

void ZQVValidationPasswordView::build(const std::string& placeholder, const ui::Font& font) {
  setBackgroundColor(ui::Color::clear());
  const ui::Rect bounds = this->bounds();

  passwordTF_ = std::make_shared<ui::TextField>(bounds);
  passwordTF_->setBorderStyle(ui::TextBorderStyle::None);
  passwordTF_->setBackgroundColor(ui::Color::white());
  passwordTF_->setFont(font);
  passwordTF_->setPlaceholder(placeholder);
  passwordTF_->setDelegate(std::static_pointer_cast<ui::TextFieldDelegate>(self<ZQVValidationPasswordView>()));
  passwordTF_->setAlpha(1);
  passwordTF_->setBorderWidth(1);
  passwordTF_->setBorderColor(kBorderGrey);
  passwordTF_->setCornerRadius(5);
  addSubview(passwordTF_);

  // The margin view spans the full height and takes taps, so touching the blank strip focuses the
  // field as well.
  auto left = std::make_shared<ui::View>(ui::Rect(0, 0, kLeftMargin, bounds.height()));
  left->setBackgroundColor(ui::Color::clear());
  left->setUserInteractionEnabled(true);
  auto tap = std::make_shared<ui::TapGestureRecognizer>();
  tap->addTarget(self<ZQVValidationPasswordView>(), &ZQVValidationPasswordView::tapAction);
  left->addGestureRecognizer(tap);
  passwordTF_->setLeftView(left);
  passwordTF_->setLeftViewMode(ui::TextFieldViewMode::Always);

  // 80 is the button's width of 66 plus its 14 gap to the edge, so typed text ends where the
  // button starts. In a 300 by 44 view the button sits at x 220, y 7 and ends at 286. A change to
  // one set of numbers needs the other changed too.
  auto right = std::make_shared<ui::View>(ui::Rect(0, 0, 80, 30));
  right->setBackgroundColor(ui::Color::clear());
  passwordTF_->setRightView(right);
  passwordTF_->setRightViewMode(ui::TextFieldViewMode::Always);

  passwordTFRightBtn_ = std::make_shared<ui::Button>(
      ui::Rect(passwordTF_->frame().width() - 14 - 66, bounds.height() / 2 - 15, 66, 30));
  passwordTFRightBtn_->setBackgroundColor(ui::Color::clear());
  passwordTFRightBtn_->addTarget(self<ZQVValidationPasswordView>(), &ZQVValidationPasswordView::rightBtnAction,
                                 ui::ControlEvent::TouchUpInside);
  addSubview(passwordTFRightBtn_);

  // Any field's change counts: owners re-check their whole form on each one.
  std::weak_ptr<ZQVValidationPasswordView> weak = self<ZQVValidationPasswordView>();
  // The closure holds the view weakly, since a strong pointer kept by the notification centre
  // would stop the view from ever being released.
  sys::NotificationCenter::defaultCenter().addObserver(self<ZQVValidationPasswordView>(),
                                                       ui::TextField::TextDidChangeNotification,
                                                       [weak](const sys::Notification&) {
                                                         if (auto view = weak.lock()) view->textDidChangeNotification();
                                                       });
}

// Entry mode, remembered name and picture are set in one place so they cannot drift apart. Both
// button states get the same picture, so it does not change under a press.
void ZQVValidationPasswordView::setTextFieldSecureTextEntry(bool secure, const std::string& rightBtnImage) {
  passwordTF_->setSecureTextEntry(secure);
  rightBtnImageName_ = rightBtnImage;
  auto image = ui::Image::named(rightBtnImage);
  passwordTFRightBtn_->setImage(image, ui::ControlState::Normal);
  passwordTFRightBtn_->setImage(image, ui::ControlState::Highlighted);
}

// The delegate is told before the switch and so still sees the old mode. The mode is read only
// after that call: a delegate that changed it itself would have its change flipped back here. From
// hidden entry, a tap ends with shown entry and "login_password_open".
void ZQVValidationPasswordView::rightBtnAction() {
  if (auto delegate = delegate_.lock()) delegate->passwordViewValidationCodeTextFieldRightButtonClick(*passwordTFRightBtn_);
  if (passwordTF_->isSecureTextEntry()) {
    setTextFieldSecureTextEntry(false, "login_password_open");
  } else {
    setTextFieldSecureTextEntry(true, "login_password_close");
  }
}

void ZQVValidationPasswordView::tapAction() { passwordTF_->becomeFirstResponder(); }

// Passes this view's own field, whichever field's change raised the notification.
void ZQVValidationPasswordView::textDidChangeNotification() {
  if (auto delegate = delegate_.lock()) delegate->textDidChangeNotification(*passwordTF_);
}

// --- Field events ---

// Green while the field is being edited: coloured once it has begun or ended, as a begin asked
// for may still be refused.
void ZQVValidationPasswordView::showEditing() {
  passwordTF_->setBorderColor(passwordTF_->isEditing() ? kFocusGreen : kBorderGrey);
}

// The delegate's answer is dropped, so a false or an empty optional from it still lets editing
// begin. The other questions below work the same way.
std::optional<bool> ZQVValidationPasswordView::textFieldShouldBeginEditing(ui::TextField& field) {
  if (auto delegate = delegate_.lock()) delegate->textFieldShouldBeginEditing(field);
  return true;
}

// The border is coloured before the delegate is told, so a colour the delegate sets on the field
// is the one that stays.
void ZQVValidationPasswordView::textFieldDidBeginEditing(ui::TextField& field) {
  showEditing();
  if (auto delegate = delegate_.lock()) delegate->textFieldDidBeginEditing(field);
}

std::optional<bool> ZQVValidationPasswordView::textFieldShouldEndEditing(ui::TextField& field) {
  setBorderColor(kBorderGrey);
  if (auto delegate = delegate_.lock()) delegate->textFieldShouldEndEditing(field);
  return true;
}

void ZQVValidationPasswordView::textFieldDidEndEditing(ui::TextField& field) {
  showEditing();
  if (auto delegate = delegate_.lock()) delegate->textFieldDidEndEditing(field);
}

// The delegate can watch an edit but not refuse it, so a length limit cannot be enforced by
// returning false from there.
std::optional<bool> ZQVValidationPasswordView::textFieldShouldChangeCharactersInRange(ui::TextField& field,
                                                                                      ui::TextRange range,
                                                                                      const std::string& replacement) {
  if (auto delegate = delegate_.lock()) delegate->textFieldShouldChangeCharactersInRange(field, range, replacement);
  return true;
}

std::optional<bool> ZQVValidationPasswordView::textFieldShouldClear(ui::TextField& field) {
  if (auto delegate = delegate_.lock()) delegate->textFieldShouldClear(field);
  return true;
}

// Nothing here gives up focus; an owner that wants the keyboard gone on return has to do that in
// its own handler.
std::optional<bool> ZQVValidationPasswordView::textFieldShouldReturn(ui::TextField& field) {
  if (auto delegate = delegate_.lock()) delegate->textFieldShouldReturn(field);
  return true;
}
