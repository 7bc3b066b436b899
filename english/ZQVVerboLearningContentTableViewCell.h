#pragma once
#include <memory>
#include <string>

#include "ui/TableViewCell.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui
struct ZQVVerboContentModel;
class ZQVSpokenReadDialogModel;

// One row of the section's practice lists: a white rounded panel with "读<kind>", a grey details
// line and the grade badge at the right, with "本月得分" before it once the row has a grade.
class ZQVVerboLearningContentTableViewCell : public ui::TableViewCell {
 public:
  ZQVVerboLearningContentTableViewCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier);

  void showCellWithModel(const ZQVVerboContentModel& row);
  // "4" to "1" the A to D badges, anything else the record button (not scored yet).
  static std::string scoreImageWithModel(const ZQVVerboContentModel& row);
  static double cellHeightWithModel(const ZQVVerboContentModel& row);
  // "<roles>个角色，<lines>句对话" in the details line; roles are told apart by `roleId`.
  void showRoleNumWithModel(const ZQVSpokenReadDialogModel& dialog);

  const std::shared_ptr<ui::View>& bgView();
  const std::shared_ptr<ui::Label>& itemNameLabel();
  const std::shared_ptr<ui::Label>& detailsLabel();
  const std::shared_ptr<ui::ImageView>& scoreImageView();
  const std::shared_ptr<ui::Label>& scoreTipsLabel();
  const char* className() const override { return "ZQVVerboLearningContentTableViewCell"; }

 private:
  std::shared_ptr<ui::View> bgView_;
  std::shared_ptr<ui::Label> itemNameLabel_;
  std::shared_ptr<ui::Label> detailsLabel_;
  std::shared_ptr<ui::ImageView> scoreImageView_;
  std::shared_ptr<ui::Label> scoreTipsLabel_;
};
