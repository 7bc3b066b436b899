/*
 * Builds table rows in two steps: the constructor fixes the row's frame and creates the labels,
 * and a show call later writes one homework into them and places them by measured text. The card
 * row can be filled as finished (showCell) or expired (showOutTiemCell), and both start from
 * showTitleAndDetails, whose frames the later steps read and may change. The same row can be
 * filled again and again, so those steps also undo what the other form left on the pill. Each
 * CellH repeats the spacing used by its row's layout, so the two have to change together.
 */
#include "homework/screens/ZQVHistoryHomeworkListTableViewCell.h"
#include "homework/screens/HomeworkCellStyle.h"

#include <algorithm>
#include <cstdio>

#include "foundation/WebImage.h"
#include "foundation/ZQVCustomExtra.h"
#include "foundation/ZQVCustomExtraUI.h"
#include "homework/screens/HomeworkCard.h"
#include "homework/screens/ZQVHomeworkDetailsHeadView.h"
#include "sys/Device.h"
#include "sys/Text.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

namespace history_homework_cell_detail {
using namespace homeworkstyle;

// Shared by the height sums and the labels of the two plain rows, so that the reserved height
// matches the font drawn.
ui::Font plainTitleFont() { return ui::Font::systemFont(layoutL(16, 16, 15, 15)); }

// Measures a fixed sample word, so a row's height depends on the font and not on the homework's
// text.
double lineHeight(const ui::Font& font, double width) {
  return ZQVCustomExtraUI::adjustWithFont(font, "计算", {width, 21}).height;
}

std::shared_ptr<ui::Label> clearLabel(const ui::Font& font, const ui::Color& color) {
  auto label = std::make_shared<ui::Label>();
  label->setFont(font);
  label->setTextColor(color);
  label->setBackgroundColor(ui::Color::clear());
  return label;
}

void setUpPlainRow(ui::TableViewCell& cell, double height) {
  cell.setAccessoryType(ui::TableViewCellAccessoryType::None);
  cell.setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  cell.setFrame({0, 0, sys::Device::screenWidth(), height});
}

std::shared_ptr<ui::View> bottomLine(double cellHeight) {
  auto line = std::make_shared<ui::View>(ui::Rect{0, cellHeight - 0.5, sys::Device::screenWidth(), 0.5});
  line->setBackgroundColor(grey(204));
  return line;
}

}  // namespace history_homework_cell_detail

using namespace history_homework_cell_detail;
using namespace homeworkstyle;

// --- ZQVHistoryHomeworkListTableViewCell ---

ZQVHistoryHomeworkListTableViewCell::ZQVHistoryHomeworkListTableViewCell(ui::TableViewCellStyle style,
                                                                         const std::string& reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier) {
  // The frame has to be set before createElement, which sizes the card from it.
  setUpPlainRow(*this, CellH());
  setBackgroundColor(ui::Color::clear());
  createElement();
}

// Static, so the height can be had without a row. With a title line of 20 and a details line of 16
// it gives 20 + 25 + 12 + 16 + 10 = 83.
double ZQVHistoryHomeworkListTableViewCell::CellH() {
  const double width = sys::Device::screenWidth();
  return lineHeight(titleFont(), width) + 25 + 12 + lineHeight(detailsFont(), width) + 10;
}

void ZQVHistoryHomeworkListTableViewCell::createElement() {
  bgView_ = makeHomeworkCard(frame());
  contentView()->addSubview(bgView_);
  titleLabel_ = clearLabel(titleFont(), ui::Color::black());
  detailsLabel_ = clearLabel(detailsFont(), grey(160));
  scoreLabel_ = clearLabel(ui::Font::systemFont(layoutL(15, 15, 14, 14)), ui::Color::white());
  scoreLabel_->setTextAlignment(ui::TextAlignment::Center);
  scoreLabel_->setBackgroundColor(ZQVHomeworkDetailsHeadView::green());
  attIconImageView_ = std::make_shared<ui::ImageView>();
  studentAttIconImageView_ = std::make_shared<ui::ImageView>();
  // The list's type is spelled out because the labels and image views are different pointer types,
  // which a bare braced list could not unify.
  for (const auto& view : std::initializer_list<std::shared_ptr<ui::View>>{titleLabel_, detailsLabel_, scoreLabel_,
                                                                           attIconImageView_, studentAttIconImageView_})
    bgView_->addSubview(view);
}

std::string ZQVHistoryHomeworkListTableViewCell::homeWorkSubjectType(const ZQVChildUpHomeWorkModel& homework) {
  return ZQVChildUpHomeWorkModel::homeTypeToTypeName(homework);
}

void ZQVHistoryHomeworkListTableViewCell::showTitleAndDetails(const ZQVChildUpHomeWorkModel& homework) {
  const double cardWidth = bgView_->frame().size.width;
  // Type "99" carries its wording in homeworkContent, so that field stands in for the name.
  const std::string title = homework.homeworkType == "99" ? homework.homeworkContent : homework.homeworkName;
  titleLabel_->setText(title);
  const double width = ZQVCustomExtraUI::adjustWithFont(titleFont(), title, {cardWidth - 35, 60}).width;
  const double height = ZQVCustomExtraUI::adjustWithFont(titleFont(), title, {cardWidth - 35, 21}).height;
  titleLabel_->setNumberOfLines(1);
  // The width is capped at the card's width less 35. On a card of 355 a text measuring 400 gets
  // 320 and ends at 335, while one measuring 200 keeps its 200.
  titleLabel_->setFrame({15, 15, std::min(width, cardWidth - 35), height});
  const std::string details = homeWorkSubjectType(homework);
  detailsLabel_->setText(details);
  const ui::Size size = ZQVCustomExtraUI::adjustWithFont(detailsFont(), details, {sys::Device::screenWidth(), 21});
  detailsLabel_->setFrame({15, titleLabel_->frame().maxY() + 12, size.width, size.height});
  // A reused row may still show these from its last homework. They start hidden, and the later
  // steps reveal them only where they apply.
  attIconImageView_->setHidden(true);
  scoreLabel_->setHidden(true);
}

// Reads the title's frame, so it must follow showTitleAndDetails. For a title from 15 to 215, 20
// high at y 15, a picture 16 high goes to x 220, y 15 + (20 - 16) / 2 = 17.
void ZQVHistoryHomeworkListTableViewCell::showTeacherMark(const ZQVChildUpHomeWorkModel& homework) {
  if (!homework.teacherAttach || !homework.teacherAttach->hasAttachments()) return;
  auto picture = ui::Image::named("down_homework_list_ad");
  const ui::Size size = picture ? picture->size() : ui::Size{0, 0};
  const ui::Rect title = titleLabel_->frame();
  attIconImageView_->setImage(picture);
  attIconImageView_->setFrame({title.maxX() + 5, title.y() + (title.size.height - size.height) / 2, size.width, size.height});
  attIconImageView_->setHidden(false);
}

// The order matters: the mark is placed against the title's frame, and showScoreLabel may then
// narrow the title and shift a mark that is already visible.
void ZQVHistoryHomeworkListTableViewCell::showCell(const ZQVChildUpHomeWorkModel& homework) {
  showTitleAndDetails(homework);
  showTeacherMark(homework);
  showScoreLabel(homework);
}

void ZQVHistoryHomeworkListTableViewCell::showScoreLabel(const ZQVChildUpHomeWorkModel& homework) {
  studentAttIconImageView_->setHidden(true);
  const ui::Rect card = bgView_->frame();
  if (homework.homeworkType == "1") {
    // Without a score entry the pill stays hidden, as showTitleAndDetails left it.
    if (!homework.scoreRanks || homework.scoreRanks->empty()) return;
    const auto& entry = *homework.scoreRanks->front();
    const ui::Color color = ZQVHomeworkDetailsHeadView::scoreGetColor(entry.score);
    ui::AttributedString text;
    text.append({entry.score, ui::Font::systemFont(layoutL(20, 20, 19, 19)), color});
    text.append({"分 " + entry.rank + "/" + homework.publishCount, detailsFont(), color});
    text.alignment = ui::TextAlignment::Center;
    const ui::Size size = ZQVCustomExtraUI::attributedText(text, {card.size.width, 60});
    scoreLabel_->setAttributedText(text);
    scoreLabel_->setBackgroundColor(ZQVHomeworkDetailsHeadView::scoreGetColorAlpha(entry.score));
    // The pill is the text plus 20 by 6, flush with the card's right edge and 5 above its bottom.
    // On a card of 355 by 80, a text of 90 by 24 gives a pill of 110 by 30 at x 245, y 45.
    scoreLabel_->setFrame({card.size.width - (size.width + 20), card.size.height - 5 - (size.height + 6), size.width + 20,
                           size.height + 6});
    // Clears the all-round radius that showOutTiemCell may have set. Only the left corners are
    // rounded, since the right side meets the card's edge.
    scoreLabel_->setCornerRadius(0);
    scoreLabel_->setRoundedCornersMask(ui::RectCorner::TopLeft | ui::RectCorner::BottomLeft, (size.height + 6) / 2);
    scoreLabel_->setHidden(false);
    return;
  }
  if (homework.homeworkType != "99") return;
  // Loaded for flag "2" as well, because this picture's size also sets the frame of the child's
  // photo and the room the title must give up.
  auto mark = ui::Image::named("down_homework_list_av");
  const ui::Size markSize = mark ? mark->size() : ui::Size{0, 0};
  if (homework.offHomeworkFlag == "2") {
    // A homework without studentAttach counts as having no pictures. The conditional produces a
    // temporary optional, which the const reference keeps alive to the end of the block.
    const auto& pictures = homework.studentAttach ? homework.studentAttach->image : std::nullopt;
    if (pictures && !pictures->empty()) {
      studentAttIconImageView_->setHidden(false);
      studentAttIconImageView_->setCornerRadius(3);
      studentAttIconImageView_->setClipsToBounds(true);
      setImageWithURL(studentAttIconImageView_, pictures->front()->urlThumb, ui::Image::named("zy_mr"));
    }
  } else if (homework.offHomeworkFlag == "3") {
    studentAttIconImageView_->setHidden(false);
    studentAttIconImageView_->setImage(mark);
  }
  if (homework.offHomeworkFlag == "2" || homework.offHomeworkFlag == "3") {
    ui::Rect title = titleLabel_->frame();
    // The limit is the card's width less 60 and the mark's width. With a card of 355 and a mark of
    // 40 it is 255: a title of 300 is cut to 255 and ends at 270, while the mark on the right
    // starts at 300.
    if (title.size.width > card.size.width - 30 - 20 - markSize.width - 10) {
      titleLabel_->setFrame({15, 15, card.size.width - 60 - markSize.width, title.size.height});
      // The teacher's mark was placed after the wider title, so it has to move to 5 points past
      // the new end; its height on the row stays as it was.
      if (!attIconImageView_->isHidden()) {
        title = titleLabel_->frame();
        ui::Rect att = attIconImageView_->frame();
        att.origin.x = title.maxX() + 5;
        attIconImageView_->setFrame(att);
      }
    }
  }
  studentAttIconImageView_->setFrame({card.size.width - markSize.width - 15, (card.size.height - markSize.height) / 2,
                                      markSize.width, markSize.height});
}

void ZQVHistoryHomeworkListTableViewCell::showOutTiemCell(const ZQVChildUpHomeWorkModel& homework) {
  showTitleAndDetails(homework);
  // showScoreLabel, which otherwise resets this view, is not run for expired homework, so a reused
  // row's picture is hidden here.
  studentAttIconImageView_->setHidden(true);
  if (homework.homeworkType == "1" || homework.homeworkType == "2") {
    const ui::Rect card = bgView_->frame();
    const ui::Font font = ui::Font::systemFont(layoutL(14, 14, 13, 13));
    const ui::Size size = ZQVCustomExtraUI::adjustWithFont(font, "去练练", {sys::Device::screenWidth(), 21});
    // Drops the score text that showScoreLabel may have left on a reused row before the plain
    // text, font and colour are set.
    scoreLabel_->setAttributedText(std::nullopt);
    scoreLabel_->setText("去练练");
    scoreLabel_->setFont(font);
    scoreLabel_->setTextColor(ui::Color::white());
    scoreLabel_->setBackgroundColor(ZQVHomeworkDetailsHeadView::blue());
    // This pill stands 10 in from the right edge. On a card of 355 by 80, a text of 42 by 17 gives
    // 58 by 23 at x 287, y 52, with a radius of 11.5.
    scoreLabel_->setFrame({card.size.width - (size.width + 16) - 10, card.size.height - 5 - (size.height + 6),
                           size.width + 16, size.height + 6});
    // Removes the left-only rounding of the score pill, so that the plain radius shapes all four
    // corners.
    scoreLabel_->setRoundedCornersMask(0, 0);
    scoreLabel_->setCornerRadius((size.height + 6) / 2);
    scoreLabel_->setClipsToBounds(true);
    scoreLabel_->setHidden(false);
  }
  showTeacherMark(homework);
  // The teacher's mark takes precedence over the pill, so this test can only come after
  // showTeacherMark has decided whether the mark shows.
  if (!attIconImageView_->isHidden()) scoreLabel_->setHidden(true);
}

// A word of at most two UTF-16 units, such as "今天", is kept, and a longer one gives way to the
// weekday. Counting bytes would not do, since those two characters take six bytes in UTF-8.
std::string ZQVHistoryHomeworkListTableViewCell::dayRowText(const std::string& day) {
  std::string word = ZQVCustomExtra::timeShowDateStr(day);
  if (sys::utf16Length(word) > 2) word = ZQVCustomExtra::purposeTime(day, "week");
  return word + ", " + ZQVCustomExtra::MMDDLineToYYYYMMDDText(day);
}

std::shared_ptr<ui::View> ZQVHistoryHomeworkListTableViewCell::showTimeCellView(const std::string& day) {
  const double width = sys::Device::screenWidth();
  auto view = std::make_shared<ui::View>(ui::Rect{0, 0, width, timeCellH()});
  view->setBackgroundColor(ui::Color::clear());
  auto label = clearLabel(detailsFont(), grey(160));
  // The label is as high as the row but starts 5 lower, which puts its middle at 22.5 instead of
  // 17.5.
  label->setFrame({0, 5, width, timeCellH()});
  label->setTextAlignment(ui::TextAlignment::Center);
  label->setText(dayRowText(day));
  view->addSubview(label);
  return view;
}

// --- ZQVOutTimeUpHomeWorkTableViewCell ---

ZQVOutTimeUpHomeWorkTableViewCell::ZQVOutTimeUpHomeWorkTableViewCell(ui::TableViewCellStyle style,
                                                                     const std::string& reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier) {
  // Comes first because createElement puts the bottom line at the frame's height.
  setUpPlainRow(*this, CellH());
  createElement();
}

// Adds up the rows as showCell stacks them: with lines of 19 and 16 it is 19 + 12 + 10 + 32 + 10 +
// 12 = 95, where the last text ends at 83 and 12 remain below.
double ZQVOutTimeUpHomeWorkTableViewCell::CellH() {
  const double width = sys::Device::screenWidth();
  return lineHeight(plainTitleFont(), width - 20) + 12 + 10 + 2 * lineHeight(detailsFont(), width - 30) + 10 + 12;
}

void ZQVOutTimeUpHomeWorkTableViewCell::createElement() {
  const double width = sys::Device::screenWidth();
  homeTitleLabel_ = clearLabel(plainTitleFont(), ui::Color::black());
  homeTitleLabel_->setFrame({10, 12, width - 20, 21});
  teacherLabel_ = clearLabel(detailsFont(), grey(120));
  teacherLabel_->setFrame({15, homeTitleLabel_->frame().maxY() + 10, width - 30, 21});
  homeWorkTime_ = clearLabel(detailsFont(), grey(120));
  homeWorkTime_->setFrame({15, teacherLabel_->frame().maxY() + 10, width - 30, 21});
  line_ = bottomLine(frame().size.height);
  for (const auto& view : std::initializer_list<std::shared_ptr<ui::View>>{homeTitleLabel_, teacherLabel_, homeWorkTime_, line_})
    contentView()->addSubview(view);
}

std::string ZQVOutTimeUpHomeWorkTableViewCell::shortTime(const std::string& time) {
  const std::size_t length = sys::utf16Length(time);
  // The count is capped by what is left after the first two units, so a short time never reads
  // past its end. "2015-12-05 18:30:00" becomes "15.12.05 18:30", "2015-12" becomes "15.12", and
  // two units or fewer give an empty text.
  std::string cut = length > 2 ? sys::utf16Substring(time, 2, std::min<std::size_t>(14, length - 2)) : std::string();
  std::replace(cut.begin(), cut.end(), '-', '.');
  return cut;
}

void ZQVOutTimeUpHomeWorkTableViewCell::showCell(const ZQVChildUpHomeWorkModel& homework) {
  const double width = sys::Device::screenWidth();
  auto place = [&](const std::shared_ptr<ui::Label>& label, const std::string& text, double x, double y, double maxWidth) {
    label->setText(text);
    const ui::Size size = ZQVCustomExtraUI::adjustWithFont(label->font(), text, {maxWidth, 21});
    label->setFrame({x, y, size.width, size.height});
  };
  // The calls must stay in this order, because each lower label takes its y from the fresh frame
  // of the one above.
  place(homeTitleLabel_, homework.homeworkName, 10, 12, width - 20);
  place(teacherLabel_, "布置老师：" + homework.realName, 15, homeTitleLabel_->frame().maxY() + 10, width - 30);
  place(homeWorkTime_, "作业时间：" + shortTime(homework.startTime) + "~" + shortTime(homework.endTime), 15,
        teacherLabel_->frame().maxY() + 10, width - 30);
}

// --- ZQVFinishedHomeWorkTableViewCell ---

ZQVFinishedHomeWorkTableViewCell::ZQVFinishedHomeWorkTableViewCell(ui::TableViewCellStyle style,
                                                                   const std::string& reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier) {
  setUpPlainRow(*this, CellH());
  createElement();
}

// Matches this row's stacking: with lines of 19 and 16 it is 19 + 12 + 12 + 16 + 14 = 73, where
// the teacher line ends at 59 and 14 remain.
double ZQVFinishedHomeWorkTableViewCell::CellH() {
  const double width = sys::Device::screenWidth();
  return lineHeight(plainTitleFont(), width - 20) + 12 + 12 + lineHeight(detailsFont(), width - 30) + 14;
}

void ZQVFinishedHomeWorkTableViewCell::createElement() {
  const double width = sys::Device::screenWidth();
  homeTitleLabel_ = clearLabel(plainTitleFont(), ui::Color::black());
  homeTitleLabel_->setFrame({10, 12, width - 20, 21});
  teacherLabel_ = clearLabel(detailsFont(), grey(120));
  teacherLabel_->setFrame({15, homeTitleLabel_->frame().maxY() + 12, width - 30, 21});
  scoreLabel_ = clearLabel(detailsFont(), ZQVHomeworkDetailsHeadView::green());
  scoreLabel_->setFrame({15, 12, width - 30, 21});
  scoreLabel_->setTextAlignment(ui::TextAlignment::Right);
  rankLabel_ = clearLabel(ui::Font::systemFont(layoutL(14, 14, 13, 13)), grey(120));
  // Stays where it is put here, at 12 + 21 + 9 = 42, since showCell sets only its text and does
  // not move it when the score label is resized.
  rankLabel_->setFrame({15, scoreLabel_->frame().maxY() + 9, width - 30, 21});
  rankLabel_->setTextAlignment(ui::TextAlignment::Right);
  line_ = bottomLine(frame().size.height);
  for (const auto& view :
       std::initializer_list<std::shared_ptr<ui::View>>{homeTitleLabel_, teacherLabel_, scoreLabel_, rankLabel_, line_})
    contentView()->addSubview(view);
}

// Compares numbers and not text, as "100" would sort before "60" as a string.
ui::Color ZQVFinishedHomeWorkTableViewCell::scoreColor(const std::string& score) {
  const int value = sys::intValue(score);
  if (value > 60) return ZQVHomeworkDetailsHeadView::green();
  if (value == 60) return ZQVHomeworkDetailsHeadView::orange();
  return ui::Color::rgb256(208, 2, 27);
}

void ZQVFinishedHomeWorkTableViewCell::showCell(const ZQVChildUpHomeWorkModel& homework) {
  const double width = sys::Device::screenWidth();
  auto fit = [&](const std::shared_ptr<ui::Label>& label, const std::string& text, double x, double y, double maxWidth) {
    label->setText(text);
    const ui::Size size = ZQVCustomExtraUI::adjustWithFont(label->font(), text, {maxWidth, 21});
    label->setFrame({x, y, size.width, size.height});
  };
  fit(homeTitleLabel_, homework.homeworkName, 10, 12, width - 20);
  fit(teacherLabel_, "布置老师：" + homework.realName, 15, homeTitleLabel_->frame().maxY() + 12, width - 30);
  if (!homework.scoreRanks || homework.scoreRanks->empty()) return;
  const auto& entry = *homework.scoreRanks->front();
  ui::AttributedString text;
  text.append({entry.score, ui::Font::systemFont(layoutL(19, 18, 17, 17)), scoreColor(entry.score)});
  text.append({" 分", ui::Font::systemFont(layoutL(14, 14, 13, 13)), ui::Color::black()});
  const ui::Size size = ZQVCustomExtraUI::attributedText(text, {width, 21});
  scoreLabel_->setAttributedText(text);
  // The frame is shrunk to the text and its right end kept 15 from the edge: in a row of 375, a
  // score 50 wide starts at 310.
  scoreLabel_->setFrame({frame().size.width - 15 - size.width, 12, size.width, size.height});
  char rank[64];
  // Each number is padded to at least two places, so rank 3 of 45 reads "排名： 3/45". Even two of
  // the longest 32-bit values fit in the 64 bytes, and snprintf bounds the write in any case.
  std::snprintf(rank, sizeof rank, "排名：%2d/%2d", sys::intValue(entry.rank), sys::intValue(homework.publishCount));
  rankLabel_->setText(rank);
}
