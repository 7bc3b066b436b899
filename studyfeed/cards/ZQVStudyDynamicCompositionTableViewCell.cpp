/*
 * Puts together a composition homework card in a finished or an unfinished form, fixed by a
 * constructor flag. Showing a finished model stacks summary, score block and button under the
 * title, each placed from the bottom of the one before, while an unfinished model gets the card
 * frame and the reminder. The static height methods add up the same parts. A tap on the button
 * goes through buttonViewClick to the delegate.
 */
#include "studyfeed/cards/ZQVStudyDynamicCompositionTableViewCell.h"

#include "foundation/SmallViews.h"
#include "studyfeed/cards/FeedCardStyle.h"
#include "studyfeed/cards/ZQVBottomButtonView.h"
#include "studyfeed/cards/ZQVContentAbstractView.h"
#include "studyfeed/cards/ZQVSpokenScoreView.h"
#include "studyfeed/cards/ZQVStudyDynamicTitleView.h"
#include "studyfeed/feed/ZQVStudyDynamicModel.h"

std::shared_ptr<ZQVStudyDynamicCompositionTableViewCell> ZQVStudyDynamicCompositionTableViewCell::initWithStyle(
    ui::TableViewCellStyle style, const std::string& reuseIdentifier) {
  return std::make_shared<ZQVStudyDynamicCompositionTableViewCell>(style, reuseIdentifier, false);
}

std::shared_ptr<ZQVStudyDynamicCompositionTableViewCell>
ZQVStudyDynamicCompositionTableViewCell::initUnfinishedWithStyle(ui::TableViewCellStyle style,
                                                                 const std::string& reuseIdentifier) {
  return std::make_shared<ZQVStudyDynamicCompositionTableViewCell>(style, reuseIdentifier, true);
}

ZQVStudyDynamicCompositionTableViewCell::ZQVStudyDynamicCompositionTableViewCell(ui::TableViewCellStyle style,
                                                                                 const std::string& reuseIdentifier,
                                                                                 bool unfinished)
    : StudyDynamicCardCell(style, reuseIdentifier) {
  const double width = cardWidth();
  abstractView_ = std::make_shared<ZQVContentAbstractView>(ui::Rect{0, 100.5, width, 100});
  bgView_->addSubview(abstractView_);
  dashLine2_ = std::make_shared<ZQVDashedLine>(ui::Rect{15, feedcard::bottomOf(*abstractView_), width - 30, 0.5});
  dashLine2_->setBackgroundColor(ui::Color::clear());
  bgView_->addSubview(dashLine2_);
  if (unfinished) {
    abstractView_->setHidden(true);
    dashLine2_->setHidden(true);
    addLateReminder();
    // Leaves scoreView_ and buttonView_ null; showCellDataModel checks scoreView_ to refuse an
    // unfinished cell.
    return;
  }
  scoreView_ = std::make_shared<ZQVSpokenScoreView>(ui::Rect{0, feedcard::bottomOf(*abstractView_), width, 100});
  bgView_->addSubview(scoreView_);
  buttonView_ = std::make_shared<ZQVBottomButtonView>(ui::Rect{0, feedcard::bottomOf(*scoreView_), width, 64});
  // The raw this keeps the button's handler from owning the cell that owns the button.
  buttonView_->addTarget([this] { buttonViewClick(); });
  bgView_->addSubview(buttonView_);
}

void ZQVStudyDynamicCompositionTableViewCell::showCellDataModel(const std::shared_ptr<ZQVStudyDynamicModel>& item) {
  if (!item || !scoreView_) return;
  showCardFrame(*item);
  const double width = cardWidth();
  abstractView_->showAbstractWithModel(*item);
  // Placed after showCardFrame and after the summary is filled, as the next parts hang from its
  // bottom edge.
  feedcard::moveTo(*abstractView_, 0, feedcard::bottomOf(*titelView_));
  dashLine2_->setFrame({15, feedcard::bottomOf(*abstractView_), width - 30, 0.5});
  // The width has to be set before the model is shown, because the score view reads it for the
  // teacher's area. The button follows afterwards, since the score view sets its own height.
  scoreView_->setFrame({0, feedcard::bottomOf(*abstractView_), width, ZQVSpokenScoreView::viewHeightModel(*item)});
  scoreView_->showScoreViewWithModel(*item);
  buttonView_->setFrame({0, feedcard::bottomOf(*scoreView_), width, 64});
  buttonView_->setHidden(false);
  buttonView_->setButtonStyleWithType(30);
  // The card is the cell without the 44 outside it. With a title of 100, a summary of 80 and a
  // score block of 120, the cell is 408 and the card 364.
  feedcard::setHeight(*bgView_, cellHeightModel(*item) - 44);
  placeDashLine(feedcard::bottomOf(*scoreView_));
}

void ZQVStudyDynamicCompositionTableViewCell::showCellDataUnfinishedModel(
    const std::shared_ptr<ZQVStudyDynamicModel>& item) {
  // Does nothing on a null item or when the cell has no reminder label.
  if (!item || !remindLabel_) return;
  showCardFrame(*item);
  placeLateReminder(*item);
}

double ZQVStudyDynamicCompositionTableViewCell::cellHeightModel(const ZQVStudyDynamicModel& item) {
  return 44 + ZQVStudyDynamicTitleView::viewHeightModel(item) + ZQVContentAbstractView::viewHeightModel(item) +
         ZQVSpokenScoreView::viewHeightModel(item) + 64;
}

double ZQVStudyDynamicCompositionTableViewCell::cellHeightUnfinishedModel(const ZQVStudyDynamicModel& item) {
  // The 86 stands in place of summary, score block and button: a title of 100 gives 230.
  return 44 + ZQVStudyDynamicTitleView::viewHeightModel(item) + 86;
}

void ZQVStudyDynamicCompositionTableViewCell::buttonViewClick() {
  // If the delegate is already gone, the tap is dropped.
  if (auto delegate = delegate_.lock()) delegate->studyDynamicCompositionTableViewCell(*this, 30);
}
