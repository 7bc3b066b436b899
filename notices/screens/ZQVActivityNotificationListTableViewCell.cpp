/*
 * Lays out one activity as a card, working from top to bottom: banner, title, then the period at
 * the left and the head count at the right of one line. The parts are made once and refilled
 * whenever the cell is shown again. The static row height adds up the same gaps and fonts as the
 * layout, so the two must be changed together.
 */
#include "notices/screens/ZQVActivityNotificationListTableViewCell.h"

#include "foundation/WebImage.h"
#include "foundation/ZQVCustomExtra.h"
#include "foundation/ZQVCustomExtraUI.h"
#include "notices/ZQVActivityNotificationModel.h"
#include "sys/Device.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Text.h"

namespace activity_cell_detail {

const ui::Color kCellGrey = ui::Color::rgb256(241, 241, 241);
const ui::Color kTextGrey = ui::Color::rgb256(120, 120, 120);
const ui::Color kThemeGreen = ui::Color::rgb256(99, 163, 9);
constexpr double kMaxLineHeight = 21;

double width() { return sys::Device::screenWidth(); }
ui::Font activityTitleFont() { return ui::Font::systemFont(ZQVCustomExtra::layoutiphone6plus(17, 17, 16, 16)); }
ui::Font smallFont() { return ui::Font::systemFont(ZQVCustomExtra::layoutiphone6plus(14, 13, 12, 12)); }
// The banner is as wide as the card and keeps the 345 : 140 shape. On a screen 375 wide that is
// 345 / (345 / 140) = 140 high; at 414 wide it is about 155.8.
double bannerHeight() { return (width() - 30) / (345.0 / 140.0); }
ui::Size measure(const ui::Font& font, const std::string& text, double boxWidth) {
  return ZQVCustomExtraUI::adjustWithFont(font, text, ui::Size{boxWidth, kMaxLineHeight});
}
std::string dayOf(const std::string& time) {
  // Ten characters are what a yyyy-MM-dd day takes; shorter text is not passed to the converter. A
  // model with neither time therefore shows just "~".
  return time.size() < 10 ? "" : ZQVCustomExtra::YYYMMDDLineToYYYYMMDDPoint(time);
}

}  // namespace activity_cell_detail

using namespace activity_cell_detail;

ZQVActivityNotificationListTableViewCell::ZQVActivityNotificationListTableViewCell(const std::string& reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, reuseIdentifier) {
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  setBackgroundColor(kCellGrey);
}

void ZQVActivityNotificationListTableViewCell::createElement() {
  // bgView_ doubles as the mark that the parts exist, so a reused cell does not get a second set
  // of subviews.
  if (bgView_) return;
  bgView_ = std::make_shared<ui::View>();
  bgView_->setBackgroundColor(ui::Color::white());
  adImageView_ = std::make_shared<ui::ImageView>();
  titleLabel_ = std::make_shared<ui::Label>();
  titleLabel_->setFont(activityTitleFont());
  titleLabel_->setTextColor(ui::Color::black());
  timeLiabel_ = std::make_shared<ui::Label>();
  timeLiabel_->setFont(smallFont());
  timeLiabel_->setTextColor(kTextGrey);
  otherLabel_ = std::make_shared<ui::Label>();
  otherLabel_->setFont(smallFont());
  // The order matters: the white card is added first and so lies behind the banner and the labels.
  for (const auto& part : std::initializer_list<std::shared_ptr<ui::View>>{bgView_, adImageView_, titleLabel_,
                                                                           timeLiabel_, otherLabel_}) {
    contentView()->addSubview(part);
  }
}

std::string ZQVActivityNotificationListTableViewCell::periodText(const ZQVActivityNotificationModel& model) {
  return dayOf(model.startTime) + "~" + dayOf(model.endTime);
}

void ZQVActivityNotificationListTableViewCell::showCellContent(const ZQVActivityNotificationModel& model) {
  createElement();
  const double w = width();
  // The cell takes its full height first, because the content view and the card are sized from it.
  // Each frame below then starts from the one above it: on a screen 375 wide the banner ends at 15
  // + 140 = 155 and the title starts at 165.
  setFrame(ui::Rect(0, 0, w, activityNoifcationListTableviewH()));
  contentView()->setFrame(bounds());
  bgView_->setFrame(ui::Rect(15, 15, w - 30, frame().height() - 30));
  adImageView_->setFrame(ui::Rect(15, 15, w - 30, bannerHeight()));
  setImageWithURL(adImageView_, model.image, ui::Image::named(kPlaceholder));

  const std::string title = model.displayTitle();
  titleLabel_->setText(title);
  const double titleHeight = measure(activityTitleFont(), title, w - 50).height;
  titleLabel_->setFrame(ui::Rect(25, adImageView_->frame().maxY() + 10, w - 50, titleHeight));

  const std::string period = periodText(model);
  timeLiabel_->setText(period);
  const ui::Size periodSize = measure(smallFont(), period, w - 50);
  timeLiabel_->setFrame(ui::Rect(25, titleLabel_->frame().maxY() + 10, periodSize.width, periodSize.height));

  ui::AttributedString joined;
  joined.append({"已有", smallFont(), kTextGrey});
  joined.append({model.count, smallFont(), kThemeGreen});
  joined.append({"人参加", smallFont(), kTextGrey});
  otherLabel_->setAttributedText(joined);
  // Measured as one plain string with the same three pieces and font as the coloured text, so the
  // width fits it. The label is then set to end 25 from the right edge: at 375 wide, a text 80
  // wide starts at 375 - 25 - 80 = 270.
  const ui::Size otherSize = measure(smallFont(), "已有" + model.count + "人参加", w - 50);
  otherLabel_->setFrame(
      ui::Rect(w - 25 - otherSize.width, timeLiabel_->frame().y(), otherSize.width, otherSize.height));
}

// Sums the layout of showCellContent with one-line sample texts, so no model is needed. The
// closing 30 is the 15 of white below the period plus the 15 of grey below the card.
double ZQVActivityNotificationListTableViewCell::activityNoifcationListTableviewH() {
  const double w = width();
  return 15 + bannerHeight() + 10 + measure(activityTitleFont(), "标题", w).height + 10 +
         measure(smallFont(), "时间", w).height + 30;
}
