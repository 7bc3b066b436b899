#pragma once
#include <memory>
#include <string>

#include "foundation/ZQVCustomExtra.h"
#include "notices/ZQVNotificationModel.h"
#include "notices/ZQVOperationNotificatio.h"

// Stores `count` unread notices of a kind, sent now, for the signed-in user, as the pull would.
inline void storeUnreadNotices(const std::string& kind, int count) {
  static int nextId = 5000;
  for (int i = 0; i < count; ++i) {
    auto notice = std::make_shared<ZQVNotificationModel>();
    notice->notieId = std::to_string(nextId++);
    notice->pushType = kind;
    notice->sendTime = ZQVCustomExtra::getFirstRunTime();
    notice->unreadCount = "1";
    ZQVOperationNotificatio::addReceiveModelToDB(notice);
  }
}
