#pragma once
#include <memory>

#include "foundation/BaseViewController.h"

class ZQVUserInfoModel;

// "我的孩子详情": one child's information. For now it holds the child its opener gives it and shows
// its title; editing comes with the child information screen.
class ZQVChildInformationViewController : public BaseViewController {
 public:
  const std::shared_ptr<ZQVUserInfoModel>& userModel() const { return userModel_; }
  void setUserModel(std::shared_ptr<ZQVUserInfoModel> child) { userModel_ = std::move(child); }

  void viewWillAppear(bool animated) override;

 private:
  std::shared_ptr<ZQVUserInfoModel> userModel_;
};
