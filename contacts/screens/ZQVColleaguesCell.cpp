/*
 * Draws one colleague row for the plain list or for search results, plus the letter header of a
 * section. build makes the subviews once; afterwards the show methods refill them, so whatever a
 * reused row may still carry has to be set again: label positions, separator, button look. The
 * list entry takes its row out of a section dictionary and the search entries out of a flat list,
 * and both end in showDatasource. That also stores the row's dictionary, which a tap on the button
 * hands to the delegate.
 */
#include "contacts/screens/ZQVColleaguesCell.h"

#include "accounts/ZQVLoginUserInfoModel.h"
#include "accounts/ZQVUserInformation.h"
#include "contacts/BMLoadPhone.h"
#include "contacts/screens/ContactsPeople.h"
#include "foundation/HeadView.h"
#include "foundation/ZQVCustomExtraUI.h"
#include "foundation/ZQVObjectUtil.h"
#include "sys/Text.h"
#include "ui/Button.h"
#include "ui/Label.h"

namespace colleagues_cell_detail {

const ui::Color kGreen = ui::Color::rgb256(99, 163, 9);
const ui::Color kGrey = ui::Color::rgb256(31, 31, 31);

}  // namespace colleagues_cell_detail

using namespace colleagues_cell_detail;

// Rows must be made here: the constructor alone leaves the head view, labels and button null, and
// the show methods use them without a check.
std::shared_ptr<ZQVColleaguesCell> ZQVColleaguesCell::initWithStyle(ui::TableViewCellStyle style,
                                                                    const std::string& reuseIdentifier) {
  auto cell = std::make_shared<ZQVColleaguesCell>(style, reuseIdentifier);
  cell->build();
  return cell;
}

void ZQVColleaguesCell::build() {
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  const double width = rowWidth_;
  setFrame(ui::Rect(0, 0, width, 62));
  headView_ = std::make_shared<HeadView>(ui::Rect(15, 6, 50, 50));
  headView_->setDefaultHeadImage(ui::Image::named("chatListCellHead"));
  contentView()->addSubview(headView_);
  nameLabel_ = std::make_shared<ui::Label>(ui::Rect(77, 15, width - 165, 32));
  nameLabel_->setTextColor(ui::Color::rgb256(31, 31, 31));
  nameLabel_->setFont(ui::Font::systemFont(layoutL(19, 18, 17, 17)));
  nameLabel_->setBackgroundColor(ui::Color::clear());
  contentView()->addSubview(nameLabel_);
  mobileLabel_ = std::make_shared<ui::Label>(ui::Rect(77, 45, width - 115, 15));
  mobileLabel_->setTextColor(ui::Color::lightGray());
  mobileLabel_->setFont(ui::Font::systemFont(layoutL(15, 15, 14, 14)));
  mobileLabel_->setBackgroundColor(ui::Color::clear());
  mobileLabel_->setHidden(true);
  contentView()->addSubview(mobileLabel_);
  inviteBtn_ = std::make_shared<ui::Button>(ui::Rect(width - 84, 17, 60, 28));
  inviteBtn_->titleLabel()->setFont(ui::Font::systemFont(layoutL(15, 15, 14, 14)));
  inviteBtn_->addTarget(self<ZQVColleaguesCell>(), &ZQVColleaguesCell::inviteBtnAction, ui::ControlEvent::TouchUpInside);
  contentView()->addSubview(inviteBtn_);
  lineView_ = std::make_shared<ui::View>();
  lineView_->setBackgroundColor(ui::Color::rgb256(204, 204, 204));
  contentView()->addSubview(lineView_);
  setLastLineViewFrameWithLast(false);
}

void ZQVColleaguesCell::showCellWithDataSource(const sys::Json& section, const ui::IndexPath& indexPath) {
  // A section is a dictionary with one key, its letter, whose value is the array of rows, so the
  // first entry is the whole section. Malformed sections and indexes out of range return early and
  // leave the row as it was.
  if (!section.is_object() || section.empty() || !section.begin().value().is_array()) return;
  const sys::Json& rows = section.begin().value();
  if (indexPath.row < 0 || indexPath.row >= int(rows.size())) return;
  setNameLabelAndMobileLabelFrameWithSearch(false);
  setLastLineViewFrameWithLast(indexPath.row + 1 == int(rows.size()));
  showDatasource(rows[std::size_t(indexPath.row)], indexPath, false);
}

void ZQVColleaguesCell::showCellWithSearchDataSource(const sys::Json& results, const ui::IndexPath& indexPath,
                                                     const std::string& searchText) {
  if (!results.is_array() || indexPath.row < 0 || indexPath.row >= int(results.size())) return;
  showSearchRow(results[std::size_t(indexPath.row)], indexPath, indexPath.row + 1 == int(results.size()), searchText);
}

void ZQVColleaguesCell::showCellWithSearchDataSource(const std::vector<sys::Json>& results,
                                                     const ui::IndexPath& indexPath, const std::string& searchText) {
  if (indexPath.row < 0 || indexPath.row >= int(results.size())) return;
  showSearchRow(results[std::size_t(indexPath.row)], indexPath, indexPath.row + 1 == int(results.size()), searchText);
}

void ZQVColleaguesCell::showSearchRow(const sys::Json& row, const ui::IndexPath& indexPath, bool last,
                                      const std::string& searchText) {
  // The text is stored before showDatasource runs, because the highlighting there reads
  // searchText_.
  searchText_ = searchText;
  setNameLabelAndMobileLabelFrameWithSearch(needShowMobileWithSearchText(searchText));
  setLastLineViewFrameWithLast(last);
  showDatasource(row, indexPath, true);
}

void ZQVColleaguesCell::showDatasource(const sys::Json& colleague, const ui::IndexPath&, bool isSearch) {
  headView_->reloadHeads({contacts_people::entryText(colleague, "headPic")});
  nameLabel_->setText(contacts_people::entryText(colleague, "name"));
  setInviteBtnStatueWithDataSource(colleague);
  tempDic_ = colleague.is_object() ? colleague : sys::Json::object();
  if (!isSearch) return;
  const std::string mobile = contacts_people::entryText(colleague, "mobile");
  const ui::Color grey = ui::Color::lightGray();
  const ui::Font font = mobileLabel_->font();
  if (ZQVObjectUtil::isValidString(mobile)) {
    ui::AttributedString text;
    // Only the first match is coloured. In "5512034" a search for "120" is found at 2 and gives
    // "55", a green "120" and "34". An empty search text is ruled out first, since find would
    // report it at 0.
    const auto at = searchText_.empty() ? std::string::npos : mobile.find(searchText_);
    if (at == std::string::npos) {
      text.append({mobile, font, grey});
    } else {
      text.append({mobile.substr(0, at), font, grey});
      text.append({searchText_, font, kGreen});
      text.append({mobile.substr(at + searchText_.size()), font, grey});
    }
    mobileLabel_->setAttributedText(text);
  } else {
    mobileLabel_->setAttributedText(ui::AttributedString("暂无号码", font, grey));
  }
  // The number text is prepared for any search, yet it shows only for an all-digit one; a search
  // by name keeps the label hidden.
  mobileLabel_->setHidden(!needShowMobileWithSearchText(searchText_));
}

// The tests run in order of priority. The signed-in user's own row comes first, so it reads "本人"
// even when isImUser is non-zero; the app test comes next, so a number matters only for someone
// without the app.
void ZQVColleaguesCell::setInviteBtnStatueWithDataSource(const sys::Json& colleague) {
  const double width = rowWidth_;
  auto me = ZQVUserInformation::loginUser();
  const std::string userId = contacts_people::entryText(colleague, "userId");
  // These three undo what an earlier row may have left: the app case hides the button, and the
  // invite case gives it a fill and round corners.
  inviteBtn_->setHidden(false);
  inviteBtn_->setCornerRadius(0);
  inviteBtn_->setBackgroundColor(ui::Color::clear());
  if (me && !userId.empty() && str(me->userId) == userId) {
    rightButtonTitle_ = kSelf;
    inviteBtn_->setTitleColor(kGrey);
    inviteBtn_->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Right);
    inviteBtn_->setFrame(ui::Rect(width - 84, 17, 60, 28));
    inviteBtn_->setEnabled(false);
  } else if (sys::intValue(contacts_people::entryText(colleague, "isImUser")) != 0) {
    rightButtonTitle_ = "";
    inviteBtn_->setHidden(true);
  } else if (ZQVObjectUtil::isValidString(contacts_people::entryText(colleague, "mobile"))) {
    rightButtonTitle_ = kInvite;
    inviteBtn_->setTitleColor(kGreen);
    inviteBtn_->setBackgroundColor(ui::Color::rgb256(218, 233, 194));
    inviteBtn_->setCornerRadius(3);
    inviteBtn_->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Center);
    inviteBtn_->setFrame(ui::Rect(width - 84, 17, 60, 28));
    inviteBtn_->setEnabled(true);
  } else {
    rightButtonTitle_ = kNoContact;
    inviteBtn_->setTitleColor(kGrey);
    inviteBtn_->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Right);
    // The longer title gets 20 more points of width and starts 20 further left, so the right edge
    // stays 24 from the row's edge: 104 - 80 equals 84 - 60.
    inviteBtn_->setFrame(ui::Rect(width - 104, 17, 80, 28));
    inviteBtn_->setEnabled(false);
  }
  inviteBtn_->setTitle(rightButtonTitle_);
}

void ZQVColleaguesCell::setNameLabelAndMobileLabelFrameWithSearch(bool search) {
  const ui::Rect name = nameLabel_->frame();
  if (search) {
    mobileLabel_->setHidden(false);
    // With the built name height of 32 the name spans 4 to 36 and the number starts at 36; without
    // a number the name sits at 15.
    nameLabel_->setFrame(ui::Rect(name.minX(), 4, name.width(), name.height()));
    const ui::Rect mobile = mobileLabel_->frame();
    mobileLabel_->setFrame(ui::Rect(mobile.minX(), 4 + name.height(), mobile.width(), mobile.height()));
  } else {
    mobileLabel_->setHidden(true);
    nameLabel_->setFrame(ui::Rect(name.minX(), 15, name.width(), name.height()));
  }
}

void ZQVColleaguesCell::setLastLineViewFrameWithLast(bool last) {
  // The last row's line spans the full width, the others begin at 72. At y 61.5 with height 0.5 it
  // ends exactly on the row's lower edge of 62.
  const double x = last ? 0 : 72;
  lineView_->setFrame(ui::Rect(x, 61.5, rowWidth_ - x, 0.5));
}

bool ZQVColleaguesCell::needShowMobileWithSearchText(const std::string& text) {
  // The pattern wants at least one digit and nothing else, so empty text and "12a" both fail.
  return BMLoadPhone::regExpMatch("^[0-9]+$", text);
}

void ZQVColleaguesCell::inviteBtnAction() {
  // The delegate is held weakly: once it is gone, a tap does nothing.
  if (auto delegate = delegate_.lock()) delegate->inviteBtnClick(tempDic_);
}

std::shared_ptr<ui::View> ZQVColleaguesCell::viewForHeaderInSection(int section, const sys::Json& sections) {
  if (!sections.is_array() || section < 0 || section >= int(sections.size())) return nullptr;
  const sys::Json& dictionary = sections[std::size_t(section)];
  // A section that is empty or no dictionary still gets a header, with an empty title.
  const std::string key = dictionary.is_object() && !dictionary.empty() ? dictionary.begin().key() : "";
  auto header = std::make_shared<ui::View>(ui::Rect(0, 0, 320, 25));
  header->setBackgroundColor(ui::Color::rgb255(248, 248, 248));
  const ui::Font font = ui::Font::boldSystemFont(16);
  const double width = ZQVCustomExtraUI::adjustWithFont(font, key, {100, 25}).width;
  auto label = std::make_shared<ui::Label>(ui::Rect(15, 0, width, 25));
  label->setFont(font);
  label->setTextColor(ui::Color::rgb255(19, 19, 19));
  label->setBackgroundColor(ui::Color::clear());
  label->setTextAlignment(ui::TextAlignment::Left);
  label->setTag(1);
  label->setText(key);
  header->addSubview(label);
  return header;
}
