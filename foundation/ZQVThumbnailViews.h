#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "ui/Image.h"
#include "ui/View.h"

namespace ui {
class Button;
class ImageView;
}  // namespace ui

// A picture of the grid: an image in memory, or a text naming a web address, a file path or a
// picture of the app.
using ThumbnailPicture = std::variant<ui::ImagePtr, std::string>;

class ZQVThumbnailViewDelegate {
 public:
  virtual ~ZQVThumbnailViewDelegate() = default;
  virtual void thumbnailViewImageClick(std::int64_t tag) {}
  virtual void thumbnailViewDeleteImageClick(std::int64_t tag) {}
};

// One square picture tile (inset 9 points, rounded 6) with an optional delete badge at its corner.
class ZQVThumbnailView : public ui::View {
 public:
  static constexpr std::int64_t kAddTileTag = -111;
  using ui::View::View;
  static std::shared_ptr<ZQVThumbnailView> initWithFrame(const ui::Rect& frame, ui::ImagePtr image, bool deleteIcon);
  static std::shared_ptr<ZQVThumbnailView> initWithFrame(const ui::Rect& frame, const std::string& url, bool deleteIcon);

  void setIsDeleteIcon(bool on);
  bool isDeleteIcon() const { return isDeleteIcon_; }
  std::int64_t isTag = 0;
  std::shared_ptr<ZQVThumbnailViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<ZQVThumbnailViewDelegate>& d) { delegate_ = d; }
  const std::shared_ptr<ui::ImageView>& imageView() const { return imageView_; }
  const std::shared_ptr<ui::Button>& imageButton() const { return imageButton_; }
  const std::shared_ptr<ui::Button>& deleteButton() const { return deleteButton_; }
  const ui::ImagePtr& image() const { return image_; }
  const std::string& url() const { return url_; }

  void imageButtonClick();
  void deleteButtonClick();
  const char* className() const override { return "ZQVThumbnailView"; }

 private:
  void build(bool deleteIcon);
  void showImage();
  void showUrlImage();
  std::weak_ptr<ZQVThumbnailViewDelegate> delegate_;
  std::shared_ptr<ui::ImageView> imageView_;
  std::shared_ptr<ui::Button> imageButton_;
  std::shared_ptr<ui::Button> deleteButton_;
  bool isDeleteIcon_ = false;
  ui::ImagePtr image_;
  std::string url_;
};

class ZQVThumbnailViewsDelegate {
 public:
  virtual ~ZQVThumbnailViewsDelegate() = default;
  virtual void thumbnailViewsImageClick(std::int64_t index) {}
  // After the picture and its tile are gone.
  virtual void thumbnailViewsDeleteImageClick(std::int64_t index) {}
  virtual void thumbnailViewsAddImageClick() {}
};

// A grid of square tiles, lineCount per row, ended by an add tile while more pictures are allowed;
// the grid's height grows row by row. Entry i of imageArr is tile i.
class ZQVThumbnailViews : public ui::View, public ZQVThumbnailViewDelegate {
 public:
  using ui::View::View;
  static std::shared_ptr<ZQVThumbnailViews> initWithFrame(const ui::Rect& frame, std::int64_t lineCounts);

  std::vector<ThumbnailPicture> imageArr;
  std::int64_t totalCount = 9;
  bool isAddImage = false;
  bool isDeleteIcon = false;
  std::shared_ptr<ZQVThumbnailViewsDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<ZQVThumbnailViewsDelegate>& d) { delegate_ = d; }

  // Re-places the add tile and adds tiles for the pictures that have none yet.
  void reLoadTumbnailViews();
  // Adds one tile at the end (imageArr is not touched).
  void addThumbnailView(const ThumbnailPicture& picture);
  void deleteThumbnailViewImage(std::int64_t index);
  void deleteAllImage();

  void thumbnailViewImageClick(std::int64_t tag) override;
  void thumbnailViewDeleteImageClick(std::int64_t tag) override;

  std::int64_t lineCount() const { return lineCount_; }
  const std::vector<std::shared_ptr<ZQVThumbnailView>>& thumbnailViews() const { return thumbnailViews_; }
  const std::shared_ptr<ZQVThumbnailView>& addThumbnailViewTile() const { return addThumbnailView_; }
  // The frame of grid slot k.
  ui::Rect slot(std::int64_t k) const;
  const char* className() const override { return "ZQVThumbnailViews"; }

 private:
  void addThumbnailViewButton();
  double side() const;
  void setHeight(double height);
  std::weak_ptr<ZQVThumbnailViewsDelegate> delegate_;
  std::vector<std::shared_ptr<ZQVThumbnailView>> thumbnailViews_;
  std::shared_ptr<ZQVThumbnailView> addThumbnailView_;
  std::int64_t lineCount_ = 1;
};
