#pragma once
#include <memory>
#include <string>

#include "contacts/screens/ZQVCommunicationUserContactView.h"
#include "foundation/BaseViewController.h"

class ZQVClassInfoModel;
class ZQVCommunicationUserInfoView;
class ZQVUserInfoModel;
namespace ui {
class Button;
class ScrollView;
}  // namespace ui

// The page of one member of a class address book: the header, the contact block ("联系方式" for a
// teacher, "家长关系" for anyone else) and one large button, "发消息" (code 1) or "邀请安装App"
// (code 2). For a pupil or parent the button hides when a parent can be chatted with from the
// block. Calls dial the number through the phone; chats open through the app's chat screen.
class ZQVCommunicationClassMemberDetailViewController : public BaseViewController,
                                                        public ZQVCommunicationUserContactViewDelegate {
 public:
  static constexpr int kChatCode = 1;
  static constexpr int kInviteCode = 2;

  // The class record is copied: the page never changes its opener's record.
  static std::shared_ptr<ZQVCommunicationClassMemberDetailViewController> initWithUserInfoModel(
      const std::shared_ptr<ZQVUserInfoModel>& model, const ZQVClassInfoModel& classInfo);
  ZQVCommunicationClassMemberDetailViewController();
  ~ZQVCommunicationClassMemberDetailViewController() override;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  int btnTag() const;
  bool btnHidden() const;
  void inviteOrChat(ui::Control& button);
  void inviteMember();
  void contactCallWithUser(const std::shared_ptr<ZQVUserInfoModel>& user) override;
  void contactChatWithBaseUser(const std::shared_ptr<ZQVUserInfoModel>& user,
                               const std::shared_ptr<ZQVUserInfoModel>& parent) override;
  void goChatViewControllerWithUser(const ZQVUserInfoModel& user);
  void goChatViewControllerWithUser(const ZQVUserInfoModel& user, const std::string& fromSubTitle,
                                    const std::string& toSubTitle, const std::string& fromConversationName,
                                    const std::string& toConversationName);

  const std::shared_ptr<ZQVUserInfoModel>& model() const { return model_; }
  const std::shared_ptr<ZQVClassInfoModel>& classInfoModel() const { return classInfoModel_; }
  const std::shared_ptr<ZQVCommunicationUserInfoView>& userInfoView() const { return userInfoView_; }
  const std::shared_ptr<ZQVCommunicationUserContactView>& userContactView() const { return userContactView_; }
  const std::shared_ptr<ui::Button>& inviteOrChatBtn() const { return inviteOrChatBtn_; }
  const std::shared_ptr<ui::ScrollView>& scrollView() const { return scrollView_; }

 private:
  void pushChat(const struct ChatToOpen& chat);

  std::shared_ptr<ZQVUserInfoModel> model_;
  std::shared_ptr<ZQVClassInfoModel> classInfoModel_;
  std::shared_ptr<ZQVCommunicationUserInfoView> userInfoView_;
  std::shared_ptr<ZQVCommunicationUserContactView> userContactView_;
  std::shared_ptr<ui::Button> inviteOrChatBtn_;
  std::shared_ptr<ui::ScrollView> scrollView_;
};
