/*
 * Builds one page with a child's avatar and name, and refreshes both from the user record on
 * request. Only the child's id is stored; each build or refresh looks the child up again, so a
 * re-read record is picked up. The layout is made once, and childNameChange later touches only its
 * contents.
 */
#include "homework/screens/ZQVLGChildHeadView.h"

#include "accounts/ZQVLoginUserInfoModel.h"
#include "accounts/ZQVUserInformation.h"
#include "foundation/WebImage.h"
#include "foundation/ZQVCustomExtraUI.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

std::shared_ptr<ZQVLGChildHeadView> ZQVLGChildHeadView::initWithFrame(const ui::Rect& frame, const std::string& childId) {
  auto view = std::make_shared<ZQVLGChildHeadView>(frame);
  view->childId_ = childId;
  view->setBackgroundColor(ui::Color::clear());
  view->showChildHeadView();
  return view;
}

void ZQVLGChildHeadView::showChildHeadView() {
  auto child = ZQVUserInformation::loginUserChild(childId_);
  // Leaves the view without subviews and nameLabel_ null, which childNameChange checks for.
  if (!child) return;
  const double width = frame().size.width;
  bgView_ = std::make_shared<ui::View>(ui::Rect{0, 25, width, frame().size.height});
  bgView_->setBackgroundColor(ui::Color::clear());
  addSubview(bgView_);
  auto ring = std::make_shared<ui::View>(ui::Rect{(width - 60) / 2, 0, 60, 60});
  ring->setBackgroundColor(ui::Color::white(1, 0.3));
  ring->setCornerRadius(30);
  ring->setClipsToBounds(true);
  bgView_->addSubview(ring);
  // Centred in the ring of 60: (60 - 54) / 2 = 3 points of ring stay visible all round.
  headImageView_ = std::make_shared<ui::ImageView>(ui::Rect{(width - 54) / 2, 3, 54, 54});
  headImageView_->setCornerRadius(27);
  headImageView_->setClipsToBounds(true);
  bgView_->addSubview(headImageView_);
  nameLabel_ = std::make_shared<ui::Label>(ui::Rect{0, headImageView_->frame().maxY() + 10, width, 21});
  nameLabel_->setBackgroundColor(ui::Color::clear());
  nameLabel_->setTextColor(ui::Color::white());
  nameLabel_->setFont(ui::Font::systemFont(layoutL(17, 17, 16, 16)));
  nameLabel_->setTextAlignment(ui::TextAlignment::Center);
  bgView_->addSubview(nameLabel_);
  // Cut down to its content: 3 + 54 + 10 + 21 = 88 high.
  bgView_->setFrame({0, 25, width, nameLabel_->frame().maxY()});
  childNameChange();
}

void ZQVLGChildHeadView::childNameChange() {
  auto child = ZQVUserInformation::loginUserChild(childId_);
  if (!child || !nameLabel_) return;
  setImageWithURL(headImageView_, child->avatar.value_or(""), ui::Image::named("chat_head_image"));
  nameLabel_->setText(child->realName.value_or(""));
}
