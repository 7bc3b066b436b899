#pragma once
#include <functional>
#include <memory>
#include <string>

#include "foundation/ZQVShareFinishReceiver.h"

namespace ui {
class NavigationController;
class View;
class ViewController;
}  // namespace ui

// The conversation list the home-school tab embeds, as the tab sees it. The messaging screens
// implement it; notices never include them.
class ZQVHomeSchoolChatList {
 public:
  virtual ~ZQVHomeSchoolChatList() = default;
  virtual std::shared_ptr<ui::View> listView() = 0;
  // Registers the list for the messaging kit's events; repeated calls leave one registration.
  virtual void registerNotifications() = 0;
  // The navigation controller onto which the list pushes what it opens.
  virtual void setParentNav(const std::shared_ptr<ui::NavigationController>& navigation) = 0;
  virtual void listWillAppear(bool animated) = 0;
};

// What the notice screens need of the layers above them, registered once at start-up by the app.
// Members left empty answer nothing and do nothing.
struct NoticesHooks {
  // Makes the conversation list.
  std::function<std::shared_ptr<ZQVHomeSchoolChatList>()> makeChatList;
  // Shows the share panel for a sharing screen.
  ZQVShowShareList showShareList;
  // Makes the list of the user's groups ("群聊天"), and asks a made one to reload.
  std::function<std::shared_ptr<ui::ViewController>()> makeGroupList;
  std::function<void(const std::shared_ptr<ui::ViewController>& groupList)> reloadGroupList;
  // Sends a group bulletin as the command "group_notice" (action "205") to the group `chatter`;
  // true when the messaging kit took it.
  std::function<bool(const std::string& chatter, const std::string& title, const std::string& content,
                     const std::string& sendName, const std::string& groupName, const std::string& noticeid)>
      sendGroupNotice;
  // Makes the root screen of the class address book ("班通讯录").
  std::function<std::shared_ptr<ui::ViewController>()> makeAddressBook;
};

void setNoticesHooks(NoticesHooks hooks);
const NoticesHooks& noticesHooks();
