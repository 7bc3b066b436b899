/*
 * Exercises the password view in a window through simulated taps and typing: the left margin, the
 * eye button, the border colour and what is passed on to the owner. Owner records each call and
 * answers no wherever it is asked, which lets the tests show that the view reports to its owner
 * without obeying it. A second plain text field takes the focus away and stands for a field
 * elsewhere on the page. The border test also covers the code view, which follows the same rule.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "accounts/screens/ZQVValidationCodeView.h"
#include "accounts/screens/ZQVValidationPasswordView.h"
#include "support/ui/UiEnvironment.h"
#include "sys/Text.h"
#include "ui/Button.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

namespace {

// An owner that notes every call, and what the field hid at the time of an eye tap.
struct Owner : ZQVValidationPasswordViewDelegate {
  void passwordViewValidationCodeTextFieldRightButtonClick(ui::Button&) override {
    calls.push_back("eye");
    // Read during the callback, so the list shows whether the text was still hidden when the owner
    // was told, not after the switch.
    hiddenAtTap.push_back(field->isSecureTextEntry());
  }
  void textDidChangeNotification(ui::TextField& textField) override {
    calls.push_back("change");
    changedFields.push_back(&textField);
  }
  std::optional<bool> textFieldShouldBeginEditing(ui::TextField&) override {
    calls.push_back("shouldBegin");
    // A no here would block editing if the view passed it on; the tests rely on it being ignored.
    return false;
  }
  std::optional<bool> textFieldShouldReturn(ui::TextField&) override {
    calls.push_back("shouldReturn");
    return false;
  }
  std::optional<bool> textFieldShouldChangeCharactersInRange(ui::TextField&, ui::TextRange,
                                                             const std::string&) override {
    calls.push_back("shouldChange");
    return false;
  }
  // Not owned. SetUp() points it at the view's own field, and it must be set before an eye tap,
  // since the callback dereferences it.
  ui::TextField* field = nullptr;
  std::vector<std::string> calls;
  std::vector<bool> hiddenAtTap;
  std::vector<ui::TextField*> changedFields;
};

class PasswordField : public ::testing::Test {
 protected:
  void SetUp() override {
    auto controller = std::make_shared<ui::ViewController>();
    env.show(controller);
    passwordView = ZQVValidationPasswordView::initWithFrame(ui::Rect(15, 100, 345, 50), "密码", "请设置登录密码",
                                                           ui::Font::systemFont(17));
    // Entry starts hidden with the closed eye, the state from which the eye test counts its taps.
    passwordView->setTextFieldSecureTextEntry(true, "login_password_close");
    controller->view()->addSubview(passwordView);
    other = std::make_shared<ui::TextField>(ui::Rect(15, 200, 345, 44));
    controller->view()->addSubview(other);
    // Set before the owner is attached, so that no callback can meet a null field.
    owner->field = passwordView->passwordTF().get();
    passwordView->setDelegate(owner);
  }

  test::UiEnvironment env;
  std::shared_ptr<ZQVValidationPasswordView> passwordView;
  std::shared_ptr<ui::TextField> other;
  std::shared_ptr<Owner> owner = std::make_shared<Owner>();
};

// The margin takes its tap with a recogniser of its own: the field begins editing as when it is
// made first responder, its caret after what is typed, where a tap on the text itself would have
// put the caret at the tapped letter.
TEST_F(PasswordField, ATapOnTheLeftMarginPutsTheCaretInTheField) {
  const auto field = passwordView->passwordTF();
  // The view starts at x = 15, so x = 20 is 5 points into its left margin; y = 125 is the middle
  // of its height, 100 to 150.
  env.tapAt(ui::Point{15 + 5, 125});
  ASSERT_TRUE(field->isFirstResponder());
  env.type("abc");
  // Editing has to end first, or the second tap would prove nothing about starting it again.
  field->resignFirstResponder();

  env.tapAt(ui::Point{15 + 5, 125});
  EXPECT_TRUE(field->isFirstResponder());
  // Location 3 and length 0: a bare caret after "abc". The "d" typed next confirms it, as a caret
  // elsewhere would not give "abcd".
  EXPECT_EQ(field->selectedRange(), (ui::TextRange{3, 0}));
  env.type("d");
  EXPECT_EQ(field->text(), "abcd");
}

TEST_F(PasswordField, TheEyeShowsAndHidesTheTextAndKeepsIt) {
  env.tap(*passwordView->passwordTF());
  // Mixes letters, a digit, a character outside the basic plane and a Chinese one, so that a
  // switch that cuts or re-encodes the text would show.
  env.type("ab1😀中");
  const std::string typed = passwordView->passwordTF()->text();
  ASSERT_EQ(typed, "ab1😀中");
  EXPECT_NE(passwordView->passwordTF()->displayedText(), typed) << "hidden entry";

  env.tap(*passwordView->passwordTFRightBtn());
  EXPECT_FALSE(passwordView->passwordTF()->isSecureTextEntry());
  EXPECT_EQ(passwordView->rightBtnImageName(), "login_password_open");
  EXPECT_EQ(passwordView->passwordTF()->displayedText(), typed);
  EXPECT_EQ(passwordView->passwordTF()->text(), typed);

  env.tap(*passwordView->passwordTFRightBtn());
  EXPECT_TRUE(passwordView->passwordTF()->isSecureTextEntry());
  EXPECT_EQ(passwordView->rightBtnImageName(), "login_password_close");
  EXPECT_EQ(passwordView->passwordTF()->text(), typed);
  // In UTF-16 units: "ab1" is 3, the face 2 and the Chinese character 1, together 6.
  EXPECT_EQ(sys::utf16Length(passwordView->passwordTF()->text()), 6u) << "the face counts two units";
  // The owner hears of each tap before the entry changes.
  EXPECT_EQ(owner->hiddenAtTap, (std::vector<bool>{true, false}));
}

TEST_F(PasswordField, AddsNoLimitAndRefusesNothingWhatTheOwnerAnswers) {
  env.tap(*passwordView->passwordTF());
  EXPECT_TRUE(passwordView->passwordTF()->isFirstResponder()) << "the owner's no to beginning is ignored";
  // 29 characters but 30 UTF-16 units, because the face takes two. Symbols, a space and Chinese
  // are among them to show that no kind of character is filtered.
  const std::string thirty = "abc_-+ !?中文😀abcdefghijklmnopq";
  env.type(thirty);
  EXPECT_EQ(passwordView->passwordTF()->text(), thirty) << "the owner's no to each character is ignored";
  // Called directly to see the view's own answer: true, although the owner is asked and says
  // false.
  auto answer = passwordView->textFieldShouldReturn(*passwordView->passwordTF());
  EXPECT_EQ(answer, std::optional<bool>(true));
  EXPECT_NE(std::find(owner->calls.begin(), owner->calls.end(), "shouldReturn"), owner->calls.end());
  EXPECT_NE(std::find(owner->calls.begin(), owner->calls.end(), "shouldChange"), owner->calls.end());
}

TEST_F(PasswordField, AnyFieldsChangeIsReportedWithThisField) {
  env.tap(*other);
  env.type("x");
  ASSERT_FALSE(owner->changedFields.empty());
  // The letter went into the other field, yet the owner is handed the password field. An owner
  // can't tell from the argument which field changed.
  EXPECT_EQ(owner->changedFields.back(), passwordView->passwordTF().get());
}

TEST_F(PasswordField, TheBorderIsGreenWhileEditing) {
  env.tap(*passwordView->passwordTF());
  EXPECT_TRUE(test::near(passwordView->passwordTF()->borderColor(), ui::Color::rgb256(108, 181, 6)));
  env.tap(*other);
  // Tapping the other field ends editing here, which brings the grey border back.
  EXPECT_TRUE(test::near(passwordView->passwordTF()->borderColor(), ui::Color::rgb256(214, 214, 214)));
}

// A field that will not stop editing (its owner says no) keeps the keyboard: a tap on the password
// or the code field then begins nothing there, and neither turns green, as each does once it
// really edits.
TEST_F(PasswordField, TheBorderIsGreenOnlyOnceTheFieldReallyEdits) {
  // Refuses to give up editing until `lets` is set, so one field can hold the focus against taps
  // elsewhere.
  struct Stubborn : ui::TextFieldDelegate {
    bool lets = false;
    std::optional<bool> textFieldShouldEndEditing(ui::TextField&) override { return lets; }
  };
  auto stubborn = std::make_shared<Stubborn>();
  other->setDelegate(stubborn);
  auto codeView = ZQVValidationCodeView::initWithFrame(ui::Rect(15, 300, 345, 50), "", "短信验证码",
                                                       ui::Font::systemFont(17), ui::Font::systemFont(15));
  other->superview()->addSubview(codeView);
  const ui::Color green = ui::Color::rgb256(108, 181, 6);
  const ui::Color grey = ui::Color::rgb256(214, 214, 214);
  for (const auto& [name, field] : {std::pair{"password", passwordView->passwordTF()},
                                    std::pair{"code", codeView->validationCodeTF()}}) {
    // Each round first locks the focus in the other field, then frees it, so the same tap on the
    // field is seen once refused and once accepted.
    stubborn->lets = false;
    env.tap(*other);
    ASSERT_TRUE(other->isFirstResponder()) << name;
    env.tap(*field);
    EXPECT_FALSE(field->isFirstResponder()) << name;
    // The refused tap must leave the border grey: the colour follows the start of editing, not the
    // touch.
    EXPECT_TRUE(test::near(field->borderColor(), grey)) << name << ": green while another field edits";
    stubborn->lets = true;
    env.tap(*field);
    ASSERT_TRUE(field->isFirstResponder()) << name;
    EXPECT_TRUE(test::near(field->borderColor(), green)) << name;
    // Hands the focus back to the other field, which is where the next round needs it.
    env.tap(*other);
    EXPECT_TRUE(test::near(field->borderColor(), grey)) << name;
  }
  stubborn->lets = true;
  other->resignFirstResponder();
}

TEST_F(PasswordField, WorksWithAnOwnerThatAnswersNothingOrWithNone) {
  // The delegate type itself serves as an owner, so its default methods run and give no answers.
  auto silent = std::make_shared<ZQVValidationPasswordViewDelegate>();
  passwordView->setDelegate(silent);
  env.tap(*passwordView->passwordTFRightBtn());
  EXPECT_FALSE(passwordView->passwordTF()->isSecureTextEntry());
  // The view doesn't keep its owner alive, so from here on it has none. The eye must still work:
  // the first tap showed the text, the next hides it.
  silent.reset();
  env.tap(*passwordView->passwordTFRightBtn());
  EXPECT_TRUE(passwordView->passwordTF()->isSecureTextEntry());
  env.tap(*other);
  env.type("y");  // the change report finds no owner and does nothing
}

}  // namespace
