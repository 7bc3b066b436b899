#pragma once
#include <memory>

#include "ui/View.h"

namespace ui {
class Label;
}

// The middle block of a card for homework not finished in time: "本次作业 未能按时完成" and what
// the parent can do about it. Nothing in it depends on the item.
class ZQVUnfinishedView : public ui::View {
 public:
  explicit ZQVUnfinishedView(const ui::Rect& frame);

  // The advice for synchronous homework (make it up on the website, on a computer).
  void upHomeworkRemindText();
  // The advice for spoken-English homework.
  void spokenHomeworkRemindText();
  static double viewHeight();
  static double viewHeightSpoken();

  const std::shared_ptr<ui::Label>& unfinishedLabel() const { return unfinishedLabel_; }
  const std::shared_ptr<ui::Label>& remindLabel() const { return remindLabel_; }
  const char* className() const override { return "ZQVUnfinishedView"; }

 private:
  void showAdvice(const ui::AttributedString& advice);

  std::shared_ptr<ui::Label> unfinishedLabel_;
  std::shared_ptr<ui::Label> remindLabel_;
};
