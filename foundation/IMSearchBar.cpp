/*
 * A flat grey search bar with a hairline along its bottom edge. The constructor strips the stock
 * background and adds the grey cover and the line; layoutSubviews() sizes the line and restyles
 * the text field on each pass.
 */
#include "foundation/IMSearchBar.h"

#include <cstdlib>

#include "foundation/ZQVCustomExtraUI.h"
#include "sys/Device.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/TextField.h"

namespace im_search_bar_detail {

ui::Color barGrey() { return ui::Color::rgb256(241, 241, 241); }
ui::Color lineGrey() { return ui::Color::rgb256(204, 204, 204); }
// atof() stops at the second dot, so "10.3.1" reads as 10.3.
bool modernSystem() { return std::atof(sys::Device::profile().systemVersion.c_str()) >= 7.0; }

}  // namespace im_search_bar_detail

IMSearchBar::IMSearchBar(const ui::Rect& frame) : ui::SearchBar(frame) {
  using namespace im_search_bar_detail;
  for (const auto& subview : std::vector<std::shared_ptr<ui::View>>(subviews())) {
    if (std::string(subview->className()) == "UISearchBarBackground") subview->removeFromSuperview();
  }
  setBackgroundColor(barGrey());
  if (modernSystem()) {
    const ui::Size size = this->frame().size;
    // Starts 20 above the bar and is 20 taller, so the bottoms align: a 44-high bar gets a cover
    // from -20 to 44.
    auto cover = std::make_shared<ui::ImageView>(ui::Rect{0, -20, size.width, size.height + 20});
    cover->setImage(ZQVCustomExtraUI::imageWithColor(barGrey(), {size.width, size.height + 20}));
    insertSubview(cover, 1);
  }
  bottomLine_ = std::make_shared<ui::View>();
  bottomLine_->setBackgroundColor(lineGrey());
  addSubview(bottomLine_);
}

void IMSearchBar::setCancelButtonTitle(const std::string& title) {
  if (cancelButton()) cancelButton()->setTitle(title);
}

void IMSearchBar::layoutSubviews() {
  using namespace im_search_bar_detail;
  setBackgroundColor(barGrey());
  if (modernSystem() && textField()) {
    textField()->setCornerRadius(3);
    textField()->setBorderColor(lineGrey());
    textField()->setBorderWidth(0.5);
  }
  const ui::Size size = frame().size;
  bottomLine_->setFrame({0, size.height - 0.5, size.width, 0.5});
  ui::SearchBar::layoutSubviews();
  // Comes after the base layout so that no subview arranged there covers the line.
  bringSubviewToFront(bottomLine_);
}
