#pragma once
#include "studyfeed/products/ZQVStudyBannerViewController.h"

// The English-learning section's product's page ("我是词骁"); its scan button opens that product's scan page.
class ZQVVerboViewController : public ZQVStudyBannerViewController {
 public:
  static constexpr const char* kTitle = "我是词骁";

  void viewWillAppear(bool animated) override;
  void setShowData() override;
  void scanStudyClick() override;
};
