/*
 * Draws contact rows and section headers from loosely typed JSON. The two showCell methods check
 * the row index, size the hairline and hand the person to showDatasource, which fills in the
 * avatar and name. Of a section object only the first entry is read, its key as the title and its
 * value as the rows. Input of the wrong shape or an index out of range leaves a row as it was and
 * gives no header.
 */
#include "groups/screens/ZQVContactCell.h"

#include <algorithm>

#include "foundation/HeadView.h"
#include "foundation/ZQVCustomExtraUI.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

namespace contact_cell_detail {

// Text comes back as it is and a number as its JSON text, so 12 gives "12"; a missing key, null, a
// boolean or a nested value gives empty text.
std::string personText(const sys::Json& person, const char* key) {
  if (!person.is_object()) return "";
  auto it = person.find(key);
  if (it == person.end()) return "";
  if (it->is_string()) return it->get<std::string>();
  if (it->is_number()) return it->dump();
  return "";
}

}  // namespace contact_cell_detail

ZQVContactCell::ZQVContactCell(std::string reuseIdentifier, double shift)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier)) {
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  // rowWidth_ is set by its member initialiser before this body runs, so the frame and the
  // hairline start from the same width.
  setFrame({0, 0, rowWidth_, 62});
  headView_ = std::make_shared<HeadView>(ui::Rect(10 + shift, 6, 50, 50));
  headView_->setDefaultHeadImage(ui::Image::named("chatListCellHead.png"));
  contentView()->addSubview(headView_);
  nameLabel_ = std::make_shared<ui::Label>(ui::Rect(72 + shift, 15, 110, 32));
  nameLabel_->setFont(ui::Font::systemFont(17));
  nameLabel_->setTextColor(ui::Color::rgb255(31, 31, 31));
  nameLabel_->setBackgroundColor(ui::Color::clear());
  contentView()->addSubview(nameLabel_);
  // The top is at 45, two points above the bottom of the name label, and the line ends at 60,
  // inside the 62-point row.
  mobileLabel_ = std::make_shared<ui::Label>(ui::Rect(72 + shift, 15 + 32 - 2, 110 + 50, 15));
  mobileLabel_->setFont(ui::Font::systemFont(14));
  mobileLabel_->setTextColor(ui::Color::lightGray());
  mobileLabel_->setHidden(true);
  contentView()->addSubview(mobileLabel_);
  lineView_ = std::make_shared<ui::View>();
  lineView_->setBackgroundColor(ui::Color::rgb255(204, 204, 204));
  contentView()->addSubview(lineView_);
  setLastLineViewFrameWithLast(false);
}

void ZQVContactCell::showCellWithDataSource(const sys::Json& section, const ui::IndexPath& indexPath) {
  if (!section.is_object() || section.empty()) return;
  // The emptiness check above is what allows begin() to be read here.
  const sys::Json& rows = section.begin().value();
  if (!rows.is_array() || indexPath.row < 0 || indexPath.row >= int(rows.size())) return;
  // Set on every showing, because a reused cell may still carry the full line of a last row. With
  // three rows, row 2 is the last: 2 + 1 equals 3.
  setLastLineViewFrameWithLast(indexPath.row + 1 == int(rows.size()));
  showDatasource(rows[indexPath.row], indexPath, false);
}

void ZQVContactCell::showCellWithSearchDataSource(const std::vector<sys::Json>& results, const ui::IndexPath& indexPath) {
  if (indexPath.row < 0 || indexPath.row >= int(results.size())) return;
  setLastLineViewFrameWithLast(indexPath.row + 1 == int(results.size()));
  showDatasource(results[indexPath.row], indexPath, true);
}

void ZQVContactCell::showDatasource(const sys::Json& person, const ui::IndexPath&, bool isSearch) {
  using contact_cell_detail::personText;
  const std::string head = personText(person, "headPic");
  // A person without a picture passes an empty list, not a list holding an empty string.
  headView_->reloadHeads(head.empty() ? std::vector<std::string>{} : std::vector<std::string>{head});
  nameLabel_->setText(personText(person, "name"));
  // The number line is kept empty: no number is shown in the list or in the results.
  mobileLabel_->setText("");
  mobileLabel_->setHidden(!isSearch);
}

void ZQVContactCell::setLastLineViewFrameWithLast(bool last) {
  // On a row 320 wide, an ordinary line runs from 72 for 248 points and the last one from 0 for
  // 320.
  const double x = last ? 0 : 72;
  lineView_->setFrame({x, 61.5, rowWidth_ - x, 0.5});
}

std::shared_ptr<ui::View> ZQVContactCell::viewForHeaderInSection(int section, const sys::Json& dataSource) {
  // Section 0 has no header, so numbers are one ahead of the array: with two sections, 1 and 2 are
  // accepted and 3 gives null.
  if (!dataSource.is_array() || section < 1 || section > int(dataSource.size())) return nullptr;
  const sys::Json& map = dataSource[section - 1];
  if (!map.is_object() || map.empty()) return nullptr;
  const std::string title = map.begin().key();
  // A value that is not an array counts as zero rows, and the title is still shown.
  const std::size_t count = map.begin().value().is_array() ? map.begin().value().size() : 0;
  auto header = std::make_shared<ui::View>(ui::Rect(0, 0, 320, 25));
  header->setBackgroundColor(ui::Color::rgb255(248, 248, 248));
  const ui::Font bold = ui::Font::boldSystemFont(16);
  // The title is measured but capped at 100 points, so the count label starts at 122 at the
  // latest; a title 60 wide puts it at 82.
  const double titleWidth = std::min(100.0, ZQVCustomExtraUI::adjustWithFont(bold, title, {100, 25}).width);
  auto titleLabel = std::make_shared<ui::Label>(ui::Rect(20, 0, titleWidth, 25));
  titleLabel->setTag(1);
  titleLabel->setFont(bold);
  titleLabel->setTextColor(ui::Color::rgb255(19, 19, 19));
  titleLabel->setText(title);
  header->addSubview(titleLabel);
  auto countLabel = std::make_shared<ui::Label>(ui::Rect(20 + titleWidth + 2, 1, 100, 23));
  countLabel->setTag(2);
  countLabel->setFont(bold);
  countLabel->setTextColor(ui::Color::rgb255(180, 180, 180));
  countLabel->setText("(" + std::to_string(count) + ")");
  header->addSubview(countLabel);
  return header;
}

// The shift of 40 puts the avatar at x 50 and the name at 112, which leaves the tick its place
// from 10 to 32.
ZQVChooseContactCell::ZQVChooseContactCell(std::string reuseIdentifier) : ZQVContactCell(std::move(reuseIdentifier), 40) {
  choseImage_ = std::make_shared<ui::ImageView>(ui::Rect(10, 20, 22, 22));
  choseImage_->setImage(ui::Image::named(kUnchoose));
  contentView()->addSubview(choseImage_);
}
