#pragma once
#include <memory>
#include <string>

#include "ui/Color.h"
#include "ui/TableViewCell.h"
#include "ui/Text.h"

namespace ui {
class Label;
}
struct ZQVAutoLearningModuleModel;

// One learning event on a product page's timeline: the event's text with " 得 " and its grade
// (A to D, in bold green) and the date under it, beside a dot on the line at the left.
class ZQVStudyBannerTableViewCell : public ui::TableViewCell {
 public:
  ZQVStudyBannerTableViewCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier);

  // Fills the row and gives it the ordinary look.
  void showDateWithModel(const ZQVAutoLearningModuleModel& event);
  static ui::AttributedString attrsWithModel(const ZQVAutoLearningModuleModel& event);
  static bool isEnglishText(const std::string& text);
  static double cellHeightModel(const ZQVAutoLearningModuleModel& event);
  // The first row: no line above a larger dot in the product's colour with a light ring.
  void showFirstLook(const ui::Color& colour, const ui::Color& ring);
  // The last row: the bottom rule across the whole width.
  void showLastLook();

  const std::shared_ptr<ui::Label>& contentLabel() const { return contentLabel_; }
  const std::shared_ptr<ui::Label>& dateLabel() const { return dateLabel_; }
  const std::shared_ptr<ui::View>& line() const { return line_; }
  const std::shared_ptr<ui::View>& line0() const { return line0_; }
  const std::shared_ptr<ui::View>& line1() const { return line1_; }
  const std::shared_ptr<ui::View>& dot() const { return dot_; }
  const std::shared_ptr<ui::View>& line2() const { return line2_; }
  const char* className() const override { return "ZQVStudyBannerTableViewCell"; }

 private:
  std::shared_ptr<ui::Label> contentLabel_;
  std::shared_ptr<ui::Label> dateLabel_;
  std::shared_ptr<ui::View> line_;
  std::shared_ptr<ui::View> line0_;
  std::shared_ptr<ui::View> line1_;
  std::shared_ptr<ui::View> dot_;
  std::shared_ptr<ui::View> line2_;
};
