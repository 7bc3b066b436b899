#pragma once
#include <functional>
#include <memory>
#include <string>

#include "sys/JsonFwd.h"

namespace ui {
class ViewController;
}
struct ZQVChatGroupModel;
struct ZQVChatGroupMember;

// What the chat screens need of the layers above them (the class, group, person and notice
// screens), registered once at start-up by the app. Members left empty
// do nothing and open nothing.
struct MessagingHooks {
  // The detail screen of one of the signed-in user's classes.
  std::function<std::shared_ptr<ui::ViewController>(const std::string& classId)> classDetails;
  // The details of a group by its messaging id.
  std::function<std::shared_ptr<ui::ViewController>(const std::string& imGroupId)> groupDetails;
  // The card of the chat partner; `clearHistory` runs when the user asks to clear the chat there.
  std::function<std::shared_ptr<ui::ViewController>(const std::string& personId, const std::string& name,
                                                    const std::string& subTitle, const std::string& avatar,
                                                    std::function<void()> clearHistory)>
      personCard;
  // The member chooser of a group; `chosen` gets the chosen member's name.
  std::function<std::shared_ptr<ui::ViewController>(const ZQVChatGroupModel& group,
                                                    std::function<void(const std::string& name)> chosen)>
      memberChooser;
  // The signed-in user's own profile.
  std::function<std::shared_ptr<ui::ViewController>()> ownProfile;
  // The card of a group member.
  std::function<std::shared_ptr<ui::ViewController>(const std::shared_ptr<ZQVChatGroupMember>& member)>
      groupMemberCard;
  // The list screen the conversation list opens for a row kind (2, 5 to 11); null: nothing opens.
  std::function<std::shared_ptr<ui::ViewController>(int kind)> listScreen;
  // Records a named analytics event.
  std::function<void(const std::string& event)> analyticsEvent;
};

void setMessagingHooks(MessagingHooks hooks);
const MessagingHooks& messagingHooks();
