/*
 * Shows two stacked buttons, each of which makes a new screen, gives it page type 0 and pushes it.
 * The second button is placed from the first one's frame, so the first has to exist before the
 * second is laid out.
 */
#include "children/screens/ZQVSelectAddChildViewController.h"

#include "children/screens/ChildScreenParts.h"
#include "children/screens/ZQVAddChildViewController.h"
#include "children/screens/ZQVCreationChildViewController.h"
#include "foundation/ZQVCustomExtra.h"
#include "sys/Device.h"
#include "ui/Button.h"
#include "ui/NavigationController.h"

using namespace childparts;

void ZQVSelectAddChildViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  // The local name hides the method self, hence the this-> in the call.
  auto self = this->self<ZQVSelectAddChildViewController>();
  noAccountButton_ = makeFormButton("孩子没有帐号，创建孩子", 40, kButtonGreen);
  noAccountButton_->addTarget(self, &ZQVSelectAddChildViewController::noAccountClick, ui::ControlEvent::TouchUpInside);
  view()->addSubview(noAccountButton_);

  // Drawn as an outline: clear fill, green border and green title, 20 below the first button's
  // foot.
  accountButton_ = makeFormButton("孩子已有帐号，绑定孩子", noAccountButton_->frame().maxY() + 20, ui::Color::clear());
  accountButton_->setBackgroundImage(nullptr, ui::ControlState::Highlighted);
  accountButton_->setBorderColor(kButtonGreen);
  accountButton_->setBorderWidth(1);
  accountButton_->setTitleColor(kButtonGreen);
  accountButton_->addTarget(self, &ZQVSelectAddChildViewController::accountClick, ui::ControlEvent::TouchUpInside);
  view()->addSubview(accountButton_);

  // The oldest, shortest phones get a little more room between the two buttons.
  const std::string model = ZQVCustomExtra::getCurrentModel();
  // rfind with position 0 tests for a prefix, so "iPhone4,1" matches as well as "iPhone4"; the gap
  // then grows from 20 to 30.
  if (model.rfind("iPhone4", 0) == 0 || model.rfind("iPhone3GS", 0) == 0) {
    auto frame = accountButton_->frame();
    frame.origin.y += 10;
    accountButton_->setFrame(frame);
  }
}

void ZQVSelectAddChildViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  setNavBarWithTitle("添加孩子");
  setNavBarBackItem();
}

void ZQVSelectAddChildViewController::noAccountClick() {
  auto form = std::make_shared<ZQVCreationChildViewController>();
  form->setPageType(0);
  // Without a navigation controller the tap does nothing and the form is dropped.
  if (auto navigation = navigationController()) navigation->pushViewController(form, true);
}

void ZQVSelectAddChildViewController::accountClick() {
  auto bind = std::make_shared<ZQVAddChildViewController>();
  bind->setPageType(0);
  if (auto navigation = navigationController()) navigation->pushViewController(bind, true);
}
