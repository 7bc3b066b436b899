/*
 * Runs a screen with one text field whose text is sent first and stored locally only after
 * success. viewDidLoad fills the field from startText; the save item checks the text, calls send,
 * and on success runs the action from storeAction and leaves the screen. saving_ blocks a second
 * save until the reply arrives.
 */
#include "groups/screens/GroupTextEditorViewController.h"

#include "accounts/Asker.h"
#include "foundation/ZQVStringUtil.h"
#include "sys/Device.h"
#include "sys/Text.h"
#include "ui/NavigationController.h"

void GroupTextEditorViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  const double width = sys::Device::screenWidth();
  auto row = std::make_shared<ui::View>(ui::Rect(0, 15, width, 50));
  row->setBackgroundColor(ui::Color::white());
  view()->addSubview(row);
  nameField_ = std::make_shared<ui::TextField>(ui::Rect(15, 0, width - 30, 50));
  nameField_->setTextColor(ui::Color::rgb256(31, 31, 31));
  nameField_->setFont(ui::Font::systemFont(16));
  nameField_->setText(startText());
  nameField_->setDelegate(std::static_pointer_cast<ui::TextFieldDelegate>(self<GroupTextEditorViewController>()));
  row->addSubview(nameField_);
  line1_ = std::make_shared<ui::View>(ui::Rect(0, 65 + 0.5, width, 0.5));
  line1_->setBackgroundColor(ui::Color::rgb256(207, 210, 213));
  view()->addSubview(line1_);
  nameField_->becomeFirstResponder();
}

void GroupTextEditorViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  setNavBarWithTitle(texts().title);
  setNavBarBackItem();
  setNavBarRightItemWithTitle("保存");
}

void GroupTextEditorViewController::rightItemAction() {
  if (saving_) return;
  nameField_->resignFirstResponder();
  const Texts t = texts();
  const std::string text = nameField_->text();
  if (text.empty()) {
    ZQVStringUtil::showNotice(t.emptyNotice);
    return;
  }
  // The length is in UTF-16 units, so a character above U+FFFF counts as two.
  if (sys::utf16Length(text) > kMaxUnits) {
    ZQVStringUtil::showNotice(t.longNotice);
    return;
  }
  // Asked last, so refusal is only consulted for a text of acceptable length.
  if (const std::string refused = refusal(); !refused.empty()) {
    ZQVStringUtil::showNotice(refused);
    return;
  }
  saving_ = true;
  showWaitWithMessage(t.waitText);
  // Weak, so that this closure does not keep a closed screen alive while the reply is pending.
  std::weak_ptr<GroupTextEditorViewController> weak = self<GroupTextEditorViewController>();
  // The store action and the asker are made at the time of sending, so the reply can use both
  // after the screen is gone.
  send(text, [weak, store = storeAction(text), asker = Asker()](const std::optional<sys::Error>& error) {
    auto me = weak.lock();
    if (me) {
      me->saving_ = false;
      me->closeWaitView();
    }
    if (error) {
      if (me) me->showErr(&*error, "网络异常稍后重试");
      return;
    }
    // The service has the new text: so does the phone, whether or not the parent is still here, as
    // long as the parent who saved it is the one signed in.
    if (asker.stillSignedIn()) store();
    if (!me) return;
    auto navigation = me->navigationController();
    // Pops only while this screen is on top, or another screen would be closed instead.
    if (navigation && navigation->topViewController() == me) navigation->popViewControllerAnimated(true);
  });
}

// The return key only ends the editing; saving is left to the bar item.
std::optional<bool> GroupTextEditorViewController::textFieldShouldReturn(ui::TextField&) {
  nameField_->resignFirstResponder();
  return false;
}

void GroupTextEditorViewController::touchesBegan(const ui::Touches& touches, const ui::Event& event) {
  nameField_->resignFirstResponder();
  BaseViewController::touchesBegan(touches, event);
}
