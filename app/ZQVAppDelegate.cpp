#include "app/ZQVAppDelegate.h"

#include "accounts/ZQVLoginUserInfoModel.h"
#include "accounts/ZQVUserInformation.h"
#include "kits/ChatClient.h"
#include "sys/NotificationCenter.h"

std::shared_ptr<ZQVAppDelegate> ZQVAppDelegate::shared() {
  return std::dynamic_pointer_cast<ZQVAppDelegate>(ui::Application::shared()->delegate());
}

void ZQVAppDelegate::logOutMethod() {
  auto user = ZQVUserInformation::loginUser();
  if (!user || user->userId.empty()) return;
  ZQVUserInformation::outLogin();
  if (auto client = kits::ChatClient::sharedInstance()) client->asyncLogoff(true);
  sys::NotificationCenter::defaultCenter().post("removeBageValue");
}
