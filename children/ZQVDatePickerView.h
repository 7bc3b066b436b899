#pragma once
#include <memory>
#include <optional>
#include <string>

#include "classes/ZQVPickerSheet.h"
#include "ui/DatePicker.h"

namespace ui {
class Label;
}

class ZQVDatePickerViewDelegate {
 public:
  virtual ~ZQVDatePickerViewDelegate() = default;
  // "yyyy-MM-dd" in date mode, else "yyyy-MM-dd HH:mm:ss".
  virtual void datePickerPickerViewNotice(const std::string& date) {}
};

// The date sheet: a title and the two buttons above a date picker (date and time at first, the
// current date, `minimumDate` the earliest). It covers the whole key window with a backdrop that
// darkens to half black while the sheet is up and clears when it goes; the view given to
// showInView() is not used.
class ZQVDatePickerView : public ZQVPickerSheet {
 public:
  static std::shared_ptr<ZQVDatePickerView> initWithDelegate(const std::shared_ptr<ZQVDatePickerViewDelegate>& delegate,
                                                             std::optional<double> minimumDate);

  void showInView(const std::shared_ptr<ui::View>& view) override;
  // A non-empty title replaces the shown one.
  void setPickerTitle(const std::string& title);
  // A date becomes the earliest choice; nothing changes nothing.
  void setMiniDate(std::optional<double> date);

  std::shared_ptr<ZQVDatePickerViewDelegate> pickdelegate() const { return pickdelegate_.lock(); }
  void setPickdelegate(const std::shared_ptr<ZQVDatePickerViewDelegate>& delegate) { pickdelegate_ = delegate; }
  const std::shared_ptr<ui::DatePicker>& datePicker() const { return datePicker_; }
  const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<ui::View>& bgView() const { return bgView_; }

  int pickerViewNumberOfRowsInComponent(ui::PickerView&, int) override { return 0; }
  const char* className() const override { return "ZQVDatePickerView"; }

 protected:
  void closeSheet() override;
  void reportChoice() override;

 private:
  std::weak_ptr<ZQVDatePickerViewDelegate> pickdelegate_;
  std::shared_ptr<ui::DatePicker> datePicker_;
  std::shared_ptr<ui::Label> titleLabel_;
  std::shared_ptr<ui::View> bgView_;
};
