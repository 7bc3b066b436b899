/*
 * Builds the buttons of one reading item and drives a recording engine that reports to one
 * delegate at a time. Each tap handler ends what was going on, makes this control the delegate and
 * then starts its own sound. A recording runs under two timers: a repeating one moves the ring,
 * and a single shot ends the recording at the limit of its text. Both the limit and an early stop
 * end in finishRecording, but only the limit can hand the voice to the row's delegate. Playing
 * finds a downloaded file by the item's audio address and starts no sound without one.
 */
#include "spoken/ZQVSpokenRecordPlayVoiceView.h"

#include <iostream>

#include "media/ApplicationState.h"
#include "spoken/ZQVDownLoadVoiceDB.h"
#include "spoken/ZQVPieRecordingLoopProgress.h"
#include "spoken/ZQVRecordingVoiceModel.h"
#include "sys/Text.h"
#include "sys/Timer.h"
#include "ui/Button.h"
#include "ui/Image.h"

// The buttons take the control as their target through shared_from_this, so a shared_ptr must own
// it before createView runs; the constructor would be too early. The models go in first because
// createView asks sysAudio whether a model button is needed. A dialogue fills neither model, so
// its texts are empty and its limit is 3 seconds.
std::shared_ptr<ZQVSpokenRecordPlayVoiceView> ZQVSpokenRecordPlayVoiceView::initWithFrame(const ui::Rect& frame,
                                                                                          int type,
                                                                                          const ZQVSpokenReadItem& model,
                                                                                          bool isFinish) {
  auto view = std::make_shared<ZQVSpokenRecordPlayVoiceView>(frame);
  view->setBackgroundColor(ui::Color::clear());
  view->recordingType_ = type;
  view->isFinish_ = isFinish;
  if (auto word = std::get_if<std::shared_ptr<ZQVSpokenReadWordModel>>(&model)) {
    view->wordModel_ = *word;
  } else if (auto sentence = std::get_if<std::shared_ptr<ZQVSpokenReadSentenceModel>>(&model)) {
    view->sentenceModel_ = *sentence;
  }
  view->rVoice_ = ZQVRecordingVoice::synchronizationRecordingVoice();
  view->createView();
  return view;
}

// The timer closures hold the control weakly and do not keep it alive; stopping both timers here
// ends ticks that would find nobody.
ZQVSpokenRecordPlayVoiceView::~ZQVSpokenRecordPlayVoiceView() {
  if (rVoice_ && rVoice_->isDelegate(weak_from_this())) rVoice_->clearDelegate();
  if (timer_) timer_->invalidate();
  if (recordTimer_) recordTimer_->invalidate();
}

void ZQVSpokenRecordPlayVoiceView::closeRecoringVoice() { ZQVRecordingVoice::closeRecoringVoice(); }

int ZQVSpokenRecordPlayVoiceView::wordCount(const std::string& text) {
  if (text.empty()) return 0;
  int pieces = 1;
  for (char c : text) pieces += c == ' ';
  return pieces;
}

float ZQVSpokenRecordPlayVoiceView::timeLimit(const std::string& text) {
  return static_cast<float>(wordCount(text) * 0.6 + 3);
}

std::string ZQVSpokenRecordPlayVoiceView::itemText() const {
  if (wordModel_ && !wordModel_->text.empty()) return wordModel_->text;
  return sentenceModel_ ? sentenceModel_->text : std::string();
}

std::string ZQVSpokenRecordPlayVoiceView::sysAudio() const {
  if (wordModel_) return wordModel_->sysAudio;
  return sentenceModel_ ? sentenceModel_->sysAudio : std::string();
}

std::string ZQVSpokenRecordPlayVoiceView::audioPath() const {
  if (wordModel_) return wordModel_->audioPath;
  return sentenceModel_ ? sentenceModel_->audioPath : std::string();
}

void ZQVSpokenRecordPlayVoiceView::createView() {
  voiceTime_ = 0;
  auto self = std::static_pointer_cast<ZQVSpokenRecordPlayVoiceView>(shared_from_this());
  const double h = frame().height();
  auto makeButton = [&](const char* normal, const char* selected, double x, void (ZQVSpokenRecordPlayVoiceView::*action)()) {
    // A missing picture still leaves a 50 × 50 button. The height centres it: a 50-point picture
    // in an 80-point control starts at y = 15.
    auto picture = ui::Image::named(normal);
    const ui::Size size = picture ? picture->size() : ui::Size{50, 50};
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    button->setImage(picture);
    button->setImage(ui::Image::named(selected), ui::ControlState::Selected);
    button->setFrame({x, (h - size.height) / 2, size.width, size.height});
    button->addTarget(self, action, ui::ControlEvent::TouchUpInside);
    return button;
  };
  // With 50-point pictures the model button covers 15 to 65, the record button 85 to 135, and the
  // child's button starts at 155. Without a model recording the record button moves up to 15.
  double x = 15;
  if (!sysAudio().empty()) {
    playNetVoiceButton_ = makeButton("spoken_read_word_play_button_net", "homework_33_stop_button", 15,
                                     &ZQVSpokenRecordPlayVoiceView::startPlaySysVoiceClick);
    addSubview(playNetVoiceButton_);
    x = playNetVoiceButton_->frame().maxX() + 20;
  }
  if (!isFinish_) {
    recordingButton_ = makeButton("spoken_read_word_record_button", "spoken_read_word_record_button_highlight", x,
                                  &ZQVSpokenRecordPlayVoiceView::startRecordClick);
    recordingButton_->setBorderWidth(1);
    recordingButton_->setBorderColor(ui::Color::white());
    recordingButton_->setCornerRadius(recordingButton_->frame().width() / 2);
    recordingButton_->setBackgroundColor(ui::Color::clear());
    const auto& r = recordingButton_->frame();
    loopProgressView_ = std::make_shared<ZQVPieRecordingLoopProgress>(
        ui::Rect{r.x() - 2, r.y() - 2, r.width() + 4, r.height() + 4});
    loopProgressView_->setHidden(true);
    loopProgressView_->setProgress(0);
    // The ring goes in before the button and so lies beneath it; being 2 points wider on each
    // side, it shows as a rim.
    addSubview(loopProgressView_);
    addSubview(recordingButton_);
    x = r.maxX() + 20;
  } else {
    // A finished item has neither record button nor ring, so later code must test both pointers
    // before using them.
    x = playNetVoiceButton_ ? playNetVoiceButton_->frame().maxX() + 20 : 20;
  }
  playUserVoiceButton_ = makeButton("spoken_read_word_play_button_user", "spoken_read_word_play_button_user_highlight",
                                    x, &ZQVSpokenRecordPlayVoiceView::startPlay);
  addSubview(playUserVoiceButton_);
}

void ZQVSpokenRecordPlayVoiceView::setProgressColor(const std::optional<ui::Color>& color) {
  if (color && loopProgressView_) loopProgressView_->setProgressColor(*color);
}

void ZQVSpokenRecordPlayVoiceView::becomeDelegate() {
  rVoice_->setDelegate(std::static_pointer_cast<ZQVSpokenRecordPlayVoiceView>(shared_from_this()));
}

// --- Recording ---

void ZQVSpokenRecordPlayVoiceView::startRecordClick() {
  // This call comes while the delegate is still the previous one; becomeDelegate follows only
  // further down, and both play handlers keep that order.
  rVoice_->isNewPlayingEvent();
  if (auto d = delegate()) d->startRecord();
  rVoice_->stop_Play();
  if (playNetVoiceButton_) playNetVoiceButton_->setSelected(false);
  playUserVoiceButton_->setSelected(false);
  std::weak_ptr<ZQVSpokenRecordPlayVoiceView> weak =
      std::static_pointer_cast<ZQVSpokenRecordPlayVoiceView>(shared_from_this());
  // Whatever stops this timer during the control's life also resets the pointer, so an empty
  // timer_ means no tick is running and a second tap adds no second one.
  if (!timer_) {
    timer_ = sys::Timer::scheduled(0.1, true, [weak](sys::Timer&) {
      if (auto self = weak.lock()) self->timerSelector();
    });
  }
  if (recordingButton_) recordingButton_->setSelected(true);
  becomeDelegate();
  rVoice_->start_Recorde_CAF();
  // A new recording's time replaces any limit still running.
  if (recordTimer_) recordTimer_->invalidate();
  recordTimer_ = sys::Timer::scheduled(timeLimit(itemText()), false, [weak](sys::Timer&) {
    if (auto self = weak.lock()) self->finishRecording(true);
  });
}

// An early stop, also used by both play handlers: the voice stays in recordingVoiceModel_ but is
// not handed over.
void ZQVSpokenRecordPlayVoiceView::stopRecord() { finishRecording(false); }

void ZQVSpokenRecordPlayVoiceView::finishRecording(bool byLimit) {
  // The recording is over: its limit has nothing left to end.
  if (recordTimer_) recordTimer_->invalidate();
  recordTimer_.reset();
  if (auto d = delegate()) d->finishRecord();
  // Only this control's own running recording counts (a refused microphone closes the engine).
  const bool running = rVoice_->isRecorde() && rVoice_->isDelegate(weak_from_this());
  auto& current = *rVoice_->recordingPathModel();
  // Taken before stop_Recorde below ends the recording, because both the stored length and the
  // hand-over test depend on it.
  const double recorded = rVoice_->currentTime_Record();
  current.voiceTime = sys::formatF(recorded);
  rVoice_->create_play();
  // A separate object, since the engine's own model gets a new length at every stop; a voice
  // already handed out must not change with it.
  auto voice = std::make_shared<ZQVRecordingVoiceModel>();
  voice->voiceTime = current.voiceTime;
  voice->voicAmrPath = current.voicAmrPath;
  voice->voicAmrFileName = current.voicAmrFileName;
  voice->voicWavPath = current.voicWavPath;
  voice->voicWavFileName = current.voicWavFileName;
  recordingVoiceModel_ = voice;
  rVoice_->stop_Play();
  rVoice_->stop_Recorde();
  // The row gets the voice only after the engine was told to stop. A recording of length 0 is
  // dropped even when the limit ended it.
  if (byLimit && running && recorded > 0) {
    if (auto d = delegate()) d->recordingVoiceView(*this, voice);
  }
  voiceTime_ = 0;
}

// An engine without a delegate is fetched again and taken over. When another control holds it, the
// tick leaves ring and buttons alone, as the engine's times then belong to that control.
void ZQVSpokenRecordPlayVoiceView::timerSelector() {
  if (!rVoice_->delegate()) {
    rVoice_ = ZQVRecordingVoice::synchronizationRecordingVoice();
    becomeDelegate();
  }
  if (!rVoice_->isDelegate(weak_from_this())) return;
  playTime_ = static_cast<long>(rVoice_->getCurrentTimePlay());
  recordingLoopProgressShow();
  callIn();
}

void ZQVSpokenRecordPlayVoiceView::recordingLoopProgressShow() {
  if (!loopProgressView_) return;
  if (rVoice_->recorder()) {
    const double t = rVoice_->currentTime_Record();
    const double limit = timeLimit(itemText());
    // Progress runs one tick ahead, so that the ring can close by the time the limit strikes: with
    // a limit of 4.8 and 2.3 seconds recorded it shows 2.4 / 4.8 = 0.5.
    loopProgressView_->setProgress(t > 0 ? (t + 0.1) / limit : t / limit);
    loopProgressView_->setHidden(false);
  } else {
    // With the recorder gone the tick ends its own timer, which is why finishRecording does not
    // touch timer_; the ring and button go back here.
    loopProgressView_->setProgress(0);
    loopProgressView_->setHidden(true);
    if (timer_) timer_->invalidate();
    timer_.reset();
    if (recordingButton_) recordingButton_->setSelected(false);
  }
}

// Checked at each tick, after the ring. It acts only for type 4 while the app is not active, and
// the change to 3 makes it act once.
void ZQVSpokenRecordPlayVoiceView::callIn() {
  if (media::ApplicationState::isActive() || recordingType_ != 4) return;
  recordingType_ = 3;
  becomeDelegate();
  rVoice_->pause_Play();
  if (timer_) timer_->invalidate();
  timer_.reset();
}

// --- Playing ---

void ZQVSpokenRecordPlayVoiceView::startPlaySysVoiceClick() {
  // A second tap on the lit button means stop.
  if (playNetVoiceButton_ && playNetVoiceButton_->isSelected()) {
    rVoice_->stop_Play();
    playFinished();
    return;
  }
  // The lookup comes before any change, so without a downloaded file a running recording simply
  // goes on.
  auto record = ZQVDownLoadVoiceDB::getOneItem1(sysAudio());
  if (!record || record->voicAmrPath.empty()) return;
  if (playNetVoiceButton_) playNetVoiceButton_->setSelected(true);
  // Must come before the new file is loaded: stopping a recording also calls create_play and
  // stop_Play on the same engine.
  stopRecord();
  rVoice_->stop_Play();
  playUserVoiceButton_->setSelected(false);
  rVoice_->isNewPlayingEvent();
  becomeDelegate();
  rVoice_->create_play_path(record->voicAmrPath);
  rVoice_->start_Play();
}

void ZQVSpokenRecordPlayVoiceView::startPlay() {
  // Unlike the model button, this ends a running recording before looking for the file, so it ends
  // even when there is nothing to play.
  stopRecord();
  rVoice_->stop_Play();
  if (playNetVoiceButton_) playNetVoiceButton_->setSelected(false);
  playUserVoiceButton_->setSelected(true);
  rVoice_->isNewPlayingEvent();
  auto record = ZQVDownLoadVoiceDB::getOneItem1(audioPath());
  if (!record || record->voicAmrPath.empty()) return;
  // The engine gets its own copy, because finishRecording writes a length into whatever model the
  // engine holds.
  rVoice_->setRecordingPathModel(std::make_shared<ZQVRecordingVoiceModel>(*record));
  becomeDelegate();
  rVoice_->create_play_path(record->voicAmrPath);
  rVoice_->start_Play();
}

// The model button exists only for items with a model recording; the child's button is there as
// soon as createView has run.
void ZQVSpokenRecordPlayVoiceView::playFinished() {
  if (playNetVoiceButton_) playNetVoiceButton_->setSelected(false);
  playUserVoiceButton_->setSelected(false);
}

void ZQVSpokenRecordPlayVoiceView::audioPlayerDidFinishPlaying(media::AudioPlayer&, bool) {
  std::clog << "---播放 成功\n";
  playFinished();
}

// A decoding error resets the buttons just like a normal end, otherwise the model button would
// stay lit and the next tap would only stop.
void ZQVSpokenRecordPlayVoiceView::audioPlayerDecodeErrorDidOccur(media::AudioPlayer&, const sys::Error&) {
  std::clog << "---播放 失败\n";
  playFinished();
}

// Puts only the recording side back to rest; the play buttons are left to the tap handlers and
// playFinished.
void ZQVSpokenRecordPlayVoiceView::isNewPlayingEvent() {
  if (loopProgressView_) {
    loopProgressView_->setProgress(0);
    loopProgressView_->setHidden(true);
  }
  if (recordingButton_) recordingButton_->setSelected(false);
  if (timer_) timer_->invalidate();
  timer_.reset();
  // Taken over while recording: the limit no longer applies. Closed under a recording (a refused
  // microphone closes the engine once the recording has started): the limit still runs out, so
  // the row hears that the recording finished, and nothing is handed over.
  if (rVoice_->recorder()) {
    if (recordTimer_) recordTimer_->invalidate();
    recordTimer_.reset();
  }
}
