/*
 * Offers a two-row sheet of the strings "男" and "女" by giving the shared sheet template a fixed
 * list, the text for a row and the way to tell the delegate. The entry is both the text shown and
 * the value reported, so changing a label here also changes what the delegate receives.
 */
#pragma once
#include <memory>
#include <string>

#include "classes/ZQVModelPickerSheet.h"

class ZQVSexPickerViewDelegate {
 public:
  virtual ~ZQVSexPickerViewDelegate() = default;
  // "男" or "女".
  virtual void sexPickerPickerViewNotice(const std::string& sex) {}
};

// The sheet for a child's sex: one wheel "男", "女", the first selected.
class ZQVSexPickerView : public ZQVModelPickerSheet<ZQVSexPickerView, std::string, ZQVSexPickerViewDelegate> {
 public:
  static std::shared_ptr<ZQVSexPickerView> initWithDelegate(const std::shared_ptr<ZQVSexPickerViewDelegate>& delegate) {
    return ZQVModelPickerSheet::initWithDelegate(delegate, {"男", "女"});
  }
  static std::string rowText(const std::string& sex) { return sex; }
  static void notify(ZQVSexPickerViewDelegate& delegate, const std::string& sex) {
    delegate.sexPickerPickerViewNotice(sex);
  }
  const char* className() const override { return "ZQVSexPickerView"; }
};
