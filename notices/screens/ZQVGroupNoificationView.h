#pragma once
#include <memory>

#include "notices/ZQVGroupNoticeModel.h"
#include "ui/View.h"

class ZQVNotificationDetailsView;

// One group bulletin at full length: the title with "通知对象:" and its groups, the author and time,
// and the content as a page whose scrolling is chained to the header (the header scrolls away
// first). The content is a member's text: it is shown as text, never as markup.
class ZQVGroupNoificationView : public ui::View {
 public:
  static std::shared_ptr<ZQVGroupNoificationView> initWithFrame(const ui::Rect& frame, const ZQVGroupNoticeModel& model);

  const ZQVGroupNoticeModel& dataModel() const { return dataModel_; }
  // The drawn parts (header, page), shared with the notice details.
  const std::shared_ptr<ZQVNotificationDetailsView>& body() const { return body_; }
  const char* className() const override { return "ZQVGroupNoificationView"; }

 private:
  using ui::View::View;
  ZQVGroupNoticeModel dataModel_;
  std::shared_ptr<ZQVNotificationDetailsView> body_;
};
