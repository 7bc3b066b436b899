/*
 * Builds and fills a feed table cell that tells a parent how many wrong questions a child still
 * has to correct. The constructor creates the views once with provisional positions, and
 * showCellWithModel rewrites the texts and lays the card out again for each item.
 * cellHeightWithModel measures the same text without needing a cell, so row height and layout
 * follow one source. A tap runs from the button view through buttonViewClick to the delegate.
 */
#include "studyfeed/cards/ZQVWrongRemindTableViewCell.h"

#include "foundation/SmallViews.h"
#include "studyfeed/cards/FeedCardParts.h"
#include "studyfeed/cards/FeedCardStyle.h"
#include "studyfeed/cards/ZQVBottomButtonView.h"
#include "studyfeed/feed/ZQVStudyDynamicModel.h"

namespace wrong_remind_cell_detail {
// Both the row height and the label frame come from this one measurement. A change to the width or
// the text builder therefore moves them together, while measuring separately in one place would
// let them drift apart.
ui::Size measuredText(const ZQVStudyDynamicModel& item) {
  return ZQVCustomExtraUI::attributedText(ZQVWrongRemindTableViewCell::cellContentStringModel(item),
                                          {feedcard::screenWidth() - 60, 500});
}
}  // namespace wrong_remind_cell_detail

ZQVWrongRemindTableViewCell::ZQVWrongRemindTableViewCell(ui::TableViewCellStyle style,
                                                         const std::string& reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier) {
  setBackgroundColor(ui::Color::clear());
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  initElements();
}

void ZQVWrongRemindTableViewCell::initElements() {
  dateLabel_ = feedcard::makeDateLabel();
  contentView()->addSubview(dateLabel_);
  bgView_ = feedcard::makeCardBox(3);
  contentView()->addSubview(bgView_);
  // The card's own width sizes its children, so the card box has to exist before them.
  const double width = bgView_->frame().width();
  titleLabel_ = feedcard::makeLabel(feedcard::font(20, 20, 19, 19), feedcard::grey(51));
  titleLabel_->setText("错题订正提醒");
  titleLabel_->setFrame({15, 20, 200, 21});
  bgView_->addSubview(titleLabel_);
  line_ = std::make_shared<ui::View>(ui::Rect{0, 56, width, 0.5});
  line_->setBackgroundColor(feedcard::grey(204));
  bgView_->addSubview(line_);
  remindLabel_ = feedcard::makeLabel(feedcard::font(15, 15, 14, 14), feedcard::grey(120), 0);
  remindLabel_->setFrame({15, 76.5, width - 30, 20});
  bgView_->addSubview(remindLabel_);
  addDashLine(feedcard::bottomOf(*remindLabel_) + 20);
  buttonView_ = std::make_shared<ZQVBottomButtonView>(ui::Rect{0, feedcard::bottomOf(*remindLabel_) + 20, width, 64});
  // The handler holds the cell by plain pointer, so the button view must not outlive the cell.
  buttonView_->addTarget([this] { buttonViewClick(); });
  bgView_->addSubview(buttonView_);
}

void ZQVWrongRemindTableViewCell::addDashLine(double y) {
  feedcard::placeDashLine(dashLine_, *contentView(), y, feedcard::screenWidth() - 30);
}

// Two paragraphs, split by the newline after the count sentence. The name and the count go in as
// they stand. Fonts and line spacing here also decide the measured height.
ui::AttributedString ZQVWrongRemindTableViewCell::cellContentStringModel(const ZQVStudyDynamicModel& item) {
  const ui::Font big = feedcard::font(15, 15, 14, 14);
  const ui::Font small = feedcard::font(14, 14, 13, 13);
  const ui::Color grey = feedcard::grey(120);
  const ui::Color green = feedcard::rgb(116, 175, 5);
  ui::AttributedString text;
  text.lineSpacing = 5;
  text.append(feedcard::run(item.studentName, feedcard::font(17, 17, 16, 16), feedcard::grey(51)));
  text.append(feedcard::run(" 累计已有", big, grey));
  text.append(feedcard::run(item.unrevisedWrongQuesCnt, big, feedcard::rgb(245, 166, 35)));
  text.append(feedcard::run("道 错题没有订正了，温故才能知新。\n", big, grey));
  text.append(feedcard::run("请督促孩子使用", small, grey));
  text.append(feedcard::run("电脑", small, green));
  text.append(feedcard::run("登录", small, grey));
  text.append(feedcard::run("岚舟网错题本", small, green));
  text.append(feedcard::run("订正。", small, grey));
  return text;
}

double ZQVWrongRemindTableViewCell::cellHeightWithModel(const ZQVStudyDynamicModel& item) {
  // Inside the card 76.5 above the text, a gap of 20 and the 64 high button make 160.5; the other
  // 43.5 of the 204 lies outside the card. A text 40 high gives a card of 200.5 and a row of 244.
  return wrong_remind_cell_detail::measuredText(item).height + 204;
}

void ZQVWrongRemindTableViewCell::showCellWithModel(const std::shared_ptr<ZQVStudyDynamicModel>& item) {
  // Without an item the cell keeps what it showed before.
  if (!item) return;
  dateLabel_->setText(feedcard::sendDate(item->sendTime));
  const ui::Size size = wrong_remind_cell_detail::measuredText(*item);
  remindLabel_->setAttributedText(cellContentStringModel(*item));
  remindLabel_->setFrame({15, 76.5, size.width, size.height});
  addDashLine(feedcard::bottomOf(*remindLabel_) + 20);
  buttonView_->setButtonStyleWithType(11);
  buttonView_->setFrame({0, feedcard::bottomOf(*remindLabel_) + 20, bgView_->frame().width(), 64});
  // This comes last because each position builds on the one before: label, then button, then card
  // height.
  feedcard::setHeight(*bgView_, feedcard::bottomOf(*buttonView_));
}

void ZQVWrongRemindTableViewCell::buttonViewClick() {
  // The lock keeps the delegate alive during the call; if it is already gone, the tap does
  // nothing. The 11 is the same code that showCellWithModel gives the button view as its style.
  if (auto delegate = delegate_.lock()) delegate->wrongRemindTableViewCell(*this, 11);
}
