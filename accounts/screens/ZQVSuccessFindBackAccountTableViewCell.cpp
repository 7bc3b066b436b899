/*
 * Lays out the row of a found account once in the constructor, at fixed positions, and fills it
 * from a model on each setCellInfo call.
 */
#include "accounts/screens/ZQVSuccessFindBackAccountTableViewCell.h"

#include "children/ZQVChildsModel.h"
#include "foundation/WebImage.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

ZQVSuccessFindBackAccountTableViewCell::ZQVSuccessFindBackAccountTableViewCell(const std::string& reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, reuseIdentifier) {
  iv_ = std::make_shared<ui::ImageView>(ui::Rect(15, 10, 50, 50));
  // Half of the 50-point side makes a circle; without clipping the picture would keep its square
  // corners.
  iv_->setCornerRadius(25);
  iv_->setClipsToBounds(true);
  nameLabel_ = std::make_shared<ui::Label>(ui::Rect(80, 12, 220, 22));
  nameLabel_->setFont(ui::Font::systemFont(17));
  schoolLabel_ = std::make_shared<ui::Label>(ui::Rect(80, 38, 220, 20));
  schoolLabel_->setFont(ui::Font::systemFont(14));
  schoolLabel_->setTextColor(ui::Color::rgb256(120, 120, 120));
  contentView()->addSubview(iv_);
  contentView()->addSubview(nameLabel_);
  contentView()->addSubview(schoolLabel_);
}

ZQVSuccessFindBackAccountTableViewCell::~ZQVSuccessFindBackAccountTableViewCell() = default;

// Sets the picture and both texts every time, so a reused cell keeps no text of its last account.
void ZQVSuccessFindBackAccountTableViewCell::setCellInfo(const ZQVChildsModel& model) {
  setImageWithURL(iv_, model.headPicURL, ui::Image::named("chat_head_image"));
  // Each type other than "T" reads as 学生.
  nameLabel_->setText(model.realName + (model.userType == "T" ? "老师" : "学生"));
  schoolLabel_->setText(model.schoolName);
}
