#pragma once
#include <memory>
#include <string>

#include "ui/Control.h"
#include "foundation/BaseViewController.h"
#include "groups/screens/AnswerViews.h"

struct ZQVChatAddGroupsModel;
namespace ui {
class Button;
class Label;
}  // namespace ui

// "加群申请": one application to a group of mine, with the applicant, the group, the reason and
// the time, and "同意" / "拒绝". A second tap while the answer is under way does nothing.
class ZQVApplyGroupDetailViewController : public BaseViewController {
 public:
  void setGroupRecord(std::shared_ptr<ZQVChatAddGroupsModel> record) { groupRecord_ = std::move(record); }
  const std::shared_ptr<ZQVChatAddGroupsModel>& groupRecord() const { return groupRecord_; }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void btnAction(ui::Control& button);
  void backViewController();
  void goPersonCard();
  static double heightForReasonLabel(const std::string& reason, double width);
  // The application's time as the lists show it ("yyyy-MM-dd" alone gets 08:00:00).
  static std::string timeText(const std::string& time);

  const std::shared_ptr<ui::Label>& personNameLabel() const { return requester_.name; }
  const std::shared_ptr<ui::Label>& groupNameLabel() const { return groupNameLabel_; }
  const std::shared_ptr<ui::Label>& addReasonLabel() const { return addReasonLabel_; }
  const std::shared_ptr<ui::Label>& actionTimeLabel() const { return actionTimeLabel_; }
  const std::shared_ptr<ui::Button>& agreeBtn() const { return agreeBtn_; }
  const std::shared_ptr<ui::Button>& disagreeBtn() const { return disagreeBtn_; }
  const std::shared_ptr<ui::Button>& userBtn() const { return requester_.button; }
  const std::shared_ptr<ui::View>& addDetailView() const { return addDetailView_; }

 private:
  std::shared_ptr<ZQVChatAddGroupsModel> groupRecord_;
  answer_views::RequesterStrip requester_;
  std::shared_ptr<ui::View> lineView2_;
  std::shared_ptr<ui::View> addDetailView_;
  std::shared_ptr<ui::Label> groupNameLabel_;
  std::shared_ptr<ui::Label> addReasonLabel_;
  std::shared_ptr<ui::Label> actionTimeLabel_;
  std::shared_ptr<ui::Button> agreeBtn_;
  std::shared_ptr<ui::Button> disagreeBtn_;
  bool answered_ = false;
};
