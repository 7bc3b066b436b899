#include "notices/screens/ZQVGroupNoificationView.h"

#include "notices/ZQVNotificationModel.h"
#include "notices/screens/ZQVNotificationDetailsView.h"
#include "sys/Html.h"

std::shared_ptr<ZQVGroupNoificationView> ZQVGroupNoificationView::initWithFrame(const ui::Rect& frame,
                                                                                const ZQVGroupNoticeModel& model) {
  auto view = std::shared_ptr<ZQVGroupNoificationView>(new ZQVGroupNoificationView(frame));
  view->dataModel_ = model;
  // Drawn as a class notice is: a recipients line under the title (a two-line title pushes it
  // down), the author and the time below.
  auto shown = std::make_shared<ZQVNotificationModel>();
  shown->pushType = std::string(1, '1');
  shown->title = model.title;
  shown->className = model.groupNames.empty() ? model.groupName : model.groupNames;
  shown->sendRealName = model.sendName;
  shown->sendTime = model.sendTime;
  shown->content = sys::htmlEscape(model.content);
  view->body_ = ZQVNotificationDetailsView::initWithFrame(view->bounds(), shown, ZQVNotificationDetailsView::Page::Bulletin);
  view->addSubview(view->body_);
  return view;
}
