/*
 * Stacks a title, a summary and one button strip inside bgView_ for a composition row of the feed.
 * The constructor gives the views starting frames, and showCellDataModel then fills and places
 * them for each item. cellHeightModel has to add up the same pieces, because the card's own height
 * is derived from it.
 */
#include "studyfeed/cards/ZQVStudyDynamicIndeCompoTableViewCell.h"

#include "studyfeed/cards/FeedCardStyle.h"
#include "studyfeed/cards/ZQVBottomButtonView.h"
#include "studyfeed/cards/ZQVContentAbstractView.h"
#include "studyfeed/cards/ZQVStudyDynamicTitleView.h"
#include "studyfeed/feed/ZQVStudyDynamicModel.h"

ZQVStudyDynamicIndeCompoTableViewCell::ZQVStudyDynamicIndeCompoTableViewCell(ui::TableViewCellStyle style,
                                                                             const std::string& reuseIdentifier)
    : StudyDynamicCardCell(style, reuseIdentifier) {
  const double width = cardWidth();
  abstractView_ = std::make_shared<ZQVContentAbstractView>(ui::Rect{0, 100.5, width, 100});
  bgView_->addSubview(abstractView_);
  buttonView_ = std::make_shared<ZQVBottomButtonView>(ui::Rect{0, feedcard::bottomOf(*abstractView_), width, 64});
  // Captures plain this: a shared pointer to the cell would close an ownership cycle through
  // buttonView_.
  buttonView_->addTarget([this] { buttonViewClick(); });
  bgView_->addSubview(buttonView_);
}

void ZQVStudyDynamicIndeCompoTableViewCell::showCellDataModel(const std::shared_ptr<ZQVStudyDynamicModel>& item) {
  if (!item) return;
  showCardFrame(*item, false);
  const double width = cardWidth();
  // The summary is filled and moved before its bottom edge is read; otherwise the button and
  // dashed line would sit at the previous item's edge.
  abstractView_->showAbstractWithModel(*item);
  feedcard::moveTo(*abstractView_, 0, feedcard::bottomOf(*titelView_));
  buttonView_->setFrame({0, feedcard::bottomOf(*abstractView_), width, 64});
  buttonView_->setHidden(false);
  buttonView_->setButtonStyleWithType(30);
  feedcard::setHeight(*bgView_, cellHeightModel(*item) - 44);
  placeDashLine(feedcard::bottomOf(*abstractView_));
}

// 44 is the part of the row outside the card and 64 is the button strip. With a title of 86 and a
// summary of 80 the row is 274 and the card 230.
double ZQVStudyDynamicIndeCompoTableViewCell::cellHeightModel(const ZQVStudyDynamicModel& item) {
  return 44 + ZQVStudyDynamicTitleView::viewHeightNoTimeModel(item) + ZQVContentAbstractView::viewHeightModel(item) + 64;
}

void ZQVStudyDynamicIndeCompoTableViewCell::buttonViewClick() {
  if (auto delegate = delegate_.lock()) delegate->studyDynamicIndeCompoTableViewCell(*this, 30);
}
