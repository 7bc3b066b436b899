/*
 * Builds the settings row and lays it out by hand for the full screen width; the lists then fill
 * or move its parts through the accessors. create() makes the subviews, so a cell from the
 * inherited constructor alone has null pointers. dequeue() leaves texts, hairlines and arrow as
 * the last row set them.
 */
#include "settings/ZQVSettingTableViewCell.h"

#include "foundation/ZQVCustomExtra.h"
#include "sys/Device.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableView.h"

namespace {

constexpr double kSide = 15;
constexpr double kArrowRoom = 12;  // what the detail gains when the arrow is hidden

ui::Font rowFont() { return ui::Font::systemFont(ZQVCustomExtra::layoutiphone6plus(17, 17, 16, 16)); }

}  // namespace

std::shared_ptr<ZQVSettingTableViewCell> ZQVSettingTableViewCell::create(const std::string& reuseIdentifier) {
  auto cell = std::make_shared<ZQVSettingTableViewCell>(ui::TableViewCellStyle::Default, reuseIdentifier);
  const double width = sys::Device::screenWidth();
  cell->setFrame({0, 0, width, kHeight});
  cell->setBackgroundColor(ui::Color::white());
  auto content = cell->contentView();

  cell->nameLabel_ = std::make_shared<ui::Label>(ui::Rect(kSide, 0, 130, kHeight));
  cell->nameLabel_->setFont(rowFont());
  cell->nameLabel_->setTextColor(ui::Color::rgb256(72, 72, 72));
  content->addSubview(cell->nameLabel_);

  auto arrow = ui::Image::named("cell_accessView");
  // Without the picture the arrow still gets a place of 8 by 13, on which the detail's width
  // depends.
  const ui::Size arrowSize = arrow ? arrow->size() : ui::Size{8, 13};
  cell->arrowImageView_ = std::make_shared<ui::ImageView>(
      ui::Rect(width - kSide - arrowSize.width, (kHeight - arrowSize.height) / 2, arrowSize.width, arrowSize.height));
  cell->arrowImageView_->setImage(arrow);
  content->addSubview(cell->arrowImageView_);

  // On a screen of 320 with an arrow 8 wide, the arrow starts at 297 and the detail runs from 150
  // to 289, 8 points short of it.
  const double detailX = kSide + 130 + 5;
  cell->specifierLabel_ =
      std::make_shared<ui::Label>(ui::Rect(detailX, 0, cell->arrowImageView_->frame().x() - 8 - detailX, kHeight));
  cell->specifierLabel_->setFont(rowFont());
  cell->specifierLabel_->setTextColor(ui::Color::rgb256(166, 166, 166));
  cell->specifierLabel_->setTextAlignment(ui::TextAlignment::Right);
  content->addSubview(cell->specifierLabel_);

  cell->line_ = std::make_shared<ui::View>(ui::Rect(kSide, kHeight - 0.5, width - kSide, 0.5));
  cell->line_->setBackgroundColor(ui::Color::rgb256(204, 204, 204));
  content->addSubview(cell->line_);

  for (auto* hairline : {&cell->topLine_, &cell->closingLine_}) {
    const double y = hairline == &cell->topLine_ ? 0 : kHeight - 0.5;
    *hairline = std::make_shared<ui::View>(ui::Rect(0, y, width, 0.5));
    (*hairline)->setBackgroundColor(ui::Color::rgb256(204, 204, 204));
    (*hairline)->setHidden(true);
    cell->addSubview(*hairline);
  }
  return cell;
}

std::shared_ptr<ZQVSettingTableViewCell> ZQVSettingTableViewCell::dequeue(ui::TableView& tableView) {
  // The cast gives null for an empty queue as well as for a cell of another class.
  auto cell = std::dynamic_pointer_cast<ZQVSettingTableViewCell>(tableView.dequeueReusableCellWithIdentifier(kIdentifier));
  if (!cell) cell = create();
  cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  return cell;
}

void ZQVSettingTableViewCell::setArrowShown(bool shown) {
  // The move below is relative, so without this check asking twice for the same state would shift
  // the detail 12 points more each time. Hiding takes x from 150 to 162.
  if (arrowImageView_->isHidden() == !shown) return;
  arrowImageView_->setHidden(!shown);
  auto frame = specifierLabel_->frame();
  frame.origin.x += shown ? -kArrowRoom : kArrowRoom;
  specifierLabel_->setFrame(frame);
}
