/*
 * Runs a paged homework list whose wording, request and row grouping come from subclasses.
 * First-page and next-page loads both end in pageAnswered, which updates the rows, the end-of-list
 * mark and the prompt for an empty list. `dataSource_` mixes day labels, held as strings, with
 * homework records, and the table callbacks tell them apart through homeworkAt. The enclosing
 * history screen is held weakly and may be absent; then the list titles its own bar and uses its
 * own navigation.
 */
#include "homework/screens/HistoryHomeworkListController.h"


#include "accounts/ZQVUserInfoModel.h"
#include "homework/ZQVChildHomeWorkStatisticalModel.h"
#include "homework/screens/HomeworkDetailsOpener.h"
#include "homework/screens/ZQVHistoryHomeworkListTableViewCell.h"
#include "homework/screens/ZQVHistoryHomeworkViewController.h"
#include "homework/screens/ZQVLineDownHomeWorkDetailsViewController.h"
#include "sys/Device.h"
#include "ui/NavigationController.h"
#include "ui/TableView.h"

namespace history_list_detail {
constexpr const char* kHomeworkCell = "ZQVHistoryHomeworkListTableViewCell";
constexpr std::size_t kPage = 10;
}  // namespace history_list_detail

void HistoryHomeworkListController::viewDidLoad() {
  BaseTableViewController::viewDidLoad();
  dataSource_.clear();
  tableviewShow();
  createHeaderView();
  // The list starts out marked as complete; pageAnswered lifts the mark when a full page arrives.
  setAllLoad(true);
  tableview()->setFrame({0, 0, sys::Device::screenWidth(), sys::Device::screenHeight() - 64 - 44});
  loadHomeWorkList();
}

void HistoryHomeworkListController::viewWillAppear(bool animated) {
  BaseTableViewController::viewWillAppear(animated);
  // Inside the history screen that screen's bar stands; shown on its own the list titles the bar.
  if (fViewCrtl()) return;
  setNavBarWithTitle(ownTitle());
  setNavBarBackItem();
}

// A missing child and a child without an id both give an empty string.
std::string HistoryHomeworkListController::studentUserId() const {
  return studentModel_ && studentModel_->userId ? *studentModel_->userId : std::string();
}

void HistoryHomeworkListController::loadHomeWorkList() {
  // The wait view is closed in pageAnswered, for a success as well as a failure.
  showWaitWithMessage("加载中...");
  refreshLoad();
}

void HistoryHomeworkListController::refreshLoad() {
  // A weak reference keeps a pending request from holding the screen alive; an answer that comes
  // after the screen is gone is dropped.
  std::weak_ptr<HistoryHomeworkListController> weak = self<HistoryHomeworkListController>();
  request(
      [weak](const std::optional<std::vector<HomeWorkPtr>>& list,
             const std::shared_ptr<ZQVChildHomeWorkStatisticalModel>& statistics, const std::optional<sys::Error>& error) {
        if (auto screen = weak.lock()) screen->pageAnswered(true, list, statistics, error);
      },
      "");
}

void HistoryHomeworkListController::refreshLoadMoreLoad() {
  std::string lastTime;
  // The next page is asked for by the time of the last record shown. No rows, a day label in last
  // place or a null record leaves the time empty.
  if (!dataSource_.empty())
    if (auto* last = std::get_if<HomeWorkPtr>(&dataSource_.back()); last && *last) lastTime = timeOf(**last);
  // Without a usable time the request would ask for the first page again: the list ends here.
  if (lastTime.empty()) {
    setAllLoad(true);
    testFinishedLoadData();
    return;
  }
  std::weak_ptr<HistoryHomeworkListController> weak = self<HistoryHomeworkListController>();
  request(
      [weak](const std::optional<std::vector<HomeWorkPtr>>& list,
             const std::shared_ptr<ZQVChildHomeWorkStatisticalModel>& statistics, const std::optional<sys::Error>& error) {
        if (auto screen = weak.lock()) screen->pageAnswered(false, list, statistics, error);
      },
      lastTime);
}

void HistoryHomeworkListController::pageAnswered(bool firstPage, const std::optional<std::vector<HomeWorkPtr>>& list,
                                                 const std::shared_ptr<ZQVChildHomeWorkStatisticalModel>& statistics,
                                                 const std::optional<sys::Error>& error) {
  using namespace history_list_detail;
  closeWaitView();
  // A failure must not pass for an empty history: the parent hears of it.
  if (error) showErr(&*error, "网络异常稍后重试");
  if (list && !list->empty()) {
    // A first page is built on empty rows and so replaces the list; a later page is handed the
    // current rows to extend. When no list comes with a failure, the rows already shown stay.
    dataSource_ = insert(firstPage ? HomeworkRows{} : dataSource_, *list);
    tableview()->reloadData();
    // The answer's records are counted, not the rows, because the rows also include day labels. 7
    // records mark the end; 10 leave the list open for another page.
    setAllLoad(list->size() < kPage);
  }
  if (firstPage) {
    if (statistics)
      if (auto history = fViewCrtl()) history->setTabsViewText(*statistics);
    // Judged on the rows after the update, so a failed refresh over a filled list does not bring
    // up the empty text.
    if (dataSource_.empty()) addNoContentView(emptyText());
    else clearPromptView();
  }
  testFinishedLoadData();
}

// Null means either a day label or a row outside the list; a negative row converts to a huge index
// and fails the range test. The pointer aims into `dataSource_`, so it must not be kept across a
// change of the rows.
const HomeWorkPtr* HistoryHomeworkListController::homeworkAt(std::size_t row) const {
  if (row >= dataSource_.size()) return nullptr;
  return std::get_if<HomeWorkPtr>(&dataSource_[row]);
}

int HistoryHomeworkListController::tableViewNumberOfRowsInSection(ui::TableView&, int) {
  return static_cast<int>(dataSource_.size());
}

std::optional<double> HistoryHomeworkListController::tableViewHeightForRowAtIndexPath(ui::TableView&,
                                                                                     const ui::IndexPath& indexPath) {
  return homeworkAt(indexPath.row) ? ZQVHistoryHomeworkListTableViewCell::CellH()
                                   : ZQVHistoryHomeworkListTableViewCell::timeCellH();
}

ui::TableViewCellPtr HistoryHomeworkListController::tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                                  const ui::IndexPath& indexPath) {
  using namespace history_list_detail;
  if (const HomeWorkPtr* homework = homeworkAt(indexPath.row)) {
    auto cell = std::dynamic_pointer_cast<ZQVHistoryHomeworkListTableViewCell>(
        tableView.dequeueReusableCellWithIdentifier(kHomeworkCell));
    if (!cell) cell = std::make_shared<ZQVHistoryHomeworkListTableViewCell>(ui::TableViewCellStyle::Default, kHomeworkCell);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    fillCell(*cell, **homework);
    return cell;
  }
  // Day rows get a new cell each time: the label view is added as a subview, and a reused cell
  // would still carry its earlier one.
  auto cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "");
  cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  cell->setBackgroundColor(ui::Color::clear());
  // homeworkAt gives null for a row out of range too, so the range is tested before the label is
  // read.
  if (indexPath.row >= 0 && static_cast<std::size_t>(indexPath.row) < dataSource_.size())
    cell->contentView()->addSubview(
        ZQVHistoryHomeworkListTableViewCell::showTimeCellView(std::get<std::string>(dataSource_[indexPath.row])));
  return cell;
}

void HistoryHomeworkListController::tableViewDidSelectRowAtIndexPath(ui::TableView& tableView,
                                                                    const ui::IndexPath& indexPath) {
  const HomeWorkPtr* homework = homeworkAt(indexPath.row);
  if (!homework) return;
  // Inside the history screen the details are pushed onto that screen's navigation; otherwise the
  // list's own is used.
  auto history = fViewCrtl();
  auto navigation = history ? history->navigationController() : navigationController();
  HomeworkDetailsOpener{offlineDelegate(), nullptr}.open(navigation, *homework, screenState(), studentModel_);
}
