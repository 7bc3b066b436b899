#pragma once
#include <memory>
#include <string>
#include <vector>

#include "spoken/ZQVVoiceButtonPlayer.h"

struct ZQVRecordingVoiceModel;

// Plays a list of voices one after another as one recording: one button, one elapsed time over the
// whole list against the given total, one ring. Missing files are downloaded first; voices that
// are not on the phone, or do not play, are passed over. Every tap starts or ends a run from the
// first voice.
class ZQVContinuePlayMorelVoiceView : public ZQVVoiceButtonPlayer {
 public:
  static std::shared_ptr<ZQVContinuePlayMorelVoiceView> initWithFrame(const ui::Rect& frame);
  static void closeRecoringVoice();

  const std::vector<std::string>& voiceUrls() const { return voiceUrls_; }
  void setVoiceUrls(std::vector<std::string> urls) { voiceUrls_ = std::move(urls); }
  const std::string& voiceTime() const { return voiceTime_; }
  // The total length in seconds; the label shows it alone.
  void setVoiceTime(const std::string& voiceTime);
  const std::shared_ptr<ZQVRecordingVoiceModel>& recordingVoiceModel() const { return recordingVoiceModel_; }
  void setRecordingVoiceModel(std::shared_ptr<ZQVRecordingVoiceModel> model) { recordingVoiceModel_ = std::move(model); }
  long voiceItem() const { return voiceItem_; }
  double voicePlayTime() const { return voicePlayTime_; }
  double playTime() const { return playTime_; }

  void playButtonClick() override;
  void playVoiceView_No_VoiceFile();
  void startPlay();
  void playvoice();
  // Shows the list as playing when the engine plays its current voice already.
  void isVoicePlayThisVoice();

  void audioPlayerDidFinishPlaying(media::AudioPlayer& player, bool flag) override;
  void audioPlayerDecodeErrorDidOccur(media::AudioPlayer& player, const sys::Error& error) override;
  void isNewPlayingEvent() override;

  const char* className() const override { return "ZQVContinuePlayMorelVoiceView"; }

  explicit ZQVContinuePlayMorelVoiceView(const ui::Rect& frame) : ZQVVoiceButtonPlayer(frame) {}

 protected:
  void timerSelector() override;
  void titleText();
  void recordingLoopProgressShow();

 private:
  double total() const;
  void callIn();
  void resetRun();
  void nextVoice(double finishedDuration);

  std::shared_ptr<ZQVRecordingVoiceModel> recordingVoiceModel_;
  long voiceItem_ = 0;
  double voicePlayTime_ = 0;
  std::vector<std::string> voiceUrls_;
  std::string voiceTime_;
  double playTime_ = 0;
};
