#pragma once
#include <memory>
#include <string>
#include <vector>

#include "foundation/BaseViewController.h"

class ZQVUserInfoModel;

// The children offered to a parent for binding after registration ("孩子信息"). For now it holds
// what its opener gives it and shows its title; binding comes with the children screens.
class ZQVBingDingChildListViewController : public BaseViewController {
 public:
  const std::vector<std::shared_ptr<ZQVUserInfoModel>>& dataSource() const { return dataSource_; }
  void setDataSource(std::vector<std::shared_ptr<ZQVUserInfoModel>> children) { dataSource_ = std::move(children); }
  // 1 after registration: no way back into the registration road.
  int pageType() const { return pageType_; }
  void setPageType(int pageType) { pageType_ = pageType; }
  const std::string& phone() const { return phone_; }
  void setPhone(const std::string& phone) { phone_ = phone; }

  void viewWillAppear(bool animated) override;

 private:
  std::vector<std::shared_ptr<ZQVUserInfoModel>> dataSource_;
  int pageType_ = 0;
  std::string phone_;
};
