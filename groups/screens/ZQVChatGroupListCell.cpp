/*
 * Lays out and fills one row of the group list. showCellWithDataSource is the entry: it creates
 * the subviews on first use, adjusts the separator for the row's position and hands the group to
 * setGroupInfo. The texts and pictures are set later, in a block on the main queue, so they aren't
 * in place yet when the call returns.
 */
#include "groups/screens/ZQVChatGroupListCell.h"

#include "accounts/ZQVClassInfoModel.h"
#include "accounts/ZQVUserInfoModel.h"
#include "foundation/HeadView.h"
#include "groups/ZQVChatGroupModel.h"
#include "sys/Device.h"
#include "sys/DispatchQueue.h"
#include "sys/Text.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

ZQVChatGroupListCell::ZQVChatGroupListCell(std::string reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier)) {
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
}

void ZQVChatGroupListCell::build() {
  // headView_ doubles as the "already built" mark, so a reused cell doesn't get a second set of
  // subviews.
  if (headView_) return;
  const double width = sys::Device::screenWidth();
  setFrame({0, 0, width, cellHeight()});
  headView_ = std::make_shared<HeadView>(ui::Rect(11, 6, 50, 50));
  headView_->setDefaultHeadImage(ui::Image::named("chatListCellHead.png"));
  contentView()->addSubview(headView_);
  nameLabel_ = std::make_shared<ui::Label>(ui::Rect(67, 11, 150, 40));
  nameLabel_->setBackgroundColor(ui::Color::clear());
  contentView()->addSubview(nameLabel_);
  // The right edge is at width - 25, three points before the arrow at width - 22.
  userCountLabel_ = std::make_shared<ui::Label>(ui::Rect(width - 200, 11, 175, 40));
  userCountLabel_->setFont(detailTextLabel() ? detailTextLabel()->font() : ui::Font::systemFont(12));
  userCountLabel_->setTextColor(ui::Color::rgb255(166, 166, 166));
  userCountLabel_->setTextAlignment(ui::TextAlignment::Right);
  userCountLabel_->setNumberOfLines(1);
  contentView()->addSubview(userCountLabel_);
  auto arrow = ui::Image::named("Disclosure_Indicator_4.png");
  const ui::Size arrowSize = arrow ? arrow->size() : ui::Size{8, 13};
  accessImageView_ = std::make_shared<ui::ImageView>(ui::Rect(width - 22, 25, arrowSize.width, arrowSize.height));
  accessImageView_->setImage(arrow);
  contentView()->addSubview(accessImageView_);
  // Starts at 61.5 and is 0.5 high, so it ends exactly at the row height of 62.
  lineView_ = std::make_shared<ui::View>(ui::Rect(72, 61.5, width - 72, 0.5));
  lineView_->setBackgroundColor(ui::Color::rgb256(207, 210, 213));
  contentView()->addSubview(lineView_);
}

void ZQVChatGroupListCell::showCellWithDataSource(const std::vector<std::shared_ptr<ZQVChatGroupModel>>& groups,
                                                  const ui::IndexPath& indexPath) {
  build();
  const double width = sys::Device::screenWidth();
  const bool last = indexPath.row + 1 == int(groups.size());
  const double x = last ? 0 : 72;
  // Set on every call because a reused cell may have been the last row before.
  lineView_->setFrame({x, 61.5, width - x, 0.5});
  if (indexPath.row >= 0 && indexPath.row < int(groups.size())) setGroupInfo(groups[indexPath.row]);
}

void ZQVChatGroupListCell::setGroupInfo(const std::shared_ptr<ZQVChatGroupModel>& group) {
  if (!group) return;
  // The queued block holds the cell weakly and the group strongly: a cell that is gone by then is
  // skipped. The block uses the subviews unchecked, so build() must have run before.
  std::weak_ptr<ZQVChatGroupListCell> weak = self<ZQVChatGroupListCell>();
  sys::mainQueue().async([weak, group] {
    auto cell = weak.lock();
    if (!cell) return;
    if (group->groupType == "9") {
      cell->headView_->reloadHeads(
          ZQVChatGroupModel::addDefaultHeadImagesWithCurrentHeadImages(group->avatars, sys::integerValue(group->userCount)));
    } else {
      if (!group->classId.empty()) {
        // Changes the shared model, not a copy: the class's single avatar replaces the list, which
        // stays empty when the class has none.
        group->avatars.clear();
        auto classInfo = ZQVUserInfoModel::classInfoWithClassID(group->classId);
        if (classInfo && classInfo->avatar && !classInfo->avatar->empty()) group->avatars = {*classInfo->avatar};
      }
      cell->headView_->reloadHeads(group->avatars);
    }
    cell->nameLabel_->setText(group->groupName);
    cell->userCountLabel_->setText("(" + group->userCount + "人)");
  });
}
