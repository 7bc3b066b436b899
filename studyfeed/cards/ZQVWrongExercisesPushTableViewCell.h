#pragma once
#include <memory>
#include <string>

#include "ui/TableViewCell.h"
#include "ui/Text.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui
class ZQVBottomButtonView;
class ZQVDashedLine;
class ZQVWrongExercisesPushTableViewCell;
struct ZQVStudyDynamicModel;

class ZQVWrongExercisesPushTableViewCellDelegate {
 public:
  virtual ~ZQVWrongExercisesPushTableViewCellDelegate() = default;
  virtual void wrongExercisesPushTableViewCell(ZQVWrongExercisesPushTableViewCell& cell, int clickType) = 0;
};

// The feed card of a teacher's explanation of a wrong exercise: who explained it for whom, the
// exercise picture as wide as the card, and "播放老师的讲解" (code 12). Once the picture has loaded
// the card takes its proportions, keeps the shown height in the item and, when it changed, posts
// "ReloadTableView" so the row takes the new height.
class ZQVWrongExercisesPushTableViewCell : public ui::TableViewCell {
 public:
  ZQVWrongExercisesPushTableViewCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier);

  void showCellWithModel(const std::shared_ptr<ZQVStudyDynamicModel>& item);
  static ui::AttributedString cellContentStringModel(const ZQVStudyDynamicModel& item);
  static double cellHeightWithModel(const ZQVStudyDynamicModel& item);
  void buttonViewClick();

  void setDelegate(std::weak_ptr<ZQVWrongExercisesPushTableViewCellDelegate> delegate) { delegate_ = std::move(delegate); }
  const std::shared_ptr<ui::Label>& dateLabel() const { return dateLabel_; }
  const std::shared_ptr<ui::View>& bgView() const { return bgView_; }
  const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<ui::View>& line() const { return line_; }
  const std::shared_ptr<ui::ImageView>& exerciseImageView() const { return exerciseImageView_; }
  const std::shared_ptr<ZQVBottomButtonView>& buttonView() const { return buttonView_; }
  const std::shared_ptr<ZQVDashedLine>& dashLine() const { return dashLine_; }
  const char* className() const override { return "ZQVWrongExercisesPushTableViewCell"; }

 private:
  void initElements();
  void addDashLine();
  // Lays the card out for the loaded picture (nothing: the placeholder).
  void pictureArrived(const ui::ImagePtr& picture, ZQVStudyDynamicModel& item);

  std::weak_ptr<ZQVWrongExercisesPushTableViewCellDelegate> delegate_;
  std::shared_ptr<ui::Label> dateLabel_;
  std::shared_ptr<ui::View> bgView_;
  std::shared_ptr<ui::Label> titleLabel_;
  std::shared_ptr<ui::View> line_;
  std::shared_ptr<ui::ImageView> exerciseImageView_;
  std::shared_ptr<ZQVDashedLine> dashLine_;
  std::shared_ptr<ZQVBottomButtonView> buttonView_;
};
