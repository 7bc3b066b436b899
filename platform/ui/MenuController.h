#pragma once
#include <memory>
#include <string>
#include <vector>

#include "ui/Geometry.h"

namespace ui {

class View;
class Responder;

// One entry of the edit menu: its title and the action it sends up the responder chain.
struct MenuItem {
  std::string title;
  std::string action;
};

// A responder that can carry out menu actions. The menu offers an item when a responder on the
// chain from the first responder answers true for its action, and sends the action to the first
// such responder.
class MenuActionResponder {
 public:
  virtual ~MenuActionResponder() = default;
  virtual bool canPerformMenuAction(const std::string& action) const = 0;
  virtual void performMenuAction(const std::string& action) = 0;
};

// The shared edit menu: custom items shown in a bar pointing at a rectangle of a view.
class MenuController {
 public:
  static constexpr const char* WillShowMenuNotification = "MenuControllerWillShowMenuNotification";
  static constexpr const char* DidHideMenuNotification = "MenuControllerDidHideMenuNotification";

  static MenuController& sharedMenuController();

  const std::vector<MenuItem>& menuItems() const { return items_; }
  void setMenuItems(std::vector<MenuItem> items);
  // `rect` in `view`'s coordinates.
  void setTargetRect(const Rect& rect, const std::shared_ptr<View>& view);
  Rect targetRect() const { return targetRect_; }
  std::shared_ptr<View> targetView() const { return targetView_.lock(); }

  bool isMenuVisible() const { return visible_; }
  // Shows nothing when no item can be performed (no first responder, or none that answers).
  void setMenuVisible(bool visible, bool animated = false);
  // The items on show now: those the first responder's chain can perform, in order.
  std::vector<MenuItem> visibleItems() const;
  // A person taps the shown item with this title; false when there is no such item. An item that
  // nobody on the chain can perform any more hides the menu all the same.
  bool tapItem(const std::string& title);
  // A touch began on `hit` (null: on nothing): one outside the bar hides it, and goes on where it
  // landed.
  void touchBegan(const View* hit);
  // `view` left its window: the menu hides when its target was `view` or inside it.
  void viewLeftWindow(const View& view);
  // Where the menu bar sits, in window coordinates (empty while hidden).
  Rect menuFrame() const;
  // Hides the menu and forgets the items and target (between tests).
  void reset();

 private:
  MenuController() = default;
  void removeMenuView();
  void hide();

  std::vector<MenuItem> items_;
  Rect targetRect_;
  std::weak_ptr<View> targetView_;
  // The bar is on the window exactly while the menu counts as visible.
  bool visible_ = false;
  std::shared_ptr<View> menuView_;
  // Counts the calls that show or hide the menu: a show that finds another one made while it read
  // its target's place leaves the menu to that one.
  int shows_ = 0;
};

}  // namespace ui
