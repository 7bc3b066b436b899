#pragma once
#include <memory>
#include <string>

#include "homework/ZQVChildUpHomeWorkModel.h"
#include "ui/TableViewCell.h"
#include "ui/Text.h"

namespace ui {
class Label;
}
class ZQVDashedLine;

// The one content row of the online homework's details: a white card with the website tips for
// doing (state 0), correcting (1) or making up (2) the homework, and for a finished homework whose
// completion has arrived the time used and the wrong count. The row stays 100 high; the card is
// laid out by its content.
class ZQVHomeworkDetailsCotentTableViewCell : public ui::TableViewCell {
 public:
  static constexpr double kCellH = 100;
  ZQVHomeworkDetailsCotentTableViewCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier);
  static double CellH() { return kCellH; }

  // Builds a new card (dropping the one of an earlier call).
  void showElementWithHomeworkType(int homeworkType, const HomeWorkPtr& homeworkComplete, const HomeWorkPtr& homeWorkModel);
  std::shared_ptr<ui::View> scorehomeworkComplete(const HomeWorkPtr& homeworkComplete, const HomeWorkPtr& homeWorkModel);
  static ui::AttributedString scoreSubLabelAttributed(const std::string& caption, const std::string& value,
                                                      const std::string& unit);
  void setWarmTipsViewWithType(int type, double top);
  static ui::AttributedString warmTipsLabelDetailAttributed(const std::string& text);
  // The tips of a type: two bullet lines naming the website; empty for an unknown type.
  static std::string warmTipsText(int type);
  void addDashLine();

  const std::shared_ptr<ui::View>& detailsView() const { return detailsView_; }
  const std::shared_ptr<ui::Label>& warmTipsLabel() const { return warmTipsLabel_; }
  const std::shared_ptr<ui::Label>& warmTipsLabelDetail() const { return warmTipsLabelDetail_; }
  const std::shared_ptr<ZQVDashedLine>& dashLine() const { return dashLine_; }
  const char* className() const override { return "ZQVHomeworkDetailsCotentTableViewCell"; }

 private:
  std::shared_ptr<ui::View> detailsView_;
  std::shared_ptr<ui::Label> warmTipsLabel_;
  std::shared_ptr<ui::Label> warmTipsLabelDetail_;
  std::shared_ptr<ZQVDashedLine> dashLine_;
};
