#pragma once
#include <memory>
#include <utility>

namespace ui {
class Button;
class Label;
class View;
}  // namespace ui

// What the friend-request and group-application screens share: the right-hand part of a request
// row, and the two answer buttons of a request's detail.
namespace answer_views {

// By apply type: 2 "已同意", 3 "已拒绝" (button hidden), 4 the agree button, 1, 5 and 6 nothing
// on the right, anything else neither the button nor a result.
void showAnswerState(int applyType, ui::Button& agree, ui::Label& result);

// "拒绝" (tag 2, white with a green border) and "同意" (tag 1, green), side by side at `y` across
// `width`, added to `parent`; the caller gives them their action.
std::pair<std::shared_ptr<ui::Button>, std::shared_ptr<ui::Button>> addAnswerButtons(ui::View& parent, double y,
                                                                                    double width);

}  // namespace answer_views
