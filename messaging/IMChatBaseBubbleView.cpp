/*
 * Lays a stretched background under whatever a kind of bubble adds, and holds the model the kinds
 * read. The constructor makes the plain views, setup() attaches the tap, and setModel picks the
 * background for the message's side. A tap arrives at the virtual bubbleViewPressed, from which
 * the kinds call routeEvent to pass the model up the responder chain.
 */
#include "messaging/IMChatBaseBubbleView.h"

#include <cmath>

#include "messaging/MessageModelManager.h"
#include "sys/Json.h"
#include "ui/Controls.h"
#include "ui/GestureRecognizer.h"
#include "ui/Image.h"
#include "ui/ImageView.h"

IMChatBaseBubbleView::IMChatBaseBubbleView(const ui::Rect& frame) : ui::View(frame) {
  backImageView_ = std::make_shared<ui::ImageView>(ui::Rect{{0, 0}, frame.size});
  backImageView_->setUserInteractionEnabled(true);
  backImageView_->setAutoresizingMask(ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight);
  addSubview(backImageView_);
  setBackgroundColor(ui::Color::clear());
}

// Kept out of the constructor because shared_from_this() needs a shared pointer that already owns
// the bubble. An override has to call this one, or its bubble gets no tap.
void IMChatBaseBubbleView::setup() {
  auto tap = std::make_shared<ui::TapGestureRecognizer>();
  tap->addTarget(std::static_pointer_cast<IMChatBaseBubbleView>(shared_from_this()),
                 &IMChatBaseBubbleView::bubbleViewPressed);
  addGestureRecognizer(tap);
}

// Without a model the bubble counts as received.
bool IMChatBaseBubbleView::isSender() const { return model_ && model_->isSender; }

ui::ImagePtr IMChatBaseBubbleView::bubbleBackground() const {
  auto picture = ui::Image::named(isSender() ? "chat_sender_bg" : "chat_receiver_bg");
  if (!picture) return nullptr;
  // The second cap is three quarters of the picture's height, cut to a whole number: 30 for a
  // height of 41.
  return picture->stretchableImage(isSender() ? 20 : 24, static_cast<int>(picture->size().height * 0.75));
}

void IMChatBaseBubbleView::setModel(const std::shared_ptr<MessageModel>& model) {
  model_ = model;
  backImageView_->setImage(bubbleBackground());
}

double IMChatBaseBubbleView::heightForBubbleWithObject(const MessageModel&) { return 30; }

void IMChatBaseBubbleView::bubbleViewPressed(ui::GestureRecognizer&) {}

void IMChatBaseBubbleView::progress(double value) {
  if (!progressView_) return;
  progressView_->setProgress(value, true);
}

void IMChatBaseBubbleView::layoutSubviews() {
  ui::View::layoutSubviews();
  backImageView_->setFrame(bounds());
}

void IMChatBaseBubbleView::routeEvent(const char* name, const sys::Json& userInfo) {
  routerEventWithName(name, userInfo, {{"message", model_}});
}

void IMChatBaseBubbleView::routeEvent(const char* name) { routeEvent(name, sys::Json::object()); }
