#pragma once
#include <memory>
#include <string>

#include "spoken/ZQVRecordingVoice.h"
#include "spoken/ZQVVoiceLoading.h"
#include "ui/Text.h"
#include "ui/View.h"

namespace sys {
class Timer;
}
namespace ui {
class Button;
class Label;
}  // namespace ui
class ZQVPieRecordingLoopProgress;

// What the compact voice players share: a time text, a round play/stop button with a progress
// ring behind it, the 0.1 s refresh timer, the spinning loading picture and the shared engine.
// `recordingType` is 3 stopped or 4 playing.
class ZQVVoiceButtonPlayer : public ui::View, public ZQVRecoringVoiceDelegate, public ZQVVoiceLoading {
 public:
  ~ZQVVoiceButtonPlayer() override;

  // "59\"" below a minute, "1'5\"" from a minute on (no leading zeros).
  static std::string timeText(long seconds);
  // The elapsed time in green, "/" and the total in grey; the total alone when `showElapsed` is off.
  static ui::AttributedString elapsedText(long elapsed, long total, bool showElapsed);

  const std::shared_ptr<ui::Label>& timeLabel() const { return timeLabel_; }
  const std::shared_ptr<ui::Button>& playbutton() const { return playbutton_; }
  const std::shared_ptr<ZQVPieRecordingLoopProgress>& loopProgressView() const { return loopProgressView_; }
  const std::shared_ptr<ZQVRecordingVoice>& rVoice() const { return rVoice_; }
  int recordingType() const { return recordingType_; }
  void setRecordingType(int type) { recordingType_ = type; }
  const std::shared_ptr<sys::Timer>& timer() const { return timer_; }

  // The button's picture for the state: play in 3, stop in 4.
  void buttonImage();
  void starTimer();
  void stopTime();
  virtual void playButtonClick() = 0;

 protected:
  explicit ZQVVoiceButtonPlayer(const ui::Rect& frame);
  // Takes the engine and builds the label, button and ring; the view then fits itself around them.
  void build();
  virtual void timerSelector() = 0;
  void showLoading();
  bool isEngineDelegate() const;
  // Takes the shared engine again and becomes its delegate when the engine has none.
  void adoptEngineWhenFree();
  void becomeDelegate();
  void showRingAt(double progress);
  void hideRing();
  void setLabel(long elapsed, long total, bool showElapsed);

  std::shared_ptr<ui::Label> timeLabel_;
  std::shared_ptr<ui::Button> playbutton_;
  std::shared_ptr<ZQVPieRecordingLoopProgress> loopProgressView_;
  std::shared_ptr<ZQVRecordingVoice> rVoice_;
  std::shared_ptr<sys::Timer> timer_;
  int recordingType_ = 3;
};
