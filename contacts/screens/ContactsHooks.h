#pragma once
#include <functional>
#include <memory>

namespace ui {
class ViewController;
}  // namespace ui

// What the contacts screens need of the app: the add-child screen (of the given page type),
// registered at start-up. An empty maker opens nothing. Chats open through the groups' chat opener.
struct ContactsHooks {
  std::function<std::shared_ptr<ui::ViewController>(int pageType)> makeAddChild;
};

void setContactsHooks(ContactsHooks hooks);
const ContactsHooks& contactsHooks();
