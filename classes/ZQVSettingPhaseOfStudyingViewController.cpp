/*
 * Fetches the phases of studying, shows them as a single-choice list and passes on the tapped one.
 * The request starts when the view loads, and its reply goes through phasesArrived, which stores,
 * sorts and shows the phases. The tick comes from comparing ids with selectedModel_, so a caller
 * sets that before the rows are drawn.
 */
#include "classes/ZQVSettingPhaseOfStudyingViewController.h"

#include <algorithm>

#include "accounts/ReferenceTable.h"
#include "classes/ChoiceRows.h"
#include "classes/ZQVClassInfoDB.h"
#include "classes/ZQVModifyPhaseStudyingRequest.h"
#include "foundation/ZQVImageTitleTableViewCell.h"
#include "sys/Error.h"
#include "sys/Json.h"
#include "sys/Text.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"

void ZQVSettingPhaseOfStudyingViewController::viewDidLoad() {
  BaseTableViewController::viewDidLoad();
  tableviewShow();
  tableview()->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  // No wait overlay and no message: a failed or cached-only answer leaves the list empty.
  phaseStudyingQue_ = ZQVPhaseStudyingListRequest::phaseStudyingListRequestNetWork();
  // The reply may come after the screen has closed; the weak pointer then turns it into nothing.
  std::weak_ptr<ZQVSettingPhaseOfStudyingViewController> weak = self<ZQVSettingPhaseOfStudyingViewController>();
  phaseStudyingQue_->phaseStudyingListAction(
      [weak](const sys::Json& reply) {
        if (auto screen = weak.lock()) screen->phasesArrived(reply);
      },
      [](const sys::Error&) {}, [](const sys::Json&) {}, nullptr);
}

void ZQVSettingPhaseOfStudyingViewController::phasesArrived(const sys::Json& reply) {
  std::vector<ZQVPhaseOfStudyingModel> phases;
  const sys::Json data = reply.value("data", sys::Json());
  // Expects an object that maps ids to names, such as {"1": "A", "2": "B"}. Any other shape leaves
  // `phases` empty and so clears the list.
  if (data.is_object()) {
    for (const auto& [id, name] : data.items()) {
      phases.push_back({id, jsonText(name)});
      ZQVPhaseOfStudyingDB::addItemPhase(phases.back());
    }
  }
  // Compares the ids as numbers: as text "10" would come before "2". Ids of equal value keep the
  // order in which they were read.
  std::stable_sort(phases.begin(), phases.end(), [](const auto& a, const auto& b) {
    return sys::intValue(a.phaseId) < sys::intValue(b.phaseId);
  });
  contentArray_ = std::move(phases);
  tableview()->reloadData();
}

void ZQVSettingPhaseOfStudyingViewController::viewWillAppear(bool animated) {
  BaseTableViewController::viewWillAppear(animated);
  setNavBarWithTitle("学段");
  setNavBarBackItem();
}

int ZQVSettingPhaseOfStudyingViewController::tableViewNumberOfRowsInSection(ui::TableView&, int) {
  return int(contentArray_.size());
}

std::optional<double> ZQVSettingPhaseOfStudyingViewController::tableViewHeightForRowAtIndexPath(ui::TableView&,
                                                                                              const ui::IndexPath&) {
  return kChoiceRowHeight;
}

ui::TableViewCellPtr ZQVSettingPhaseOfStudyingViewController::tableViewCellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
  // A new cell for each row, so no tick or extra line from an earlier row has to be cleared.
  auto cell = ZQVChooseTableViewCell::create();
  const auto& phase = contentArray_.at(std::size_t(indexPath.row));
  cell->nameLabel()->setText(phase.phaseName);
  // Only the ids are compared, so a selected model with a different name still gets its tick.
  cell->chooseImageView()->setHidden(!selectedModel_ || selectedModel_->phaseId != phase.phaseId);
  if (indexPath.row + 1 == int(contentArray_.size())) addLastChoiceRowLine(*cell, tableView.bounds().width());
  return cell;
}

void ZQVSettingPhaseOfStudyingViewController::tableViewDidSelectRowAtIndexPath(ui::TableView& tableView,
                                                                              const ui::IndexPath& indexPath) {
  tableView.deselectRowAtIndexPath(indexPath, true);
  // The cast turns a negative row into a huge number, so this one test covers both ends.
  if (std::size_t(indexPath.row) >= contentArray_.size()) return;
  selectedModel_ = contentArray_[std::size_t(indexPath.row)];
  tableView.reloadData();
  // Told before the pop, so the receiver has the new phase by the time this screen starts to
  // leave.
  if (auto d = delegate()) d->selectPhaseOfStudyingModel(*selectedModel_);
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}
