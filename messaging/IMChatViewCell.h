#pragma once
#include "messaging/IMChatViewBaseCell.h"

namespace ui {
class ActivityIndicatorView;
class Button;
class Control;
}  // namespace ui

inline constexpr const char* kResendButtonTapEventName = "kResendButtonTapEventName";
// The object of kResendButtonTapEventName: the row whose message is to be sent again.
inline constexpr const char* kShouldResendCell = "kShouldResendCell";

// The chat's message row: the bubble of the message's kind and, for the user's own messages, the
// delivery state left of the bubble (a spinner while delivering, a resend button after a failure).
class IMChatViewCell : public IMChatViewBaseCell {
 public:
  static std::shared_ptr<IMChatViewCell> create(const std::shared_ptr<MessageModel>& model,
                                                const std::string& reuseIdentifier);
  IMChatViewCell(const std::shared_ptr<MessageModel>& model, const std::string& reuseIdentifier);

  // The row height: the bubble's height for the model (40 without a bubble), cut to whole points,
  // at least 50, plus 22.
  static double tableViewHeightForRowAtIndexPath(const ui::TableView& tableView, const ui::IndexPath& indexPath,
                                                 const MessageModel& model);
  static double bubbleViewHeightForMessageModel(const MessageModel& model);
  // A new bubble of the model's kind; null for kinds without one.
  std::shared_ptr<IMChatBaseBubbleView> bubbleViewForMessageModel(const MessageModel& model) const;

  void setMessageModel(const std::shared_ptr<MessageModel>& model) override;
  void retryButtonPressed(ui::Control& button);

  const std::shared_ptr<ui::View>& activityView() const { return activityView_; }
  const std::shared_ptr<ui::ActivityIndicatorView>& activtiy() const { return activtiy_; }
  const std::shared_ptr<ui::Button>& retryButton() const { return retryButton_; }
  const std::shared_ptr<ui::Label>& ackedLabel() const { return ackedLabel_; }

  bool canBecomeFirstResponder() const override { return true; }
  void layoutSubviews() override;
  const char* className() const override { return "IMChatViewCell"; }

 protected:
  void setupSubviewsForMessageModel(const MessageModel& model) override;

 private:
  void resendChosen();
  std::shared_ptr<ui::View> activityView_;
  std::shared_ptr<ui::ActivityIndicatorView> activtiy_;
  std::shared_ptr<ui::Button> retryButton_;
  std::shared_ptr<ui::Label> ackedLabel_;
  int kind_ = 0;
};

// The time row between messages: the time text centred in grey.
class IMChatTimeCell : public ui::TableViewCell {
 public:
  IMChatTimeCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier);
  const char* className() const override { return "IMChatTimeCell"; }
};
