/*
 * Builds toolbar items and lays them out in one row. Setting the items swaps the button subviews
 * and requests a layout, which adds up the fixed widths first and then shares the rest among the
 * flexible gaps. Gaps have no view and only push later buttons along.
 */
#include "foundation/photobrowser/LumoToolbar.h"

#include <algorithm>

#include "ui/Button.h"

LumoToolbarItemPtr LumoToolbarItem::fixedSpace(double width) {
  auto item = std::make_shared<LumoToolbarItem>();
  item->kind = Kind::FixedSpace;
  item->width = width;
  return item;
}

LumoToolbarItemPtr LumoToolbarItem::flexibleSpace() {
  auto item = std::make_shared<LumoToolbarItem>();
  item->kind = Kind::FlexibleSpace;
  return item;
}

LumoToolbarItemPtr LumoToolbarItem::withImage(ui::ImagePtr image, std::function<void()> action) {
  auto item = std::make_shared<LumoToolbarItem>();
  item->button = std::make_shared<ui::Button>(ui::ButtonType::Custom);
  item->button->setImage(std::move(image));
  item->button->setShowsTouchWhenHighlighted(true);
  // Calling an empty function would throw, so none is attached.
  if (action) item->button->addAction([action](ui::Control&) { action(); }, ui::ControlEvent::TouchUpInside);
  return item;
}

bool LumoToolbarItem::isEnabled() const { return !button || button->isEnabled(); }

void LumoToolbarItem::setEnabled(bool enabled) {
  if (!button) return;
  button->setEnabled(enabled);
  button->setAlpha(enabled ? 1 : 0.35);
}

LumoToolbar::LumoToolbar(const ui::Rect& frame) : ui::View(frame) {
  setBackgroundColor(ui::Color::white(0, 0.5));
  setOpaque(false);
  setTintColor(ui::Color::white());
}

void LumoToolbar::setItems(std::vector<LumoToolbarItemPtr> items) {
  // Old buttons leave first, so one present in both lists ends up attached. Entries must not be
  // null.
  for (auto& item : items_)
    if (item->button) item->button->removeFromSuperview();
  items_ = std::move(items);
  for (auto& item : items_)
    if (item->button) addSubview(item->button);
  setNeedsLayout();
}

void LumoToolbar::layoutSubviews() {
  double used = 2 * kEdge;
  int flexible = 0;
  for (auto& item : items_) {
    if (item->kind == LumoToolbarItem::Kind::FixedSpace) used += item->width;
    if (item->kind == LumoToolbarItem::Kind::Button) used += kItemWidth;
    if (item->kind == LumoToolbarItem::Kind::FlexibleSpace) ++flexible;
  }
  // At width 320, two buttons and one flexible gap use 12 + 88 = 100, leaving the gap 220. If the
  // items don't fit, flexible gaps shrink to 0.
  double spare = std::max(0.0, bounds().width() - used);
  double share = flexible ? spare / flexible : 0;
  double x = kEdge;
  for (auto& item : items_) {
    switch (item->kind) {
      case LumoToolbarItem::Kind::FixedSpace: x += item->width; break;
      case LumoToolbarItem::Kind::FlexibleSpace: x += share; break;
      case LumoToolbarItem::Kind::Button:
        // Only the frame is rounded; x keeps its fraction, so rounding errors don't add up.
        item->button->setFrame(ui::Rect(x, 0, kItemWidth, bounds().height()).integral());
        x += kItemWidth;
        break;
    }
  }
}
