#pragma once
#include <memory>
#include <vector>

#include "children/ZQVRelationInfoDB.h"
#include "ui/PickerView.h"
#include "ui/View.h"

namespace ui {
class Button;
}

class ZQVRelationPickerViewDelegate {
 public:
  virtual ~ZQVRelationPickerViewDelegate() = default;
  // The relation confirmed with "确定".
  virtual void relationPickerPickerViewNotice(const ZQVRelationInfoModel& relation) {}
};

// The sheet for choosing a kinship relation: one wheel of relation names (the first selected) under
// a bar with "取消" and "确定". It slides in at the bottom of a view and slides out on either
// button; only "确定" tells the delegate.
class ZQVRelationPickerView : public ui::View, public ui::PickerViewDataSource, public ui::PickerViewDelegate {
 public:
  static constexpr double kBarHeight = 44;
  static constexpr double kWheelHeight = 216;
  static constexpr double kSlideSeconds = 0.3;

  static std::shared_ptr<ZQVRelationPickerView> initWithDelegate(const std::shared_ptr<ZQVRelationPickerViewDelegate>& delegate,
                                                                 std::vector<ZQVRelationInfoModel> pucjerArr);

  // Places the sheet at the bottom of `view` and slides it in.
  void showInView(const std::shared_ptr<ui::View>& view);
  void confirmClick();
  void cancelClick();

  std::shared_ptr<ZQVRelationPickerViewDelegate> pickdelegate() const { return delegate_.lock(); }
  const std::vector<ZQVRelationInfoModel>& relations() const { return relations_; }
  const std::shared_ptr<ui::PickerView>& pickerView() const { return picker_; }
  const std::shared_ptr<ui::Button>& confirmButton() const { return confirm_; }
  const std::shared_ptr<ui::Button>& cancelButton() const { return cancel_; }

  int numberOfComponentsInPickerView(ui::PickerView&) override { return 1; }
  int pickerViewNumberOfRowsInComponent(ui::PickerView&, int) override { return int(relations_.size()); }
  std::optional<std::string> pickerViewTitleForRow(ui::PickerView&, int row, int) override;
  const char* className() const override { return "ZQVRelationPickerView"; }

 private:
  void build();
  void slideOut();

  std::weak_ptr<ZQVRelationPickerViewDelegate> delegate_;
  std::vector<ZQVRelationInfoModel> relations_;
  std::shared_ptr<ui::View> bar_;
  std::shared_ptr<ui::PickerView> picker_;
  std::shared_ptr<ui::Button> confirm_, cancel_;
  bool leaving_ = false;
};
