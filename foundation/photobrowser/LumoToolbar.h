#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "ui/Image.h"
#include "ui/View.h"

namespace ui {
class Button;
}

// One place in a toolbar: a button, a fixed gap or a gap that shares the spare width.
struct LumoToolbarItem {
  enum class Kind { Button, FixedSpace, FlexibleSpace };
  Kind kind = Kind::Button;
  double width = 0;                    // fixed spaces
  std::shared_ptr<ui::Button> button;  // buttons

  static std::shared_ptr<LumoToolbarItem> fixedSpace(double width);
  static std::shared_ptr<LumoToolbarItem> flexibleSpace();
  // A plain item showing `image` (tinted white) that runs `action` when tapped.
  static std::shared_ptr<LumoToolbarItem> withImage(ui::ImagePtr image, std::function<void()> action);
  bool isEnabled() const;
  void setEnabled(bool enabled);
};

using LumoToolbarItemPtr = std::shared_ptr<LumoToolbarItem>;

// A black translucent bar with items laid out from left to right, as the browser's foot bar.
class LumoToolbar : public ui::View {
 public:
  explicit LumoToolbar(const ui::Rect& frame = {});
  const std::vector<LumoToolbarItemPtr>& items() const { return items_; }
  void setItems(std::vector<LumoToolbarItemPtr> items);
  void layoutSubviews() override;
  const char* className() const override { return "LumoToolbar"; }

  static constexpr double kItemWidth = 44;
  static constexpr double kEdge = 6;

 private:
  std::vector<LumoToolbarItemPtr> items_;
};
