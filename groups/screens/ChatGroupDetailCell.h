#pragma once
#include <memory>
#include <string>
#include <vector>

#include "ui/IndexPath.h"
#include "ui/TableViewCell.h"

struct ZQVChatGroupModel;
namespace kits {
struct ChatGroup;
}  // namespace kits
namespace ui {
class ImageView;
class Label;
class Switch;
class TextField;
}  // namespace ui

class ChatGroupDetailCellDelegate {
 public:
  virtual ~ChatGroupDetailCellDelegate() = default;
  // The do-not-disturb switch changed to `on`.
  virtual void pushSwitchChanged(bool on) {}
};

// A row of the group details screen; the index path chooses its content (name, number, own
// nickname field, members with their pictures, do-not-disturb switch, clear history).
class ChatGroupDetailCell : public ui::TableViewCell {
 public:
  static constexpr int kMaxHeads = 6;
  explicit ChatGroupDetailCell(std::string reuseIdentifier = "Cell");

  void setDelegate(std::weak_ptr<ChatGroupDetailCellDelegate> delegate) { delegate_ = std::move(delegate); }
  void showCellWithEMGruop(const kits::ChatGroup* imGroup, const std::shared_ptr<ZQVChatGroupModel>& zqvGroup,
                           const ui::IndexPath& indexPath);
  void createHeadViewWithChatGroupModel(const ZQVChatGroupModel& group);
  std::shared_ptr<ui::View> createHeadViewWithHeads(const std::vector<std::string>& heads);
  void createField();
  void createSwitch();
  void pushSwitchChangedAction();
  // The picture addresses of the strip: the avatars (at most six), padded with addresses that
  // yield no picture up to the member count (at most six).
  static std::vector<std::string> stripHeads(const ZQVChatGroupModel& group);

  const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<ui::Label>& detailLabel() const { return detailLabel_; }
  const std::shared_ptr<ui::ImageView>& accessImageView() const { return accessImageView_; }
  const std::shared_ptr<ui::TextField>& cellField() const { return cellField_; }
  const std::shared_ptr<ui::Switch>& cellSwitch() const { return cellSwitch_; }
  const std::shared_ptr<ui::View>& headsView() const { return headsView_; }
  const std::shared_ptr<ui::View>& line() const { return line_; }
  const char* className() const override { return "ChatGroupDetailCell"; }

 private:
  std::weak_ptr<ChatGroupDetailCellDelegate> delegate_;
  std::shared_ptr<ui::Label> titleLabel_;
  std::shared_ptr<ui::Label> detailLabel_;
  std::shared_ptr<ui::ImageView> accessImageView_;
  std::shared_ptr<ui::TextField> cellField_;
  std::shared_ptr<ui::Switch> cellSwitch_;
  std::shared_ptr<ui::View> headsView_;
  std::shared_ptr<ui::View> line_;
};
