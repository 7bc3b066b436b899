/*
 * Builds a panel of two captioned picture keys and turns a touch on either into a call on a weakly
 * held delegate. The keys take a shared pointer to the panel as their target, so they are added by
 * create() once make_shared has returned, not in the constructor. Building empties the panel
 * first, so it can be repeated without doubling the keys.
 */
#include "messaging/IMChatBarMoreView.h"

#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/Label.h"

std::shared_ptr<IMChatBarMoreView> IMChatBarMoreView::create(const ui::Rect& frame, int type) {
  auto view = std::make_shared<IMChatBarMoreView>(frame);
  view->customeSubviewsForType(type);
  return view;
}

IMChatBarMoreView::IMChatBarMoreView(const ui::Rect& frame) : ui::View(frame) {}

std::shared_ptr<ui::Button> IMChatBarMoreView::key(const ui::Rect& frame, const char* image,
                                                   void (IMChatBarMoreView::*action)(ui::Control&)) {
  auto button = std::make_shared<ui::Button>(frame);
  button->setImage(ui::Image::named(image));
  button->addTarget(std::static_pointer_cast<IMChatBarMoreView>(shared_from_this()), action,
                    ui::ControlEvent::TouchUpInside);
  addSubview(button);
  return button;
}

// Removes the captions as well, since they are subviews too, and drops the two key pointers so
// that they do not outlive the keys' place in the panel.
void IMChatBarMoreView::clearKeys() {
  while (!subviews().empty()) subviews().back()->removeFromSuperview();
  photoButton_ = takePicButton_ = nullptr;
}

void IMChatBarMoreView::customeSubviewsForType(int) {
  clearKeys();
  setBackgroundColor(ui::Color::clear());
  auto caption = [this](const std::shared_ptr<ui::Button>& under, const char* text) {
    const ui::Rect b = under->frame();
    auto label = std::make_shared<ui::Label>(ui::Rect{b.minX(), b.maxY() + 8, b.size.width, 20});
    label->setText(text);
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setBackgroundColor(ui::Color::clear());
    label->setTextColor(ui::Color::rgb255(166, 166, 166));
    addSubview(label);
  };
  photoButton_ = key({50, 15, 52, 52}, "chat_camera_image.png", &IMChatBarMoreView::photoAction);
  caption(photoButton_, "图片");
  // Starts 26 points after the first key: 50 + 52 + 26 = 128. Both captions begin at 15 + 52 + 8 =
  // 75 and end at 95, inside the panel's 113.
  takePicButton_ = key({photoButton_->frame().maxX() + 26, 15, 52, 52}, "chat_phone_image.png",
                       &IMChatBarMoreView::takePicAction);
  caption(takePicButton_, "拍照");
  // Only the height is forced; origin and width stay as the caller gave them.
  ui::Rect f = frame();
  f.size.height = kHeight;
  setFrame(f);
}

void IMChatBarMoreView::photoAction(ui::Control&) {
  if (auto d = delegate()) d->moreViewPhotoAction(*this);
}
void IMChatBarMoreView::takePicAction(ui::Control&) {
  if (auto d = delegate()) d->moreViewTakePicAction(*this);
}
