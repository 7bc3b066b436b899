/*
 * Lets the user switch new-message notices, their sound and their vibration on and off.
 * viewDidLoad lays out the rows, connects the switches and fills them from ZQVUserDefaults. From
 * then on each action writes its own value to the defaults and brings the other switches into
 * line, in both directions: the master enables or disables the other two, and turning off the last
 * of those two turns off the master.
 */
#include "settings/screens/ZQVSettingMessageRemindViewController.h"

#include "foundation/ZQVCustomExtra.h"
#include "server/ZQVUserDefaults.h"
#include "sys/Device.h"
#include "ui/Controls.h"
#include "ui/Label.h"

namespace message_remind_detail {

constexpr double kRowHeight = 50;
constexpr double kFirstRowY = 0;
// The master row ends at 50 and a gap of 20 follows, so the sound row starts at 70 and the
// vibration row at 120.
constexpr double kSecondGroupY = kFirstRowY + kRowHeight + 20;

}  // namespace message_remind_detail

void ZQVSettingMessageRemindViewController::loadLayout() {
  using namespace message_remind_detail;
  const double width = sys::Device::screenWidth();
  const double rowYs[3] = {kFirstRowY, kSecondGroupY, kSecondGroupY + kRowHeight};
  const char* titles[3] = {"接收新消息通知", "声音", "振动"};
  // These arrays run in step with rowYs and titles: one index means the same row in all of them.
  // They hold pointers to the fields, so the loop fills the members themselves.
  std::shared_ptr<ui::Label>* labels[3] = {&messageRemindTitleLabel_, &voiceTitleLabel_, &vibrateTitleLabel_};
  std::shared_ptr<ui::Switch>* switches[3] = {&messageRemindSwitch_, &voiceSwitch_, &vibrateSwitch_};
  for (int i = 0; i < 3; ++i) {
    auto row = std::make_shared<ui::View>(ui::Rect(0, rowYs[i], width, kRowHeight));
    row->setBackgroundColor(ui::Color::white());
    view()->addSubview(row);
    *labels[i] = std::make_shared<ui::Label>(ui::Rect(15, 0, width - 100, kRowHeight));
    (*labels[i])->setText(titles[i]);
    (*labels[i])->setFont(ui::Font::systemFont(ZQVCustomExtra::layoutiphone6plus(17, 17, 16, 16)));
    row->addSubview(*labels[i]);
    *switches[i] = std::make_shared<ui::Switch>(ui::Rect(width - 15 - 51, (kRowHeight - 31) / 2, 51, 31));
    row->addSubview(*switches[i]);
  }
  // Lines above and below the master, above the sound row and between sound and vibration; the
  // page sets their final places and heights.
  const double lineYs[4] = {kFirstRowY, kFirstRowY + kRowHeight - 0.5, kSecondGroupY - 0.5,
                            kSecondGroupY + kRowHeight - 0.5};
  // Added after the rows, so the lines are drawn over their white backgrounds. The last one starts
  // at 15, level with the titles, because it parts two rows of the same group.
  for (int i = 0; i < 4; ++i) {
    lines_[i] = std::make_shared<ui::View>(ui::Rect(i == 3 ? 15 : 0, lineYs[i], i == 3 ? width - 15 : width, 1));
    lines_[i]->setBackgroundColor(ui::Color::rgb256(204, 204, 204));
    view()->addSubview(lines_[i]);
  }
}

void ZQVSettingMessageRemindViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  loadLayout();
  for (auto* label : {&messageRemindTitleLabel_, &voiceTitleLabel_, &vibrateTitleLabel_})
    (*label)->setTextColor(ui::Color::rgb256(31, 31, 31));

  // The first line sits at the page's top; the others come half a point down. All are hairlines.
  for (int i = 0; i < 4; ++i) {
    auto frame = lines_[i]->frame();
    frame.origin.y = i == 0 ? 0 : frame.origin.y + 0.5;
    frame.size.height = 0.5;
    lines_[i]->setFrame(frame);
  }
  auto me = self<ZQVSettingMessageRemindViewController>();
  messageRemindSwitch_->addTarget(me, &ZQVSettingMessageRemindViewController::messageRemindAction,
                                  ui::ControlEvent::ValueChanged);
  voiceSwitch_->addTarget(me, &ZQVSettingMessageRemindViewController::voiceAction, ui::ControlEvent::ValueChanged);
  vibrateSwitch_->addTarget(me, &ZQVSettingMessageRemindViewController::vibrateAction, ui::ControlEvent::ValueChanged);

  messageRemindSwitch_->setOn(ZQVUserDefaults::notification_MessageRemind(), false);
  voiceSwitch_->setOn(ZQVUserDefaults::notification_ReceiveMsg_Voice(), false);
  vibrateSwitch_->setOn(ZQVUserDefaults::notification_ReceiveMsg_Vibrate(), false);
  // With the master off, the other two still show their stored values but cannot be moved.
  if (!messageRemindSwitch_->isOn()) {
    voiceSwitch_->setEnabled(false);
    vibrateSwitch_->setEnabled(false);
  }
  for (auto* control : {&messageRemindSwitch_, &voiceSwitch_, &vibrateSwitch_})
    (*control)->setOnTintColor(ui::Color::rgb256(99, 163, 9));
}

void ZQVSettingMessageRemindViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  setNavBarWithTitle("新消息提醒");
  setNavBarBackItem();
}

// Expects the control to be a ui::Switch, as the cast is not checked. Turning the master off
// leaves the stored sound and vibration values alone, so they are back in force when it is turned
// on again.
void ZQVSettingMessageRemindViewController::messageRemindAction(ui::Control& control) {
  const bool on = static_cast<ui::Switch&>(control).isOn();
  ZQVUserDefaults::setNotification_MessageRemind(on);
  // A master that is on with both others off would break the page's rule, so both are turned on,
  // in the defaults as well as on screen. If just one of them is on, that choice is kept.
  if (on && !voiceSwitch_->isOn() && !vibrateSwitch_->isOn()) {
    ZQVUserDefaults::setNotification_ReceiveMsg_Voice(true);
    ZQVUserDefaults::setNotification_ReceiveMsg_Vibrate(true);
    voiceSwitch_->setOn(true, true);
    vibrateSwitch_->setOn(true, true);
  }
  voiceSwitch_->setEnabled(on);
  vibrateSwitch_->setEnabled(on);
}

// The new value is stored first; only then is it checked whether the master must follow.
void ZQVSettingMessageRemindViewController::voiceAction(ui::Control& control) {
  ZQVUserDefaults::setNotification_ReceiveMsg_Voice(static_cast<ui::Switch&>(control).isOn());
  disenableMessageRemind();
}

void ZQVSettingMessageRemindViewController::vibrateAction(ui::Control& control) {
  ZQVUserDefaults::setNotification_ReceiveMsg_Vibrate(static_cast<ui::Switch&>(control).isOn());
  disenableMessageRemind();
}

// With sound off and vibration still on it returns at once. With both off, it shuts the master and
// locks the two switches, so the way back is through the master, whose action turns both on again.
void ZQVSettingMessageRemindViewController::disenableMessageRemind() {
  if (voiceSwitch_->isOn() || vibrateSwitch_->isOn()) return;
  messageRemindSwitch_->setOn(false, true);
  voiceSwitch_->setEnabled(false);
  vibrateSwitch_->setEnabled(false);
  ZQVUserDefaults::setNotification_MessageRemind(messageRemindSwitch_->isOn());
}
