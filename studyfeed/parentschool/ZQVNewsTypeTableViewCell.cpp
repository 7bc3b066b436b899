#include "studyfeed/parentschool/ZQVNewsTypeTableViewCell.h"

#include "foundation/WebImage.h"
#include "foundation/ZQVCustomExtra.h"
#include "studyfeed/parentschool/ZQVNewsTypeModel.h"
#include "sys/Device.h"
#include "sys/Text.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

// The row's own layout (what the interface file of the row held): 70 points high.
std::shared_ptr<ZQVNewsTypeTableViewCell> ZQVNewsTypeTableViewCell::create() {
  auto cell = std::make_shared<ZQVNewsTypeTableViewCell>(ui::TableViewCellStyle::Default, "ZQVNewsTypeTableViewCell");
  const double width = sys::Device::screenWidth();
  cell->setFrame({0, 0, width, 70});
  auto content = cell->contentView();
  cell->iconImageView_ = std::make_shared<ui::ImageView>(ui::Rect(10, 10, 50, 50));
  cell->titleLabel_ = std::make_shared<ui::Label>(ui::Rect(70, 12, width - 170, 22));
  cell->timeLabel_ = std::make_shared<ui::Label>(ui::Rect(width - 95, 12, 85, 20));
  cell->timeLabel_->setTextAlignment(ui::TextAlignment::Right);
  cell->contentLabel_ = std::make_shared<ui::Label>(ui::Rect(70, 38, width - 110, 20));
  cell->line1_ = std::make_shared<ui::View>(ui::Rect(10, 69, width - 10, 1));
  cell->line1_->setBackgroundColor(ui::Color::rgb256(204, 204, 204));
  cell->countLabel_ = std::make_shared<ui::Label>(ui::Rect(width - 28, 38, 18, 18));
  cell->countLabel_->setTextAlignment(ui::TextAlignment::Center);
  for (const auto& view : std::initializer_list<std::shared_ptr<ui::View>>{
           cell->iconImageView_, cell->titleLabel_, cell->timeLabel_, cell->contentLabel_, cell->line1_, cell->countLabel_})
    content->addSubview(view);
  return cell;
}

void ZQVNewsTypeTableViewCell::cellShowModel(const ZQVNewsTypeModel& model) {
  auto frame = this->frame();
  frame.size.width = sys::Device::screenWidth();
  setFrame(frame);
  setBackgroundColor(ui::Color::white());
  contentView()->setBackgroundColor(ui::Color::white());

  auto placeholder = ui::Image::named("zy_mr");
  if (!model.image.empty())
    setImageWithServerURL(iconImageView_, model.image, placeholder);
  else
    iconImageView_->setImage(placeholder);
  iconImageView_->setCornerRadius(25);
  iconImageView_->setClipsToBounds(true);

  auto line = line1_->frame();
  line.size.height = 0.5;
  line.origin.y += 0.5;
  line1_->setFrame(line);

  titleLabel_->setText(model.typeName);

  const int count = sys::intValue(model.count);
  auto badge = countLabel_->frame();
  if (count <= 0) {
    countLabel_->setHidden(true);
  } else {
    countLabel_->setHidden(false);
    if (count < 10) {
      badge.size.width = 18;
    } else if (count < 100) {
      badge.origin.x -= 10;
      badge.size.width = 28;
    } else {
      badge.origin.x -= 14;
      badge.size.width = 32;
    }
    countLabel_->setText(count < 100 ? std::to_string(count) : "99+");
  }
  countLabel_->setFrame(badge);
  countLabel_->setTextColor(ui::Color::white());
  countLabel_->setFont(ui::Font::named("Helvetica", 14));
  countLabel_->setCornerRadius(9);
  countLabel_->setClipsToBounds(true);
  countLabel_->setBackgroundColor(ui::Color::rgb256(250, 58, 48));

  if (!model.contentDate.empty()) timeLabel_->setText(ZQVCustomExtra::timeShowStr(model.contentDate));
  contentLabel_->setText(model.title);

  titleLabel_->setFont(ui::Font::boldSystemFont(16));
  contentLabel_->setFont(ui::Font::systemFont(14));
  timeLabel_->setFont(ui::Font::named("Helvetica", 14));
}
