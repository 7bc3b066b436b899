/*
 * Builds and runs a bottom sheet with a bar of two buttons above one wheel of relation names. The
 * relations are stored before build runs, because build selects the first row only when the list
 * has entries. showInView sizes the parts to the host view and slides the sheet up. Either button
 * slides it down through slideOut, and the confirm button also hands the chosen relation to the
 * delegate. The flag leaving_, set by slideOut and cleared by showInView, makes a closing sheet
 * ignore further taps.
 */
#include "children/ZQVRelationPickerView.h"

#include "sys/MainLoop.h"
#include "ui/Button.h"

namespace {
const ui::Color kBarGrey = ui::Color::rgb256(241, 241, 241);
const ui::Color kThemeGreen = ui::Color::rgb256(99, 163, 9);
}  // namespace

std::shared_ptr<ZQVRelationPickerView> ZQVRelationPickerView::initWithDelegate(
    const std::shared_ptr<ZQVRelationPickerViewDelegate>& delegate, std::vector<ZQVRelationInfoModel> pucjerArr) {
  auto sheet = std::make_shared<ZQVRelationPickerView>();
  sheet->delegate_ = delegate;
  sheet->relations_ = std::move(pucjerArr);
  sheet->build();
  return sheet;
}

void ZQVRelationPickerView::build() {
  setBackgroundColor(ui::Color::white());
  // Widths of 0 are placeholders; showInView sets the real ones once the host view is known.
  bar_ = std::make_shared<ui::View>(ui::Rect(0, 0, 0, kBarHeight));
  bar_->setBackgroundColor(kBarGrey);
  cancel_ = std::make_shared<ui::Button>(ui::Rect(0, 0, 70, kBarHeight));
  cancel_->setTitle("取消");
  cancel_->setTitleColor(kThemeGreen);
  cancel_->addTarget(self<ZQVRelationPickerView>(), &ZQVRelationPickerView::cancelClick, ui::ControlEvent::TouchUpInside);
  confirm_ = std::make_shared<ui::Button>(ui::Rect(0, 0, 70, kBarHeight));
  confirm_->setTitle("确定");
  confirm_->setTitleColor(kThemeGreen);
  confirm_->addTarget(self<ZQVRelationPickerView>(), &ZQVRelationPickerView::confirmClick, ui::ControlEvent::TouchUpInside);
  bar_->addSubview(cancel_);
  bar_->addSubview(confirm_);
  addSubview(bar_);
  picker_ = std::make_shared<ui::PickerView>(ui::Rect(0, kBarHeight, 0, kWheelHeight));
  picker_->setDataSource(self<ZQVRelationPickerView>());
  picker_->setDelegate(self<ZQVRelationPickerView>());
  addSubview(picker_);
  if (!relations_.empty()) picker_->selectRow(0, 0, false);
}

std::optional<std::string> ZQVRelationPickerView::pickerViewTitleForRow(ui::PickerView&, int row, int) {
  if (row < 0 || row >= int(relations_.size())) return std::nullopt;
  return relations_[row].relationName;
}

void ZQVRelationPickerView::showInView(const std::shared_ptr<ui::View>& view) {
  if (!view) return;
  const double width = view->bounds().width();
  const double height = kBarHeight + kWheelHeight;
  const ui::Rect shown(0, view->bounds().height() - height, width, height);
  // The sheet starts one sheet height below its resting place, just under the host's bottom edge.
  // In a host 568 high it rests at 568 minus its height and starts at 568.
  setFrame(shown.offsetBy(0, height));
  bar_->setFrame(ui::Rect(0, 0, width, kBarHeight));
  // Only here does the confirm button move from x 0 to the right end; in a host 320 wide it starts
  // at 250.
  confirm_->setFrame(ui::Rect(width - 70, 0, 70, kBarHeight));
  picker_->setFrame(ui::Rect(0, kBarHeight, width, kWheelHeight));
  view->addSubview(self<ui::View>());
  leaving_ = false;
  std::weak_ptr<ui::View> weak = self<ui::View>();
  ui::View::animateWithDuration(kSlideSeconds, [weak, shown] {
    if (auto sheet = weak.lock()) sheet->setFrame(shown);
  });
}

void ZQVRelationPickerView::slideOut() {
  leaving_ = true;
  std::weak_ptr<ui::View> weak = self<ui::View>();
  const ui::Rect gone = frame().offsetBy(0, frame().height());
  ui::View::animateWithDuration(kSlideSeconds, [weak, gone] {
    if (auto sheet = weak.lock()) sheet->setFrame(gone);
  });
  // Removal waits for the length of the slide, since taking the sheet off at once would cut the
  // animation short.
  sys::MainLoop::shared().postDelayed(kSlideSeconds, [weak] {
    if (auto sheet = weak.lock()) sheet->removeFromSuperview();
  });
}

void ZQVRelationPickerView::confirmClick() {
  if (leaving_) return;
  slideOut();
  const int row = picker_->selectedRowInComponent(0);
  // With an empty list no row passes this check, so the sheet still closes but the delegate is not
  // called.
  if (row < 0 || row >= int(relations_.size())) return;
  if (auto delegate = pickdelegate()) delegate->relationPickerPickerViewNotice(relations_[row]);
}

void ZQVRelationPickerView::cancelClick() {
  if (leaving_) return;
  slideOut();
}
