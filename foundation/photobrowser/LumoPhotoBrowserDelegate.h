#pragma once
#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "foundation/photobrowser/LumoPhoto.h"

class LumoCaptionView;
class LumoPhotoBrowser;

// The photo browser's data source and listener. Every operation is optional: one that is not
// overridden counts as not answered (nothing, or false for "handled").
class LumoPhotoBrowserDelegate {
 public:
  virtual ~LumoPhotoBrowserDelegate() = default;
  virtual std::optional<std::size_t> numberOfPhotosInPhotoBrowser(LumoPhotoBrowser& browser) { return std::nullopt; }
  virtual std::optional<LumoPhotoPtr> photoBrowserPhotoAtIndex(LumoPhotoBrowser& browser, std::size_t index) {
    return std::nullopt;
  }
  // Thumbnails for the grid; a delegate that answers them says so here, otherwise the grid is off.
  virtual bool answersThumbPhotos() const { return false; }
  virtual std::optional<LumoPhotoPtr> photoBrowserThumbPhotoAtIndex(LumoPhotoBrowser& browser, std::size_t index) {
    return std::nullopt;
  }
  virtual std::optional<std::shared_ptr<LumoCaptionView>> photoBrowserCaptionViewForPhotoAtIndex(
      LumoPhotoBrowser& browser, std::size_t index) {
    return std::nullopt;
  }
  virtual std::optional<std::string> photoBrowserTitleForPhotoAtIndex(LumoPhotoBrowser& browser, std::size_t index) {
    return std::nullopt;
  }
  virtual void photoBrowserDidDisplayPhotoAtIndex(LumoPhotoBrowser& browser, std::size_t index) {}
  // True: handled here, the browser offers no activity sheet.
  virtual bool photoBrowserActionButtonPressedForPhotoAtIndex(LumoPhotoBrowser& browser, std::size_t index) {
    return false;
  }
  virtual std::optional<bool> photoBrowserIsPhotoSelectedAtIndex(LumoPhotoBrowser& browser, std::size_t index) {
    return std::nullopt;
  }
  virtual void photoBrowserPhotoAtIndexSelectedChanged(LumoPhotoBrowser& browser, std::size_t index, bool selected) {}
  // True: handled here, the browser does not dismiss itself.
  virtual bool photoBrowserDidFinishModalPresentation(LumoPhotoBrowser& browser) { return false; }
  virtual void photoBrowserRightBarClick() {}
};
