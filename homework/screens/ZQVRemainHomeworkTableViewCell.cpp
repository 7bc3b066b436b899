/*
 * Draws two kinds of row for homework with a deadline: a card with an icon, a type line and a
 * coloured time badge, and a plain row with title, teacher and remaining time. In both, the
 * constructor fixes the frame and creates the views without content; showCell then measures each
 * text and places it, so it has to run for each homework a row displays. The order inside showCell
 * matters, since later frames are computed from earlier ones: the attachment mark from the title,
 * the badge from the type line.
 */
#include "homework/screens/ZQVRemainHomeworkTableViewCell.h"
#include "homework/screens/HomeworkCellStyle.h"

#include <algorithm>

#include "foundation/ZQVCustomExtra.h"
#include "foundation/ZQVCustomExtraUI.h"
#include "homework/screens/HomeworkCard.h"
#include "homework/screens/ZQVHomeworkDetailsHeadView.h"
#include "sys/Device.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

namespace remain_homework_cell_detail {

ui::Font typeFont() { return ui::Font::systemFont(layoutL(14, 13, 12, 12)); }
ui::Color paleGreen() { return ui::Color::rgb256(239, 245, 230); }

}  // namespace remain_homework_cell_detail

using namespace remain_homework_cell_detail;
using namespace homeworkstyle;

ZQVRemainHomeworkTableViewCell::ZQVRemainHomeworkTableViewCell(ui::TableViewCellStyle style,
                                                               const std::string& reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier) {
  setAccessoryType(ui::TableViewCellAccessoryType::None);
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  setFrame({0, 0, sys::Device::screenWidth(), CellH()});
  setBackgroundColor(ui::Color::clear());
  createElement();
}

void ZQVRemainHomeworkTableViewCell::createElement() {
  bgView_ = makeHomeworkCard(frame());
  contentView()->addSubview(bgView_);
  bgiconImageview_ = std::make_shared<ui::View>(ui::Rect{0, 0, 49, 66});
  bgiconImageview_->setBackgroundColor(paleGreen());
  iconImageview_ = std::make_shared<ui::ImageView>();
  iconImageview_->setBackgroundColor(paleGreen());
  titleLabel_ = std::make_shared<ui::Label>();
  titleLabel_->setFont(titleFont());
  titleLabel_->setTextColor(ui::Color::black());
  titleLabel_->setNumberOfLines(1);
  titleLabel_->setLineBreakMode(ui::LineBreakMode::TruncateTail);
  typeLabel_ = std::make_shared<ui::Label>();
  typeLabel_->setFont(typeFont());
  typeLabel_->setTextColor(grey(166));
  timeRemainLabel_ = std::make_shared<ui::Label>();
  timeRemainLabel_->setFont(typeFont());
  timeRemainLabel_->setTextColor(ui::Color::white());
  timeRemainLabel_->setTextAlignment(ui::TextAlignment::Center);
  timeRemainLabel_->setBorderWidth(1);
  timeRemainLabel_->setClipsToBounds(true);
  attIconImageView_ = std::make_shared<ui::ImageView>();
  attIconImageView_->setHidden(true);
  // The element type is spelled out because the pointers are of different view types. The strip
  // comes before the icon so that the icon lies on top of it.
  for (const auto& view : std::initializer_list<std::shared_ptr<ui::View>>{
           bgiconImageview_, iconImageview_, titleLabel_, typeLabel_, timeRemainLabel_, attIconImageView_})
    bgView_->addSubview(view);
}

std::string ZQVRemainHomeworkTableViewCell::titleLabelText(const ZQVChildUpHomeWorkModel& homework) {
  return homework.homeworkType == "99" ? homework.homeworkContent : homework.homeworkName;
}

std::string ZQVRemainHomeworkTableViewCell::iconName(const ZQVChildUpHomeWorkModel& homework) {
  if (homework.homeworkType == "99") return "down_homework_image_homewrkList_icon";
  if (homework.homeworkType == "2") return "spoken_homework_spk_list_image";
  return "uphomework_homework_icon";
}

void ZQVRemainHomeworkTableViewCell::iconImageviewImage(const ZQVChildUpHomeWorkModel& homework) {
  auto picture = ui::Image::named(iconName(homework));
  iconImageview_->setImage(picture);
  const ui::Size size = picture ? picture->size() : ui::Size{0, 0};
  // Centres the picture at its own size in the 49 by 66 strip: one of 29 by 26 goes to (10, 20).
  // Without a picture the frame is empty.
  iconImageview_->setFrame({(49 - size.width) / 2, (66 - size.height) / 2, size.width, size.height});
}

// Only type "99" gets a suffix: flag "2" asks for pictures, flag "3" for a recording, and another
// flag leaves the plain type name.
std::string ZQVRemainHomeworkTableViewCell::homeWorkSubjectType(const ZQVChildUpHomeWorkModel& homework) {
  std::string label = ZQVChildUpHomeWorkModel::homeTypeToTypeName(homework);
  if (homework.homeworkType == "99") {
    if (homework.offHomeworkFlag == "2") label += " 需要图片";
    else if (homework.offHomeworkFlag == "3") label += " 需要录音";
  }
  return label;
}

void ZQVRemainHomeworkTableViewCell::showCell(const ZQVChildUpHomeWorkModel& homework) {
  const double cardWidth = bgView_->frame().size.width;
  const std::string title = titleLabelText(homework);
  titleLabel_->setText(title);
  // Measured without a width limit to get the whole title's length on one line; the frame then
  // caps it. On a card 300 wide a long title is cut to 215 and ends at 280, which leaves 20 for
  // the attachment mark.
  const ui::Size titleSize = ZQVCustomExtraUI::adjustWithFont(titleFont(), title, {ui::kUnboundedLength, 21});
  titleLabel_->setFrame({65, 12, std::min(titleSize.width, cardWidth - 85), titleSize.height});

  // Hidden first because a reused row may still show the mark of its previous homework.
  attIconImageView_->setHidden(true);
  if (homework.teacherAttach && homework.teacherAttach->hasAttachments()) {
    auto mark = ui::Image::named("down_homework_list_ad");
    const ui::Size size = mark ? mark->size() : ui::Size{0, 0};
    const ui::Rect t = titleLabel_->frame();
    attIconImageView_->setImage(mark);
    // Starts 5 after the title and is centred on its height, so the title's frame must be final by
    // now.
    attIconImageView_->setFrame({t.maxX() + 5, t.y() + (t.size.height - size.height) / 2, size.width, size.height});
    attIconImageView_->setHidden(false);
  }

  const std::string type = homeWorkSubjectType(homework);
  typeLabel_->setText(type);
  iconImageviewImage(homework);
  const ui::Size typeSize = ZQVCustomExtraUI::adjustWithFont(typeFont(), type, {200, 21});
  typeLabel_->setFrame({65, 40, typeSize.width, typeSize.height});

  const std::string badge = "剩余" + ZQVCustomExtra::timeIntervalFromStartToEnd(homework.endTime);
  const ui::Color colour = ZQVHomeworkDetailsHeadView::timeGetClor(homework.endTime);
  timeRemainLabel_->setText(badge);
  timeRemainLabel_->setBackgroundColor(colour);
  timeRemainLabel_->setBorderColor(colour);
  const ui::Size size = ZQVCustomExtraUI::adjustWithFont(typeFont(), badge, {100, 21});
  // The padding leaves 10 on each side of the text and 2 above and below. Text of 60 by 16 on a
  // card 300 wide gives a badge of 80 by 20 at x 210, ending 10 before the card's edge.
  const double width = size.width + 20, height = size.height + 4;
  // Type line and badge share a font, so starting higher by the 2 of padding puts both texts
  // level. The type label must be placed first.
  timeRemainLabel_->setFrame({cardWidth - 10 - width, typeLabel_->frame().y() - 2, width, height});
  timeRemainLabel_->setCornerRadius(height / 2);
}

// --- ZQVUnFinishedHomeWorkTableViewCell ---

ZQVUnFinishedHomeWorkTableViewCell::ZQVUnFinishedHomeWorkTableViewCell(ui::TableViewCellStyle style,
                                                                       const std::string& reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier) {
  setAccessoryType(ui::TableViewCellAccessoryType::None);
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  // Set before createElement, which puts the separator at the bottom of this frame.
  setFrame({0, 0, sys::Device::screenWidth(), CellH()});
  createElement();
}

// Needs no homework: a sample text gives the height of one line in each font, and gaps of 12 go
// above, between and below. Lines of 20 and 18 give 74. The fonts must match those set in
// createElement.
double ZQVUnFinishedHomeWorkTableViewCell::CellH() {
  const double width = sys::Device::screenWidth();
  const double title = ZQVCustomExtraUI::adjustWithFont(titleFont(), "计算", {width - 20, 21}).height;
  const double teacher =
      ZQVCustomExtraUI::adjustWithFont(ui::Font::systemFont(layoutL(15, 15, 14, 14)), "计算", {width - 30, 21}).height;
  return title + 12 + 12 + teacher + 12;
}

void ZQVUnFinishedHomeWorkTableViewCell::createElement() {
  homeTitleLabel_ = std::make_shared<ui::Label>();
  homeTitleLabel_->setFont(titleFont());
  homeTitleLabel_->setTextColor(ui::Color::black());
  teacherLabel_ = std::make_shared<ui::Label>();
  teacherLabel_->setFont(ui::Font::systemFont(layoutL(15, 15, 14, 14)));
  teacherLabel_->setTextColor(grey(120));
  homeWorkTime_ = std::make_shared<ui::Label>();
  homeWorkTime_->setFont(ui::Font::systemFont(layoutL(14, 14, 13, 13)));
  homeWorkTime_->setTextColor(ZQVHomeworkDetailsHeadView::green());
  homeWorkTime_->setTextAlignment(ui::TextAlignment::Right);
  line_ = std::make_shared<ui::View>(ui::Rect{0, frame().size.height - 0.5, sys::Device::screenWidth(), 0.5});
  line_->setBackgroundColor(grey(204));
  for (const auto& view : std::initializer_list<std::shared_ptr<ui::View>>{homeTitleLabel_, teacherLabel_, homeWorkTime_, line_})
    contentView()->addSubview(view);
}

// Works in two passes: the texts are measured and placed first, then the title and teacher widths
// are reset once the left edge of the time is known.
void ZQVUnFinishedHomeWorkTableViewCell::showCell(const ZQVChildUpHomeWorkModel& homework) {
  const double width = sys::Device::screenWidth();
  homeTitleLabel_->setText(homework.homeworkName);
  const ui::Size title = ZQVCustomExtraUI::adjustWithFont(homeTitleLabel_->font(), homework.homeworkName, {width - 20, 21});
  homeTitleLabel_->setFrame({10, 12, title.width, title.height});
  const std::string teacher = "布置老师：" + homework.realName;
  teacherLabel_->setText(teacher);
  const ui::Size teacherSize = ZQVCustomExtraUI::adjustWithFont(teacherLabel_->font(), teacher, {width - 30, 21});
  teacherLabel_->setFrame({15, homeTitleLabel_->frame().maxY() + 12, teacherSize.width, teacherSize.height});
  const std::string time = "剩余 " + ZQVCustomExtra::timeIntervalFromStartToEnd(homework.endTime);
  homeWorkTime_->setText(time);
  const ui::Size timeSize = ZQVCustomExtraUI::adjustWithFont(homeWorkTime_->font(), time, {width - 30, 21});
  homeWorkTime_->setFrame({width - 15 - timeSize.width, frame().size.height - 12 - timeSize.height, timeSize.width,
                           timeSize.height});
  // On a screen 320 wide, a time text 80 wide starts at 225. The title then gets 215 from x 10 and
  // the teacher 210 from x 15, so both stop where the time begins.
  const double timeLeft = homeWorkTime_->frame().x();
  homeTitleLabel_->setFrame({10, 12, timeLeft - 10, title.height});
  teacherLabel_->setFrame({15, teacherLabel_->frame().y(), timeLeft - 15, teacherSize.height});
}
