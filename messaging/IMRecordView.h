#pragma once
#include <memory>
#include <string>

#include "ui/View.h"

namespace sys {
class Timer;
}
namespace ui {
class ImageView;
class Label;
}  // namespace ui

// The overlay shown while the voice button is held: a level meter of 20 pictures
// ("VoiceSearchFeedback001" to "…020") fed by the recorder's peak level every 0.05 s, and a hint
// that changes once the finger has left the button.
class IMRecordView : public ui::View {
 public:
  static std::shared_ptr<IMRecordView> create(const ui::Rect& frame);
  explicit IMRecordView(const ui::Rect& frame);
  ~IMRecordView() override;

  // The meter picture for a peak level from 0 to 1.
  static std::string voiceImageNameForLevel(double level);

  void recordButtonTouchDown();
  void recordButtonTouchUpInside();
  void recordButtonTouchUpOutside();
  void recordButtonDragInside();
  void recordButtonDragOutside();
  // Shows the picture for the recorder's current level.
  void setVoiceImage();

  const std::shared_ptr<ui::ImageView>& recordAnimationView() const { return recordAnimationView_; }
  const std::shared_ptr<ui::Label>& textLabel() const { return textLabel_; }
  bool isMetering() const;
  const char* className() const override { return "IMRecordView"; }

 private:
  void stopTimer();
  std::shared_ptr<sys::Timer> timer_;
  std::shared_ptr<ui::ImageView> recordAnimationView_;
  std::shared_ptr<ui::Label> textLabel_;
};
