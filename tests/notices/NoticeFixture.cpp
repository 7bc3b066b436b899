#include "NoticeFixture.h"

#include "foundation/ZQVCustomExtra.h"
#include "sys/MainLoop.h"

std::shared_ptr<ZQVNotificationModel> NoticeFixture::notice(const std::string& id, const std::string& kind,
                                                            double daysAgo, const std::string& unread) {
  auto n = std::make_shared<ZQVNotificationModel>();
  n->notieId = id;
  n->pushType = kind;
  n->sendUserId = std::string(1, '9');  // (a literal trips a false -Wrestrict in GCC 12)
  n->title = "标题" + id;
  n->content = "内容" + id;
  n->sendTime = ZQVCustomExtra::getFirstRunTimeDate(sys::now() - daysAgo * 86400.0);
  n->unreadCount = unread;
  return n;
}
