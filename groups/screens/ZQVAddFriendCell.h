#pragma once
#include <memory>
#include <string>
#include <vector>

#include "ui/Control.h"
#include "ui/IndexPath.h"
#include "ui/TableViewCell.h"

class HeadView;
struct ZQVChatPersonModel;
namespace ui {
class Button;
class Label;
}  // namespace ui

class ZQVAddFriendCellDelegate {
 public:
  virtual ~ZQVAddFriendCellDelegate() = default;
  virtual void addFriendWithPerson(const std::shared_ptr<ZQVChatPersonModel>& person) {}
};

// A row of the friend requests: the other person's name, what happened, and on the right "同意"
// for a request waiting for an answer ("4") or the answer given ("已同意", "已拒绝"). A state
// outside "1" to "6" shows neither.
class ZQVAddFriendCell : public ui::TableViewCell {
 public:
  static constexpr const char* kIdentifier = "identifier";
  explicit ZQVAddFriendCell(std::string reuseIdentifier = kIdentifier);
  static double heightForRowAtIndexPath() { return 62; }
  static double heightForHeaderInSection() { return 25; }

  void setDelegate(std::weak_ptr<ZQVAddFriendCellDelegate> delegate) { delegate_ = std::move(delegate); }
  void showCellWithDataSource(const std::vector<std::shared_ptr<ZQVChatPersonModel>>& persons,
                              const ui::IndexPath& indexPath);
  void showCellWithPerson(const std::shared_ptr<ZQVChatPersonModel>& person, const ui::IndexPath& indexPath);
  void showActionBtn();
  void hiddenActionBtn();
  void addPersonAction();

  const std::string& uesrID() const { return uesrID_; }
  const std::shared_ptr<ZQVChatPersonModel>& person() const { return person_; }
  const std::shared_ptr<ui::Label>& nameLabel() const { return nameLabel_; }
  const std::shared_ptr<ui::Label>& addReasonLabel() const { return addReasonLabel_; }
  const std::shared_ptr<ui::Button>& addPersonBtn() const { return addPersonBtn_; }
  const std::shared_ptr<ui::Label>& resultLabel() const { return resultLabel_; }
  const std::shared_ptr<ui::View>& lineView() const { return lineView_; }
  const char* className() const override { return "ZQVAddFriendCell"; }

 private:
  void build();
  std::weak_ptr<ZQVAddFriendCellDelegate> delegate_;
  std::shared_ptr<HeadView> headView_;  // rows have no avatar; never made
  std::shared_ptr<ui::Label> nameLabel_;
  std::shared_ptr<ui::View> lineView_;
  std::shared_ptr<ui::Button> addPersonBtn_;
  std::string uesrID_;
  std::shared_ptr<ui::Label> addReasonLabel_;
  std::shared_ptr<ui::Label> resultLabel_;
  std::shared_ptr<ZQVChatPersonModel> person_;
};
