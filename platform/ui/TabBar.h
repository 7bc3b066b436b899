#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/Control.h"
#include "ui/Image.h"
#include "ui/Text.h"
#include "ui/View.h"

namespace ui {

// One tab: title, pictures, tag and badge.
class TabBarItem {
 public:
  TabBarItem(std::string title, ImagePtr image, long tag, ImagePtr selectedImage = nullptr);

  const std::string& title() const { return title_; }
  void setTitle(const std::string& title);
  const ImagePtr& image() const { return image_; }
  void setImage(ImagePtr image);
  const ImagePtr& selectedImage() const { return selectedImage_; }
  void setSelectedImage(ImagePtr image);
  long tag() const { return tag_; }
  void setTag(long tag) { tag_ = tag; }
  // Shown in a red oval over the picture; none: no badge.
  const std::optional<std::string>& badgeValue() const { return badge_; }
  void setBadgeValue(std::optional<std::string> value);
  const EdgeInsets& imageInsets() const { return imageInsets_; }
  void setImageInsets(const EdgeInsets& insets);
  Point titlePositionAdjustment() const { return titleOffset_; }
  void setTitlePositionAdjustment(Point offset);
  // Title look per state (ControlState::Normal or Selected); unset parts follow the bar.
  void setTitleTextAttributes(std::optional<Font> font, std::optional<Color> color, unsigned state);
  std::optional<Font> titleFont(unsigned state) const;
  std::optional<Color> titleColor(unsigned state) const;
  bool isEnabled() const { return enabled_; }
  void setEnabled(bool on);

 private:
  std::string title_;
  ImagePtr image_, selectedImage_;
  long tag_;
  std::optional<std::string> badge_;
  EdgeInsets imageInsets_;
  Point titleOffset_;
  std::optional<Font> normalFont_, selectedFont_;
  std::optional<Color> normalColor_, selectedColor_;
  bool enabled_ = true;
};

class TabBar;

class TabBarDelegate {
 public:
  virtual ~TabBarDelegate() = default;
  virtual void tabBarDidSelectItem(TabBar&, const std::shared_ptr<TabBarItem>&) {}
};

// Colours every tab bar made afterwards starts with (a bar may set its own later).
struct TabBarAppearance {
  std::optional<Color> barTintColor;
  std::optional<Color> tintColor;  // the selected item's colour
};

// The bar of tabs at the bottom of a tab bar controller (49 points high): items share the width,
// the selected one takes the tint colour. The app may add its own subviews (dots) on top.
class TabBar : public View {
 public:
  explicit TabBar(const Rect& frame = {});
  // Main loop only.
  static TabBarAppearance& appearance();

  const std::vector<std::shared_ptr<TabBarItem>>& items() const { return items_; }
  void setItems(std::vector<std::shared_ptr<TabBarItem>> items);
  std::shared_ptr<TabBarItem> selectedItem() const { return selected_; }
  void setSelectedItem(const std::shared_ptr<TabBarItem>& item);
  void setDelegate(std::weak_ptr<TabBarDelegate> d) { delegate_ = std::move(d); }

  const std::optional<Color>& barTintColor() const { return barTint_; }
  void setBarTintColor(std::optional<Color> color);
  // Colour of the selected item (tintColor) and of the others.
  void setSelectedTintColor(const Color& color);
  const Color& selectedTintColor() const;
  void setUnselectedItemTintColor(std::optional<Color> color);
  void setBackgroundImage(ImagePtr image);
  const ImagePtr& backgroundImage() const { return background_; }
  void setShadowImage(ImagePtr image);
  void setSelectionIndicatorImage(ImagePtr image);

  // Where item `index` sits.
  Rect itemRect(std::size_t index) const;
  Rect badgeRect(std::size_t index) const;
  // The item under a point of the bar, if any.
  std::optional<std::size_t> itemIndexAt(Point point) const;

  void touchesBegan(const Touches& touches, const Event& event) override;
  void touchesEnded(const Touches& touches, const Event& event) override;
  void draw(Canvas& canvas, const Rect& rect) override;
  const char* className() const override { return "TabBar"; }

  static constexpr double kHeight = 49;

 private:
  std::vector<std::shared_ptr<TabBarItem>> items_;
  std::shared_ptr<TabBarItem> selected_;
  std::weak_ptr<TabBarDelegate> delegate_;
  std::optional<Color> barTint_;
  std::optional<Color> selectedTint_;
  std::optional<Color> unselectedTint_;
  ImagePtr background_, shadow_, indicator_;
  std::optional<std::size_t> pressed_;
};

}  // namespace ui
