#pragma once
#include <memory>
#include <string>

#include "groups/screens/ZQVChatGroupCardViewController.h"

struct ZQVChatPersonModel;
namespace kits {
enum class ComposeResult;
}  // namespace kits

// The card of a person known only by a phone number: it asks the service who owns the number, then
// shows the owner with "打电话" and "发消息" for a friend, "加好友" and "发消息" for anyone else, or
// no bar for the user's own number. A number nobody owns gets the SMS invitation "邀请好友".
class ZQVStrangerCardViewController : public ZQVChatGroupCardViewController {
 public:
  static std::shared_ptr<ZQVStrangerCardViewController> initWithPhoneNumber(const std::string& number);

  void viewDidLoad() override;
  void fetchMobileWithPerson();
  void showNikeNameLabel() override;
  void call() override;
  void sendMsg() override;
  // Asks the owner to be a friend; a second tap while the request goes out does nothing.
  void addFriend() override;
  void changeContactTitleWithPerson(const std::shared_ptr<ZQVChatPersonModel>& person);
  void addContactClick();
  // The invitation's composer closed: "短信已发送" when it sent, else "短信未发送".
  void messageComposeViewControllerDidFinishWithResult(kits::ComposeResult result);

  const std::shared_ptr<ZQVChatPersonModel>& person() const { return person_; }
  const std::string& tempMobileNumber() const { return tempMobileNumber_; }
  const std::shared_ptr<ui::Button>& addMemberBtn() const { return addMemberBtn_; }

 private:
  std::shared_ptr<ZQVChatPersonModel> person_;
  std::string tempMobileNumber_;
  std::shared_ptr<ui::Button> addMemberBtn_;
  bool addingFriend_ = false;
};
