#pragma once
#include <memory>
#include <string>
#include <vector>

#include "accounts/ZQVRelationInfoDB.h"
#include "classes/ZQVModelPickerSheet.h"

class ZQVRelationPickerViewDelegate {
 public:
  virtual ~ZQVRelationPickerViewDelegate() = default;
  // The relation confirmed with "确定".
  virtual void relationPickerPickerViewNotice(const ZQVRelationInfoModel& relation) {}
};

// The sheet for choosing a kinship relation: one wheel of relation names, the first selected. It is
// one point wider than the screen.
class ZQVRelationPickerView
    : public ZQVModelPickerSheet<ZQVRelationPickerView, ZQVRelationInfoModel, ZQVRelationPickerViewDelegate> {
 public:
  static std::shared_ptr<ZQVRelationPickerView> initWithDelegate(
      const std::shared_ptr<ZQVRelationPickerViewDelegate>& delegate, std::vector<ZQVRelationInfoModel> pucjerArr) {
    auto sheet = ZQVModelPickerSheet::initWithDelegate(delegate, std::move(pucjerArr));
    auto frame = sheet->frame();
    frame.size.width += 1;
    sheet->setFrame(frame);
    return sheet;
  }
  const std::vector<ZQVRelationInfoModel>& relations() const { return datasource(); }
  static std::string rowText(const ZQVRelationInfoModel& relation) { return relation.relationName; }
  static void notify(ZQVRelationPickerViewDelegate& delegate, const ZQVRelationInfoModel& relation) {
    delegate.relationPickerPickerViewNotice(relation);
  }
  const char* className() const override { return "ZQVRelationPickerView"; }
};
