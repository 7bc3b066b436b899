#pragma once
#include <memory>
#include <string>
#include <vector>

#include "notices/ZQVGroupNoticeModel.h"

// The signed-in user's group bulletins: the received-bulletin table and the group summary table of
// the group-bulletin database, with a cached sum of the groups' unread counts kept per user. Each
// operation holds the database for its whole length, so the main loop and the send queue never
// interleave. Without a signed-in user every operation does nothing and answers its empty result.
class ZQVOperationGroupNotice {
 public:
  using Notice = std::shared_ptr<ZQVGroupNoticeModel>;
  using Notices = std::vector<Notice>;

  // Stores the bulletin (replacing the one of the same notice id in its group) and sets its
  // group's summary row to the group's unread sum. Nothing is stored when the look for the stored
  // bulletin fails, and a summary row keeps its sum when the group's sum cannot be read.
  static void addReceiveModelToDB(const ZQVGroupNoticeModel& notice);
  // Deletes the bulletin; the group's summary row takes the newest remaining bulletin's name and
  // time and the group's unread sum.
  static void deleteReceiveItem(const ZQVGroupNoticeModel& notice);
  // The signed-in user's unread sum over the summary rows; 0 without a user.
  static long long countReceiveSession();
  // A page of 10 of all groups, or of the bulletin's group, newest first.
  static Notices getReceiveNotificatioDBItem(long start);
  static Notices getReceiveClassNotificatioDB(const ZQVGroupNoticeModel& notice, long start);
  // Bulletins whose group names or title hold the key.
  static Notices searchKey(const std::string& key);
  // Per summary row, newest first: the group's newest bulletin with the row's unread count and time.
  static Notices getSessionArr();
  static Notices searchSessionKey(const std::string& key);
};
