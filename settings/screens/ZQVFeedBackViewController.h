#pragma once
#include <memory>
#include <string>

#include "foundation/BaseViewController.h"
#include "foundation/ZQVThumbnailViews.h"
#include "foundation/photobrowser/ZQVImageBrowserViewController.h"
#include "ui/TextView.h"

namespace ui {
class Button;
class Label;
}  // namespace ui
class FeedBackRequest;

// "意见反馈": a written opinion of 5 to 300 characters (UTF-16 units) with at most one picture
// from the album or the camera, sent as "/00/6". After success it thanks the parent and leaves
// 3.0 s later; after a failure everything stays for another try.
class ZQVFeedBackViewController : public BaseViewController,
                                  public ui::TextViewDelegate,
                                  public ZQVThumbnailViewsDelegate,
                                  public ZQVImageBrowserViewControllerDelegate {
 public:
  static constexpr int kMaxLength = 300;
  static constexpr int kMinLength = 5;
  static constexpr double kPressWindow = 3.0;
  static constexpr double kLeaveDelay = 3.0;
  static constexpr long kPictureSheetTag = 1001;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  void rightItemAction() override;
  void subminClick();
  void textViewDidChange(ui::TextView& textView) override;
  void thumbnailViewsAddImageClick() override;
  void thumbnailViewsImageClick(std::int64_t index) override;
  void actionSheetTag(long tag, long buttonIndex);
  void photoalbumr();
  void photocamera();
  void imageBrowserViewControllerDelete(long index) override;
  void leftBackNavBar() override;

  // The size a picture of `size` points is drawn at before it is sent: unchanged up to 2048 KB
  // encoded; beyond, the smaller of the ratios to 414 × 736 brings one side to that bound. No side
  // ends longer than 4096 pixels, so a long thin picture cannot ask for a giant bitmap.
  static ui::Size scaledSize(ui::Size size);
  static ui::ImagePtr scaleImage(const ui::ImagePtr& image);

  const std::shared_ptr<ui::View>& bgView() const { return bgView_; }
  const std::shared_ptr<ui::TextView>& textView() const { return textView_; }
  const std::shared_ptr<ui::Label>& plabel() const { return plabel_; }
  const std::shared_ptr<ui::Label>& countLabel() const { return countLabel_; }
  const std::shared_ptr<ui::View>& imageBgView() const { return imageBgView_; }
  const std::shared_ptr<ui::Button>& subminButton() const { return subminButton_; }
  const std::shared_ptr<ui::View>& line1() const { return line1_; }
  const std::shared_ptr<ui::View>& line2() const { return line2_; }
  const std::shared_ptr<ZQVThumbnailViews>& thumbnailViews() const { return thumbnailViews_; }
  bool isLoadData() const { return isLoadData_; }

 private:
  void loadLayout();
  void send(const std::string& text, ui::ImagePtr picture);
  void sent();
  void failed();
  // Prepares the pictures off the main loop, then adds them to the grid.
  void addPictures(std::vector<ui::ImagePtr> pictures, bool saveToAlbum);

  std::shared_ptr<ui::View> bgView_, line1_, line2_, imageBgView_;
  std::shared_ptr<ui::TextView> textView_;
  std::shared_ptr<ui::Label> plabel_, countLabel_;
  std::shared_ptr<ui::Button> subminButton_;
  std::shared_ptr<ZQVThumbnailViews> thumbnailViews_;
  std::shared_ptr<FeedBackRequest> feedBackRequest_;
  double clickPraiseTime_ = 0;
  bool isLoadData_ = false;
};
