/*
 * Shows pictures as square tiles in a grid that keeps its own height in step with its content. The
 * grid makes the tiles, sets itself as their delegate and gives each a tag, which is the tile's
 * index or a special value for the add tile. A tap goes from the tile's button to the grid and on
 * to the grid's delegate; a delete tap changes the grid before it is passed on. Delegates are held
 * weakly, so tiles and grid don't keep each other alive.
 */
#include "foundation/ZQVThumbnailViews.h"

#include "foundation/WebImage.h"
#include "sys/UrlScheme.h"
#include "ui/Button.h"
#include "ui/ImageView.h"

// --- One tile ---

std::shared_ptr<ZQVThumbnailView> ZQVThumbnailView::initWithFrame(const ui::Rect& frame, ui::ImagePtr image,
                                                                  bool deleteIcon) {
  auto tile = std::make_shared<ZQVThumbnailView>(frame);
  tile->image_ = std::move(image);
  // build makes imageView_, so it has to run before the picture is shown.
  tile->build(deleteIcon);
  tile->showImage();
  return tile;
}

std::shared_ptr<ZQVThumbnailView> ZQVThumbnailView::initWithFrame(const ui::Rect& frame, const std::string& url,
                                                                  bool deleteIcon) {
  auto tile = std::make_shared<ZQVThumbnailView>(frame);
  tile->url_ = url;
  tile->build(deleteIcon);
  tile->showUrlImage();
  return tile;
}

// The order of adding decides who gets a tap: the clear button covers the whole tile, and the
// delete button lies above it in the top left corner.
void ZQVThumbnailView::build(bool deleteIcon) {
  auto b = bounds();
  imageView_ = std::make_shared<ui::ImageView>(b.insetBy(9, 9));
  imageView_->setCornerRadius(6);
  imageView_->setClipsToBounds(true);
  addSubview(imageView_);
  std::weak_ptr<ZQVThumbnailView> weak = self<ZQVThumbnailView>();
  imageButton_ = std::make_shared<ui::Button>(b);
  imageButton_->setBackgroundColor(ui::Color::clear());
  imageButton_->addAction([weak](ui::Control&) { if (auto t = weak.lock()) t->imageButtonClick(); },
                          ui::ControlEvent::TouchUpInside);
  addSubview(imageButton_);
  deleteButton_ = std::make_shared<ui::Button>(ui::Rect(0, 0, 25, 25));
  deleteButton_->setImage(ui::Image::named("homework_delete_image_icon"));
  // The locked pointer keeps the tile alive during the call, even though the grid drops the tile
  // while handling the delete.
  deleteButton_->addAction([weak](ui::Control&) { if (auto t = weak.lock()) t->deleteButtonClick(); },
                           ui::ControlEvent::TouchUpInside);
  addSubview(deleteButton_);
  setIsDeleteIcon(deleteIcon);
}

void ZQVThumbnailView::showImage() { imageView_->setImage(image_); }

void ZQVThumbnailView::showUrlImage() {
  bool web = sys::isWebAddress(url_);
  if (web || url_.find('/') != std::string::npos) {
    setImageWithURL(imageView_, url_, ui::Image::named("zy_mr"));
  } else {
    auto picture = ui::Image::named(url_);
    imageView_->setImage(picture && !picture->isPlaceholder() ? picture : nullptr);
  }
}

void ZQVThumbnailView::setIsDeleteIcon(bool on) {
  isDeleteIcon_ = on;
  if (deleteButton_) deleteButton_->setHidden(!on);
}

void ZQVThumbnailView::imageButtonClick() {
  if (auto d = delegate()) d->thumbnailViewImageClick(isTag);
}

void ZQVThumbnailView::deleteButtonClick() {
  if (auto d = delegate()) d->thumbnailViewDeleteImageClick(isTag);
}

// --- The grid ---

std::shared_ptr<ZQVThumbnailViews> ZQVThumbnailViews::initWithFrame(const ui::Rect& frame, std::int64_t lineCounts) {
  auto grid = std::make_shared<ZQVThumbnailViews>(frame);
  // At least 1, because side() and slot() divide by it.
  grid->lineCount_ = lineCounts > 0 ? lineCounts : 1;
  grid->totalCount = 9;
  grid->setBackgroundColor(ui::Color::clear());
  grid->setHeight(grid->side());
  grid->reLoadTumbnailViews();
  return grid;
}

double ZQVThumbnailViews::side() const { return frame().width() / double(lineCount_); }

// Slots fill row by row: 300 points wide with 3 per row, slot 4 is column 1 of row 1, at (100,
// 100).
ui::Rect ZQVThumbnailViews::slot(std::int64_t k) const {
  double c = side();
  return {c * double(k % lineCount_), c * double(k / lineCount_), c, c};
}

void ZQVThumbnailViews::setHeight(double height) {
  auto f = frame();
  setFrame({f.x(), f.y(), f.width(), height});
}

// Dropping the add tile first lets a changed isAddImage take effect, since addThumbnailViewButton
// never removes one. Existing tiles are kept as they are, so a picture replaced in imageArr at an
// index that has a tile is not redrawn.
void ZQVThumbnailViews::reLoadTumbnailViews() {
  if (addThumbnailView_) addThumbnailView_->removeFromSuperview();
  addThumbnailView_.reset();
  addThumbnailViewButton();
  for (std::size_t i = 0; i < imageArr.size(); ++i)
    if (thumbnailViews_.size() <= i) addThumbnailView(imageArr[i]);
}

void ZQVThumbnailViews::addThumbnailView(const ThumbnailPicture& picture) {
  // Taken before the tile is stored, so it is both the next free slot and the new tile's index.
  auto k = std::int64_t(thumbnailViews_.size());
  std::shared_ptr<ZQVThumbnailView> tile;
  if (auto image = std::get_if<ui::ImagePtr>(&picture))
    tile = ZQVThumbnailView::initWithFrame(slot(k), *image, isDeleteIcon);
  else
    tile = ZQVThumbnailView::initWithFrame(slot(k), std::get<std::string>(picture), isDeleteIcon);
  tile->isTag = k;
  tile->setDelegate(std::static_pointer_cast<ZQVThumbnailViewDelegate>(self<ZQVThumbnailViews>()));
  thumbnailViews_.push_back(tile);
  addSubview(tile);
  addThumbnailViewButton();
}

// Must run after each change in the number of tiles. With 3 per row and 3 tiles, the add tile
// starts a second row and the height is two rows; without an add tile it is one row, and an empty
// grid has height 0.
void ZQVThumbnailViews::addThumbnailViewButton() {
  auto n = std::int64_t(thumbnailViews_.size());
  double c = side();
  if (isAddImage) {
    if (!addThumbnailView_) {
      addThumbnailView_ = ZQVThumbnailView::initWithFrame(slot(n), std::string("homework_add_image_icon"), false);
      addThumbnailView_->isTag = ZQVThumbnailView::kAddTileTag;
      addThumbnailView_->setDelegate(std::static_pointer_cast<ZQVThumbnailViewDelegate>(self<ZQVThumbnailViews>()));
      addSubview(addThumbnailView_);
    }
    addThumbnailView_->setFrame(slot(n));
    addThumbnailView_->setHidden(n >= totalCount);
    setHeight(c * double(n / lineCount_ + 1));
  } else {
    setHeight(c * double(n / lineCount_) + (n % lineCount_ != 0 ? c : 0));
  }
}

void ZQVThumbnailViews::deleteThumbnailViewImage(std::int64_t index) {
  if (index < 0 || index >= std::int64_t(thumbnailViews_.size())) return;
  thumbnailViews_[index]->removeFromSuperview();
  // imageArr can be shorter than the tiles, because addThumbnailView adds a tile without an entry.
  if (index < std::int64_t(imageArr.size())) imageArr.erase(imageArr.begin() + index);
  thumbnailViews_.erase(thumbnailViews_.begin() + index);
  // Later tiles move up one slot and need new tags, or their taps would report the wrong index:
  // after deleting 1 of 4, tiles 2 and 3 become 1 and 2.
  for (std::size_t j = 0; j < thumbnailViews_.size(); ++j) {
    thumbnailViews_[j]->isTag = std::int64_t(j);
    thumbnailViews_[j]->setFrame(slot(std::int64_t(j)));
  }
  addThumbnailViewButton();
}

void ZQVThumbnailViews::deleteAllImage() {
  while (!imageArr.empty() || !thumbnailViews_.empty()) {
    // Pictures without tiles are cleared directly; deleteThumbnailViewImage would refuse index 0
    // and the loop would never end.
    if (thumbnailViews_.empty()) {
      imageArr.clear();
      break;
    }
    deleteThumbnailViewImage(0);
  }
}

void ZQVThumbnailViews::thumbnailViewImageClick(std::int64_t tag) {
  auto d = delegate();
  if (!d) return;
  if (tag == ZQVThumbnailView::kAddTileTag)
    d->thumbnailViewsAddImageClick();
  else
    d->thumbnailViewsImageClick(tag);
}

void ZQVThumbnailViews::thumbnailViewDeleteImageClick(std::int64_t tag) {
  deleteThumbnailViewImage(tag);
  // The delegate gets the index the picture had; by now the next picture may have it.
  if (auto d = delegate()) d->thumbnailViewsDeleteImageClick(tag);
}
