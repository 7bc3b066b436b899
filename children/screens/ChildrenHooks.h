#pragma once
#include <functional>
#include <memory>

namespace ui {
class ViewController;
}
class ZQVUserInfoModel;

// What the children screens reach of the screens above them, filled by the app at start-up. An
// unset maker, or one that answers null, opens nothing.
struct ChildrenHooks {
  // The join-a-class screen ("加入班级") for a child (none lets it choose) and a page type.
  std::function<std::shared_ptr<ui::ViewController>(int pageType, std::shared_ptr<ZQVUserInfoModel> child)>
      addClassScreen;
  // The signed-in user's group list ("进入班级群" on the success page), ready to show.
  std::function<std::shared_ptr<ui::ViewController>()> groupListScreen;
  // The share wrapper the success page keeps for its life (it shares nothing itself).
  std::function<std::shared_ptr<void>()> makeSocial;
};

void setChildrenHooks(ChildrenHooks hooks);
const ChildrenHooks& childrenHooks();
