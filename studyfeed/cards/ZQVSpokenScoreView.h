#pragma once
#include <memory>
#include <string>

#include "ui/View.h"

namespace ui {
class Label;
}
class ZQVChildReadView;
struct ZQVStudyDynamicModel;

// The score block of the spoken, read-aloud and composition cards: an optional system comment,
// the grey score box ("成绩：" coloured by the scorer's grade, or "成绩/班平均：" for a closed spoken
// homework) and an optional teacher's area with the written comment and the voice comment.
class ZQVSpokenScoreView : public ui::View {
 public:
  explicit ZQVSpokenScoreView(const ui::Rect& frame);

  void showScoreViewWithModel(const ZQVStudyDynamicModel& item);
  static double viewHeightModel(const ZQVStudyDynamicModel& item);
  void setButtonStyleWithNoticeId(const std::string& playingNoticeId);

  const std::shared_ptr<ui::Label>& systemCommentLabel() const { return systemCommentLabel_; }
  const std::shared_ptr<ui::View>& scoreTextView() const { return scoreTextView_; }
  const std::shared_ptr<ui::Label>& keyLabel1() const { return keyLabel1_; }
  const std::shared_ptr<ui::Label>& valueLabel1() const { return valueLabel1_; }
  const std::shared_ptr<ui::View>& teacherCommentContentView() const { return teacherCommentContentView_; }
  const std::shared_ptr<ui::Label>& teacherCommentLabel() const { return teacherCommentLabel_; }
  const std::shared_ptr<ZQVChildReadView>& teacherVoiceView() const { return teacherVoiceView_; }
  const char* className() const override { return "ZQVSpokenScoreView"; }

 private:
  std::shared_ptr<ui::Label> systemCommentLabel_;
  std::shared_ptr<ui::View> scoreTextView_;
  std::shared_ptr<ui::Label> keyLabel1_;
  std::shared_ptr<ui::Label> valueLabel1_;
  std::shared_ptr<ui::View> teacherCommentContentView_;
  std::shared_ptr<ui::Label> teacherCommentLabel_;
  std::shared_ptr<ZQVChildReadView> teacherVoiceView_;
};
