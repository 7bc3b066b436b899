/*
 * Lays out a page of emoji keys with a delete key and a send key, and turns taps into calls on the
 * delegate. The faces are read once at construction; each key carries its index as a tag, and the
 * tap handler uses the tag to find the face again, so the list must keep its order while keys
 * exist.
 */
#include "messaging/FacialView.h"

#include "messaging/Emoji.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/Label.h"

FacialView::FacialView(const ui::Rect& frame) : ui::View(frame), faces_(Emoji::allEmoji()) {}

void FacialView::loadFacialView(int /*page*/, ui::Size /*size*/) {
  // The view must already be owned by a shared_ptr, so this cannot run from the constructor.
  auto self = std::static_pointer_cast<FacialView>(shared_from_this());
  const double cw = bounds().size.width / 8;
  const double ch = bounds().size.height / 5;

  auto remove = std::make_shared<ui::Button>(ui::Rect{7 * cw, 4 * ch, cw, ch});
  remove->setBackgroundColor(ui::Color::clear());
  remove->setImage(ui::Image::named("faceDelete"));
  remove->setTag(kDeleteTag);
  remove->addTarget(self, &FacialView::selected, ui::ControlEvent::TouchUpInside);
  addSubview(remove);

  // On a 320 by 200 view this is x 230, y 165, 50 by 30: it reaches 10 points into the cell on its
  // left and ends where the delete key begins.
  auto send = std::make_shared<ui::Button>(ui::Rect{6 * cw - 10, 4 * ch + 5, cw + 10, ch - 10});
  send->setTitle("发送");
  send->setBackgroundColor(ui::Color::rgb256(99, 163, 9));
  send->setCornerRadius(3);
  send->setClipsToBounds(true);
  send->addTarget(self, &FacialView::sendAction, ui::ControlEvent::TouchUpInside);
  addSubview(send);

  for (int row = 0; row < 5; ++row) {
    for (int column = 0; column < 8; ++column) {
      const std::size_t i = static_cast<std::size_t>(8 * row + column);
      // With 35 faces the last row holds indices 32 to 34, which leaves columns 6 and 7 free for
      // the two keys above.
      if (i >= faces_.size()) break;
      auto key = std::make_shared<ui::Button>(ui::Rect{column * cw, row * ch, cw, ch});
      key->setBackgroundColor(ui::Color::clear());
      key->titleLabel()->setFont(ui::Font::named("AppleColorEmoji", 29));
      key->setTitle(faces_[i]);
      key->setTag(static_cast<long>(i));
      key->addTarget(self, &FacialView::selected, ui::ControlEvent::TouchUpInside);
      addSubview(key);
    }
  }
}

void FacialView::selected(ui::Control& key) {
  auto d = delegate();
  if (!d) return;
  if (key.tag() == kDeleteTag) {
    d->deleteSelected({});
  } else if (key.tag() >= 0 && static_cast<std::size_t>(key.tag()) < faces_.size()) {
    d->selectedFacialView(faces_[static_cast<std::size_t>(key.tag())]);
  }
}

void FacialView::sendAction(ui::Control&) {
  if (auto d = delegate()) d->sendFace();
}
