#pragma once
#include <memory>
#include <optional>
#include <vector>

#include "classes/ZQVPhaseOfStudyingModel.h"
#include "foundation/BaseTableViewController.h"

class ZQVPhaseStudyingListRequest;

// "学段": the phases of studying the service lists ("/03/13"), in the order of their ids, the
// chosen one ticked. Every phase received is stored in the phase table. A tap tells the delegate
// and closes the list.
class ZQVSettingPhaseOfStudyingViewController : public BaseTableViewController {
 public:
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
  ui::TableViewCellPtr tableViewCellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

  std::shared_ptr<ZQVPhaseOfStudyingDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<ZQVPhaseOfStudyingDelegate>& delegate) { delegate_ = delegate; }
  const std::optional<ZQVPhaseOfStudyingModel>& selectedModel() const { return selectedModel_; }
  void setSelectedModel(std::optional<ZQVPhaseOfStudyingModel> model) { selectedModel_ = std::move(model); }
  const std::vector<ZQVPhaseOfStudyingModel>& contentArray() const { return contentArray_; }
  const std::vector<ZQVPhaseOfStudyingModel>& dataSource() const { return contentArray_; }

 private:
  void phasesArrived(const sys::Json& reply);

  std::weak_ptr<ZQVPhaseOfStudyingDelegate> delegate_;
  std::optional<ZQVPhaseOfStudyingModel> selectedModel_;
  std::vector<ZQVPhaseOfStudyingModel> contentArray_;
  std::shared_ptr<ZQVPhaseStudyingListRequest> phaseStudyingQue_;
};
