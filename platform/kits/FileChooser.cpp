#include "kits/FileChooser.h"

#include "sys/DispatchQueue.h"

namespace kits {

FileChooser pictureFileDialog(media::PictureDialog dialog) {
  return [dialog](const FileChoice& choice, std::function<void(std::vector<std::filesystem::path>)> done) {
    auto answer = [done](std::vector<std::filesystem::path> files) {
      sys::mainQueue().async([done, files = std::move(files)] {
        if (done) done(files);
      });
    };
    if (!dialog) {
      answer({});
      return;
    }
    dialog(choice.title, choice.multiple, choice.videos, answer);
  };
}

}  // namespace kits
