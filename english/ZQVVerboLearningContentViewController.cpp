/*
 * Shows what one unit offers a child as up to three rows and sends a tap to the matching practice
 * screen. Each appearance starts a request; contentArrived turns the answer into rows and keeps
 * the answer itself, because a tap needs it to choose and fill the next screen. The rows also feed
 * unitScoreOfRows, whose result is posted on leaving. The title reads `unit` once in viewDidLoad,
 * so that field must be set before the view loads. Callbacks hold the screen weakly, so an answer
 * that comes after the screen is gone does nothing.
 */
#include "english/ZQVVerboLearningContentViewController.h"

#include "accounts/ZQVUserInfoModel.h"
#include "readalong/ZQVImageAlertViewUtensil.h"
#include "english/VerboStyle.h"
#include "english/ZQVVerboIndexViewController.h"
#include "english/ZQVVerboLearningContentTableViewCell.h"
#include "foundation/ZQVImageAlertView.h"
#include "homework/ZQVLearningGardenManager.h"
#include "spoken/ZQVSpokenHomeWorkModel.h"
#include "sys/NotificationCenter.h"
#include "sys/Text.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/NavigationController.h"

namespace verbo_learning_content_detail {

ZQVVerboContentModel contentRow(const char* name, std::size_t count, const std::string& score,
                                const std::string& best) {
  ZQVVerboContentModel row;
  row.name = name;
  row.wordCount = std::to_string(count);
  row.avgScore = score;
  row.bestAvgScore = best;
  return row;
}

// A grade code, or "0" for an item read and scored nothing: both enter the unit's mean.
bool isScored(const std::string& code) {
  return code == "0" || code == "1" || code == "2" || code == "3" || code == "4";
}

}  // namespace verbo_learning_content_detail

using verbo_learning_content_detail::contentRow;

// Covers a screen destroyed without passing through leftBackNavBar, which takes the alert down
// itself.
ZQVVerboLearningContentViewController::~ZQVVerboLearningContentViewController() { removeNoDataView(); }

void ZQVVerboLearningContentViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  setStatusWithUIStatusBarStyleDefault();
  if (auto navigation = navigationController()) navigation->setNavigationBarHidden(true, true);
  const double width = verbo::screenWidth(), height = verbo::screenHeight();

  bgImageView_ = std::make_shared<ui::ImageView>(ui::Rect{0, 0, width, height});
  bgImageView_->setImage(ui::Image::named(bgImageName));
  view()->addSubview(bgImageView_);

  tableview_ = std::make_shared<ui::TableView>(ui::Rect{0, 0, width, height});
  tableview_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  tableview_->setBackgroundColor(ui::Color::clear());
  tableview_->setTableFooterView(std::make_shared<ui::View>());
  // The empty header is as high as the part of the top bar below y = 0 (-20 + 64 = 44), so the
  // first row starts under the bar yet can scroll behind it.
  auto header = std::make_shared<ui::View>(ui::Rect{0, 0, width, 44});
  header->setBackgroundColor(ui::Color::clear());
  tableview_->setTableHeaderView(header);
  tableview_->setDataSource(self<ZQVVerboLearningContentViewController>());
  tableview_->setDelegate(self<ZQVVerboLearningContentViewController>());
  view()->addSubview(tableview_);

  // From the window's top, under the status bar, down to the bar's foot: the back arrow and the
  // title lie 44 points high below the status bar, and a view takes clicks only within its frame.
  topView_ = std::make_shared<ui::View>(ui::Rect{0, -20, width, 64});
  topView_->setBackgroundColor(ui::Color::clear());
  auto back = ui::Image::named(topLeftButtonImageName);
  const double buttonWidth = (back ? back->size().width : 0) + 20;
  topLeftButton_ = std::make_shared<ui::Button>(ui::Rect{0, 20, buttonWidth, 44});
  topLeftButton_->setImage(back);
  topLeftButton_->addTarget(self<ZQVVerboLearningContentViewController>(),
                            &ZQVVerboLearningContentViewController::leftBackNavBar, ui::ControlEvent::TouchUpInside);
  topView_->addSubview(topLeftButton_);
  topTitleLabel_ = verbo::makeLabel(BaseViewController::titleFont(), verbo::blue());
  // Equal margins on both sides keep the title centred on the screen and clear of the arrow: with
  // a width of 375 and a button of 40 it spans 40 to 335.
  topTitleLabel_->setFrame({buttonWidth, 20, width - 2 * buttonWidth, 44});
  topTitleLabel_->setTextAlignment(ui::TextAlignment::Center);
  topTitleLabel_->setText(unit.displayName + " " + unit.unitName);
  topView_->addSubview(topTitleLabel_);
  // Added after the table so that it lies over it; otherwise scrolled rows would cover the arrow.
  view()->addSubview(topView_);
}

void ZQVVerboLearningContentViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  if (auto navigation = navigationController()) navigation->setNavigationBarHidden(true, false);
  // Runs again on return from a practice screen, so the grades and the recorded state are read
  // anew.
  getContentListWithStudentId(student ? str(student->userId) : "", unit.unitId);
}

void ZQVVerboLearningContentViewController::getContentListWithStudentId(const std::string& studentId,
                                                                        const std::string& unitId) {
  showWaitWithMessage("加载中");
  std::weak_ptr<ZQVVerboLearningContentViewController> weak = self<ZQVVerboLearningContentViewController>();
  ZQVLearningGardenManager::verboUnitId(unitId, studentId, [weak](const auto& content, const auto&) {
    if (auto screen = weak.lock()) screen->contentArrived(content);
  });
}

void ZQVVerboLearningContentViewController::contentArrived(const std::shared_ptr<ZQVSpokenHomeWorkModel>& content) {
  closeWaitView();
  // A failed load is recognised by the null content alone; the earlier rows and model stay in
  // place.
  if (!content) {
    addNoDataView();
    return;
  }
  // Rows and model are replaced together, since a tap reads a row's name and then asks the model
  // what is recorded.
  dataSource_.clear();
  verboContentModel_ = content;
  // A missing list and an empty one are treated alike: neither gives a row. With 12 words and no
  // sentences or dialogues the table has one row, "单词".
  if (content->wordList && !content->wordList->empty())
    dataSource_.push_back(contentRow("单词", content->wordList->size(), content->wordAvgScore, content->bestWordAvgScore));
  if (content->sentenceList && !content->sentenceList->empty())
    dataSource_.push_back(contentRow("句子", content->sentenceList->size(), content->sentenceAvgScore,
                                     content->bestSentenceAvgScore));
  if (content->dialogList && !content->dialogList->empty())
    dataSource_.push_back(contentRow("对话", content->dialogList->size(), content->dialogAvgScore,
                                     content->bestDialogAvgScore));
  tableview_->reloadData();
  if (dataSource_.empty()) addNoDataView();
}

void ZQVVerboLearningContentViewController::addNoDataView() {
  // Takes down an earlier alert first, as noDataView_ can hold just one and the older would
  // otherwise lose its reference here while still showing.
  removeNoDataView();
  std::weak_ptr<ZQVVerboLearningContentViewController> weak = self<ZQVVerboLearningContentViewController>();
  noDataView_ = ZQVImageAlertViewUtensil::verBoNoExerciseDataBlock([weak](long) {
    // The lock keeps the screen alive through the pop, which could drop the last other reference
    // before removeNoDataView runs.
    auto screen = weak.lock();
    if (!screen) return;
    if (auto navigation = screen->navigationController()) navigation->popViewControllerAnimated(true);
    screen->removeNoDataView();
  });
}

void ZQVVerboLearningContentViewController::removeNoDataView() {
  if (!noDataView_) return;
  noDataView_->removeFromSuperview();
  noDataView_.reset();
}

std::optional<std::string> ZQVVerboLearningContentViewController::unitScoreOfRows(
    const std::vector<ZQVVerboContentModel>& rows) {
  // A row not scored yet (empty, the unscored "-1", "<null>") would drag the mean down to a grade
  // the child never got: only a unit scored throughout has a grade.
  if (rows.empty()) return std::nullopt;
  double sum = 0;
  for (const auto& row : rows) {
    // One unscored row ends the whole calculation: "4", "3" and "-1" give nothing, while "4", "3"
    // and "3" sum to 10, a mean of 3.33, and give "3".
    if (!verbo_learning_content_detail::isScored(row.avgScore)) return std::nullopt;
    sum += sys::doubleValue(row.avgScore);
  }
  return sys::formatF(sum / double(rows.size()), 0);
}

void ZQVVerboLearningContentViewController::leftBackNavBar() {
  // The post goes out before the pop and carries the unit's id, so that a listener can tell which
  // unit the grade belongs to.
  if (auto score = unitScoreOfRows(dataSource_))
    sys::NotificationCenter::defaultCenter().post(ZQVVerboIndexViewController::kRefreshScore, nullptr,
                                                  sys::Json{{"score", *score}, {"unitId", unit.unitId}});
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
  removeNoDataView();
}

int ZQVVerboLearningContentViewController::tableViewNumberOfRowsInSection(ui::TableView&, int) {
  return int(dataSource_.size());
}

std::optional<double> ZQVVerboLearningContentViewController::tableViewHeightForRowAtIndexPath(
    ui::TableView&, const ui::IndexPath& indexPath) {
  // The index is not checked here: the row must be below the count given by
  // tableViewNumberOfRowsInSection, so a change to dataSource_ has to be followed by reloadData.
  return ZQVVerboLearningContentTableViewCell::cellHeightWithModel(dataSource_[std::size_t(indexPath.row)]);
}

ui::TableViewCellPtr ZQVVerboLearningContentViewController::tableViewCellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<ZQVVerboLearningContentTableViewCell>(
      tableView.dequeueReusableCellWithIdentifier("UITableViewCell"));
  if (!cell)
    cell = std::make_shared<ZQVVerboLearningContentTableViewCell>(ui::TableViewCellStyle::Default, "UITableViewCell");
  // Replaces the fonts the cell gave itself, whose title is larger; a reused cell passes through
  // here too.
  cell->itemNameLabel()->setFont(verbo::font(17, 17, 16, 16));
  cell->detailsLabel()->setFont(verbo::font(14, 13, 12, 12));
  cell->showCellWithModel(dataSource_[std::size_t(indexPath.row)]);
  return cell;
}

void ZQVVerboLearningContentViewController::tableViewDidSelectRowAtIndexPath(ui::TableView& tableView,
                                                                             const ui::IndexPath& indexPath) {
  tableView.deselectRowAtIndexPath(indexPath, true);
  if (!verboContentModel_ || std::size_t(indexPath.row) >= dataSource_.size()) return;
  // The name doubles as the row's key: it must match the text given to contentRow in
  // contentArrived, or the tap reaches the last branch and opens nothing.
  const std::string& name = dataSource_[std::size_t(indexPath.row)].name;
  VerboPracticeOpeners::Request request;
  request.homework = verboContentModel_;
  request.student = student;
  request.appType = "1";
  if (name == "单词" || name == "句子") {
    const bool words = name == "单词";
    // Once everything is recorded, words and sentences open the same screen and differ by type,
    // "1" or "2"; before that each has its own reading screen.
    const bool allRecorded = words ? verboContentModel_->wordHomeWorkDone() : verboContentModel_->sentenceHomeWorkDone();
    request.type = words ? "1" : "2";
    request.screen = allRecorded ? "ZQVVerboReadWordViewController"
                                 : (words ? "ZQVVerboWordLinkReadViewController" : "ZQVVerboSentenceLinkReadViewController");
  } else if (name == "对话") {
    request.type = "3";
    request.screen = "ZQVVerboDialoguePracticeViewController";
    request.unit = unit;
  } else {
    return;
  }
  auto screen = verboPracticeScreen(request);
  auto navigation = navigationController();
  if (screen && navigation) navigation->pushViewController(screen, true);
}
