#pragma once
#include <memory>

#include "foundation/BaseTableViewController.h"
#include "homework/ZQVChildUpHomeWorkModel.h"
#include "homework/screens/HomeworkDetailsFields.h"

namespace ui {
class Button;
}
class ZQVUserInfoModel;
class ZQVHomeworkDetailsHeadView;

// "作业详情" of online homework (any type but offline "99" and spoken "2"): the header, one content
// row and a bottom button that opens the website scanner for doing (state 0), making up (state 2)
// or correcting (state 1 with wrong answers) the homework. A finished synchronous homework first
// loads its completion ("/001/10/5").
class ZQVHomeworkDetailsViewController : public BaseTableViewController, public HomeworkDetailsFields {
 public:
  static constexpr const char* kCellIdentifier = "ZQVHomeworkDetailsCotentTableViewCell";

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
  std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  ui::TableViewCellPtr tableViewCellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void tableViewDidSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override {}

  void setTheNavTabBar();
  void reLoadHomeCompleteInfo();
  void createBottomSubmitView();
  void bottonButtonClick();

  const HomeWorkPtr& completeModel() const { return completeModel_; }
  const std::shared_ptr<ZQVHomeworkDetailsHeadView>& headView() const { return headView_; }
  const std::shared_ptr<ui::Button>& bottomButton() const { return bottomButton_; }

 private:
  struct ScanTarget {
    int pageType;
    const char* redirect;
  };
  std::optional<ScanTarget> scanTarget() const;
  std::string studentUserId() const;

  HomeWorkPtr completeModel_;
  std::shared_ptr<ZQVHomeworkDetailsHeadView> headView_;
  std::shared_ptr<ui::Button> bottomButton_;
};
