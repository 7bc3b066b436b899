#pragma once
#include <memory>

#include "ui/View.h"

// The network-failure banner shown at the top of a screen while there is no network.
class ZQVNONewWorkTopView : public ui::View {
 public:
  using ui::View::View;
  static std::shared_ptr<ZQVNONewWorkTopView> initWithFrame(const ui::Rect& frame);
  const char* className() const override { return "ZQVNONewWorkTopView"; }
};
