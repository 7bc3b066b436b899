#pragma once
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <cstdint>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "sys/Error.h"

namespace kits {

enum class PickerSource { PhotoLibrary = 0, Camera = 1, SavedPhotosAlbum = 2 };

// A picture the user chose or took: its encoded bytes and the file they came from or were kept in.
struct PickedImage {
  std::string path;
  std::string bytes;
  int width = 0;
  int height = 0;
  bool edited = false;
};

// A film the user chose: the file it is in, as chosen (not converted).
struct PickedVideo {
  std::string path;
};

// The system's picture picker (album or camera, one picture or several) and the saved-photos album.
// Completions arrive on the main loop.
class ImagePicker {
 public:
  // Nothing when the user cancelled.
  using PickHandler = std::function<void(const std::optional<PickedImage>& image)>;
  using MultiPickHandler = std::function<void(const std::vector<PickedImage>& images)>;
  using SaveHandler = std::function<void(const std::optional<sys::Error>& error)>;
  // Nothing when the user cancelled.
  using VideoPickHandler = std::function<void(const std::optional<PickedVideo>& video)>;

  virtual ~ImagePicker() = default;
  static std::shared_ptr<ImagePicker> shared();
  static void setShared(std::shared_ptr<ImagePicker> picker);

  virtual bool isSourceTypeAvailable(PickerSource source) = 0;
  // With editing on, the picture comes back cropped to the square in its middle.
  virtual void pick(PickerSource source, bool allowsEditing, PickHandler completion) = 0;
  // Several pictures from the album; never more than `maximum`.
  virtual void pickMultiple(int maximum, MultiPickHandler completion) = 0;
  // One film from the album.
  virtual void pickVideo(VideoPickHandler completion) = 0;
  // Adds encoded picture bytes to the saved-photos album.
  virtual void saveImageToPhotosAlbum(const std::string& bytes, SaveHandler completion) = 0;
  // Closes the picker that is showing, if any: its pick answers as cancelled, and nothing the user
  // chose in it afterwards arrives.
  virtual void dismiss() = 0;
  // Whether a picker is showing: from a pick until its answer or a dismiss.
  virtual bool isPresenting() const = 0;
};

// Picks from configured picture files; the album is a folder of the sandbox that survives a wipe
// of the app's data, as the phone's album does.
class LocalImagePicker final : public ImagePicker {
 public:
  static std::filesystem::path albumFolder();
  // Pictures in the album, oldest first.
  static std::vector<std::filesystem::path> albumPictures();

  void setSourceAvailable(PickerSource source, bool available);
  // The pictures the user chooses, one per pick, in order; when none is left the user cancels.
  void setChoices(std::vector<std::filesystem::path> files);
  // The pictures the user ticks in the multi-picker.
  void setMultiSelection(std::vector<std::filesystem::path> files);
  // The films the user chooses, one per pick, in order; when none is left the user cancels.
  void setVideoChoices(std::vector<std::filesystem::path> files);

  bool isSourceTypeAvailable(PickerSource source) override;
  void pick(PickerSource source, bool allowsEditing, PickHandler completion) override;
  void pickMultiple(int maximum, MultiPickHandler completion) override;
  void pickVideo(VideoPickHandler completion) override;
  void saveImageToPhotosAlbum(const std::string& bytes, SaveHandler completion) override;
  void dismiss() override;
  bool isPresenting() const override;

 private:
  // A picker shows from a pick until its answer arrives on the main loop; a dismiss before then
  // turns the answer into a cancel. Shared with the answers still on their way.
  struct Showing {
    std::mutex mutex;
    std::set<std::uint64_t> open;  // the picks showing, by number
    std::uint64_t last = 0;
    std::uint64_t present();
    // Whether the pick still showed; it shows no more.
    bool close(std::uint64_t number);
  };

  mutable std::mutex mutex_;
  std::shared_ptr<Showing> showing_ = std::make_shared<Showing>();
  std::map<PickerSource, bool> available_;
  std::vector<std::filesystem::path> choices_;
  std::vector<std::filesystem::path> multiSelection_;
  std::vector<std::filesystem::path> videoChoices_;
};

}  // namespace kits
