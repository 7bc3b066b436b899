#pragma once
#include <memory>
#include <string>
#include <vector>

#include "ui/IndexPath.h"
#include "ui/TableViewCell.h"

class ZQVNotificationModel;
namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui

class ZQVApplyClassCellDelegate {
 public:
  virtual ~ZQVApplyClassCellDelegate() = default;
  // The row's "同意" button was tapped for this notice.
  virtual void applyClassWithNotificationModel(const std::shared_ptr<ZQVNotificationModel>& notice) {}
};

// One class application: the sender's picture, "<name>老师", the sender's text, and at the right the
// result ("已同意", "已拒绝") or the button "同意" while undecided.
class ZQVApplyClassTableViewCell : public ui::TableViewCell {
 public:
  static constexpr const char* kReuseIdentifier = "ZQVApplyClassTableViewCell";
  static std::shared_ptr<ZQVApplyClassTableViewCell> initWithStyle(ui::TableViewCellStyle style,
                                                                   const std::string& reuseIdentifier);
  using ui::TableViewCell::TableViewCell;

  // Shows the notice at the row; showing an unread notice marks it read in the notice store.
  void showCellWithDataSource(const std::vector<std::shared_ptr<ZQVNotificationModel>>& dataSource,
                              const ui::IndexPath& indexPath);
  void showCellWithPerson(const std::shared_ptr<ZQVNotificationModel>& notice, const ui::IndexPath& indexPath);
  void hiddenActionBtn();
  void showActionBtn();
  void setLastLineViewFrameWithLast(bool last);
  void addPersonAction();

  static double heightForRowAtIndexPath(const ui::IndexPath&) { return 62; }
  static double heightForHeaderInSection(int) { return 25; }

  std::shared_ptr<ZQVApplyClassCellDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<ZQVApplyClassCellDelegate>& delegate) { delegate_ = delegate; }
  const std::string& uesrID() const { return uesrID_; }
  const std::shared_ptr<ZQVNotificationModel>& applyModel() const { return applyModel_; }
  const std::shared_ptr<ui::ImageView>& headView() const { return headView_; }
  const std::shared_ptr<ui::Label>& nameLabel() const { return nameLabel_; }
  const std::shared_ptr<ui::Label>& addReasonLabel() const { return addReasonLabel_; }
  const std::shared_ptr<ui::Label>& resultLabel() const { return resultLabel_; }
  const std::shared_ptr<ui::Button>& addPersonBtn() const { return addPersonBtn_; }
  const std::shared_ptr<ui::View>& lineView() const { return lineView_; }
  const char* className() const override { return "ZQVApplyClassTableViewCell"; }

 private:
  void build();

  // Weak: the list owns its rows through the table.
  std::weak_ptr<ZQVApplyClassCellDelegate> delegate_;
  std::string uesrID_;
  std::shared_ptr<ZQVNotificationModel> applyModel_;
  std::shared_ptr<ui::ImageView> headView_;
  std::shared_ptr<ui::Label> nameLabel_, addReasonLabel_, resultLabel_;
  std::shared_ptr<ui::Button> addPersonBtn_;
  std::shared_ptr<ui::View> lineView_;
};
