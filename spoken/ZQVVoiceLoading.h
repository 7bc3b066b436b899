#pragma once
#include <functional>
#include <memory>
#include <optional>

#include "spoken/ZQVRecordingVoiceModel.h"
#include "ui/Geometry.h"

namespace ui {
class View;
}
class ZQVLoadingAnimationImageView;
class ZQVRecordingVoice;

// The busy state of a voice view: the flag that keeps a second download or conversion from
// starting, the spinning loading picture over the button, and the download of a missing voice.
class ZQVVoiceLoading {
 public:
  bool isDownLoading() const { return isDownLoading_; }
  const std::shared_ptr<ZQVLoadingAnimationImageView>& loadingImage() const { return loadingImage_; }

 protected:
  ~ZQVVoiceLoading();
  // Made only when none is shown.
  void showLoading(ui::View& host, const ui::Rect& over);
  void removeLoading();
  // Fetches the voice of `record` (a member of this view) with the downloader, unless busy or
  // without a URL. Busy with the picture shown meanwhile; either way the picture goes and the flag
  // clears on the main queue. A success replaces `record` with the downloaded one and runs `then`.
  // Nothing runs once `host` (the view that is this object) has gone.
  void downloadVoice(const std::shared_ptr<ui::View>& host, const ui::Rect& over,
                     std::shared_ptr<ZQVRecordingVoiceModel>& record, std::function<void()> then);
  // Busy with the picture shown while `engine` makes its current voice playable; then the picture
  // goes, a paused player is made and asked to start (the sound begins half a second later), and
  // `then` runs. Nothing once `host` has gone.
  void convertAndPlay(const std::shared_ptr<ui::View>& host, ui::View& pictureParent, const ui::Rect& over,
                      ZQVRecordingVoice& engine, std::function<void()> then);
  // The voice's four names and paths into the engine's current record.
  static void copyFiles(const ZQVRecordingVoiceModel& from, ZQVRecordingVoiceModel& to);

  bool isDownLoading_ = false;
  std::shared_ptr<ZQVLoadingAnimationImageView> loadingImage_;
};
