#pragma once
#include <memory>
#include <string>

#include "foundation/BaseViewController.h"

struct ZQVChatPersonModel;
namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui

// The card of one person: avatar, name and phone number, and a "发消息" button that opens the
// one-to-one chat when the person uses the messaging service. The caller pushes it.
class ZQVContactCardViewController : public BaseViewController {
 public:
  static std::shared_ptr<ZQVContactCardViewController> initWithZQVChatPersonModel(
      std::shared_ptr<ZQVChatPersonModel> person);

  const std::shared_ptr<ZQVChatPersonModel>& person() const { return person_; }
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  // Opens the chat with the person (hint "该成员尚未注册聊天服务" when they have no messaging account).
  void sendMsg();

  const std::shared_ptr<ui::Label>& nameLabel() const { return nameLabel_; }
  const std::shared_ptr<ui::Button>& messageButton() const { return messageButton_; }

 private:
  std::shared_ptr<ZQVChatPersonModel> person_;
  std::shared_ptr<ui::ImageView> headImageView_;
  std::shared_ptr<ui::Label> nameLabel_;
  std::shared_ptr<ui::Label> mobileLabel_;
  std::shared_ptr<ui::Button> messageButton_;
};
