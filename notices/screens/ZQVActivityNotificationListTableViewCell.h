#pragma once
#include <memory>
#include <string>

#include "ui/TableViewCell.h"

namespace ui {
class ImageView;
class Label;
class View;
}  // namespace ui
struct ZQVActivityNotificationModel;

// One activity on a white card: its 345 : 140 banner, "[keyword]name", the period as
// "yyyy.MM.dd~yyyy.MM.dd" and "已有 N 人参加" at the right.
class ZQVActivityNotificationListTableViewCell : public ui::TableViewCell {
 public:
  static constexpr const char* kIdentifier = "ZQVActivityNotificationListTableViewCell";
  static constexpr const char* kPlaceholder = "activity_notification_list_zy_mr";

  explicit ZQVActivityNotificationListTableViewCell(const std::string& reuseIdentifier = kIdentifier);
  void showCellContent(const ZQVActivityNotificationModel& model);
  // The same for every row.
  static double activityNoifcationListTableviewH();
  // "2026.03.01~2026.03.31"; a time shorter than 10 characters shows as empty.
  static std::string periodText(const ZQVActivityNotificationModel& model);

  const std::shared_ptr<ui::View>& bgView() const { return bgView_; }
  const std::shared_ptr<ui::ImageView>& adImageView() const { return adImageView_; }
  const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<ui::Label>& timeLiabel() const { return timeLiabel_; }
  const std::shared_ptr<ui::Label>& otherLabel() const { return otherLabel_; }
  const char* className() const override { return "ZQVActivityNotificationListTableViewCell"; }

 private:
  void createElement();
  std::shared_ptr<ui::View> bgView_;
  std::shared_ptr<ui::ImageView> adImageView_;
  std::shared_ptr<ui::Label> titleLabel_, timeLiabel_, otherLabel_;
};
