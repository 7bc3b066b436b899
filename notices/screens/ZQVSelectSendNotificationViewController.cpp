/*
 * Lays out two buttons that push the composer for a group bulletin or for a class notice.
 * viewDidLoad creates both once; viewWillAppear then hides or shows the group button, so a change
 * in the user's groups takes effect on returning here. Each tap handler makes a new composer,
 * pushes it and then reports an analytics event.
 */
#include "notices/screens/ZQVSelectSendNotificationViewController.h"

#include "foundation/FoundationHooks.h"
#include "foundation/ZQVCustomExtra.h"
#include "foundation/ZQVCustomExtraUI.h"
#include "notices/screens/ZQVSendGroupNoticeViewController.h"
#include "notices/screens/ZQVSendNotificationViewController.h"
#include "sys/Device.h"
#include "ui/Button.h"
#include "ui/NavigationController.h"

namespace select_send_detail {
// The hook may be unset; the event is then dropped.
void recordEvent(const char* name) {
  if (const auto& record = foundationHooks().analyticsEvent) record(name);
}
// A backward search from position 0 can match only at the start, so "iPhone4,1" passes for
// "iPhone4" while a later occurrence does not.
bool startsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }
}  // namespace select_send_detail

void ZQVSelectSendNotificationViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  view()->setBackgroundColor(ui::Color::rgb256(241, 241, 241));
  const double width = sys::Device::screenWidth();
  const ui::Color green = ui::Color::rgb256(141, 201, 55);

  groupButton_ = std::make_shared<ui::Button>(ui::Rect(15, 30, width - 30, 44));
  groupButton_->setTitle("发群公告");
  groupButton_->setCornerRadius(3);
  groupButton_->setClipsToBounds(true);
  groupButton_->setBackgroundColor(green);
  groupButton_->setBackgroundImage(ZQVCustomExtraUI::imageWithColor(ui::Color::rgb256(111, 177, 16), {1, 1}),
                                   ui::ControlState::Highlighted);
  groupButton_->setTitleColor(ui::Color::white());
  groupButton_->addTarget(self<ZQVSelectSendNotificationViewController>(),
                          &ZQVSelectSendNotificationViewController::groupClick, ui::ControlEvent::TouchUpInside);

  // The group button ends at 30 + 44 = 74, so 94 leaves a gap of 20; the models tested below get
  // 104, a gap of 30.
  double classY = 94;
  const std::string model = ZQVCustomExtra::getCurrentModel();
  if (select_send_detail::startsWith(model, "iPhone4") || select_send_detail::startsWith(model, "iPhone3GS")) classY += 10;
  classButton_ = std::make_shared<ui::Button>(ui::Rect(15, classY, width - 30, 44));
  classButton_->setTitle("发班级通知");
  classButton_->setCornerRadius(3);
  classButton_->setBackgroundColor(ui::Color::clear());
  classButton_->setBorderWidth(1);
  classButton_->setBorderColor(green);
  classButton_->setTitleColor(green);
  classButton_->addTarget(self<ZQVSelectSendNotificationViewController>(),
                          &ZQVSelectSendNotificationViewController::classClick, ui::ControlEvent::TouchUpInside);

  view()->addSubview(groupButton_);
  view()->addSubview(classButton_);
}

void ZQVSelectSendNotificationViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  setNavBarWithTitle("发送通知");
  setNavBarBackItem();
  // Hiding does not move the class button, whose frame is fixed in viewDidLoad.
  if (groupButton_) groupButton_->setHidden(!isLoadDataSource());
}

void ZQVSelectSendNotificationViewController::didReceiveMemoryWarning() { BaseViewController::didReceiveMemoryWarning(); }

bool ZQVSelectSendNotificationViewController::isLoadDataSource() {
  // Shares the bulletin composer's own test, so the button is offered under the same condition
  // that makes the composer show its form.
  return ZQVSendGroupNoticeViewController::hasNoticeObjects();
}

void ZQVSelectSendNotificationViewController::groupClick() {
  auto navigation = navigationController();
  // Without a navigation controller nothing opens and no event is recorded.
  if (!navigation) return;
  auto composer = std::make_shared<ZQVSendGroupNoticeViewController>();
  composer->editorType = 0;
  navigation->pushViewController(composer, true);
  select_send_detail::recordEvent("SendGroupBulletin");
}

void ZQVSelectSendNotificationViewController::classClick() {
  auto navigation = navigationController();
  if (!navigation) return;
  auto composer = std::make_shared<ZQVSendNotificationViewController>();
  composer->editorType = 0;
  navigation->pushViewController(composer, true);
  select_send_detail::recordEvent("SendNotificationClass");
}
