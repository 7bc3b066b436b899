#pragma once
#include <string>

// A bulletin sent to a group; the group summary table uses its group, name, unread count and time.
struct ZQVGroupNoticeModel {
  std::string noticeid;
  std::string title;
  std::string sendid;  // the sender's messaging user id
  std::string content;
  std::string sendTime;
  std::string groupid;  // the group's messaging id
  std::string groupName;
  std::string unreadCount;
  std::string sendName;
};
