#include "messaging/IMChatImageBubbleView.h"

#include "messaging/MessageModelManager.h"
#include "ui/Button.h"
#include "ui/GestureRecognizer.h"
#include "ui/Image.h"
#include "ui/ImageView.h"

namespace image_bubble_detail {

// The model's picture size; 120 by 120 when either side is unknown.
ui::Size pictureSize(const MessageModel& model) {
  if (model.size.width == 0 || model.size.height == 0) return {120, 120};
  return model.size;
}

}  // namespace image_bubble_detail

IMChatImageBubbleView::IMChatImageBubbleView(const ui::Rect& frame) : IMChatBaseBubbleView(frame) {
  imageView_ = std::make_shared<ui::ImageView>();
  addSubview(imageView_);
}

void IMChatImageBubbleView::setModel(const std::shared_ptr<MessageModel>& model) {
  IMChatBaseBubbleView::setModel(model);
  ui::ImagePtr picture;
  if (model) {
    // A received message prefers its thumbnail and falls back to the full picture; with neither,
    // or with no model, the failure picture is shown.
    picture = model->isSender ? model->image : model->thumbnailImage;
    if (!picture) picture = model->image;
  }
  if (!picture) picture = ui::Image::named("imageDownloadFail.png");
  imageView_->setImage(picture);
}

double IMChatImageBubbleView::heightForBubbleWithObject(const MessageModel& model) {
  const ui::Size size = model.size;
  // Ten points more than the bubble's own height in sizeThatFits, so change the two together: 400
  // by 200 gives 60 + 30 = 90 here and 80 there. An unknown side gives 150 against 140.
  if (size.width > size.height && size.width != 0 && size.height != 0) return size.height * 120 / size.width + 30;
  return 150;
}

ui::Size IMChatImageBubbleView::sizeThatFits(ui::Size) const {
  const ui::Size size = model_ ? image_bubble_detail::pictureSize(*model_) : ui::Size{120, 120};
  // The longer side is scaled to 120, then 25 is added across and 20 down: 400 by 200 becomes 145
  // by 80, and 200 by 400 becomes 85 by 140. pictureSize keeps zero out of the divisions.
  if (size.width > size.height) return {145, size.height * 120 / size.width + 20};
  return {size.width * 120 / size.height + 25, 140};
}

void IMChatImageBubbleView::layoutSubviews() {
  IMChatBaseBubbleView::layoutSubviews();
  imageView_->setFrame(bounds());
  // The picture takes the bubble's outline.
  imageView_->setMaskImage(bubbleBackground());
}

void IMChatImageBubbleView::bubbleViewPressed(ui::GestureRecognizer&) {
  routeEvent(kRouterEventImageBubbleTapEventName);
}

// The base step comes first, for the tap; the button is added last and so lies above the picture.
void IMChatVideoBubbleView::setup() {
  IMChatImageBubbleView::setup();
  videoPlayButton_ = std::make_shared<ui::Button>(ui::Rect{0, 0, 50, 50});
  videoPlayButton_->setBackgroundImage(ui::Image::named("chat_video_play.png"));
  videoPlayButton_->addTarget(std::static_pointer_cast<IMChatVideoBubbleView>(shared_from_this()),
                              &IMChatVideoBubbleView::playVideoAction, ui::ControlEvent::TouchUpInside);
  addSubview(videoPlayButton_);
}

void IMChatVideoBubbleView::layoutSubviews() {
  IMChatImageBubbleView::layoutSubviews();
  videoPlayButton_->setCenter({bounds().size.width / 2, bounds().size.height / 2});
}

void IMChatVideoBubbleView::playVideoAction(ui::Control&) { routeEvent(kRouterEventChatCellVideoTapEventName); }

void IMChatVideoBubbleView::bubbleViewPressed(ui::GestureRecognizer& tap) {
  // Button frame and tap point are both in this bubble's coordinates. Without this test one touch
  // could send the video event and the picture event.
  if (videoPlayButton_->frame().contains(tap.locationInView(this))) return;
  IMChatImageBubbleView::bubbleViewPressed(tap);
}
