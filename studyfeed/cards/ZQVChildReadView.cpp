/*
 * Plays a card's voices through hooks to a shared player and shows the state with a button, a ring
 * and a countdown. A tap goes through playButtonClick(), which starts or pauses the sound and then
 * posts the resulting state; the end of the voices comes back through a callback to voicesEnded().
 * `recordingType_` decides what a tap does, and `timer_` is set only while the countdown runs.
 * ZQVChildReadView puts a caption beside the player and passes the notice id on to it.
 */
#include "studyfeed/cards/ZQVChildReadView.h"

#include "studyfeed/StudyFeedHooks.h"
#include "studyfeed/cards/FeedCardStyle.h"
#include "sys/Json.h"
#include "sys/NotificationCenter.h"
#include "sys/Text.h"
#include "sys/Timer.h"
#include "ui/Button.h"
#include "ui/Image.h"

namespace child_read_view_detail {
constexpr double kTimeLabelWidth = 50;
}

ZQVStudyDynamicPlayVoiceView::ZQVStudyDynamicPlayVoiceView(const ui::Rect& frame) : ui::View(frame) {
  timeLabel_ = feedcard::makeLabel(feedcard::font(15, 15, 14, 14), feedcard::grey(120));
  timeLabel_->setTextAlignment(ui::TextAlignment::Right);
  auto picture = ui::Image::named("homework_30_play_button");
  // Without the picture a 40 by 40 button is assumed, which makes the whole view 50 + 10 + 40 + 2
  // = 102 wide and 40 high. Of the given frame only the origin is kept.
  const ui::Size size = picture ? picture->size() : ui::Size{40, 40};
  timeLabel_->setFrame({0, 0, child_read_view_detail::kTimeLabelWidth, size.height});
  addSubview(timeLabel_);
  playButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom);
  playButton_->setImage(picture);
  playButton_->setFrame({child_read_view_detail::kTimeLabelWidth + 10, 0, size.width, size.height});
  // The handler captures a bare `this`: an owning pointer would form a cycle from view to button
  // to handler and back.
  playButton_->addAction([this](ui::Control&) { playButtonClick(); }, ui::ControlEvent::TouchUpInside);
  // The ring lies round the button while a voice plays.
  loopProgressView_ = std::make_shared<ui::View>(playButton_->frame());
  loopProgressView_->setBorderWidth(2);
  loopProgressView_->setBorderColor(feedcard::rgb(99, 163, 9));
  loopProgressView_->setCornerRadius(size.height / 2);
  // The ring lies above the button, so it must let touches through or it would catch the taps.
  loopProgressView_->setUserInteractionEnabled(false);
  loopProgressView_->setHidden(true);
  addSubview(playButton_);
  addSubview(loopProgressView_);
  setFrame({frame.x(), frame.y(), child_read_view_detail::kTimeLabelWidth + 10 + size.width + 2, size.height});
}

ZQVStudyDynamicPlayVoiceView::~ZQVStudyDynamicPlayVoiceView() {
  if (timer_) timer_->invalidate();
}

std::string ZQVStudyDynamicPlayVoiceView::timeText(const std::string& seconds) {
  // The fraction is cut off, not rounded: "59.9" shows 59\" and "75" shows 1'15\".
  const long whole = static_cast<long>(sys::doubleValue(seconds));
  if (whole < 60) return std::to_string(whole) + "\"";
  return std::to_string(whole / 60) + "'" + std::to_string(whole % 60) + "\"";
}

void ZQVStudyDynamicPlayVoiceView::setVoiceTime(const std::string& seconds) {
  voiceTime_ = seconds;
  timeLabel_->setText(timeText(seconds));
}

void ZQVStudyDynamicPlayVoiceView::buttonImage() {
  playButton_->setImage(
      ui::Image::named(recordingType_ == kPlaying ? "homework_33_stop_button" : "homework_33_play_button"));
}

void ZQVStudyDynamicPlayVoiceView::playButtonClick() {
  playedTime_ = 0;
  if (recordingType_ == kStopped) {
    startPlaying();
  } else {
    // Set before the pause hook runs, so that an end reported during the pause is ignored by
    // voicesEnded().
    recordingType_ = kStopped;
    if (const auto& pause = studyFeedHooks().pauseVoices) pause();
    buttonImage();
    stopTime();
    timeLabel_->setText(timeText(voiceTime_));
  }
  auto& center = sys::NotificationCenter::defaultCenter();
  // The state is read again because startPlaying() falls back to stopped when nothing could start;
  // such a tap posts "END_PLAY".
  if (recordingType_ == kPlaying) {
    center.post("START_PLAY", nullptr, sys::Json{{"noticeId", noticeId_}});
  } else {
    center.post("END_PLAY");
  }
}

void ZQVStudyDynamicPlayVoiceView::startPlaying() {
  recordingType_ = kPlaying;
  buttonImage();
  starTimer();
  const auto& play = studyFeedHooks().playVoices;
  std::weak_ptr<ZQVStudyDynamicPlayVoiceView> weak = self<ZQVStudyDynamicPlayVoiceView>();
  // Only the end of this run counts: a row reused for another item may still hear the end of the
  // run it started before, when this one takes the player over.
  const int run = ++playRun_;
  // The state and run number are already set here, so a callback made during play() is handled
  // correctly. An empty list, an unset hook or a refusal by the player counts as not started.
  const bool started = !voiceUrls_.empty() && play && play(voiceUrls_, [weak, run] {
    auto me = weak.lock();
    if (me && me->playRun_ == run) me->voicesEnded();
  });
  if (!started) setStopPlayStatus();
}

void ZQVStudyDynamicPlayVoiceView::voicesEnded() {
  if (recordingType_ != kPlaying) return;
  setStopPlayStatus();
  playedTime_ = 0;
  timeLabel_->setText(timeText(voiceTime_));
}

void ZQVStudyDynamicPlayVoiceView::setPlayingStatus() {
  // An already running timer makes starTimer() return before it shows the ring, so the ring is
  // shown separately below.
  starTimer();
  loopProgressView_->setHidden(false);
  recordingType_ = kPlaying;
  buttonImage();
}

void ZQVStudyDynamicPlayVoiceView::setStopPlayStatus() {
  stopTime();
  loopProgressView_->setHidden(true);
  recordingType_ = kStopped;
  buttonImage();
}

void ZQVStudyDynamicPlayVoiceView::starTimer() {
  // A second timer would advance `playedTime_` twice per tick and make the countdown run too fast.
  if (timer_) return;
  loopProgressView_->setHidden(false);
  std::weak_ptr<ZQVStudyDynamicPlayVoiceView> weak = self<ZQVStudyDynamicPlayVoiceView>();
  timer_ = sys::Timer::scheduled(0.1, true, [weak](sys::Timer&) {
    auto me = weak.lock();
    if (!me) return;
    // The time counts down what is left of the voices.
    me->playedTime_ += 0.1;
    // With a voice time of 12 and 0.5 played, 11.5 is left and the label shows 11\". At zero it
    // stays there until the stop or the end callback ends the timer.
    const double left = std::max(0.0, sys::doubleValue(me->voiceTime_) - me->playedTime_);
    me->timeLabel_->setText(timeText(sys::formatF(left)));
  });
}

void ZQVStudyDynamicPlayVoiceView::stopTime() {
  if (timer_) timer_->invalidate();
  // Cleared as well as invalidated, because starTimer() takes a set pointer for a running timer.
  timer_.reset();
}

ZQVChildReadView::ZQVChildReadView(const ui::Rect& frame) : ui::View(frame) {
  childVoiceView_ = std::make_shared<ZQVStudyDynamicPlayVoiceView>(ui::Rect{0, 0, feedcard::screenWidth() - 30, 60});
  // The player has resized itself in its constructor, so its size is read back. In a 345 by 60 row
  // a 102 by 40 player lands at x 228, y 10.
  const ui::Size size = childVoiceView_->frame().size;
  childVoiceView_->setFrame({frame.width() - size.width - 15, (frame.height() - size.height) / 2, size.width, size.height});
  addSubview(childVoiceView_);
  childReadLabel_ = feedcard::makeLabel(feedcard::font(15, 15, 14, 14), feedcard::grey(51));
  childReadLabel_->setFrame({15, 0, 150, frame.height()});
  setVoiceViewTitle("听听孩子的朗读");
  addSubview(childReadLabel_);
}

void ZQVChildReadView::setVoiceViewTitle(const std::string& title) {
  voiceViewTitle_ = title;
  childReadLabel_->setText(title);
}

void ZQVChildReadView::setNoticeId(const std::string& noticeId) {
  noticeId_ = noticeId;
  childVoiceView_->setNoticeId(noticeId);
}

void ZQVChildReadView::setButtonStyleWithNoticeId(const std::string& playingNoticeId) {
  const auto& playing = studyFeedHooks().isVoicePlaying;
  const std::string& mine = childVoiceView_->noticeId();
  // The empty test matters: a row without an id would otherwise match an empty playing id and look
  // as if it were sounding.
  if (!mine.empty() && mine == playingNoticeId && playing && playing()) {
    childVoiceView_->setPlayingStatus();
  } else {
    childVoiceView_->setStopPlayStatus();
  }
}
