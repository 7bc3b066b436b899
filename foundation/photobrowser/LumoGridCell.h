/*
 * Declares the grid's cell, whose state falls into two groups: what the grid assigns for each item
 * (photo, index, selection) and the subviews that show it. The assigned values must be in place
 * before displayImage(), which reads the photo and the selection mode. Cells are reused, so the
 * grid assigns these values again for each item it shows.
 */
#pragma once
#include <cstddef>
#include <memory>

#include "foundation/photobrowser/LumoPhoto.h"
#include "ui/CollectionView.h"

namespace ui {
class Button;
class ImageView;
}  // namespace ui
class LumoCircularProgressView;
class LumoGridViewController;

// One thumbnail of the grid: the picture (aspect-fill), a ring while it loads, a failure picture
// when it could not, and a selection button in selection mode.
class LumoGridCell : public ui::CollectionViewCell {
 public:
  // Use this rather than the constructor, which leaves the subviews null and the notifications
  // unobserved.
  static std::shared_ptr<LumoGridCell> create(const ui::Rect& frame = {});
  explicit LumoGridCell(const ui::Rect& frame = {});
  ~LumoGridCell() override;

  const LumoPhotoPtr& photo() const { return photo_; }
  void setPhoto(LumoPhotoPtr photo);
  std::shared_ptr<LumoGridViewController> gridController() const { return gridController_.lock(); }
  void setGridController(const std::shared_ptr<LumoGridViewController>& grid) { gridController_ = grid; }
  bool selectionMode() const { return selectionMode_; }
  // Stores the flag only; the button changes at the next displayImage().
  void setSelectionMode(bool on) { selectionMode_ = on; }
  bool isSelectedPhoto() const { return isSelected_; }
  void setIsSelected(bool selected);
  std::size_t index() const { return index_; }
  void setIndex(std::size_t index) { index_ = index; }

  void displayImage();
  void showLoadingIndicator();
  void hideLoadingIndicator();
  void showImageFailure();
  void hideImageFailure();
  void selectionButtonPressed();
  // The address serves only to tell photos apart and must be that of the LumoPhotoProtocol base.
  void setProgressFromNotification(const void* photo, double progress);
  void handleLumoPhotoLoadingDidEndNotification(const void* photo);

  const std::shared_ptr<ui::ImageView>& imageView() const { return imageView_; }
  const std::shared_ptr<ui::Button>& selectedButton() const { return selectedButton_; }
  const std::shared_ptr<LumoCircularProgressView>& loadingIndicator() const { return loadingIndicator_; }
  const std::shared_ptr<ui::ImageView>& failureImageView() const { return failureImageView_; }

  void prepareForReuse() override;
  void layoutSubviews() override;
  void touchesBegan(const ui::Touches& touches, const ui::Event& event) override;
  void touchesEnded(const ui::Touches& touches, const ui::Event& event) override;
  void touchesCancelled(const ui::Touches& touches, const ui::Event& event) override;
  const char* className() const override { return "LumoGridCell"; }

 private:
  void setUp();
  LumoPhotoPtr photo_;
  // Weak because the controller owns the collection view that shows the cells; a strong pointer
  // back could keep them all alive.
  std::weak_ptr<LumoGridViewController> gridController_;
  bool selectionMode_ = false;
  bool isSelected_ = false;
  // Position in the browser's photo list, sent along when the selection button is pressed.
  std::size_t index_ = 0;
  std::shared_ptr<ui::ImageView> imageView_;
  std::shared_ptr<ui::Button> selectedButton_;
  std::shared_ptr<LumoCircularProgressView> loadingIndicator_;
  // Null except while the failure picture is on show.
  std::shared_ptr<ui::ImageView> failureImageView_;
  std::shared_ptr<const void> progressObservation_;
  std::shared_ptr<const void> loadingObservation_;
};
