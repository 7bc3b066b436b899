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

// Both optional.
class ZQVValidationCodeViewDelegate {
 public:
  virtual ~ZQVValidationCodeViewDelegate() = default;
  virtual void codeViewValidationCodeTextFieldRightButtonClick(ui::Button& button) {}
  virtual void textDidChangeNotification(ui::TextField& textField) {}
};

// The SMS-code input of the new-password screen: an outlined field with an optional grey title on
// its left and the get-code button over its right end.
class ZQVValidationCodeView : public ui::View, public ui::TextFieldDelegate {
 public:
  using ui::View::View;
  ~ZQVValidationCodeView() override;

  static std::shared_ptr<ZQVValidationCodeView> initWithFrame(const ui::Rect& frame, const std::string& leftViewText,
                                                              const std::string& placeholder, const ui::Font& tfFont,
                                                              const ui::Font& tfBtnFont);

  // Enabled: green with a white title; disabled: grey with a dim title.
  void setValidationCodeTFRightBtnEnable(bool enable, const std::string& title);

  std::shared_ptr<ZQVValidationCodeViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<ZQVValidationCodeViewDelegate>& delegate) { delegate_ = delegate; }
  const std::shared_ptr<ui::TextField>& validationCodeTF() const { return validationCodeTF_; }
  const std::shared_ptr<ui::Button>& validationCodeTFRightBtn() const { return validationCodeTFRightBtn_; }

  void rightBtnAction();
  void tapAction();
  void textDidChangeNotification();

  void textFieldDidBeginEditing(ui::TextField& field) override;
  void textFieldDidEndEditing(ui::TextField& field) override;
  const char* className() const override { return "ZQVValidationCodeView"; }

 private:
  void showEditing();
  void build(const std::string& leftViewText, const std::string& placeholder, const ui::Font& font,
             const ui::Font& buttonFont);

  std::weak_ptr<ZQVValidationCodeViewDelegate> delegate_;
  std::shared_ptr<ui::TextField> validationCodeTF_;
  std::shared_ptr<ui::Button> validationCodeTFRightBtn_;
};
