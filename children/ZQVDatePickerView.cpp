/*
 * Builds the date sheet, shows it over the key window and reports the chosen date as text.
 * initWithDelegate() creates the picker and title that the other methods use, showInView() puts a
 * new backdrop in the window and slides the sheet up inside it, and closeSheet() fades that
 * backdrop and then removes it. reportChoice() formats the picker's date for the delegate.
 */
#include "children/ZQVDatePickerView.h"

#include "foundation/ZQVCustomExtra.h"
#include "sys/MainLoop.h"
#include "sys/Device.h"
#include "ui/Application.h"
#include "ui/Label.h"
#include "ui/Window.h"

// Make sheets through this function: a directly constructed one has no picker or title label, and
// the setters and reportChoice() use them without a check. The delegate is held weakly, so the
// caller must keep it alive.
std::shared_ptr<ZQVDatePickerView> ZQVDatePickerView::initWithDelegate(
    const std::shared_ptr<ZQVDatePickerViewDelegate>& delegate, std::optional<double> minimumDate) {
  auto sheet = std::make_shared<ZQVDatePickerView>();
  sheet->setDelegate(delegate);
  sheet->datePicker_ = std::make_shared<ui::DatePicker>(ui::Rect(0, 0, sys::Device::screenWidth(), kWheelHeight));
  sheet->datePicker_->setBackgroundColor(ui::Color::white());
  sheet->datePicker_->setDatePickerMode(ui::DatePickerMode::DateAndTime);
  sheet->datePicker_->setDate(sys::now());
  sheet->datePicker_->setMinimumDate(minimumDate);
  // Builds the sheet around the picker first, since the lines below read the sheet's height and
  // add the title to its bar.
  sheet->buildSheet(sheet->datePicker_);
  // One point wider than the screen, as the sheet has always been.
  sheet->setFrame(ui::Rect(0, 0, sys::Device::screenWidth() + 1, sheet->frame().height()));
  // Leaves 70 points on either side for the buttons: on a 320-point screen the title is 180 wide,
  // from 70 to 250.
  sheet->titleLabel_ = std::make_shared<ui::Label>(ui::Rect(70, 0, sys::Device::screenWidth() - 140, kBarHeight));
  sheet->titleLabel_->setTextAlignment(ui::TextAlignment::Center);
  sheet->titleLabel_->setTextColor(ui::Color::rgb256(51, 51, 51));
  sheet->tabBar()->addSubview(sheet->titleLabel_);
  return sheet;
}

void ZQVDatePickerView::showInView(const std::shared_ptr<ui::View>&) {
  auto window = ui::Application::shared()->keyWindow();
  // Without a key window nothing is shown and any earlier backdrop stays as it was.
  if (!window) return;
  // Showing the sheet again drops the previous backdrop, so two never darken the window at once.
  if (bgView_) bgView_->removeFromSuperview();
  bgView_ = std::make_shared<ui::View>(
      ui::Rect(0, 0, sys::Device::screenWidth(), sys::Device::screenHeight()));
  bgView_->setBackgroundColor(ui::Color::clear());
  window->addSubview(bgView_);
  // Places the sheet against the bottom edge: a 260-point sheet on a 667-point screen has its top
  // at 407.
  slideIn(bgView_, ui::Rect(0, bgView_->bounds().height() - frame().height(), frame().width(), frame().height()));
  std::weak_ptr<ui::View> backdrop = bgView_;
  ui::View::animateWithDuration(kSlideSeconds, [backdrop] {
    if (auto bg = backdrop.lock()) bg->setBackgroundColor(ui::Color::black().withAlpha(0.5));
  });
}

void ZQVDatePickerView::closeSheet() {
  ZQVPickerSheet::closeSheet();
  // The closures keep hold of this particular backdrop, not of bgView_. If the sheet is shown
  // again before the fade ends, the completion removes the old backdrop and leaves the new one
  // alone.
  std::weak_ptr<ui::View> backdrop = bgView_;
  ui::View::animateWithDuration(
      kSlideSeconds,
      [backdrop] {
        if (auto bg = backdrop.lock()) bg->setBackgroundColor(ui::Color::clear());
      },
      [backdrop](bool) {
        if (auto bg = backdrop.lock()) bg->removeFromSuperview();
      });
}

// The picker's mode decides the text: the date alone in Date mode, date and time in the others. If
// the delegate is gone, the choice is dropped.
void ZQVDatePickerView::reportChoice() {
  const double date = datePicker_->date();
  const std::string text = datePicker_->datePickerMode() == ui::DatePickerMode::Date
                               ? ZQVCustomExtra::nsdateToStringYYYMMDD(date)
                               : ZQVCustomExtra::nsdateToString(date);
  if (auto delegate = pickdelegate()) delegate->datePickerPickerViewNotice(text);
}

void ZQVDatePickerView::setPickerTitle(const std::string& title) {
  if (!title.empty()) titleLabel_->setText(title);
}

// An earliest date can be replaced here but not cleared, as an empty value is ignored.
void ZQVDatePickerView::setMiniDate(std::optional<double> date) {
  if (date) datePicker_->setMinimumDate(date);
}
