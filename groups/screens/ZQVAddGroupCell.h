/*
 * Declares a table row for group applications and the delegate that receives its answers. The
 * owner sets the delegate and calls one of the show methods, which fill the row and store the
 * record; a tap on the button hands that record back with an action number. The record is shared
 * but the delegate is held weakly, so a row does not keep its screen alive.
 */
#pragma once
#include <memory>
#include <vector>

#include "ui/Control.h"
#include "ui/IndexPath.h"
#include "ui/TableViewCell.h"

class HeadView;
struct ZQVChatAddGroupsModel;
namespace ui {
class Button;
class Label;
}  // namespace ui

class ZQVAddGroupCellDelegate {
 public:
  virtual ~ZQVAddGroupCellDelegate() = default;
  // 11 agrees, 12 refuses.
  virtual void recordWithGroupRecord(const std::shared_ptr<ZQVChatAddGroupsModel>& record, int action) {}
};

// A row of the group applications: the applicant's avatar and name, what happened, and on the
// right "同意" for an application to one of my groups or the outcome.
class ZQVAddGroupCell : public ui::TableViewCell {
 public:
  // The constructor's default, so rows made without an argument can be found again under this key.
  static constexpr const char* kIdentifier = "identifier";
  explicit ZQVAddGroupCell(std::string reuseIdentifier = kIdentifier);
  static double heightForRowAtIndexPath() { return 62; }
  static double heightForHeaderInSection() { return 25; }

  void setDelegate(std::weak_ptr<ZQVAddGroupCellDelegate> delegate) { delegate_ = std::move(delegate); }
  // Needs the whole list, because its size tells whether this is the last row, which has a longer
  // line.
  void showCellWithDataSource(const std::vector<std::shared_ptr<ZQVChatAddGroupsModel>>& records,
                              const ui::IndexPath& indexPath);
  void showCellWithGroupRecord(const std::shared_ptr<ZQVChatAddGroupsModel>& record, const ui::IndexPath& indexPath);
  void showActionBtn();
  void hiddenActionBtn();
  void agreeBtnResult(ui::Control& button);

  const std::shared_ptr<ZQVChatAddGroupsModel>& currentRecord() const { return currentRecord_; }
  const std::shared_ptr<ui::Label>& nameLabel() const { return nameLabel_; }
  const std::shared_ptr<ui::Label>& statusNowLabel() const { return statusNowLabel_; }
  const std::shared_ptr<ui::Button>& agreeBtn() const { return agreeBtn_; }
  const std::shared_ptr<ui::Label>& resultLabel() const { return resultLabel_; }
  const std::shared_ptr<ui::View>& lineView() const { return lineView_; }
  const char* className() const override { return "ZQVAddGroupCell"; }

 private:
  // Only the first call makes the subviews, so the view pointers below are null until a show
  // method has run.
  void build();
  std::weak_ptr<ZQVAddGroupCellDelegate> delegate_;
  std::shared_ptr<HeadView> headView_;
  std::shared_ptr<ui::Label> nameLabel_;
  std::shared_ptr<ui::View> lineView_;
  std::shared_ptr<ui::Button> agreeBtn_;
  std::shared_ptr<ui::Label> statusNowLabel_;
  // Null until a record is shown, and again after a null one.
  std::shared_ptr<ZQVChatAddGroupsModel> currentRecord_;
  std::shared_ptr<ui::Label> resultLabel_;
};
