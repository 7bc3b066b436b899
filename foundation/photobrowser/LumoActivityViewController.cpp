/*
 * Shows two buttons at the foot of a dimmed screen and reports which one ended it. Either button
 * leads to a common ending that takes the completion out, dismisses the sheet and calls the
 * completion from the dismissal's callback.
 */
#include "foundation/photobrowser/LumoActivityViewController.h"

#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/Pasteboard.h"

LumoActivityViewController::LumoActivityViewController(std::shared_ptr<const ui::Image> image,
                                                       std::optional<std::string> text)
    : image_(std::move(image)), text_(std::move(text)) {}

void LumoActivityViewController::loadView() {
  ui::ViewController::loadView();
  auto root = view();
  root->setBackgroundColor(ui::Color::white(0, 0.4));
  ui::Rect b = root->bounds();
  const double rowHeight = 50, gap = 8, margin = 10;
  // Counts up from the bottom: at height 667 the copy row starts at 549 and cancel at 607, ending
  // 10 above the edge.
  auto panelTop = b.height() - margin - rowHeight * 2 - gap;
  auto row = [&](const char* title, double y, void (LumoActivityViewController::*action)()) {
    auto button = std::make_shared<ui::Button>(ui::ButtonType::System);
    button->setFrame(ui::Rect(margin, y, b.width() - margin * 2, rowHeight));
    // The flexible top margin keeps the rows at the foot when the height changes.
    button->setAutoresizingMask(ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleTopMargin);
    button->setBackgroundColor(ui::Color::white(0.97));
    button->setCornerRadius(8);
    button->setTitle(title);
    button->setTitleColor(ui::Color::rgb255(0, 122, 255));
    button->addTarget(std::static_pointer_cast<LumoActivityViewController>(shared_from_this()), action,
                      ui::ControlEvent::TouchUpInside);
    root->addSubview(button);
  };
  row(kCopyTitle, panelTop, &LumoActivityViewController::copyItems);
  row(kCancelTitle, panelTop + rowHeight + gap, &LumoActivityViewController::cancel);
}

void LumoActivityViewController::copyItems() {
  auto& board = ui::Pasteboard::generalPasteboard();
  // Image and text are each optional; a missing one is skipped.
  if (image_) board.setImage(image_);
  if (text_) board.setString(*text_);
  finish("copy", true);
}

void LumoActivityViewController::cancel() { finish(std::nullopt, false); }

void LumoActivityViewController::finish(const std::optional<std::string>& activity, bool completed) {
  // Taken out before dismissing, so a second call finds no completion to run. The explicit null is
  // needed because a moved-from std::function has no guaranteed state.
  auto completion = std::move(completion_);
  completion_ = nullptr;
  // Holds the controller until this function returns, even if dismissing releases its other
  // owners. The callback captures copies and doesn't need the controller.
  auto keep = std::static_pointer_cast<LumoActivityViewController>(shared_from_this());
  dismissViewController(true, [completion, activity, completed] {
    if (completion) completion(activity, completed);
  });
}
