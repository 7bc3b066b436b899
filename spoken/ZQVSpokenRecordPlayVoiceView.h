#pragma once
#include <memory>
#include <string>

#include "spoken/ZQVRecordingVoice.h"
#include "spoken/ZQVSpokenReadModels.h"
#include "ui/Color.h"
#include "ui/View.h"

namespace sys {
class Timer;
}
namespace ui {
class Button;
}
class ZQVPieRecordingLoopProgress;
class ZQVSpokenRecordPlayVoiceView;
struct ZQVRecordingVoiceModel;

class ZQVSpokenRecordPlayVoiceViewDelegate {
 public:
  virtual ~ZQVSpokenRecordPlayVoiceViewDelegate() = default;
  virtual void startRecord() = 0;
  // Every stop of a recording, also when nothing was being recorded.
  virtual void finishRecord() = 0;
  // A recording that the time limit ended: the answer to upload.
  virtual void recordingVoiceView(ZQVSpokenRecordPlayVoiceView& view, const std::shared_ptr<ZQVRecordingVoiceModel>& voice) {}
};

// The control of an open reading row: play the model recording, record the child reading (for a
// time that grows with the number of words, ended by itself), and play the child's uploaded answer.
// A ring round the record button shows how much of the time has passed.
class ZQVSpokenRecordPlayVoiceView : public ui::View, public ZQVRecoringVoiceDelegate {
 public:
  static std::shared_ptr<ZQVSpokenRecordPlayVoiceView> initWithFrame(const ui::Rect& frame, int type,
                                                                     const ZQVSpokenReadItem& model, bool isFinish);
  static void closeRecoringVoice();
  // Pieces of the text cut at every single space, empty ones included; 0 without a text.
  static int wordCount(const std::string& text);
  // The recording's length in seconds: words × 0.6 + 3, in single precision.
  static float timeLimit(const std::string& text);
  ~ZQVSpokenRecordPlayVoiceView() override;

  std::shared_ptr<ZQVSpokenRecordPlayVoiceViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<ZQVSpokenRecordPlayVoiceViewDelegate>& d) { delegate_ = d; }
  const std::shared_ptr<ui::View>& bgView() const { return bgView_; }
  const std::shared_ptr<ZQVPieRecordingLoopProgress>& loopProgressView() const { return loopProgressView_; }
  long voiceTime() const { return voiceTime_; }
  long voicePlayTime() const { return voicePlayTime_; }
  long playTime() const { return playTime_; }
  const std::shared_ptr<ZQVRecordingVoice>& rVoice() const { return rVoice_; }
  int recordingType() const { return recordingType_; }
  const std::shared_ptr<ZQVRecordingVoiceModel>& recordingVoiceModel() const { return recordingVoiceModel_; }
  const std::shared_ptr<sys::Timer>& timer() const { return timer_; }
  const std::shared_ptr<sys::Timer>& recordTimer() const { return recordTimer_; }
  const std::shared_ptr<ZQVSpokenReadWordModel>& wordModel() const { return wordModel_; }
  const std::shared_ptr<ZQVSpokenReadSentenceModel>& sentenceModel() const { return sentenceModel_; }
  bool isFinish() const { return isFinish_; }
  const std::shared_ptr<ui::Button>& playNetVoiceButton() const { return playNetVoiceButton_; }
  const std::shared_ptr<ui::Button>& recordingButton() const { return recordingButton_; }
  const std::shared_ptr<ui::Button>& playUserVoiceButton() const { return playUserVoiceButton_; }
  // Passed to the ring; an empty colour is ignored.
  void setProgressColor(const std::optional<ui::Color>& color);
  // The text the limit counts: the word's when it has one, else the sentence's.
  std::string itemText() const;

  void startRecordClick();
  void startPlaySysVoiceClick();
  void startPlay();
  void stopRecord();

  void audioPlayerDidFinishPlaying(media::AudioPlayer& player, bool flag) override;
  void audioPlayerDecodeErrorDidOccur(media::AudioPlayer& player, const sys::Error& error) override;
  void isNewPlayingEvent() override;

  const char* className() const override { return "ZQVSpokenRecordPlayVoiceView"; }
  explicit ZQVSpokenRecordPlayVoiceView(const ui::Rect& frame) : ui::View(frame) {}

 private:
  void createView();
  std::string sysAudio() const;
  std::string audioPath() const;
  void timerSelector();
  void recordingLoopProgressShow();
  void callIn();
  void playFinished();
  // Ends the recording; hands it over only when the time limit ended one that was running.
  void finishRecording(bool byLimit);
  void becomeDelegate();

  std::shared_ptr<ui::View> bgView_;
  std::shared_ptr<ZQVPieRecordingLoopProgress> loopProgressView_;
  long voiceTime_ = 0;
  long voicePlayTime_ = 0;
  long playTime_ = 0;
  std::weak_ptr<ZQVSpokenRecordPlayVoiceViewDelegate> delegate_;
  std::shared_ptr<ZQVRecordingVoice> rVoice_;
  int recordingType_ = 3;
  std::shared_ptr<ZQVRecordingVoiceModel> recordingVoiceModel_;
  std::shared_ptr<sys::Timer> timer_;
  std::shared_ptr<sys::Timer> recordTimer_;
  std::shared_ptr<ZQVSpokenReadWordModel> wordModel_;
  std::shared_ptr<ZQVSpokenReadSentenceModel> sentenceModel_;
  bool isFinish_ = false;
  std::shared_ptr<ui::Button> playNetVoiceButton_;
  std::shared_ptr<ui::Button> recordingButton_;
  std::shared_ptr<ui::Button> playUserVoiceButton_;
};
