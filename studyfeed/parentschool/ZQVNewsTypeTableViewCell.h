#pragma once
#include <memory>

#include "ui/TableViewCell.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui
struct ZQVNewsTypeModel;

// A category row: round icon, name, the newest article's title, its relative time and a red badge
// of new articles (hidden at 0, "99+" above 99). Nothing in the app lists categories this way yet.
class ZQVNewsTypeTableViewCell : public ui::TableViewCell {
 public:
  using ui::TableViewCell::TableViewCell;
  static std::shared_ptr<ZQVNewsTypeTableViewCell> create();

  void cellShowModel(const ZQVNewsTypeModel& model);

  const std::shared_ptr<ui::ImageView>& iconImageView() const { return iconImageView_; }
  const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<ui::Label>& timeLabel() const { return timeLabel_; }
  const std::shared_ptr<ui::Label>& contentLabel() const { return contentLabel_; }
  const std::shared_ptr<ui::View>& line1() const { return line1_; }
  const std::shared_ptr<ui::Label>& countLabel() const { return countLabel_; }

 private:
  std::shared_ptr<ui::ImageView> iconImageView_;
  std::shared_ptr<ui::Label> titleLabel_;
  std::shared_ptr<ui::Label> timeLabel_;
  std::shared_ptr<ui::Label> contentLabel_;
  std::shared_ptr<ui::View> line1_;
  std::shared_ptr<ui::Label> countLabel_;
};
