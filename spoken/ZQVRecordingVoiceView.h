/*
 * Declares the sheet for recording and replaying a voice note, and the delegate that receives the
 * saved result. The view shares ownership of its engine, its subviews and the current voice
 * record, but holds its delegate weakly. An owner creates it through initType, sets delegate and
 * limits, and then calls one of the show methods. After that, taps and engine events move
 * recordingType_, on which the display depends.
 */
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "spoken/ZQVRecordingVoice.h"
#include "spoken/ZQVVoiceLoading.h"
#include "ui/View.h"

namespace media {
class CallStatusObserver;
}
namespace sys {
class Timer;
}
namespace ui {
class Button;
class Label;
}  // namespace ui
class ZQVPieRecordingLoopProgress;
class ZQVRecordingVoiceView;

// The callback has an empty body, so an implementer overrides it only if it wants the result. The
// view does not keep the delegate alive; someone else must own it.
class ZQVRecordingVoiceViewDelegate {
 public:
  virtual ~ZQVRecordingVoiceViewDelegate() = default;
  // "保存": the saved recording (its WAV file and length).
  virtual void recordingVoiceView(ZQVRecordingVoiceView& view, const std::shared_ptr<ZQVRecordingVoiceModel>& voice) {}
};

// The sheet on which a parent records a voice note: one round button that records, stops, plays and
// pauses, the time, and "取消", "重录" and "保存". It pauses on a phone call or when the app leaves
// the front and stops recording at the time limit (15 minutes).
// `recordingType`: 0 empty, 1 recording, 2 recording paused, 3 stopped, 4 playing.
class ZQVRecordingVoiceView : public ui::View, public ZQVRecoringVoiceDelegate, public ZQVVoiceLoading {
 public:
  // The given type is only the starting state; both show methods set it again.
  static std::shared_ptr<ZQVRecordingVoiceView> initType(int type);
  static void closeRecoringVoice();
  ~ZQVRecordingVoiceView() override;

  std::shared_ptr<ZQVRecordingVoiceViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<ZQVRecordingVoiceViewDelegate>& d) { delegate_ = d; }
  const std::shared_ptr<ZQVRecordingVoice>& rVoice() const { return rVoice_; }
  int recordingType() const { return recordingType_; }
  const std::shared_ptr<ZQVRecordingVoiceModel>& recordingVoiceModel() const { return recordingVoiceModel_; }
  const std::shared_ptr<sys::Timer>& timer() const { return timer_; }
  // A limit in minutes that goes before recordTimeOut when it is above 0.
  std::int64_t recordStopTime() const { return recordStopTime_; }
  void setRecordStopTime(std::int64_t minutes) { recordStopTime_ = minutes; }
  int recordVoiceType() const { return recordVoiceType_; }
  void setRecordVoiceType(int type) { recordVoiceType_ = type; }
  std::int64_t recordTimeOut() const { return recordTimeOut_; }
  void setRecordTimeOut(std::int64_t minutes) { recordTimeOut_ = minutes; }
  const std::shared_ptr<ui::View>& bgView() const { return bgView_; }
  const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<ui::Button>& button() const { return button_; }
  const std::shared_ptr<ui::View>& botView() const { return botView_; }
  const std::shared_ptr<ui::Button>& cancelButton() const { return cancelButton_; }
  const std::shared_ptr<ui::Button>& reRecordingButton() const { return reRecordingButton_; }
  const std::shared_ptr<ui::Button>& saveButton() const { return saveButton_; }
  const std::shared_ptr<ZQVPieRecordingLoopProgress>& loopProgressView() const { return loopProgressView_; }
  // Length in seconds of the current voice, set back to 0 when the sheet is saved, cancelled or
  // cleared for a new recording.
  double voiceTime() const { return voiceTime_; }
  // Null before the first show and after a cancel.
  const std::shared_ptr<media::CallStatusObserver>& callCenter() const { return callCenter_; }

  // Shows the sheet empty, ready to record.
  void showRecording();
  // Shows the sheet with a voice to play (a record with its URL), or empty without one.
  void showRecordingModel(const std::shared_ptr<ZQVRecordingVoiceModel>& voice);
  void hideRecording();

  void buttonclick();
  void reRecordingButtonClick();
  void saveButtonClick();
  void cancelButtonClick();

  void audioRecorderDidFinishRecording(media::AudioRecorder& recorder, bool flag) override;
  void audioRecorderEncodeErrorDidOccur(media::AudioRecorder& recorder, const sys::Error& error) override;
  void audioPlayerDidFinishPlaying(media::AudioPlayer& player, bool flag) override;
  void audioPlayerDecodeErrorDidOccur(media::AudioPlayer& player, const sys::Error& error) override;
  void isNewPlayingEvent() override;

  const char* className() const override { return "ZQVRecordingVoiceView"; }
  // Public so that make_shared can reach it. It sets only the frame: without initType the engine
  // and subviews are null, and the show methods would dereference them.
  explicit ZQVRecordingVoiceView(const ui::Rect& frame) : ui::View(frame) {}

 private:
  void createView();
  void reShowSubViews();
  void titleText();
  void stopRecording15minute();
  void recordingLoopProgressShow();
  void playvoice();
  void playVoiceView_No_VoiceFile();
  void starTimer();
  void stopTime();
  void timerSelector();
  void callIn();
  void becomeDelegate();
  bool isEngineDelegate() const;
  // With the default 15 in recordTimeOut_, a stop time of 5 gives 5 minutes, while 0 or a negative
  // value gives 15.
  std::int64_t limitMinutes() const { return recordStopTime_ > 0 ? recordStopTime_ : recordTimeOut_; }
  void slideSheet(bool up);
  void deleteFilesWithoutUrl();

  std::weak_ptr<ZQVRecordingVoiceViewDelegate> delegate_;
  // Its recordingPathModel is the engine's working record, separate from recordingVoiceModel_
  // below; play and delete go by the engine's one.
  std::shared_ptr<ZQVRecordingVoice> rVoice_;
  int recordingType_ = 0;
  // The voice handed in for playing or last saved; null after a cancel. A download fills this
  // record first, and the engine then gets a copy.
  std::shared_ptr<ZQVRecordingVoiceModel> recordingVoiceModel_;
  // Set exactly while the display is being refreshed; null means that no timer runs.
  std::shared_ptr<sys::Timer> timer_;
  std::int64_t recordStopTime_ = 0;
  // Picks the recorder on the next start from state 0; a change during a recording has no effect
  // on it.
  int recordVoiceType_ = 0;
  std::int64_t recordTimeOut_ = 15;
  std::shared_ptr<ui::View> bgView_;
  std::shared_ptr<ui::Label> titleLabel_;
  std::shared_ptr<ui::Button> button_;
  std::shared_ptr<ui::View> botView_;
  std::shared_ptr<ui::Button> cancelButton_, reRecordingButton_, saveButton_;
  std::shared_ptr<ZQVPieRecordingLoopProgress> loopProgressView_;
  // Stands in for the recorder's time when that reads 0, and is therefore saved before the
  // recorder is paused or stopped by the button, a call or the limit.
  double voiceTime_ = 0;
  std::shared_ptr<media::CallStatusObserver> callCenter_;
};
