#pragma once
#include <memory>
#include <vector>

#include "foundation/photobrowser/ZQVBorwserImageView.h"
#include "ui/ScrollView.h"
#include "ui/View.h"

class ZQVBorwserImagesViewDelegate {
 public:
  virtual ~ZQVBorwserImagesViewDelegate() = default;
  virtual void borwserImagesItemChange(long item) {}
};

// The image browser's pager: pages side by side 10 points apart, made only when a picture becomes
// current or a neighbour of the current one, and kept from then on. Make it with create().
class ZQVBorwserImagesView : public ui::View, public ui::ScrollViewDelegate {
 public:
  // One entry per picture: the picture until its page is made, then the page.
  struct Entry {
    ZQVImageObject imageObj;
    std::shared_ptr<ZQVBorwserImageView> page;
  };

  static std::shared_ptr<ZQVBorwserImagesView> create();
  ZQVBorwserImagesView();

  std::shared_ptr<ZQVBorwserImagesViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<ZQVBorwserImagesViewDelegate>& d) { delegate_ = d; }
  const std::vector<Entry>& imageViewArr() const { return imageViewArr_; }
  void setImageViewArr(std::vector<ZQVImageObject> images);
  const std::shared_ptr<ui::ScrollView>& imagesScrollView() const { return imagesScrollView_; }
  long item() const { return item_; }
  void setItem(long item);
  std::shared_ptr<ZQVBorwserImageView> currentPage() const;

  // Sets the frame and lays the pages out for it.
  void setPagerFrame(const ui::Rect& frame);
  void setPagerBackgroundColor(const ui::Color& color);
  void showItemImage();
  void loadOthen(long index);
  void setBorwserImageViewZoomScale();
  void deleteImage();

  void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;
  const char* className() const override { return "ZQVBorwserImagesView"; }

 private:
  void setUp();
  ui::Rect frameForPage(long index) const;
  std::shared_ptr<ZQVBorwserImageView> makePage(long index);

  std::vector<Entry> imageViewArr_;
  std::shared_ptr<ui::ScrollView> imagesScrollView_;
  long item_ = 0;
  std::weak_ptr<ZQVBorwserImagesViewDelegate> delegate_;
};
