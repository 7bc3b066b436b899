#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/PickerView.h"
#include "ui/Text.h"
#include "ui/View.h"

namespace ui {
class Button;
class Control;
class WebView;
}  // namespace ui

// A full-screen picture prompt: a dimmed backdrop, a picture over the top edge of a white card, an
// optional title and content, up to three action buttons (tags 1, 2, 3 …) and a close button
// (tag kCloseTag) under the card. The caller keeps the view and removes it when its flow goes on.
class ZQVImageAlertView : public ui::View {
 public:
  static constexpr long kCloseTag = 101011;
  using ui::View::View;
  static std::shared_ptr<ZQVImageAlertView> create();

  std::string imageName;
  std::optional<ui::AttributedString> titleAtts;
  std::optional<ui::AttributedString> contentAtts;
  std::vector<std::shared_ptr<ui::Button>> buttons;
  // Every tap: the button's tag, 0 for the close button (then the prompt goes away).
  std::function<void(long index)> buttonClick;

  // Lays the prompt out and adds it to the key window.
  void showView();
  void onbuttonClick(ui::Control& sender);
  // Offers a call to the customer-service number.
  void telClick();
  const std::shared_ptr<ui::Button>& closeButton() const { return closeButton_; }
  const std::shared_ptr<ui::View>& panel() const { return panel_; }
  const std::shared_ptr<ui::View>& card() const { return card_; }
  const char* className() const override { return "ZQVImageAlertView"; }

 private:
  std::shared_ptr<ui::Button> closeButton_;
  std::shared_ptr<ui::View> panel_;
  std::shared_ptr<ui::View> card_;
  std::shared_ptr<ui::WebView> callWebView_;
};

class PickerViewDelegate {
 public:
  virtual ~PickerViewDelegate() = default;
  virtual void pickerView(const std::string& title) {}
  virtual void pickerViewCancel() {}
};

// A one-column text picker under a bar with "取消" and "完成".
class ZQVPickerView : public ui::View, public ui::PickerViewDataSource, public ui::PickerViewDelegate {
 public:
  using ui::View::View;
  static std::shared_ptr<ZQVPickerView> initWithFrame(const ui::Rect& frame, const std::vector<std::string>& array);

  std::vector<std::string> dataArray;
  // The text of the row chosen last; empty until a row is chosen.
  std::string title;
  std::shared_ptr<::PickerViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<::PickerViewDelegate>& d) { delegate_ = d; }

  int numberOfComponentsInPickerView(ui::PickerView&) override { return 1; }
  int pickerViewNumberOfRowsInComponent(ui::PickerView&, int) override { return int(dataArray.size()); }
  std::optional<std::string> pickerViewTitleForRow(ui::PickerView&, int row, int) override;
  void pickerViewDidSelectRow(ui::PickerView&, int row, int) override;

  // Reports the chosen text (the first row when none was chosen) and hides; an empty list only hides.
  void done();
  void cancel();
  void inAndOut();
  const std::shared_ptr<ui::PickerView>& pickerView() const { return pickerView_; }
  const std::shared_ptr<ui::View>& toolBar() const { return toolBar_; }
  const char* className() const override { return "ZQVPickerView"; }

 private:
  void loadView();
  std::weak_ptr<::PickerViewDelegate> delegate_;
  std::shared_ptr<ui::View> toolBar_;
  std::shared_ptr<ui::PickerView> pickerView_;
};
