/*
 * Lays out one address book row and fills it from a member's JSON. The subviews are made once in
 * build; each show method then picks a member and passes it to showDatasource, which overwrites
 * what the previous member left, as a reused row needs. Its steps depend on each other, so their
 * order matters. The last member shown is kept in tempDic_, from which a tap on the button takes
 * the id and mobile number for the delegate.
 */
#include "classes/ZQVClassCell.h"

#include <algorithm>

#include "accounts/ReferenceTable.h"
#include "classes/ClassesHooks.h"
#include "foundation/HeadView.h"
#include "foundation/ZQVCustomExtraUI.h"
#include "foundation/ZQVObjectUtil.h"
#include "sys/Json.h"
#include "sys/Text.h"
#include "ui/Button.h"
#include "ui/Label.h"

namespace class_cell_detail {
const ui::Color kThemeGreen = ui::Color::rgb256(99, 163, 9);
const ui::Color kNameGrey = ui::Color::rgb256(31, 31, 31);

// Lets the callers treat members as plain text: a member that is no object, a missing key and a
// null all read as "".
std::string memberText(const sys::Json& member, const char* key) {
  if (!member.is_object()) return "";
  const auto it = member.find(key);
  if (it == member.end() || it->is_null()) return "";
  return jsonText(*it);
}
}  // namespace class_cell_detail

// Rows must be made here: the constructor alone adds no subviews. build runs after make_shared
// because it hands the cell itself to the button as target.
std::shared_ptr<ZQVClassCell> ZQVClassCell::initWithStyle(ui::TableViewCellStyle style,
                                                          const std::string& reuseIdentifier) {
  auto cell = std::make_shared<ZQVClassCell>(style, reuseIdentifier);
  cell->build();
  return cell;
}

void ZQVClassCell::build() {
  using namespace class_cell_detail;
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  const double width = rowWidth_;
  setFrame(ui::Rect(0, 0, width, 62));
  headView_ = std::make_shared<HeadView>(ui::Rect(15, 9, 44, 44));
  headView_->setDefaultHeadImage(ui::Image::named("chatListCellHead"));
  contentView()->addSubview(headView_);
  // The text starts at 71 and stops 10 points before the button. On a width of 320 it is 155 wide
  // and ends at 226, and the button covers 236 to 296.
  nameLabel_ = std::make_shared<ui::Label>(ui::Rect(71, 4, width - 165, 32));
  nameLabel_->setTextColor(kNameGrey);
  nameLabel_->setFont(ui::Font::systemFont(layoutL(17, 17, 16, 16)));
  nameLabel_->setBackgroundColor(ui::Color::clear());
  contentView()->addSubview(nameLabel_);
  subjectLabel_ = std::make_shared<ui::Label>(ui::Rect(71, 34, width - 165, 15));
  subjectLabel_->setTextColor(ui::Color::rgb256(186, 186, 186));
  subjectLabel_->setFont(ui::Font::systemFont(layoutL(15, 15, 14, 14)));
  subjectLabel_->setBackgroundColor(ui::Color::clear());
  contentView()->addSubview(subjectLabel_);
  inviteBtn_ = std::make_shared<ui::Button>(ui::Rect(width - 84, 17, 60, 28));
  inviteBtn_->titleLabel()->setFont(ui::Font::systemFont(layoutL(15, 15, 14, 14)));
  inviteBtn_->addTarget(self<ZQVClassCell>(), &ZQVClassCell::inviteBtnAction, ui::ControlEvent::TouchUpInside);
  contentView()->addSubview(inviteBtn_);
  lineView_ = std::make_shared<ui::View>();
  lineView_->setBackgroundColor(ui::Color::rgb256(204, 204, 204));
  contentView()->addSubview(lineView_);
  setLastLineViewFrameWithLast(false);
}

void ZQVClassCell::showCellWithDataSource(const sys::Json& section, const ui::IndexPath& indexPath) {
  // The empty test also protects the std::prev below, which needs at least one entry.
  if (!section.is_object() || section.empty()) return;
  const sys::Json& members = std::prev(section.end()).value();
  // A row out of range returns early and leaves whatever the cell showed before.
  if (!members.is_array() || indexPath.row < 0 || indexPath.row >= int(members.size())) return;
  setLastLineViewFrameWithLast(indexPath.row + 1 == int(members.size()));
  showDatasource(members[std::size_t(indexPath.row)], indexPath, false);
}

// Search results are one flat array of members, without the index letter around them.
void ZQVClassCell::showCellWithSearchDataSource(const sys::Json& members, const ui::IndexPath& indexPath) {
  if (!members.is_array() || indexPath.row < 0 || indexPath.row >= int(members.size())) return;
  setLastLineViewFrameWithLast(indexPath.row + 1 == int(members.size()));
  showDatasource(members[std::size_t(indexPath.row)], indexPath, true);
}

void ZQVClassCell::showDatasource(const sys::Json& member, const ui::IndexPath&, bool) {
  using class_cell_detail::memberText;
  headView_->reloadHeads({memberText(member, "headPic")});
  nameLabel_->setText(memberText(member, "name"));
  // Must be set before the subject text is built, because subjectWithMemberSubjects reads
  // "isChargeUser" from here and not from its argument.
  tempDic_ = std::make_shared<sys::Json>(member);
  setInviteBtnStatueWithDataSource(member);
  subjectLabel_->setText(subjectWithMemberSubjects(member.is_object() ? member.value("subjects", sys::Json()) : sys::Json()));
  // Comes last, since the label width depends on whether the button was just hidden or shown.
  setNameLabelAndSubjectLabelFrameWithUserType(memberText(member, "userType"));
}

void ZQVClassCell::setLastLineViewFrameWithLast(bool last) {
  const double width = rowWidth_;
  // The line fills the bottom half point of the 62 high row. Between members it starts at 72,
  // below the text, so on a width of 320 it is 248 wide; under the last member it spans the whole
  // row.
  const double x = last ? 0 : 72;
  lineView_->setFrame(ui::Rect(x, 61.5, width - x, 0.5));
}

std::string ZQVClassCell::subjectWithMemberSubjects(const sys::Json& subjects) const {
  if (!subjects.is_array() || subjects.empty()) return "";
  std::string text;
  // A head teacher with the one subject "数学" gives "班主任 数学 ", with the blank at the end kept.
  // Without subjects the early return above leaves the title out as well.
  if (tempDic_ && sys::boolValue(class_cell_detail::memberText(*tempDic_, "isChargeUser"))) text = "班主任 ";
  for (const auto& subject : subjects) text += class_cell_detail::memberText(subject, "subjectName") + " ";
  return text;
}

void ZQVClassCell::setInviteBtnStatueWithDataSource(const sys::Json& member) {
  using namespace class_cell_detail;
  const double width = rowWidth_;
  const std::string userId = memberText(member, "userId");
  const std::string userType = memberText(member, "userType");
  const auto children = classesChildUserIds();
  // Teachers qualify when "isImUser" is 0, students when "isInvite" is not 0; a member of another
  // type does not.
  const bool invitable = (userType == "T" && sys::intValue(memberText(member, "isImUser")) == 0) ||
                         (userType == "S" && sys::intValue(memberText(member, "isInvite")) != 0);
  // Turns the button into a plain right-aligned text. It is disabled so that taps do nothing,
  // which is why the title colour is also set for the disabled state.
  const auto labelLook = [&](const std::string& title, double x, double w) {
    rightButtonTitle_ = title;
    inviteBtn_->setHidden(false);
    inviteBtn_->setEnabled(false);
    inviteBtn_->setBackgroundColor(ui::Color::clear());
    inviteBtn_->setTitleColor(kNameGrey);
    inviteBtn_->setTitleColor(kNameGrey, ui::ControlState::Disabled);
    inviteBtn_->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Right);
    inviteBtn_->setCornerRadius(0);
    inviteBtn_->setFrame(ui::Rect(x, 17, w, 28));
  };
  // The order of the cases is a priority: the user's own row and the children's rows never offer
  // an invitation. The empty test keeps a member without an id from matching an empty login id.
  if (!userId.empty() && userId == classesLoginUserId()) {
    labelLook("本人", width - 84, 60);
  } else if (!userId.empty() && std::find(children.begin(), children.end(), userId) != children.end()) {
    labelLook("我的孩子", width - 84, 60);
  } else if (invitable && ZQVObjectUtil::isValidString(memberText(member, "mobile"))) {
    rightButtonTitle_ = "邀请";
    inviteBtn_->setHidden(false);
    // Undoes what labelLook may have set for an earlier member; without this a reused row could
    // show an invitation that cannot be tapped.
    inviteBtn_->setEnabled(true);
    inviteBtn_->setBackgroundColor(ui::Color::rgb256(218, 233, 194));
    inviteBtn_->setTitleColor(kThemeGreen);
    inviteBtn_->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Center);
    inviteBtn_->setAlpha(1);
    inviteBtn_->setCornerRadius(3);
    inviteBtn_->setFrame(ui::Rect(width - 84, 17, 60, 28));
  } else if (invitable) {
    // The longer text gets 20 more points to the left, so its right edge stays at width - 24 like
    // that of the others.
    labelLook("无联系方式", width - 104, 80);
  } else {
    rightButtonTitle_ = "";
    inviteBtn_->setHidden(true);
  }
  inviteBtn_->setTitle(rightButtonTitle_);
  // Set for the disabled state too, because the text-only cases show the button in that state.
  inviteBtn_->setTitle(rightButtonTitle_, ui::ControlState::Disabled);
}

void ZQVClassCell::setNameLabelAndSubjectLabelFrameWithUserType(const std::string& userType) {
  // With the button hidden the labels run to 6 points before the edge (71 + 6 = 77), otherwise
  // they stop short of the button. On a width of 320 that makes 243 or 155.
  const double width = rowWidth_ - (inviteBtn_->isHidden() ? 77 : 165);
  if (ZQVObjectUtil::isValidString(userType) && userType == "T") {
    subjectLabel_->setHidden(false);
    nameLabel_->setFrame(ui::Rect(71, 4, width, 32));
    subjectLabel_->setFrame(ui::Rect(71, 36, width, 15));
  } else {
    subjectLabel_->setHidden(true);
    // Without a subject line the name is centred: 15 plus half of 32 is 31, the middle of the 62
    // high row.
    nameLabel_->setFrame(ui::Rect(71, 15, width, 32));
  }
}

void ZQVClassCell::inviteBtnAction() {
  auto d = delegate();
  // Does nothing when the delegate is gone or no member has been shown yet. The local pointer
  // keeps the delegate alive during the call.
  if (!d || !tempDic_) return;
  d->inviteBtnClick({{"userId", class_cell_detail::memberText(*tempDic_, "userId")},
                     {"mobile", class_cell_detail::memberText(*tempDic_, "mobile")}});
}

std::shared_ptr<ui::View> ZQVClassCell::viewForHeaderInSection(int section, const sys::Json& sections) {
  if (!sections.is_array() || section < 0 || section >= int(sections.size())) return nullptr;
  const sys::Json& dictionary = sections[std::size_t(section)];
  // The index letter is the section's key. A section that is empty or no object still gets a
  // header, with an empty label.
  const std::string letter = dictionary.is_object() && !dictionary.empty() ? std::prev(dictionary.end()).key() : "";
  auto header = std::make_shared<ui::View>(ui::Rect(0, 0, 320, 25));
  header->setBackgroundColor(ui::Color::rgb255(248, 248, 248));
  const ui::Font font = ui::Font::boldSystemFont(16);
  const double width = ZQVCustomExtraUI::adjustWithFont(font, letter, {320, 25}).width;
  auto label = std::make_shared<ui::Label>(ui::Rect(15, 0, width, 25));
  label->setFont(font);
  label->setTextColor(ui::Color::rgb255(19, 19, 19));
  label->setTag(1);
  label->setText(letter);
  header->addSubview(label);
  return header;
}
