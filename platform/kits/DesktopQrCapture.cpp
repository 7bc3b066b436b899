#include "kits/DesktopQrCapture.h"

#include <filesystem>
#include <mutex>
#include <utility>
#include <vector>

#include "kits/Webcam.h"
#include "sys/DispatchQueue.h"
#include "sys/MainLoop.h"

namespace kits {

struct DesktopQrCapture::State {
  std::mutex mutex;
  bool running = false;
  unsigned session = 0;
  bool reading = false;  // a frame is being decoded; later ones are skipped until it is done
  int frames = 0;
  unsigned asks = 0;
  unsigned asking = 0;     // the ask whose dialog is open; 0: none
  WithdrawChoice withdraw;  // takes that dialog down
  // The session asks for pictures (no webcam), with what a tap on the scanner asks with.
  bool choosing = false;
  std::shared_ptr<sys::DispatchQueue> deliverOn;
  QrCapture::CodesHandler handler;
  unsigned waits = 0;  // the pause before the next ask that still counts; a tap asking at once voids it
  // A picture's codes were handed over and nothing has been asked since: the session started
  // next (once the parent has answered what they raised) pauses before it asks.
  bool pauseOwed = false;

  // The ask numbered `ask` has been answered: its dialog is no longer open.
  void answered(unsigned ask) {
    std::lock_guard lock(mutex);
    if (asking != ask) return;
    asking = 0;
    withdraw = nullptr;
  }

  bool current(unsigned s) {
    std::lock_guard lock(mutex);
    return running && session == s;
  }
};

namespace {

void askLater(FileChooser chooser, std::shared_ptr<DesktopQrCapture::State> state, unsigned session);

// While the session runs and no dialog of it is open, asks for a picture and hands its codes over.
// A picture read, it asks again after a pause that leaves the screen free to be left meanwhile; a
// cancel asks nothing more.
void askForPicture(FileChooser chooser, std::shared_ptr<DesktopQrCapture::State> state, unsigned session) {
  unsigned ask;
  std::shared_ptr<sys::DispatchQueue> deliverOn;
  QrCapture::CodesHandler handler;
  {
    std::lock_guard lock(state->mutex);
    if (!state->running || state->session != session || state->asking != 0) return;
    state->asking = ask = ++state->asks;
    state->pauseOwed = false;
    deliverOn = state->deliverOn;
    handler = state->handler;
  }
  auto withdraw = chooser(
      FileChoice{DesktopQrCapture::kChooseTitle, false},
      [chooser, state, session, ask, deliverOn, handler](std::vector<std::filesystem::path> files) {
        state->answered(ask);
        if (!state->current(session) || files.empty()) return;
        deliverOn->async([chooser, state, session, file = files.front(), handler] {
          if (!state->current(session)) return;
          auto codes = decodeQrCodes(file);
          if (!codes.empty() && handler && state->current(session)) {
            {
              std::lock_guard lock(state->mutex);
              state->pauseOwed = true;
            }
            handler(codes);
          }
          askLater(chooser, state, session);
        });
      });
  {
    std::lock_guard lock(state->mutex);
    // Still open: kept for the stop to take down, unless the stop came while it was being opened.
    if (state->asking != ask) return;
    if (state->running && state->session == session) {
      state->withdraw = std::move(withdraw);
      return;
    }
    state->asking = 0;
  }
  if (withdraw) withdraw();
}

// Asks for a picture kAskAgainAfter from now, unless the session has ended or a tap asked first.
void askLater(FileChooser chooser, std::shared_ptr<DesktopQrCapture::State> state, unsigned session) {
  unsigned wait;
  {
    std::lock_guard lock(state->mutex);
    wait = ++state->waits;
  }
  sys::mainQueue().after(DesktopQrCapture::kAskAgainAfter, [chooser, state, session, wait] {
    {
      std::lock_guard lock(state->mutex);
      if (state->waits != wait) return;
    }
    askForPicture(chooser, state, session);
  });
}

// Takes down the dialog open for `state`, if any, on the main loop: nobody is left to answer it.
void withdrawDialog(const std::shared_ptr<DesktopQrCapture::State>& state) {
  WithdrawChoice withdraw;
  {
    std::lock_guard lock(state->mutex);
    withdraw = std::exchange(state->withdraw, nullptr);
  }
  if (!withdraw) return;
  if (sys::isMainThread()) withdraw();
  else sys::mainQueue().async(std::move(withdraw));
}

}  // namespace

DesktopQrCapture::DesktopQrCapture(std::shared_ptr<FrameSource> webcam, FileChooser chooser)
    : webcam_(std::move(webcam)), chooser_(std::move(chooser)), d_(std::make_shared<State>()) {}

DesktopQrCapture::~DesktopQrCapture() { stopRunning(); }

std::optional<sys::Error> DesktopQrCapture::startRunning(std::shared_ptr<sys::DispatchQueue> queue,
                                                         CodesHandler handler) {
  // Without a reader the webcam would run for nothing.
  if (auto missing = qrReaderMissing()) return missing;
  unsigned session;
  {
    std::lock_guard lock(d_->mutex);
    d_->running = true;
    d_->reading = false;
    d_->frames = 0;
    d_->choosing = false;
    // A dialog of an earlier session was taken down with it.
    d_->asking = 0;
    session = ++d_->session;
  }
  auto deliverOn = queue ? queue : sys::DispatchQueue::serial("QrCaptureQueue");
  auto state = d_;
  if (webcam_ && webcam_->start([state, session, deliverOn, handler](const CameraFrame& frame) {
        {
          std::lock_guard lock(state->mutex);
          if (!state->running || state->session != session || state->reading) return;
          if (state->frames++ % kFrameStride != 0) return;
          state->reading = true;
        }
        deliverOn->async([state, session, frame, handler] {
          auto codes = decodeQrCodes(frame);
          {
            std::lock_guard lock(state->mutex);
            state->reading = false;
          }
          if (!codes.empty() && handler && state->current(session)) handler(codes);
        });
      })) {
    return std::nullopt;
  }
  if (!chooser_) {
    stopRunning();
    return sys::Error{"AVFoundationErrorDomain", -11814,
                      {{sys::Error::kLocalizedDescriptionKey, "No camera to capture with"}}};
  }
  bool pause;
  {
    std::lock_guard lock(d_->mutex);
    d_->choosing = true;
    d_->deliverOn = deliverOn;
    d_->handler = handler;
    pause = std::exchange(d_->pauseOwed, false);
  }
  if (pause) askLater(chooser_, state, session);
  else askForPicture(chooser_, state, session);
  return std::nullopt;
}

void DesktopQrCapture::stopRunning() {
  {
    std::lock_guard lock(d_->mutex);
    if (!d_->running) return;
    d_->running = false;
  }
  if (webcam_) webcam_->stop();
  withdrawDialog(d_);
}

bool DesktopQrCapture::isRunning() const {
  std::lock_guard lock(d_->mutex);
  return d_->running;
}

std::string DesktopQrCapture::hint() const {
  std::lock_guard lock(d_->mutex);
  return d_->running && d_->choosing ? kTapHint : "";
}

void DesktopQrCapture::lookAgain() {
  unsigned session;
  {
    std::lock_guard lock(d_->mutex);
    if (!d_->running || !d_->choosing) return;
    session = d_->session;
    // The pause under way is over.
    ++d_->waits;
  }
  askForPicture(chooser_, d_, session);
}

}  // namespace kits
