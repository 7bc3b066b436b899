/*
 * Declares a feed cell and the interface through which it reports taps on its button. An owner
 * sets the delegate, asks the static height function for the row height, and shows the same item
 * in the cell. The accessors hand out the cell's own subviews, which callers can alter but not
 * replace.
 */
#pragma once
#include <memory>
#include <string>

#include "ui/TableViewCell.h"
#include "ui/Text.h"

namespace ui {
class Label;
}
class ZQVBottomButtonView;
class ZQVDashedLine;
class ZQVWrongRemindTableViewCell;
struct ZQVStudyDynamicModel;

class ZQVWrongRemindTableViewCellDelegate {
 public:
  virtual ~ZQVWrongRemindTableViewCellDelegate() = default;
  // Called from buttonViewClick with the tapped cell itself; this cell passes 11 as clickType.
  virtual void wrongRemindTableViewCell(ZQVWrongRemindTableViewCell& cell, int clickType) = 0;
};

// "错题订正提醒": how many of the child's wrong questions are still not corrected, and
// "去岚舟网订正错题" (code 11).
class ZQVWrongRemindTableViewCell : public ui::TableViewCell {
 public:
  ZQVWrongRemindTableViewCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier);

  void showCellWithModel(const std::shared_ptr<ZQVStudyDynamicModel>& item);
  static ui::AttributedString cellContentStringModel(const ZQVStudyDynamicModel& item);
  static double cellHeightWithModel(const ZQVStudyDynamicModel& item);
  void buttonViewClick();

  void setDelegate(std::weak_ptr<ZQVWrongRemindTableViewCellDelegate> delegate) { delegate_ = std::move(delegate); }
  const std::shared_ptr<ui::Label>& dateLabel() const { return dateLabel_; }
  const std::shared_ptr<ui::View>& bgView() const { return bgView_; }
  const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<ui::View>& line() const { return line_; }
  const std::shared_ptr<ui::Label>& remindLabel() const { return remindLabel_; }
  const std::shared_ptr<ZQVBottomButtonView>& buttonView() const { return buttonView_; }
  const std::shared_ptr<ZQVDashedLine>& dashLine() const { return dashLine_; }
  const char* className() const override { return "ZQVWrongRemindTableViewCell"; }

 private:
  void initElements();
  void addDashLine(double y);

  // Weak, so that a cell does not keep its delegate alive.
  std::weak_ptr<ZQVWrongRemindTableViewCellDelegate> delegate_;
  std::shared_ptr<ui::Label> dateLabel_;
  std::shared_ptr<ui::View> bgView_;
  std::shared_ptr<ui::Label> titleLabel_;
  std::shared_ptr<ui::View> line_;
  std::shared_ptr<ui::Label> remindLabel_;
  // Null until the first layout. The class does not assign it directly but hands it to
  // feedcard::placeDashLine each time the text height may have changed.
  std::shared_ptr<ZQVDashedLine> dashLine_;
  std::shared_ptr<ZQVBottomButtonView> buttonView_;
};
