#pragma once
#include <memory>
#include <vector>

#include "foundation/BaseTableViewController.h"

namespace ui {
class Button;
}
class ZQVClassInfoModel;
class ZQVUserInfoModel;

// "请选择孩子": the parent's children without a class, one to tick; "绑定" puts it into the class the
// join screen found ("/001/04/4/0") and ends on the finish page "关联孩子班级成功". Each row names its
// child as the parent's record does now, and every change of the record makes the rows its children
// without a class again (a ticked child stays ticked while listed).
class ZQVNoClassChildViewController : public BaseTableViewController {
 public:
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void tableviewHeaderView();
  void lowButtonView();
  void addClassCilck();
  void addChildToClass(const std::shared_ptr<ZQVUserInfoModel>& child);

  int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
  std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  ui::TableViewCellPtr tableViewCellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

  const std::shared_ptr<ui::Button>& addClassButton() const { return addClassButton_; }
  int pageType() const { return pageType_; }
  void setPageType(int pageType) { pageType_ = pageType; }
  const std::shared_ptr<ZQVClassInfoModel>& classModel() const { return classModel_; }
  void setClassModel(std::shared_ptr<ZQVClassInfoModel> model) { classModel_ = std::move(model); }
  const std::vector<std::shared_ptr<ZQVUserInfoModel>>& dataSource() const { return dataSource_; }
  void setDataSource(std::vector<std::shared_ptr<ZQVUserInfoModel>> children) { dataSource_ = std::move(children); }
  const std::vector<std::shared_ptr<ZQVUserInfoModel>>& selectedArray() const { return selectedArray_; }

 private:
  void recordChanged();
  std::shared_ptr<ui::Button> addClassButton_;
  int pageType_ = 0;
  std::shared_ptr<ZQVClassInfoModel> classModel_;
  std::vector<std::shared_ptr<ZQVUserInfoModel>> dataSource_;
  std::vector<std::shared_ptr<ZQVUserInfoModel>> selectedArray_;
  std::shared_ptr<void> inFlight_;
};
