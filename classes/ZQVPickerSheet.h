#pragma once
#include <memory>
#include <optional>
#include <string>
#include <typeinfo>
#include <utility>

#include "ui/PickerView.h"
#include "ui/View.h"

namespace ui {
class Button;
}

// The sheets that slide up from the bottom edge of a screen to choose one thing: a white bar with
// "取消" and "确定" above one or more wheels, the screen's width. A sheet slides in over 0.3 s;
// either button makes it fade out and leave its superview 0.3 s later. "确定" reports the choice at
// once, while the sheet is still leaving; "取消" reports nothing. A caller tells whether a sheet
// is up by looking for a direct subview of exactly that sheet's class.
class ZQVPickerSheet : public ui::View, public ui::PickerViewDataSource, public ui::PickerViewDelegate {
 public:
  static constexpr double kBarHeight = 44;
  static constexpr double kWheelHeight = 216;
  static constexpr double kSlideSeconds = 0.3;

  // Places the sheet on the bottom edge of `view` and slides it in.
  virtual void showInView(const std::shared_ptr<ui::View>& view);
  void onConfirmClick();
  void onCancelClick();
  // The same two actions under the names the older screens use.
  void confirmClick() { onConfirmClick(); }
  void cancelClick() { onCancelClick(); }

  const std::shared_ptr<ui::Button>& confirmBut() const { return confirm_; }
  const std::shared_ptr<ui::Button>& cancelBut() const { return cancel_; }
  const std::shared_ptr<ui::Button>& confirmButton() const { return confirm_; }
  const std::shared_ptr<ui::Button>& cancelButton() const { return cancel_; }
  const std::shared_ptr<ui::View>& tabBar() const { return tabBar_; }
  // The wheels; null for a sheet that brings its own (the date sheet).
  const std::shared_ptr<ui::PickerView>& pickerView() const { return picker_; }
  int experience() const { return experience_; }
  bool isLeaving() const { return leaving_; }
  // The sheet's own delegate, given when it is made, as an action sheet keeps one. Nothing calls
  // it: the choice goes to the pick delegate, which the caller sets after making the sheet.
  std::shared_ptr<void> delegate() const { return delegate_.lock(); }

  // The sheet of exactly class `Sheet` among the direct subviews of `view`, or null.
  template <class Sheet>
  static std::shared_ptr<Sheet> shownIn(const ui::View& view) {
    for (const auto& subview : view.subviews()) {
      if (!subview) continue;
      const ui::View& shown = *subview;
      if (typeid(shown) == typeid(Sheet)) return std::static_pointer_cast<Sheet>(subview);
    }
    return nullptr;
  }

  // One wheel unless a sheet says otherwise.
  int numberOfComponentsInPickerView(ui::PickerView&) override { return 1; }

 protected:
  // Makes the bar and, below it, `wheel` (a picker whose rows the sheet answers when none is given),
  // selects the first row and sizes the sheet to the screen's width.
  void buildSheet(std::shared_ptr<ui::View> wheel = nullptr);
  // Slides the sheet in at `frame` inside `parent`.
  void slideIn(const std::shared_ptr<ui::View>& parent, const ui::Rect& frame);
  // Fades the sheet out and takes it away 0.3 s later.
  virtual void closeSheet();
  // "确定": hands the choice on. Called after the sheet has begun to leave.
  virtual void reportChoice() {}
  void setDelegate(std::weak_ptr<void> delegate) { delegate_ = std::move(delegate); }

 private:
  std::shared_ptr<ui::View> tabBar_;
  std::shared_ptr<ui::Button> confirm_, cancel_;
  std::shared_ptr<ui::PickerView> picker_;
  std::shared_ptr<ui::View> wheel_;
  std::weak_ptr<void> delegate_;
  int experience_ = 0;
  bool leaving_ = false;
};
