/*
 * Lays out one system notice as a time line above a white card, and computes the height of that
 * row separately. showCellContent picks the picture or the text layout; both start with showTime,
 * whose result is the top of the card, and stack their parts downwards from measured text heights.
 * noifcationListTableviewH repeats the sums without a cell, so a font, gap or height limit changed
 * in a layout has to be changed there too. Cells are reused between the two layouts, so each sets
 * again what the other may have altered.
 */
#include "notices/screens/ZQVNoificationListTableViewCell.h"

#include "foundation/WebImage.h"
#include "foundation/ZQVCustomExtra.h"
#include "foundation/ZQVCustomExtraUI.h"
#include "notices/ZQVNotificationModel.h"
#include "sys/Device.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

namespace notice_row_detail {

using L = ZQVCustomExtra;
double screenW() { return sys::Device::screenWidth(); }
// These fonts serve both the labels and the measuring, so text is measured in the font it is drawn
// in.
ui::Font listTimeFont() { return ui::Font::systemFont(L::layoutiphone6plus(11, 11, 10, 10)); }
ui::Font textFont() { return ui::Font::systemFont(L::layoutiphone6plus(15, 15, 14, 14)); }
ui::Font listTitleFont() { return ui::Font::systemFont(L::layoutiphone6plus(19, 18, 17, 17)); }
ui::Font summaryFont() { return ui::Font::systemFont(L::layoutiphone6plus(14, 13, 12, 12)); }
ui::Font moreFont() { return ui::Font::systemFont(L::layoutiphone6plus(14, 13, 12, 12)); }
// Keeps the picture at a ratio of 643 to 261 between margins of 30 points. On a screen 375 points
// wide that is 315 * 261 / 643, about 127.9.
double pictureHeight() { return (screenW() - 60) * 261 / 643; }
ui::Size measure(const ui::Font& font, const std::string& text, double width, double maxHeight) {
  return ZQVCustomExtraUI::adjustWithFont(font, text, ui::Size{width, maxHeight});
}
// Both the layout and the row height are chosen by this one test; they would disagree if either
// used another.
bool hasPicture(const ZQVNotificationModel& n) { return !n.imageUrl.empty(); }

}  // namespace notice_row_detail

using namespace notice_row_detail;

ZQVNoificationListTableViewCell::ZQVNoificationListTableViewCell(const std::string& reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Value1, reuseIdentifier) {
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  setBackgroundColor(ui::Color::clear());
}

std::string ZQVNoificationListTableViewCell::plainText(const std::string& content) {
  std::string text = ZQVCustomExtra::filterHTML(content);
  // The entity is removed, not turned into a space, so "a&nbsp;b" gives "ab". Each search starts
  // from the beginning again, so an entity formed by joining the pieces around a removed one is
  // found as well.
  for (std::size_t at; (at = text.find("&nbsp;")) != std::string::npos;) text.erase(at, 6);
  return text;
}

void ZQVNoificationListTableViewCell::createElement() {
  // The time label marks whether the parts exist. showTime calls this too, so either layout method
  // can be called directly on a new cell.
  if (timeLiabel_) return;
  const double w = screenW();
  timeLiabel_ = std::make_shared<ui::Label>(ui::Rect(15, 25, w - 30, 21));
  timeLiabel_->setTextAlignment(ui::TextAlignment::Center);
  timeLiabel_->setBackgroundColor(ui::Color::clear());
  timeLiabel_->setFont(listTimeFont());
  timeLiabel_->setTextColor(ui::Color::rgb256(85, 85, 85));
  bgImageView_ = std::make_shared<ui::View>(ui::Rect(15, 61, w - 30, 45));
  bgImageView_->setBackgroundColor(ui::Color::white());
  bgImageView_->setCornerRadius(5);
  bgImageView_->setBorderWidth(0.3);
  bgImageView_->setBorderColor(ui::Color::rgb256(120, 120, 120));
  notficationLabel_ = std::make_shared<ui::Label>(ui::Rect(30, 121, w - 60, 21));
  notficationLabel_->setNumberOfLines(0);
  notficationLabel_->setBackgroundColor(ui::Color::clear());
  notficationLabel_->setFont(textFont());
  notficationLabel_->setTextColor(ui::Color::black());
  titleLabel_ = std::make_shared<ui::Label>();
  titleLabel_->setFont(listTitleFont());
  titleLabel_->setBackgroundColor(ui::Color::clear());
  notficationImageView_ = std::make_shared<ui::ImageView>();
  moreButton_ = std::make_shared<ui::Button>();
  moreButton_->setBackgroundColor(ui::Color::clear());
  moreButton_->setTitle("查看详情");
  moreButton_->setTitleColor(ui::Color::rgb256(99, 163, 9));
  moreButton_->titleLabel()->setFont(moreFont());
  // The order is the stacking order: the card is added before the texts, the picture and the
  // button, or it would cover them.
  for (const auto& part : std::initializer_list<std::shared_ptr<ui::View>>{
           timeLiabel_, bgImageView_, notficationLabel_, titleLabel_, notficationImageView_, moreButton_}) {
    contentView()->addSubview(part);
  }
}

void ZQVNoificationListTableViewCell::showCellContent(const ZQVNotificationModel& notice) {
  createElement();
  if (hasPicture(notice)) {
    ISImageShow(notice);
  } else {
    noImageShow(notice);
  }
}

// The measured height moves the card: text 14 points high puts its top at 25 + 14 + 15 = 54.
double ZQVNoificationListTableViewCell::showTime(const ZQVNotificationModel& n) {
  createElement();
  const double w = screenW();
  const std::string shown = ZQVCustomExtra::timeShowStr(n.sendTime);
  timeLiabel_->setText(shown);
  const double ht = measure(listTimeFont(), shown, w - 30, 21).height;
  timeLiabel_->setFrame(ui::Rect(15, 25, w - 30, ht));
  return 25 + ht + 15;
}

void ZQVNoificationListTableViewCell::ISImageShow(const ZQVNotificationModel& n) {
  const double w = screenW();
  const double yc = showTime(n);
  // A provisional height; the real one is set at the end, once the parts have been measured.
  bgImageView_->setFrame(ui::Rect(15, yc, w - 30, 60));

  titleLabel_->setText(n.title);
  const double h1 = measure(listTitleFont(), n.title, w - 60, 21).height;
  titleLabel_->setFrame(ui::Rect(30, yc + 15, w - 60, h1));
  notficationImageView_->setFrame(ui::Rect(30, titleLabel_->frame().maxY() + 10, w - 60, pictureHeight()));
  setImageWithURL(notficationImageView_, n.imageUrl, ui::Image::named("activity_notification_list_zy_mr"));

  // This label is shared with the text layout, which makes it larger and black, so font and colour
  // are set at each showing.
  notficationLabel_->setFont(summaryFont());
  notficationLabel_->setTextColor(ui::Color::rgb256(166, 166, 166));
  const std::string summary = plainText(n.content);
  notficationLabel_->setText(summary);
  const double h2 = measure(summaryFont(), summary, w - 60, 40).height;
  notficationLabel_->setFrame(ui::Rect(30, notficationImageView_->frame().maxY() + 10, w - 60, h2));

  const ui::Size more = measure(moreFont(), "查看详情", w - 60, 20);
  // Placed from its measured width so that it ends 30 points from the right edge. With a width of
  // 56 on a 375 point screen, x is 289 and the right edge 345.
  moreButton_->setFrame(ui::Rect(w - (more.width + 30), notficationLabel_->frame().maxY() + 10, more.width, more.height));
  // Brings back the parts that noImageShow hides when the cell last showed a notice without a
  // picture.
  moreButton_->setHidden(false);
  titleLabel_->setHidden(false);
  notficationImageView_->setHidden(false);

  setFrame(ui::Rect(0, 0, w, noifcationListTableviewH(n)));
  // The sum leaves 25 points under the button: 10 + 30 at its end, less the 15 by which the title
  // starts below the card's top.
  bgImageView_->setFrame(
      ui::Rect(15, yc, w - 30, h1 + 10 + pictureHeight() + 10 + h2 + 10 + more.height + 10 + 30));
}

void ZQVNoificationListTableViewCell::noImageShow(const ZQVNotificationModel& n) {
  const double w = screenW();
  const double yc = showTime(n);
  notficationLabel_->setFont(textFont());
  notficationLabel_->setTextColor(ui::Color::black());
  const std::string text = plainText(n.content);
  notficationLabel_->setText(text);
  const double h = measure(textFont(), text, w - 60, 600).height;
  notficationLabel_->setFrame(ui::Rect(30, yc + 15, w - 60, h));
  // A reused picture row's parts stay out of sight.
  titleLabel_->setHidden(true);
  notficationImageView_->setHidden(true);
  moreButton_->setHidden(true);
  setFrame(ui::Rect(0, 0, w, noifcationListTableviewH(n)));
  // The text starts 15 points below the card's top, so h + 30 leaves 15 points under it as well.
  bgImageView_->setFrame(ui::Rect(15, yc, w - 30, h + 30));
}

// The base covers the 25 points above the time, the time itself, the 15 down to the card and the
// 15 inside it, so it ends where the first text starts. The 15 + 1 + 15 at the end covers the rest
// of the card and the gap before the next row.
double ZQVNoificationListTableViewCell::noifcationListTableviewH(const ZQVNotificationModel& n) {
  const double w = screenW();
  const double base = measure(listTimeFont(), n.sendTime, w - 30, 21).height + 25 + 15 + 15;
  if (hasPicture(n)) {
    const double h1 = measure(listTitleFont(), n.title, w - 30, 21).height;
    const double h2 = measure(summaryFont(), plainText(n.content), w - 60, 40).height;
    const double h3 = measure(moreFont(), "查看详情", w - 60, 20).height;
    return base + h1 + 10 + pictureHeight() + 10 + h2 + 10 + h3 + 15 + 1 + 15;
  }
  return base + measure(textFont(), plainText(n.content), w - 60, 600).height + 15 + 1 + 15;
}
