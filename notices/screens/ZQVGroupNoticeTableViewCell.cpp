/*
 * The constructor creates the subviews once, and cellShowModel fills them for a notice. Since a
 * cell can be reused for another notice, cellShowModel sets the texts, the title's width and the
 * dot's visibility anew each time. The dot's place depends on the title's measured width, so the
 * title has to be laid out first.
 */
#include "notices/screens/ZQVGroupNoticeTableViewCell.h"

#include <algorithm>

#include "foundation/ZQVCustomExtra.h"
#include "foundation/ZQVCustomExtraUI.h"
#include "notices/ZQVGroupNoticeModel.h"
#include "sys/Device.h"
#include "ui/Label.h"

ZQVGroupNoticeTableViewCell::ZQVGroupNoticeTableViewCell(const std::string& reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, reuseIdentifier) {
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  setBackgroundColor(ui::Color::white());
  const double width = sys::Device::screenWidth();
  // The height is set here because cellShowModel keeps the frame's height and renews just the
  // width.
  setFrame(ui::Rect(0, 0, width, kHeight));
  titleLabel_ = std::make_shared<ui::Label>(ui::Rect(10, 8, width - kTitleInset, 21));
  titleLabel_->setFont(ui::Font::systemFont(19));
  readIocnView_ = std::make_shared<ui::View>(ui::Rect(10, 13, 10, 10));
  timeLabel_ = std::make_shared<ui::Label>(ui::Rect(width - 90, 8, 80, 21));
  timeLabel_->setFont(ui::Font::systemFont(12));
  timeLabel_->setTextAlignment(ui::TextAlignment::Right);
  contentLabel_ = std::make_shared<ui::Label>(ui::Rect(10, 31, width - 20, 30));
  contentLabel_->setFont(ui::Font::systemFont(12));
  bottomLine_ = std::make_shared<ui::View>();
  for (const auto& part : {std::static_pointer_cast<ui::View>(titleLabel_), readIocnView_,
                           std::static_pointer_cast<ui::View>(timeLabel_), std::static_pointer_cast<ui::View>(contentLabel_),
                           bottomLine_}) {
    contentView()->addSubview(part);
  }
}

void ZQVGroupNoticeTableViewCell::cellShowModel(const ZQVGroupNoticeModel& model) {
  const double width = sys::Device::screenWidth();
  setFrame(ui::Rect(0, 0, width, frame().height()));
  const double height = frame().height();

  titleLabel_->setTextColor(ui::Color::rgb256(19, 19, 19));
  titleLabel_->setText(model.title);
  const ui::Size fitted = ZQVCustomExtraUI::adjustWithFont(ui::Font::systemFont(19), model.title,
                                                           ui::Size{std::max(0.0, width - kTitleInset), 100});
  const ui::Rect title = titleLabel_->frame();
  // The label shrinks to its text but stops at the room left. On a width of 320 the limit is 320 -
  // 95 = 225, so a title measuring 100 gets 100 and one measuring 300 gets 225.
  titleLabel_->setFrame(ui::Rect(title.x(), title.y(), std::min(fitted.width, std::max(0.0, width - kTitleInset)), 21));

  contentLabel_->setTextColor(ui::Color::rgb256(104, 104, 104));
  contentLabel_->setText(model.content);
  contentLabel_->setNumberOfLines(2);
  contentLabel_->setLineBreakMode(ui::LineBreakMode::TruncateTail);

  timeLabel_->setTextColor(ui::Color::rgb256(160, 160, 160));
  timeLabel_->setText(ZQVCustomExtra::timeShowStr(model.sendTime));

  // Half of the dot's side of 10, which makes the square view a circle.
  readIocnView_->setCornerRadius(5);
  readIocnView_->setClipsToBounds(true);
  readIocnView_->setBackgroundColor(ui::Color::rgb256(250, 58, 48));
  // The count is text, and just the exact string "0" hides the dot; an empty string would show it.
  readIocnView_->setHidden(model.unreadCount == "0");
  const ui::Rect dot = readIocnView_->frame();
  // A title 100 wide ends at 10 + 100 = 110, so the dot starts at 112.
  readIocnView_->setFrame(ui::Rect(titleLabel_->frame().maxX() + 2, dot.y(), dot.width(), dot.height()));

  bottomLine_->setFrame(ui::Rect(10, height - 0.5, width, 0.5));
  bottomLine_->setBackgroundColor(ui::Color::rgb256(204, 204, 204));
}
