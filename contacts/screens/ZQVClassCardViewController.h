#pragma once
#include <memory>
#include <string>
#include <vector>

#include "foundation/BaseViewController.h"
#include "groups/ZQVClassMemberModel.h"

namespace ui {
class Button;
class Control;
class ImageView;
class Label;
}  // namespace ui

// The card of one person of a class address list: a large head with the avatar and the name (a
// parent named by the child's name and the relation, "李小明爸爸"), a teacher's subjects, and at the
// bottom either a contact bar ("打电话" for a friend or "加好友", and "发消息") or an SMS invitation
// for someone not on the chat service, or a pupil without bound parents.
class ZQVClassCardViewController : public BaseViewController {
 public:
  enum ContactCode { kCallCode = 0, kMessageCode = 1, kAddFriendCode = 3 };

  static std::shared_ptr<ZQVClassCardViewController> initWithClassMember(const ZQVClassMember& member);
  ZQVClassCardViewController();

  void setRealName(const std::string& name) { realName_ = name; }
  const std::string& realName() const { return realName_; }
  void setBindZazarir(bool bound) { bindZazarir_ = bound; }
  bool bindZazarir() const { return bindZazarir_; }
  const ZQVClassMember& member() const { return member_; }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void contactAction(ui::Control& sender);
  void inviteBrnAction();
  // The head area's height on a screen of that width and height.
  static double headHeightForWidth(double width, double screenHeight);
  // The name the card shows and titles a chat with.
  std::string displayName() const;

  const std::shared_ptr<ui::View>& headbgview() const { return headbgview_; }
  const std::shared_ptr<ui::ImageView>& groupUserBgImageView() const { return groupUserBgImageView_; }
  const std::shared_ptr<ui::Label>& nikeNameLabel() const { return nikeNameLabel_; }
  const std::shared_ptr<ui::View>& subjectbgview() const { return subjectbgview_; }
  const std::shared_ptr<ui::Label>& subjectLabel() const { return subjectLabel_; }
  const std::shared_ptr<ui::Button>& inviteBtn() const { return inviteBtn_; }
  // The bar of the last appearance (null when none shows) and its buttons, left to right.
  const std::shared_ptr<ui::View>& contactBar() const { return contactBar_; }
  const std::vector<std::shared_ptr<ui::Button>>& contactButtons() const { return contactButtons_; }

 private:
  void buildBackControl();
  void drawAvatar();
  void showSubjects();
  void showBottom();
  void sendMessage();
  void callMember();
  void addFriend();

  ZQVClassMember member_;
  std::string realName_;
  bool bindZazarir_ = true;
  std::shared_ptr<ui::View> bgView_, topBgView_, headbgview_, subjectbgview_, line1_, line2_, contactBar_;
  std::shared_ptr<ui::ImageView> groupUserBgImageView_, headImageView_, avatarView_;
  std::shared_ptr<ui::Label> nikeNameLabel_, subjectTitleLabel_, subjectLabel_;
  std::shared_ptr<ui::Button> headButton_, inviteBtn_;
  std::vector<std::shared_ptr<ui::Button>> contactButtons_;
};
