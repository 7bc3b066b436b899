/*
 * Turns a user model, a frame and a style number into a finished header view. The factory stores
 * the model first and then runs build(), which sizes, fills and adds the subviews in one pass,
 * with no later layout here: a model changed afterwards does not reach the labels. A null model is
 * accepted and gives an empty name and no subject line.
 */
#include "contacts/screens/ZQVCommunicationUserInfoView.h"

#include "accounts/ZQVUserInfoModel.h"
#include "foundation/HeadView.h"
#include "foundation/ZQVCustomExtraUI.h"
#include "sys/Text.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

std::shared_ptr<ZQVCommunicationUserInfoView> ZQVCommunicationUserInfoView::initWithFrame(
    const ui::Rect& frame, const std::shared_ptr<ZQVUserInfoModel>& user, int style) {
  auto view = std::make_shared<ZQVCommunicationUserInfoView>(frame);
  view->userInfoModel_ = user;
  view->build(style);
  return view;
}

std::string ZQVCommunicationUserInfoView::subjectName() const {
  if (!userInfoModel_ || userInfoModel_->subjects.empty()) return "";
  std::string text;
  const auto& subjects = userInfoModel_->subjects;
  for (std::size_t i = 0; i < subjects.size(); ++i) {
    // The last subject takes the suffix instead of the separator, so a single subject gets the
    // suffix alone.
    text += subjects[i].subjectName + (i + 1 == subjects.size() ? "老师" : "、");
  }
  return text;
}

void ZQVCommunicationUserInfoView::build(int style) {
  const ui::Color grey19 = ui::Color::rgb256(19, 19, 19);
  const double w = frame().width();
  const double h = frame().height();
  setBackgroundColor(ui::Color::white());
  headView_ = std::make_shared<HeadView>(ui::Rect(15, h / 2 - 26, 52, 52));
  headView_->setDefaultHeadImage(ui::Image::named("chatListCellHead"));
  headView_->reloadHeads({userInfoModel_ ? str(userInfoModel_->avatar) : std::string()});
  addSubview(headView_);
  // Implies a non-null model with at least one subject, so the block below reads userInfoModel_
  // without checking again.
  const bool withSubjects = style == 2 && userInfoModel_ && !userInfoModel_->subjects.empty();
  // Alone, the 18-high name is centred: with h 80 it starts at 31. With subjects it moves to 27
  // and leaves room below.
  nameLabel_ = std::make_shared<ui::Label>(ui::Rect(77, withSubjects ? 27 : h / 2 - 9, w - 77, 18));
  nameLabel_->setText(userInfoModel_ ? str(userInfoModel_->realName) : "");
  nameLabel_->setFont(ui::Font::systemFont(layoutL(20, 19, 18, 18)));
  nameLabel_->setTextColor(grey19);
  nameLabel_->setBackgroundColor(ui::Color::clear());
  addSubview(nameLabel_);
  if (withSubjects) {
    const ui::Rect name = nameLabel_->frame();
    // x is where the subject text starts. Without the badge it stays 77; a badge 20 wide moves it
    // to 77 + 20 + 10 = 107. The label's width, w - 15 - x, shrinks to match, so its right edge
    // stays 15 from the side.
    double x = name.x();
    if (sys::intValue(str(userInfoModel_->isChargeUser)) != 0) {
      auto chief = std::make_shared<ui::ImageView>(ui::Image::named("communication_chief"));
      const ui::Rect f = chief->frame();
      chief->setFrame(ui::Rect(x, name.maxY() + 10, f.width(), f.height()));
      chief->setContentMode(ui::ContentMode::ScaleAspectFit);
      addSubview(chief);
      chiefView_ = chief;
      x = chief->frame().maxX() + 10;
    }
    subjectLabel_ = std::make_shared<ui::Label>(ui::Rect(x, name.maxY() + 13, w - 15 - x, 14));
    subjectLabel_->setText(subjectName());
    subjectLabel_->setTextColor(grey19);
    subjectLabel_->setFont(ui::Font::systemFont(layoutL(16, 16, 15, 15)));
    subjectLabel_->setBackgroundColor(ui::Color::clear());
    addSubview(subjectLabel_);
  }
  auto line = std::make_shared<ui::View>(ui::Rect(0, h - 0.5, w, 0.5));
  line->setBackgroundColor(ui::Color::white(204.0 / 256));
  addSubview(line);
}
