/*
 * Draws the different rows of the group details with one reusable cell. The constructor makes the
 * labels, the arrow and the line; the text field, the switch and the strip of heads are made when
 * a row first needs them. showCellWithEMGruop first undoes what the last row left, then fills in
 * the content by section and row, and finally adds or removes the arrow. A change of the switch
 * goes to the delegate.
 */
#include "groups/screens/ChatGroupDetailCell.h"

#include <algorithm>

#include "foundation/WebImage.h"
#include "groups/ZQVChatGroupModel.h"
#include "kits/ChatTypes.h"
#include "sys/Device.h"
#include "sys/Text.h"
#include "ui/Controls.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TextField.h"

namespace group_detail_cell_detail {
// An address that yields no picture: the strip then shows the placeholder for that member.
constexpr const char* kNoPicture = "";
}  // namespace group_detail_cell_detail

ChatGroupDetailCell::ChatGroupDetailCell(std::string reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Value1, std::move(reuseIdentifier)) {
  const double width = sys::Device::screenWidth();
  setFrame({0, 0, width, 44});
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  titleLabel_ = std::make_shared<ui::Label>(ui::Rect(10, 11, 150, 21));
  titleLabel_->setFont(ui::Font::systemFont(17));
  titleLabel_->setTextColor(ui::Color::rgb256(72, 72, 72));
  titleLabel_->setBackgroundColor(ui::Color::clear());
  titleLabel_->setNumberOfLines(1);
  contentView()->addSubview(titleLabel_);
  detailLabel_ = std::make_shared<ui::Label>(ui::Rect(width - 200, 11, 175, 21));
  detailLabel_->setFont(ui::Font::systemFont(17));
  detailLabel_->setTextColor(ui::Color::rgb256(160, 160, 160));
  detailLabel_->setTextAlignment(ui::TextAlignment::Right);
  detailLabel_->setBackgroundColor(ui::Color::clear());
  detailLabel_->setNumberOfLines(1);
  contentView()->addSubview(detailLabel_);
  // Not added to the content view yet: showCellWithEMGruop does that for the rows that have an
  // arrow.
  accessImageView_ = std::make_shared<ui::ImageView>(ui::Rect(width - 22, 15, 8, 13));
  accessImageView_->setImage(ui::Image::named("cell_accessView.png"));
  line_ = std::make_shared<ui::View>(ui::Rect(10, 44 - 0.5, width, 0.5));
  line_->setBackgroundColor(ui::Color::rgb256(204, 204, 204));
  contentView()->addSubview(line_);
}

void ChatGroupDetailCell::showCellWithEMGruop(const kits::ChatGroup* imGroup,
                                              const std::shared_ptr<ZQVChatGroupModel>& zqvGroup,
                                              const ui::IndexPath& indexPath) {
  const double width = sys::Device::screenWidth();
  // The member row is taller to hold the strip of heads, which lies from 49 to 91 under the title.
  const double height = indexPath.section == 0 && indexPath.row == 3 ? 104 : 44;
  setFrame({0, 0, width, height});
  line_->setFrame({10, height - 0.5, width, 0.5});
  line_->setHidden(false);
  detailLabel_->setText("");
  detailLabel_->setHidden(false);
  titleLabel_->setFrame({10, 11, 150, 21});
  detailLabel_->setFrame({width - 200, 11, 175, 21});
  accessImageView_->setFrame({width - 22, 15, 8, 13});
  bool arrow = false;
  // These three may not exist yet. Those that do are hidden, or a reused cell would still show the
  // field, switch or heads of its earlier row.
  if (cellField_) cellField_->setHidden(true);
  if (cellSwitch_) cellSwitch_->setHidden(true);
  if (headsView_) headsView_->setHidden(true);

  if (indexPath.section == 0) {
    switch (indexPath.row) {
      case 0:
        titleLabel_->setText("群名称");
        detailLabel_->setText(zqvGroup ? zqvGroup->groupName : "");
        // Only the owner or a manager gets the arrow on the name; without a group record there is
        // none.
        arrow = zqvGroup && (zqvGroup->isMaster || zqvGroup->isManager);
        break;
      case 1:
        titleLabel_->setText("群编号");
        detailLabel_->setText(zqvGroup ? zqvGroup->groupId : "");
        break;
      case 2:
        titleLabel_->setText("我的群名片");
        // When first made, the field copies the frame of the detail label, which was reset above,
        // and then stands in its place.
        createField();
        cellField_->setHidden(false);
        cellField_->setText(zqvGroup ? zqvGroup->groupNickName : "");
        detailLabel_->setHidden(true);
        break;
      default: {
        titleLabel_->setText("群成员");
        // A negative count, or no group record, is shown as 0.
        const long long count = zqvGroup ? std::max(0LL, sys::integerValue(zqvGroup->userCount)) : 0;
        detailLabel_->setText(std::to_string(count) + " 人");
        arrow = true;
        accessImageView_->setFrame({width - 22, 14, 8, 13});
        line_->setHidden(true);
        // Without a group record the strip stays hidden from the reset above.
        if (zqvGroup) createHeadViewWithChatGroupModel(*zqvGroup);
        break;
      }
    }
  } else {
    if (indexPath.row == 0) {
      titleLabel_->setText("消息免打扰");
      createSwitch();
      cellSwitch_->setHidden(false);
      // The switch means "do not disturb", so it is the opposite of the push setting. Without a
      // chat group it is off.
      cellSwitch_->setOn(imGroup && !imGroup->isPushNotificationEnabled);
    } else {
      titleLabel_->setText("清空消息记录");
    }
  }
  if (arrow) {
    // Added only when it has no parent, so a reused cell does not add it again.
    if (!accessImageView_->superview()) contentView()->addSubview(accessImageView_);
  } else {
    accessImageView_->removeFromSuperview();
  }
}

// With 2 avatars and a count of 4 this gives 2 addresses and 2 entries without a picture; with a
// count of 10 the padding stops at 6 entries. A count below the number of avatars does not shorten
// the list.
std::vector<std::string> ChatGroupDetailCell::stripHeads(const ZQVChatGroupModel& group) {
  std::vector<std::string> heads(group.avatars.begin(),
                                 group.avatars.begin() + std::min<std::size_t>(kMaxHeads, group.avatars.size()));
  const long long count = sys::integerValue(group.userCount);
  while (heads.size() < std::size_t(kMaxHeads) && static_cast<long long>(heads.size()) < count)
    heads.emplace_back(group_detail_cell_detail::kNoPicture);
  return heads;
}

void ChatGroupDetailCell::createHeadViewWithChatGroupModel(const ZQVChatGroupModel& group) {
  createHeadViewWithHeads(stripHeads(group));
}

std::shared_ptr<ui::View> ChatGroupDetailCell::createHeadViewWithHeads(const std::vector<std::string>& heads) {
  if (!headsView_) {
    headsView_ = std::make_shared<ui::View>(ui::Rect(15, 49, frame().width() - 30, 42));
    headsView_->setBackgroundColor(ui::Color::clear());
    contentView()->addSubview(headsView_);
  }
  headsView_->setHidden(false);
  // The loop walks a copy, so that removing views cannot change the list under it.
  for (const auto& old : std::vector<std::shared_ptr<ui::View>>(headsView_->subviews())) old->removeFromSuperview();
  for (std::size_t i = 0; i < heads.size(); ++i) {
    // Each picture is 42 wide with a gap of 8 after it, so the sixth starts at 250 and ends at
    // 292.
    auto picture = std::make_shared<ui::ImageView>(ui::Rect(double(i) * 50, 0, 42, 42));
    // A radius of half the 42 points makes a circle, and the clipping cuts the picture to it.
    picture->setCornerRadius(21);
    picture->setClipsToBounds(true);
    picture->setBackgroundColor(ui::Color::clear());
    setImageWithURL(picture, heads[i], ui::Image::named("chatListCellHead.png"));
    headsView_->addSubview(picture);
  }
  return headsView_;
}

void ChatGroupDetailCell::createField() {
  if (cellField_) return;
  cellField_ = std::make_shared<ui::TextField>(detailLabel_->frame());
  cellField_->setTextAlignment(ui::TextAlignment::Right);
  contentView()->addSubview(cellField_);
}

void ChatGroupDetailCell::createSwitch() {
  if (cellSwitch_) return;
  cellSwitch_ = std::make_shared<ui::Switch>(ui::Rect(frame().width() - 70, 5, 51, 31));
  cellSwitch_->setOnTintColor(ui::Color::rgb256(99, 163, 9));
  cellSwitch_->addTarget(self<ChatGroupDetailCell>(), &ChatGroupDetailCell::pushSwitchChangedAction,
                         ui::ControlEvent::ValueChanged);
  contentView()->addSubview(cellSwitch_);
}

void ChatGroupDetailCell::pushSwitchChangedAction() {
  // The delegate is held weakly; once it is gone, a change is reported to no one.
  if (auto delegate = delegate_.lock()) delegate->pushSwitchChanged(cellSwitch_->isOn());
}
