#pragma once
#include <memory>
#include <optional>
#include <string>

#include "ui/TextField.h"
#include "ui/View.h"

namespace ui {
class Button;
struct Font;
}  // namespace ui

// Everything is optional. The seven field calls carry the platform's own signatures, so a screen
// that is also the delegate of other fields answers them all with one set of overrides.
class ZQVValidationPasswordViewDelegate {
 public:
  virtual ~ZQVValidationPasswordViewDelegate() = default;
  virtual void passwordViewValidationCodeTextFieldRightButtonClick(ui::Button& button) {}
  virtual void textDidChangeNotification(ui::TextField& textField) {}
  virtual std::optional<bool> textFieldShouldBeginEditing(ui::TextField& textField) { return std::nullopt; }
  virtual void textFieldDidBeginEditing(ui::TextField& textField) {}
  virtual std::optional<bool> textFieldShouldEndEditing(ui::TextField& textField) { return std::nullopt; }
  virtual void textFieldDidEndEditing(ui::TextField& textField) {}
  virtual std::optional<bool> textFieldShouldChangeCharactersInRange(ui::TextField& textField, ui::TextRange range,
                                                                     const std::string& replacement) {
    return std::nullopt;
  }
  virtual std::optional<bool> textFieldShouldClear(ui::TextField& textField) { return std::nullopt; }
  virtual std::optional<bool> textFieldShouldReturn(ui::TextField& textField) { return std::nullopt; }
};

// The password input of the registration and password screens: one outlined field with a blank
// left margin and an eye button on the right that shows or hides what was typed. It checks
// nothing itself; every field event goes on to the owner, who decides what is valid.
class ZQVValidationPasswordView : public ui::View, public ui::TextFieldDelegate {
 public:
  using ui::View::View;
  ~ZQVValidationPasswordView() override;

  // `leftViewText` is taken and not shown: the left side is a blank margin.
  static std::shared_ptr<ZQVValidationPasswordView> initWithFrame(const ui::Rect& frame, const std::string& leftViewText,
                                                                  const std::string& placeholder, const ui::Font& tfFont);

  // Hidden or shown entry, with the eye picture to match. Owners call it right after making the
  // view: the view itself never hides the entry.
  void setTextFieldSecureTextEntry(bool secure, const std::string& rightBtnImage);

  std::shared_ptr<ZQVValidationPasswordViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<ZQVValidationPasswordViewDelegate>& delegate) { delegate_ = delegate; }
  const std::shared_ptr<ui::TextField>& passwordTF() const { return passwordTF_; }
  const std::shared_ptr<ui::Button>& passwordTFRightBtn() const { return passwordTFRightBtn_; }
  // The picture name on the eye button now.
  const std::string& rightBtnImageName() const { return rightBtnImageName_; }

  void rightBtnAction();
  void tapAction();
  void textDidChangeNotification();

  // The view answers yes to every question and hands each call on.
  std::optional<bool> textFieldShouldBeginEditing(ui::TextField& field) override;
  void textFieldDidBeginEditing(ui::TextField& field) override;
  std::optional<bool> textFieldShouldEndEditing(ui::TextField& field) override;
  void textFieldDidEndEditing(ui::TextField& field) override;
  std::optional<bool> textFieldShouldChangeCharactersInRange(ui::TextField& field, ui::TextRange range,
                                                             const std::string& replacement) override;
  std::optional<bool> textFieldShouldClear(ui::TextField& field) override;
  std::optional<bool> textFieldShouldReturn(ui::TextField& field) override;
  const char* className() const override { return "ZQVValidationPasswordView"; }

 private:
  void build(const std::string& placeholder, const ui::Font& font);
  void showEditing();

  std::weak_ptr<ZQVValidationPasswordViewDelegate> delegate_;
  std::shared_ptr<ui::TextField> passwordTF_;
  std::shared_ptr<ui::Button> passwordTFRightBtn_;
  std::string rightBtnImageName_;
};
