/*
 * Pairs each kind of record with a sheet that lists it and a delegate with one method that
 * receives the pick. Four sheets build on ZQVModelPickerSheet and supply only the text of a row
 * and the call that hands a record over. The city sheet builds on ZQVPickerSheet directly, because
 * the rows of its second wheel depend on the first.
 */
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "accounts/ZQVClassInfoModel.h"
#include "classes/ZQVModelPickerSheet.h"
#include "classes/ZQVProvinceModel.h"
#include "classes/ZQVSchoolInfoModel.h"

// The sheets of the child form: province, city and area, school, grade and class. Each reports
// the record of the selected row on "确定" with one notice; "取消" reports nothing.

class ZQVProvincePickerViewDelegate {
 public:
  virtual ~ZQVProvincePickerViewDelegate() = default;
  // The shared pointer lets a receiver keep the province, with its citys, after the sheet is gone.
  virtual void provincePickerPickerViewNotice(const std::shared_ptr<ZQVProvinceModel>& province) = 0;
};

class ZQVProvincePickerView
    : public ZQVModelPickerSheet<ZQVProvincePickerView, std::shared_ptr<ZQVProvinceModel>, ZQVProvincePickerViewDelegate> {
 public:
  // A null province gives an empty text, so the caller needs no check of its own.
  static std::string rowText(const std::shared_ptr<ZQVProvinceModel>& model) { return model ? model->provinceName : ""; }
  // Maps the general hand-over to this delegate's own method. The delegate comes by reference, so
  // the caller must already know that it still exists.
  static void notify(ZQVProvincePickerViewDelegate& delegate, const std::shared_ptr<ZQVProvinceModel>& model) {
    delegate.provincePickerPickerViewNotice(model);
  }
  const char* className() const override { return "ZQVProvincePickerView"; }
};

class ZQVSchoolPickerViewViewDelegate {
 public:
  virtual ~ZQVSchoolPickerViewViewDelegate() = default;
  // Passed by reference: a receiver that needs the school after the call should copy it.
  virtual void schoolPickerPickerViewNotice(const ZQVSchoolInfoModel& school) = 0;
};

class ZQVSchoolPickerView
    : public ZQVModelPickerSheet<ZQVSchoolPickerView, ZQVSchoolInfoModel, ZQVSchoolPickerViewViewDelegate> {
 public:
  // Schools are held as plain values, so there is no null case here as there is for provinces.
  static std::string rowText(const ZQVSchoolInfoModel& model) { return model.schoolName; }
  static void notify(ZQVSchoolPickerViewViewDelegate& delegate, const ZQVSchoolInfoModel& model) {
    delegate.schoolPickerPickerViewNotice(model);
  }
  const char* className() const override { return "ZQVSchoolPickerView"; }
};

class ZQVGradePickerViewDelegate {
 public:
  virtual ~ZQVGradePickerViewDelegate() = default;
  // The record brings the gradeId along with the name, so the receiver need not look it up by its
  // text.
  virtual void gradePickerPickerViewNotice(const ZQVGradeModel& grade) = 0;
};

class ZQVGradePickerView : public ZQVModelPickerSheet<ZQVGradePickerView, ZQVGradeModel, ZQVGradePickerViewDelegate> {
 public:
  static std::string rowText(const ZQVGradeModel& model) { return model.gradeName; }
  static void notify(ZQVGradePickerViewDelegate& delegate, const ZQVGradeModel& model) {
    delegate.gradePickerPickerViewNotice(model);
  }
  const char* className() const override { return "ZQVGradePickerView"; }
};

class ZQVClassPickerViewDelegate {
 public:
  virtual ~ZQVClassPickerViewDelegate() = default;
  virtual void classPickerPickerViewNotice(const std::shared_ptr<ZQVClassInfoModel>& classInfo) = 0;
};

class ZQVClassPickerView
    : public ZQVModelPickerSheet<ZQVClassPickerView, std::shared_ptr<ZQVClassInfoModel>, ZQVClassPickerViewDelegate> {
 public:
  static std::string rowText(const std::shared_ptr<ZQVClassInfoModel>& model) { return model ? model->className : ""; }
  // Hands on the pointer as given; the record itself is not copied.
  static void notify(ZQVClassPickerViewDelegate& delegate, const std::shared_ptr<ZQVClassInfoModel>& model) {
    delegate.classPickerPickerViewNotice(model);
  }
  const char* className() const override { return "ZQVClassPickerView"; }
};

class ZQVCityPickerViewDelegate {
 public:
  virtual ~ZQVCityPickerViewDelegate() = default;
  // One notice covers the whole place, since an area inherits the fields for its city's and
  // province's names.
  virtual void cityPickerPickerViewNotice(const std::shared_ptr<ZQVAreaModel>& area) = 0;
};

// Two wheels: the cities of one province, and the areas of the city chosen in the first wheel.
// "确定" reports the selected area (which carries its city's and province's names); a city
// without areas reports nothing.
class ZQVCityPickerView : public ZQVPickerSheet {
 public:
  // Fills both lists before it builds the wheels. `delegate` becomes only the sheet's general
  // delegate; the receiver of the choice has to be set separately with setPickdelegate, or "确定"
  // reports nothing.
  static std::shared_ptr<ZQVCityPickerView> initWithDelegate(const std::shared_ptr<ZQVCityPickerViewDelegate>& delegate,
                                                             std::vector<std::shared_ptr<ZQVCityModel>> pucjerArr);

  std::shared_ptr<ZQVCityPickerViewDelegate> pickdelegate() const { return pickdelegate_.lock(); }
  // Kept as a weak pointer, so the sheet does not keep its receiver alive.
  void setPickdelegate(const std::shared_ptr<ZQVCityPickerViewDelegate>& delegate) { pickdelegate_ = delegate; }
  const std::vector<std::shared_ptr<ZQVCityModel>>& datasource() const { return datasource_; }
  const std::vector<std::shared_ptr<ZQVAreaModel>>& datasource1() const { return datasource1_; }

  int numberOfComponentsInPickerView(ui::PickerView&) override { return 2; }
  int pickerViewNumberOfRowsInComponent(ui::PickerView&, int component) override;
  std::optional<std::string> pickerViewTitleForRow(ui::PickerView&, int row, int component) override;
  // Acts only on the city wheel, component 0; the row of the area wheel is read when "确定" is
  // tapped.
  void pickerViewDidSelectRow(ui::PickerView& pickerView, int row, int component) override;
  const char* className() const override { return "ZQVCityPickerView"; }

 protected:
  void reportChoice() override;

 private:
  std::weak_ptr<ZQVCityPickerViewDelegate> pickdelegate_;
  std::vector<std::shared_ptr<ZQVCityModel>> datasource_;
  // A copy of the selected city's list, holding the same area objects. Row n of the second wheel
  // is element n here.
  std::vector<std::shared_ptr<ZQVAreaModel>> datasource1_;
};
