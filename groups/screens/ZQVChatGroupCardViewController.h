#pragma once
#include <memory>
#include <string>

#include "ui/Control.h"
#include "foundation/BaseViewController.h"
#include "ui/AlertView.h"

struct ZQVChatGroupMember;
namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui

// The card of a group member: a large round avatar over a header picture, the name, and "打电话"
// and "发消息" at the bottom. A manager looking at a member he may remove gets "移出群组" behind
// the top-right item; the user's own card opens the nickname editor from the avatar.
class ZQVChatGroupCardViewController : public BaseViewController,
                                       public ui::ActionSheetDelegate,
                                       public ui::AlertViewDelegate {
 public:
  static std::shared_ptr<ZQVChatGroupCardViewController> initWithZQVGroupMember(
      std::shared_ptr<ZQVChatGroupMember> member);

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  virtual void showNikeNameLabel();
  // Whether the signed-in user may remove this member.
  bool getGroupMember() const;
  void showNavBarRightItenm();
  void userAvatar(const std::string& address);
  // The bottom bar: "打电话" (or, for someone who is no friend, "加好友") and "发消息".
  void createContactView(bool isFriend = true);
  void contactAction(ui::Control& sender);
  virtual void call();
  void sendMSM();
  virtual void sendMsg();
  virtual void addFriend();
  void headButtonClick();
  void rightItemAction() override;
  void actionSheetClickedButtonAtIndex(ui::ActionSheet& sheet, int buttonIndex) override;
  void killMemberButtonClick();
  void alertViewClickedButtonAtIndex(ui::AlertView& alert, int buttonIndex) override;
  void leftBackNavBar() override;

  const std::shared_ptr<ZQVChatGroupMember>& member() const { return member_; }
  bool haveKillMemberAction() const { return haveKillMemberAction_; }
  void setHaveKillMemberAction(bool on) { haveKillMemberAction_ = on; }
  const std::shared_ptr<ui::Label>& nikeNameLabel() const { return nikeNameLabel_; }
  const std::shared_ptr<ui::Button>& headButton() const { return headButton_; }
  const std::shared_ptr<ui::View>& contactBar() const { return contactBar_; }
  const std::shared_ptr<ui::Button>& moreButton() const { return moreButton_; }
  const std::shared_ptr<ui::ActionSheet>& memberMenu() const { return memberMenu_; }

 protected:
  // For cards made by a derived class: the member shown (an empty one when null).
  void setCardMember(std::shared_ptr<ZQVChatGroupMember> member);

 private:
  std::shared_ptr<ZQVChatGroupMember> member_;
  bool haveKillMemberAction_ = true;
  bool removing_ = false;
  std::shared_ptr<ui::View> bgview_, topBgView_, headbgview_, headImageView_;
  std::shared_ptr<ui::ImageView> groupUserBgImageView_;
  std::shared_ptr<ui::Label> nikeNameLabel_;
  std::shared_ptr<ui::Button> headButton_;
  std::shared_ptr<ui::Button> moreButton_;
  std::shared_ptr<ui::View> contactBar_;
  std::shared_ptr<ui::ActionSheet> memberMenu_;
  std::shared_ptr<ui::AlertView> removeAlert_;
};
