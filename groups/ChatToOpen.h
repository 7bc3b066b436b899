#pragma once
#include <string>

// The chat a screen opens, with everything the chat screen is made with. Every screen of groups/
// and contacts/ that opens a chat fills one of these and hands it to the app's chat opener
// (`GroupsHooks::chatViewController`).
//   Plain  one to one: title, the partner's name and avatar.
//   Class  one to one in a class: as Plain, plus the sender's name and the class context, which
//          travels with every message as the class extension.
//   Group  a group: title; for a class group also the sender's name and `classId`, from which the
//          class extension of the group is made.
struct ChatToOpen {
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

  friend bool operator==(const ChatToOpen&, const ChatToOpen&) = default;
};
