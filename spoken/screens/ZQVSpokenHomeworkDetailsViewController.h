#pragma once
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "foundation/BaseTableViewController.h"
#include "homework/ZQVChildUpHomeWorkModel.h"
#include "homework/screens/HomeworkDetailsFields.h"
#include "spoken/ZQVSpokenReadModels.h"
#include "spoken/screens/ZQVSpokenDetailRows.h"

class ZQVUserInfoModel;
class ZQVHomeworkDetailsHeadView;
class ZQVLineDownHomeWorkDetailsViewControllerDelegate;
class ZQVSpokenHomeWorkModel;
namespace ui {
class Button;
}

// The spoken homework's "作业详情" screen, the hub of spoken homework. It loads the homework at every
// appearance and shows the header with the total grade, the teacher's comment, a row per kind of
// item, the child's recordings and the reminders, with a bottom button that starts the reading,
// hands the homework in, makes it up after the deadline or reads it again. The reading happens on
// the read-along screens and the reading list, which work on this screen's record and come back here.
class ZQVSpokenHomeworkDetailsViewController : public BaseTableViewController, public HomeworkDetailsFields {
 public:
  static constexpr long kSubmitAlertTag = 11201;
  static constexpr long kNotSubmittedBackTag = 11105;
  static constexpr long kNotFinishedBackTag = 11106;

  // One entry of the table's sections, rebuilt at each load: the comment, the item list, the child's
  // recordings (taken from the record) and the reminder state's text.
  using DataEntry = std::variant<ZQVSpokenTeacherCommentModel, std::vector<ZQVSpokenHomeworkItemEntry>,
                                 std::vector<std::string>, std::string>;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidDisappear(bool animated) override;
  void leftBackNavBar() override;
  void refreshLoad() override;

  // --- Table ---
  int numberOfSectionsInTableView(ui::TableView& tableView) override;
  int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
  std::optional<double> tableViewHeightForHeaderInSection(ui::TableView& tableView, int section) override;
  ui::ViewPtr tableViewViewForHeaderInSection(ui::TableView& tableView, int section) override;
  std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  ui::TableViewCellPtr tableViewCellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

  // --- Own operations ---
  void createBottomSubmitView();
  void startHomeworkClick();
  void submitHomeworkClick();
  void reStartHomeworkClick();
  void alertViewTag(long tag, long buttonIndex);
  void submitHomework();
  void refreshLoad(int unused);
  static ZQVSpokenTeacherCommentModel initTeacherCommentModel(const ZQVSpokenHomeWorkModel& homework);
  static std::vector<ZQVSpokenHomeworkItemEntry> initReadWorksModel(const ZQVSpokenHomeWorkModel& homework);
  void initSpokenWorkState();
  int readWorkNumber() const;
  static int numberOfTeacherCommentSection(const ZQVSpokenTeacherCommentModel& comment);

  std::shared_ptr<ZQVLineDownHomeWorkDetailsViewControllerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<ZQVLineDownHomeWorkDetailsViewControllerDelegate>& d) { delegate_ = d; }
  const std::shared_ptr<ZQVHomeworkDetailsHeadView>& headView() const { return headView_; }
  const std::shared_ptr<ZQVSpokenHomeWorkModel>& spolenHomeWorkModel() const { return spolenHomeWorkModel_; }
  const std::vector<DataEntry>& dataSource() const { return dataSource_; }
  int spokenWorkState() const { return spokenWorkState_; }
  const std::shared_ptr<ui::Button>& bottomButton() const { return bottomButton_; }
  // All read (false before the first load).
  bool allDone() const;
  // The total grade shown in the header: the record's when all is read, -1 otherwise.
  long long totalGrade() const;

 private:
  ui::TableViewCellPtr createZQVSpokenTeacherCommentTableViewCell(ui::TableView& tableView, const ui::IndexPath& indexPath);
  ui::TableViewCellPtr createZQVSpokenHomeworkItemsTableViewCell(ui::TableView& tableView, const ui::IndexPath& indexPath);
  ui::TableViewCellPtr createZQVSpokenRemindDetailsTableViewCell(ui::TableView& tableView, const ui::IndexPath& indexPath,
                                                                  int status);
  ui::TableViewCellPtr createZQVSpokenChildAudioTableViewCell(ui::TableView& tableView, const ui::IndexPath& indexPath);
  const ZQVSpokenTeacherCommentModel* commentEntry() const;
  const std::vector<ZQVSpokenHomeworkItemEntry>* itemEntries() const;
  // Pushes the read-along screen of `type` ("1" to "4") on this screen's record.
  void openReadAlong(const std::string& type, bool reread);
  void leave();

  std::weak_ptr<ZQVLineDownHomeWorkDetailsViewControllerDelegate> delegate_;
  std::shared_ptr<ZQVHomeworkDetailsHeadView> headView_;
  std::shared_ptr<ZQVSpokenHomeWorkModel> spolenHomeWorkModel_;
  std::vector<DataEntry> dataSource_;
  int spokenWorkState_ = 0;
  std::shared_ptr<ui::Button> bottomButton_;
};
