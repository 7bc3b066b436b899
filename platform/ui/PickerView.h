#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/View.h"
#include "ui/WheelPicker.h"

namespace ui {

class PickerView;

class PickerViewDataSource {
 public:
  virtual ~PickerViewDataSource() = default;
  virtual int numberOfComponentsInPickerView(PickerView& pickerView) = 0;
  virtual int pickerViewNumberOfRowsInComponent(PickerView& pickerView, int component) = 0;
};

// A row shows the view the delegate gives, else its title, else nothing.
class PickerViewDelegate {
 public:
  virtual ~PickerViewDelegate() = default;
  virtual std::optional<std::string> pickerViewTitleForRow(PickerView& pickerView, int row, int component) {
    return std::nullopt;
  }
  virtual ViewPtr pickerViewViewForRow(PickerView& pickerView, int row, int component, const ViewPtr& reusingView) {
    return nullptr;
  }
  virtual void pickerViewDidSelectRow(PickerView& pickerView, int row, int component) {}
  virtual std::optional<double> pickerViewWidthForComponent(PickerView& pickerView, int component) {
    return std::nullopt;
  }
  virtual std::optional<double> pickerViewRowHeightForComponent(PickerView& pickerView, int component) {
    return std::nullopt;
  }
};

// Spinning wheels of rows, one per component. The selected row of each wheel sits in the middle
// band with two rows above and below it in view; only those rows are asked for. A person turns the
// wheels as every picker's (WheelPicker); each turn that leaves a wheel on another row is told once
// through pickerViewDidSelectRow, when the wheel comes to rest.
class PickerView : public WheelPicker {
 public:
  static constexpr double kDefaultRowHeight = 32;

  explicit PickerView(const Rect& frame = {});
  ~PickerView() override;

  std::shared_ptr<PickerViewDataSource> dataSource() const { return dataSource_.lock(); }
  void setDataSource(const std::shared_ptr<PickerViewDataSource>& dataSource);
  std::shared_ptr<PickerViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<PickerViewDelegate>& delegate);

  void reloadAllComponents();
  void reloadComponent(int component);
  int numberOfComponents();
  int numberOfRowsInComponent(int component);
  // -1 when the component has no rows.
  int selectedRowInComponent(int component);
  // From code: moves the wheel and tells the delegate nothing.
  void selectRow(int row, int component, bool animated);
  // A person turns the wheel to `row`: selects it and tells the delegate.
  void pickRow(int row, int component);
  // The view shown for a row in view; null when the row is not in view.
  ViewPtr viewForRow(int row, int component);

  bool showsSelectionIndicator() const { return showsSelectionIndicator_; }
  void setShowsSelectionIndicator(bool shows) { showsSelectionIndicator_ = shows; }

  void layoutSubviews() override;
  void draw(Canvas& canvas, const Rect& rect) override;
  const char* className() const override { return "PickerView"; }

 protected:
  int wheelAt(double x) override;
  double wheelRowHeight(int component) override { return rowHeight(component); }
  int moveWheel(int component, int rows) override;
  void wheelTurnBegins(int component) override;
  bool wheelTurnEnds(int component) override;

 private:
  struct Column {
    int rows = 0;
    int selected = 0;
    ViewPtr view;
    std::vector<std::pair<int, ViewPtr>> shown;  // row, view
  };
  void ensureLoaded();
  void loadComponent(int component);
  void fillColumn(int component);
  double rowHeight(int component);

  std::weak_ptr<PickerViewDataSource> dataSource_;
  std::weak_ptr<PickerViewDelegate> delegate_;
  std::vector<Column> columns_;
  bool loaded_ = false;
  // The row the wheel under way stood on when its turn began.
  int turnStartRow_ = -1;
  bool showsSelectionIndicator_ = true;
};

using PickerViewPtr = std::shared_ptr<PickerView>;

}  // namespace ui
