#pragma once
#include <vector>

#include "messaging/IMChatBaseBubbleView.h"
#include "ui/Image.h"

namespace ui {
class Label;
}

// A voice message: its length in seconds beside the bubble, a speaker that animates while it
// plays, and on a received one a red dot until it has been played; a tap sends
// kRouterEventAudioBubbleTapEventName.
class IMChatAudioBubbleView : public IMChatBaseBubbleView {
 public:
  explicit IMChatAudioBubbleView(const ui::Rect& frame);
  void setModel(const std::shared_ptr<MessageModel>& model) override;
  static double heightForBubbleWithObject(const MessageModel& model);
  void bubbleViewPressed(ui::GestureRecognizer& tap) override;

  const std::shared_ptr<ui::ImageView>& animationImageView() const { return animationImageView_; }
  const std::shared_ptr<ui::Label>& timeLabel() const { return timeLabel_; }
  const std::shared_ptr<ui::View>& isReadView() const { return isReadView_; }
  ui::Size sizeThatFits(ui::Size size) const override;
  void layoutSubviews() override;
  const char* className() const override { return "IMChatAudioBubbleView"; }

 private:
  std::shared_ptr<ui::ImageView> animationImageView_;
  std::shared_ptr<ui::Label> timeLabel_;
  std::shared_ptr<ui::View> isReadView_;
  std::vector<ui::ImagePtr> senderAnimationImages_;
  std::vector<ui::ImagePtr> receiverAnimationImages_;
};

// A location message: a map preview with the address on it; a tap sends
// kRouterEventLocationBubbleTapEventName.
class IMChatLocationBubbleView : public IMChatBaseBubbleView {
 public:
  explicit IMChatLocationBubbleView(const ui::Rect& frame);
  void setModel(const std::shared_ptr<MessageModel>& model) override;
  static double heightForBubbleWithObject(const MessageModel& model);
  void bubbleViewPressed(ui::GestureRecognizer& tap) override;

  const std::shared_ptr<ui::ImageView>& locationImageView() const { return locationImageView_; }
  const std::shared_ptr<ui::Label>& addressLabel() const { return addressLabel_; }
  ui::Size sizeThatFits(ui::Size size) const override;
  void layoutSubviews() override;
  const char* className() const override { return "IMChatLocationBubbleView"; }

 private:
  std::shared_ptr<ui::ImageView> locationImageView_;
  std::shared_ptr<ui::Label> addressLabel_;
};
