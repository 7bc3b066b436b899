#pragma once
#include "studyfeed/products/ZQVStudyBannerViewController.h"

// The science-lab product's page ("探微坊"); its scan button opens that product's scan page.
class ZQVProbeworksViewController : public ZQVStudyBannerViewController {
 public:
  static constexpr const char* kTitle = "探微坊";

  void viewWillAppear(bool animated) override;
  void setShowData() override;
  void scanStudyClick() override;
};
