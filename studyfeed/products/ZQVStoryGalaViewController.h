#pragma once
#include "studyfeed/products/ZQVStudyBannerViewController.h"

// The English-comic product's page ("绘话Gala"); its scan button opens that product's scan page.
class ZQVStoryGalaViewController : public ZQVStudyBannerViewController {
 public:
  static constexpr const char* kTitle = "绘话Gala";

  void viewWillAppear(bool animated) override;
  void setShowData() override;
  void scanStudyClick() override;
};
