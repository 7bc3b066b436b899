/*
 * Runs two linked wheels, cities on the left and the areas of one city beside them. The city list
 * stays as given at creation, while the area list is replaced when another city is selected. Row
 * counts, titles and the final report read these same lists, so a change of areas has to be
 * followed by a reload of the second wheel.
 */
#include "classes/ZQVProvincePickerView.h"

std::shared_ptr<ZQVCityPickerView> ZQVCityPickerView::initWithDelegate(
    const std::shared_ptr<ZQVCityPickerViewDelegate>& delegate, std::vector<std::shared_ptr<ZQVCityModel>> pucjerArr) {
  auto sheet = std::make_shared<ZQVCityPickerView>();
  sheet->setDelegate(delegate);
  sheet->datasource_ = std::move(pucjerArr);
  // Filled before buildSheet so that the area wheel has its rows from the start. A null first city
  // leaves it empty.
  if (!sheet->datasource_.empty() && sheet->datasource_.front()) sheet->datasource1_ = sheet->datasource_.front()->areas;
  sheet->buildSheet();
  return sheet;
}

int ZQVCityPickerView::pickerViewNumberOfRowsInComponent(ui::PickerView&, int component) {
  return component == 0 ? int(datasource_.size()) : int(datasource1_.size());
}

std::optional<std::string> ZQVCityPickerView::pickerViewTitleForRow(ui::PickerView&, int row, int component) {
  if (row < 0) return std::nullopt;
  if (component == 0) {
    if (row >= int(datasource_.size()) || !datasource_[std::size_t(row)]) return std::nullopt;
    return datasource_[std::size_t(row)]->cityName;
  }
  if (row >= int(datasource1_.size()) || !datasource1_[std::size_t(row)]) return std::nullopt;
  return datasource1_[std::size_t(row)]->areaName;
}

void ZQVCityPickerView::pickerViewDidSelectRow(ui::PickerView& pickerView, int row, int component) {
  if (component != 0 || row < 0 || row >= int(datasource_.size()) || !datasource_[std::size_t(row)]) return;
  datasource1_ = datasource_[std::size_t(row)]->areas;
  pickerView.reloadComponent(1);
}

void ZQVCityPickerView::reportChoice() {
  // The area wheel may be left on a row past the end of a shorter list: nothing to report then.
  const int row = pickerView()->selectedRowInComponent(1);
  if (row < 0 || row >= int(datasource1_.size())) return;
  // The pick delegate is held weakly; once it is gone the choice is dropped.
  if (auto delegate = pickdelegate()) delegate->cityPickerPickerViewNotice(datasource1_[std::size_t(row)]);
}
