#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "classes/ZQVPickerSheet.h"

// A sheet with one wheel of records: `Sheet` names the text of a row (`rowText`) and the notice
// its pick delegate gets on "确定" (`notify`). The first row is selected when the sheet is made.
template <class Sheet, class Model, class Delegate>
class ZQVModelPickerSheet : public ZQVPickerSheet {
 public:
  // `delegate` becomes the sheet's own delegate; the notice goes to the pick delegate, which the
  // caller sets right after.
  static std::shared_ptr<Sheet> initWithDelegate(const std::shared_ptr<Delegate>& delegate, std::vector<Model> pucjerArr) {
    auto sheet = std::make_shared<Sheet>();
    sheet->setDelegate(delegate);
    sheet->datasource_ = std::move(pucjerArr);
    sheet->buildSheet();
    return sheet;
  }

  std::shared_ptr<Delegate> pickdelegate() const { return pickdelegate_.lock(); }
  void setPickdelegate(const std::shared_ptr<Delegate>& delegate) { pickdelegate_ = delegate; }
  const std::vector<Model>& datasource() const { return datasource_; }

  int pickerViewNumberOfRowsInComponent(ui::PickerView&, int component) override {
    return component == 0 ? int(datasource_.size()) : 0;
  }
  std::optional<std::string> pickerViewTitleForRow(ui::PickerView&, int row, int component) override {
    if (component != 0 || row < 0 || row >= int(datasource_.size())) return std::nullopt;
    return Sheet::rowText(datasource_[std::size_t(row)]);
  }

 protected:
  void reportChoice() override {
    const int row = pickerView()->selectedRowInComponent(0);
    if (row < 0 || row >= int(datasource_.size())) return;
    if (auto delegate = pickdelegate()) Sheet::notify(*delegate, datasource_[std::size_t(row)]);
  }

  std::weak_ptr<Delegate> pickdelegate_;
  std::vector<Model> datasource_;
};
