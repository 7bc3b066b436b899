/*
 * Shows a one-section table of relations, ticks the chosen one and hands a tapped one to the
 * delegate before popping itself. The table methods read contentArray_, which is filled from the
 * built-in list when the view loads or replaced from a service reply, so both paths reload the
 * table after changing it. The choice is kept apart from the list and matched by id, so it can be
 * set before the screen opens and survives a new list.
 */
#include "children/screens/ZQVKinshipListViewController.h"

#include <algorithm>

#include "classes/ChoiceRows.h"
#include "foundation/ZQVImageTitleTableViewCell.h"
#include "sys/Json.h"
#include "sys/Text.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"

void ZQVKinshipListViewController::viewWillAppear(bool animated) {
  BaseTableViewController::viewWillAppear(animated);
  setNavBarWithTitle("关系");
  setNavBarBackItem();
}

void ZQVKinshipListViewController::viewDidLoad() {
  BaseTableViewController::viewDidLoad();
  tableviewShow();
  tableview()->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  loadKinshioList();
}

void ZQVKinshipListViewController::loadKinshioList() {
  contentArray_ = ZQVRelationInfoDB::getArray();
  if (tableview()) tableview()->reloadData();
}

// The relations are stored in the order of the reply and only the shown list is sorted. Ids
// compare as integers, so 2 comes before 10, and relations with equal ids keep their reply order.
void ZQVKinshipListViewController::kinshioListSucceed(const sys::Json& reply) {
  auto relations = ZQVRelationInfoDB::relationsFromData(reply.value("data", sys::Json()));
  for (const auto& relation : relations) ZQVRelationInfoDB::addItemSubject(relation);
  std::stable_sort(relations.begin(), relations.end(), [](const auto& a, const auto& b) {
    return sys::intValue(a.relationId) < sys::intValue(b.relationId);
  });
  contentArray_ = std::move(relations);
  if (tableview()) tableview()->reloadData();
}

int ZQVKinshipListViewController::tableViewNumberOfRowsInSection(ui::TableView&, int) {
  return int(contentArray_.size());
}

std::optional<double> ZQVKinshipListViewController::tableViewHeightForRowAtIndexPath(ui::TableView&,
                                                                                   const ui::IndexPath&) {
  return kChoiceRowHeight;
}

ui::TableViewCellPtr ZQVKinshipListViewController::tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                                 const ui::IndexPath& indexPath) {
  // A new cell is made on each call, so the closing line added to the last row can't turn up on
  // another row through reuse.
  auto cell = ZQVChooseTableViewCell::create();
  const auto& relation = contentArray_.at(std::size_t(indexPath.row));
  cell->nameLabel()->setText(relation.relationName);
  cell->chooseImageView()->setHidden(!selectedModel_ || selectedModel_->relationId != relation.relationId);
  if (indexPath.row + 1 == int(contentArray_.size())) addLastChoiceRowLine(*cell, tableView.bounds().width());
  return cell;
}

void ZQVKinshipListViewController::tableViewDidSelectRowAtIndexPath(ui::TableView& tableView,
                                                                   const ui::IndexPath& indexPath) {
  // A negative row becomes a huge number in the cast, so this one test rejects both ends.
  if (std::size_t(indexPath.row) >= contentArray_.size()) return;
  selectedModel_ = contentArray_[std::size_t(indexPath.row)];
  tableView.reloadData();
  // The delegate is held weakly: if it is gone, the tap still moves the tick and closes the list.
  if (auto d = delegate()) d->kinshipModel(*selectedModel_);
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}
