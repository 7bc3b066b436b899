/*
 * Plays a list of voice URLs as one run on the engine rVoice_, with recordingType_ 4 while the run
 * is on and 3 when it is stopped. A tap leads through playVoiceView_No_VoiceFile(), which fetches
 * missing files, to startPlay(), which picks the next voice on the device, and playvoice(), which
 * converts and starts it. The player's finish and error callbacks go through nextVoice() back to
 * startPlay() until the list is used up. Elapsed time is voicePlayTime_ for the voices already
 * finished plus playTime_ for the current one.
 */
#include "spoken/ZQVContinuePlayMorelVoiceView.h"

#include <algorithm>
#include <cmath>

#include "media/ApplicationState.h"
#include "media/AudioPlayer.h"
#include "spoken/ZQVDownLoadVoice.h"
#include "spoken/ZQVDownLoadVoiceDB.h"
#include "spoken/ZQVRecordingVoiceModel.h"
#include "sys/DispatchQueue.h"
#include "sys/Text.h"
#include "ui/Label.h"

std::shared_ptr<ZQVContinuePlayMorelVoiceView> ZQVContinuePlayMorelVoiceView::initWithFrame(const ui::Rect& frame) {
  auto view = std::make_shared<ZQVContinuePlayMorelVoiceView>(frame);
  view->playTime_ = 0;
  view->build();
  view->setBackgroundColor(ui::Color::clear());
  view->timeLabel()->setBackgroundColor(ui::Color::clear());
  return view;
}

void ZQVContinuePlayMorelVoiceView::closeRecoringVoice() { ZQVRecordingVoice::closeRecoringVoice(); }

void ZQVContinuePlayMorelVoiceView::setVoiceTime(const std::string& voiceTime) {
  voiceTime_ = voiceTime;
  setLabel(0, sys::intValue(voiceTime), false);
}

// The length comes as text; one that is not finite counts as 0, which the ring treats as having no
// total.
double ZQVContinuePlayMorelVoiceView::total() const {
  const double value = sys::doubleValue(voiceTime_);
  return std::isfinite(value) ? value : 0.0;
}

void ZQVContinuePlayMorelVoiceView::resetRun() {
  voiceItem_ = 0;
  voicePlayTime_ = 0;
  playTime_ = 0;
}

void ZQVContinuePlayMorelVoiceView::playButtonClick() {
  resetRun();
  if (recordingType_ == 3) {
    rVoice_->isNewPlayingEvent();
    // Set after the engine call, since this view's own isNewPlayingEvent() puts the state back to
    // 3.
    recordingType_ = 4;
    playVoiceView_No_VoiceFile();
    return;
  }
  recordingType_ = 3;
  becomeDelegate();
  rVoice_->pause_Play();
  buttonImage();
  stopTime();
  titleText();
  recordingLoopProgressShow();
}

void ZQVContinuePlayMorelVoiceView::playVoiceView_No_VoiceFile() {
  if (isDownLoading_) return;
  if (ZQVDownLoadVoice::isAllDownDone(voiceUrls_)) {
    startPlay();
    return;
  }
  isDownLoading_ = true;
  showLoading();
  std::weak_ptr<ZQVContinuePlayMorelVoiceView> weak =
      std::static_pointer_cast<ZQVContinuePlayMorelVoiceView>(shared_from_this());
  // Whatever came down, the run plays what is on the phone.
  auto downloaded = [weak] {
    // The list download reports on a download queue, so the view is touched only after the hop to
    // the main queue. The weak pointer lets the view go away while files are still coming.
    sys::mainQueue().async([weak] {
      auto self = weak.lock();
      if (!self) return;
      self->removeLoading();
      // Must be cleared before startPlay(), because playvoice() returns at once while it is set.
      self->isDownLoading_ = false;
      self->startPlay();
    });
  };
  ZQVDownLoadVoice::downLoadVoiceAction([downloaded](const std::optional<ZQVRecordingVoiceModel>&) { downloaded(); },
                                        [downloaded](const std::optional<sys::Error>&) { downloaded(); }, voiceUrls_);
}

// Searches from voiceItem_ onwards, so passed-over voices add nothing to the elapsed time. With
// voices 0 and 2 on the device and 1 missing, the end of 0 makes voiceItem_ 1 and the search moves
// it to 2. When no voice is left, the run stops and the counters return to the start.
void ZQVContinuePlayMorelVoiceView::startPlay() {
  for (long i = voiceItem_; i < static_cast<long>(voiceUrls_.size()); ++i) {
    auto record = ZQVDownLoadVoiceDB::getOneItem1(voiceUrls_[static_cast<std::size_t>(i)]);
    if (!record || (record->voicAmrFileName.empty() && record->voicWavFileName.empty())) continue;
    voiceItem_ = i;
    recordingVoiceModel_ = std::make_shared<ZQVRecordingVoiceModel>(*record);
    playvoice();
    return;
  }
  recordingType_ = 3;
  becomeDelegate();
  buttonImage();
  stopTime();
  resetRun();
  titleText();
  recordingLoopProgressShow();
}

void ZQVContinuePlayMorelVoiceView::playvoice() {
  if (isDownLoading_ || !recordingVoiceModel_) return;
  becomeDelegate();
  copyFiles(*recordingVoiceModel_, *rVoice_->recordingPathModel());
  recordingType_ = 4;
  // The download flag also covers the conversion, so a second start cannot replace the engine's
  // files while they are being converted.
  isDownLoading_ = true;
  std::weak_ptr<ZQVContinuePlayMorelVoiceView> weak =
      std::static_pointer_cast<ZQVContinuePlayMorelVoiceView>(shared_from_this());
  rVoice_->amrToWav([weak] {
    auto self = weak.lock();
    if (!self) return;
    self->isDownLoading_ = false;
    // Stopped or taken over while converting: the run is over.
    if (self->recordingType_ != 4 || !self->isEngineDelegate()) return;
    self->rVoice_->create_play();
    if (!self->rVoice_->avPlayer()) {
      // A voice that does not play is passed over like one that fails to decode.
      self->nextVoice(0);
      return;
    }
    self->rVoice_->start_Play();
    self->buttonImage();
    self->starTimer();
  });
}

// The finished voice's length moves into voicePlayTime_, so playTime_ has to be zeroed or that
// voice would count twice. After a 12 second voice the next one continues from 12.
void ZQVContinuePlayMorelVoiceView::nextVoice(double finishedDuration) {
  ++voiceItem_;
  voicePlayTime_ += finishedDuration;
  playTime_ = 0;
  startPlay();
}

void ZQVContinuePlayMorelVoiceView::isVoicePlayThisVoice() {
  if (!recordingVoiceModel_ || !rVoice_ || !rVoice_->isPlaying()) return;
  // Download names are the MD5 of the URL plus an extension, so the prefix alone tells whether the
  // engine holds this voice.
  if (!rVoice_->recordingPathModel()->voicAmrFileName.starts_with(sys::md5Hex(recordingVoiceModel_->url))) return;
  rVoice_ = ZQVRecordingVoice::synchronizationRecordingVoice();
  becomeDelegate();
  recordingType_ = 4;
  buttonImage();
  titleText();
  recordingLoopProgressShow();
  starTimer();
}

void ZQVContinuePlayMorelVoiceView::titleText() {
  const double t = total();
  // Capped at the total, as the voices may add up to more than the given length: 8 + 3.7 seconds
  // of 10 shows 10.
  const double elapsed = std::min(playTime_ + voicePlayTime_, t);
  setLabel(static_cast<long>(elapsed), static_cast<long>(t), elapsed > 0);
}

void ZQVContinuePlayMorelVoiceView::recordingLoopProgressShow() {
  const double t = total();
  double s = playTime_ + voicePlayTime_;
  // The ring runs one second ahead of the label: 4 seconds of 10 gives 0.5, and it is full at 9.
  if (s > 0) s += 1;
  // Without a total there is nothing to show progress against.
  if (rVoice_ && rVoice_->avPlayer() && s > 0 && t > 0) {
    showRingAt(s / t);
  } else {
    hideRing();
  }
}

void ZQVContinuePlayMorelVoiceView::timerSelector() {
  adoptEngineWhenFree();
  if (!isEngineDelegate()) return;
  playTime_ = rVoice_->getCurrentTimePlay();
  titleText();
  recordingLoopProgressShow();
  // Comes last so that, when it ends the run, the cleared label and ring are what stays on show.
  callIn();
}

// Checked on each timer tick: a run does not go on once the application is no longer active.
void ZQVContinuePlayMorelVoiceView::callIn() {
  if (media::ApplicationState::isActive() || recordingType_ != 4) return;
  recordingType_ = 3;
  becomeDelegate();
  rVoice_->pause_Play();
  buttonImage();
  stopTime();
  resetRun();
  titleText();
  recordingLoopProgressShow();
}

void ZQVContinuePlayMorelVoiceView::audioPlayerDidFinishPlaying(media::AudioPlayer& player, bool) {
  // A callback that arrives after the run was stopped must not start the next voice.
  if (recordingType_ != 4) return;
  nextVoice(player.duration());
}

void ZQVContinuePlayMorelVoiceView::audioPlayerDecodeErrorDidOccur(media::AudioPlayer& player, const sys::Error&) {
  if (recordingType_ != 4) return;
  nextVoice(player.duration());
}

void ZQVContinuePlayMorelVoiceView::isNewPlayingEvent() {
  resetRun();
  // Set before stop_Play(), so a finish callback caused by the stop is ignored and does not
  // advance the list.
  recordingType_ = 3;
  rVoice_->stop_Play();
  titleText();
  buttonImage();
  stopTime();
  recordingLoopProgressShow();
}
