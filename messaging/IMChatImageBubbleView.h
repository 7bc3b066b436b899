#pragma once
#include "messaging/IMChatBaseBubbleView.h"

namespace ui {
class Button;
class Control;
}  // namespace ui

// A picture message: the picture in the bubble's outline; a tap sends
// kRouterEventImageBubbleTapEventName.
class IMChatImageBubbleView : public IMChatBaseBubbleView {
 public:
  explicit IMChatImageBubbleView(const ui::Rect& frame);
  void setModel(const std::shared_ptr<MessageModel>& model) override;
  static double heightForBubbleWithObject(const MessageModel& model);
  void bubbleViewPressed(ui::GestureRecognizer& tap) override;

  const std::shared_ptr<ui::ImageView>& imageView() const { return imageView_; }
  ui::Size sizeThatFits(ui::Size size) const override;
  void layoutSubviews() override;
  const char* className() const override { return "IMChatImageBubbleView"; }

 protected:
  std::shared_ptr<ui::ImageView> imageView_;
};

// A video message: its still with a play button; the button sends
// kRouterEventChatCellVideoTapEventName, a tap elsewhere the picture bubble's event.
class IMChatVideoBubbleView : public IMChatImageBubbleView {
 public:
  using IMChatImageBubbleView::IMChatImageBubbleView;
  const std::shared_ptr<ui::Button>& videoPlayButton() const { return videoPlayButton_; }
  void playVideoAction(ui::Control& button);
  // A tap on the play button belongs to the button alone.
  void bubbleViewPressed(ui::GestureRecognizer& tap) override;
  void layoutSubviews() override;
  const char* className() const override { return "IMChatVideoBubbleView"; }
  void setup() override;

 private:
  std::shared_ptr<ui::Button> videoPlayButton_;
};
