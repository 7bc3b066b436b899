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

int NoticeFixture::drawnLines(const QImage& snapshot, const ui::Rect& area, const ui::Color& ink) {
  // A row of pixels (at 2×) is inked when any of its pixels has the text's colour; lines are runs
  // of inked rows apart by more than 2 points.
  int lines = 0, blank = 1000;
  for (double y = area.y(); y < area.maxY(); y += 0.5) {
    const bool inked = test::UiEnvironment::pixelsNear(snapshot, ui::Rect(area.x(), y, area.width(), 0.5), ink) > 0;
    if (inked && blank > 4) ++lines;
    blank = inked ? 0 : blank + 1;
  }
  return lines;
}
