#pragma once
#include <memory>
#include <optional>
#include <vector>

#include "accounts/ZQVRelationInfoDB.h"
#include "foundation/BaseTableViewController.h"

class ZQVKinshipListDelegate {
 public:
  virtual ~ZQVKinshipListDelegate() = default;
  virtual void kinshipModel(const ZQVRelationInfoModel& relation) {}
};

// "关系": the nine kinship relations, the chosen one ticked. A tap tells the delegate and closes
// the list.
class ZQVKinshipListViewController : public BaseTableViewController {
 public:
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  // The built-in relations.
  void loadKinshioList();
  // A "/04/4" reply: stores its relations and shows them in the order of their ids.
  void kinshioListSucceed(const sys::Json& reply);

  int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
  std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  ui::TableViewCellPtr tableViewCellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

  const std::vector<ZQVRelationInfoModel>& contentArray() const { return contentArray_; }
  const std::optional<ZQVRelationInfoModel>& selectedModel() const { return selectedModel_; }
  void setSelectedModel(std::optional<ZQVRelationInfoModel> model) { selectedModel_ = std::move(model); }
  std::shared_ptr<ZQVKinshipListDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<ZQVKinshipListDelegate>& delegate) { delegate_ = delegate; }

 private:
  std::vector<ZQVRelationInfoModel> contentArray_;
  std::optional<ZQVRelationInfoModel> selectedModel_;
  std::weak_ptr<ZQVKinshipListDelegate> delegate_;
};
