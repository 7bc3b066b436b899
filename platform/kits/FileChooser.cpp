#include "kits/FileChooser.h"

#include <memory>

#include "sys/DispatchQueue.h"

namespace kits {

FileChooser pictureFileDialog(media::PictureDialog dialog) {
  return [dialog](const FileChoice& choice, std::function<void(std::vector<std::filesystem::path>)> done) {
    // Set and read on the main loop: an answer still on its way when the question is withdrawn is dropped.
    auto withdrawn = std::make_shared<bool>(false);
    auto answer = [done, withdrawn](std::vector<std::filesystem::path> files) {
      sys::mainQueue().async([done, withdrawn, files = std::move(files)] {
        if (done && !*withdrawn) done(files);
      });
    };
    media::PictureDialog::result_type close;
    if (dialog) close = dialog(choice.title, choice.multiple, choice.videos, answer);
    else answer({});
    return WithdrawChoice([withdrawn, close] {
      *withdrawn = true;
      if (close) close();
    });
  };
}

}  // namespace kits
