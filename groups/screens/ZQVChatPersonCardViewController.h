#pragma once
#include <memory>
#include <string>

#include "foundation/BaseViewController.h"
#include "ui/AlertView.h"

class HeadView;
namespace ui {
class Button;
class Label;
}  // namespace ui

// Told when the user asks to clear the chat's history.
class ZQVChatPersonCardViewControllerDelegate {
 public:
  virtual ~ZQVChatPersonCardViewControllerDelegate() = default;
  virtual void clearMsgAction() = 0;
};

// "聊天设置" of a one-to-one chat: the partner's avatar, name and the chat's subtitle, "清空聊天记录"
// and, only when the partner is a friend, "解除好友关系". After a removal the screen goes back to
// the nearest list the user came through.
class ZQVChatPersonCardViewController : public BaseViewController, public ui::AlertViewDelegate {
 public:
  static std::shared_ptr<ZQVChatPersonCardViewController> initWithPersonID(const std::string& userId);

  const std::string& userID() const { return userID_; }
  void setUserNameTitle(std::string text) { userNameTitle_ = std::move(text); }
  void setAvatar(std::string address) { avatar_ = std::move(address); }
  void setOtherInfo(std::string text) { otherInfo_ = std::move(text); }
  void setDelegate(std::weak_ptr<ZQVChatPersonCardViewControllerDelegate> delegate) { delegate_ = std::move(delegate); }
  // For a delegate nobody else holds (the app's adapter of the chat's clearing).
  void retainDelegate(std::shared_ptr<ZQVChatPersonCardViewControllerDelegate> delegate) {
    delegate_ = delegate;
    retainedDelegate_ = std::move(delegate);
  }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void clearMsg();
  void deleteFriendClick();
  void alertViewClickedButtonAtIndex(ui::AlertView& alert, int buttonIndex) override;

  const std::shared_ptr<ui::Label>& userNameLabel() const { return userNameLabel_; }
  const std::shared_ptr<ui::Label>& otherInfoLabel() const { return otherInfoLabel_; }
  const std::shared_ptr<ui::Button>& clearButton() const { return clearMsg_; }
  const std::shared_ptr<ui::Button>& deleteFriendButton() const { return deleteFriend_; }

 private:
  void backAfterRemoval();

  std::string userID_, userNameTitle_, avatar_, otherInfo_;
  std::weak_ptr<ZQVChatPersonCardViewControllerDelegate> delegate_;
  std::shared_ptr<ZQVChatPersonCardViewControllerDelegate> retainedDelegate_;
  std::shared_ptr<ui::View> headBackView_;
  std::shared_ptr<HeadView> headView_;
  std::shared_ptr<ui::Label> userNameLabel_, otherInfoLabel_;
  std::shared_ptr<ui::View> line1_, line2_, line3_, line4_;
  std::shared_ptr<ui::Button> clearMsg_, deleteFriend_;
  std::shared_ptr<ui::AlertView> removeAlert_;
  bool removing_ = false;
};
