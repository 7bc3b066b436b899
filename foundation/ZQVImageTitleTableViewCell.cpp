/*
 * Builds and fills two kinds of table row. The menu row has its subviews made once in create;
 * showCellIconImage then fills in the content and places the parts by hand, working outward from
 * the icon on the left and from the arrow on the right. The choice row only creates its parts and
 * leaves their placement to layoutSubviews, so it follows the size of its content view. Both rows
 * share the separator grey, and both leave some parts hidden for the caller to show.
 */
#include "foundation/ZQVImageTitleTableViewCell.h"

#include "foundation/MessageLayout.h"
#include "foundation/ZQVCustomExtraUI.h"
#include "sys/Device.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

namespace {
// The vertical centring below uses this height, so it has to stay equal to CellH() in the header.
constexpr double kH = 50;
ui::Color lineGrey() { return ui::Color::rgb256(204, 204, 204); }
// Used both for the label and for measuring its text; if the two differed, the computed frame
// would no longer fit the title.
ui::Font titleFont() { return ui::Font::systemFont(layoutL(17, 17, 16, 16)); }
ui::Font detailFont() { return ui::Font::systemFont(layoutL(15, 15, 14, 14)); }
}  // namespace

std::shared_ptr<ZQVImageTitleTableViewCell> ZQVImageTitleTableViewCell::create(const std::string& reuseIdentifier) {
  auto cell = std::make_shared<ZQVImageTitleTableViewCell>(ui::TableViewCellStyle::Default, reuseIdentifier);
  double W = sys::Device::screenWidth();
  cell->setAccessoryType(ui::TableViewCellAccessoryType::None);
  cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  cell->setFrame({0, 0, W, kH});
  auto content = cell->contentView();
  cell->iconImageview_ = std::make_shared<ui::ImageView>();
  content->addSubview(cell->iconImageview_);
  cell->titleLabel_ = std::make_shared<ui::Label>();
  cell->titleLabel_->setTextColor(ui::Color::black());
  cell->titleLabel_->setFont(titleFont());
  cell->titleLabel_->setBackgroundColor(ui::Color::clear());
  content->addSubview(cell->titleLabel_);
  cell->otheLabel_ = std::make_shared<ui::Label>();
  cell->otheLabel_->setTextColor(secondaryTextGrey());
  cell->otheLabel_->setTextAlignment(ui::TextAlignment::Right);
  cell->otheLabel_->setFont(detailFont());
  cell->otheLabel_->setBackgroundColor(ui::Color::clear());
  content->addSubview(cell->otheLabel_);
  cell->redPoint_ = std::make_shared<ui::View>(ui::Rect(0, 8, 9, 9));
  cell->redPoint_->setBackgroundColor(ui::Color::rgb256(252, 97, 86));
  cell->redPoint_->setCornerRadius(4.5);
  cell->redPoint_->setClipsToBounds(true);
  cell->addSubview(cell->redPoint_);
  auto arrow = ui::Image::named("cell_accessView");
  // A missing picture counts as zero-sized, so the arrow's frame collapses to nothing at 15 points
  // from the right edge.
  ui::Size as = arrow ? arrow->size() : ui::Size{};
  // With W = 375 and an 8 by 14 arrow this gives x = 375 - 8 - 15 = 352 and y = (50 - 14) / 2 =
  // 18. The detail text is later placed against this frame.
  cell->aImageView_ = std::make_shared<ui::ImageView>(ui::Rect(W - as.width - 15, (kH - as.height) / 2, as.width, as.height));
  cell->aImageView_->setImage(arrow);
  cell->addSubview(cell->aImageView_);
  cell->topline_ = std::make_shared<ui::View>(ui::Rect(0, 0, W, 0.5));
  cell->topline_->setBackgroundColor(lineGrey());
  // Stays hidden until the caller shows it through topline(), while the bottom line is visible
  // from the start.
  cell->topline_->setHidden(true);
  content->addSubview(cell->topline_);
  cell->line_ = std::make_shared<ui::View>(ui::Rect(0, kH - 0.5, W, 0.5));
  cell->line_->setBackgroundColor(lineGrey());
  content->addSubview(cell->line_);
  return cell;
}

// Can be called again on a reused row: texts, icon, dot visibility and the frames that depend on
// them are all set anew. The arrow and the top line keep their state from create.
void ZQVImageTitleTableViewCell::showCellIconImage(const std::string& image, const std::string& titleText,
                                                   const std::string& otheText, bool isRedPoint) {
  double W = sys::Device::screenWidth();
  auto icon = ui::Image::named(image);
  ui::Size is = icon ? icon->size() : ui::Size{};
  iconImageview_->setImage(icon);
  iconImageview_->setFrame({15, (kH - is.height) / 2, is.width, is.height});
  redPoint_->setHidden(!isRedPoint);
  // Needs the icon's new frame, so it comes after setFrame above. A 24-point-wide icon ends at 15
  // + 24 = 39, which is where the dot starts.
  redPoint_->setFrame({iconImageview_->frame().maxX(), 8, 9, 9});
  titleLabel_->setText(titleText);
  auto ts = ZQVCustomExtraUI::adjustWithFont(titleFont(), titleText, {W - 100, 21});
  titleLabel_->setFrame({iconImageview_->frame().maxX() + 12, (kH - ts.height) / 2, ts.width, ts.height});
  // The separator starts under the title, not under the icon: for a 24-point icon, x = 39 + 12 =
  // 51.
  line_->setFrame({titleLabel_->frame().x(), kH - 0.5, W, 0.5});
  otheLabel_->setText(otheText);
  auto os = ZQVCustomExtraUI::adjustWithFont(detailFont(), otheText, {W - 100, 21});
  // Right-aligned against the arrow: with the arrow at x = 352 and a text 60 wide, the label
  // starts at 352 - 15 - 60 = 277.
  otheLabel_->setFrame({aImageView_->frame().x() - 15 - os.width, (kH - os.height) / 2, os.width, os.height});
}

std::shared_ptr<ZQVChooseTableViewCell> ZQVChooseTableViewCell::create() {
  auto cell = std::make_shared<ZQVChooseTableViewCell>(ui::TableViewCellStyle::Default, "ZQVChooseTableViewCell");
  cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  cell->setFrame({0, 0, sys::Device::screenWidth(), 50});
  cell->nameLabel_ = std::make_shared<ui::Label>();
  cell->nameLabel_->setFont(ui::Font::systemFont(layoutL(17, 17, 16, 16)));
  cell->nameLabel_->setTextColor(ui::Color::black());
  cell->contentView()->addSubview(cell->nameLabel_);
  cell->chooseImageView_ = std::make_shared<ui::ImageView>(ui::Image::named("choose_check_image"));
  // Hidden until the caller marks the row as chosen through chooseImageView().
  cell->chooseImageView_->setHidden(true);
  cell->contentView()->addSubview(cell->chooseImageView_);
  cell->line_ = std::make_shared<ui::View>();
  cell->line_->setBackgroundColor(lineGrey());
  cell->contentView()->addSubview(cell->line_);
  return cell;
}

// The base class lays out first, so the content view's bounds are read afterwards. The check
// mark's size is read from its frame and written back unchanged, which lets the layout run
// repeatedly. In a 375 by 50 content view with a 20 by 20 mark, the name spans 15 to 340 and the
// mark sits at x = 340, y = 15.
void ZQVChooseTableViewCell::layoutSubviews() {
  ui::TableViewCell::layoutSubviews();
  auto b = contentView()->bounds();
  auto size = chooseImageView_->frame().size;
  nameLabel_->setFrame({15, 0, b.width() - 30 - size.width, b.height()});
  chooseImageView_->setFrame({b.width() - 15 - size.width, (b.height() - size.height) / 2, size.width, size.height});
  line_->setFrame({15, b.height() - 0.5, b.width() - 15, 0.5});
}
