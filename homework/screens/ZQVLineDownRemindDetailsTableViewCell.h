#pragma once
#include <memory>
#include <string>

#include "homework/ZQVChildUpHomeWorkModel.h"
#include "ui/TableViewCell.h"

namespace ui {
class Label;
}

// The reminder card of an offline homework: "温馨提示：" and a note to the parent whose wording
// depends on the offline flag. The row gives its height through tableViewCellH.
class ZQVLineDownRemindDetailsTableViewCell : public ui::TableViewCell {
 public:
  static constexpr const char* kIdentifier = "ZQVLineDownRemindDetailsTableViewCell";
  ZQVLineDownRemindDetailsTableViewCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier);

  void showTableViewCell(const HomeWorkPtr& homework);
  static double tableViewCellH(const ZQVChildUpHomeWorkModel& homework);
  // The note for an offline flag: the short one for "1", the long one for any other.
  static std::string remindText(const std::string& offHomeworkFlag);
  void describeViewShow() {}

  const std::shared_ptr<ui::View>& bgView() const { return bgView_; }
  const std::shared_ptr<ui::Label>& describeTitleLabel() const { return describeTitleLabel_; }
  const std::shared_ptr<ui::Label>& describeLabel1() const { return describeLabel1_; }
  const std::shared_ptr<ui::Label>& describeLabel2() const { return describeLabel2_; }
  const char* className() const override { return "ZQVLineDownRemindDetailsTableViewCell"; }

 private:
  void createElement();
  std::shared_ptr<ui::View> bgView_;
  std::shared_ptr<ui::Label> describeTitleLabel_;
  std::shared_ptr<ui::Label> describeLabel1_;
  std::shared_ptr<ui::Label> describeLabel2_;  // never made
};
