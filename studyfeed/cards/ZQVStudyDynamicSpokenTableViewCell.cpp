/*
 * Builds and fills the feed row of a spoken homework, either as a result card or as an unfinished
 * card. The constructor flag decides which views are made, and the show methods use those pointers
 * to refuse a cell of the other form. A result card stacks reading, score and, for a closed
 * homework, a recommendation; an unfinished card stacks a reminder and a button. Taps end in
 * report, which passes a numeric code to the delegate.
 */
#include "studyfeed/cards/ZQVStudyDynamicSpokenTableViewCell.h"

#include "foundation/SmallViews.h"
#include "studyfeed/cards/FeedCardStyle.h"
#include "studyfeed/cards/ZQVBottomButtonView.h"
#include "studyfeed/cards/ZQVChildReadView.h"
#include "studyfeed/cards/ZQVFunctionRecommendView.h"
#include "studyfeed/cards/ZQVSpokenScoreView.h"
#include "studyfeed/cards/ZQVStudyDynamicTitleView.h"
#include "studyfeed/cards/ZQVUnfinishedView.h"
#include "studyfeed/feed/ZQVStudyDynamicModel.h"

std::shared_ptr<ZQVStudyDynamicSpokenTableViewCell> ZQVStudyDynamicSpokenTableViewCell::initWithStyle(
    ui::TableViewCellStyle style, const std::string& reuseIdentifier) {
  return std::make_shared<ZQVStudyDynamicSpokenTableViewCell>(style, reuseIdentifier, false);
}

std::shared_ptr<ZQVStudyDynamicSpokenTableViewCell> ZQVStudyDynamicSpokenTableViewCell::initUnfinishedWithStyle(
    ui::TableViewCellStyle style, const std::string& reuseIdentifier) {
  return std::make_shared<ZQVStudyDynamicSpokenTableViewCell>(style, reuseIdentifier, true);
}

ZQVStudyDynamicSpokenTableViewCell::ZQVStudyDynamicSpokenTableViewCell(ui::TableViewCellStyle style,
                                                                       const std::string& reuseIdentifier,
                                                                       bool unfinished)
    : StudyDynamicCardCell(style, reuseIdentifier) {
  const double width = cardWidth();
  // The two forms share no views made here: this branch leaves the reading, score and
  // recommendation pointers null, and the result branch leaves unfinishedView_ and buttonView_
  // null.
  if (unfinished) {
    unfinishedView_ = std::make_shared<ZQVUnfinishedView>(ui::Rect{0, 100.5, width, 10});
    // The reminder takes nothing from the item, so it is set once here and not again on each show.
    unfinishedView_->spokenHomeworkRemindText();
    bgView_->addSubview(unfinishedView_);
    buttonView_ = std::make_shared<ZQVBottomButtonView>(ui::Rect{0, feedcard::bottomOf(*unfinishedView_), width, 64});
    buttonView_->addTarget([this] { unfinishedButtonViewClick(); });
    bgView_->addSubview(buttonView_);
    return;
  }
  childReadView_ = std::make_shared<ZQVChildReadView>(ui::Rect{0, 100.5, width, 60});
  bgView_->addSubview(childReadView_);
  dashLine2_ = std::make_shared<ZQVDashedLine>(ui::Rect{15, feedcard::bottomOf(*childReadView_), width - 30, 0.5});
  dashLine2_->setBackgroundColor(ui::Color::clear());
  bgView_->addSubview(dashLine2_);
  scoreView_ = std::make_shared<ZQVSpokenScoreView>(ui::Rect{0, feedcard::bottomOf(*childReadView_), width, 100});
  bgView_->addSubview(scoreView_);
  recommendView_ = std::make_shared<ZQVFunctionRecommendView>(
      ui::Rect{0, feedcard::bottomOf(*scoreView_), width, ZQVFunctionRecommendView::viewHeightType(3)}, 3);
  // The callback holds a bare this because the cell already owns recommendView_; an owning pointer
  // would keep both alive for good.
  recommendView_->addTarget([this] { recommendButtonViewClick(); });
  bgView_->addSubview(recommendView_);
}

void ZQVStudyDynamicSpokenTableViewCell::showCellDataModel(const std::shared_ptr<ZQVStudyDynamicModel>& item,
                                                           const std::string& playingNoticeId) {
  // scoreView_ is null in an unfinished cell, so such a cell ignores the call, as it does a null
  // item.
  if (!item || !scoreView_) return;
  showCardFrame(*item);
  const double width = cardWidth();
  auto player = childReadView_->childVoiceView();
  player->setVoiceTime(item->timeLength);
  // audioPaths is optional. Passing an empty list when it is absent replaces the recordings a
  // reused cell was given for its previous item.
  player->setVoiceUrls(item->audioPaths.value_or(std::vector<std::string>{}));
  childReadView_->setNoticeId(item->noticeId);
  childReadView_->setFrame({0, feedcard::bottomOf(*titelView_), width, 60});
  childReadView_->setButtonStyleWithNoticeId(playingNoticeId);
  dashLine2_->setFrame({15, feedcard::bottomOf(*childReadView_), width - 30, 0.5});
  scoreView_->setFrame({0, feedcard::bottomOf(*childReadView_), width, ZQVSpokenScoreView::viewHeightModel(*item)});
  scoreView_->showScoreViewWithModel(*item);
  scoreView_->setButtonStyleWithNoticeId(playingNoticeId);
  // cellHeightModel makes the same test for "3". If the two drifted apart, the recommendation
  // would be cut off or an empty gap would be left.
  const bool closed = item->learningDynaType == "3";
  if (closed) {
    // Placed only after scoreView_ has its new frame, since the height of the score block depends
    // on the item.
    recommendView_->setFrame(
        {0, feedcard::bottomOf(*scoreView_), width, ZQVFunctionRecommendView::viewHeightType(3)});
    placeDashLine(feedcard::bottomOf(*scoreView_));
  } else if (dashLine_) {
    // The constructor places no dashed line, so the pointer is checked first; a cell reused after
    // a closed homework has one that must disappear.
    dashLine_->setHidden(true);
  }
  // Set for both outcomes, because a reused cell may arrive with the recommendation either shown
  // or hidden.
  recommendView_->setHidden(!closed);
  feedcard::setHeight(*bgView_, cellHeightModel(*item) - 44);
}

void ZQVStudyDynamicSpokenTableViewCell::showCellDataUnfinishedModel(const std::shared_ptr<ZQVStudyDynamicModel>& item) {
  if (!item || !unfinishedView_) return;
  showCardFrame(*item);
  const double width = cardWidth();
  // Starts 0.5 below the top of line_ so that the line is not covered; cellHeightUnfinishedModel
  // adds the same 0.5.
  unfinishedView_->setFrame(
      {0, line_->frame().y() + 0.5, unfinishedView_->frame().width(), ZQVUnfinishedView::viewHeightSpoken()});
  buttonView_->setButtonStyleWithType(21);
  buttonView_->setFrame({0, feedcard::bottomOf(*unfinishedView_), width, 64});
  buttonView_->setHidden(false);
  // The card ends where the button ends, so buttonView_ must already have its new frame here.
  feedcard::setHeight(*bgView_, feedcard::bottomOf(*buttonView_));
  placeDashLine(feedcard::bottomOf(*unfinishedView_));
}

// With a title of 108, a score block of 100 and a recommendation of 120, an open homework needs 44
// + 108 + 60 + 100 = 312 and a closed one 432.
double ZQVStudyDynamicSpokenTableViewCell::cellHeightModel(const ZQVStudyDynamicModel& item) {
  double height = 44 + ZQVStudyDynamicTitleView::viewHeightModel(item) + 60 + ZQVSpokenScoreView::viewHeightModel(item);
  if (item.learningDynaType == "3") height += ZQVFunctionRecommendView::viewHeightType(3);
  return height;
}

// With a title of 108 and a reminder of 40 the row is 44 + 108 + 40 + 64 + 0.5 = 256.5, of which
// the card takes 212.5.
double ZQVStudyDynamicSpokenTableViewCell::cellHeightUnfinishedModel(const ZQVStudyDynamicModel& item) {
  return 44 + ZQVStudyDynamicTitleView::viewHeightModel(item) + ZQVUnfinishedView::viewHeightSpoken() + 64 + 0.5;
}

void ZQVStudyDynamicSpokenTableViewCell::report(int clickType) {
  if (auto delegate = delegate_.lock()) delegate->studyDynamicSpokenTableViewCell(*this, clickType);
}
