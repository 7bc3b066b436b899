#pragma once
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "PhotoBrowserFixture.h"
#include "foundation/photobrowser/LumoPhotoBrowser.h"
#include "foundation/photobrowser/LumoPhotoBrowserDelegate.h"
#include "ui/NavigationController.h"
#include "ui/ViewController.h"

// A delegate over a list of photos that records what the browser told it.
class PhotoSource : public LumoPhotoBrowserDelegate {
 public:
  std::vector<LumoPhotoPtr> photos;
  bool thumbs = false;
  int photoRequests = 0;
  std::vector<std::size_t> displayed;
  std::vector<std::pair<std::size_t, bool>> selectionChanges;
  std::map<std::size_t, bool> selected;
  int finished = 0;
  bool answersFinish = false;

  std::optional<std::size_t> numberOfPhotosInPhotoBrowser(LumoPhotoBrowser&) override { return photos.size(); }
  std::optional<LumoPhotoPtr> photoBrowserPhotoAtIndex(LumoPhotoBrowser&, std::size_t index) override {
    ++photoRequests;
    return index < photos.size() ? photos[index] : nullptr;
  }
  bool answersThumbPhotos() const override { return thumbs; }
  std::optional<LumoPhotoPtr> photoBrowserThumbPhotoAtIndex(LumoPhotoBrowser&, std::size_t index) override {
    return index < photos.size() ? photos[index] : nullptr;
  }
  void photoBrowserDidDisplayPhotoAtIndex(LumoPhotoBrowser&, std::size_t index) override { displayed.push_back(index); }
  std::optional<bool> photoBrowserIsPhotoSelectedAtIndex(LumoPhotoBrowser&, std::size_t index) override {
    return selected[index];
  }
  void photoBrowserPhotoAtIndexSelectedChanged(LumoPhotoBrowser&, std::size_t index, bool isSelected) override {
    selectionChanges.emplace_back(index, isSelected);
    selected[index] = isSelected;
  }
  bool photoBrowserDidFinishModalPresentation(LumoPhotoBrowser&) override {
    ++finished;
    return answersFinish;
  }
};

// Opens browsers the way the app does: as the root of a navigation controller presented over a screen.
class BrowserFixture : public PhotoBrowserFixture {
 protected:
  BrowserFixture();
  std::shared_ptr<ui::NavigationController> open(const std::shared_ptr<LumoPhotoBrowser>& browser,
                                                 bool reload = true);
  // A finger flick on the paging area towards the next (or previous) page, then the settling.
  void flick(LumoPhotoBrowser& browser, bool forward = true);
  std::vector<LumoPhotoPtr> images(std::size_t count, ui::Size size = {300, 200});

  std::shared_ptr<ui::ViewController> host;
  std::shared_ptr<PhotoSource> source = std::make_shared<PhotoSource>();
};
