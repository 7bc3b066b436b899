#pragma once
#include <memory>
#include <string>
#include <vector>

#include "notices/ZQVGroupNoticeModel.h"

// The signed-in user's received group bulletins ("groupnotificationdatabase").
class ZQVOperationGroupNotice {
 public:
  // Stores the bulletin for the signed-in user, replacing the one with the same notice and group
  // id; nothing without a signed-in user.
  static bool addReceiveModelToDB(const ZQVGroupNoticeModel& notice);
  // The signed-in user's bulletins of one group, oldest first.
  static std::vector<ZQVGroupNoticeModel> receivedNotices(const std::string& groupid);
  // The signed-in user's unread bulletins (the sum of their unread counts); 0 without a user.
  static long long countReceiveSession();
};
