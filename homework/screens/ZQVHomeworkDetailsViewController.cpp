/*
 * Runs the details screen of one homework: a header, at most one content row and an optional
 * bottom button. A finished type "1" homework first fetches its completion, and the row and the
 * button wait for it; otherwise the button is set up at load. The row count, the cell and
 * scanTarget all read completeModel_, and scanTarget alone decides whether the button exists, how
 * it looks and where a tap leads.
 */
#include "homework/screens/ZQVHomeworkDetailsViewController.h"

#include "accounts/ZQVUserInfoModel.h"
#include "accounts/screens/ZQVScanQrcodeViewController.h"
#include "homework/ZQVLearningGardenManager.h"
#include "homework/screens/ZQVHomeworkDetailsCotentTableViewCell.h"
#include "homework/screens/ZQVHomeworkDetailsHeadView.h"
#include "sys/Device.h"
#include "ui/Button.h"
#include "ui/NavigationController.h"
#include "ui/TableView.h"
#include "sys/Json.h"

void ZQVHomeworkDetailsViewController::viewDidLoad() {
  BaseTableViewController::viewDidLoad();
  // The code below, the network call included, dereferences homeModel_, so a missing one is
  // replaced by a model built from no data.
  if (!homeModel_) homeModel_ = ZQVChildUpHomeWorkModel::initWithDictionary(nullptr);
  tableviewShow();
  headView_ = ZQVHomeworkDetailsHeadView::initWithFrame({0, 0, sys::Device::screenWidth(), 100}, homeModel_, homeworkType_);
  tableview()->setTableHeaderView(headView_);
  if (homeworkType_ == 1 && homeModel_->homeworkType == "1") reLoadHomeCompleteInfo();
  else createBottomSubmitView();
}

void ZQVHomeworkDetailsViewController::viewWillAppear(bool animated) {
  BaseTableViewController::viewWillAppear(animated);
  setTheNavTabBar();
}

void ZQVHomeworkDetailsViewController::setTheNavTabBar() {
  setNavBarWithTitle("作业详情");
  setNavBarBackItem();
}

std::string ZQVHomeworkDetailsViewController::studentUserId() const {
  return studentModel_ && studentModel_->userId ? *studentModel_->userId : std::string();
}

void ZQVHomeworkDetailsViewController::reLoadHomeCompleteInfo() {
  showWaitWithMessage("加载中...");
  // The request may outlive the screen, so the callback holds it weakly and does nothing once it
  // is gone.
  std::weak_ptr<ZQVHomeworkDetailsViewController> weak = self<ZQVHomeworkDetailsViewController>();
  ZQVLearningGardenManager::LGChildFinishedHomeWorkDetailBlock(
      homeModel_->homeworkId, studentUserId(), [weak](const HomeWorkPtr& homework, const std::optional<sys::Error>& error) {
        auto screen = weak.lock();
        if (!screen) return;
        // Closed before the result is looked at, so a failed load does not leave the wait on
        // screen.
        screen->closeWaitView();
        // Without its completion the screen keeps its header alone, without a message.
        if (!homework) return;
        // Stored first, because the reload takes its row count from it and scanTarget its error
        // count.
        screen->completeModel_ = homework;
        screen->tableview()->reloadData();
        screen->createBottomSubmitView();
      });
}

int ZQVHomeworkDetailsViewController::tableViewNumberOfRowsInSection(ui::TableView&, int) {
  // A finished homework has no row until its completion arrives; the reload in the callback then
  // brings the count from 0 to 1.
  return homeworkType_ == 1 && !completeModel_ ? 0 : 1;
}

ui::TableViewCellPtr ZQVHomeworkDetailsViewController::tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                                     const ui::IndexPath&) {
  auto cell = std::dynamic_pointer_cast<ZQVHomeworkDetailsCotentTableViewCell>(
      tableView.dequeueReusableCellWithIdentifier(kCellIdentifier));
  if (!cell) cell = std::make_shared<ZQVHomeworkDetailsCotentTableViewCell>(ui::TableViewCellStyle::Default, kCellIdentifier);
  cell->showElementWithHomeworkType(homeworkType_, homeworkType_ == 1 ? completeModel_ : nullptr, homeModel_);
  return cell;
}

std::optional<double> ZQVHomeworkDetailsViewController::tableViewHeightForRowAtIndexPath(ui::TableView&,
                                                                                        const ui::IndexPath&) {
  // The row's own height (the filled row keeps the height it was made with).
  ZQVHomeworkDetailsCotentTableViewCell cell(ui::TableViewCellStyle::Default, kCellIdentifier);
  return cell.frame().size.height;
}

std::optional<ZQVHomeworkDetailsViewController::ScanTarget> ZQVHomeworkDetailsViewController::scanTarget() const {
  if (homeworkType_ == 0) return ScanTarget{13, "8"};
  if (homeworkType_ == 2) return ScanTarget{10, "6"};
  // errorCnt is text, so both an empty string and "0" mean nothing to correct: "3" gives a target,
  // "0" gives none and hence no button.
  if (homeworkType_ == 1 && completeModel_ && !completeModel_->errorCnt.empty() && completeModel_->errorCnt != "0")
    return ScanTarget{11, "7"};
  return std::nullopt;
}

void ZQVHomeworkDetailsViewController::createBottomSubmitView() {
  const double width = sys::Device::screenWidth(), height = sys::Device::screenHeight();
  ui::Rect frame = tableview()->frame();
  // Shrunk before the early return, so the table gets this height with or without a button. On a
  // screen 667 high it becomes 554, and the button fills 554 to 603.
  frame.size.height = height - 64 - 49;
  tableview()->setFrame(frame);
  const auto target = scanTarget();
  if (!target) return;
  // Page type 11 is the last case of both choices, so a new target in scanTarget would take its
  // title and colour unless it is added here too.
  const char* title = target->pageType == 13 ? "扫码做作业" : target->pageType == 10 ? "扫码补练作业" : "去岚舟网订正错题";
  const ui::Color background = target->pageType == 13   ? ZQVHomeworkDetailsHeadView::blue()
                               : target->pageType == 10 ? ZQVHomeworkDetailsHeadView::red()
                                                        : ZQVHomeworkDetailsHeadView::orange();
  // A second call replaces the button instead of stacking another on top.
  if (bottomButton_) bottomButton_->removeFromSuperview();
  bottomButton_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
  bottomButton_->setFrame({0, height - 64 - 49, width, 49});
  bottomButton_->setBackgroundColor(background);
  bottomButton_->setTitle(title);
  bottomButton_->setTitleColor(ui::Color::white());
  bottomButton_->addTarget(self<ZQVHomeworkDetailsViewController>(), &ZQVHomeworkDetailsViewController::bottonButtonClick,
                           ui::ControlEvent::TouchUpInside);
  view()->addSubview(bottomButton_);
}

void ZQVHomeworkDetailsViewController::bottonButtonClick() {
  // Asked again at the tap rather than stored, so it follows the current completeModel_.
  const auto target = scanTarget();
  if (!target) return;
  ZQVScanQrcodeViewController::scanQrcodeViewControllerPageType(target->pageType, studentUserId(), std::string(target->redirect),
                                                                homeModel_->homeworkId, std::nullopt, std::nullopt,
                                                                navigationController());
}
