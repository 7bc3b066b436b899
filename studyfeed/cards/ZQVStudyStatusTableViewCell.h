/*
 * Declares a feed row that can be filled again and again, and the interface through which it
 * reports taps. The row's height comes from a static method that needs only the item, while
 * filling and tap handling work on the instance.
 */
#pragma once
#include <memory>
#include <string>

#include "ui/TableViewCell.h"

namespace ui {
class Button;
class Label;
}  // namespace ui
class ZQVDashedLine;
class ZQVStudyStatusTableViewCell;
struct ZQVStudyDynamicModel;

class ZQVStudyStatusTableViewCellDelegate {
 public:
  virtual ~ZQVStudyStatusTableViewCellDelegate() = default;
  // clickType is the converted code, not the product number held in the button's tag.
  virtual void studyStatusTableViewCell(ZQVStudyStatusTableViewCell& cell, int clickType) = 0;
};

// The weekly self-study report: "<child> 本周自主学习情况" and one block per learning product the
// child used. "查看详情" reports the product's code (90 to 94).
class ZQVStudyStatusTableViewCell : public ui::TableViewCell {
 public:
  ZQVStudyStatusTableViewCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier);

  void showCellWithModel(const std::shared_ptr<ZQVStudyDynamicModel>& item);
  // Reads the product number from the button's tag, so the tag must be set before the button is
  // passed in.
  void goDetailsClick(const ui::Button& button);
  static int typeToStudyDynamicButType(int productNumber);
  static double cellHeightWithModel(const ZQVStudyDynamicModel& item);

  // The row holds the delegate weakly: the caller has to keep it alive, and once it is gone taps
  // do nothing.
  void setDelegate(std::weak_ptr<ZQVStudyStatusTableViewCellDelegate> delegate) { delegate_ = std::move(delegate); }
  const std::shared_ptr<ui::Label>& dateLabel() const { return dateLabel_; }
  const std::shared_ptr<ui::View>& bgView() const { return bgView_; }
  const std::shared_ptr<ui::Label>& studyStatusLabel() const { return studyStatusLabel_; }
  const std::shared_ptr<ZQVDashedLine>& dashLine() const { return dashLine_; }
  const char* className() const override { return "ZQVStudyStatusTableViewCell"; }

 private:
  void initElements();
  void addDashLine();

  std::weak_ptr<ZQVStudyStatusTableViewCellDelegate> delegate_;
  std::shared_ptr<ui::Label> dateLabel_;
  std::shared_ptr<ui::View> bgView_;
  std::shared_ptr<ui::Label> studyStatusLabel_;
  std::shared_ptr<ZQVDashedLine> dashLine_;
};
