#pragma once
#include <memory>
#include <string>

#include "ui/View.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui
struct ZQVStudyDynamicModel;

// The header of the homework-kind feed cards: the child's name and what happened, the homework's
// (or composition's) name over as many lines as it needs, who assigned it and when, and the type
// icon in the top right corner. The heights are known from the item alone, before any card exists.
class ZQVStudyDynamicTitleView : public ui::View {
 public:
  explicit ZQVStudyDynamicTitleView(const ui::Rect& frame);

  // Lays the block out for the item and fills it; the block's own frame is left to the card.
  void showTitleViewModel(const ZQVStudyDynamicModel& item);
  static std::string subjectWithId(const std::string& subjectId);
  static std::string iconImageWithType(const ZQVStudyDynamicModel& item);
  // The phrase after the child's name (" 完成了作业", ...), with the subject filled in.
  static std::string titlePhrase(const ZQVStudyDynamicModel& item);
  // The name on the second line: the composition's for independent compositions.
  static std::string nameShown(const ZQVStudyDynamicModel& item);
  // Heights with and without the assigned-by line.
  static double viewHeightModel(const ZQVStudyDynamicModel& item);
  static double viewHeightNoTimeModel(const ZQVStudyDynamicModel& item);

  const std::shared_ptr<ui::Label>& studentTitleLabel() const { return studentTitleLabel_; }
  const std::shared_ptr<ui::Label>& homeworkNameLabel() const { return homeworkNameLabel_; }
  const std::shared_ptr<ui::Label>& publishTimeLabel() const { return publishTimeLabel_; }
  const std::shared_ptr<ui::ImageView>& homeworkTypeImageView() const { return homeworkTypeImageView_; }
  const char* className() const override { return "ZQVStudyDynamicTitleView"; }

 private:
  void setFrameWithMdel(const ZQVStudyDynamicModel& item);
  void setValueWithModel(const ZQVStudyDynamicModel& item);

  std::shared_ptr<ui::Label> studentTitleLabel_;
  std::shared_ptr<ui::Label> homeworkNameLabel_;
  std::shared_ptr<ui::Label> publishTimeLabel_;
  std::shared_ptr<ui::ImageView> homeworkTypeImageView_;
};
