#pragma once
#include <memory>
#include <string>

#include "foundation/BaseTableViewController.h"
#include "homework/ZQVLearningGardenManager.h"

class ZQVUserInfoModel;
class ZQVHistoryHomeworkViewController;
class ZQVChildHomeWorkStatisticalModel;
class ZQVHistoryHomeworkListTableViewCell;
class ZQVLineDownHomeWorkDetailsViewControllerDelegate;

// What the finished and the expired lists share: pages of 10 from the facade under day rows, pull
// down for the first page, pull up for the next, and a tap opening the homework's details.
class HistoryHomeworkListController : public BaseTableViewController {
 public:
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void loadHomeWorkList();
  void refreshLoad() override;
  void refreshLoadMoreLoad() override;

  int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
  std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  ui::TableViewCellPtr tableViewCellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

  const std::shared_ptr<ZQVUserInfoModel>& studentModel() const { return studentModel_; }
  void setStudentModel(std::shared_ptr<ZQVUserInfoModel> child) { studentModel_ = std::move(child); }
  std::shared_ptr<ZQVHistoryHomeworkViewController> fViewCrtl() const { return fViewCrtl_.lock(); }
  void setFViewCrtl(const std::shared_ptr<ZQVHistoryHomeworkViewController>& history) { fViewCrtl_ = history; }
  const HomeworkRows& dataSource() const { return dataSource_; }

 protected:
  // 1 for the finished list, 2 for the expired one (the state the details open in).
  virtual int screenState() const = 0;
  virtual const char* ownTitle() const = 0;
  virtual const char* emptyText() const = 0;
  // The time that groups a record and pages the list.
  virtual const std::string& timeOf(const ZQVChildUpHomeWorkModel& homework) const = 0;
  virtual void request(ZQVLearningGardenManager::PageBlock block, const std::string& lastTime) = 0;
  virtual HomeworkRows insert(const HomeworkRows& rows, const std::vector<HomeWorkPtr>& list) const = 0;
  virtual void fillCell(ZQVHistoryHomeworkListTableViewCell& cell, const ZQVChildUpHomeWorkModel& homework) const = 0;
  virtual std::shared_ptr<ZQVLineDownHomeWorkDetailsViewControllerDelegate> offlineDelegate() { return nullptr; }
  std::string studentUserId() const;

 private:
  // An answer to a page; `firstPage` answers also carry the counts for the tab strip.
  void pageAnswered(bool firstPage, const std::optional<std::vector<HomeWorkPtr>>& list,
                    const std::shared_ptr<ZQVChildHomeWorkStatisticalModel>& statistics,
                    const std::optional<sys::Error>& error);
  const HomeWorkPtr* homeworkAt(std::size_t row) const;

  std::shared_ptr<ZQVUserInfoModel> studentModel_;
  std::weak_ptr<ZQVHistoryHomeworkViewController> fViewCrtl_;
  HomeworkRows dataSource_;
};
