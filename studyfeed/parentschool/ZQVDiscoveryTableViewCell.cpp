/*
 * Builds and fills one row of the article list. create() makes the cell and lays out its subviews
 * once from the screen width, and showcell() then writes one article into those same views each
 * time the row is used or reused. Read mode is a flag on the cell: showcell() ends by colouring
 * the texts through setContentIsReadWithTitleLabel(), which does nothing while the flag is off. A
 * caller that wants read colours therefore has to switch the mode on before calling showcell().
 */
#include "studyfeed/parentschool/ZQVDiscoveryTableViewCell.h"

#include "foundation/SmallViews.h"
#include "foundation/WebImage.h"
#include "foundation/ZQVCustomExtra.h"
#include "studyfeed/parentschool/ZQVNewsModel.h"
#include "sys/Device.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Text.h"

namespace discovery_cell_detail {
double titleSize() { return ZQVCustomExtra::layoutiphone6plus(17, 17, 16, 16); }
double smallSize() { return ZQVCustomExtra::layoutiphone6plus(14, 13, 12, 12); }
const ui::Color kUnreadTitle = ui::Color::rgb255(52, 52, 52);
}  // namespace discovery_cell_detail

// The subviews are built here and not in the constructor, so a cell made directly has null views
// and showcell() must not be called on it.
std::shared_ptr<ZQVDiscoveryTableViewCell> ZQVDiscoveryTableViewCell::create(const std::string& reuseIdentifier) {
  auto cell = std::make_shared<ZQVDiscoveryTableViewCell>(ui::TableViewCellStyle::Default, reuseIdentifier);
  cell->setBackgroundColor(ui::Color::clear());
  cell->setFrame({0, 0, sys::Device::screenWidth(), cellHeight()});
  auto gap = std::make_shared<ui::View>(ui::Rect(0, 0, sys::Device::screenWidth(), 10));
  gap->setBackgroundColor(ui::Color::clear());
  cell->contentView()->addSubview(gap);
  cell->createSubviews();
  return cell;
}

// The order matters: the card comes first because the other views are added to it, the title
// before the summary and the tag before the reading count, because the later frame is computed
// from the earlier one. The null checks make a second call add nothing.
void ZQVDiscoveryTableViewCell::createSubviews() {
  using namespace discovery_cell_detail;
  const double w = sys::Device::screenWidth();
  const ui::Color hairline = ui::Color::rgb256(204, 204, 204);
  if (!bgView_) {
    // The card starts 10 below the cell's top and is 140 high, which together fill the 150 of
    // cellHeight(). Subview positions below are relative to the card, not to the cell.
    bgView_ = std::make_shared<ui::View>(ui::Rect(0, 10, w, 140));
    bgView_->setBackgroundColor(ui::Color::white());
    // Half-point lines at the card's top and bottom edge; 139.5 + 0.5 ends exactly at the card's
    // height of 140.
    for (double y : {0.0, 139.5}) {
      auto line = std::make_shared<ui::View>(ui::Rect(0, y, w, 0.5));
      line->setBackgroundColor(hairline);
      bgView_->addSubview(line);
    }
    contentView()->addSubview(bgView_);
  }
  if (!disIamgeView_) {
    disIamgeView_ = std::make_shared<ui::ImageView>(ui::Rect(w - 75 - 15, 12, 75, 75));
    disIamgeView_->setBackgroundColor(ui::Color::clear());
    bgView_->addSubview(disIamgeView_);
  }
  if (!disTitleLabel_) {
    // The width leaves three margins of 15 and the picture's 75. On a screen 375 wide the title is
    // 255 wide and ends at 270, and the picture starts at 285.
    disTitleLabel_ = std::make_shared<DNLabel>(ui::Rect(15, 12, w - 45 - 75, 44));
    disTitleLabel_->setTextColor(ui::Color::black());
    disTitleLabel_->setNumberOfLines(0);
    disTitleLabel_->setVerticalAlignment(0);
    disTitleLabel_->setFont(ui::Font::systemFont(titleSize()));
    bgView_->addSubview(disTitleLabel_);
  }
  if (!disContentLabel_) {
    // Hangs on the title's frame: 12 + 44 + 5 puts the summary at 61, and it ends at 97, above the
    // tag at 107.
    disContentLabel_ = std::make_shared<DNLabel>(ui::Rect(15, disTitleLabel_->frame().maxY() + 5, w - 45 - 75, 36));
    disContentLabel_->setTextColor(ui::Color::rgb256(120, 120, 120));
    disContentLabel_->setNumberOfLines(0);
    disContentLabel_->setVerticalAlignment(0);
    disContentLabel_->setFont(ui::Font::systemFont(smallSize()));
    bgView_->addSubview(disContentLabel_);
  }
  const ui::Color blue = ui::Color::rgb256(74, 144, 226);
  if (!disTypeLabel_) {
    // 150 - 10 - 18 - 15 = 107, so the tag ends at 125, 15 above the card's lower edge. Changing
    // cellHeight() moves the tag, but not the card, whose height is fixed.
    disTypeLabel_ = std::make_shared<ui::Label>(ui::Rect(15, cellHeight() - 10 - 18 - 15, 62, 18));
    disTypeLabel_->setTextAlignment(ui::TextAlignment::Center);
    disTypeLabel_->setCornerRadius(3);
    disTypeLabel_->setBorderWidth(0.5);
    disTypeLabel_->setBorderColor(blue);
    disTypeLabel_->setTextColor(blue);
    disTypeLabel_->setBackgroundColor(ui::Color::rgb256(74, 144, 226, 0.1));
    disTypeLabel_->setFont(ui::Font::systemFont(smallSize()));
    bgView_->addSubview(disTypeLabel_);
  }
  if (!disReadNumLabel_) {
    disReadNumLabel_ = std::make_shared<ui::Label>(
        ui::Rect(w - 100 - 15, disTypeLabel_->frame().y(), 100, disTypeLabel_->frame().height()));
    disReadNumLabel_->setTextAlignment(ui::TextAlignment::Right);
    disReadNumLabel_->setTextColor(ui::Color::rgb256(166, 166, 166));
    disReadNumLabel_->setFont(ui::Font::systemFont(smallSize()));
    bgView_->addSubview(disReadNumLabel_);
  }
}

// Overwrites every text on each call, with fallbacks for missing values, so a reused cell keeps
// nothing of the previous article's wording.
void ZQVDiscoveryTableViewCell::showcell(const ZQVNewsModel& model) {
  // Only web addresses load; anything else keeps the placeholder.
  setImageWithServerURL(disIamgeView_, model.imgUrl, ui::Image::named("zy_mr"));
  disTitleLabel_->setText(model.contentTitle);
  disContentLabel_->setText(model.contentPart);
  disTypeLabel_->setText(model.typeName.value_or(""));
  disReadNumLabel_->setText("阅读量：" + model.viewCount.value_or("0"));
  // The plain summary set above is replaced by an attributed one, as line spacing can only be
  // given that way. The run carries its own font, the same size as the label's.
  ui::AttributedString summary;
  ui::TextRun run;
  run.text = model.contentPart;
  run.font = ui::Font::systemFont(discovery_cell_detail::smallSize());
  summary.append(run);
  summary.lineSpacing = 5;
  disContentLabel_->setAttributedText(summary);
  setContentIsReadWithTitleLabel(*disTitleLabel_, *disContentLabel_, nullptr, model.isRead);
}

void ZQVDiscoveryTableViewCell::setContentIsReadWithTitleLabel(ui::Label& title, ui::Label& content,
                                                              ui::View* cornerRadiusView, bool isRead) {
  // With the mode off the colours stay as they were, which for a new cell means the black title
  // from createSubviews().
  if (!enabelReadMode_) return;
  title.setTextColor(isRead ? ui::Color::lightGray() : discovery_cell_detail::kUnreadTitle);
  // The summary is light grey for read and unread articles alike; only the title's colour tells
  // them apart.
  content.setTextColor(ui::Color::lightGray());
  if (cornerRadiusView) cornerRadiusView->setHidden(isRead);
}
