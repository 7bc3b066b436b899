/*
 * Draws a fixed entry row: a text, an optional arrow at the right and a thin line at the bottom.
 * The constructor builds the line once, the arrow is made on first need, and
 * showCellWithViewController sets all three again for a host and row it knows, because a reused
 * cell still carries its former look.
 */
#include "contacts/ZQVOtherInfoCell.h"

#include "foundation/ZQVCustomExtra.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

ZQVOtherInfoCell::ZQVOtherInfoCell(std::string reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Subtitle, std::move(reuseIdentifier)) {
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  setFrame({0, 0, rowWidth_, 44});
  lineView_ = std::make_shared<ui::View>();
  lineView_->setBackgroundColor(ui::Color::rgb255(204, 204, 204));
  addSubview(lineView_);
  // Needs the frame set above: the line's y comes from the height, 44 - 0.5 = 43.5.
  setLastLineViewFrameWithLast(false);
}

void ZQVOtherInfoCell::setLastLineViewFrameWithLast(bool last) {
  const double x = last ? 0 : 15;
  lineView_->setFrame({x, frame().height() - 0.5, rowWidth_ - x, 0.5});
}

std::shared_ptr<ui::ImageView> ZQVOtherInfoCell::createAccessImageView() {
  if (!accessImageView_) accessImageView_ = std::make_shared<ui::ImageView>(ui::Image::named("cell_accessView.png"));
  accessImageView_->setFrame({rowWidth_ - 22, 15, 8, 13});
  accessImageView_->setBackgroundColor(ui::Color::clear());
  // Undoes the hiding done by removeAccessImageView, which keeps the view for later use.
  accessImageView_->setHidden(false);
  addSubview(accessImageView_);
  return accessImageView_;
}

void ZQVOtherInfoCell::removeAccessImageView() {
  if (!accessImageView_) return;
  accessImageView_->setHidden(true);
  accessImageView_->removeFromSuperview();
}

void ZQVOtherInfoCell::showCellWithViewController(const std::string& hostClass, const ui::IndexPath& indexPath) {
  // Other places return early and keep whatever the cell showed before.
  if (indexPath.section != 0 || indexPath.row < 0 || indexPath.row > 1) return;
  if (hostClass == kFromMobileHost) {
    if (indexPath.row == 0) {
      removeAccessImageView();
      setLastLineViewFrameWithLast(false);
      textLabel()->setText("邀请来" + ZQVCustomExtra::appNameFromBundleID());
    } else {
      createAccessImageView();
      setLastLineViewFrameWithLast(true);
      textLabel()->setText("直接邀请朋友");
    }
  } else if (hostClass == kChatContactHost) {
    createAccessImageView();
    setLastLineViewFrameWithLast(true);
    textLabel()->setText(indexPath.row == 0 ? "班级通讯录" : "群聊");
  }
}
