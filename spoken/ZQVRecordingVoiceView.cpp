/*
 * Runs the recording sheet as a small state machine held in recordingType_. Taps, engine events
 * and a 0.1 second timer change the state, drive the recording engine and then redraw through
 * reShowSubViews, which derives picture, bar, title and progress ring from the state. The panel
 * makes itself the engine's delegate before it records or plays, and checks that it still is
 * before it resumes a playback or lets the timer refresh the display. Views have to come from
 * initType, which supplies the engine and the subviews.
 */
#include "spoken/ZQVRecordingVoiceView.h"

#include <cstdio>

#include "foundation/ZQVCustomExtra.h"
#include "media/ApplicationState.h"
#include "media/CallStatusObserver.h"
#include "spoken/ZQVPieRecordingLoopProgress.h"
#include "sys/Device.h"
#include "sys/MainLoop.h"
#include "sys/Text.h"
#include "sys/Timer.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/Label.h"
#include "ui/Window.h"

namespace recording_voice_view_detail {
constexpr double kSheetHeight = 240;
constexpr double kBarHeight = 49;

std::string clockText(long minutes, long seconds) {
  char text[48];
  std::snprintf(text, sizeof text, "%.2ld:%.2ld", minutes, seconds);
  return text;
}
}  // namespace recording_voice_view_detail

std::shared_ptr<ZQVRecordingVoiceView> ZQVRecordingVoiceView::initType(int type) {
  auto view = std::make_shared<ZQVRecordingVoiceView>(
      ui::Rect{0, 0, sys::Device::screenWidth(), sys::Device::screenHeight()});
  view->recordTimeOut_ = 15;
  view->recordingType_ = type;
  view->rVoice_ = ZQVRecordingVoice::synchronizationRecordingVoice();
  // Cannot move into the constructor: createView calls shared_from_this, which needs a shared_ptr
  // that already owns the view.
  view->createView();
  return view;
}

ZQVRecordingVoiceView::~ZQVRecordingVoiceView() {
  // The timer's callback holds the view only weakly, so the view can end while the timer is still
  // scheduled; it has to be cancelled here.
  if (timer_) timer_->invalidate();
}

void ZQVRecordingVoiceView::closeRecoringVoice() { ZQVRecordingVoice::closeRecoringVoice(); }

void ZQVRecordingVoiceView::createView() {
  using namespace recording_voice_view_detail;
  const double w = frame().width(), h = frame().height();
  setBackgroundColor(ui::Color::black().withAlpha(0.4));
  // The sheet starts 20 points below the lower edge, out of sight, until slideSheet moves it up.
  bgView_ = std::make_shared<ui::View>(ui::Rect{0, h + 20, w, kSheetHeight});
  bgView_->setBackgroundColor(ui::Color::rgb256(250, 250, 250));
  addSubview(bgView_);

  auto picture = ui::Image::named("homework_recording_100_button");
  const ui::Size size = picture ? picture->size() : ui::Size{100, 100};
  const ui::Rect buttonFrame{(w - size.width) / 2, (kSheetHeight - size.height) / 2, size.width, size.height};
  // The ring is 2 points larger than the button on every side and is added first, so it lies
  // beneath it. With the 100 point fallback size the button starts at y = (240 - 100) / 2 = 70 and
  // the ring at 68, 104 points high.
  loopProgressView_ = std::make_shared<ZQVPieRecordingLoopProgress>(
      ui::Rect{buttonFrame.x() - 2, buttonFrame.y() - 2, size.width + 4, size.height + 4});
  loopProgressView_->setHidden(true);
  bgView_->addSubview(loopProgressView_);

  auto self = std::static_pointer_cast<ZQVRecordingVoiceView>(shared_from_this());
  button_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
  button_->setFrame(buttonFrame);
  button_->setBackgroundImage(picture);
  button_->setTitleColor(ui::Color::white());
  button_->titleLabel()->setFont(ui::Font::systemFont(ZQVCustomExtra::layoutiphone6plus(21, 21, 20, 20)));
  button_->addTarget(self, &ZQVRecordingVoiceView::buttonclick, ui::ControlEvent::TouchUpInside);
  bgView_->addSubview(button_);

  titleLabel_ = std::make_shared<ui::Label>(ui::Rect{0, buttonFrame.y() - 18 - 20, w, 20});
  titleLabel_->setTextColor(ui::Color::rgb256(120, 120, 120));
  titleLabel_->setFont(ui::Font::systemFont(ZQVCustomExtra::layoutiphone6plus(14, 14, 13, 13)));
  titleLabel_->setTextAlignment(ui::TextAlignment::Center);
  titleLabel_->setText("点击录制语音");
  bgView_->addSubview(titleLabel_);

  botView_ = std::make_shared<ui::View>(ui::Rect{0, kSheetHeight - kBarHeight, w, kBarHeight});
  botView_->setBackgroundColor(ui::Color::rgb256(166, 166, 166));
  bgView_->addSubview(botView_);
  // Three buttons and two gaps of half a point fill the width, and the grey bar shows through the
  // gaps as dividing lines. For w = 376 a third is 125, the buttons start at 0, 125.5 and 251, and
  // the last ends at 376.
  const double third = (w - 1) / 3;
  auto barButton = [&](const char* title, double x, void (ZQVRecordingVoiceView::*action)()) {
    auto b = ui::Button::buttonWithType(ui::ButtonType::Custom);
    b->setFrame({x, 0.5, third, kBarHeight - 0.5});
    b->setBackgroundColor(ui::Color::white());
    b->setTitle(title);
    b->setTitleColor(ui::Color::rgb256(99, 163, 9));
    b->titleLabel()->setFont(ui::Font::systemFont(ZQVCustomExtra::layoutiphone6plus(15, 15, 14, 14)));
    b->addTarget(self, action, ui::ControlEvent::TouchUpInside);
    botView_->addSubview(b);
    return b;
  };
  reRecordingButton_ = barButton("重录", third + 0.5, &ZQVRecordingVoiceView::reRecordingButtonClick);
  saveButton_ = barButton("保存", 2 * (third + 0.5), &ZQVRecordingVoiceView::saveButtonClick);
  cancelButton_ = barButton("取消", 0, &ZQVRecordingVoiceView::cancelButtonClick);  // on top: in state 0 it covers the bar
}

void ZQVRecordingVoiceView::becomeDelegate() {
  rVoice_->setDelegate(std::static_pointer_cast<ZQVRecordingVoiceView>(shared_from_this()));
}

bool ZQVRecordingVoiceView::isEngineDelegate() const { return rVoice_->isDelegate(weak_from_this()); }

// On a view 667 points high the sheet goes to y = 427 when shown and to 687 when hidden. The
// animation holds it weakly and does nothing if it is gone.
void ZQVRecordingVoiceView::slideSheet(bool up) {
  std::weak_ptr<ui::View> sheet = bgView_;
  const double y = up ? frame().height() - recording_voice_view_detail::kSheetHeight : frame().height() + 20;
  ui::View::animateWithDuration(0.3, [sheet, y] {
    if (auto s = sheet.lock()) s->setFrame({s->frame().x(), y, s->frame().width(), s->frame().height()});
  });
}

// The new-playing event goes out before the delegate changes. The state and both paths are reset
// before the redraw; clearing the paths only makes the engine's record forget the files, it
// deletes none.
void ZQVRecordingVoiceView::showRecording() {
  rVoice_->isNewPlayingEvent();
  becomeDelegate();
  slideSheet(true);
  if (auto window = ui::Window::keyWindow()) window->addSubview(std::static_pointer_cast<ui::View>(shared_from_this()));
  recordingType_ = 0;
  rVoice_->recordingPathModel()->voicWavPath.clear();
  rVoice_->recordingPathModel()->voicAmrPath.clear();
  reShowSubViews();
  callCenter_ = media::CallStatusObserver::create();
  callCenter_->registerObserver();
}

void ZQVRecordingVoiceView::showRecordingModel(const std::shared_ptr<ZQVRecordingVoiceModel>& voice) {
  rVoice_->isNewPlayingEvent();
  becomeDelegate();
  slideSheet(true);
  if (auto window = ui::Window::keyWindow()) window->addSubview(std::static_pointer_cast<ui::View>(shared_from_this()));
  auto& current = *rVoice_->recordingPathModel();
  // Copying from an empty record clears the file fields of the engine's record. With a voice, only
  // its URL is then filled in, so the first tap on play finds no local path and starts the
  // download.
  copyFiles(ZQVRecordingVoiceModel{}, current);
  if (voice) {
    recordingType_ = 3;
    current.url = voice->url;
    recordingVoiceModel_ = voice;
    voiceTime_ = static_cast<double>(sys::intValue(voice->voiceTime));
  } else {
    recordingType_ = 0;
    current.url.clear();
    if (recordingVoiceModel_) {
      // The kept record is emptied in place, so everyone holding the same pointer sees it empty,
      // including a delegate that kept the last saved record.
      copyFiles(ZQVRecordingVoiceModel{}, *recordingVoiceModel_);
      recordingVoiceModel_->url.clear();
    }
  }
  reShowSubViews();
  callCenter_ = media::CallStatusObserver::create();
  callCenter_->registerObserver();
}

void ZQVRecordingVoiceView::hideRecording() {
  slideSheet(false);
  std::weak_ptr<ui::View> weak = std::static_pointer_cast<ui::View>(shared_from_this());
  // The wait is longer than the 0.3 second slide, so the sheet has left the screen before the view
  // is removed.
  sys::MainLoop::shared().postDelayed(0.4, [weak] {
    if (auto self = weak.lock()) self->removeFromSuperview();
  });
}

// --- Display ---

void ZQVRecordingVoiceView::reShowSubViews() {
  const char* picture = "homework_recording_100_button";
  if (recordingType_ == 1 || recordingType_ == 4) picture = "homework_recording_stop_100_button";
  if (recordingType_ == 3) picture = "homework_play_100_button";
  button_->setBackgroundImage(ui::Image::named(picture));
  button_->setTitle(recordingType_ == 2 ? "继续录" : "");
  botView_->setHidden(recordingType_ == 1);
  const double w = botView_->frame().width();
  const double third = (w - 1) / 3;
  cancelButton_->setFrame({0, 0.5, recordingType_ == 0 ? w : third, cancelButton_->frame().height()});
  // May come back into reShowSubViews once: at the time limit titleText moves the state from 1 to
  // 3 and redraws. In state 3 the limit is not checked again, so the nesting ends there.
  titleText();
  recordingLoopProgressShow();
}

void ZQVRecordingVoiceView::titleText() {
  using namespace recording_voice_view_detail;
  if (recordingType_ == 0) {
    titleLabel_->setText("点击录制语音");
    return;
  }
  if (recordingType_ == 1 || recordingType_ == 2) {
    long seconds = static_cast<long>(rVoice_->currentTime_Record());
    // When the recorder reads less than one second, the length remembered in voiceTime_ is shown
    // instead. 75.9 seconds with a limit of 15 minutes reads "01:15/15:00".
    if (seconds == 0) seconds = static_cast<long>(voiceTime_);
    titleLabel_->setText(clockText(seconds / 60, seconds % 60) + "/" + std::to_string(limitMinutes()) + ":00");
    // The limit is enforced from here, so it takes effect only while the title is being refreshed,
    // normally by the timer.
    if (recordingType_ == 1) stopRecording15minute();
    return;
  }
  if (rVoice_->avPlayer()) {
    const auto position = static_cast<long>(rVoice_->getCurrentTimePlay());
    const auto duration = static_cast<long>(rVoice_->getDurationPlay());
    titleLabel_->setText(clockText(position / 60, position % 60) + "/" + clockText(duration / 60, duration % 60));
    return;
  }
  long seconds = static_cast<long>(rVoice_->currentTime_Record());
  if (seconds == 0) seconds = static_cast<long>(voiceTime_);
  // With 10 seconds remembered, a recorder reading of 12 is accepted and 13 becomes 0. The result
  // replaces voiceTime_, so later redraws start from it.
  if (static_cast<double>(seconds) > voiceTime_ + 2) seconds = 0;  // a recorder that is not this panel's
  voiceTime_ = static_cast<double>(seconds);
  titleLabel_->setText("00:00/" + clockText(seconds / 60, seconds % 60));
}

void ZQVRecordingVoiceView::stopRecording15minute() {
  const std::int64_t limit = limitMinutes();
  // The limit is in minutes, the recorder counts seconds: 15 minutes end the recording at 900
  // seconds.
  if (static_cast<std::int64_t>(rVoice_->currentTime_Record()) < limit * 60) return;
  recordingType_ = 3;
  becomeDelegate();
  // The length is read while the recorder still runs, before stop_Recorde ends it. The state is
  // already 3, so the redraw below cannot enter this method again.
  voiceTime_ = rVoice_->currentTime_Record();
  rVoice_->stop_Recorde();
  stopTime();
  reShowSubViews();
  // The alert captures only the limit, so it appears even if the panel has gone by then.
  sys::MainLoop::shared().postDelayed(0.1, [limit] {
    auto alert = std::make_shared<ui::AlertView>(
        "友情提醒", "最多只能录制" + std::to_string(limit) + "分钟的音频，录音已结束。",
        std::weak_ptr<ui::AlertViewDelegate>(), "我知道了", std::vector<std::string>{});
    alert->show();
  });
}

void ZQVRecordingVoiceView::recordingLoopProgressShow() {
  const double duration = rVoice_->avPlayer() ? rVoice_->getDurationPlay() : 0.0;
  // A duration of 0 hides the ring, which also keeps the division below from dividing by zero.
  if ((recordingType_ == 3 || recordingType_ == 4) && duration > 0) {
    const double position = rVoice_->getCurrentTimePlay();
    // The ring runs one second ahead of the player: 4 of 10 seconds gives (4 + 1) / 10 = 0.5.
    // Position 0 is excepted so that an unstarted voice shows an empty ring.
    loopProgressView_->setProgress(position == 0 ? 0.0 : (position + 1) / duration);
    loopProgressView_->setHidden(false);
  } else {
    loopProgressView_->setProgress(0);
    loopProgressView_->setHidden(true);
  }
}

// --- Taps ---

void ZQVRecordingVoiceView::buttonclick() {
  switch (recordingType_) {
    case 0:
      recordingType_ = 1;
      becomeDelegate();
      // Type 1 takes start_Recorde; all other values, including the default 0, take the CAF
      // recorder.
      if (recordVoiceType_ == 1) {
        rVoice_->start_Recorde();
      } else {
        rVoice_->start_Recorde_CAF();
      }
      starTimer();
      break;
    case 2:
      recordingType_ = 1;
      becomeDelegate();
      rVoice_->recorde_Recorde();
      starTimer();
      break;
    case 1:
      recordingType_ = 3;
      becomeDelegate();
      voiceTime_ = rVoice_->currentTime_Record();
      rVoice_->stop_Recorde();
      stopTime();
      break;
    case 3: {
      recordingType_ = 4;
      // A position above 0 is a paused playback, but it is this panel's own only while it is still
      // the delegate. Otherwise playback starts anew from the local file, or by download if the
      // engine's record has no path.
      if (rVoice_->getCurrentTimePlay() > 0 && isEngineDelegate()) {
        rVoice_->playAtTime_Play();
      } else {
        becomeDelegate();
        const auto& current = *rVoice_->recordingPathModel();
        if (!current.voicWavPath.empty() || !current.voicAmrPath.empty()) {
          playvoice();
        } else {
          playVoiceView_No_VoiceFile();
        }
      }
      starTimer();
      break;
    }
    case 4:
      recordingType_ = 3;
      becomeDelegate();
      rVoice_->pause_Play();
      stopTime();
      break;
    default:
      break;
  }
  reShowSubViews();
}

// Resumes this panel's paused playback or converts and plays the voice from the engine's record.
// Reached from the button and, after a download, from playVoiceView_No_VoiceFile; while a download
// runs it does nothing.
void ZQVRecordingVoiceView::playvoice() {
  if (isDownLoading_) return;
  if (rVoice_->getCurrentTimePlay() > 0 && isEngineDelegate()) {
    recordingType_ = 4;
    rVoice_->playAtTime_Play();
    reShowSubViews();
    starTimer();
    return;
  }
  rVoice_->isNewPlayingEvent();
  // Set after the event above, because this panel's own handler for that event puts state 4 back
  // to 3.
  recordingType_ = 4;
  becomeDelegate();
  std::weak_ptr<ZQVRecordingVoiceView> weak = std::static_pointer_cast<ZQVRecordingVoiceView>(shared_from_this());
  convertAndPlay(std::static_pointer_cast<ui::View>(shared_from_this()), *bgView_, button_->frame(), *rVoice_, [weak] {
    if (auto self = weak.lock()) {
      self->starTimer();
      self->reShowSubViews();
    }
  });
}

void ZQVRecordingVoiceView::playVoiceView_No_VoiceFile() {
  if (isDownLoading_ || rVoice_->recordingPathModel()->url.empty()) return;
  std::weak_ptr<ZQVRecordingVoiceView> weak = std::static_pointer_cast<ZQVRecordingVoiceView>(shared_from_this());
  downloadVoice(bgView_, button_->frame(), recordingVoiceModel_, [weak] {
    auto self = weak.lock();
    if (!self || !self->recordingVoiceModel_) return;
    // The engine gets its own copy, so clearing the engine's paths on a later show does not touch
    // recordingVoiceModel_.
    self->rVoice_->setRecordingPathModel(std::make_shared<ZQVRecordingVoiceModel>(*self->recordingVoiceModel_));
    sys::MainLoop::shared().postDelayed(0.3, [weak] {
      if (auto again = weak.lock()) again->playvoice();
    });
  });
}

// --- Watch timer ---

void ZQVRecordingVoiceView::starTimer() {
  // A timer that already runs is kept, so repeated calls never lead to two timers. The callback
  // holds the panel weakly, as the panel owns the timer.
  if (timer_) return;
  std::weak_ptr<ZQVRecordingVoiceView> weak = std::static_pointer_cast<ZQVRecordingVoiceView>(shared_from_this());
  timer_ = sys::Timer::scheduled(0.1, true, [weak](sys::Timer&) {
    if (auto self = weak.lock()) self->timerSelector();
  });
}

void ZQVRecordingVoiceView::stopTime() {
  if (!timer_) return;
  timer_->invalidate();
  // Resetting the pointer matters as much as cancelling: starTimer refuses to start while timer_
  // is set.
  timer_.reset();
}

void ZQVRecordingVoiceView::timerSelector() {
  // When another delegate has the engine, its times are not this panel's, so the display stays as
  // it was.
  if (!isEngineDelegate()) return;
  callIn();
  titleText();
  recordingLoopProgressShow();
}

// Checked on each tick, hence only while the timer runs. A call or an inactive app turns 1 into 2
// and 4 into 3 and stops the timer. Nothing continues by itself afterwards; the next tap on the
// button does that.
void ZQVRecordingVoiceView::callIn() {
  const bool ringing = callCenter_ && callCenter_->isIncoming();
  if (ringing || !media::ApplicationState::isActive()) {
    if (recordingType_ == 1) {
      recordingType_ = 2;
      becomeDelegate();
      voiceTime_ = rVoice_->currentTime_Record();
      rVoice_->pause_Recorde();
      stopTime();
    } else if (recordingType_ == 4) {
      recordingType_ = 3;
      becomeDelegate();
      rVoice_->pause_Play();
      stopTime();
    }
  }
  reShowSubViews();
}

// --- Bottom bar ---

void ZQVRecordingVoiceView::deleteFilesWithoutUrl() {
  // A record with a URL can belong to a voice on the server and keeps its files. Only a purely
  // local recording is deleted.
  if (!rVoice_->recordingPathModel()->url.empty()) return;
  rVoice_->deleteWavFile();
  rVoice_->deleteAmrFile();
}

void ZQVRecordingVoiceView::reRecordingButtonClick() {
  deleteFilesWithoutUrl();
  // State 0 comes before stop_Recorde, so the end-of-recording event is ignored instead of
  // bringing back state 3.
  recordingType_ = 0;
  rVoice_->stop_Play();
  rVoice_->stop_Recorde();
  voiceTime_ = 0;
  reShowSubViews();
  stopTime();
}

void ZQVRecordingVoiceView::saveButtonClick() {
  // A paused recording is finished first, so that its file is complete before it is measured.
  if (rVoice_->recorder()) rVoice_->stop_Recorde();
  // The player is started and paused at once just to learn the length of the finished file, which
  // replaces the recorder's count.
  rVoice_->create_play();
  rVoice_->start_Play();
  rVoice_->pause_Play();
  voiceTime_ = rVoice_->getDurationPlay();
  auto saved = std::make_shared<ZQVRecordingVoiceModel>();
  saved->voiceTime = sys::formatF(voiceTime_);
  saved->voicWavPath = rVoice_->recordingPathModel()->voicWavPath;
  saved->voicWavFileName = rVoice_->recordingPathModel()->voicWavFileName;
  // Panel and delegate share this one record. It carries no URL, only the WAV file and its length
  // as text.
  recordingVoiceModel_ = saved;
  rVoice_->stop_Play();
  rVoice_->stop_Recorde();
  // Called after both stops but before the reset, so the delegate can still read the length from
  // voiceTime().
  if (auto d = delegate()) d->recordingVoiceView(*this, saved);
  recordingType_ = 0;
  stopTime();
  hideRecording();
  reShowSubViews();
  voiceTime_ = 0;
}

void ZQVRecordingVoiceView::cancelButtonClick() {
  // Only the pointer is dropped; a record that its owner passed in to be played stays unchanged.
  recordingVoiceModel_.reset();
  deleteFilesWithoutUrl();
  rVoice_->stop_Recorde();
  rVoice_->stop_Play();
  recordingType_ = 0;
  stopTime();
  hideRecording();
  reShowSubViews();
  voiceTime_ = 0;
  // The observer is released here; the next show creates a new one.
  if (callCenter_) callCenter_->unregister();
  callCenter_.reset();
}

// --- Engine events ---

void ZQVRecordingVoiceView::audioRecorderDidFinishRecording(media::AudioRecorder&, bool) {
  // The end of a recording this panel has already let go of ("重录", "取消", "保存", or another party
  // taking the engine) leaves it empty: there is nothing to play.
  if (recordingType_ == 0) return;
  recordingType_ = 3;
  reShowSubViews();
  stopTime();
}

void ZQVRecordingVoiceView::audioRecorderEncodeErrorDidOccur(media::AudioRecorder&, const sys::Error&) {
  // Set before stop_Recorde, so an end event caused by that stop finds state 0 and is ignored.
  recordingType_ = 0;
  rVoice_->stop_Recorde();
  reShowSubViews();
  stopTime();
}

void ZQVRecordingVoiceView::audioPlayerDidFinishPlaying(media::AudioPlayer&, bool) {
  // The voice is kept, so the next tap on the button plays it again.
  recordingType_ = 3;
  reShowSubViews();
  stopTime();
}

void ZQVRecordingVoiceView::audioPlayerDecodeErrorDidOccur(media::AudioPlayer&, const sys::Error&) {
  recordingType_ = 3;
  rVoice_->stop_Play();
  reShowSubViews();
  stopTime();
}

void ZQVRecordingVoiceView::isNewPlayingEvent() {
  // An empty panel or a running recording goes to 0, while a paused recording, a stopped voice and
  // a playing one go to 3 and stay playable. The state is set before the stops, so the end of a
  // dropped recording is ignored.
  recordingType_ = recordingType_ <= 1 ? 0 : 3;
  rVoice_->stop_Play();
  rVoice_->stop_Recorde();
  reShowSubViews();
  stopTime();
}
