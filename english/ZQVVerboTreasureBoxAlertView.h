#pragma once
#include <memory>
#include <string>

#include "ui/View.h"

namespace ui {
class ImageView;
}

// The reward overlay after a claimed treasure box: the closed box over the dimmed window, which
// opens a second later with "获得 <points> 积分", an invitation to the website and "我知道了", which
// closes it. It takes every touch while shown; until it opens nothing closes it.
class ZQVVerboTreasureBoxAlertView : public ui::View {
 public:
  using ui::View::View;
  // Builds the closed box and schedules the opening 1.0 s later (the schedule keeps it alive).
  static std::shared_ptr<ZQVVerboTreasureBoxAlertView> create();

  // Adds the overlay to the key window.
  void show();
  // "我知道了": takes the overlay away.
  void tapClick();
  void addElements();
  // Opens the box. Without a points text (an answer that named none) no points line is shown.
  void changeimage();

  std::string giftScore;
  const std::shared_ptr<ui::ImageView>& imageView() const { return imageView_; }
  bool isOpened() const { return opened_; }
  const char* className() const override { return "ZQVVerboTreasureBoxAlertView"; }

 private:
  std::shared_ptr<ui::ImageView> imageView_;
  bool opened_ = false;
};
