#pragma once
#include <memory>

#include "foundation/BaseViewController.h"

class ZQVUserInfoModel;

// The screen that puts a child into a class by the class's code ("加入班级"). For now it holds what
// its opener gives it and shows its title; joining comes with the class screens.
class ZQVAddClassViewController : public BaseViewController {
 public:
  // 1 when the road began outside the main screen (registration and sign-in).
  int pageType() const { return pageType_; }
  void setPageType(int pageType) { pageType_ = pageType; }
  // The child to put into the class; none lets the screen choose.
  const std::shared_ptr<ZQVUserInfoModel>& childModel() const { return childModel_; }
  void setChildModel(std::shared_ptr<ZQVUserInfoModel> child) { childModel_ = std::move(child); }

  void viewWillAppear(bool animated) override;

 private:
  int pageType_ = 0;
  std::shared_ptr<ZQVUserInfoModel> childModel_;
};
