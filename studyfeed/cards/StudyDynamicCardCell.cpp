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

double StudyDynamicCardCell::cardWidth() const { return bgView_->frame().width(); }

void StudyDynamicCardCell::showCardFrame(const ZQVStudyDynamicModel& item, bool withTime) {
  dateLabel_->setText(feedcard::sendDate(item.sendTime));
  titelView_->showTitleViewModel(item);
  feedcard::setHeight(*titelView_, withTime ? ZQVStudyDynamicTitleView::viewHeightModel(item)
                                            : ZQVStudyDynamicTitleView::viewHeightNoTimeModel(item));
  line_->setFrame({0, feedcard::bottomOf(*titelView_), cardWidth(), 0.5});
}

void StudyDynamicCardCell::placeDashLine(double y) {
  feedcard::placeDashLine(dashLine_, *contentView(), y, cardWidth());
  dashLine_->setHidden(false);
}
