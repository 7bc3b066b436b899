#pragma once
#include <memory>
#include <string>
#include <vector>

#include "sys/JsonFwd.h"
#include "ui/View.h"

namespace ui {
class Button;
class Control;
}  // namespace ui

// Hears the index of the shortcut tapped on the add page.
class ZQVAddBotItemViewDelegate {
 public:
  virtual ~ZQVAddBotItemViewDelegate() = default;
  virtual void isClickItem(long index) = 0;
};

// The add page's grid of shortcut buttons, three to a row.
class ZQVAddBotItemView : public ui::View {
 public:
  static constexpr long kFirstTag = 7000;

  // The five shortcuts of the add page.
  static std::shared_ptr<ZQVAddBotItemView> creatorAddBotItemView(const ui::Rect& frame,
                                                                  std::weak_ptr<ZQVAddBotItemViewDelegate> delegate);
  // `resList`: items with "name" (title) and "imagePath" (picture name).
  static std::shared_ptr<ZQVAddBotItemView> initWithFrame(const ui::Rect& frame, const sys::Json& resList);
  ~ZQVAddBotItemView() override;

  const sys::Json& rArray() const { return *rArray_; }
  const std::vector<std::shared_ptr<ui::Button>>& buttons() const { return buttons_; }
  void setDelegate(std::weak_ptr<ZQVAddBotItemViewDelegate> delegate) { delegate_ = std::move(delegate); }

  void creatorItemViews();
  void butOnClick(ui::Control& button);
  const char* className() const override { return "ZQVAddBotItemView"; }

 private:
  std::unique_ptr<sys::Json> rArray_;
  std::vector<std::shared_ptr<ui::Button>> buttons_;
  std::weak_ptr<ZQVAddBotItemViewDelegate> delegate_;
};
