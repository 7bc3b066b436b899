#pragma once
#include <memory>
#include <string>

#include "spoken/ZQVPlayVoiceView.h"

namespace ui {
class Label;
}

// The voice bar in one row, for a teacher's spoken comment: the play button at the left, a name
// line over the slider, and the elapsed and total times as "00'12\" / 01'05\"" at the right. It
// plays, pauses, fetches and seeks as the bar it derives from does.
class ZQVTitlePlayVoiceView : public ZQVPlayVoiceView {
 public:
  static std::shared_ptr<ZQVTitlePlayVoiceView> initWithFrame(const ui::Rect& frame);
  explicit ZQVTitlePlayVoiceView(const ui::Rect& frame) : ZQVPlayVoiceView(frame) {}

  void subViewShowFrame();
  const std::string& titleName() const { return titleName_; }
  // The name in dark grey, followed by " 老师的错题点评" in a smaller lighter grey.
  void setTitleName(const std::string& name);
  const std::shared_ptr<ui::Label>& timeGLabel() const { return timeGLabel_; }
  const std::shared_ptr<ui::Label>& nameTextLable() const { return nameTextLable_; }
  const char* className() const override { return "ZQVTitlePlayVoiceView"; }

 private:
  std::string titleName_;
  std::shared_ptr<ui::Label> timeGLabel_;
  std::shared_ptr<ui::Label> nameTextLable_;
};
