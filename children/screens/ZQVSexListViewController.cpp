/*
 * Offers two fixed rows and reports the tapped one. The delegate and the text to tick are set from
 * outside; a tap stores the new text, redraws, tells the delegate the code and then leaves the
 * screen.
 */
#include "children/screens/ZQVSexListViewController.h"

#include "classes/ChoiceRows.h"
#include "foundation/ZQVImageTitleTableViewCell.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"

void ZQVSexListViewController::viewDidLoad() {
  BaseTableViewController::viewDidLoad();
  // The order matters: the code reported is the row plus one, so 男 at row 0 gives "1" and 女 at row
  // 1 gives "2".
  contentArray_ = {"男", "女"};
  tableviewShow();
  tableview()->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
}

void ZQVSexListViewController::viewWillAppear(bool animated) {
  BaseTableViewController::viewWillAppear(animated);
  setNavBarWithTitle("性别");
  setNavBarBackItem();
}

int ZQVSexListViewController::tableViewNumberOfRowsInSection(ui::TableView&, int) { return int(contentArray_.size()); }

std::optional<double> ZQVSexListViewController::tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
  return kChoiceRowHeight;
}

ui::TableViewCellPtr ZQVSexListViewController::tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                             const ui::IndexPath& indexPath) {
  auto cell = ZQVChooseTableViewCell::create();
  const auto& sex = contentArray_.at(std::size_t(indexPath.row));
  cell->nameLabel()->setText(sex);
  // Matched by text, so an empty userSex_ or a code such as "1" ticks neither row.
  cell->chooseImageView()->setHidden(sex != userSex_);
  if (indexPath.row + 1 == int(contentArray_.size())) addLastChoiceRowLine(*cell, tableView.bounds().width());
  return cell;
}

void ZQVSexListViewController::tableViewDidSelectRowAtIndexPath(ui::TableView& tableView,
                                                               const ui::IndexPath& indexPath) {
  if (std::size_t(indexPath.row) >= contentArray_.size()) return;
  userSex_ = contentArray_[std::size_t(indexPath.row)];
  tableView.reloadData();
  // The delegate is held weakly; if it is gone, the list still closes.
  if (auto d = delegate()) d->sexListModel(std::to_string(indexPath.row + 1));
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}
