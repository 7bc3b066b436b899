/*
 * Shows the picker sheets over a plain screen, turns their wheels and checks which delegate hears
 * the choice. A sheet is built with its records and a delegate, then shown and confirmed or
 * cancelled, with the clock moved on between steps because it leaves its superview only after a
 * slide. SheetListener turns each notice into a text, so the results of different sheets can be
 * compared as one list.
 */
#include "ClassScreensFixture.h"
#include "classes/ZQVProvincePickerView.h"
#include "ui/Button.h"
#include "ui/Window.h"

namespace {

class PickerSheets : public ClassScreensFixture {};

// Hears every notice of the family.
class SheetListener : public ZQVProvincePickerViewDelegate,
              public ZQVCityPickerViewDelegate,
              public ZQVSchoolPickerViewViewDelegate,
              public ZQVGradePickerViewDelegate,
              public ZQVClassPickerViewDelegate {
 public:
  void provincePickerPickerViewNotice(const std::shared_ptr<ZQVProvinceModel>& m) override { names.push_back(m->provinceName); }
  void cityPickerPickerViewNotice(const std::shared_ptr<ZQVAreaModel>& m) override {
    names.push_back(m->provinceName + "/" + m->cityName + "/" + m->areaName);
  }
  void schoolPickerPickerViewNotice(const ZQVSchoolInfoModel& m) override { names.push_back(m.schoolName); }
  void gradePickerPickerViewNotice(const ZQVGradeModel& m) override { names.push_back(m.gradeName); }
  void classPickerPickerViewNotice(const std::shared_ptr<ZQVClassInfoModel>& m) override { names.push_back(m->className); }
  std::vector<std::string> names;
};

// Each area carries the city and province names itself, since the notice hands over the area alone
// and the listener builds "浙江/杭州/西湖区" from it.
std::shared_ptr<ZQVCityModel> city(const std::string& name, const std::vector<std::string>& areaNames) {
  auto model = std::make_shared<ZQVCityModel>();
  model->provinceName = "浙江";
  model->cityName = name;
  for (const auto& areaName : areaNames) {
    auto area = std::make_shared<ZQVAreaModel>();
    area->provinceName = "浙江";
    area->cityName = name;
    area->areaName = areaName;
    model->areas.push_back(area);
  }
  return model;
}

// The delegate a sheet is made with is the sheet's own; the notice goes to the pick delegate the
// caller sets afterwards, and a sheet without one closes and reports nothing.
TEST_F(PickerSheets, EachSheetReportsItsFirstRecordUntouchedToItsPickDelegateOnly) {
  auto heard = std::make_shared<SheetListener>();
  auto province = std::make_shared<ZQVProvinceModel>();
  province->provinceName = "浙江";
  auto classInfo = std::make_shared<ZQVClassInfoModel>();
  classInfo->className = "一班";
  // One full round with time for the slide in and the slide out. The sheet must be gone at the end
  // whether or not anyone was told.
  auto confirm = [&](ZQVPickerSheet& sheet) {
    sheet.showInView(host->view());
    app.advance(0.3);
    app.tap(*sheet.confirmBut());
    app.advance(0.3);
    EXPECT_FALSE(sheet.superview());
  };
  auto check = [&](auto sheet) {
    // Compared by ownership and not by address: the listener has several bases, so a void pointer
    // made from one of them may differ from heard. If neither owner_before holds, both share one
    // owner.
    const std::shared_ptr<void> own = sheet->delegate();
    EXPECT_TRUE(own && !own.owner_before(heard) && !heard.owner_before(own)) << sheet->className();
    EXPECT_FALSE(sheet->pickdelegate()) << sheet->className();
    const auto before = heard->names.size();
    confirm(*sheet);
    EXPECT_EQ(heard->names.size(), before) << sheet->className();
    sheet->setPickdelegate(heard);
    // Shows the same sheet object again after it was closed, now with a pick delegate set.
    confirm(*sheet);
    // Marks off each sheet, so one that reported twice or not at all shows up in the final list.
    heard->names.push_back("|");
  };
  check(ZQVProvincePickerView::initWithDelegate(heard, {province}));
  check(ZQVCityPickerView::initWithDelegate(heard, {city("杭州", {"西湖区", "上城区"})}));
  check(ZQVSchoolPickerView::initWithDelegate(heard, {ZQVSchoolInfoModel{"1", "s1", "第一小学"}}));
  check(ZQVGradePickerView::initWithDelegate(heard, {ZQVGradeModel{"一年级", "1"}, ZQVGradeModel{"二年级", "2"}}));
  check(ZQVClassPickerView::initWithDelegate(heard, {classInfo}));
  EXPECT_EQ(heard->names,
            (std::vector<std::string>{"浙江", "|", "浙江/杭州/西湖区", "|", "第一小学", "|", "一年级", "|", "一班", "|"}));
}

TEST_F(PickerSheets, TheCitySheetRefillsTheAreasAndNeverReportsACity) {
  auto heard = std::make_shared<SheetListener>();
  auto sheet = ZQVCityPickerView::initWithDelegate(
      heard, {city("杭州", {"西湖区", "上城区", "拱墅区"}), city("温州", {"鹿城区"}), city("无区", {})});
  sheet->setPickdelegate(heard);
  sheet->showInView(host->view());
  app.advance(0.3);
  EXPECT_EQ(sheet->pickerView()->numberOfRowsInComponent(1), 3);
  // pickRow takes the row first, then the component. Area row 2 exists only for the first city;
  // after the move to the second city one area is left, and confirming must report that one.
  sheet->pickerView()->pickRow(2, 1);
  sheet->pickerView()->pickRow(1, 0);
  EXPECT_EQ(sheet->pickerView()->numberOfRowsInComponent(1), 1);
  app.tap(*sheet->confirmBut());
  app.advance(0.3);
  EXPECT_EQ(heard->names, std::vector<std::string>{"浙江/温州/鹿城区"});

  // A city without areas: the sheet closes and reports nothing.
  sheet->showInView(host->view());
  app.advance(0.3);
  // The third city has no area to hand over, so the count stays at the 1 from the earlier confirm.
  sheet->pickerView()->pickRow(2, 0);
  app.tap(*sheet->confirmBut());
  app.advance(0.3);
  EXPECT_EQ(heard->names.size(), 1u);
  EXPECT_FALSE(sheet->superview());
}

TEST_F(PickerSheets, CancelKeepsTheEarlierChoiceAndTheSheetIsGoneAfterTheSlide) {
  auto heard = std::make_shared<SheetListener>();
  auto sheet = ZQVGradePickerView::initWithDelegate(heard, {ZQVGradeModel{"一年级", "1"}});
  sheet->setPickdelegate(heard);
  sheet->showInView(host->view());
  app.advance(0.3);
  EXPECT_EQ(ZQVPickerSheet::shownIn<ZQVGradePickerView>(*host->view()), sheet);
  EXPECT_FALSE(ZQVPickerSheet::shownIn<ZQVClassPickerView>(*host->view())) << "exactly that class";
  // The bar's buttons sit on the bottom edge, "取消" left and "确定" right, in theme green.
  auto shot = app.snapshot();
  const auto confirmCentre = test::UiEnvironment::centerInWindow(*sheet->confirmBut());
  EXPECT_GT(confirmCentre.x, app.window().bounds().width() / 2);
  // The bound is the top edge of bar and wheel together, so this places the button within the
  // sheet and not at an exact height.
  EXPECT_GT(confirmCentre.y, app.window().bounds().height() - ZQVPickerSheet::kBarHeight - ZQVPickerSheet::kWheelHeight);
  EXPECT_TRUE(app.findByText("一年级"));
  EXPECT_TRUE(test::near(test::UiEnvironment::colorAt(shot, {2, confirmCentre.y}), ui::Color::white()));
  sheet->onCancelClick();
  // The sheet is still attached 0.2 seconds into the slide and gone at 0.3, which is why the other
  // tests advance by 0.3.
  app.advance(0.2);
  EXPECT_TRUE(sheet->superview()) << "still leaving";
  app.advance(0.1);
  EXPECT_FALSE(sheet->superview());
  EXPECT_TRUE(heard->names.empty());
}

}  // namespace
