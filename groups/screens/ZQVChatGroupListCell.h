#pragma once
#include <memory>
#include <vector>

#include "ui/IndexPath.h"
#include "ui/TableViewCell.h"

class HeadView;
struct ZQVChatGroupModel;
namespace ui {
class ImageView;
class Label;
}  // namespace ui

// A row of the group list: the group's composite picture, its name, "(n人)" and an arrow.
class ZQVChatGroupListCell : public ui::TableViewCell {
 public:
  static constexpr const char* kIdentifier = "GroupCell";
  static double cellHeight() { return 62; }
  explicit ZQVChatGroupListCell(std::string reuseIdentifier = kIdentifier);

  // Shows the group at the row; the last row's line spans the whole width.
  void showCellWithDataSource(const std::vector<std::shared_ptr<ZQVChatGroupModel>>& groups, const ui::IndexPath& indexPath);
  // Fills the row from the group on the main queue (a class group shows its class's avatar).
  void setGroupInfo(const std::shared_ptr<ZQVChatGroupModel>& group);

  const std::shared_ptr<HeadView>& headView() const { return headView_; }
  const std::shared_ptr<ui::Label>& nameLabel() const { return nameLabel_; }
  const std::shared_ptr<ui::Label>& userCountLabel() const { return userCountLabel_; }
  const std::shared_ptr<ui::View>& lineView() const { return lineView_; }
  const char* className() const override { return "ZQVChatGroupListCell"; }

 private:
  void build();
  std::shared_ptr<HeadView> headView_;
  std::shared_ptr<ui::Label> nameLabel_;
  std::shared_ptr<ui::Label> userCountLabel_;
  std::shared_ptr<ui::ImageView> accessImageView_;
  std::shared_ptr<ui::View> lineView_;
};
