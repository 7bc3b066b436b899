/*
 * Builds the reminder card and keeps its size in step with its text. The constructor lays the card
 * out once with a first note; showTableViewCell then swaps in the note for the homework's flag,
 * resizes the label and takes the row height from tableViewCellH. That height comes from the text
 * alone, so it can be asked for before a cell exists. The note's font, width and height limit must
 * stay the same in both places, or the card stops fitting its note.
 */
#include "homework/screens/ZQVLineDownRemindDetailsTableViewCell.h"

#include <algorithm>

#include "homework/screens/HomeworkCellStyle.h"
#include "sys/Device.h"
#include "ui/Label.h"

namespace line_down_remind_detail {

constexpr const char* kTitle = "温馨提示：";
ui::Font remindTitleFont() { return ui::Font::systemFont(layoutL(15, 15, 14, 14)); }
ui::Font noteFont() { return ui::Font::systemFont(layoutL(14, 13, 12, 12)); }
double measured(const ui::Font& font, const std::string& text, double width, double maxHeight) {
  return ZQVCustomExtraUI::adjustWithFont(font, text, {width, maxHeight}).height;
}

}  // namespace line_down_remind_detail

using namespace line_down_remind_detail;

ZQVLineDownRemindDetailsTableViewCell::ZQVLineDownRemindDetailsTableViewCell(ui::TableViewCellStyle style,
                                                                             const std::string& reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier) {
  setAccessoryType(ui::TableViewCellAccessoryType::None);
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  setBackgroundColor(ui::Color::clear());
  createElement();
}

std::string ZQVLineDownRemindDetailsTableViewCell::remindText(const std::string& offHomeworkFlag) {
  // The longer note adds where a mistake can be corrected later, in the finished homework of the
  // history.
  if (offHomeworkFlag == "1") return "请家长监督孩子完成该作业，完成后再点击“孩子已完成”。";
  return "请家长监督孩子完成该作业，完成后再点击“孩子已完成”。如操作有误，请去“历史作业>已完成作业”中修改。";
}

void ZQVLineDownRemindDetailsTableViewCell::createElement() {
  const double width = sys::Device::screenWidth();
  // The new cell may be lower than the 30 points of margin, so the height is held at 0 or more;
  // showTableViewCell sets the real one.
  bgView_ = homeworkstyle::offlineCard(ui::Rect{15, 15, width - 30, std::max(0.0, frame().height() - 30)});
  contentView()->addSubview(bgView_);

  const double cardWidth = bgView_->frame().width();
  describeTitleLabel_ = std::make_shared<ui::Label>(
      ui::Rect{20, 20, cardWidth - 40, measured(remindTitleFont(), kTitle, cardWidth - 40, 20)});
  describeTitleLabel_->setFont(remindTitleFont());
  describeTitleLabel_->setTextColor(ui::Color::rgb256(246, 162, 98));
  describeTitleLabel_->setText(kTitle);
  bgView_->addSubview(describeTitleLabel_);

  const std::string note = remindText("1");
  describeLabel1_ = std::make_shared<ui::Label>(ui::Rect{20, describeTitleLabel_->frame().maxY() + 10, cardWidth - 40,
                                                         measured(noteFont(), note, cardWidth - 40, 40)});
  describeLabel1_->setFont(noteFont());
  describeLabel1_->setTextColor(homeworkstyle::grey(166));
  describeLabel1_->setNumberOfLines(0);
  describeLabel1_->setText(note);
  bgView_->addSubview(describeLabel1_);
}

void ZQVLineDownRemindDetailsTableViewCell::showTableViewCell(const HomeWorkPtr& homework) {
  // A null homework leaves the cell with what it last showed.
  if (!homework) return;
  const double width = sys::Device::screenWidth();
  const double cardWidth = width - 30;
  const std::string note = remindText(homework->offHomeworkFlag);
  describeLabel1_->setText(note);
  describeLabel1_->setFrame({20, describeTitleLabel_->frame().maxY() + 10, cardWidth - 40,
                             measured(noteFont(), note, cardWidth - 40, 80)});
  const double height = tableViewCellH(*homework);
  setFrame({0, 0, width, height});
  bgView_->setFrame({15, 15, cardWidth, height - 30});
}

double ZQVLineDownRemindDetailsTableViewCell::tableViewCellH(const ZQVChildUpHomeWorkModel& homework) {
  const double width = sys::Device::screenWidth();
  const double title = measured(remindTitleFont(), kTitle, width - 30, 20);
  const double note = measured(noteFont(), remindText(homework.offHomeworkFlag), width - 70, 80);
  // The 35 is 15 above the card plus 20 inside it; 10 parts title and note, 20 pads the card's
  // bottom and 15 lies under it. With a title of 18 and a note of 34 the row is 18 + 35 + 10 + 34
  // + 20 + 15 = 132, and the card gets 132 - 30 = 102.
  return title + 35 + 10 + note + 20 + 15;
}
