#pragma once
#include <cstdint>
#include <functional>
#include <memory>

#include "kits/FileChooser.h"
#include "kits/ImagePicker.h"

namespace kits {

class FrameSource;
class LocalImagePicker;

// The desktop program's picker: the album is a file dialog, the camera takes a frame from the
// webcam (or, without one, opens the same dialog titled for the camera). What the user chose goes
// the way a configured picture goes in the local picker (the editor's square crop included), and
// saved pictures land in the same album folder.
class DesktopImagePicker final : public ImagePicker {
 public:
  static constexpr const char* kAlbumTitle = "选择照片";
  static constexpr const char* kCameraTitle = "拍照（选择一张照片代替）";
  static constexpr const char* kVideoTitle = "选择视频";
  // Frames the webcam shows before one is taken, so that its exposure has settled.
  static constexpr int kSettleFrames = 10;
  // Seconds to wait for the webcam's frames before falling back to the dialog.
  static constexpr double kWebcamTimeout = 5.0;

  // `webcam` may be null.
  DesktopImagePicker(std::shared_ptr<FrameSource> webcam, FileChooser chooser);
  ~DesktopImagePicker() override;

  bool isSourceTypeAvailable(PickerSource source) override;
  void pick(PickerSource source, bool allowsEditing, PickHandler completion) override;
  void pickMultiple(int maximum, MultiPickHandler completion) override;
  // The film album is the same dialog, filtered to films.
  void pickVideo(VideoPickHandler completion) override;
  void saveImageToPhotosAlbum(const std::string& bytes, SaveHandler completion) override;
  // Stops the webcam when it is taking a picture, or takes down the file dialog. Pictures and films
  // alike: one pick shows at a time, and a new one closes the last as cancelled.
  void dismiss() override;
  bool isPresenting() const override;

 private:
  // The pick showing (on the main loop): its number, its handler and how to stop its webcam or take
  // down its dialog.
  struct Showing {
    std::uint64_t number = 0;  // 0: none
    std::uint64_t last = 0;
    PickHandler pick;
    MultiPickHandler multi;
    VideoPickHandler video;
    std::function<void()> stopCamera;
    WithdrawChoice withdrawDialog;
  };
  // Makes a pick the one showing (closing any other); returns its number. One handler is set.
  std::uint64_t show(PickHandler pick, MultiPickHandler multi, VideoPickHandler video = nullptr);
  // The answer of the pick numbered `number`: it closes that pick and reaches the handler kept in
  // `slot`, only while that pick still shows.
  template <class Handler>
  Handler answerWhileShowing(std::uint64_t number, Handler Showing::*slot) const;
  // Opens the file dialog for the pick showing.
  void ask(const FileChoice& choice, std::function<void(std::vector<std::filesystem::path> files)> done);
  void pickFile(const char* title, bool allowsEditing, PickHandler completion);
  void takeFrame(bool allowsEditing, PickHandler completion);

  std::shared_ptr<FrameSource> webcam_;
  FileChooser chooser_;
  std::shared_ptr<LocalImagePicker> local_;
  std::shared_ptr<Showing> showing_ = std::make_shared<Showing>();
};

}  // namespace kits
