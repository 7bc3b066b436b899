#pragma once
#include <functional>
#include <memory>
#include <string>

#include "foundation/ZQVThumbnailViews.h"
#include "ui/TableViewCell.h"

namespace ui {
class Button;
class ImageView;
class Label;
class NavigationController;
}  // namespace ui
class ZQVNotificationModel;

// A received notice as a message from its sender: the time on top, the sender's round avatar and
// "<name>老师", then a bubble with the salutation to the parent, the title, the content (up to
// 200 points) and at most one picture. The avatar reports a tap to the list; the picture opens
// full screen.
class ZQVNoificationReceiveTableViewCell : public ui::TableViewCell, public ZQVThumbnailViewsDelegate {
 public:
  static constexpr const char* kIdentifier = "ZQVNoificationReceiveTableViewCell";
  using AvatarBlock = std::function<void(ZQVNoificationReceiveTableViewCell& cell)>;

  explicit ZQVNoificationReceiveTableViewCell(const std::string& reuseIdentifier = kIdentifier);

  void cellShow(const ZQVNotificationModel& notice);
  void cellShowModel(const ZQVNotificationModel& notice) { cellShow(notice); }
  static double noificationReceiceTabelCellH(const ZQVNotificationModel& notice);
  // "<name>家长：你好！" for the receiver the service names, else for the signed-in parent's last
  // child in the notice's class; empty without either.
  static std::string salutation(const ZQVNotificationModel& notice);
  // The address a picture is shown from: web addresses unchanged; a plain file name is a file of
  // Documents/sendImage; anything else (a path) shows nothing.
  static std::string picturePath(const std::string& address);

  void setNoificationReceiveTableViewAvatarBlock(AvatarBlock block) { avatarBlock_ = std::move(block); }
  void setNavigationCtrl(const std::shared_ptr<ui::NavigationController>& navigation) { navigationCtrl_ = navigation; }
  void avatarClick();
  void thumbnailViewsImageClick(std::int64_t index) override;

  const std::shared_ptr<ui::Label>& timeLabel() const { return timeLabel_; }
  const std::shared_ptr<ui::Label>& nameLabel() const { return nameLabel_; }
  const std::shared_ptr<ui::Label>& objectNameTitle() const { return objectNameTitle_; }
  const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<ui::Label>& contentLabel() const { return contentLabel_; }
  const std::shared_ptr<ui::ImageView>& bgImageView() const { return bgImageView_; }
  const std::shared_ptr<ui::Button>& avatarButton() const { return avatarButton_; }
  const std::shared_ptr<ZQVThumbnailViews>& thumbnailViews() const { return thumbnailViews_; }
  const std::string& imagePath() const { return imagePath_; }
  const char* className() const override { return "ZQVNoificationReceiveTableViewCell"; }

 private:
  void createElement();
  std::shared_ptr<ui::Label> timeLabel_, nameLabel_, objectNameTitle_, titleLabel_, contentLabel_;
  std::shared_ptr<ui::ImageView> avatarImage_, bgImageView_;
  std::shared_ptr<ui::Button> avatarButton_;
  std::shared_ptr<ZQVThumbnailViews> thumbnailViews_;
  std::string imagePath_;
  std::weak_ptr<ui::NavigationController> navigationCtrl_;
  AvatarBlock avatarBlock_;
};
