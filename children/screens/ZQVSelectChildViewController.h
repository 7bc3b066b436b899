#pragma once
#include <memory>
#include <vector>

#include "foundation/BaseTableViewController.h"

class ZQVUserInfoModel;
class ZQVLoginUserInfoModel;

// Told of the child chosen on the child list; the list itself tells it nothing yet.
class ZQVSelectChildDelegate {
 public:
  virtual ~ZQVSelectChildDelegate() = default;
};

// "选择孩子": the signed-in parent's children, one ticked (the last at first), and "下一步", which
// keeps the choice and stays.
class ZQVSelectChildViewController : public BaseTableViewController {
 public:
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  // "下一步".
  void rightItemAction() override;

  int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
  std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  ui::TableViewCellPtr tableViewCellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

  int pageType() const { return pageType_; }
  void setPageType(int pageType) { pageType_ = pageType; }
  const std::vector<std::shared_ptr<ZQVLoginUserInfoModel>>& contentArray() const { return contentArray_; }
  const std::shared_ptr<ZQVLoginUserInfoModel>& selectedModel() const { return selectedModel_; }
  std::shared_ptr<ZQVSelectChildDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<ZQVSelectChildDelegate>& delegate) { delegate_ = delegate; }

 private:
  int pageType_ = 0;
  std::vector<std::shared_ptr<ZQVLoginUserInfoModel>> contentArray_;
  std::shared_ptr<ZQVLoginUserInfoModel> selectedModel_;
  std::weak_ptr<ZQVSelectChildDelegate> delegate_;
};
