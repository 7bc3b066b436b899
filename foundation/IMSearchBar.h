#pragma once
#include <memory>
#include <string>

#include "ui/SearchBar.h"

// The list screens' search bar: the platform's bar on the screens' grey (241/256), with a thin
// grey border around the field and a 0.5-point line along the bottom.
class IMSearchBar : public ui::SearchBar {
 public:
  explicit IMSearchBar(const ui::Rect& frame = {});
  // Sets the title of the bar's first button.
  void setCancelButtonTitle(const std::string& title);
  const std::shared_ptr<ui::View>& bottomLine() const { return bottomLine_; }
  void layoutSubviews() override;
  const char* className() const override { return "IMSearchBar"; }

 private:
  std::shared_ptr<ui::View> bottomLine_;
};
