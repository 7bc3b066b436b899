#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "english/VerboPracticeOpeners.h"
#include "english/ZQVVerboRecords.h"
#include "foundation/BaseViewController.h"
#include "ui/TableView.h"

namespace ui {
class Button;
class ImageView;
class Label;
class NavigationController;
}  // namespace ui
class ZQVImageAlertView;
class ZQVSpokenHomeWorkModel;
class ZQVUserInfoModel;

// A unit's content for one child: rows for its words, sentences and dialogues with this month's
// grade, fetched again at every appearance. Leaving with every row graded posts the unit's mean
// grade ("REFRESH_UNIT_LIST_SCORE") for the unit list.
class ZQVVerboLearningContentViewController : public BaseViewController,
                                              public ui::TableViewDataSource,
                                              public ui::TableViewDelegate {
 public:
  ~ZQVVerboLearningContentViewController() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  bool prefersStatusBarHidden() const override { return true; }
  // The back arrow: posts the unit's grade when every row has one, then leaves.
  void leftBackNavBar() override;

  void getContentListWithStudentId(const std::string& studentId, const std::string& unitId);
  void addNoDataView();
  // The unit's grade from its rows: their mean ("%.0f") when every row holds a grade "1" to "4",
  // else nothing.
  static std::optional<std::string> unitScoreOfRows(const std::vector<ZQVVerboContentModel>& rows);

  int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
  ui::TableViewCellPtr tableViewCellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

  std::shared_ptr<ZQVUserInfoModel> student;
  ZQVVerboUnitModel unit;
  std::string bgImageName = "verbo_view_bg";
  std::string topLeftButtonImageName = "verbo_top_back_arrow";

  const std::shared_ptr<ZQVSpokenHomeWorkModel>& verboContentModel() const { return verboContentModel_; }
  const std::vector<ZQVVerboContentModel>& dataSource() const { return dataSource_; }
  const std::shared_ptr<ZQVImageAlertView>& noDataView() const { return noDataView_; }
  const std::shared_ptr<ui::TableView>& tableview() const { return tableview_; }
  const std::shared_ptr<ui::Label>& topTitleLabel() const { return topTitleLabel_; }
  const std::shared_ptr<ui::Button>& topLeftButton() const { return topLeftButton_; }

 private:
  void contentArrived(const std::shared_ptr<ZQVSpokenHomeWorkModel>& content);
  void removeNoDataView();

  std::shared_ptr<ZQVSpokenHomeWorkModel> verboContentModel_;
  std::vector<ZQVVerboContentModel> dataSource_;
  std::shared_ptr<ZQVImageAlertView> noDataView_;
  std::shared_ptr<ui::ImageView> bgImageView_;
  std::shared_ptr<ui::View> topView_;
  std::shared_ptr<ui::Button> topLeftButton_;
  std::shared_ptr<ui::Label> topTitleLabel_;
  std::shared_ptr<ui::TableView> tableview_;
};
