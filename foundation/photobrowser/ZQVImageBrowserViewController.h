#pragma once
#include <memory>
#include <string>
#include <vector>

#include "foundation/BaseViewController.h"
#include "foundation/photobrowser/ZQVBorwserImagesView.h"

class ZQVImageBrowserViewControllerDelegate {
 public:
  virtual ~ZQVImageBrowserViewControllerDelegate() = default;
  // The picture at `index` (counted before the deletion) was deleted.
  virtual void imageBrowserViewControllerDelete(long index) {}
};

// The app's own full-screen picture viewer: pages sideways through pictures (in memory, web URLs,
// local paths or the app's picture names) under the counter title "2/3", zooms by double tap,
// hides the bars on a single tap (or goes back, when so set) and can delete the current picture.
// Pushed onto a navigation stack by its opener.
class ZQVImageBrowserViewController : public BaseViewController, public ZQVBorwserImagesViewDelegate {
 public:
  ZQVImageBrowserViewController();
  ~ZQVImageBrowserViewController() override;

  std::vector<ZQVImageObject>& images() { return images_; }
  void setImages(std::vector<ZQVImageObject> images) { images_ = std::move(images); }
  long item() const { return item_; }
  void setItem(long item) { item_ = item; }
  bool isDeleteImage() const { return isDeleteImage_; }
  void setIsDeleteImage(bool on) { isDeleteImage_ = on; }
  bool isSignalTapBack() const { return isSignalTapBack_; }
  void setIsSignalTapBack(bool on) { isSignalTapBack_ = on; }
  bool navigationBarHidden() const { return navigationBarHidden_; }
  void setNavigationBarHidden(bool hidden) { navigationBarHidden_ = hidden; }
  bool isAcross() const { return isAcross_; }
  void setIsAcross(bool on) { isAcross_ = on; }
  std::shared_ptr<ZQVImageBrowserViewControllerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<ZQVImageBrowserViewControllerDelegate>& d) { delegate_ = d; }
  const std::shared_ptr<ZQVBorwserImagesView>& imagesView() const { return imagesView_; }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void setTheNavTabBar();
  void viewFrameRect();
  void creationImagesView();
  void setImagesViewFrame(const ui::Rect& frame);
  void setViewBackgroundColor(const ui::Color& color);
  void addTapGesture();
  void signalTap();
  void dubleTap();
  void borwserImagesItemChange(long item) override;
  virtual void nTitleTextShow(long index);
  void rightItemAction() override;
  void deleteImage();
  void leftBackNavBar() override;
  bool prefersStatusBarHidden() const override { return navigationBarHidden_; }

 private:
  void showBars(bool animated);

  std::vector<ZQVImageObject> images_;
  long item_ = 0;
  bool isDeleteImage_ = false;
  bool isSignalTapBack_ = false;
  bool navigationBarHidden_ = false;
  bool isAcross_ = false;
  bool leaving_ = false;  // gone back: a single tap told late no longer touches the bars
  std::weak_ptr<ZQVImageBrowserViewControllerDelegate> delegate_;
  std::shared_ptr<ZQVBorwserImagesView> imagesView_;
};
