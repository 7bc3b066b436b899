/*
 * Builds the row's views once in the constructor and refills them for each parent shown. The
 * displayed name is put together in showCellWithDataSource() from realName_, so setRealName() has
 * to come first; setting it later leaves the label as it is. The arrow can be taken off and put
 * back, and the same image view is kept for that.
 */
#include "contacts/screens/ZQVContactClassChooseMemberListTableViewCell.h"

#include "foundation/HeadView.h"
#include "groups/ZQVChatGroupMembersModel.h"
#include "groups/ZQVClassMemberModel.h"
#include "sys/Text.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

ZQVContactClassChooseMemberListTableViewCell::ZQVContactClassChooseMemberListTableViewCell(ui::TableViewCellStyle style,
                                                                                         std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  const double width = rowWidth_;
  setFrame({0, 0, width, 62});
  setBackgroundColor(ui::Color::white());
  headView_ = std::make_shared<HeadView>(ui::Rect(10, 6, 50, 50));
  headView_->setDefaultHeadImage(ui::Image::named("chatListCellHead"));
  contentView()->addSubview(headView_);
  // Ends 30 before the right edge to clear the arrow: at width 320 the label covers 72 to 290 and
  // the arrow 298 to 306.
  nameLabel_ = std::make_shared<ui::Label>(ui::Rect(72, 15, width - 102, 32));
  nameLabel_->setTextColor(ui::Color::rgb255(31, 31, 31));
  nameLabel_->setFont(ui::Font::systemFont(17));
  nameLabel_->setBackgroundColor(ui::Color::clear());
  contentView()->addSubview(nameLabel_);
  createAccessImageView();
  lineView_ = std::make_shared<ui::View>();
  lineView_->setBackgroundColor(ui::Color::rgb255(204, 204, 204));
  contentView()->addSubview(lineView_);
  setLastLineViewFrameWithLast(false);
}

void ZQVContactClassChooseMemberListTableViewCell::showCellWithDataSource(
    const std::vector<std::shared_ptr<ZQVClassMember>>& parents, const ui::IndexPath& indexPath) {
  // A row outside the list leaves the cell's earlier contents in place.
  if (indexPath.row < 0 || indexPath.row >= int(parents.size())) return;
  // Set before the null check, so a null parent still gets the right line.
  setLastLineViewFrameWithLast(indexPath.row + 1 == int(parents.size()));
  const auto& parent = parents[std::size_t(indexPath.row)];
  if (!parent) return;
  nameLabel_->setText(realName_ + ZQVChatGroupMembersModel::relationWithRelationID(sys::intValue(parent->relation)));
  headView_->reloadHeads({parent->avatar});
}

void ZQVContactClassChooseMemberListTableViewCell::setLastLineViewFrameWithLast(bool last) {
  const double x = last ? 0 : 72;
  lineView_->setFrame({x, 61.5, rowWidth_ - x, 0.5});
}

std::shared_ptr<ui::ImageView> ZQVContactClassChooseMemberListTableViewCell::createAccessImageView() {
  if (!accessImageView_) accessImageView_ = std::make_shared<ui::ImageView>(ui::Image::named("cell_accessView.png"));
  accessImageView_->setFrame({rowWidth_ - 22, 25, 8, 13});
  accessImageView_->setBackgroundColor(ui::Color::clear());
  // Undoes the hiding done by removeAccessImageView(), which keeps the pointer, so a later call
  // shows the same view again.
  accessImageView_->setHidden(false);
  contentView()->addSubview(accessImageView_);
  return accessImageView_;
}

void ZQVContactClassChooseMemberListTableViewCell::removeAccessImageView() {
  if (!accessImageView_) return;
  accessImageView_->setHidden(true);
  accessImageView_->removeFromSuperview();
}
