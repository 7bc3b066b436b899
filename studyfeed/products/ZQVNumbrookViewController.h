#pragma once
#include "studyfeed/products/ZQVStudyBannerViewController.h"

// The quick-arithmetic product's page ("数溪"); its scan button opens that product's scan page.
class ZQVNumbrookViewController : public ZQVStudyBannerViewController {
 public:
  static constexpr const char* kTitle = "数溪";

  void viewWillAppear(bool animated) override;
  void setShowData() override;
  void scanStudyClick() override;
};
