#pragma once
#include <memory>

#include "foundation/BaseViewController.h"

namespace ui {
class Label;
class Switch;
class Control;
}  // namespace ui

// "新消息提醒": the master, sound and vibration switches for new messages. Every change is stored
// at once; the message hub reads them at each message. Sound and vibration can only be changed
// with the master on, and the master does not stay on with both of them off.
class ZQVSettingMessageRemindViewController : public BaseViewController {
 public:
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  void messageRemindAction(ui::Control& control);
  void voiceAction(ui::Control& control);
  void vibrateAction(ui::Control& control);
  // Sound and vibration both off: the master goes off too.
  void disenableMessageRemind();

  const std::shared_ptr<ui::Label>& messageRemindTitleLabel() const { return messageRemindTitleLabel_; }
  const std::shared_ptr<ui::Label>& voiceTitleLabel() const { return voiceTitleLabel_; }
  const std::shared_ptr<ui::Label>& vibrateTitleLabel() const { return vibrateTitleLabel_; }
  const std::shared_ptr<ui::Switch>& messageRemindSwitch() const { return messageRemindSwitch_; }
  const std::shared_ptr<ui::Switch>& voiceSwitch() const { return voiceSwitch_; }
  const std::shared_ptr<ui::Switch>& vibrateSwitch() const { return vibrateSwitch_; }
  const std::shared_ptr<ui::View>& line(int index) const { return lines_[index]; }

 private:
  // The page as its layout lays it out: three 50-point rows, the master alone in its group.
  void loadLayout();

  std::shared_ptr<ui::Label> messageRemindTitleLabel_, voiceTitleLabel_, vibrateTitleLabel_;
  std::shared_ptr<ui::Switch> messageRemindSwitch_, voiceSwitch_, vibrateSwitch_;
  std::shared_ptr<ui::View> lines_[4];
};
