/*
 * Builds a sheet from a bar with two buttons and a wheel below it, slides it into a parent view
 * and takes it out again. buildSheet has to run first, because showInView places the sheet by the
 * size set there. Both buttons go through closeSheet. The flag leaving_ ties the steps together:
 * closing sets it, showing clears it, and the button handlers and the delayed removal test it.
 */
#include "classes/ZQVPickerSheet.h"

#include "sys/Device.h"
#include "sys/MainLoop.h"
#include "ui/Button.h"
#include "ui/Font.h"

namespace picker_sheet_detail {
const ui::Color kThemeGreen = ui::Color::rgb256(99, 163, 9);
const ui::Color kLineGrey = ui::Color::rgb256(204, 204, 204);
constexpr double kButtonWidth = 70;
}  // namespace picker_sheet_detail

void ZQVPickerSheet::buildSheet(std::shared_ptr<ui::View> wheel) {
  using namespace picker_sheet_detail;
  const double width = sys::Device::screenWidth();
  setBackgroundColor(ui::Color::white());
  tabBar_ = std::make_shared<ui::View>(ui::Rect(0, 0, width, kBarHeight));
  tabBar_->setBackgroundColor(ui::Color::white());
  // Lies inside the bar's bottom edge: in a bar 44 high it covers 43.5 to 44.
  auto line = std::make_shared<ui::View>(ui::Rect(0, kBarHeight - 0.5, width, 0.5));
  line->setBackgroundColor(kLineGrey);
  tabBar_->addSubview(line);
  cancel_ = std::make_shared<ui::Button>(ui::Rect(0, 0, kButtonWidth, kBarHeight));
  cancel_->setTitle("取消");
  cancel_->setTitleColor(kThemeGreen);
  cancel_->addTarget(self<ZQVPickerSheet>(), &ZQVPickerSheet::onCancelClick, ui::ControlEvent::TouchUpInside);
  confirm_ = std::make_shared<ui::Button>(ui::Rect(width - kButtonWidth, 0, kButtonWidth, kBarHeight));
  confirm_->setTitle("确定");
  confirm_->setTitleColor(kThemeGreen);
  confirm_->addTarget(self<ZQVPickerSheet>(), &ZQVPickerSheet::onConfirmClick, ui::ControlEvent::TouchUpInside);
  tabBar_->addSubview(cancel_);
  tabBar_->addSubview(confirm_);
  addSubview(tabBar_);
  if (!wheel) {
    picker_ = std::make_shared<ui::PickerView>(ui::Rect(0, kBarHeight, width, kWheelHeight));
    picker_->setDataSource(self<ZQVPickerSheet>());
    picker_->setDelegate(self<ZQVPickerSheet>());
    picker_->setBackgroundColor(ui::Color::white());
    wheel = picker_;
  }
  // A wheel that already has a height keeps it, one without gets 216. The sheet's height follows
  // from it: 44 + 216 = 260 by default.
  wheel->setFrame(ui::Rect(0, kBarHeight, width, wheel->frame().height() > 0 ? wheel->frame().height() : kWheelHeight));
  wheel_ = wheel;
  addSubview(wheel);
  setFrame(ui::Rect(0, 0, width, kBarHeight + wheel->frame().height()));
  experience_ = 0;
  if (picker_ && picker_->numberOfRowsInComponent(0) > 0) picker_->selectRow(0, 0, true);
}

void ZQVPickerSheet::showInView(const std::shared_ptr<ui::View>& view) {
  if (!view) return;
  slideIn(view, ui::Rect(0, view->bounds().height() - frame().height(), frame().width(), frame().height()));
}

void ZQVPickerSheet::slideIn(const std::shared_ptr<ui::View>& parent, const ui::Rect& shown) {
  leaving_ = false;
  // closeSheet leaves the alpha at 0, so a sheet shown a second time would stay invisible without
  // this.
  setAlpha(1);
  // Starts one sheet height below its final place: a sheet 260 high meant for y 308 starts at y
  // 568.
  setFrame(shown.offsetBy(0, shown.height()));
  parent->addSubview(self<ui::View>());
  std::weak_ptr<ui::View> weak = self<ui::View>();
  ui::View::animateWithDuration(kSlideSeconds, [weak, shown] {
    if (auto sheet = weak.lock()) sheet->setFrame(shown);
  });
}

void ZQVPickerSheet::closeSheet() {
  leaving_ = true;
  std::weak_ptr<ZQVPickerSheet> weak = self<ZQVPickerSheet>();
  const ui::Rect gone = frame().offsetBy(0, frame().height());
  ui::View::animateWithDuration(kSlideSeconds, [weak, gone] {
    if (auto sheet = weak.lock()) {
      sheet->setAlpha(0);
      sheet->setFrame(gone);
    }
  });
  sys::MainLoop::shared().postDelayed(kSlideSeconds, [weak] {
    auto sheet = weak.lock();
    // A sheet shown again in the meantime stays.
    if (sheet && sheet->leaving_) sheet->removeFromSuperview();
  });
}

void ZQVPickerSheet::onConfirmClick() {
  // Ignores further taps during the slide-out, so a double tap does not report the choice twice.
  if (leaving_) return;
  closeSheet();
  reportChoice();
}

void ZQVPickerSheet::onCancelClick() {
  if (leaving_) return;
  closeSheet();
}
