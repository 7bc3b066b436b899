#pragma once
#include <memory>

#include "foundation/BaseViewController.h"
#include "groups/screens/AnswerViews.h"
#include "ui/Control.h"

struct ZQVChatPersonModel;
namespace ui {
class Button;
class Label;
}  // namespace ui

// "好友申请": one request waiting for an answer, with the sender (a tap opens their card), the
// message and its time, and "拒绝" / "同意". An answer shows "已处理" and goes back 2 s later.
class ZQVAddFriendDetailViewController : public BaseViewController {
 public:
  void setPerson(std::shared_ptr<ZQVChatPersonModel> person) { person_ = std::move(person); }
  const std::shared_ptr<ZQVChatPersonModel>& person() const { return person_; }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  // Tag 1 agrees, any other refuses; a second tap after an answer does nothing.
  void btnAction(ui::Control& button);
  void backViewController();
  void goPersonCard();

  const std::shared_ptr<ui::Label>& personNameLabel() const { return requester_.name; }
  const std::shared_ptr<ui::Label>& addReasonLabel() const { return addReasonLabel_; }
  const std::shared_ptr<ui::Label>& actionTimeLabel() const { return actionTimeLabel_; }
  const std::shared_ptr<ui::Button>& agreeBtn() const { return agreeBtn_; }
  const std::shared_ptr<ui::Button>& disagreeBtn() const { return disagreeBtn_; }
  const std::shared_ptr<ui::Button>& userBtn() const { return requester_.button; }

 private:
  std::shared_ptr<ZQVChatPersonModel> person_;
  bool answered_ = false;
  answer_views::RequesterStrip requester_;
  std::shared_ptr<ui::View> addDetailView_, lineView2_;
  std::shared_ptr<ui::Label> addReasonLabel_, actionTimeLabel_;
  std::shared_ptr<ui::Button> agreeBtn_, disagreeBtn_;
};
