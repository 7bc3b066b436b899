#pragma once
#include <string>

// A bulletin sent to a group, also one row of the group summary table (which uses its group, name,
// unread count and time). Every field is text and starts empty.
struct ZQVGroupNoticeModel {
  std::string noticeid;
  std::string title;
  std::string sendid;  // the sender's messaging user id
  std::string content;
  std::string sendTime;  // "yyyy-MM-dd HH:mm:ss"
  std::string groupid;   // the group's messaging id
  std::string groupName;
  std::string unreadCount;  // "1" unread, "0" read or sent
  std::string sendName;
  // The author's kept copy only: every group it went to, ids and names joined by ",".
  std::string groupids;
  std::string groupNames;

  // Writes call this before binding; texts start empty, so there is no unset field left to fill.
  void fillUp() {}
};
