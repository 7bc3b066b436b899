#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/Image.h"
#include "ui/Text.h"
#include "ui/View.h"

namespace ui {

class Button;
class Label;

// An item for a bar: a text, a picture or a view of the app's own, with an action.
class BarButtonItem {
 public:
  using Action = std::function<void(BarButtonItem&)>;
  BarButtonItem(std::string title, Action action = nullptr) : title_(std::move(title)), action_(std::move(action)) {}
  BarButtonItem(ImagePtr image, Action action = nullptr) : image_(std::move(image)), action_(std::move(action)) {}
  explicit BarButtonItem(std::shared_ptr<View> customView) : customView_(std::move(customView)) {}

  const std::string& title() const { return title_; }
  const ImagePtr& image() const { return image_; }
  const std::shared_ptr<View>& customView() const { return customView_; }
  void setAction(Action action) { action_ = std::move(action); }
  void trigger() {
    if (action_) action_(*this);
  }
  long tag = 0;

 private:
  std::string title_;
  ImagePtr image_;
  std::shared_ptr<View> customView_;
  Action action_;
};

// What a screen shows in the navigation bar while it is on top.
class NavigationItem {
 public:
  explicit NavigationItem(std::string title = {}) : title_(std::move(title)) {}
  const std::string& title() const { return title_; }
  void setTitle(const std::string& title);
  const std::shared_ptr<View>& titleView() const { return titleView_; }
  void setTitleView(std::shared_ptr<View> view);
  bool hidesBackButton() const { return hidesBackButton_; }
  void setHidesBackButton(bool hides, bool animated = false);
  const std::shared_ptr<BarButtonItem>& backBarButtonItem() const { return back_; }
  void setBackBarButtonItem(std::shared_ptr<BarButtonItem> item);
  const std::vector<std::shared_ptr<BarButtonItem>>& leftBarButtonItems() const { return left_; }
  const std::vector<std::shared_ptr<BarButtonItem>>& rightBarButtonItems() const { return right_; }
  std::shared_ptr<BarButtonItem> leftBarButtonItem() const { return left_.empty() ? nullptr : left_.front(); }
  std::shared_ptr<BarButtonItem> rightBarButtonItem() const { return right_.empty() ? nullptr : right_.front(); }
  void setLeftBarButtonItem(std::shared_ptr<BarButtonItem> item, bool animated = false);
  void setRightBarButtonItem(std::shared_ptr<BarButtonItem> item, bool animated = false);
  void setLeftBarButtonItems(std::vector<std::shared_ptr<BarButtonItem>> items);
  void setRightBarButtonItems(std::vector<std::shared_ptr<BarButtonItem>> items);

 private:
  void changed();
  std::string title_;
  std::shared_ptr<View> titleView_;
  bool hidesBackButton_ = false;
  std::shared_ptr<BarButtonItem> back_;
  std::vector<std::shared_ptr<BarButtonItem>> left_, right_;
};

// The bar at the top of a navigation controller: 44 points high under the 20-point status bar,
// whose background it also paints. It shows the top item's title, back and side items; the app
// may add views of its own to it, which stay until the app removes them.
class NavigationBar : public View {
 public:
  explicit NavigationBar(const Rect& frame = {});

  // The items from bottom to top (the navigation controller keeps them in step with its stack).
  void setItems(std::vector<std::shared_ptr<NavigationItem>> items);
  std::shared_ptr<NavigationItem> topItem() const { return items_.empty() ? nullptr : items_.back(); }
  std::shared_ptr<NavigationItem> backItem() const;
  // Called when the back item is tapped.
  std::function<void()> onBack;

  void setBackgroundImage(ImagePtr image);
  const ImagePtr& backgroundImage() const { return background_; }
  void setShadowImage(ImagePtr image);
  const ImagePtr& shadowImage() const { return shadow_; }
  const std::optional<Color>& barTintColor() const { return barTint_; }
  void setBarTintColor(std::optional<Color> color);
  bool isTranslucent() const { return translucent_; }
  void setTranslucent(bool on);
  // Font and colour of the title.
  void setTitleTextAttributes(const Font& font, const Color& color);
  const Font& titleFont() const { return titleFont_; }
  const Color& titleColor() const { return titleColor_; }

  // The bar's own views (title, back and side items); the app's views are the other subviews.
  bool isOwnView(const View* view) const;
  void refreshItems();

  void layoutSubviews() override;
  void draw(Canvas& canvas, const Rect& rect) override;
  const char* className() const override { return "NavigationBar"; }

  static constexpr double kHeight = 44;
  static constexpr double kStatusBarHeight = 20;

 private:
  std::shared_ptr<View> viewFor(const std::shared_ptr<BarButtonItem>& item);
  std::vector<std::shared_ptr<NavigationItem>> items_;
  std::vector<std::shared_ptr<View>> own_;
  std::shared_ptr<View> titleView_;
  std::vector<std::shared_ptr<View>> leftViews_, rightViews_;
  ImagePtr background_, shadow_;
  std::optional<Color> barTint_;
  bool translucent_ = true;
  bool translucentSet_ = false;
  Font titleFont_ = Font::boldSystemFont(17);
  Color titleColor_ = Color::black();
};

}  // namespace ui
