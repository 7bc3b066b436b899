#pragma once
#include <memory>
#include <string>

#include "groups/screens/ZQVChatGroupCardViewController.h"

struct ZQVChatPersonModel;

// The card of one person (a friend, a chat partner, a notice's sender): the group member card with
// the person's avatar and name and, for anyone but the signed-in user, "打电话" and "发消息". It
// removes nobody and asks nobody to be a friend. The caller pushes it.
class ZQVContactCardViewController : public ZQVChatGroupCardViewController {
 public:
  static std::shared_ptr<ZQVContactCardViewController> initWithZQVChatPersonModel(
      std::shared_ptr<ZQVChatPersonModel> person);

  const std::shared_ptr<ZQVChatPersonModel>& personModel() const { return personModel_; }
  void viewDidLoad() override;
  void showNikeNameLabel() override;
  // Dials the person's number ("该成员电话号码无效" when it has no dialable digits).
  void call() override;
  // Opens the chat with the person ("该成员尚未注册聊天服务" when they have no messaging account).
  void sendMsg() override;

  const std::shared_ptr<ui::Label>& nameLabel() const { return nikeNameLabel(); }
  // The bottom bar's "发消息"; null while the card shows no bar.
  std::shared_ptr<ui::Button> messageButton() const;
  std::shared_ptr<ui::Button> callButton() const;

 private:
  std::shared_ptr<ZQVChatPersonModel> personModel_;
};
