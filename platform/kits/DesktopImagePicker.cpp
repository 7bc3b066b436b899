/*
 * Lets the user pick pictures and films through a file dialog or a webcam frame, and passes the
 * chosen files to a local picker that produces the answer. A pick is first registered in a shared
 * showing state under a fresh number, then its dialog or camera starts, and its answer comes back
 * through a wrapper that checks that number. Dismissing clears the number, stops whatever is open
 * and answers the kept handler as cancelled. The showing state has no lock, so its users must stay
 * on the main loop.
 */
#include "kits/DesktopImagePicker.h"

#include <utility>

#include "kits/KitIds.h"
#include "kits/Webcam.h"
#include "sys/DispatchQueue.h"
#include "sys/MainLoop.h"
#include "sys/Sandbox.h"

namespace kits {

DesktopImagePicker::DesktopImagePicker(std::shared_ptr<FrameSource> webcam, FileChooser chooser)
    : webcam_(std::move(webcam)), chooser_(std::move(chooser)), local_(std::make_shared<LocalImagePicker>()) {}

DesktopImagePicker::~DesktopImagePicker() = default;

// The returned handler holds the showing state, not the picker, so it can still be called once the
// picker is gone. If pick 1 was dismissed and pick 2 now shows, a late answer for 1 finds number 2
// and is dropped.
template <class Handler>
Handler DesktopImagePicker::answerWhileShowing(std::uint64_t number, Handler Showing::*slot) const {
  return [showing = showing_, number, slot](const auto& answer) {
    if (showing->number != number) return;
    // The pick is closed and its handler taken out before that handler runs, so the handler may
    // start another pick without having its state wiped here.
    showing->number = 0;
    showing->stopCamera = nullptr;
    showing->withdrawDialog = nullptr;
    auto handler = std::exchange(showing.get()->*slot, nullptr);
    if (handler) handler(answer);
  };
}

// The camera is always there: the webcam, or the dialog standing in for it.
bool DesktopImagePicker::isSourceTypeAvailable(PickerSource) { return true; }

void DesktopImagePicker::pick(PickerSource source, bool allowsEditing, PickHandler completion) {
  // The handler is kept here, so that a dismiss can answer it; the pick's own answer goes to it
  // only while this pick still shows.
  PickHandler answer = answerWhileShowing(show(std::move(completion), nullptr), &Showing::pick);
  if (source == PickerSource::Camera && webcam_) {
    takeFrame(allowsEditing, std::move(answer));
    return;
  }
  pickFile(source == PickerSource::Camera ? kCameraTitle : kAlbumTitle, allowsEditing, std::move(answer));
}

std::uint64_t DesktopImagePicker::show(PickHandler pick, MultiPickHandler multi, VideoPickHandler video) {
  // One picker at a time: one still showing closes as cancelled.
  dismiss();
  // The counter is not reset by a dismiss, so a late answer cannot match a newer pick.
  showing_->number = ++showing_->last;
  showing_->pick = std::move(pick);
  showing_->multi = std::move(multi);
  showing_->video = std::move(video);
  return showing_->number;
}

void DesktopImagePicker::dismiss() {
  if (!showing_->number) return;
  // Cleared first: an answer set off by stopping the camera or withdrawing the dialog then finds
  // no pick showing, and the handler hears only the cancel below.
  showing_->number = 0;
  if (auto stop = std::move(showing_->stopCamera)) stop();
  showing_->stopCamera = nullptr;
  if (auto withdraw = std::move(showing_->withdrawDialog)) withdraw();
  showing_->withdrawDialog = nullptr;
  auto pick = std::move(showing_->pick);
  auto multi = std::move(showing_->multi);
  auto video = std::move(showing_->video);
  showing_->pick = nullptr;
  showing_->multi = nullptr;
  showing_->video = nullptr;
  // Posted rather than called, because show() dismisses before it fills in the new pick, and an
  // old handler run here could start a pick of its own in between.
  sys::mainQueue().async([pick, multi, video] {
    if (pick) pick(std::nullopt);
    if (multi) multi({});
    if (video) video(std::nullopt);
  });
}

bool DesktopImagePicker::isPresenting() const { return showing_->number != 0; }

void DesktopImagePicker::ask(const FileChoice& choice, std::function<void(std::vector<std::filesystem::path>)> done) {
  // Read before the chooser runs, since an immediate answer may close this pick and even start
  // another, which must not be given this dialog's withdrawal.
  const std::uint64_t number = showing_->number;
  auto withdraw = chooser_(choice, std::move(done));
  // Kept while the pick still shows (an answer may have come at once).
  if (number && showing_->number == number) showing_->withdrawDialog = std::move(withdraw);
}

void DesktopImagePicker::pickFile(const char* title, bool allowsEditing, PickHandler completion) {
  if (!chooser_) {
    sys::mainQueue().async([completion] {
      if (completion) completion(std::nullopt);
    });
    return;
  }
  std::weak_ptr<LocalImagePicker> weak = local_;
  ask(FileChoice{title, false}, [weak, allowsEditing, completion](std::vector<std::filesystem::path> files) {
    auto local = weak.lock();
    if (!local || files.empty()) {
      if (completion) completion(std::nullopt);
      return;
    }
    // The chosen file becomes the local picker's only choice, so its pick returns that file, with
    // editing applied there when allowed.
    local->setChoices({files.front()});
    local->pick(PickerSource::PhotoLibrary, allowsEditing, completion);
  });
}

// The frame handler, the timeout and a dismiss compete to end the taking; whichever sets the
// shared done flag first wins, and the others then do nothing.
void DesktopImagePicker::takeFrame(bool allowsEditing, PickHandler completion) {
  struct Taking {
    int frames = 0;
    bool done = false;
    sys::TaskId timeout = 0;
  };
  auto taking = std::make_shared<Taking>();
  std::weak_ptr<LocalImagePicker> weakLocal = local_;
  // Held weakly, so that the handler given to the camera does not itself keep the camera alive.
  std::weak_ptr<FrameSource> weakCamera = webcam_;
  auto fallBack = [this, allowsEditing, completion, weakLocal] {
    // The picker lives as long as the program; the local picker tells whether it still does.
    if (weakLocal.lock()) pickFile(kCameraTitle, allowsEditing, completion);
  };
  const bool started = webcam_->start([taking, weakLocal, weakCamera, allowsEditing, completion](const CameraFrame& frame) {
    // With kSettleFrames at 10, frames one to nine are dropped and the tenth is taken; frames
    // still arriving before the posted stop are ignored.
    if (taking->done || ++taking->frames < kSettleFrames) return;
    taking->done = true;
    sys::MainLoop::shared().cancel(taking->timeout);
    // Stopped after this frame's delivery has returned.
    sys::MainLoop::shared().post([weakCamera] {
      if (auto camera = weakCamera.lock()) camera->stop();
    });
    auto local = weakLocal.lock();
    std::error_code ignored;
    std::filesystem::create_directories(sys::Sandbox::tmp(), ignored);
    // A random name keeps one picture from overwriting another. If the frame cannot be written,
    // the pick is answered as cancelled.
    const auto file = sys::Sandbox::tmp() / ("camera-" + randomId() + ".jpg");
    if (!local || !writeFrameAsJpeg(frame, file)) {
      sys::mainQueue().async([completion] {
        if (completion) completion(std::nullopt);
      });
      return;
    }
    local->setChoices({file});
    local->pick(PickerSource::Camera, allowsEditing, completion);
  });
  if (!started) {
    fallBack();
    return;
  }
  // After a fallback to the dialog this stays set but does nothing, because done is already true;
  // the dialog's own withdrawal is what a dismiss then needs.
  showing_->stopCamera = [taking, weakCamera] {
    if (taking->done) return;
    taking->done = true;
    sys::MainLoop::shared().cancel(taking->timeout);
    if (auto camera = weakCamera.lock()) camera->stop();
  };
  // Counted from the camera's start, not from its first frame, so a camera that starts but
  // delivers too few frames also ends at the dialog.
  taking->timeout = sys::MainLoop::shared().postDelayed(kWebcamTimeout, [taking, weakCamera, fallBack] {
    if (taking->done) return;
    taking->done = true;
    if (auto camera = weakCamera.lock()) camera->stop();
    fallBack();
  });
}

void DesktopImagePicker::pickMultiple(int maximum, MultiPickHandler completion) {
  if (!chooser_) {
    sys::mainQueue().async([completion] {
      if (completion) completion({});
    });
    return;
  }
  MultiPickHandler answer = answerWhileShowing(show(nullptr, std::move(completion)), &Showing::multi);
  std::weak_ptr<LocalImagePicker> weak = local_;
  ask(FileChoice{kAlbumTitle, true}, [weak, maximum, completion = std::move(answer)](std::vector<std::filesystem::path> files) {
    auto local = weak.lock();
    if (!local) {
      if (completion) completion({});
      return;
    }
    // Unlike the single picks, an empty choice is not answered here: it goes to the local picker
    // as an empty selection, along with the maximum.
    local->setMultiSelection(std::move(files));
    local->pickMultiple(maximum, completion);
  });
}

void DesktopImagePicker::pickVideo(VideoPickHandler completion) {
  if (!chooser_) {
    sys::mainQueue().async([completion] {
      if (completion) completion(std::nullopt);
    });
    return;
  }
  VideoPickHandler answer = answerWhileShowing(show(nullptr, nullptr, std::move(completion)), &Showing::video);
  std::weak_ptr<LocalImagePicker> weak = local_;
  ask(FileChoice{kVideoTitle, false, true}, [weak, completion = std::move(answer)](std::vector<std::filesystem::path> files) {
    auto local = weak.lock();
    if (!local || files.empty()) {
      if (completion) completion(std::nullopt);
      return;
    }
    local->setVideoChoices({files.front()});
    local->pickVideo(completion);
  });
}

void DesktopImagePicker::saveImageToPhotosAlbum(const std::string& bytes, SaveHandler completion) {
  local_->saveImageToPhotosAlbum(bytes, std::move(completion));
}

}  // namespace kits
