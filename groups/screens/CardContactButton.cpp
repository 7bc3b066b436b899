/*
 * Builds one contact button for a person card from a frame, a title, a picture name and a tag; the
 * caller adds it to a view and gives it its action.
 */
#include "groups/screens/CardContactButton.h"

#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Image.h"

std::shared_ptr<ui::Button> cardContactButton(const ui::Rect& frame, const std::string& title, const std::string& picture,
                                              long tag) {
  auto button = std::make_shared<ui::Button>(frame);
  button->setTitle(title);
  button->setTitleColor(ui::Color::rgb256(99, 163, 9));
  button->setImage(ui::Image::named(picture));
  // Without this picture the button simply gets no background.
  if (auto background = ui::Image::named("add_parent_account_but_image"))
    button->setBackgroundImage(background->resizableImage({10, 10, 10, 10}));
  // Each moves half the gap away from the other; neither room shrinks.
  button->setTitleEdgeInsets({0, 2.5, 0, -2.5});
  button->setImageEdgeInsets({0, -2.5, 0, 2.5});
  button->setTag(tag);
  return button;
}
