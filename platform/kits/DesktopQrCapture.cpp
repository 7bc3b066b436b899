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

// While the session runs, asks for a picture and hands its codes over; a moment after each
// answer (a picture read, one with no code, the dialog cancelled) it asks again, as a camera keeps
// looking until the scanner stops. The pause leaves the screen free to be left meanwhile.
void askForPicture(FileChooser chooser, std::shared_ptr<DesktopQrCapture::State> state, unsigned session,
                   std::shared_ptr<sys::DispatchQueue> deliverOn, QrCapture::CodesHandler handler) {
  if (!state->current(session)) return;
  auto answered = [chooser, state, session, deliverOn, handler] {
    sys::mainQueue().after(DesktopQrCapture::kAskAgainAfter, [chooser, state, session, deliverOn, handler] {
      askForPicture(chooser, state, session, deliverOn, handler);
    });
  };
  unsigned ask;
  {
    std::lock_guard lock(state->mutex);
    state->asking = ask = ++state->asks;
  }
  auto withdraw = chooser(FileChoice{DesktopQrCapture::kChooseTitle, false},
                          [state, session, ask, deliverOn, handler, answered](std::vector<std::filesystem::path> files) {
                            state->answered(ask);
                            if (!state->current(session)) return;
                            if (files.empty()) return answered();
                            deliverOn->async([state, session, file = files.front(), handler, answered] {
                              if (!state->current(session)) return;
                              auto codes = decodeQrCodes(file);
                              if (!codes.empty() && handler && state->current(session)) handler(codes);
                              answered();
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
  askForPicture(chooser_, state, session, deliverOn, handler);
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

}  // namespace kits
