/*
 * Lists a unit's dialogues and sends a tap either to a reading or to the recorded results.
 * viewDidLoad builds the page and starts listening for "HAVE_READ_DIALOG", but fetches nothing
 * itself, so the first rows are those set in the fields beforehand. Each notice fetches the unit
 * again, and the reply replaces both spolenHomeWorkModel and dataSource before the table reloads.
 * Rows are drawn from dataSource while a tap asks spolenHomeWorkModel, so the two have to describe
 * the same dialogues in the same order.
 */
#include "english/ZQVVerboDialoguePracticeViewController.h"

#include <cstdio>

#include "accounts/ZQVUserInfoModel.h"
#include "english/VerboStyle.h"
#include "english/ZQVVerboDialogBrowseViewController.h"
#include "english/ZQVVerboDialogueLinkReadViewController.h"
#include "english/ZQVVerboLearningContentTableViewCell.h"
#include "homework/ZQVLearningGardenManager.h"
#include "spoken/ZQVSpokenHomeWorkModel.h"
#include "spoken/ZQVSpokenReadModels.h"
#include "sys/NotificationCenter.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/NavigationController.h"

ZQVVerboDialoguePracticeViewController::ZQVVerboDialoguePracticeViewController()
    : bgImageName("verbo_view_bg"), topLeftButtonImageName("verbo_top_back_arrow") {}

ZQVVerboDialoguePracticeViewController::~ZQVVerboDialoguePracticeViewController() {
  // Ends the registration made in viewDidLoad. Its block holds the screen only weakly, so
  // listening does not keep the screen from getting here.
  sys::NotificationCenter::defaultCenter().removeObserver(this);
}

void ZQVVerboDialoguePracticeViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  setStatusWithUIStatusBarStyleDefault();
  // The order of adding is the order of stacking: the table lies over the picture and the top bar
  // over the table, so rows scroll beneath the arrow and the title.
  createBgImageView();
  createTableView();
  createTopView();
  std::weak_ptr<ZQVVerboDialoguePracticeViewController> weak = self<ZQVVerboDialoguePracticeViewController>();
  sys::NotificationCenter::defaultCenter().addObserver(self<ZQVVerboDialoguePracticeViewController>(),
                                                       "HAVE_READ_DIALOG", [weak](const sys::Notification&) {
                                                         if (auto screen = weak.lock()) screen->refreshTableViewData();
                                                       });
}

void ZQVVerboDialoguePracticeViewController::createBgImageView() {
  bgImageView_ = std::make_shared<ui::ImageView>(ui::Rect(0, 0, verbo::screenWidth(), verbo::screenHeight()));
  bgImageView_->setImage(ui::Image::named(bgImageName));
  view()->addSubview(bgImageView_);
}

const std::shared_ptr<ui::TableView>& ZQVVerboDialoguePracticeViewController::tableview() {
  if (!tableview_) {
    const double width = verbo::screenWidth();
    tableview_ = std::make_shared<ui::TableView>(ui::Rect(0, 0, width, verbo::screenHeight()));
    tableview_->setDataSource(self<ZQVVerboDialoguePracticeViewController>());
    tableview_->setDelegate(self<ZQVVerboDialoguePracticeViewController>());
    tableview_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    tableview_->setBackgroundColor(ui::Color::clear());
    auto footer = std::make_shared<ui::View>();
    footer->setBackgroundColor(ui::Color::clear());
    tableview_->setTableFooterView(footer);
    // Keeps the first row below the top bar.
    auto header = std::make_shared<ui::View>(ui::Rect(0, 0, width, 44));
    header->setBackgroundColor(ui::Color::clear());
    tableview_->setTableHeaderView(header);
  }
  return tableview_;
}

void ZQVVerboDialoguePracticeViewController::createTableView() { view()->addSubview(tableview()); }

const std::shared_ptr<ui::Button>& ZQVVerboDialoguePracticeViewController::topLeftButton() {
  if (!topLeftButton_) {
    auto picture = ui::Image::named(topLeftButtonImageName);
    // The button is 20 wider than its picture: a picture 24 wide gives 44, and one that cannot be
    // loaded still leaves a strip of 20 to tap.
    const double width = (picture ? picture->size().width : 0) + 20;
    topLeftButton_ = std::make_shared<ui::Button>(ui::Rect(0, 20, width, 44));
    topLeftButton_->setImage(picture);
    // The screen owns the button, so the button's action holds the screen weakly; a strong hold
    // would keep both alive for good.
    std::weak_ptr<ZQVVerboDialoguePracticeViewController> weak = self<ZQVVerboDialoguePracticeViewController>();
    topLeftButton_->addAction(
        [weak](ui::Control&) {
          if (auto screen = weak.lock()) screen->leftBackNavBar();
        },
        ui::ControlEvent::TouchUpInside);
  }
  return topLeftButton_;
}

const std::shared_ptr<ui::Label>& ZQVVerboDialoguePracticeViewController::topTitleLabel() {
  if (!topTitleLabel_) {
    const double buttonWidth = topLeftButton()->frame().width();
    topTitleLabel_ = verbo::makeLabel(verbo::font(19, 18, 17, 17), ui::Color::black());
    // The arrow's width is left free on both sides, which keeps the title centred on the page:
    // with an arrow 44 wide on a screen 375 wide, the label starts at 44 and is 287 wide.
    topTitleLabel_->setFrame(ui::Rect(buttonWidth, 20, verbo::screenWidth() - 2 * buttonWidth, 44));
    topTitleLabel_->setTextAlignment(ui::TextAlignment::Center);
    topTitleLabel_->setText("对话练习");
  }
  return topTitleLabel_;
}

void ZQVVerboDialoguePracticeViewController::createTopView() {
  // From the window's top down to the bar's foot, holding the arrow and the title below the status
  // bar whole: a view takes clicks only within its frame.
  topView_ = std::make_shared<ui::View>(ui::Rect(0, -20, verbo::screenWidth(), 64));
  topView_->setBackgroundColor(ui::Color::clear());
  topView_->addSubview(topLeftButton());
  topView_->addSubview(topTitleLabel());
  view()->addSubview(topView_);
}

void ZQVVerboDialoguePracticeViewController::leftBackNavBar() {
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

void ZQVVerboDialoguePracticeViewController::refreshTableViewData() {
  // A missing child or user id goes out as an empty string; the request is still made.
  getContentListWithStudentId(studentModel && studentModel->userId ? *studentModel->userId : "", unit.unitId);
}

void ZQVVerboDialoguePracticeViewController::getContentListWithStudentId(const std::string& studentId,
                                                                         const std::string& unitId) {
  showWaitWithMessage("加载中");
  // The screen stays until its reply has been shown.
  auto screen = self<ZQVVerboDialoguePracticeViewController>();
  ZQVLearningGardenManager::verboUnitId(unitId, studentId, [screen](const auto& content, const auto&) {
    // The wait view closes before the content is looked at, so a failed reply ends the waiting
    // too; the old rows then stay.
    screen->closeWaitView();
    if (!content) return;
    screen->spolenHomeWorkModel = content;
    // Content without a dialogue list empties the table instead of leaving the old rows up.
    screen->dataSource = content->dialogList ? *content->dialogList : ZQVSpokenReadDialogList{};
    // Asks the field and not tableview(), which would build a table if there were none yet.
    if (screen->tableview_) screen->tableview_->reloadData();
  });
}

std::string ZQVVerboDialoguePracticeViewController::scoreImageWithModel(const ZQVSpokenReadDialogModel& dialog) {
  // The grade is compared as whole text: "4" gives the first badge, while "4.0" or an empty grade
  // falls through to the record button's picture.
  if (dialog.overall == "4") return "spoken_read_word_score_image_a";
  if (dialog.overall == "3") return "spoken_read_word_score_image_b";
  if (dialog.overall == "2") return "spoken_read_word_score_image_c";
  if (dialog.overall == "1") return "spoken_read_word_score_image_d";
  return "verbo_read_word_record_button";
}

int ZQVVerboDialoguePracticeViewController::tableViewNumberOfRowsInSection(ui::TableView&, int) {
  return static_cast<int>(dataSource.size());
}

std::optional<double> ZQVVerboDialoguePracticeViewController::tableViewHeightForRowAtIndexPath(ui::TableView&,
                                                                                             const ui::IndexPath&) {
  return 76.0;
}

ui::TableViewCellPtr ZQVVerboDialoguePracticeViewController::tableViewCellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<ZQVVerboLearningContentTableViewCell>(
      tableView.dequeueReusableCellWithIdentifier("UITableViewCell"));
  if (!cell) {
    cell = std::make_shared<ZQVVerboLearningContentTableViewCell>(ui::TableViewCellStyle::Default, "UITableViewCell");
    // Done when a cell is made; a reused cell skips this step.
    cell->scoreTipsLabel()->setHidden(true);
  }
  char name[48];
  std::snprintf(name, sizeof name, "Dialog %ld", static_cast<long>(indexPath.row) + 1);
  cell->itemNameLabel()->setText(name);
  auto frame = cell->bgView()->frame();
  // The card is 66 high in a row of 76, which leaves 10 of the row free of it.
  frame.size.height = 66;
  cell->bgView()->setFrame(frame);
  const auto& dialog = dataSource[static_cast<std::size_t>(indexPath.row)];
  // Entries are pointers and may be null; such a row has its name set but no badge or roles filled
  // in here.
  if (dialog) {
    cell->scoreImageView()->setImage(ui::Image::named(scoreImageWithModel(*dialog)));
    cell->showRoleNumWithModel(*dialog);
  }
  return cell;
}

void ZQVVerboDialoguePracticeViewController::tableViewDidSelectRowAtIndexPath(ui::TableView& tableView,
                                                                             const ui::IndexPath& indexPath) {
  tableView.deselectRowAtIndexPath(indexPath, true);
  // The row is deselected before this check, so it does not stay highlighted when there is nothing
  // to open.
  if (!spolenHomeWorkModel) return;
  const long row = indexPath.row;
  std::shared_ptr<ui::ViewController> next;
  // An answer equal to the row itself means reading: for row 2, an answer of 2 opens the reading,
  // and any other number opens the results.
  if (spolenHomeWorkModel->dialogHomeWorkDone(static_cast<int>(row)) == row) {
    auto reading = std::make_shared<ZQVVerboDialogueLinkReadViewController>();
    reading->spolenHomeWorkModel = spolenHomeWorkModel;
    reading->appType = "1";
    reading->type = "3";
    reading->studentModel = studentModel;
    // The row is handed on counted from 0, here and to the results screen; both add the 1
    // themselves for their titles.
    reading->environment = row;
    next = reading;
  } else {
    auto browse = std::make_shared<ZQVVerboDialogBrowseViewController>();
    browse->spolenHomeWorkModel = spolenHomeWorkModel;
    browse->environment = row;
    browse->studentModel = studentModel;
    next = browse;
  }
  if (auto navigation = navigationController()) navigation->pushViewController(next, true);
}
