/*
 * Lays out a member row and a section header of the member list from JSON entries. The two row
 * entry points, one for sectioned data and one for flat search results, check the row number, work
 * out whether it is the last, and pass the entry to showDatasource, which fills the subviews the
 * constructor made. Headers are plain views built afresh at each call and share no state with the
 * rows. Missing or oddly typed JSON values turn into empty text, so a row can be drawn from an
 * incomplete entry.
 */
#include "groups/screens/ZQVGroupMembersListCell.h"

#include "foundation/HeadView.h"
#include "foundation/ZQVCustomExtraUI.h"
#include "sys/Device.h"
#include "ui/Label.h"

namespace member_list_cell_detail {

// Strings are returned as they are and numbers as their JSON text, so 12 gives "12". A missing
// key, a non-object entry or any other type, null included, gives "".
std::string entryText(const sys::Json& entry, const char* key) {
  if (!entry.is_object()) return "";
  auto it = entry.find(key);
  if (it == entry.end()) return "";
  if (it->is_string()) return it->get<std::string>();
  if (it->is_number()) return it->dump();
  return "";
}

}  // namespace member_list_cell_detail

// Builds the subviews once per cell. The name, subject and line frames set here are only starting
// values, because showDatasource measures the name and sets them again for each entry.
ZQVGroupMembersListCell::ZQVGroupMembersListCell(std::string reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier)) {
  const double width = sys::Device::screenWidth();
  setFrame({0, 0, width, 62});
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  headView_ = std::make_shared<HeadView>(ui::Rect(10, 6, 50, 50));
  headView_->setDefaultHeadImage(ui::Image::named("chatListCellHead.png"));
  contentView()->addSubview(headView_);
  nameLabel_ = std::make_shared<ui::Label>(ui::Rect(72, 11, 100, 21));
  nameLabel_->setFont(ui::Font::systemFont(17));
  nameLabel_->setTextColor(ui::Color::rgb255(31, 31, 31));
  contentView()->addSubview(nameLabel_);
  subjectLabel_ = std::make_shared<ui::Label>(ui::Rect(172, 11, width - 202, 21));
  subjectLabel_->setFont(ui::Font::systemFont(14));
  subjectLabel_->setTextColor(ui::Color::rgb255(186, 186, 186));
  subjectLabel_->setTextAlignment(ui::TextAlignment::Right);
  contentView()->addSubview(subjectLabel_);
  mobileLabel_ = std::make_shared<ui::Label>(ui::Rect(72, 34, width - 102, 18));
  mobileLabel_->setFont(ui::Font::systemFont(13));
  contentView()->addSubview(mobileLabel_);
  // The line is 0.5 high at 61.5, so it ends exactly at the 62 point row height.
  lineView_ = std::make_shared<ui::View>(ui::Rect(72, 61.5, width - 72, 0.5));
  lineView_->setBackgroundColor(ui::Color::rgb255(204, 204, 204));
  contentView()->addSubview(lineView_);
}

void ZQVGroupMembersListCell::showCellWithDataSource(const sys::Json& section, const ui::IndexPath& indexPath) {
  // Only the first pair of the map is read, so a section is expected to hold one key with its
  // array of entries.
  if (!section.is_object() || section.empty()) return;
  const sys::Json& rows = section.begin().value();
  // A row outside the array leaves the cell as it was, with whatever a reused cell last showed.
  if (!rows.is_array() || indexPath.row < 0 || indexPath.row >= int(rows.size())) return;
  // With 3 entries, row 2 gives 2 + 1 == 3 and counts as the last.
  showDatasource(rows[indexPath.row], indexPath.row + 1 == int(rows.size()));
}

void ZQVGroupMembersListCell::showCellWithSearchDataSource(const std::vector<sys::Json>& entries,
                                                           const ui::IndexPath& indexPath) {
  if (indexPath.row < 0 || indexPath.row >= int(entries.size())) return;
  showDatasource(entries[indexPath.row], indexPath.row + 1 == int(entries.size()));
}

// Runs on new and reused cells alike, so it sets each frame and text again instead of relying on
// what the last entry left.
void ZQVGroupMembersListCell::showDatasource(const sys::Json& entry, bool lastInSection) {
  using member_list_cell_detail::entryText;
  const double width = sys::Device::screenWidth();
  const std::string head = entryText(entry, "headPic");
  // No picture is passed as an empty list, not as a list holding one empty path.
  headView_->reloadHeads(head.empty() ? std::vector<std::string>{} : std::vector<std::string>{head});
  const std::string name = entryText(entry, "name");
  // The name takes its measured width up to a cap and the subjects get the rest, ending 30 from
  // the right edge. On a 320 wide screen a 60 wide name puts the subjects at 132 with 158 left,
  // while a name at the cap of 218 leaves them 0.
  const double nameWidth =
      std::min(width - 102, ZQVCustomExtraUI::adjustWithFont(ui::Font::systemFont(17), name, {width, 21}).width);
  nameLabel_->setFrame({72, 11, nameWidth, 21});
  nameLabel_->setText(name);
  const double subjectX = 72 + nameWidth;
  subjectLabel_->setFrame({subjectX, 11, std::max(0.0, width - 30 - subjectX), 21});
  subjectLabel_->setText(subjectWithMemberSubjects(entry.is_object() && entry.contains("subjects") ? entry["subjects"]
                                                                                                  : sys::Json()));
  mobileLabel_->setText("");
  const double x = lastInSection ? 0 : 72;
  lineView_->setFrame({x, 61.5, width - x, 0.5});
}

// Returns null for a section that is out of range, empty or not a map. The caller gets a new view
// each time.
std::shared_ptr<ui::View> ZQVGroupMembersListCell::viewForHeaderInSection(int section, const sys::Json& dataSource) {
  if (!dataSource.is_array() || section < 0 || section >= int(dataSource.size())) return nullptr;
  const sys::Json& map = dataSource[section];
  if (!map.is_object() || map.empty()) return nullptr;
  const std::string key = map.begin().key();
  // A value that isn't an array still gets a header, with "(0)" after its key.
  const std::size_t count = map.begin().value().is_array() ? map.begin().value().size() : 0;
  const double width = sys::Device::screenWidth();
  auto header = std::make_shared<ui::View>(ui::Rect(0, 0, width, 25));
  header->setBackgroundColor(ui::Color::rgb255(248, 248, 248));
  const ui::Font bold = ui::Font::boldSystemFont(16);
  const double keyWidth = ZQVCustomExtraUI::adjustWithFont(bold, key, {width, 25}).width;
  auto keyLabel = std::make_shared<ui::Label>(ui::Rect(15, 0, keyWidth, 25));
  keyLabel->setFont(bold);
  keyLabel->setTextColor(ui::Color::rgb255(19, 19, 19));
  keyLabel->setText(key);
  header->addSubview(keyLabel);
  const std::string countText = "(" + std::to_string(count) + ")";
  // Placed 2 points after the measured key: a key 12 wide puts the count at 29.
  auto countLabel = std::make_shared<ui::Label>(
      ui::Rect(15 + keyWidth + 2, 0, ZQVCustomExtraUI::adjustWithFont(bold, countText, {width, 25}).width, 25));
  countLabel->setFont(bold);
  countLabel->setTextColor(ui::Color::rgb255(180, 180, 180));
  countLabel->setText(countText);
  header->addSubview(countLabel);
  return header;
}

std::string ZQVGroupMembersListCell::subjectWithMemberSubjects(const sys::Json& subjects) {
  std::string out;
  if (!subjects.is_array()) return out;
  for (const auto& subject : subjects) {
    std::string name;
    if (subject.is_string()) name = subject.get<std::string>();
    else name = member_list_cell_detail::entryText(subject, "subjectName");
    // The space follows each name, the last one too, and a subject with no readable name still
    // adds its space.
    out += name + " ";
  }
  return out;
}
