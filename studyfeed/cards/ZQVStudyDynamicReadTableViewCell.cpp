/*
 * Builds and fills the feed row of a read-aloud homework in one of two forms, fixed at
 * construction. The finished form shows the child's reading with a score block under it, and the
 * unfinished form shows a late reminder. Each show method checks for a view of its own form and
 * returns early when that view is absent. Each form also has its own height method, which has to
 * be paired with the matching show method.
 */
#include "studyfeed/cards/ZQVStudyDynamicReadTableViewCell.h"

#include "foundation/SmallViews.h"
#include "studyfeed/cards/FeedCardStyle.h"
#include "studyfeed/cards/ZQVChildReadView.h"
#include "studyfeed/cards/ZQVFunctionRecommendView.h"
#include "studyfeed/cards/ZQVSpokenScoreView.h"
#include "studyfeed/cards/ZQVStudyDynamicTitleView.h"
#include "studyfeed/feed/ZQVStudyDynamicModel.h"

std::shared_ptr<ZQVStudyDynamicReadTableViewCell> ZQVStudyDynamicReadTableViewCell::initWithStyle(
    ui::TableViewCellStyle style, const std::string& reuseIdentifier) {
  return std::make_shared<ZQVStudyDynamicReadTableViewCell>(style, reuseIdentifier, false);
}

std::shared_ptr<ZQVStudyDynamicReadTableViewCell> ZQVStudyDynamicReadTableViewCell::initUnfinishedWithStyle(
    ui::TableViewCellStyle style, const std::string& reuseIdentifier) {
  return std::make_shared<ZQVStudyDynamicReadTableViewCell>(style, reuseIdentifier, true);
}

ZQVStudyDynamicReadTableViewCell::ZQVStudyDynamicReadTableViewCell(ui::TableViewCellStyle style,
                                                                   const std::string& reuseIdentifier, bool unfinished)
    : StudyDynamicCardCell(style, reuseIdentifier) {
  const double width = cardWidth();
  childReadView_ = std::make_shared<ZQVChildReadView>(ui::Rect{0, 100.5, width, 60});
  bgView_->addSubview(childReadView_);
  dashLine2_ = std::make_shared<ZQVDashedLine>(ui::Rect{15, feedcard::bottomOf(*childReadView_), width - 30, 0.5});
  dashLine2_->setBackgroundColor(ui::Color::clear());
  bgView_->addSubview(dashLine2_);
  // The reading block and its line exist in both forms but stay hidden here. Returning early
  // leaves scoreView_ null, which is what showCellDataModel tests.
  if (unfinished) {
    childReadView_->setHidden(true);
    dashLine2_->setHidden(true);
    addLateReminder();
    return;
  }
  scoreView_ = std::make_shared<ZQVSpokenScoreView>(ui::Rect{0, feedcard::bottomOf(*childReadView_), width, 100});
  bgView_->addSubview(scoreView_);
  recommendView_ = std::make_shared<ZQVFunctionRecommendView>(
      ui::Rect{0, feedcard::bottomOf(*scoreView_), width, ZQVFunctionRecommendView::viewHeightType(5)}, 5);
  recommendView_->setHidden(true);
  bgView_->addSubview(recommendView_);
}

void ZQVStudyDynamicReadTableViewCell::showCellDataModel(const std::shared_ptr<ZQVStudyDynamicModel>& item,
                                                         const std::string& playingNoticeId) {
  // A null item, or a cell built as unfinished, leaves the card untouched.
  if (!item || !scoreView_) return;
  showCardFrame(*item);
  const double width = cardWidth();
  auto player = childReadView_->childVoiceView();
  if (!item->audioPath.empty()) {
    player->setVoiceTime(item->audioLength);
    player->setVoiceUrls({item->audioPath});
  }
  childReadView_->setNoticeId(item->noticeId);
  childReadView_->setButtonStyleWithNoticeId(playingNoticeId);
  // Frames are set from the title downwards, each reading the bottom edge of the one just placed,
  // so the order of these lines matters.
  childReadView_->setFrame({0, feedcard::bottomOf(*titelView_), width, 60});
  // The line starts at the same y as the score block, so its 0.5 takes no room of its own and
  // cellHeightModel does not count it.
  dashLine2_->setFrame({15, feedcard::bottomOf(*childReadView_), width - 30, 0.5});
  scoreView_->setFrame({0, feedcard::bottomOf(*childReadView_), width, ZQVSpokenScoreView::viewHeightModel(*item)});
  scoreView_->showScoreViewWithModel(*item);
  scoreView_->setButtonStyleWithNoticeId(playingNoticeId);
  feedcard::setHeight(*bgView_, cellHeightModel(*item) - 44);
}

void ZQVStudyDynamicReadTableViewCell::showCellDataUnfinishedModel(const std::shared_ptr<ZQVStudyDynamicModel>& item) {
  // Only the unfinished constructor path calls addLateReminder, so remindLabel_ marks the form
  // this method may fill.
  if (!item || !remindLabel_) return;
  showCardFrame(*item);
  placeLateReminder(*item);
}

// The 60 is the height given to childReadView_. With a title of 108 and a score block of 100 the
// row is 312, the card 268, and the score block runs from 168 to 268 inside it.
double ZQVStudyDynamicReadTableViewCell::cellHeightModel(const ZQVStudyDynamicModel& item) {
  return 44 + ZQVStudyDynamicTitleView::viewHeightModel(item) + 60 + ZQVSpokenScoreView::viewHeightModel(item);
}

// The 86 takes the place of the reading and score blocks; a title of 108 gives a row of 238.
double ZQVStudyDynamicReadTableViewCell::cellHeightUnfinishedModel(const ZQVStudyDynamicModel& item) {
  return 44 + ZQVStudyDynamicTitleView::viewHeightModel(item) + 86;
}

void ZQVStudyDynamicReadTableViewCell::report(int clickType) {
  // The lock yields null when no delegate was set or it has been destroyed, and the click is then
  // dropped.
  if (auto delegate = delegate_.lock()) delegate->studyDynamicReadTableViewCell(*this, clickType);
}
