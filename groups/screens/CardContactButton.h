#pragma once
#include <memory>
#include <string>

#include "ui/Geometry.h"

namespace ui {
class Button;
}

// A button of a person card's bottom bar: its picture and then its title in the theme green,
// centred together with 5 points between them, on the white button picture stretched around caps
// of 10 points. `tag` tells the card's action which button was tapped.
std::shared_ptr<ui::Button> cardContactButton(const ui::Rect& frame, const std::string& title, const std::string& picture,
                                              long tag);
