/*
 * Runs a form of account, password and relation that binds an existing child, with a second button
 * leading to the join screen. The two texts and selectedModel_ decide whether the bind button is
 * enabled, and submitButtonEnable works that out again after typing or a choice. submitClick lets
 * one request run at a time, guarded by binding_, and its answer comes back through bindSucceed or
 * a closure that lowers the flag.
 */
#include "children/screens/ZQVAddChildViewController.h"

#include "children/ZQVChildRequests.h"
#include "children/screens/ChildScreenParts.h"
#include "children/screens/ChildrenHooks.h"
#include "foundation/ZQVCustomExtraUI.h"
#include "foundation/ZQVObjectUtil.h"
#include "foundation/ZQVStringUtil.h"
#include "kits/Analytics.h"
#include "sys/Device.h"
#include "sys/Error.h"
#include "sys/Json.h"
#include "sys/NotificationCenter.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"

using namespace childparts;

void ZQVAddChildViewController::viewDidLoad() {
  BaseTableViewController::viewDidLoad();
  const double width = sys::Device::screenWidth();
  const double m = margin();
  remindLabel_ = addFittedLabel(*view(), "绑定孩子的岚舟网帐号，便于你关联孩子的班级", bySize(15, 15, 14, 14),
                                kCaptionGrey, m, 30, {width - 2 * m, 25});

  // Each row is placed from the lower edge of the one above, so a changed height or gap moves
  // everything below it.
  accountView_ = ZQVTitleAndContentView::initWithFrame({m, remindLabel_->frame().maxY() + 15, width - 2 * m, 50}, 3);
  accountView_->titleLabel()->setText("学生帐号");
  accountView_->contentField()->setPlaceholder("请输入岚舟网帐号");
  accountView_->contentField()->setReturnKeyType(ui::ReturnKeyType::Next);
  // Both text rows report to this screen, which is why textFieldShouldReturn has to tell the
  // fields apart.
  accountView_->setDeleate(self<ZQVAddChildViewController>());
  view()->addSubview(accountView_);

  passwordView_ = ZQVTitleAndContentView::initWithFrame({m, accountView_->frame().maxY() + 15, width - 2 * m, 50}, 3);
  passwordView_->titleLabel()->setText("密码");
  passwordView_->contentField()->setPlaceholder("请输入密码");
  passwordView_->contentField()->setSecureTextEntry(true);
  passwordView_->contentField()->setReturnKeyType(ui::ReturnKeyType::Next);
  passwordView_->setDeleate(self<ZQVAddChildViewController>());
  view()->addSubview(passwordView_);

  kinshipView_ = ZQVTitleAndContentView::initWithFrame({m, passwordView_->frame().maxY() + 15, width - 2 * m, 50}, 2);
  kinshipView_->titleLabel()->setText("关系");
  kinshipView_->contentField()->setPlaceholder("请选择与孩子的关系");
  std::weak_ptr<ZQVAddChildViewController> weak = self<ZQVAddChildViewController>();
  // The screen owns this row, so a strong pointer in the row's closure would form a cycle and
  // neither would be freed.
  kinshipView_->titleAndContentTap = [weak] {
    if (auto screen = weak.lock()) screen->kinshipClick();
  };
  view()->addSubview(kinshipView_);

  submitButton_ = makeFormButton("绑定", kinshipView_->frame().maxY() + 25, kThemeGreen);
  submitButton_->addTarget(self<ZQVAddChildViewController>(), &ZQVAddChildViewController::submitClick,
                           ui::ControlEvent::TouchUpInside);
  view()->addSubview(submitButton_);

  addNewChildButton_ = std::make_shared<ui::Button>(
      ui::Rect(m, submitButton_->frame().maxY() + 15, width - 2 * m, 50));
  addNewChildButton_->setTitle("孩子没有帐号？去加入班级");
  addNewChildButton_->setTitleColor(kButtonGreen);
  addNewChildButton_->titleLabel()->setFont(ui::Font::systemFont(bySize(20, 20, 19, 19)));
  addNewChildButton_->setBackgroundColor(ui::Color::clear());
  addNewChildButton_->setBorderWidth(1);
  addNewChildButton_->setBorderColor(kButtonGreen);
  addNewChildButton_->setCornerRadius(3);
  addNewChildButton_->addTarget(self<ZQVAddChildViewController>(), &ZQVAddChildViewController::addNewChildClick,
                                ui::ControlEvent::TouchUpInside);
  view()->addSubview(addNewChildButton_);
  // Runs once the fields and the button exist, since it reads them all; with no relation chosen
  // yet the button starts disabled.
  submitButtonEnable();
  // After a sign-out neither closure of the bind request may come, so the flag is lowered here;
  // left raised, it would block every later submit.
  leaveOnSignOut(self<ZQVAddChildViewController>(), [weak] {
    if (auto alive = weak.lock()) alive->binding_ = false;
  });
}

void ZQVAddChildViewController::viewWillAppear(bool animated) {
  BaseTableViewController::viewWillAppear(animated);
  setNavBarWithTitle("绑定孩子");
  setNavBarBackItem();
  std::weak_ptr<ZQVAddChildViewController> weak = self<ZQVAddChildViewController>();
  // Registered at each appearance and taken off at each disappearance, so the two must stay
  // paired. The handler does not look at which field changed and simply checks the whole form
  // again.
  sys::NotificationCenter::defaultCenter().addObserver(self<ZQVAddChildViewController>(),
                                                       ui::TextField::TextDidChangeNotification,
                                                       [weak](const sys::Notification&) {
                                                         if (auto screen = weak.lock()) screen->submitButtonEnable();
                                                       });
}

void ZQVAddChildViewController::viewWillDisappear(bool animated) {
  BaseTableViewController::viewWillDisappear(animated);
  // Only this one name is removed, so other registrations of the screen outlive a mere change of
  // screen.
  sys::NotificationCenter::defaultCenter().removeObserver(this, ui::TextField::TextDidChangeNotification);
}

void ZQVAddChildViewController::submitButtonEnable() {
  // All three parts are needed: an account and a password without a chosen relation leave the
  // button grey and disabled.
  const bool ready = selectedModel_ && !accountView_->contentField()->text().empty() &&
                     !passwordView_->contentField()->text().empty();
  submitButton_->setEnabled(ready);
  submitButton_->setBackgroundColor(ready ? kThemeGreen : ui::Color::rgb256(230, 230, 230));
  submitButton_->setTitleColor(ready ? ui::Color::white() : ui::Color::rgb256(204, 204, 204));
}

std::optional<bool> ZQVAddChildViewController::textFieldShouldReturn(ui::TextField& field) {
  // The fields are told apart by address. Next leads from the account to the password, and from
  // there to the relation sheet.
  if (&field == accountView_->contentField().get()) {
    passwordView_->contentField()->becomeFirstResponder();
  } else if (&field == passwordView_->contentField().get()) {
    // The password field gives up the keyboard before the sheet opens, so the two are not up
    // together.
    field.resignFirstResponder();
    relativeClick();
  }
  return true;
}

// The counterpart of the step above: starting to type takes the relation sheet away.
void ZQVAddChildViewController::textFieldDidBeginEditing(ui::TextField&) { removeRelationSheet(*view()); }

void ZQVAddChildViewController::touchesBegan(const ui::Touches& touches, const ui::Event& event) {
  accountView_->contentField()->resignFirstResponder();
  passwordView_->contentField()->resignFirstResponder();
  BaseTableViewController::touchesBegan(touches, event);
}

void ZQVAddChildViewController::kinshipClick() { relativeClick(); }

// Reached from a tap on the relation row and from the password field's Next key. The choice comes
// back through relationPickerPickerViewNotice.
void ZQVAddChildViewController::relativeClick() {
  showRelationSheet(view(), relationPickerView_, self<ZQVAddChildViewController>());
}

void ZQVAddChildViewController::relationPickerPickerViewNotice(const ZQVRelationInfoModel& relation) {
  kinshipModel(relation);
}

void ZQVAddChildViewController::kinshipModel(const ZQVRelationInfoModel& relation) {
  // The whole relation is kept, not just the name shown in the row, because submitClick sends its
  // relationId.
  selectedModel_ = relation;
  kinshipView_->contentField()->setText(relation.relationName);
  // A choice is not typing, so the button is brought up to date directly instead of through the
  // text notification.
  submitButtonEnable();
}

void ZQVAddChildViewController::submitClick() {
  kits::Analytics::shared()->event("BChildAccount");
  accountView_->contentField()->resignFirstResponder();
  passwordView_->contentField()->resignFirstResponder();
  removeRelationSheet(*view());
  const std::string account = accountView_->contentField()->text();
  const std::string password = passwordView_->contentField()->text();
  // A bad account or password gets a notice, while a missing relation returns silently further
  // down, as the button is disabled without one.
  if (!ZQVObjectUtil::isValidString(account)) {
    ZQVStringUtil::showNotice("请输入孩子帐号");
    return;
  }
  if (!ZQVObjectUtil::isValidString(password)) {
    ZQVStringUtil::showNotice("请输入孩子密码");
    return;
  }
  // A second tap while a request is out stops here, and the check on selectedModel_ protects the
  // dereference below.
  if (binding_ || !selectedModel_) return;
  // Raised before sending: if an answer came during the call, raising the flag afterwards would
  // leave it stuck.
  binding_ = true;
  std::weak_ptr<ZQVAddChildViewController> weak = self<ZQVAddChildViewController>();
  sendBind(
      self<BaseViewController>(), childQue_,
      ZQVBangdingChildRequest::bindParams(account, password, selectedModel_->relationId, loginUserId()),
      [weak](const sys::Json& reply) {
        if (auto screen = weak.lock()) screen->bindSucceed(reply);
      },
      [weak] {
        if (auto screen = weak.lock()) screen->binding_ = false;
      });
}

void ZQVAddChildViewController::bindSucceed(const sys::Json& reply) {
  binding_ = false;
  closeWaitView();
  // When showBoundChild answers false the typed texts stay, so the parent can submit again without
  // retyping.
  if (!showBoundChild(*this, reply, pageType_, accountView_->contentField()->text(),
                      passwordView_->contentField()->text()))
    return;
  // The typed password has done its work: the page holds the copy it shows.
  passwordView_->contentField()->setText("");
  // The emptied password makes the form incomplete, so this turns the bind button off again.
  submitButtonEnable();
}

// Nothing typed here is passed on, only the page type. Without a maker, a screen from it or a
// navigation controller, the tap opens nothing.
void ZQVAddChildViewController::addNewChildClick() {
  kits::Analytics::shared()->event("NOAccount");
  const auto& make = childrenHooks().addClassScreen;
  auto join = make ? make(pageType_, nullptr) : nullptr;
  if (auto navigation = navigationController(); navigation && join) navigation->pushViewController(join, true);
}
