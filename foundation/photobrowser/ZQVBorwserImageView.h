#pragma once
#include <memory>
#include <string>
#include <variant>

#include "ui/ScrollView.h"

namespace ui {
class Button;
class Image;
class ImageView;
class Label;
}  // namespace ui

// What a page of the image browser shows: a picture in memory, or a text that is a web URL
// ("http…"/"HTTP…"), a local path (contains "/") or the name of one of the app's pictures.
// Anything else (std::monostate) shows nothing.
using ZQVImageObject = std::variant<std::monostate, std::shared_ptr<const ui::Image>, std::string>;

// One page of the image browser: a picture fitted to the page that zooms, and, when a web or file
// picture could not be loaded, a failure display that loads it again when tapped.
class ZQVBorwserImageView : public ui::ScrollView, public ui::ScrollViewDelegate {
 public:
  static constexpr const char* kFailureText = "网络异常，点击重新加载";

  static std::shared_ptr<ZQVBorwserImageView> create(const ui::Rect& frame, ZQVImageObject imageObj);
  ZQVBorwserImageView(const ui::Rect& frame, ZQVImageObject imageObj);
  ~ZQVBorwserImageView() override;

  const std::shared_ptr<ui::ImageView>& showImage() const { return showImage_; }
  double zScale() const { return zScale_; }
  ui::Size imageSize() const { return imageSize_; }
  const ZQVImageObject& imageObj() const { return imageObj_; }

  void imageObjType(const ZQVImageObject& imageObj);
  void showImageUrl(const std::string& url);
  void showImage(std::shared_ptr<const ui::Image> image);
  void scrollZoomsCale(ui::Size size);
  // Sets the frame and returns the picture to its fitting zoom.
  void setPageFrame(const ui::Rect& frame);
  void setBorwserImageViewZoomScale();
  void showErrLoadView();
  void errloadFrame();
  void removeErrLoadView();
  void loadingErrorTap();

  const std::shared_ptr<ui::ImageView>& failureImageView() const { return failureImageView_; }
  const std::shared_ptr<ui::Label>& failureLabel() const { return failureLabel_; }
  const std::shared_ptr<ui::Button>& failureButton() const { return failureButton_; }

  void layoutSubviews() override;
  ui::ViewPtr viewForZoomingInScrollView(ui::ScrollView&) override;
  const char* className() const override { return "ZQVBorwserImageView"; }

 private:
  void setUp();
  void placePicture(ui::Size size);

  std::shared_ptr<ui::ImageView> showImage_;
  double zScale_ = 1;
  ZQVImageObject imageObj_;
  ui::Size imageSize_;
  std::shared_ptr<ui::ImageView> failureImageView_;
  std::shared_ptr<ui::Label> failureLabel_;
  std::shared_ptr<ui::Button> failureButton_;
};
