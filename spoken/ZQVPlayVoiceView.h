#pragma once
#include <memory>
#include <string>

#include "spoken/ZQVRecordingVoice.h"
#include "spoken/ZQVVoiceLoading.h"
#include "ui/Controls.h"
#include "ui/View.h"

namespace sys {
class Timer;
}
namespace ui {
class Button;
class Label;
}  // namespace ui
class ZQVPlayVoiceView;

// The bar's slider: a track 6 points high across its whole width.
class ZQVUISliderPlay : public ui::Slider {
 public:
  using ui::Slider::Slider;
  ui::Rect trackRectForBounds(const ui::Rect& bounds) const override;
  const char* className() const override { return "ZQVUISliderPlay"; }
};

class ZQVPlayVoiceViewDelegate {
 public:
  virtual ~ZQVPlayVoiceViewDelegate() = default;
  // The delete button was pressed; the bar has stopped.
  virtual void delVoiceView_VoiceFile(ZQVPlayVoiceView& view) {}
};

// A bar that plays one voice: elapsed time, a slider and the total on its first row, a play/pause
// button and a delete button (hidden unless the screen allows deleting) below. It downloads the
// voice before the first play when it is not on the phone, seeks with the slider and pauses when
// the app leaves the front. `recordingType` is 3 stopped or 4 playing.
class ZQVPlayVoiceView : public ui::View, public ZQVRecoringVoiceDelegate, public ZQVVoiceLoading {
 public:
  static std::shared_ptr<ZQVPlayVoiceView> initWithFrame(const ui::Rect& frame);
  static void closeRecoringVoice();
  // "%.2ld'%.2ld\"": whole minutes and the seconds left, at least two digits each.
  static std::string timeText(long seconds);
  ~ZQVPlayVoiceView() override;

  std::shared_ptr<ZQVPlayVoiceViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<ZQVPlayVoiceViewDelegate>& d) { delegate_ = d; }
  bool hideDelButton() const { return hideDelButton_; }
  void setHideDelButton(bool hide);
  const std::string& voiceTime() const { return voiceTime_; }
  void setVoiceTime(const std::string& voiceTime);
  const std::shared_ptr<ZQVRecordingVoiceModel>& recordingVoiceModel() const { return recordingVoiceModel_; }
  void setRecordingVoiceModel(std::shared_ptr<ZQVRecordingVoiceModel> model) { recordingVoiceModel_ = std::move(model); }
  const std::shared_ptr<ZQVRecordingVoice>& rVoice() const { return rVoice_; }
  int recordingType() const { return recordingType_; }
  const std::shared_ptr<sys::Timer>& timer() const { return timer_; }
  const std::shared_ptr<ui::Label>& playTimeLabel() const { return playTimeLabel_; }
  const std::shared_ptr<ui::Label>& currentTimeLabel() const { return currentTimeLabel_; }
  const std::shared_ptr<ZQVUISliderPlay>& slider() const { return slider_; }
  const std::shared_ptr<ui::View>& sliderBgView() const { return sliderBgView_; }
  const std::shared_ptr<ui::Button>& playbutton() const { return playbutton_; }
  const std::shared_ptr<ui::Button>& delbutton() const { return delbutton_; }

  // Shows the engine's position and length, whatever voice it holds.
  void sliderValue();

  // Plays the voice at once: its local file, or after fetching its `url`.
  void startPlayVoice();
  void playButtonClick();
  void playvoice();
  void playVoiceView_No_VoiceFile();
  void sliderDownClick();
  void sliderClick();
  void sliderUpClick();
  void delbuttonClick();

  void audioPlayerDidFinishPlaying(media::AudioPlayer& player, bool flag) override;
  void audioPlayerDecodeErrorDidOccur(media::AudioPlayer& player, const sys::Error& error) override;
  void isNewPlayingEvent() override;

  const char* className() const override { return "ZQVPlayVoiceView"; }
  explicit ZQVPlayVoiceView(const ui::Rect& frame) : ui::View(frame) {}

 protected:
  // The set-up of initWithFrame, for views that lay the bar out their own way after it.
  void setUpPlayer();
  void createView();

 private:
  bool hasFile() const;
  void buttonImage();
  void starTimer();
  void stopTime();
  void timerSelector();
  void callIn();
  void showActivity();
  void closeActivity() { removeLoading(); }
  void becomeDelegate();
  bool isEngineDelegate() const;

  std::weak_ptr<ZQVPlayVoiceViewDelegate> delegate_;
  bool hideDelButton_ = true;
  std::string voiceTime_;
  std::shared_ptr<ZQVRecordingVoiceModel> recordingVoiceModel_;
  std::shared_ptr<ZQVRecordingVoice> rVoice_;
  int recordingType_ = 3;
  std::shared_ptr<sys::Timer> timer_;
  std::shared_ptr<ui::Label> playTimeLabel_;
  std::shared_ptr<ui::Label> currentTimeLabel_;
  std::shared_ptr<ZQVUISliderPlay> slider_;
  std::shared_ptr<ui::View> sliderBgView_;
  std::shared_ptr<ui::Button> playbutton_;
  std::shared_ptr<ui::Button> delbutton_;
};
