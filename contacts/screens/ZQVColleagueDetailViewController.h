#pragma once
#include <memory>
#include <string>

#include "contacts/screens/ZQVCommunicationUserContactView.h"
#include "foundation/BaseViewController.h"

class ZQVCommunicationUserInfoView;
class ZQVUserInfoModel;
namespace ui {
class Button;
class ScrollView;
}  // namespace ui

// The card of one colleague of a signed-in teacher: the header, the classes and subjects the
// colleague teaches ("任教信息", only when there are classes), "联系方式" with call and chat, and
// one wide button: "发消息" (tag 1) for a colleague on the app, else "邀请安装App" (tag 2), which
// asks the service to invite the colleague. The colleague's classes are the record's `classes`.
class ZQVColleagueDetailViewController : public BaseViewController, public ZQVCommunicationUserContactViewDelegate {
 public:
  static constexpr int kChatTag = 1;
  static constexpr int kInviteTag = 2;

  static std::shared_ptr<ZQVColleagueDetailViewController> initWithUserInfoModel(
      const std::shared_ptr<ZQVUserInfoModel>& model);
  ZQVColleagueDetailViewController();
  ~ZQVColleagueDetailViewController() override;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  void inviteOrChat(ui::Control& button);
  void inviteMember();
  void contactCallWithUser(const std::shared_ptr<ZQVUserInfoModel>& user) override;
  void contactChatWithBaseUser(const std::shared_ptr<ZQVUserInfoModel>& user,
                               const std::shared_ptr<ZQVUserInfoModel>& parent) override;
  void goChatViewControllerWithUser(const ZQVUserInfoModel& user);

  const std::shared_ptr<ZQVUserInfoModel>& model() const { return model_; }
  const std::shared_ptr<ZQVCommunicationUserInfoView>& userInfoView() const { return userInfoView_; }
  const std::shared_ptr<ZQVCommunicationUserContactView>& userContactViewForSubject() const {
    return userContactViewForSubject_;
  }
  const std::shared_ptr<ZQVCommunicationUserContactView>& userContactView() const { return userContactView_; }
  const std::shared_ptr<ui::Button>& inviteOrChatBtn() const { return inviteOrChatBtn_; }
  const std::shared_ptr<ui::ScrollView>& scrollView() const { return scrollView_; }

 private:
  std::shared_ptr<ZQVUserInfoModel> model_;
  std::shared_ptr<ZQVCommunicationUserInfoView> userInfoView_;
  std::shared_ptr<ZQVCommunicationUserContactView> userContactViewForSubject_;
  std::shared_ptr<ZQVCommunicationUserContactView> userContactView_;
  std::shared_ptr<ui::Button> inviteOrChatBtn_;
  std::shared_ptr<ui::ScrollView> scrollView_;
};
