#pragma once
#include <memory>
#include <string>
#include <utility>

namespace ui {
class Button;
class ImageView;
class Label;
class View;
}  // namespace ui
class HeadView;

// What the friend-request and group-application screens share: the right-hand part of a request
// row, and the requester's strip and the two answer buttons of a request's detail.
namespace answer_views {

// The requester's strip at the top of a request's detail, white, 74 high across `width`: the head
// picture (`avatar`, else the default head), the name, the triangle pointing at the panel below,
// the arrow, a button over the whole strip (the caller gives it its action) and a hairline at the
// bottom. Added to `parent`.
struct RequesterStrip {
  std::shared_ptr<ui::View> panel;
  std::shared_ptr<HeadView> head;
  std::shared_ptr<ui::Label> name;
  std::shared_ptr<ui::ImageView> triangle, arrow;
  std::shared_ptr<ui::Button> button;
  std::shared_ptr<ui::View> line;
};
RequesterStrip addRequesterStrip(ui::View& parent, double width, const std::string& avatar, const std::string& name);

// By apply type: 2 "已同意", 3 "已拒绝" (button hidden), 4 the agree button, 1, 5 and 6 nothing
// on the right, anything else neither the button nor a result.
void showAnswerState(int applyType, ui::Button& agree, ui::Label& result);

// "拒绝" (tag 2, white with a green border) and "同意" (tag 1, green), side by side at `y` across
// `width`, added to `parent`; the caller gives them their action.
std::pair<std::shared_ptr<ui::Button>, std::shared_ptr<ui::Button>> addAnswerButtons(ui::View& parent, double y,
                                                                                    double width);

}  // namespace answer_views
