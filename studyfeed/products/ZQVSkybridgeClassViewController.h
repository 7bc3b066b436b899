#pragma once
#include "studyfeed/products/ZQVStudyBannerViewController.h"

// The flipped-classroom product's page ("星桥讲堂"); its scan button opens that product's scan page.
class ZQVSkybridgeClassViewController : public ZQVStudyBannerViewController {
 public:
  static constexpr const char* kTitle = "星桥讲堂";

  void viewWillAppear(bool animated) override;
  void setShowData() override;
  void scanStudyClick() override;
};
