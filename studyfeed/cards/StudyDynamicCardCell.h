#pragma once
#include <memory>
#include <string>

#include "ui/TableViewCell.h"

namespace ui {
class Label;
}
class ZQVDashedLine;
class ZQVStudyDynamicTitleView;
struct ZQVStudyDynamicModel;

// What the homework-kind feed cards share: the date above the card, the white card with the
// title block at its top and the hairline under it, and the notched separator between two blocks.
class StudyDynamicCardCell : public ui::TableViewCell {
 public:
  StudyDynamicCardCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier);

  const std::shared_ptr<ui::Label>& dateLabel() const { return dateLabel_; }
  const std::shared_ptr<ui::View>& bgView() const { return bgView_; }
  const std::shared_ptr<ZQVStudyDynamicTitleView>& titelView() const { return titelView_; }
  const std::shared_ptr<ui::View>& line() const { return line_; }
  const std::shared_ptr<ZQVDashedLine>& dashLine() const { return dashLine_; }
  const std::shared_ptr<ui::Label>& remindLabel() const { return remindLabel_; }
  const std::shared_ptr<ui::Label>& remindLabel1() const { return remindLabel1_; }

 protected:
  // Date, title block (with or without its assigned-by line) and hairline for the item.
  void showCardFrame(const ZQVStudyDynamicModel& item, bool withTime = true);
  // The notched separator centred on `y` of the card.
  void placeDashLine(double y);
  double cardWidth() const;
  // The two lines of a homework not finished in time, under the hairline; placed again by
  // placeLateReminder() after the title changed. The card is then the title's height + 86.
  void addLateReminder();
  void placeLateReminder(const ZQVStudyDynamicModel& item);

  std::shared_ptr<ui::Label> dateLabel_;
  std::shared_ptr<ui::View> bgView_;
  std::shared_ptr<ZQVStudyDynamicTitleView> titelView_;
  std::shared_ptr<ui::View> line_;
  std::shared_ptr<ZQVDashedLine> dashLine_;
  std::shared_ptr<ui::Label> remindLabel_;
  std::shared_ptr<ui::Label> remindLabel1_;
};
