/*
 * Builds the overlay shown during a voice recording and keeps its level picture moving. A press
 * starts a repeating timer whose ticks read the device manager's level and choose a picture;
 * either kind of release, or the view's end, stops it. Dragging in or out changes the hint alone,
 * so the meter runs on while the finger is off the button.
 */
#include "messaging/IMRecordView.h"

#include <cstdio>

#include "messaging/IMCDDeviceManager.h"
#include "sys/Timer.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

namespace record_view_detail {

constexpr const char* kSlideUpHint = " 手指上滑，取消发送 ";
constexpr const char* kReleaseHint = " 松开手指，取消发送 ";

}  // namespace record_view_detail

std::shared_ptr<IMRecordView> IMRecordView::create(const ui::Rect& frame) { return std::make_shared<IMRecordView>(frame); }

IMRecordView::IMRecordView(const ui::Rect& frame) : ui::View(frame) {
  const double w = frame.size.width, h = frame.size.height;
  auto background = std::make_shared<ui::View>(ui::Rect{0, 0, w, h});
  background->setBackgroundColor(ui::Color::gray());
  background->setCornerRadius(5);
  background->setClipsToBounds(true);
  background->setAlpha(0.6);
  addSubview(background);

  recordAnimationView_ = std::make_shared<ui::ImageView>(ui::Rect{10, 0, w - 20, h - 10});
  recordAnimationView_->setImage(ui::Image::named("VoiceSearchFeedback001"));
  addSubview(recordAnimationView_);

  textLabel_ = std::make_shared<ui::Label>(ui::Rect{5, h - 30, w - 10, 25});
  textLabel_->setText(record_view_detail::kSlideUpHint);
  textLabel_->setTextAlignment(ui::TextAlignment::Center);
  textLabel_->setBackgroundColor(ui::Color::clear());
  textLabel_->setFont(ui::Font::systemFont(13));
  textLabel_->setTextColor(ui::Color::white());
  textLabel_->setCornerRadius(5);
  textLabel_->setClipsToBounds(true);
  addSubview(textLabel_);
}

IMRecordView::~IMRecordView() { stopTimer(); }

// Zero or less gives picture 1 and anything above 0.90 gives 20. Between them the last 0.05 step
// passed decides: 0.12 is over 0.05 and 0.10 but not 0.15, so k ends at 2 and the picture is 4. A
// level up to 0.05 stays at 2, and 0.90 itself gives 19.
std::string IMRecordView::voiceImageNameForLevel(double level) {
  int number = 1;
  if (level > 0.90) {
    number = 20;
  } else if (level > 0) {
    number = 2;
    for (int k = 1; k <= 17; ++k) {
      if (level > 0.05 * k) number = k + 2;
    }
  }
  char name[32];
  std::snprintf(name, sizeof name, "VoiceSearchFeedback%03d", number);
  return name;
}

void IMRecordView::recordButtonTouchDown() {
  textLabel_->setText(record_view_detail::kSlideUpHint);
  textLabel_->setBackgroundColor(ui::Color::clear());
  // A second press without a release would otherwise leave the earlier timer running beside the
  // new one.
  stopTimer();
  // shared_from_this needs the view to be owned by a shared_ptr already, as create() arranges. The
  // timer holds it weakly, so a running meter doesn't keep a discarded overlay alive.
  std::weak_ptr<IMRecordView> weak = std::static_pointer_cast<IMRecordView>(shared_from_this());
  timer_ = sys::Timer::scheduled(0.05, true, [weak](sys::Timer&) {
    if (auto self = weak.lock()) self->setVoiceImage();
  });
}

// The hint stays as the last drag left it; the next touch down resets it.
void IMRecordView::recordButtonTouchUpInside() { stopTimer(); }
void IMRecordView::recordButtonTouchUpOutside() { stopTimer(); }

void IMRecordView::recordButtonDragInside() {
  textLabel_->setText(record_view_detail::kSlideUpHint);
  textLabel_->setBackgroundColor(ui::Color::clear());
}

void IMRecordView::recordButtonDragOutside() {
  textLabel_->setText(record_view_detail::kReleaseHint);
  textLabel_->setBackgroundColor(ui::Color::red());
}

void IMRecordView::setVoiceImage() {
  recordAnimationView_->setImage(ui::Image::named("VoiceSearchFeedback001"));
  const double level = IMCDDeviceManager::sharedInstance()->imPeekRecorderVoiceMeter();
  recordAnimationView_->setImage(ui::Image::named(voiceImageNameForLevel(level)));
}

bool IMRecordView::isMetering() const { return timer_ && timer_->isValid(); }

// May be called with no timer running. Dropping the pointer also makes isMetering() false.
void IMRecordView::stopTimer() {
  if (timer_) timer_->invalidate();
  timer_.reset();
}
