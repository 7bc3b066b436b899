/*
 * Drives a playback bar on top of an engine it shares with other parties. The bar owns no player:
 * it becomes the engine's delegate, hands its voice to copyFiles, has it made playable as WAV and
 * then asks for a player. A 0.1 s timer carries the engine's position to the slider and labels,
 * while the pause, finish and error paths set recordingType_ back to 3, swap the button image and
 * stop the timer. Taking over keeps a fixed order: isNewPlayingEvent, recordingType_ 4,
 * becomeDelegate, copyFiles, conversion, create_play.
 */
#include "spoken/ZQVPlayVoiceView.h"

#include <cmath>
#include <cstdio>

#include "foundation/ZQVCustomExtra.h"
#include "foundation/ZQVCustomExtraUI.h"
#include "media/ApplicationState.h"
#include "spoken/ZQVRecordingVoiceModel.h"
#include "sys/MainLoop.h"
#include "sys/Text.h"
#include "sys/Timer.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/Label.h"

namespace play_voice_view_detail {
// The length may come from a text. An infinite or NaN value would make the later cast to long
// undefined, so it counts as no length.
double finiteOrZero(double value) { return std::isfinite(value) ? value : 0.0; }
}  // namespace play_voice_view_detail

// Goes by the frame and ignores the bounds passed in. In a slider 40 high the track starts at (40
// - 6) / 2 = 17.
ui::Rect ZQVUISliderPlay::trackRectForBounds(const ui::Rect&) const {
  const auto& f = frame();
  return {0, (f.height() - 6) / 2, f.width(), 6};
}

// Set-up is a second step because it calls shared_from_this(), which does not work until a
// shared_ptr owns the view; a constructor is too early.
std::shared_ptr<ZQVPlayVoiceView> ZQVPlayVoiceView::initWithFrame(const ui::Rect& frame) {
  auto view = std::make_shared<ZQVPlayVoiceView>(frame);
  view->setUpPlayer();
  return view;
}

// rVoice_ has to be set before becomeDelegate(), which dereferences it.
void ZQVPlayVoiceView::setUpPlayer() {
  recordingType_ = 3;
  rVoice_ = ZQVRecordingVoice::synchronizationRecordingVoice();
  becomeDelegate();
  createView();
  isDownLoading_ = false;
}

// The engine owns its delegate, so a bar gets here only after the engine has let it go. The
// repeating timer is ended with it.
ZQVPlayVoiceView::~ZQVPlayVoiceView() {
  if (timer_) timer_->invalidate();
}

void ZQVPlayVoiceView::closeRecoringVoice() { ZQVRecordingVoice::closeRecoringVoice(); }

// Minutes are not split into hours: 75 gives 01'15" and 3600 gives 60'00".
std::string ZQVPlayVoiceView::timeText(long seconds) {
  char text[48];
  std::snprintf(text, sizeof text, "%.2ld'%.2ld\"", seconds / 60, seconds % 60);
  return text;
}

void ZQVPlayVoiceView::createView() {
  const double w = frame().width();
  setBackgroundColor(ui::Color::white());
  sliderBgView_ = std::make_shared<ui::View>(ui::Rect{0, 0, w, 40});
  sliderBgView_->setBackgroundColor(ui::Color::white());
  addSubview(sliderBgView_);

  const auto font = ui::Font::systemFont(ZQVCustomExtra::layoutiphone6plus(15, 15, 14, 14));
  const std::string zero = timeText(0);
  // Both labels get the width of the zero text plus 3 points. The slider takes what is left, 8
  // points away from each: with w = 320 and labels of 50 it starts at 58 and is 204 wide.
  const double labelWidth = ZQVCustomExtraUI::adjustWithFont(font, zero, {w, 40}).width + 3;
  auto makeLabel = [&](double x, ui::TextAlignment alignment) {
    auto label = std::make_shared<ui::Label>(ui::Rect{x, 0, labelWidth, 40});
    label->setFont(font);
    label->setTextColor(ui::Color::rgb256(120, 120, 120));
    label->setTextAlignment(alignment);
    label->setText(zero);
    addSubview(label);
    return label;
  };
  playTimeLabel_ = makeLabel(0, ui::TextAlignment::Right);
  currentTimeLabel_ = makeLabel(w - labelWidth, ui::TextAlignment::Natural);

  slider_ = std::make_shared<ZQVUISliderPlay>(ui::Rect{labelWidth + 8, 0, w - 2 * (labelWidth + 8), 40});
  slider_->setMinimumTrackTintColor(ui::Color::rgb256(99, 163, 9));
  slider_->setMaximumTrackTintColor(ui::Color::rgb256(214, 214, 214));
  slider_->setThumbImage(ui::Image::named("homework_playing_line_dit_image"));
  auto self = std::static_pointer_cast<ZQVPlayVoiceView>(shared_from_this());
  slider_->addTarget(self, &ZQVPlayVoiceView::sliderClick, ui::ControlEvent::ValueChanged);
  slider_->addTarget(self, &ZQVPlayVoiceView::sliderDownClick, ui::ControlEvent::TouchDown);
  slider_->addTarget(self, &ZQVPlayVoiceView::sliderUpClick, ui::ControlEvent::TouchUpInside);
  addSubview(slider_);

  auto play = ui::Image::named("homework_33_play_button");
  // Without the image the button still gets a size, so it can be pressed and the delete button has
  // something to line up with.
  const ui::Size playSize = play ? play->size() : ui::Size{33, 33};
  playbutton_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
  playbutton_->setImage(play);
  playbutton_->setFrame({0, 40, playSize.width, playSize.height});
  playbutton_->addTarget(self, &ZQVPlayVoiceView::playButtonClick, ui::ControlEvent::TouchUpInside);
  addSubview(playbutton_);

  auto del = ui::Image::named("homework_delete_voice_icon");
  const ui::Size delSize = del ? del->size() : ui::Size{25, 25};
  delbutton_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
  delbutton_->setImage(del);
  // Centred on the play button's height: with the fallback sizes 33 and 25 it sits at x = 49, y =
  // 40 + 4 = 44.
  delbutton_->setFrame({playSize.width + 16, 40 + (playSize.height - delSize.height) / 2, delSize.width, delSize.height});
  delbutton_->addTarget(self, &ZQVPlayVoiceView::delbuttonClick, ui::ControlEvent::TouchUpInside);
  // Matches the initial true of hideDelButton_.
  delbutton_->setHidden(true);
  addSubview(delbutton_);
}

void ZQVPlayVoiceView::setHideDelButton(bool hide) {
  hideDelButton_ = hide;
  delbutton_->setHidden(hide);
}

// Shows a length before any player exists and puts the display back to the start. The engine is
// not touched, and sliderValue() falls back on this text while the engine reports no duration.
void ZQVPlayVoiceView::setVoiceTime(const std::string& voiceTime) {
  voiceTime_ = voiceTime;
  currentTimeLabel_->setText(timeText(sys::intValue(voiceTime)));
  playTimeLabel_->setText(timeText(0));
  slider_->setValue(0);
}

void ZQVPlayVoiceView::sliderValue() {
  using namespace play_voice_view_detail;
  // The duration is 0 when the engine has no player, for example right after a voice ended. With d
  // = 12 and c = 3 the slider stands at 0.25 and the labels read 00'03" and 00'12".
  double d = rVoice_->getDurationPlay();
  if (d == 0) d = finiteOrZero(sys::doubleValue(voiceTime_));
  const double c = rVoice_->getCurrentTimePlay();
  // Without a length the position is the start.
  slider_->setValue(d > 0 ? static_cast<float>(c / d) : 0.0f);
  playTimeLabel_->setText(timeText(static_cast<long>(c)));
  currentTimeLabel_->setText(timeText(static_cast<long>(d)));
}

// Looks at the names in the model, not at the disk. True also guarantees that the model is not
// null, which sliderUpClick() relies on.
bool ZQVPlayVoiceView::hasFile() const {
  if (!recordingVoiceModel_) return false;
  return !recordingVoiceModel_->voicWavFileName.empty() || !recordingVoiceModel_->voicAmrFileName.empty();
}

void ZQVPlayVoiceView::buttonImage() {
  playbutton_->setImage(ui::Image::named(recordingType_ == 4 ? "homework_33_puses_button" : "homework_33_play_button"));
}

void ZQVPlayVoiceView::becomeDelegate() {
  rVoice_->setDelegate(std::static_pointer_cast<ZQVPlayVoiceView>(shared_from_this()));
}

bool ZQVPlayVoiceView::isEngineDelegate() const { return rVoice_->isDelegate(weak_from_this()); }

void ZQVPlayVoiceView::playButtonClick() {
  if (recordingType_ == 3) {
    if (hasFile()) {
      playvoice();
    } else {
      playVoiceView_No_VoiceFile();
    }
    return;
  }
  // Pausing leaves the player and its position in the engine, so the next press can resume through
  // the short path of playvoice().
  recordingType_ = 3;
  becomeDelegate();
  rVoice_->pause_Play();
  buttonImage();
  stopTime();
}

void ZQVPlayVoiceView::startPlayVoice() {
  // Plays from the start, fetching the voice first when it is not on the phone.
  recordingType_ = 3;
  if (hasFile()) playvoice();
  else playVoiceView_No_VoiceFile();
}

void ZQVPlayVoiceView::playvoice() {
  // isDownLoading_ is true while a conversion runs; a second press must not start another one.
  if (isDownLoading_ || !recordingVoiceModel_) return;
  // A position above 0 belongs to this bar only if it is still the delegate. Then the player just
  // goes on, with no new conversion.
  if (rVoice_->getCurrentTimePlay() > 0 && isEngineDelegate()) {
    recordingType_ = 4;
    rVoice_->playAtTime_Play();
    buttonImage();
    starTimer();
    return;
  }
  // The current delegate is told before it is replaced. That may be this bar itself, whose
  // isNewPlayingEvent() sets 3 and moves the slider to 0, so recordingType_ becomes 4 afterwards.
  rVoice_->isNewPlayingEvent();
  recordingType_ = 4;
  becomeDelegate();
  // amrToWav works on the engine's own model, so this has to come first.
  copyFiles(*recordingVoiceModel_, *rVoice_->recordingPathModel());
  showActivity();
  isDownLoading_ = true;
  std::weak_ptr<ZQVPlayVoiceView> weak = std::static_pointer_cast<ZQVPlayVoiceView>(shared_from_this());
  rVoice_->amrToWav([weak] {
    auto self = weak.lock();
    if (!self) return;
    self->isDownLoading_ = false;
    self->closeActivity();
    self->rVoice_->create_play();
    // Honours a slider moved beforehand: 0.5 of a 20 s voice starts at 10 s. At 0 start_Play() is
    // used, which waits half a second.
    const double at = self->rVoice_->getDurationPlay() * static_cast<float>(self->slider_->value());
    if (at > 0) {
      self->rVoice_->playAtTime_Play(at);
    } else {
      self->rVoice_->start_Play();
    }
    self->buttonImage();
    self->starTimer();
  });
}

void ZQVPlayVoiceView::playVoiceView_No_VoiceFile() {
  // The bar is held weakly through the download and the 0.3 s wait after it, so a bar that is gone
  // by then starts nothing.
  std::weak_ptr<ZQVPlayVoiceView> weak = std::static_pointer_cast<ZQVPlayVoiceView>(shared_from_this());
  downloadVoice(std::static_pointer_cast<ui::View>(shared_from_this()), playbutton_->frame(), recordingVoiceModel_,
                [weak] {
                  sys::MainLoop::shared().postDelayed(0.3, [weak] {
                    if (auto self = weak.lock()) self->playvoice();
                  });
                });
}

// Without stopping the timer, the next tick would pull the thumb away from the finger.
void ZQVPlayVoiceView::sliderDownClick() {
  rVoice_->pause_Play();
  stopTime();
}

// Previews the time while dragging, without seeking. The player's length in whole seconds replaces
// voiceTime_ when it is not 0; otherwise voiceTime_ supplies it. With t = 40 and the slider at
// 0.25 the label reads 00'10".
void ZQVPlayVoiceView::sliderClick() {
  long t = static_cast<long>(rVoice_->getDurationPlay());
  if (t != 0) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2ld", t);
    voiceTime_ = text;
  } else {
    t = sys::intValue(voiceTime_);
  }
  const long p = static_cast<long>(static_cast<float>(t) * static_cast<float>(slider_->value()));
  playTimeLabel_->setText(timeText(p));
  currentTimeLabel_->setText(timeText(t));
}

void ZQVPlayVoiceView::sliderUpClick() {
  if (!hasFile()) {
    playVoiceView_No_VoiceFile();
    return;
  }
  recordingType_ = 4;
  // Read before the takeover, because isNewPlayingEvent() can reset the slider when this bar is
  // the delegate; it is put back below.
  const double v = slider_->value();
  if (!isEngineDelegate() || !(rVoice_->getCurrentTimePlay() > 0)) {
    rVoice_->isNewPlayingEvent();
    recordingType_ = 4;
    becomeDelegate();
    copyFiles(*recordingVoiceModel_, *rVoice_->recordingPathModel());
    // The waiting form of amrToWav, since the player is created on the next line.
    rVoice_->amrToWav();
    rVoice_->create_play();
    slider_->setValue(v);
  }
  // Whole seconds, as in the preview: half of a 12.7 s voice seeks to 6 s, not 6.35 s.
  rVoice_->playAtTime_Play(v * static_cast<double>(static_cast<long>(rVoice_->getDurationPlay())));
  buttonImage();
  starTimer();
}

// Removes no file itself. The delegate is told last, when the player, button and timer have
// already stopped.
void ZQVPlayVoiceView::delbuttonClick() {
  rVoice_->clearDelegate();
  rVoice_->stop_Play();
  recordingType_ = 3;
  buttonImage();
  stopTime();
  if (auto d = delegate()) d->delVoiceView_VoiceFile(*this);
}

void ZQVPlayVoiceView::starTimer() {
  // Several paths call this while the timer may be running; a second timer would be lost to
  // stopTime().
  if (timer_) return;
  std::weak_ptr<ZQVPlayVoiceView> weak = std::static_pointer_cast<ZQVPlayVoiceView>(shared_from_this());
  timer_ = sys::Timer::scheduled(0.1, true, [weak](sys::Timer&) {
    if (auto self = weak.lock()) self->timerSelector();
  });
}

void ZQVPlayVoiceView::stopTime() {
  if (!timer_) return;
  timer_->invalidate();
  // An empty timer_ is what lets starTimer() schedule again.
  timer_.reset();
}

void ZQVPlayVoiceView::timerSelector() {
  // Once another party is the delegate, the engine's position belongs to its voice and must not
  // appear here.
  if (!isEngineDelegate()) return;
  sliderValue();
  callIn();
}

// Checks the application state on every tick and pauses as the button does, so the voice can be
// resumed from the same position.
void ZQVPlayVoiceView::callIn() {
  if (media::ApplicationState::isActive() || recordingType_ != 4) return;
  recordingType_ = 3;
  becomeDelegate();
  rVoice_->pause_Play();
  buttonImage();
  stopTime();
}

void ZQVPlayVoiceView::showActivity() { showLoading(*this, playbutton_->frame()); }

// The engine has dropped the player before this call, so sliderValue() reads position 0 and takes
// the total from voiceTime_.
void ZQVPlayVoiceView::audioPlayerDidFinishPlaying(media::AudioPlayer&, bool) {
  recordingType_ = 3;
  sliderValue();
  buttonImage();
  stopTime();
}

void ZQVPlayVoiceView::audioPlayerDecodeErrorDidOccur(media::AudioPlayer&, const sys::Error&) {
  recordingType_ = 3;
  rVoice_->stop_Play();
  sliderValue();
  buttonImage();
  stopTime();
}

// Runs while this bar is still the delegate, just before a takeover or a close. The player is
// stopped for good, so the bar shows the start again.
void ZQVPlayVoiceView::isNewPlayingEvent() {
  recordingType_ = 3;
  rVoice_->stop_Play();
  sliderValue();
  buttonImage();
  slider_->setValue(0);
  stopTime();
}
