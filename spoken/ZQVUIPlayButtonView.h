#pragma once
#include <memory>
#include <string>

#include "spoken/ZQVVoiceButtonPlayer.h"

struct ZQVRecordingVoiceModel;

// Told nothing; kept for the views that hand themselves in.
class ZQVUIPlayButtonViewDelegate {
 public:
  virtual ~ZQVUIPlayButtonViewDelegate() = default;
};

// A compact player of one voice: the time text and a round play/stop button with its ring. It
// downloads the voice when it is not on the phone, pauses on a second tap and stops when the app
// leaves the front. A button made again while its voice plays takes the playing voice over.
class ZQVUIPlayButtonView : public ZQVVoiceButtonPlayer {
 public:
  static std::shared_ptr<ZQVUIPlayButtonView> initWithFrame(const ui::Rect& frame);
  static void closeRecoringVoice();

  std::shared_ptr<ZQVUIPlayButtonViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<ZQVUIPlayButtonViewDelegate>& d) { delegate_ = d; }
  const std::shared_ptr<ZQVRecordingVoiceModel>& recordingVoiceModel() const { return recordingVoiceModel_; }
  void setRecordingVoiceModel(std::shared_ptr<ZQVRecordingVoiceModel> model) { recordingVoiceModel_ = std::move(model); }
  const std::string& voiceTime() const { return voiceTime_; }
  // The length in seconds; the label shows it alone.
  void setVoiceTime(const std::string& voiceTime);
  long playTime() const { return playTime_; }

  // Shows the voice as playing when the engine plays it already (a rebuilt row).
  void isVoicePlayThisVoice();

  void playButtonClick() override;
  void playvoice();
  void playVoiceView_No_VoiceFile();

  void audioPlayerDidFinishPlaying(media::AudioPlayer& player, bool flag) override;
  void audioPlayerDecodeErrorDidOccur(media::AudioPlayer& player, const sys::Error& error) override;
  void isNewPlayingEvent() override;

  const char* className() const override { return "ZQVUIPlayButtonView"; }

  explicit ZQVUIPlayButtonView(const ui::Rect& frame) : ZQVVoiceButtonPlayer(frame) {}

 protected:
  void timerSelector() override;

 private:
  void titleText();
  void recordingLoopProgressShow();
  void callIn();
  void backToStopped();

  std::weak_ptr<ZQVUIPlayButtonViewDelegate> delegate_;
  std::shared_ptr<ZQVRecordingVoiceModel> recordingVoiceModel_;
  std::string voiceTime_;
  long playTime_ = 0;
};
