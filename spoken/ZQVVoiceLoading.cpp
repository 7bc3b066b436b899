/*
 * Shows the loading picture and holds the busy flag around two asynchronous jobs: fetching a voice
 * and making it playable. Both set the flag and picture first, undo them when the job ends, and
 * then run the caller's closure, so that closure finds the view free. The callbacks use `this`
 * directly and therefore depend on `host` being the view that contains this object.
 */
#include "spoken/ZQVVoiceLoading.h"

#include <optional>

#include "foundation/ZQVLoadingAnimationImageView.h"
#include "spoken/ZQVDownLoadVoice.h"
#include "spoken/ZQVRecordingVoice.h"
#include "spoken/ZQVRecordingVoiceModel.h"
#include "ui/Image.h"

ZQVVoiceLoading::~ZQVVoiceLoading() {
  // The picture may still be turning if the view goes during a job.
  if (loadingImage_) loadingImage_->setIsStopAnimation(true);
}

void ZQVVoiceLoading::showLoading(ui::View& host, const ui::Rect& over) {
  if (loadingImage_) return;
  loadingImage_ = std::make_shared<ZQVLoadingAnimationImageView>(over);
  loadingImage_->setImage(ui::Image::named("voice_palyer_img_loading"));
  host.addSubview(loadingImage_);
  loadingImage_->startAnimation();
}

void ZQVVoiceLoading::removeLoading() {
  if (!loadingImage_) return;
  loadingImage_->setIsStopAnimation(true);
  loadingImage_->removeFromSuperview();
  loadingImage_.reset();
}

void ZQVVoiceLoading::downloadVoice(const std::shared_ptr<ui::View>& host, const ui::Rect& over,
                                    std::shared_ptr<ZQVRecordingVoiceModel>& record, std::function<void()> then) {
  if (isDownLoading_ || !record || record->url.empty()) return;
  isDownLoading_ = true;
  showLoading(*host, over);
  std::weak_ptr<ui::View> weak = host;
  // Points into the view itself, so it may be used only after settle has found the host alive.
  auto* slot = &record;
  // Whatever the outcome: the picture goes and the view is free again.
  auto settle = [weak, this] {
    if (!weak.lock()) return false;
    removeLoading();
    isDownLoading_ = false;
    return true;
  };
  ZQVDownLoadVoice::downLoadVoiceAction(
      [settle, slot, then](const std::optional<ZQVRecordingVoiceModel>& got) {
        if (!settle()) return;
        // Without a result the old record stays, and `then` still runs; on an error it does not.
        if (got) *slot = std::make_shared<ZQVRecordingVoiceModel>(*got);
        if (then) then();
      },
      [settle](const std::optional<sys::Error>&) { settle(); }, nullptr, *record);
}

// Does not test the busy flag itself; the caller has to, as ZQVUIPlayButtonView::playvoice does.
void ZQVVoiceLoading::convertAndPlay(const std::shared_ptr<ui::View>& host, ui::View& pictureParent,
                                     const ui::Rect& over, ZQVRecordingVoice& engine, std::function<void()> then) {
  showLoading(pictureParent, over);
  isDownLoading_ = true;
  std::weak_ptr<ui::View> weak = host;
  // Held by the closure, so the engine lasts until the conversion reports back.
  auto voice = engine.shared_from_this();
  engine.amrToWav([weak, this, voice, then] {
    if (!weak.lock()) return;
    isDownLoading_ = false;
    removeLoading();
    voice->create_play();
    voice->start_Play();
    if (then) then();
  });
}

// The URL is not copied, so the engine's current voice has to be recognised by its file names.
void ZQVVoiceLoading::copyFiles(const ZQVRecordingVoiceModel& from, ZQVRecordingVoiceModel& to) {
  to.voicWavFileName = from.voicWavFileName;
  to.voicAmrFileName = from.voicAmrFileName;
  to.voicWavPath = from.voicWavPath;
  to.voicAmrPath = from.voicAmrPath;
}
