/*
 * Builds and fills the feed row of a synchronous homework in a mode fixed at construction. All
 * modes share the date, card box, title and line from initElements, and one further builder adds
 * the views of the mode. On each show, showCommon sizes the title first, and the rest is then
 * stacked below it from bottom edge to bottom edge. The static height methods repeat that stacking
 * as a sum and must change together with it. Clicks leave through report as numeric codes.
 */
#include "studyfeed/cards/ZQVStudyDynamicTableViewCell.h"

#include "foundation/SmallViews.h"
#include "studyfeed/cards/FeedCardParts.h"
#include "studyfeed/cards/FeedCardStyle.h"
#include "studyfeed/cards/ZQVBottomButtonView.h"
#include "studyfeed/cards/ZQVFunctionRecommendView.h"
#include "studyfeed/cards/ZQVScoreView.h"
#include "studyfeed/cards/ZQVStudyDynamicTitleView.h"
#include "studyfeed/cards/ZQVUnfinishedView.h"
#include "studyfeed/feed/ZQVStudyDynamicModel.h"
#include "sys/Text.h"

namespace study_dynamic_cell_detail {
// Shared by showCellDataModel and cellHeightModel, so the button strip is shown exactly when its
// 64 is counted.
bool hasWrongQuestions(const ZQVStudyDynamicModel& item) { return sys::integerValue(item.wrongQuestionCnt) > 0; }
}  // namespace study_dynamic_cell_detail

using study_dynamic_cell_detail::hasWrongQuestions;

std::shared_ptr<ZQVStudyDynamicTableViewCell> ZQVStudyDynamicTableViewCell::initWithStyle(
    ui::TableViewCellStyle style, const std::string& reuseIdentifier) {
  return std::make_shared<ZQVStudyDynamicTableViewCell>(style, reuseIdentifier, Mode::Result);
}

std::shared_ptr<ZQVStudyDynamicTableViewCell> ZQVStudyDynamicTableViewCell::initEndWithStyle(
    ui::TableViewCellStyle style, const std::string& reuseIdentifier) {
  return std::make_shared<ZQVStudyDynamicTableViewCell>(style, reuseIdentifier, Mode::End);
}

std::shared_ptr<ZQVStudyDynamicTableViewCell> ZQVStudyDynamicTableViewCell::initUnfinishedWithStyle(
    ui::TableViewCellStyle style, const std::string& reuseIdentifier) {
  return std::make_shared<ZQVStudyDynamicTableViewCell>(style, reuseIdentifier, Mode::Unfinished);
}

ZQVStudyDynamicTableViewCell::ZQVStudyDynamicTableViewCell(ui::TableViewCellStyle style,
                                                           const std::string& reuseIdentifier, Mode mode)
    : ui::TableViewCell(style, reuseIdentifier), mode_(mode) {
  setBackgroundColor(ui::Color::clear());
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  // Must come before the mode's builder, which reads the width of bgView_ and the position of
  // line_.
  initElements();
  switch (mode_) {
    case Mode::Result: initCommentScoreView(); break;
    case Mode::End: initCommentScoreEndView(); break;
    case Mode::Unfinished: initUnfinishedView(); break;
  }
}

// Builds the parts common to all modes. The title gets a provisional height of 100, so line_ lies
// at 100 and the first block of a mode starts at 100.5 until an item is shown.
void ZQVStudyDynamicTableViewCell::initElements() {
  dateLabel_ = feedcard::makeDateLabel();
  contentView()->addSubview(dateLabel_);
  bgView_ = feedcard::makeCardBox(5);
  // Keeps subviews that reach past the card's edge from being drawn outside it.
  bgView_->setClipsToBounds(true);
  contentView()->addSubview(bgView_);
  const double width = bgView_->frame().width();
  titelView_ = std::make_shared<ZQVStudyDynamicTitleView>(ui::Rect{0, 0, width, 100});
  bgView_->addSubview(titelView_);
  line_ = std::make_shared<ui::View>(ui::Rect{0, feedcard::bottomOf(*titelView_), width, 0.5});
  line_->setBackgroundColor(feedcard::grey(204));
  bgView_->addSubview(line_);
}

void ZQVStudyDynamicTableViewCell::initCommentScoreView() {
  const double width = bgView_->frame().width();
  scoreView_ = std::make_shared<ZQVScoreView>(ui::Rect{0, line_->frame().y() + 0.5, width, ZQVScoreView::viewHeight()});
  bgView_->addSubview(scoreView_);
  // Called here even though no item is known yet: showCellDataModel sets the hidden flag of
  // dashLine_ unconditionally, also when the first item has no wrong questions.
  addDashLine();
  buttonView_ = std::make_shared<ZQVBottomButtonView>(ui::Rect{0, feedcard::bottomOf(*scoreView_), width, 64});
  // Only a bare this is captured, since the cell owns the button that stores the callback.
  buttonView_->addTarget([this] { commentScoreButtonViewClick(); });
  bgView_->addSubview(buttonView_);
}

// Makes the other kind of score box, through initEndHomeworkWithFrame, and a recommendation where
// Result has a button; buttonView_ stays null in this mode.
void ZQVStudyDynamicTableViewCell::initCommentScoreEndView() {
  const double width = bgView_->frame().width();
  scoreView_ = ZQVScoreView::initEndHomeworkWithFrame({0, line_->frame().y() + 0.5, width, 100});
  bgView_->addSubview(scoreView_);
  addDashLine();
  recommendView_ = std::make_shared<ZQVFunctionRecommendView>(ui::Rect{0, feedcard::bottomOf(*scoreView_), width, 140}, 0);
  recommendView_->addTarget([this] { recommendButtonViewClick(); });
  bgView_->addSubview(recommendView_);
  // Sets the whole frame: 15 free on either side, 44 above for the date, and a height that ends at
  // the recommendation.
  bgView_->setFrame({15, 44, feedcard::screenWidth() - 30, feedcard::bottomOf(*recommendView_)});
}

void ZQVStudyDynamicTableViewCell::initUnfinishedView() {
  const double width = bgView_->frame().width();
  unfinishedView_ =
      std::make_shared<ZQVUnfinishedView>(ui::Rect{0, line_->frame().y() + 0.5, feedcard::screenWidth() - 30, 10});
  // The advice does not depend on the item, so it is set once at construction.
  unfinishedView_->upHomeworkRemindText();
  bgView_->addSubview(unfinishedView_);
  addDashLine();
  buttonView_ = std::make_shared<ZQVBottomButtonView>(ui::Rect{0, feedcard::bottomOf(*unfinishedView_), width, 64});
  buttonView_->setButtonStyleWithType(10);
  buttonView_->addTarget([this] { unfinishedButtonViewClick(); });
  bgView_->addSubview(buttonView_);
  feedcard::setHeight(*bgView_, feedcard::bottomOf(*buttonView_));
}

// Puts the dashed line under the main block, which is the score box in Result and End and the
// advice in Unfinished. One of the two must exist already, and its frame must be final, or the
// line lands at an old edge.
void ZQVStudyDynamicTableViewCell::addDashLine() {
  const double y = scoreView_ ? feedcard::bottomOf(*scoreView_) : feedcard::bottomOf(*unfinishedView_);
  feedcard::placeDashLine(dashLine_, *contentView(), y, bgView_->frame().width());
}

// First step of each show method. It gives titelView_ the height for this item and moves line_ to
// its new bottom edge; later steps read both.
void ZQVStudyDynamicTableViewCell::showCommon(const ZQVStudyDynamicModel& item) {
  dateLabel_->setText(feedcard::sendDate(item.sendTime));
  titelView_->showTitleViewModel(item);
  feedcard::setHeight(*titelView_, ZQVStudyDynamicTitleView::viewHeightModel(item));
  line_->setFrame({0, feedcard::bottomOf(*titelView_), bgView_->frame().width(), 0.5});
}

void ZQVStudyDynamicTableViewCell::showCellDataModel(const std::shared_ptr<ZQVStudyDynamicModel>& item) {
  // Meant for a cell in Result mode, the only mode that has both a score box and a button.
  if (!item || !scoreView_) return;
  showCommon(*item);
  const double width = bgView_->frame().width();
  scoreView_->setFrame({0, feedcard::bottomOf(*titelView_), width, ZQVScoreView::viewHeight()});
  scoreView_->showScoreViewWithModel(*item);
  const bool wrong = hasWrongQuestions(*item);
  // Without wrong questions the strip is hidden just below, so its position and style need no
  // update.
  if (wrong) {
    addDashLine();
    buttonView_->setFrame({0, feedcard::bottomOf(*scoreView_), width, 64});
    buttonView_->setButtonStyleWithType(11);
  }
  // Both flags are written on each call, since a reused cell may have shown an item of the other
  // kind.
  dashLine_->setHidden(!wrong);
  buttonView_->setHidden(!wrong);
  // The row height less the 44 above the card. With a title of 108 and a score box of 90 the card
  // is 262 with wrong questions and 198 without.
  feedcard::setHeight(*bgView_, cellHeightModel(*item) - 44);
}

void ZQVStudyDynamicTableViewCell::showCellDataEndModel(const std::shared_ptr<ZQVStudyDynamicModel>& item) {
  // A Result cell also has a score box, so recommendView_ is tested too; it exists in End mode
  // only.
  if (!item || !scoreView_ || !recommendView_) return;
  showCommon(*item);
  const double width = bgView_->frame().width();
  // The height depends on the item here, so the line and the recommendation can be placed only
  // after this frame is set.
  scoreView_->setFrame({0, feedcard::bottomOf(*titelView_), width, ZQVScoreView::viewHeightEndModel(*item)});
  scoreView_->showScoreViewEndWithModel(*item);
  addDashLine();
  feedcard::moveTo(*recommendView_, 0, feedcard::bottomOf(*scoreView_));
  bgView_->setFrame({15, 44, feedcard::screenWidth() - 30, feedcard::bottomOf(*recommendView_)});
}

void ZQVStudyDynamicTableViewCell::showCellDataUnfinishedModel(const std::shared_ptr<ZQVStudyDynamicModel>& item) {
  if (!item || !unfinishedView_) return;
  showCommon(*item);
  // Starts below line_, unlike the score boxes, which start right at the title's bottom edge;
  // hence the extra 0.5 in cellHeightUnfinishedModel.
  unfinishedView_->setFrame({0, line_->frame().y() + 0.5, feedcard::screenWidth() - 30, ZQVUnfinishedView::viewHeight()});
  addDashLine();
  buttonView_->setFrame({0, feedcard::bottomOf(*unfinishedView_), bgView_->frame().width(), 64});
  buttonView_->setButtonStyleWithType(10);
  // Read after the button has been moved, since its bottom edge is the end of the card.
  feedcard::setHeight(*bgView_, feedcard::bottomOf(*buttonView_));
}

// Row height for Result mode: with a title of 108 and a score box of 90 it is 242, or 306 when the
// button strip is needed.
double ZQVStudyDynamicTableViewCell::cellHeightModel(const ZQVStudyDynamicModel& item) {
  return ZQVStudyDynamicTitleView::viewHeightModel(item) + 44 + ZQVScoreView::viewHeight() +
         (hasWrongQuestions(item) ? 64 : 0);
}

double ZQVStudyDynamicTableViewCell::cellHeightEndModel(const ZQVStudyDynamicModel& item) {
  return ZQVStudyDynamicTitleView::viewHeightModel(item) + 44 + ZQVScoreView::viewHeightEndModel(item) +
         ZQVFunctionRecommendView::viewHeightType(0) + 0.5;
}

// With a title of 108 and advice of 50 the row is 108 + 44 + 50 + 64 + 0.5 = 266.5, which leaves
// 222.5 for the card, just what showCellDataUnfinishedModel sets.
double ZQVStudyDynamicTableViewCell::cellHeightUnfinishedModel(const ZQVStudyDynamicModel& item) {
  return ZQVStudyDynamicTitleView::viewHeightModel(item) + 44 + ZQVUnfinishedView::viewHeight() + 64 + 0.5;
}

void ZQVStudyDynamicTableViewCell::report(int clickType) {
  // Without a living delegate the click has no effect.
  if (auto delegate = delegate_.lock()) delegate->studyDynamicTableViewCell(*this, clickType);
}
