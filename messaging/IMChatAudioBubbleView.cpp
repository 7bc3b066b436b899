/*
 * Draws two kinds of chat bubble, voice and location, on a common base. The constructors make the
 * subviews once, setModel fills them from a message, sizeThatFits derives the bubble's size from
 * that message, and layoutSubviews places the parts differently for own and received messages.
 * Taps are not acted on here but sent on as named router events.
 */
#include "messaging/IMChatAudioBubbleView.h"

#include <algorithm>

#include "foundation/ZQVCustomExtraUI.h"
#include "messaging/MessageModelManager.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

namespace audio_bubble_detail {

// Loads four frames by appending 0 to 3, so the sender's prefix gives
// "chat_sender_audio_playing_000" to "chat_sender_audio_playing_003". The two prefixes differ in
// the last underscore and must match the image names.
std::vector<ui::ImagePtr> frames(const char* prefix) {
  std::vector<ui::ImagePtr> images;
  for (int i = 0; i < 4; ++i) images.push_back(ui::Image::named(prefix + std::to_string(i)));
  return images;
}

constexpr double kAddressFontSize = 10;

}  // namespace audio_bubble_detail

IMChatAudioBubbleView::IMChatAudioBubbleView(const ui::Rect& frame) : IMChatBaseBubbleView(frame) {
  animationImageView_ = std::make_shared<ui::ImageView>(ui::Rect{0, 0, 10, 19});
  animationImageView_->setAnimationDuration(1.0);
  addSubview(animationImageView_);

  timeLabel_ = std::make_shared<ui::Label>(ui::Rect{0, 0, 40, 15});
  timeLabel_->setFont(ui::Font::boldSystemFont(14));
  timeLabel_->setTextAlignment(ui::TextAlignment::Center);
  timeLabel_->setTextColor(ui::Color::gray());
  timeLabel_->setBackgroundColor(ui::Color::clear());
  addSubview(timeLabel_);

  isReadView_ = std::make_shared<ui::View>(ui::Rect{0, 0, 10, 10});
  // Half of the 10 point side, which makes the square a round dot.
  isReadView_->setCornerRadius(5);
  isReadView_->setClipsToBounds(true);
  isReadView_->setBackgroundColor(ui::Color::red());
  addSubview(isReadView_);

  senderAnimationImages_ = audio_bubble_detail::frames("chat_sender_audio_playing_00");
  receiverAnimationImages_ = audio_bubble_detail::frames("chat_receiver_audio_playing00");
}

void IMChatAudioBubbleView::setModel(const std::shared_ptr<MessageModel>& model) {
  IMChatBaseBubbleView::setModel(model);
  const bool own = isSender();
  timeLabel_->setText(std::to_string(model ? model->time : 0) + "\"");
  animationImageView_->setImage(
      ui::Image::named(own ? "chat_sender_audio_playing_full" : "chat_receiver_audio_playing_full"));
  animationImageView_->setAnimationImages(own ? senderAnimationImages_ : receiverAnimationImages_);
  // The dot marks a received voice message not yet played; own messages do not show it.
  isReadView_->setHidden(own || (model && model->isPlayed));
  if (model && model->isPlaying) {
    animationImageView_->startAnimating();
  } else {
    // Needed when the view is given another message while the animation for the previous one is
    // running.
    animationImageView_->stopAnimating();
  }
}

double IMChatAudioBubbleView::heightForBubbleWithObject(const MessageModel&) { return 60; }

ui::Size IMChatAudioBubbleView::sizeThatFits(ui::Size) const {
  // The bubble grows by 5 points a second from a base of 62: 0 s gives 62, 10 s gives 112, and 30
  // s or more gives 212. The clamp also keeps a negative length from shrinking it.
  const double seconds = model_ ? static_cast<double>(std::clamp<std::int64_t>(model_->time, 0, 30)) : 0;
  return {seconds * 5 + 62, 40};
}

void IMChatAudioBubbleView::layoutSubviews() {
  IMChatBaseBubbleView::layoutSubviews();
  const ui::Size size = bounds().size;
  ui::Rect animation = animationImageView_->frame();
  ui::Rect time = timeLabel_->frame();
  if (isSender()) {
    // In a bubble of 112 by 40 the 10 by 19 icon lands at x 67, y 10.5.
    animation.origin = {size.width - 5 - animation.size.width - 30, (size.height - animation.size.height) / 2};
    // The label sits outside the bubble, on its left; the 40 is the label's width from the
    // constructor, so the two must change together.
    time.origin = {-40, size.height - time.size.height};
  } else {
    animationImageView_->setImage(ui::Image::named("chat_receiver_audio_playing_full"));
    animation.origin = {35, (size.height - animation.size.height) / 2};
    time.origin = {size.width, size.height - time.size.height};
    const ui::Size dot = isReadView_->frame().size;
    // Centres the dot on the bubble's top edge at the label's far end: for a width of 112 its
    // origin is 147, -5 and its centre 152, 0.
    isReadView_->setFrame({{size.width + time.size.width - dot.width / 2, -dot.height / 2}, dot});
  }
  animationImageView_->setFrame(animation);
  timeLabel_->setFrame(time);
}

void IMChatAudioBubbleView::bubbleViewPressed(ui::GestureRecognizer&) {
  routeEvent(kRouterEventAudioBubbleTapEventName);
}

IMChatLocationBubbleView::IMChatLocationBubbleView(const ui::Rect& frame) : IMChatBaseBubbleView(frame) {
  locationImageView_ = std::make_shared<ui::ImageView>(ui::Rect{0, 0, 95, 95});
  addSubview(locationImageView_);
  addressLabel_ = std::make_shared<ui::Label>();
  addressLabel_->setTextColor(ui::Color::white());
  addressLabel_->setFont(ui::Font::systemFont(audio_bubble_detail::kAddressFontSize));
  addressLabel_->setNumberOfLines(0);
  addressLabel_->setBackgroundColor(ui::Color::clear());
  // The label is a child of the picture, so its frame is relative to the picture and not to the
  // bubble.
  locationImageView_->addSubview(addressLabel_);
}

void IMChatLocationBubbleView::setModel(const std::shared_ptr<MessageModel>& model) {
  IMChatBaseBubbleView::setModel(model);
  auto preview = ui::Image::named("chat_location_preview");
  // The 10 point caps keep the image's edges unstretched when the bubble is wider; a missing image
  // clears the picture.
  locationImageView_->setImage(preview ? preview->stretchableImage(10, 10) : nullptr);
  addressLabel_->setText(model ? model->address : std::string());
}

double IMChatLocationBubbleView::heightForBubbleWithObject(const MessageModel&) { return 115; }

ui::Size IMChatLocationBubbleView::sizeThatFits(ui::Size) const {
  // Measured with the same font size as the label, or the width would not fit the text. A measured
  // width of 120 gives a bubble of 145, while anything up to 95 gives 120.
  const ui::Size address =
      ZQVCustomExtraUI::adjustWithAutoFont(ui::Font::systemFont(audio_bubble_detail::kAddressFontSize),
                                           model_ ? model_->address : std::string(), {130, 25},
                                           ui::LineBreakMode::CharWrap);
  return {std::max(address.width, 95.0) + 25, 115};
}

void IMChatLocationBubbleView::layoutSubviews() {
  IMChatBaseBubbleView::layoutSubviews();
  // The 5 + 20 taken off here is the 25 that sizeThatFits adds, so a 145 by 115 bubble has a 120
  // by 95 picture. Own messages leave 10 points on the left and 15 on the right, received ones the
  // reverse.
  const ui::Rect preview{isSender() ? 10.0 : 15.0, 10, bounds().size.width - 5 - 20, bounds().size.height - 20};
  locationImageView_->setFrame(preview);
  // In a picture 95 high the label runs from 65 to 90, which leaves 5 points below it and 5 on
  // either side.
  addressLabel_->setFrame({5, preview.size.height - 30, preview.size.width - 10, 25});
}

void IMChatLocationBubbleView::bubbleViewPressed(ui::GestureRecognizer&) {
  routeEvent(kRouterEventLocationBubbleTapEventName);
}
