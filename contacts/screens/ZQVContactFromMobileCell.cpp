/*
 * Fills a contact row whose button depends on how the contact stands to the signed-in user. An
 * object entry is kept in currentDatasource_ and its state in status_; a tap hands both to the
 * delegate, so the two are set together in showDatasource(). Search results may also hold a plain
 * string, shown as a row that offers a network search and has no button. Section 0 of the table
 * has no header, so headers are looked up one entry back.
 */
#include "contacts/screens/ZQVContactFromMobileCell.h"

#include "accounts/ZQVLoginUserInfoModel.h"
#include "accounts/ZQVUserInformation.h"
#include "contacts/screens/ZQVContactClassMemberListTableViewCell.h"
#include "contacts/screens/ContactsPeople.h"
#include "foundation/HeadView.h"
#include "sys/Text.h"
#include "ui/Button.h"
#include "ui/Label.h"

std::shared_ptr<ZQVContactFromMobileCell> ZQVContactFromMobileCell::initWithStyle(ui::TableViewCellStyle style,
                                                                                 const std::string& reuseIdentifier) {
  auto cell = std::make_shared<ZQVContactFromMobileCell>(style, reuseIdentifier);
  // Done here and not in the constructor, because the target is passed as a shared pointer, which
  // exists only once make_shared has returned.
  cell->addPersonBtn_->addTarget(cell, &ZQVContactFromMobileCell::addPersonAction, ui::ControlEvent::TouchUpInside);
  return cell;
}

ZQVContactFromMobileCell::ZQVContactFromMobileCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  const double width = rowWidth_;
  setFrame({0, 0, width, 62});
  headView_ = std::make_shared<HeadView>(ui::Rect(10, 6, 50, 50));
  headView_->setDefaultHeadImage(ui::Image::named("chatListCellHead"));
  contentView()->addSubview(headView_);
  nameLabel_ = std::make_shared<ui::Label>(ui::Rect(72, 15, 110, 32));
  nameLabel_->setTextColor(ui::Color::rgb255(31, 31, 31));
  nameLabel_->setFont(ui::Font::systemFont(17));
  nameLabel_->setBackgroundColor(ui::Color::clear());
  contentView()->addSubview(nameLabel_);
  mobileLabel_ = std::make_shared<ui::Label>(ui::Rect(72, 45, 160, 15));
  mobileLabel_->setTextColor(ui::Color::lightGray());
  mobileLabel_->setFont(ui::Font::systemFont(14));
  mobileLabel_->setBackgroundColor(ui::Color::clear());
  mobileLabel_->setHidden(true);
  contentView()->addSubview(mobileLabel_);
  // Centred in the 62-high row: 15.5 above, 31 high, 15.5 below. It ends 22 from the right edge.
  addPersonBtn_ = std::make_shared<ui::Button>(ui::Rect(width - 72, 15.5, 50, 31));
  addPersonBtn_->setCornerRadius(5);
  addPersonBtn_->titleLabel()->setFont(ui::Font::systemFont(16));
  contentView()->addSubview(addPersonBtn_);
  lineView_ = std::make_shared<ui::View>();
  lineView_->setBackgroundColor(ui::Color::rgb255(204, 204, 204));
  contentView()->addSubview(lineView_);
  setLastLineViewFrameWithLast(false);
}

void ZQVContactFromMobileCell::showCellWithDataSource(const sys::Json& section, const ui::IndexPath& indexPath) {
  if (!section.is_object() || section.empty()) return;
  // The rows are the value of the section's first key; the empty check above makes begin()
  // readable.
  const sys::Json& rows = section.begin().value();
  if (!rows.is_array() || indexPath.row < 0 || indexPath.row >= int(rows.size())) return;
  setLastLineViewFrameWithLast(indexPath.row + 1 == int(rows.size()));
  showDatasource(rows[std::size_t(indexPath.row)], indexPath, false);
}

void ZQVContactFromMobileCell::showCellWithSearchDataSource(const sys::Json& results, const ui::IndexPath& indexPath) {
  if (!results.is_array() || indexPath.row < 0 || indexPath.row >= int(results.size())) return;
  const sys::Json& entry = results[std::size_t(indexPath.row)];
  // An object is a contact, a string the search text of the network row. Any other kind leaves the
  // contents and changes only the separator.
  if (entry.is_object()) showDatasource(entry, indexPath, true);
  else if (entry.is_string()) showRemoteDataSource(entry.get<std::string>(), indexPath);
  setLastLineViewFrameWithLast(indexPath.row + 1 == int(results.size()));
}

void ZQVContactFromMobileCell::showDatasource(const sys::Json& datasource, const ui::IndexPath&, bool) {
  // Replaced even for a non-object entry: the empty object makes the button an invitation and
  // keeps the former contact out of a tap.
  currentDatasource_ = datasource.is_object() ? datasource : sys::Json::object();
  showAddPersonBtnWithDataSource(currentDatasource_);
  headView_->reloadHeads({contacts_people::entryText(currentDatasource_, "headPic")});
  nameLabel_->setText(contacts_people::entryText(currentDatasource_, "name"));
  // The number itself is not shown: the second line stays empty.
  mobileLabel_->setHidden(false);
  mobileLabel_->setText("");
}

void ZQVContactFromMobileCell::showRemoteDataSource(const std::string& text, const ui::IndexPath&) {
  setAddPersonBtnStatusIsOther();
  headView_->reloadHeads({""});
  nameLabel_->setText("查找好友");
  mobileLabel_->setHidden(false);
  mobileLabel_->setText("网络查找: " + text);
}

void ZQVContactFromMobileCell::showAddPersonBtnWithDataSource(const sys::Json& datasource) {
  if (!datasource.is_object() || !datasource.contains("statusWithMe")) {
    setAddPersonBtnStatusIsNoFriends();
    return;
  }
  auto me = ZQVUserInformation::loginUser();
  // The user's own entry is told apart before its status is looked at, so it is labelled as
  // oneself whatever "statusWithMe" says. An empty own id matches nothing, which keeps entries
  // with an empty "userId" from passing for the user.
  if (datasource.contains("userId") && me && !str(me->userId).empty() && contacts_people::entryText(datasource, "userId") == str(me->userId)) {
    setAddPersonBtnStatusIsMe();
    return;
  }
  // Compared as text: "1" disables the button as already added, "2" offers adding, and any other
  // value, such as "0" or "3", offers an invitation.
  const std::string status = contacts_people::entryText(datasource, "statusWithMe");
  if (status == "1") setAddPersonBtnStatusIsFriends();
  else if (status == "2") setAddPersonBtnStatusIsNotFriendsButFromIM();
  else setAddPersonBtnStatusIsNoFriends();
}

void ZQVContactFromMobileCell::setButton(const char* status, const char* title, bool enabled) {
  status_ = status;
  // The network row hides the button, so a row reused from it has to show it again.
  addPersonBtn_->setHidden(false);
  addPersonBtn_->setTitle(title);
  addPersonBtn_->setEnabled(enabled);
  if (enabled) {
    addPersonBtn_->setBackgroundColor(ui::Color::rgb256(141, 201, 55));
    addPersonBtn_->setTitleColor(ui::Color::white(1));
  } else {
    addPersonBtn_->setBackgroundColor(ui::Color::clear());
    addPersonBtn_->setTitleColor(ui::Color::white(160.0 / 256), ui::ControlState::Disabled);
  }
}

// Shares "1" with the friends state; both are disabled and differ in the title.
void ZQVContactFromMobileCell::setAddPersonBtnStatusIsMe() { setButton("1", "自己", false); }
void ZQVContactFromMobileCell::setAddPersonBtnStatusIsFriends() { setButton("1", "已添加", false); }
void ZQVContactFromMobileCell::setAddPersonBtnStatusIsNotFriendsButFromIM() { setButton("2", "添加", true); }
void ZQVContactFromMobileCell::setAddPersonBtnStatusIsNoFriends() { setButton("0", "邀请", true); }

void ZQVContactFromMobileCell::setAddPersonBtnStatusIsOther() {
  status_ = "9";
  addPersonBtn_->setHidden(true);
}

void ZQVContactFromMobileCell::setLastLineViewFrameWithLast(bool last) {
  const double x = last ? 0 : 72;
  lineView_->setFrame({x, 61.5, rowWidth_ - x, 0.5});
}

void ZQVContactFromMobileCell::addPersonAction() {
  // The delegate is held weakly; once it is gone a tap does nothing.
  if (auto delegate = delegate_.lock()) delegate->addFriendWithDatasource(currentDatasource_, status_);
}

std::shared_ptr<ui::View> ZQVContactFromMobileCell::viewForHeaderInSection(int section, const sys::Json& sections) {
  // Section 0 gets no header; section 1 reads entry 0, and a section past the data gives null from
  // the called method's own check.
  if (section <= 0) return nullptr;
  // The same strip as the class member lists', for the list's entry s - 1.
  return ZQVContactClassMemberListTableViewCell::viewForHeaderInSection(section - 1, sections);
}
