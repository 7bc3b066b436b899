/*
 * Fills a member row from JSON, either from one section of the grouped list or from a flat list of
 * search results. The entry methods check the row index, place the separator and hand the member
 * to showDatasource(), which resets texts and frames so that nothing stays from a reused row.
 * Cells come from initWithStyle(), since the constructor makes no subviews. The section header is
 * a static helper that reads the same {key: members} data.
 */
#include "contacts/screens/ZQVContactClassMemberListTableViewCell.h"

#include "contacts/screens/ContactsPeople.h"
#include "foundation/HeadView.h"
#include "foundation/ZQVCustomExtraUI.h"
#include "foundation/ZQVObjectUtil.h"
#include "sys/Json.h"
#include "sys/Text.h"
#include "ui/Label.h"

std::shared_ptr<ZQVContactClassMemberListTableViewCell> ZQVContactClassMemberListTableViewCell::initWithStyle(
    ui::TableViewCellStyle style, const std::string& reuseIdentifier) {
  auto cell = std::make_shared<ZQVContactClassMemberListTableViewCell>(style, reuseIdentifier);
  cell->build();
  return cell;
}

void ZQVContactClassMemberListTableViewCell::build() {
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  const double width = rowWidth_;
  setFrame(ui::Rect(0, 0, width, 62));
  headView_ = std::make_shared<HeadView>(ui::Rect(10, 6, 50, 50));
  headView_->setDefaultHeadImage(ui::Image::named("chatListCellHead"));
  contentView()->addSubview(headView_);
  nameLabel_ = std::make_shared<ui::Label>(ui::Rect(72, 15, 110, 32));
  nameLabel_->setFont(ui::Font::systemFont(17));
  nameLabel_->setTextColor(ui::Color::rgb255(31, 31, 31));
  nameLabel_->setBackgroundColor(ui::Color::clear());
  contentView()->addSubview(nameLabel_);
  subjectLabel_ = std::make_shared<ui::Label>(ui::Rect(width - 230, 15, 200, 32));
  subjectLabel_->setTextAlignment(ui::TextAlignment::Right);
  subjectLabel_->setFont(ui::Font::systemFont(14));
  subjectLabel_->setTextColor(ui::Color::rgb255(186, 186, 186));
  subjectLabel_->setBackgroundColor(ui::Color::clear());
  contentView()->addSubview(subjectLabel_);
  // y is the name's bottom less 2, 15 + 32 - 2 = 45, so the 15-high line ends at 60, above the
  // separator at 61.5.
  mobileLabel_ = std::make_shared<ui::Label>(ui::Rect(72, 15 + 32 - 2, 110 + 50, 15));
  mobileLabel_->setFont(ui::Font::systemFont(14));
  mobileLabel_->setTextColor(ui::Color::lightGray());
  mobileLabel_->setBackgroundColor(ui::Color::clear());
  mobileLabel_->setHidden(true);
  contentView()->addSubview(mobileLabel_);
  lineView_ = std::make_shared<ui::View>();
  lineView_->setBackgroundColor(ui::Color::rgb255(204, 204, 204));
  contentView()->addSubview(lineView_);
  setLastLineViewFrameWithLast(false);
}

void ZQVContactClassMemberListTableViewCell::showCellWithDataSource(const sys::Json& section,
                                                                    const ui::IndexPath& indexPath) {
  const sys::Json& members = contacts_people::sectionRows(section);
  if (!members.is_array() || indexPath.row < 0 || indexPath.row >= int(members.size())) return;
  // Counted within the section, so the last row of each section gets the full-width line, not just
  // the last of the list.
  setLastLineViewFrameWithLast(indexPath.row + 1 == int(members.size()));
  showDatasource(members[std::size_t(indexPath.row)], indexPath, false);
}

void ZQVContactClassMemberListTableViewCell::showCellWithSearchDataSource(const sys::Json& members,
                                                                          const ui::IndexPath& indexPath) {
  if (!members.is_array() || indexPath.row < 0 || indexPath.row >= int(members.size())) return;
  setLastLineViewFrameWithLast(indexPath.row + 1 == int(members.size()));
  showDatasource(members[std::size_t(indexPath.row)], indexPath, true);
}

void ZQVContactClassMemberListTableViewCell::showCellWithSearchDataSource(const std::vector<sys::Json>& members,
                                                                          const ui::IndexPath& indexPath) {
  if (indexPath.row < 0 || indexPath.row >= int(members.size())) return;
  setLastLineViewFrameWithLast(indexPath.row + 1 == int(members.size()));
  showDatasource(members[std::size_t(indexPath.row)], indexPath, true);
}

void ZQVContactClassMemberListTableViewCell::showDatasource(const sys::Json& member, const ui::IndexPath&,
                                                            bool isSearch) {
  headView_->reloadHeads({contacts_people::entryText(member, "headPic")});
  nameLabel_->setText(contacts_people::entryText(member, "name"));
  // A member that is no object is not asked for its subjects; null goes in instead and comes back
  // as empty text.
  const std::string subjects =
      subjectWithMemberSubjects(member.is_object() ? member.value("subjects", sys::Json()) : sys::Json());
  subjectLabel_->setText(subjects);
  // The name takes the subjects' room when there are none: 320 - 72 - 30 = 218 wide at width 320,
  // against 110 with subjects. Set on each fill, because a reused row may hold the other width.
  nameLabel_->setFrame(ui::Rect(72, 15, ZQVObjectUtil::isValidString(subjects) ? 110 : rowWidth_ - 72 - 30, 32));
  const ui::Rect name = nameLabel_->frame();
  mobileLabel_->setFrame(ui::Rect(name.x(), name.maxY() - 2, name.width() + 50, 15));
  // The search line stays empty: a number under every name would be more than the list offers.
  mobileLabel_->setText("");
  // Both cases are written, so a row reused from search hides the line again in the grouped list.
  mobileLabel_->setHidden(!isSearch);
}

void ZQVContactClassMemberListTableViewCell::setLastLineViewFrameWithLast(bool last) {
  const double x = last ? 0 : 72;
  lineView_->setFrame(ui::Rect(x, 61.5, rowWidth_ - x, 0.5));
}

std::string ZQVContactClassMemberListTableViewCell::subjectWithMemberSubjects(const sys::Json& subjects) {
  if (!subjects.is_array()) return "";
  std::string text;
  // Two subjects 语文 and 数学 give "语文 数学 ", with the last blank kept. Even a subject without a name
  // adds its blank, so the text is empty only for an empty list or a non-array.
  for (const auto& subject : subjects) text += contacts_people::entryText(subject, "subjectName") + " ";
  return text;
}

std::shared_ptr<ui::View> ZQVContactClassMemberListTableViewCell::viewForHeaderInSection(int section,
                                                                                        const sys::Json& sections) {
  if (!sections.is_array() || section < 0 || section >= int(sections.size())) return nullptr;
  const sys::Json& dictionary = sections[std::size_t(section)];
  // The section's title is its first key. begin() may be read only on a non-empty object; anything
  // else gets an empty title.
  const std::string key = dictionary.is_object() && !dictionary.empty() ? dictionary.begin().key() : "";
  const sys::Json& members = contacts_people::sectionRows(dictionary);
  auto header = std::make_shared<ui::View>(ui::Rect(0, 0, 320, 25));
  header->setBackgroundColor(ui::Color::rgb255(248, 248, 248));
  const ui::Font font = ui::Font::boldSystemFont(16);
  // Measured so the count can follow the key: a key 40 wide ends at 60 and the count starts at 62.
  const double width = ZQVCustomExtraUI::adjustWithFont(font, key, {100, 25}).width;
  auto keyLabel = std::make_shared<ui::Label>(ui::Rect(20, 0, width, 25));
  keyLabel->setFont(font);
  keyLabel->setTextColor(ui::Color::rgb255(19, 19, 19));
  keyLabel->setTag(1);
  keyLabel->setText(key);
  header->addSubview(keyLabel);
  auto countLabel = std::make_shared<ui::Label>(ui::Rect(keyLabel->frame().maxX() + 2, 0, 100, 23));
  countLabel->setFont(font);
  countLabel->setTextColor(ui::Color::rgb255(180, 180, 180));
  countLabel->setTag(2);
  // Members that are no array count as 0, shown as "(0)".
  countLabel->setText("(" + std::to_string(members.is_array() ? members.size() : 0) + ")");
  header->addSubview(countLabel);
  return header;
}
