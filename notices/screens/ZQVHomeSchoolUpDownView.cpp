/*
 * Builds a menu panel from three lists matched by row: imageNameArr_ gives the icons and the
 * number of rows, textArr_ the titles and idArr_ the numbers reported on a tap. The lists need to
 * be filled before showHomeSchoolUpDownView, which sizes the panel and table from them. The
 * delegate receives the tapped row's number, or kOutside when a touch reaches the view itself.
 */
#include "notices/screens/ZQVHomeSchoolUpDownView.h"

#include "sys/Device.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"
#include "ui/Touch.h"

// Clipping lets the view's own height cut off the panel, so a frame of height 0 from
// selfFrameWithImageArrayCount shows nothing.
ZQVHomeSchoolUpDownView::ZQVHomeSchoolUpDownView(const ui::Rect& frame) : ui::View(frame) { setClipsToBounds(true); }

void ZQVHomeSchoolUpDownView::showHomeSchoolUpDownView() {
  const double width = sys::Device::screenWidth();
  const double rows = static_cast<double>(imageNameArr_.size());
  setFrame(ui::Rect(0, 64, width, sys::Device::screenHeight()));
  setBackgroundColor(ui::Color::clear());
  // On a repeated call the old panel goes first, taking its background and table with it, so menus
  // do not pile up.
  if (panel_) panel_->removeFromSuperview();
  panel_ = std::make_shared<ui::View>(
      ui::Rect(width - kPanelWidth - 8, 0, kPanelWidth, rows * kRowHeight + kTopMargin + kBottomMargin));
  panel_->setBackgroundColor(ui::Color::clear());
  addSubview(panel_);
  background_ = std::make_shared<ui::ImageView>(ui::Rect(0, 0, kPanelWidth, rows * kRowHeight + kTopMargin));
  if (auto picture = ui::Image::named("up_down_bg_rect_Image_white")) background_->setImage(picture->stretchableImage(8, 20));
  // The table lies inside this image view, so the image view has to take part in touch handling
  // for rows to be tapped.
  background_->setUserInteractionEnabled(true);
  panel_->addSubview(background_);
  tableview_ = std::make_shared<ui::TableView>(ui::Rect(0, kTopMargin, kPanelWidth, rows * kRowHeight));
  tableview_->setBackgroundColor(ui::Color::clear());
  tableview_->setBounces(false);
  tableview_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  auto menu = self<ZQVHomeSchoolUpDownView>();
  tableview_->setDataSource(menu);
  tableview_->setDelegate(menu);
  background_->addSubview(tableview_);
}

// Just the height depends on the count. Before the table is made, the result starts from an empty
// frame.
ui::Rect ZQVHomeSchoolUpDownView::tableViewFrameWithImageArrayCount(std::size_t count) const {
  ui::Rect frame = tableview_ ? tableview_->frame() : ui::Rect();
  frame.size.height = static_cast<double>(count) * kRowHeight;
  return frame;
}

ui::Rect ZQVHomeSchoolUpDownView::selfFrameWithImageArrayCount(std::size_t count) const {
  ui::Rect own = frame();
  // No rows means height 0 without the margins, which closes the menu fully. For 3 rows it is 3 *
  // kRowHeight + kTopMargin + kBottomMargin. The frame is returned, not applied.
  own.size.height = count == 0 ? 0 : tableViewFrameWithImageArrayCount(count).height() + kTopMargin + kBottomMargin;
  return own;
}

std::shared_ptr<ui::View> ZQVHomeSchoolUpDownView::itemButtonIconTitle(const std::string& iconFile,
                                                                      const std::string& title) const {
  const double width = tableview_ ? tableview_->frame().width() : kPanelWidth;
  auto item = std::make_shared<ui::View>(ui::Rect(0, 0, width, kRowHeight));
  auto picture = ui::Image::named(iconFile);
  auto icon = std::make_shared<ui::ImageView>(picture);
  const ui::Size size = picture ? picture->size() : ui::Size();
  // The icon keeps its picture's size and is centred in the row's height. If the picture is not
  // found, the size stays empty and the title still shows.
  icon->setFrame(ui::Rect(15, (kRowHeight - size.height) / 2, size.width, size.height));
  item->addSubview(icon);
  auto label = std::make_shared<ui::Label>(ui::Rect(45, (kRowHeight - 24) / 2, 90, 24));
  label->setBackgroundColor(ui::Color::clear());
  label->setTextColor(ui::Color::rgb256(120, 120, 120));
  const double screen = sys::Device::screenHeight();
  // Screens 568 or 480 high get size 13, others 14.
  label->setFont(ui::Font::systemFont(screen == 568 || screen == 480 ? 13 : 14));
  label->setText(title);
  item->addSubview(label);
  return item;
}

int ZQVHomeSchoolUpDownView::tableViewNumberOfRowsInSection(ui::TableView&, int) {
  return static_cast<int>(imageNameArr_.size());
}

ui::TableViewCellPtr ZQVHomeSchoolUpDownView::tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                           const ui::IndexPath& indexPath) {
  auto cell = tableView.dequeueReusableCellWithIdentifier("UITableViewCell");
  if (!cell) cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "UITableViewCell");
  cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  cell->setBackgroundColor(ui::Color::clear());
  // A reused cell still holds its earlier icon, title and line. The loop runs over a copy because
  // removing a view changes the list of subviews.
  for (const auto& old : std::vector<ui::ViewPtr>(cell->contentView()->subviews())) old->removeFromSuperview();
  // A negative row becomes a very large unsigned number, so the single comparison below catches it
  // too.
  const auto row = static_cast<std::size_t>(indexPath.row);
  if (row >= imageNameArr_.size()) return cell;
  // textArr_ may be shorter than imageNameArr_; rows beyond it get an empty title.
  cell->contentView()->addSubview(itemButtonIconTitle(imageNameArr_[row], row < textArr_.size() ? textArr_[row] : ""));
  // Lines go between rows, so the last has none: with 3 rows, rows 0 and 1 get one.
  if (row + 1 < imageNameArr_.size()) {
    auto line = std::make_shared<ui::View>(ui::Rect(0, kRowHeight - 0.5, tableView.frame().width(), 0.5));
    line->setBackgroundColor(ui::Color::rgb256(222, 223, 224));
    cell->contentView()->addSubview(line);
  }
  return cell;
}

void ZQVHomeSchoolUpDownView::tableViewDidSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) {
  const auto row = static_cast<std::size_t>(indexPath.row);
  // The check is against idArr_, not the icon list, so a row without an id does nothing when
  // tapped.
  if (row >= idArr_.size()) return;
  try {
    // stol throws when the text has no leading number or the number does not fit a long, and item_
    // then becomes 0. Text after the digits is ignored, so "12a" gives 12.
    item_ = std::stol(idArr_[row]);
  } catch (const std::exception&) {
    item_ = 0;
  }
  if (auto delegate = delegate_.lock()) delegate->isUpDownClickItem(item_);
}

void ZQVHomeSchoolUpDownView::touchesBegan(const ui::Touches&, const ui::Event&) {
  // item_ is left alone here, so it still holds the last tapped row's number.
  if (auto delegate = delegate_.lock()) delegate->isUpDownClickItem(kOutside);
}
