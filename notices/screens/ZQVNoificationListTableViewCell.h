#pragma once
#include <memory>
#include <string>

#include "ui/TableViewCell.h"

namespace ui {
class Button;
class ImageView;
class Label;
class View;
}  // namespace ui
class ZQVNotificationModel;

// A row of the system-notice list: the time centred above a white card. A notice with a picture
// reads as a teaser (title, picture, two lines of summary, "查看详情"); one without shows up to
// 600 points of its text.
class ZQVNoificationListTableViewCell : public ui::TableViewCell {
 public:
  static constexpr const char* kIdentifier = "ZQVNoificationListTableViewCell";
  static constexpr const char* kPictureIdentifier = "ZQVNoificationListTableViewCell1";

  explicit ZQVNoificationListTableViewCell(const std::string& reuseIdentifier = kIdentifier);
  void showCellContent(const ZQVNotificationModel& notice);
  void ISImageShow(const ZQVNotificationModel& notice);
  void noImageShow(const ZQVNotificationModel& notice);
  // The row's height, from the notice alone.
  static double noifcationListTableviewH(const ZQVNotificationModel& notice);
  // The content without tags and "&nbsp;".
  static std::string plainText(const std::string& content);

  const std::shared_ptr<ui::Label>& timeLiabel() const { return timeLiabel_; }
  const std::shared_ptr<ui::View>& bgImageView() const { return bgImageView_; }
  const std::shared_ptr<ui::Label>& notficationLabel() const { return notficationLabel_; }
  const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<ui::ImageView>& notficationImageView() const { return notficationImageView_; }
  const std::shared_ptr<ui::Button>& moreButton() const { return moreButton_; }
  const char* className() const override { return "ZQVNoificationListTableViewCell"; }

 private:
  void createElement();
  // The send time at the top of the cell; answers where the card below it starts.
  double showTime(const ZQVNotificationModel& notice);
  std::shared_ptr<ui::Label> timeLiabel_, notficationLabel_, titleLabel_;
  std::shared_ptr<ui::View> bgImageView_;
  std::shared_ptr<ui::ImageView> notficationImageView_;
  std::shared_ptr<ui::Button> moreButton_;
};
