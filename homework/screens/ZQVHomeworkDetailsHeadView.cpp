/*
 * Builds the header's subviews in one pass from a homework, a screen state and an optional spoken
 * grade. Later parts read the frames of earlier ones: the title needs the kind line and the score
 * tag, the status pill needs the title, and the teacher line needs the pill. The measured title
 * height then stretches the view, and the bottom line goes in last. The static helpers that turn
 * scores, grades and end times into colours and letters keep no state.
 */
#include "homework/screens/ZQVHomeworkDetailsHeadView.h"

#include <algorithm>

#include "foundation/ZQVCustomExtra.h"
#include "foundation/ZQVCustomExtraUI.h"
#include "ui/Label.h"
#include "ui/Text.h"
#include "sys/Text.h"
#include "sys/Json.h"

namespace homework_details_head_detail {

constexpr double kTagHeight = 40;
constexpr double kWideTag = 126.5;
constexpr double kGradeTag = 90;

ui::Color kindGrey() { return ui::Color::rgb256(160, 160, 160); }
ui::Color teacherGrey() { return ui::Color::rgb256(120, 120, 120); }

ui::Color withAlpha(ui::Color color, double alpha) {
  color.a = alpha;
  return color;
}

}  // namespace homework_details_head_detail

using namespace homework_details_head_detail;

std::shared_ptr<ZQVHomeworkDetailsHeadView> ZQVHomeworkDetailsHeadView::initWithFrame(const ui::Rect& frame,
                                                                                   const HomeWorkPtr& homework,
                                                                                   int homeworkType) {
  return initWithFrame(frame, homework, homeworkType, 0);
}

std::shared_ptr<ZQVHomeworkDetailsHeadView> ZQVHomeworkDetailsHeadView::initWithFrame(const ui::Rect& frame,
                                                                                   const HomeWorkPtr& homework,
                                                                                   int homeworkType,
                                                                                   int totalAverageScore) {
  auto view = std::make_shared<ZQVHomeworkDetailsHeadView>(frame);
  view->setBackgroundColor(ui::Color::white());
  // A null homework is replaced by a model built from no data, since the build steps dereference
  // homework_ without checking it.
  view->homework_ = homework ? homework : ZQVChildUpHomeWorkModel::initWithDictionary(nullptr);
  view->homeworkType_ = homeworkType;
  view->averageScore_ = totalAverageScore;
  view->showChildHeadView();
  return view;
}

ui::Color ZQVHomeworkDetailsHeadView::scoreGetColor(const std::string& score) {
  // The bands are tested from the top down, so 85 fails the first test and stops at blue, and
  // whatever is below 60 ends at red.
  const int value = sys::intValue(score);
  if (value >= 90) return green();
  if (value >= 80) return blue();
  if (value >= 60) return orange();
  return red();
}

ui::Color ZQVHomeworkDetailsHeadView::scoreGetColorAlpha(const std::string& score) {
  return withAlpha(scoreGetColor(score), 0.2);
}

ui::Color ZQVHomeworkDetailsHeadView::spokenScoreGetColorAlpha(const std::string& score) {
  return withAlpha(scoreGetColor(score), 0.2);
}

ui::Color ZQVHomeworkDetailsHeadView::timeGetClor(const std::string& endTime) {
  // The limit is three hours in seconds, 3 * 3600 = 10800, written as more than 10799, so exactly
  // 10800 is still orange.
  return ZQVCustomExtra::timeIntervalFromTheJetLag(endTime) > 10799 ? orange() : red();
}

std::string ZQVHomeworkDetailsHeadView::spokenScoreGetText(int grade) {
  switch (grade) {
    case 1: return "D";
    case 2: return "C";
    case 3: return "B";
    case 4: return "A";
    default: return "?";
  }
}

void ZQVHomeworkDetailsHeadView::showChildHeadView() {
  homeWorkSubjectType();
  // Runs before homeWorkTitle, which narrows the title for a letter tag only when it finds
  // scoreLabel_ already filled.
  showScoreLabel();
  homeWorkTitle();
  remainTimeTest();
  teacherSendTime();
  const double titleHeight = nameLabel_->frame().size.height;
  ui::Rect frame = this->frame();
  // The given height allows for a title of 30, the least homeWorkTitle makes, so only the excess
  // is added: a header of 100 with a title of 72 becomes 142.
  frame.size.height += titleHeight - 30;
  setFrame(frame);
  lineView_ = std::make_shared<ui::View>(ui::Rect{0, frame.size.height - 0.5, frame.size.width, 0.5});
  lineView_->setBackgroundColor(lineGrey());
  addSubview(lineView_);
}

void ZQVHomeworkDetailsHeadView::homeWorkSubjectType() {
  typeLabel_ = std::make_shared<ui::Label>(ui::Rect{15, 15, frame().size.width - 30, 21});
  typeLabel_->setFont(ui::Font::systemFont(layoutL(12, 12, 11, 11)));
  typeLabel_->setTextColor(kindGrey());
  typeLabel_->setText(ZQVChildUpHomeWorkModel::homeTypeToTypeName(*homework_));
  addSubview(typeLabel_);
}

void ZQVHomeworkDetailsHeadView::homeWorkTitle() {
  const auto& h = *homework_;
  const std::string title = h.homeworkType == "99" ? h.homeworkContent : h.homeworkName;
  double width = frame().size.width - 30;
  // These states give up the wide tag's full width, even when a finished type "1" homework has no
  // ranks and so gets no tag. The other case is the narrower letter tag, recognised by its text.
  if ((homeworkType_ == 1 && h.homeworkType == "1") || homeworkType_ == 2) width -= kWideTag;
  else if (scoreLabel_ && !scoreLabel_->attributedText().value_or(ui::AttributedString()).empty()) width -= 60;
  const ui::Font font = ui::Font::systemFont(layoutL(20, 20, 19, 19));
  const double measured = ZQVCustomExtraUI::adjustWithFont(font, title, {width, 400}).height;
  // Kept between 30 and 400: a title measured at 24 still takes 30, so the height added in
  // showChildHeadView is never negative.
  const double height = std::max(30.0, std::min(400.0, measured));
  nameLabel_ = std::make_shared<ui::Label>(ui::Rect{15, typeLabel_->frame().maxY(), width, height});
  nameLabel_->setFont(font);
  nameLabel_->setTextColor(ui::Color::black());
  nameLabel_->setNumberOfLines(0);
  nameLabel_->setText(title);
  addSubview(nameLabel_);
}

void ZQVHomeworkDetailsHeadView::teacherSendTime() {
  const auto& h = *homework_;
  const std::string text = h.realName + "老师于 " + ZQVCustomExtra::YYYMMDDLineToYYYYMMDDText(h.releaseTime) + "布置";
  const double top = nameLabel_->frame().maxY();
  // The line ends where the pill begins, so remainTimeTest must have run; max keeps the width from
  // going negative when the pill reaches past the left margin.
  timeLabel_ = std::make_shared<ui::Label>(ui::Rect{15, top, std::max(0.0, statusLabel_->frame().x() - 15), 30});
  timeLabel_->setFont(ui::Font::systemFont(layoutL(12, 12, 11, 11)));
  timeLabel_->setTextColor(teacherGrey());
  timeLabel_->setText(text);
  addSubview(timeLabel_);
}

void ZQVHomeworkDetailsHeadView::remainTimeTest() {
  const auto& h = *homework_;
  ui::Color background = timeGetClor(h.endTime);
  std::string text;
  // The two times are compared as strings, which orders them correctly only while both use the
  // same fixed-width, year-first format. Equal times still count as remaining.
  if (h.endTime < h.sysTime) {
    background = lineGrey();
    text = "已结束";
  } else {
    text = "剩余" + ZQVCustomExtra::timeIntervalFromStartToEnd(h.endTime);
  }
  // Measured with a font at least as large as the one set below, so the text fits. A text of 60 by
  // 17 gives a pill of 80 by 21 with a corner radius of 10.5, which makes the ends fully round.
  const ui::Size size =
      ZQVCustomExtraUI::adjustWithFont(ui::Font::systemFont(layoutL(14, 14, 13, 13)), text, {100, 21});
  const double width = size.width + 20, height = size.height + 4;
  statusLabel_ = std::make_shared<ui::Label>(
      ui::Rect{frame().size.width - 15 - width, nameLabel_->frame().maxY() + 5, width, height});
  statusLabel_->setBackgroundColor(background);
  statusLabel_->setBorderWidth(1);
  statusLabel_->setBorderColor(background);
  statusLabel_->setCornerRadius(height / 2);
  statusLabel_->setClipsToBounds(true);
  statusLabel_->setTextColor(ui::Color::white());
  statusLabel_->setTextAlignment(ui::TextAlignment::Center);
  statusLabel_->setFont(ui::Font::systemFont(layoutL(14, 13, 12, 12)));
  statusLabel_->setText(text);
  addSubview(statusLabel_);
}

void ZQVHomeworkDetailsHeadView::showScoreLabel() {
  const auto& h = *homework_;
  ui::AttributedString text;
  ui::Color background = red();
  double width = kWideTag;
  if (homeworkType_ == 1 && h.homeworkType == "1") {
    // Without ranks there is no tag, and front() is read only after this check. A score of "95"
    // with rank "3" of "40" reads "95分 3/40" on green.
    if (!h.scoreRanks || h.scoreRanks->empty()) return;
    const auto& entry = *h.scoreRanks->front();
    text.append({entry.score, ui::Font::named("Helvetica-Bold", 24), ui::Color::white()});
    text.append({"分 " + entry.rank + "/" + h.publishCount + " ", ui::Font::systemFont(layoutL(14, 14, 13, 13)),
                 ui::Color::white()});
    background = scoreGetColor(entry.score);
  } else if (h.homeworkType == "2" && averageScore_ >= 1) {
    // A grade of 0 or -1 does not get here: on an expired screen it falls through to the
    // unfinished tag, otherwise to no tag at all.
    const std::string letter = spokenScoreGetText(averageScore_);
    text.append({homeworkType_ == 2 ? "补练 " : "成绩 ", ui::Font::systemFont(layoutL(16, 16, 15, 15)), ui::Color::white()});
    text.append({letter, ui::Font::named("Helvetica-Bold", 24), ui::Color::white()});
    // Expired screens stay red whatever the letter. On the others "D" and "?" match none of the
    // tests and keep the red set at the top.
    if (homeworkType_ == 2) background = red();
    else if (letter == "A") background = green();
    else if (letter == "B") background = blue();
    else if (letter == "C") background = orange();
    width = kGradeTag;
  } else if (homeworkType_ == 2) {
    text.append({"未完成作业", ui::Font::systemFont(layoutL(17, 17, 16, 16)), ui::Color::white()});
  } else {
    return;
  }
  text.alignment = ui::TextAlignment::Center;
  scoreLabel_ = std::make_shared<ui::Label>();
  scoreLabel_->setAttributedText(text);
  scoreLabel_->setTextAlignment(ui::TextAlignment::Center);
  scoreLabel_->setBackgroundColor(background);
  placeScoreTag(width);
  addSubview(scoreLabel_);
}

// Needs scoreLabel_ to exist already. On a view 320 wide a tag of 90 runs from 240 to 330, so 80
// of it shows.
void ZQVHomeworkDetailsHeadView::placeScoreTag(double width) {
  // Reaches 10 past the right edge; only the left corners are rounded.
  scoreLabel_->setFrame({frame().size.width - width + 10, 10, width, kTagHeight});
  scoreLabel_->setRoundedCornersMask(ui::RectCorner::TopLeft | ui::RectCorner::BottomLeft, kTagHeight / 2);
}
