#pragma once
#include <memory>
#include <vector>

#include "foundation/BaseTableViewController.h"
#include "homework/ZQVChildUpHomeWorkModel.h"

class ZQVChildHomeWorkStatisticalModel;

// "待完成作业": one child's unfinished homework under a reminder banner that closes when tapped.
// No screen opens it; loading more appends only homework not listed yet.
class ZQVUnFinishedHomeWorkListViewController : public BaseTableViewController {
 public:
  static constexpr double kBannerHeight = 45;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void loadHomeWorkList();
  void refreshLoad() override;
  void refreshLoadMoreLoad() override;
  int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
  std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  ui::TableViewCellPtr tableViewCellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void tableViewDidSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override {}
  std::optional<double> tableViewHeightForHeaderInSection(ui::TableView& tableView, int section) override;
  std::shared_ptr<ui::View> tableViewViewForHeaderInSection(ui::TableView& tableView, int section) override;

  const std::shared_ptr<ui::View>& createViewSection(int section);
  void sectionButtonClick();

  const std::shared_ptr<ZQVChildHomeWorkStatisticalModel>& childHomeWorkModel() const { return childHomeWorkModel_; }
  void setChildHomeWorkModel(std::shared_ptr<ZQVChildHomeWorkStatisticalModel> model) {
    childHomeWorkModel_ = std::move(model);
  }
  const std::vector<HomeWorkPtr>& dataSource() const { return dataSource_; }
  bool isCloseSection() const { return isCloseSection_; }

 private:
  void answered(bool more, const std::optional<std::vector<HomeWorkPtr>>& list);

  std::shared_ptr<ZQVChildHomeWorkStatisticalModel> childHomeWorkModel_;
  std::vector<HomeWorkPtr> dataSource_;
  std::shared_ptr<ui::View> sectionBgView_;
  bool isCloseSection_ = false;
};
