/*
 * Checks a typed phone number against one taken from mobiles_ and, on a match, sends the request
 * that binds the child. viewDidLoad picks the number first, then builds the form, whose prompt
 * names the number's owner. submitClick compares, sends and hands over to the success page.
 * inFlight_ holds the running request and blocks a second; a success or a sign-out resets it and
 * wipes the password and numbers, while a failure only resets it.
 */
#include "children/screens/ZQVVerificationPhoneViewController.h"

#include "accounts/Asker.h"
#include "accounts/ZQVRelationInfoDB.h"
#include "children/ZQVChildRequests.h"
#include "children/screens/ChildScreenParts.h"
#include "children/screens/ZQVAddChildSucessPageVIew.h"
#include "sys/Device.h"
#include "sys/Error.h"
#include "sys/Json.h"
#include "sys/Text.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

using namespace childparts;

void ZQVVerificationPhoneViewController::viewDidLoad() {
  BaseTableViewController::viewDidLoad();
  // Must come before showSubViewStyle, which reads relationid_ for the prompt; the numbers
  // therefore have to be set before the view loads.
  chooseMobile();
  showSubViewStyle();
  std::weak_ptr<ZQVVerificationPhoneViewController> weak = self<ZQVVerificationPhoneViewController>();
  leaveOnSignOut(self<ZQVVerificationPhoneViewController>(), [weak] {
    if (auto alive = weak.lock()) {
      alive->inFlight_.reset();
      alive->forgetSecrets();
    }
  });
}

void ZQVVerificationPhoneViewController::chooseMobile() {
  // A father's or mother's number is preferred; otherwise the last one listed stays.
  for (const auto& [phone, relation] : mobiles_) {
    verificationMobile_ = phone;
    // This is the relation of the number's owner. relationId_, with a capital I, is the one sent
    // with the binding.
    relationid_ = relation;
    // With relations "5", "2", "1" the loop stops at the second entry. An empty list leaves both
    // fields empty, and then no typed number can match.
    if (relation == "1" || relation == "2") break;
  }
}

void ZQVVerificationPhoneViewController::viewWillAppear(bool animated) {
  BaseTableViewController::viewWillAppear(animated);
  setNavBarWithTitle("安全信息验证");
  setNavBarBackItem();
}

void ZQVVerificationPhoneViewController::showSubViewStyle() {
  const double width = sys::Device::screenWidth();
  const double m = margin();
  addFittedLabel(*view(), "为了保障信息的安全性，请验证以下信息：", bySize(15, 15, 14, 14), kCaptionGrey, m, 30,
                 {width - 2 * m, 25});
  auto rule = addDashedRule(*view(), 65);
  auto enter = addFittedLabel(*view(), "请输入", bySize(15, 15, 14, 14), ui::Color::rgb256(166, 166, 166), m,
                              rule->frame().maxY() + 20, {width - 2 * m, 25});
  // An empty relation skips the lookup, and the prompt reads 孩子的手机号码.
  const std::string relationName = relationid_.empty() ? std::string() : ZQVRelationInfoDB::getItem(relationid_).relationName;
  promptLabel_ = addFittedLabel(*view(), "孩子" + relationName + "的手机号码", bySize(17, 17, 16, 16), kThemeGreen,
                                enter->frame().maxX(), 0, {width - 2 * m, 25});
  auto prompt = promptLabel_->frame();
  // Centres the prompt on the label beside it: with that label at y 100 and 18 high, a prompt 20
  // high goes to 100 + (18 - 20) / 2 = 99.
  prompt.origin.y = enter->frame().y() + (enter->frame().height() - prompt.height()) / 2;
  promptLabel_->setFrame(prompt);

  phoneView_ = ZQVTitleAndContentView::initWithFrame({m, promptLabel_->frame().maxY() + 15, width - 2 * m, 50}, 3);
  phoneView_->contentField()->setReturnKeyType(ui::ReturnKeyType::Done);
  phoneView_->setDeleate(self<ZQVVerificationPhoneViewController>());
  phoneView_->titleLabel()->setText("手机号码");
  view()->addSubview(phoneView_);

  submitButton_ = makeFormButton("提交验证", phoneView_->frame().maxY() + 25, kButtonGreen);
  submitButton_->addTarget(self<ZQVVerificationPhoneViewController>(), &ZQVVerificationPhoneViewController::submitClick,
                           ui::ControlEvent::TouchUpInside);
  view()->addSubview(submitButton_);
}

std::optional<bool> ZQVVerificationPhoneViewController::textFieldShouldReturn(ui::TextField& field) {
  if (phoneView_ && &field == phoneView_->contentField().get()) field.resignFirstResponder();
  return false;
}

void ZQVVerificationPhoneViewController::submitClick() {
  phoneView_->contentField()->resignFirstResponder();
  const std::string typed = phoneView_->contentField()->text();
  // Ten UTF-16 units or fewer count as no number; eleven or more go on to the comparison.
  if (sys::utf16Length(typed) <= 10) {
    showAlert("请输入手机号码");
    return;
  }
  // The texts must be equal character for character, so an added space fails.
  if (typed != verificationMobile_) {
    showAlert("请输入正确的手机号码");
    return;
  }
  if (inFlight_) return;
  auto request = ZQVBangdingChildRequest::bangdingChildRequestNetWork();
  inFlight_ = request;
  std::weak_ptr<ZQVVerificationPhoneViewController> weak = self<ZQVVerificationPhoneViewController>();
  request->bangdingChildAction1(
      // The service has bound the child: the record of the parent who asked learns it whether or
      // not this screen is still here; only the success page needs the screen.
      [weak, asker = Asker(), pageType = pageType_, name = userName_, account = userid_,
       password = password_](const sys::Json&) {
        // Only this part needs the screen. The strings used below are the closure's own copies, so
        // wiping the fields here does not empty them.
        if (auto screen = weak.lock()) {
          screen->inFlight_.reset();
          screen->forgetSecrets();
        }
        ZQVAddChildSucessPageVIew::showAfterRefresh(asker, weak, pageType, name, account, password);
      },
      [weak](const sys::Error& error) {
        auto screen = weak.lock();
        if (!screen) return;
        // The password and numbers stay, so the parent can submit again.
        screen->inFlight_.reset();
        screen->showErr(&error, "网络异常稍后重试");
      },
      nullptr, sys::Json{{"userId", loginUserId()}, {"students", sys::Json{{studentUserId_, relationId_}}}});
}

void ZQVVerificationPhoneViewController::forgetSecrets() {
  // The success page holds its own copy for as long as it shows; this screen keeps none.
  password_.clear();
  mobiles_.clear();
  verificationMobile_.clear();
}
