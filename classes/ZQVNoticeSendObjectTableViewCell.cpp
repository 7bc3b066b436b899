#include "classes/ZQVNoticeSendObjectTableViewCell.h"

#include "foundation/ZQVCustomExtra.h"
#include "foundation/ZQVCustomExtraUI.h"
#include "sys/Device.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

namespace send_object_cell_detail {

ui::Font sendObjectFont() { return ui::Font::systemFont(ZQVCustomExtra::layoutiphone6plus(17, 17, 16, 16)); }
ui::Color hairlineGrey() { return ui::Color::rgb256(204, 204, 204); }
constexpr double kTickSize = 22;
constexpr double kSeparatorX = 40;

}  // namespace send_object_cell_detail

using namespace send_object_cell_detail;

ZQVNoticeSendObjectTableViewCell::ZQVNoticeSendObjectTableViewCell()
    : ui::TableViewCell(ui::TableViewCellStyle::Default, "ZQVNoticeSendObjectTableViewCell") {
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  const double w = sys::Device::screenWidth();
  const double h = noticeSendObjectTableCellH();
  bgView_ = std::make_shared<ui::View>(ui::Rect(0, 0, w, h));
  bgView_->setBackgroundColor(ui::Color::white());
  iv_ = std::make_shared<ui::ImageView>(ui::Rect(10, (h - kTickSize) / 2, kTickSize, kTickSize));
  contentLabel_ = std::make_shared<ui::Label>(ui::Rect(kSeparatorX, 0, w - kSeparatorX - 15, h));
  contentLabel_->setFont(sendObjectFont());
  contentLabel_->setTextColor(ui::Color::black());
  // Drawn half a point under its place at the row's foot.
  line_ = std::make_shared<ui::View>(ui::Rect(kSeparatorX, h - 0.5, w - kSeparatorX, 0.5));
  line_->setBackgroundColor(hairlineGrey());
  topLine_ = std::make_shared<ui::View>(ui::Rect(0, 0, w, 0.5));
  topLine_->setBackgroundColor(hairlineGrey());
  bottomLine_ = std::make_shared<ui::View>(ui::Rect(0, h - 0.5, w, 0.5));
  bottomLine_->setBackgroundColor(hairlineGrey());
  for (const auto& view : {bgView_, std::shared_ptr<ui::View>(iv_), std::shared_ptr<ui::View>(contentLabel_), line_,
                           topLine_, bottomLine_}) {
    contentView()->addSubview(view);
  }
}

double ZQVNoticeSendObjectTableViewCell::noticeSendObjectTableCellH() {
  return ZQVCustomExtraUI::adjustWithFont(sendObjectFont(), "计算", ui::Size{sys::Device::screenWidth() - 100, 21})
             .height +
         24;
}

void ZQVNoticeSendObjectTableViewCell::showClass(const std::string& className, bool chosen, bool first, bool last) {
  contentLabel_->setText(className);
  iv_->setImage(ui::Image::named(chosen ? "nike_choose_image" : "nike_unchoose_image"));
  topLine_->setHidden(!first);
  bottomLine_->setHidden(!last);
  line_->setHidden(last);
}
