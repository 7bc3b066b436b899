#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "english/ZQVVerboRecords.h"
#include "foundation/BaseViewController.h"
#include "ui/TableView.h"

class ZQVSpokenHomeWorkModel;
class ZQVSpokenReadDialogModel;
class ZQVUserInfoModel;
namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui

// A unit's dialogues ("Dialog 1", "Dialog 2", …) with their roles, lines and grade badges. A
// dialogue with a line not yet recorded opens its reading; a fully recorded one opens its results.
// When a reading comes back ("HAVE_READ_DIALOG") the unit's content is fetched again.
class ZQVVerboDialoguePracticeViewController : public BaseViewController,
                                               public ui::TableViewDataSource,
                                               public ui::TableViewDelegate {
 public:
  ZQVVerboDialoguePracticeViewController();
  ~ZQVVerboDialoguePracticeViewController() override;

  void viewDidLoad() override;
  bool prefersStatusBarHidden() const override { return true; }
  void leftBackNavBar() override;

  void refreshTableViewData();
  void getContentListWithStudentId(const std::string& studentId, const std::string& unitId);
  // "4" to "1" the A to D badges, anything else the record button.
  static std::string scoreImageWithModel(const ZQVSpokenReadDialogModel& dialog);

  int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
  ui::TableViewCellPtr tableViewCellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

  std::shared_ptr<ZQVSpokenHomeWorkModel> spolenHomeWorkModel;
  std::vector<std::shared_ptr<ZQVSpokenReadDialogModel>> dataSource;
  ZQVVerboUnitModel unit;
  std::shared_ptr<ZQVUserInfoModel> studentModel;
  std::string appType = "1";
  std::string type = "3";
  std::string bgImageName;
  std::string topLeftButtonImageName;

  const std::shared_ptr<ui::ImageView>& bgImageView() const { return bgImageView_; }
  const std::shared_ptr<ui::View>& topView() const { return topView_; }
  const std::shared_ptr<ui::Button>& topLeftButton();
  const std::shared_ptr<ui::Label>& topTitleLabel();
  const std::shared_ptr<ui::TableView>& tableview();

 private:
  void createBgImageView();
  void createTableView();
  void createTopView();

  std::shared_ptr<ui::ImageView> bgImageView_;
  std::shared_ptr<ui::View> topView_;
  std::shared_ptr<ui::Button> topLeftButton_;
  std::shared_ptr<ui::Label> topTitleLabel_;
  std::shared_ptr<ui::TableView> tableview_;
};
