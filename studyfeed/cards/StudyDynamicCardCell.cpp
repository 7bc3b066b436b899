/*
 * Builds the common frame of a homework card once and refits it for each item. The constructor
 * makes the views with provisional heights; showCardFrame() then sets the title's height and moves
 * the hairline, and the separator and late reminder are placed relative to that. A reused cell
 * therefore needs showCardFrame() before placeLateReminder().
 */
#include "studyfeed/cards/StudyDynamicCardCell.h"

#include "foundation/SmallViews.h"
#include "studyfeed/cards/FeedCardParts.h"
#include "studyfeed/cards/FeedCardStyle.h"
#include "studyfeed/cards/ZQVStudyDynamicTitleView.h"
#include "studyfeed/feed/ZQVStudyDynamicModel.h"

StudyDynamicCardCell::StudyDynamicCardCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier) {
  setBackgroundColor(ui::Color::clear());
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  dateLabel_ = feedcard::makeDateLabel();
  contentView()->addSubview(dateLabel_);
  bgView_ = feedcard::makeCardBox(5);
  contentView()->addSubview(bgView_);
  titelView_ = std::make_shared<ZQVStudyDynamicTitleView>(ui::Rect{0, 0, cardWidth(), 100});
  bgView_->addSubview(titelView_);
  line_ = std::make_shared<ui::View>(ui::Rect{0, 100, cardWidth(), 0.5});
  line_->setBackgroundColor(feedcard::grey(204));
  bgView_->addSubview(line_);
}

// Reads the box's frame, so `bgView_` must exist before the first call; the constructor makes it
// ahead of the title and line.
double StudyDynamicCardCell::cardWidth() const { return bgView_->frame().width(); }

void StudyDynamicCardCell::showCardFrame(const ZQVStudyDynamicModel& item, bool withTime) {
  dateLabel_->setText(feedcard::sendDate(item.sendTime));
  titelView_->showTitleViewModel(item);
  feedcard::setHeight(*titelView_, withTime ? ZQVStudyDynamicTitleView::viewHeightModel(item)
                                            : ZQVStudyDynamicTitleView::viewHeightNoTimeModel(item));
  // Comes after the title's new height, from which the line takes its position.
  line_->setFrame({0, feedcard::bottomOf(*titelView_), cardWidth(), 0.5});
}

void StudyDynamicCardCell::placeDashLine(double y) {
  // The separator goes into the content view, not the box, so the helper adds the box's offset to
  // `y`.
  feedcard::placeDashLine(dashLine_, *contentView(), y, cardWidth());
  // These cards' perforation is drawn on white.
  dashLine_->setBackgroundColor(ui::Color::white());
  dashLine_->setHidden(false);
}

void StudyDynamicCardCell::addLateReminder() {
  // The box is 30 narrower than the screen, and 15 is kept free on either side within it.
  const double textWidth = feedcard::screenWidth() - 60;
  const ui::Font font = feedcard::font(15, 15, 14, 14);
  remindLabel_ = feedcard::makeLabel(font, feedcard::grey(51));
  ui::AttributedString statement;
  statement.append(feedcard::run("本次作业", font, feedcard::grey(51)));
  statement.append(feedcard::run(" 未能按时完成", font, feedcard::rgb(255, 121, 104)));
  remindLabel_->setAttributedText(statement);
  remindLabel_->setFrame({15, feedcard::bottomOf(*line_) + 20, textWidth, 15});
  bgView_->addSubview(remindLabel_);
  remindLabel1_ = feedcard::makeLabel(feedcard::font(14, 14, 13, 13), feedcard::grey(166));
  remindLabel1_->setText("下次请督促孩子按时完成作业");
  remindLabel1_->setFrame({15, feedcard::bottomOf(*remindLabel_) + 10, textWidth, 15});
  bgView_->addSubview(remindLabel1_);
}

void StudyDynamicCardCell::placeLateReminder(const ZQVStudyDynamicModel& item) {
  // Cells that never called addLateReminder() have no labels to move.
  if (!remindLabel_) return;
  feedcard::moveTo(*remindLabel_, 15, feedcard::bottomOf(*line_) + 20);
  feedcard::moveTo(*remindLabel1_, 15, feedcard::bottomOf(*remindLabel_) + 10);
  // With title height H the line ends at H + 0.5, the first label at H + 35.5 and the second at H
  // + 60.5, so 86 leaves 25.5 below. This counts on the title being shown with its time line.
  feedcard::setHeight(*bgView_, ZQVStudyDynamicTitleView::viewHeightModel(item) + 86);
}
