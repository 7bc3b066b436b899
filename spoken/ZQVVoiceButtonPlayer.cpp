/*
 * Builds and drives the parts shared by the compact voice players: label, button, ring, refresh
 * timer and access to the one engine. A subclass calls build once the view is owned by a
 * shared_ptr, then supplies the tap and tick handlers. The engine serves one delegate at a time,
 * so a player takes that role before playing and checks it before trusting the engine's position.
 * recordingType_ selects the button picture; the timer is started and stopped separately.
 */
#include "spoken/ZQVVoiceButtonPlayer.h"

#include "foundation/ZQVCustomExtra.h"
#include "foundation/ZQVCustomExtraUI.h"
#include "spoken/ZQVPieRecordingLoopProgress.h"
#include "sys/Timer.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/Label.h"

namespace voice_button_player_detail {
ui::Font labelFont() { return ui::Font::systemFont(ZQVCustomExtra::layoutiphone6plus(15, 15, 14, 14)); }
ui::Color grey() { return ui::Color::rgb256(120, 120, 120); }
}  // namespace voice_button_player_detail

ZQVVoiceButtonPlayer::ZQVVoiceButtonPlayer(const ui::Rect& frame) : ui::View(frame) {}

ZQVVoiceButtonPlayer::~ZQVVoiceButtonPlayer() {
  // Another player may have taken the engine over, and its delegate must stay. weak_from_this is
  // used because shared_from_this would throw once the last owner is gone.
  if (rVoice_ && rVoice_->isDelegate(weak_from_this())) rVoice_->clearDelegate();
  if (timer_) timer_->invalidate();
}

std::string ZQVVoiceButtonPlayer::timeText(long seconds) {
  if (seconds < 60) return std::to_string(seconds) + "\"";
  // Minutes are not carried into hours: 3600 gives 60'0".
  return std::to_string(seconds / 60) + "'" + std::to_string(seconds % 60) + "\"";
}

ui::AttributedString ZQVVoiceButtonPlayer::elapsedText(long elapsed, long total, bool showElapsed) {
  using namespace voice_button_player_detail;
  ui::AttributedString text;
  const auto font = labelFont();
  if (showElapsed) {
    text.append({.text = timeText(elapsed), .font = font, .color = ui::Color::rgb256(99, 163, 9)});
    text.append({.text = "/", .font = font, .color = grey()});
  }
  text.append({.text = timeText(total), .font = font, .color = grey()});
  text.alignment = ui::TextAlignment::Right;
  return text;
}

// Cannot be done in the constructor, because the button's target needs shared_from_this.
void ZQVVoiceButtonPlayer::build() {
  using namespace voice_button_player_detail;
  recordingType_ = 3;
  rVoice_ = ZQVRecordingVoice::synchronizationRecordingVoice();
  setBackgroundColor(ui::Color::white());

  // A sample with two digits in every place sets a fixed label width, so the button does not shift
  // as the time changes. It stays visible until setLabel replaces it.
  const std::string first = "00'00\"/00'00\"";
  const auto font = labelFont();
  const double labelWidth = ZQVCustomExtraUI::adjustWithFont(font, first, {100, 20}).width + 3;
  timeLabel_ = std::make_shared<ui::Label>(ui::Rect{0, 0, labelWidth, frame().height()});
  timeLabel_->setTextAlignment(ui::TextAlignment::Right);
  timeLabel_->setFont(font);
  timeLabel_->setTextColor(grey());
  timeLabel_->setText(first);
  addSubview(timeLabel_);

  auto picture = ui::Image::named("homework_30_play_button");
  // This picture fixes the button's size; buttonImage later swaps pictures without touching the
  // frame. If it cannot be loaded, 30 by 30 is used.
  const ui::Size size = picture ? picture->size() : ui::Size{30, 30};
  playbutton_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
  playbutton_->setImage(picture);
  playbutton_->setFrame({labelWidth + 10, (frame().height() - size.height) / 2, size.width, size.height});
  playbutton_->addTarget(std::static_pointer_cast<ZQVVoiceButtonPlayer>(shared_from_this()),
                         &ZQVVoiceButtonPlayer::playButtonClick, ui::ControlEvent::TouchUpInside);

  // The view shrinks to its content: a label of 80 and a button of 30 give 80 + 10 + 30 + 2 = 122.
  // Its height becomes the picture's, so the label and the button are placed again from the top.
  setFrame({frame().x(), frame().y(), playbutton_->frame().maxX() + 2, size.height});
  timeLabel_->setFrame({0, 0, labelWidth, size.height});
  playbutton_->setFrame({labelWidth + 10, 0, size.width, size.height});

  const auto& b = playbutton_->frame();
  // The ring reaches 2 points beyond the button on each side, and the 2 added to the view's width
  // leave room for it on the right.
  loopProgressView_ = std::make_shared<ZQVPieRecordingLoopProgress>(
      ui::Rect{b.x() - 2, b.y() - 2, b.width() + 4, b.height() + 4});
  loopProgressView_->setHidden(true);
  loopProgressView_->setProgress(0);
  // Added before the button so that it lies behind it.
  addSubview(loopProgressView_);
  addSubview(playbutton_);
  isDownLoading_ = false;
}

void ZQVVoiceButtonPlayer::buttonImage() {
  playbutton_->setImage(ui::Image::named(recordingType_ == 4 ? "homework_33_stop_button" : "homework_33_play_button"));
}

void ZQVVoiceButtonPlayer::starTimer() {
  // Keeps a single timer however often playing is started or resumed. The closure holds the view
  // weakly, so a running timer does not keep it alive.
  if (timer_) return;
  std::weak_ptr<ZQVVoiceButtonPlayer> weak = std::static_pointer_cast<ZQVVoiceButtonPlayer>(shared_from_this());
  timer_ = sys::Timer::scheduled(0.1, true, [weak](sys::Timer&) {
    if (auto self = weak.lock()) self->timerSelector();
  });
}

void ZQVVoiceButtonPlayer::stopTime() {
  if (!timer_) return;
  timer_->invalidate();
  // Without the reset, starTimer would take the dead timer for a running one and never start
  // another.
  timer_.reset();
}

void ZQVVoiceButtonPlayer::showLoading() { ZQVVoiceLoading::showLoading(*this, playbutton_->frame()); }

bool ZQVVoiceButtonPlayer::isEngineDelegate() const { return rVoice_ && rVoice_->isDelegate(weak_from_this()); }

void ZQVVoiceButtonPlayer::becomeDelegate() {
  rVoice_->setDelegate(std::static_pointer_cast<ZQVVoiceButtonPlayer>(shared_from_this()));
}

void ZQVVoiceButtonPlayer::adoptEngineWhenFree() {
  // Any delegate counts, this view included, so an engine in use is never taken from another
  // player.
  if (rVoice_ && rVoice_->delegate()) return;
  rVoice_ = ZQVRecordingVoice::synchronizationRecordingVoice();
  becomeDelegate();
}

void ZQVVoiceButtonPlayer::showRingAt(double progress) {
  loopProgressView_->setProgress(progress);
  loopProgressView_->setHidden(false);
}

void ZQVVoiceButtonPlayer::hideRing() {
  loopProgressView_->setProgress(0);
  loopProgressView_->setHidden(true);
}

void ZQVVoiceButtonPlayer::setLabel(long elapsed, long total, bool showElapsed) {
  timeLabel_->setAttributedText(elapsedText(elapsed, total, showElapsed));
}
