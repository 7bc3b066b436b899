#pragma once
#include <memory>

#include "ui/TableViewCell.h"

class DNLabel;
namespace ui {
class ImageView;
class Label;
}  // namespace ui
struct ZQVNewsModel;

// A row of the article list: a white card 140 high under a 10-point gap, title and summary left, a
// square picture right, the type tag and the reading count below. In read mode a read article's
// title is light grey.
class ZQVDiscoveryTableViewCell : public ui::TableViewCell {
 public:
  static constexpr const char* kIdentifier = "ZQVNewsTableViewCell";
  using ui::TableViewCell::TableViewCell;
  static std::shared_ptr<ZQVDiscoveryTableViewCell> create(const std::string& reuseIdentifier = kIdentifier);
  static double cellHeight() { return 150; }

  void enabelReadMode(bool on) { enabelReadMode_ = on; }
  bool isReadMode() const { return enabelReadMode_; }
  void showcell(const ZQVNewsModel& model);
  void setContentIsReadWithTitleLabel(ui::Label& title, ui::Label& content, ui::View* cornerRadiusView, bool isRead);

  const std::shared_ptr<ui::View>& bgView() const { return bgView_; }
  const std::shared_ptr<ui::ImageView>& disIamgeView() const { return disIamgeView_; }
  const std::shared_ptr<DNLabel>& disTitleLabel() const { return disTitleLabel_; }
  const std::shared_ptr<DNLabel>& disContentLabel() const { return disContentLabel_; }
  const std::shared_ptr<ui::Label>& disTypeLabel() const { return disTypeLabel_; }
  const std::shared_ptr<ui::Label>& disReadNumLabel() const { return disReadNumLabel_; }

 private:
  void createSubviews();
  std::shared_ptr<ui::View> bgView_;
  std::shared_ptr<ui::ImageView> disIamgeView_;
  std::shared_ptr<DNLabel> disTitleLabel_;
  std::shared_ptr<DNLabel> disContentLabel_;
  std::shared_ptr<ui::Label> disTypeLabel_;
  std::shared_ptr<ui::Label> disReadNumLabel_;
  bool enabelReadMode_ = false;
};
