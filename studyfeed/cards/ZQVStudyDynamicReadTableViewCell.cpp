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
  if (unfinished) {
    childReadView_->setHidden(true);
    dashLine2_->setHidden(true);
    const double textWidth = feedcard::screenWidth() - 60;
    remindLabel_ = feedcard::makeLabel(feedcard::font(15, 15, 14, 14), feedcard::grey(51));
    ui::AttributedString statement;
    statement.append(feedcard::run("本次作业", feedcard::font(15, 15, 14, 14), feedcard::grey(51)));
    statement.append(feedcard::run(" 未能按时完成", feedcard::font(15, 15, 14, 14), feedcard::rgb(255, 121, 104)));
    remindLabel_->setAttributedText(statement);
    remindLabel_->setFrame({15, feedcard::bottomOf(*line_) + 20, textWidth, 15});
    bgView_->addSubview(remindLabel_);
    remindLabel1_ = feedcard::makeLabel(feedcard::font(14, 14, 13, 13), feedcard::grey(166));
    remindLabel1_->setText("下次请督促孩子按时完成作业");
    remindLabel1_->setFrame({15, feedcard::bottomOf(*remindLabel_) + 10, textWidth, 15});
    bgView_->addSubview(remindLabel1_);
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
  childReadView_->setFrame({0, feedcard::bottomOf(*titelView_), width, 60});
  dashLine2_->setFrame({15, feedcard::bottomOf(*childReadView_), width - 30, 0.5});
  scoreView_->setFrame({0, feedcard::bottomOf(*childReadView_), width, ZQVSpokenScoreView::viewHeightModel(*item)});
  scoreView_->showScoreViewWithModel(*item);
  scoreView_->setButtonStyleWithNoticeId(playingNoticeId);
  feedcard::setHeight(*bgView_, cellHeightModel(*item) - 44);
}

void ZQVStudyDynamicReadTableViewCell::showCellDataUnfinishedModel(const std::shared_ptr<ZQVStudyDynamicModel>& item) {
  if (!item || !remindLabel_) return;
  showCardFrame(*item);
  feedcard::moveTo(*remindLabel_, 15, feedcard::bottomOf(*line_) + 20);
  feedcard::moveTo(*remindLabel1_, 15, feedcard::bottomOf(*remindLabel_) + 10);
  feedcard::setHeight(*bgView_, ZQVStudyDynamicTitleView::viewHeightModel(*item) + 86);
}

double ZQVStudyDynamicReadTableViewCell::cellHeightModel(const ZQVStudyDynamicModel& item) {
  return 44 + ZQVStudyDynamicTitleView::viewHeightModel(item) + 60 + ZQVSpokenScoreView::viewHeightModel(item);
}

double ZQVStudyDynamicReadTableViewCell::cellHeightUnfinishedModel(const ZQVStudyDynamicModel& item) {
  return 44 + ZQVStudyDynamicTitleView::viewHeightModel(item) + 86;
}

void ZQVStudyDynamicReadTableViewCell::report(int clickType) {
  if (auto delegate = delegate_.lock()) delegate->studyDynamicReadTableViewCell(*this, clickType);
}
