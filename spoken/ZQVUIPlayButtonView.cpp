/*
 * Plays one voice through the shared engine and keeps the time text, button picture and ring in
 * step with it. A tap leads to a download, a conversion, a resume or a pause, depending on the
 * state and on the files the record names. While the voice plays, the base class's timer calls
 * timerSelector, which reads the position from the engine and redraws. The end of the voice, a
 * decode error and a new-playing event all go through backToStopped.
 */
#include "spoken/ZQVUIPlayButtonView.h"

#include "media/ApplicationState.h"
#include "spoken/ZQVPieRecordingLoopProgress.h"
#include "spoken/ZQVRecordingVoiceModel.h"
#include "sys/Text.h"
#include "ui/Button.h"

std::shared_ptr<ZQVUIPlayButtonView> ZQVUIPlayButtonView::initWithFrame(const ui::Rect& frame) {
  auto view = std::make_shared<ZQVUIPlayButtonView>(frame);
  view->playTime_ = 0;
  view->build();
  return view;
}

void ZQVUIPlayButtonView::closeRecoringVoice() { ZQVRecordingVoice::closeRecoringVoice(); }

void ZQVUIPlayButtonView::setVoiceTime(const std::string& voiceTime) {
  voiceTime_ = voiceTime;
  setLabel(0, sys::intValue(voiceTime), false);
}

void ZQVUIPlayButtonView::isVoicePlayThisVoice() {
  if (!recordingVoiceModel_ || !rVoice_ || !rVoice_->isPlaying()) return;
  // The engine's file name is expected to begin with the MD5 of the voice's URL, which is how a
  // rebuilt view recognises its voice without sharing a record with the old one.
  const std::string prefix = sys::md5Hex(recordingVoiceModel_->url);
  if (!rVoice_->recordingPathModel()->voicAmrFileName.starts_with(prefix)) return;
  rVoice_ = ZQVRecordingVoice::synchronizationRecordingVoice();
  becomeDelegate();
  recordingType_ = 4;
  buttonImage();
  titleText();
  recordingLoopProgressShow();
  starTimer();
}

void ZQVUIPlayButtonView::playButtonClick() {
  if (recordingType_ == 3) {
    const bool hasFile = recordingVoiceModel_ && (!recordingVoiceModel_->voicAmrFileName.empty() ||
                                                  !recordingVoiceModel_->voicWavFileName.empty());
    if (hasFile) {
      playvoice();
    } else {
      playVoiceView_No_VoiceFile();
    }
    return;
  }
  // playTime_ is kept here, unlike in backToStopped, so that the next tap can resume.
  recordingType_ = 3;
  becomeDelegate();
  rVoice_->pause_Play();
  buttonImage();
  stopTime();
}

void ZQVUIPlayButtonView::playvoice() {
  if (isDownLoading_) return;
  // Resuming needs the engine to be still this view's. playTime_ holds whole seconds, so a voice
  // paused at 0.9 s has 0 and starts afresh below.
  if (playTime_ > 0 && isEngineDelegate()) {
    recordingType_ = 4;
    rVoice_->playAtTime_Play();
    buttonImage();
    starTimer();
    return;
  }
  if (!recordingVoiceModel_) return;
  // Comes before the state turns to 4, since this class answers the same event with backToStopped,
  // which would set it back to 3.
  rVoice_->isNewPlayingEvent();
  becomeDelegate();
  // The conversion works on the engine's current record, so the files must be there before
  // convertAndPlay. The picture and timer wait until it has finished.
  copyFiles(*recordingVoiceModel_, *rVoice_->recordingPathModel());
  recordingType_ = 4;
  std::weak_ptr<ZQVUIPlayButtonView> weak = std::static_pointer_cast<ZQVUIPlayButtonView>(shared_from_this());
  convertAndPlay(std::static_pointer_cast<ui::View>(shared_from_this()), *this, playbutton_->frame(), *rVoice_, [weak] {
    if (auto self = weak.lock()) {
      self->buttonImage();
      self->starTimer();
    }
  });
}

void ZQVUIPlayButtonView::playVoiceView_No_VoiceFile() {
  std::weak_ptr<ZQVUIPlayButtonView> weak = std::static_pointer_cast<ZQVUIPlayButtonView>(shared_from_this());
  // playvoice refuses to run while isDownLoading_ is set; downloadVoice clears the flag before it
  // calls this closure.
  downloadVoice(std::static_pointer_cast<ui::View>(shared_from_this()), playbutton_->frame(), recordingVoiceModel_,
                [weak] {
                  if (auto self = weak.lock()) self->playvoice();
                });
}

void ZQVUIPlayButtonView::titleText() {
  double total = rVoice_ ? rVoice_->getDurationPlay() : 0.0;
  // Without a duration from the engine, the length given through setVoiceTime is shown.
  if (total == 0) total = sys::doubleValue(voiceTime_);
  setLabel(playTime_, static_cast<long>(total), playTime_ >= 1);
}

void ZQVUIPlayButtonView::recordingLoopProgressShow() {
  const double duration = rVoice_ && rVoice_->avPlayer() ? rVoice_->getDurationPlay() : 0.0;
  if (duration > 0) {
    // The ring runs one second ahead so that it fills during the last second: at 4 s of 10 it
    // shows 0.5, at 9 s it shows 1.
    showRingAt(playTime_ > 0 ? (playTime_ + 1) / duration : 0.0);
  } else {
    hideRing();
  }
}

void ZQVUIPlayButtonView::timerSelector() {
  adoptEngineWhenFree();
  // When another player holds the engine, its position belongs to a different voice and must not
  // be drawn here.
  if (!isEngineDelegate()) return;
  playTime_ = static_cast<long>(rVoice_->getCurrentTimePlay());
  titleText();
  recordingLoopProgressShow();
  callIn();
}

void ZQVUIPlayButtonView::callIn() {
  // Checked from the timer, so leaving the front is noticed at the next tick.
  if (media::ApplicationState::isActive() || recordingType_ != 4) return;
  recordingType_ = 3;
  becomeDelegate();
  rVoice_->stop_Play();
  playTime_ = 0;
  buttonImage();
  stopTime();
  titleText();
  recordingLoopProgressShow();
}

void ZQVUIPlayButtonView::backToStopped() {
  recordingType_ = 3;
  // Cleared before the redraws below: the label then shows the total alone, and the next tap
  // starts from the beginning.
  playTime_ = 0;
  rVoice_->stop_Play();
  titleText();
  buttonImage();
  stopTime();
  recordingLoopProgressShow();
}

void ZQVUIPlayButtonView::audioPlayerDidFinishPlaying(media::AudioPlayer&, bool) { backToStopped(); }

void ZQVUIPlayButtonView::audioPlayerDecodeErrorDidOccur(media::AudioPlayer&, const sys::Error&) { backToStopped(); }

void ZQVUIPlayButtonView::isNewPlayingEvent() { backToStopped(); }
