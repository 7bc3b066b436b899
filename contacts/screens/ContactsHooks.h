#pragma once
#include <functional>
#include <memory>
#include <string>

namespace ui {
class ViewController;
}  // namespace ui

// A chat the contacts screens open: one to one (plain, or carrying the class it started from), or
// a class group.
struct ContactsChat {
  enum class Kind { Plain, Class, Group };
  Kind kind = Kind::Plain;
  std::string chatter;  // the person's user id or the group's messaging id
  std::string chatTitle;
  std::string otherPersonName;
  std::string otherAvatar;
  std::string fromName;
  std::string classId;
  std::string className;
  std::string fromSubTitle;
  std::string toSubTitle;
};

// What the contacts screens need of the app: the chat screen and the add-child screen (of the
// given page type), registered at start-up. An empty maker opens nothing.
struct ContactsHooks {
  std::function<std::shared_ptr<ui::ViewController>(const ContactsChat& chat)> makeChat;
  std::function<std::shared_ptr<ui::ViewController>(int pageType)> makeAddChild;
};

void setContactsHooks(ContactsHooks hooks);
const ContactsHooks& contactsHooks();
