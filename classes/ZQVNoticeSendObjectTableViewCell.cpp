/*
 * Builds a recipient row once and refills it for each entry. The constructor lays the views out
 * for the row's standard height and gives them resizing masks, so they follow if the list picks
 * another height. showClass then sets the text, the tick and the lines that suit the row's place
 * in the list.
 */
#include "classes/ZQVNoticeSendObjectTableViewCell.h"

#include "foundation/ZQVCustomExtra.h"
#include "foundation/ZQVCustomExtraUI.h"
#include "sys/Device.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

namespace send_object_cell_detail {

// Used for both the label and the height calculation, so a change of font size changes the row
// height with it.
ui::Font sendObjectFont() { return ui::Font::systemFont(ZQVCustomExtra::layoutiphone6plus(17, 17, 16, 16)); }
ui::Color hairlineGrey() { return ui::Color::rgb256(204, 204, 204); }
constexpr double kTickSize = 22;
constexpr double kSeparatorX = 40;

}  // namespace send_object_cell_detail

using namespace send_object_cell_detail;

ZQVNoticeSendObjectTableViewCell::ZQVNoticeSendObjectTableViewCell()
    : ui::TableViewCell(ui::TableViewCellStyle::Default, "ZQVNoticeSendObjectTableViewCell") {
  using namespace ui::Autoresizing;
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  const double w = sys::Device::screenWidth();
  const double h = noticeSendObjectTableCellH();
  // Laid out for its own height; the views follow when a list gives the row another.
  setFrame({0, 0, w, h});
  contentView()->setFrame({0, 0, w, h});
  bgView_ = std::make_shared<ui::View>(ui::Rect(0, 0, w, h));
  bgView_->setBackgroundColor(ui::Color::white());
  bgView_->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
  // Centres the tick vertically: in a row 45 high it starts at (45 - 22) / 2 = 11.5. The two
  // flexible margins below share any change in height and keep it centred.
  iv_ = std::make_shared<ui::ImageView>(ui::Rect(10, (h - kTickSize) / 2, kTickSize, kTickSize));
  iv_->setAutoresizingMask(FlexibleTopMargin | FlexibleBottomMargin);
  // Starts level with the separator and stops 15 short of the right edge: on a screen 375 wide the
  // label is 375 - 40 - 15 = 320.
  contentLabel_ = std::make_shared<ui::Label>(ui::Rect(kSeparatorX, 0, w - kSeparatorX - 15, h));
  contentLabel_->setFont(sendObjectFont());
  contentLabel_->setTextColor(ui::Color::black());
  contentLabel_->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
  // One point high along the foot: a list moves it half a point down and halves it, which leaves
  // a hairline on the row's bottom edge.
  line_ = std::make_shared<ui::View>(ui::Rect(kSeparatorX, h - 1, w - kSeparatorX, 1));
  line_->setBackgroundColor(hairlineGrey());
  // The flexible top margin keeps the line at the foot when the row grows or shrinks.
  line_->setAutoresizingMask(FlexibleWidth | FlexibleTopMargin);
  topLine_ = std::make_shared<ui::View>(ui::Rect(0, 0, w, 0.5));
  topLine_->setBackgroundColor(hairlineGrey());
  topLine_->setAutoresizingMask(FlexibleWidth | FlexibleBottomMargin);
  bottomLine_ = std::make_shared<ui::View>(ui::Rect(0, h - 0.5, w, 0.5));
  bottomLine_->setBackgroundColor(hairlineGrey());
  bottomLine_->setAutoresizingMask(FlexibleWidth | FlexibleTopMargin);
  // bgView_ comes first so that it lies beneath the others. The casts give the list a single
  // element type.
  for (const auto& view : {bgView_, std::shared_ptr<ui::View>(iv_), std::shared_ptr<ui::View>(contentLabel_), line_,
                           topLine_, bottomLine_}) {
    contentView()->addSubview(view);
  }
}

// Measures a short sample text that fits on one line, then adds 24 of padding: a text height of 21
// gives a row of 45.
double ZQVNoticeSendObjectTableViewCell::noticeSendObjectTableCellH() {
  return ZQVCustomExtraUI::adjustWithFont(sendObjectFont(), "计算", ui::Size{sys::Device::screenWidth() - 100, 21})
             .height +
         24;
}

// Sets every part that varies, so a reused cell keeps nothing from its previous row. A list with a
// single row passes both first and last and gets both edge lines.
void ZQVNoticeSendObjectTableViewCell::showClass(const std::string& className, bool chosen, bool first, bool last) {
  contentLabel_->setText(className);
  iv_->setImage(ui::Image::named(chosen ? "nike_choose_image" : "nike_unchoose_image"));
  topLine_->setHidden(!first);
  bottomLine_->setHidden(!last);
  line_->setHidden(last);
  // The separator as a hairline on the row's bottom edge.
  const ui::Rect foot = line_->frame();
  // Reads the content view's current height, so a row 45 high puts the line at 44.5. Starting from
  // the bounds and not from the old frame keeps repeated calls from shifting it.
  line_->setFrame({foot.x(), contentView()->bounds().height() - 0.5, foot.width(), 0.5});
}
