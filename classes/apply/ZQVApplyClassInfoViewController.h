#pragma once
#include <memory>
#include <string>

#include "foundation/BaseViewController.h"

class ZQVNotificationModel;
namespace ui {
class ImageView;
class Label;
}  // namespace ui

// "班级审核": one class application: the sender's picture, "<name>老师", the time it was sent and the
// sender's text, with "拒绝" and "同意" while it is undecided. The decision is not sent anywhere.
class ZQVApplyClassInfoViewController : public BaseViewController {
 public:
  static constexpr const char* kTitle = "班级审核";

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  void showSubViewStyle();
  void agreeClick();
  void disagreeClick();
  // Takes the decision ("1" agree, "2" refuse); nothing carries it further yet.
  void queApplyClass(const std::string& code);

  const std::shared_ptr<ZQVNotificationModel>& notificationModel() const { return notificationModel_; }
  void setNotificationModel(std::shared_ptr<ZQVNotificationModel> notice) { notificationModel_ = std::move(notice); }

  const std::shared_ptr<ui::View>& avatarView() const { return avatarView_; }
  const std::shared_ptr<ui::ImageView>& avatarImageView() const { return avatarImageView_; }
  const std::shared_ptr<ui::Label>& nameLabel() const { return nameLabel_; }
  const std::shared_ptr<ui::View>& lineImage() const { return lineImage_; }
  const std::shared_ptr<ui::View>& reasonView() const { return reasonView_; }
  const std::shared_ptr<ui::Label>& addReasonLabel() const { return addReasonLabel_; }
  const std::shared_ptr<ui::Label>& timeLabel() const { return timeLabel_; }
  const std::shared_ptr<ui::Button>& agreeBtn() const { return agreeBtn_; }
  const std::shared_ptr<ui::Button>& disagreeBtn() const { return disagreeBtn_; }

 private:
  void buildViews();

  std::shared_ptr<ZQVNotificationModel> notificationModel_;
  std::shared_ptr<ui::View> avatarView_;
  std::shared_ptr<ui::ImageView> avatarImageView_;
  std::shared_ptr<ui::Label> nameLabel_;
  std::shared_ptr<ui::View> lineImage_;
  std::shared_ptr<ui::View> reasonView_;
  std::shared_ptr<ui::Label> addReasonLabel_;
  std::shared_ptr<ui::Label> timeLabel_;
  std::shared_ptr<ui::View> line1_, line2_, line3_;
  std::shared_ptr<ui::Button> agreeBtn_, disagreeBtn_;
};
