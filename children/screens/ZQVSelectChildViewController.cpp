/*
 * Lists the signed-in user's children and keeps one as the choice. viewDidLoad copies the list and
 * takes its last entry; a tap replaces selectedModel_ and reloads, and each row works out its tick
 * from that one field. The list is read once, so children added later do not show on this
 * instance.
 */
#include "children/screens/ZQVSelectChildViewController.h"

#include "accounts/ZQVLoginUserInfoModel.h"
#include "accounts/ZQVUserInformation.h"
#include "classes/ChoiceRows.h"
#include "foundation/ZQVImageTitleTableViewCell.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableView.h"

void ZQVSelectChildViewController::viewDidLoad() {
  BaseTableViewController::viewDidLoad();
  if (auto user = ZQVUserInformation::loginUser()) contentArray_ = user->genearChilds;
  // back() on an empty vector is undefined, so no children means no choice.
  selectedModel_ = contentArray_.empty() ? nullptr : contentArray_.back();
  tableviewShow();
  tableview()->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
}

void ZQVSelectChildViewController::viewWillAppear(bool animated) {
  BaseTableViewController::viewWillAppear(animated);
  setNavBarWithTitle("选择孩子");
  setNavBarBackItem();
  setNavBarRightItemWithTitle("下一步");
}

void ZQVSelectChildViewController::rightItemAction() {
  // The choice stays in selectedModel for whoever opens this list; nothing more happens here.
}

int ZQVSelectChildViewController::tableViewNumberOfRowsInSection(ui::TableView&, int) {
  return int(contentArray_.size());
}

std::optional<double> ZQVSelectChildViewController::tableViewHeightForRowAtIndexPath(ui::TableView&,
                                                                                    const ui::IndexPath&) {
  return kChoiceRowHeight;
}

ui::TableViewCellPtr ZQVSelectChildViewController::tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                                 const ui::IndexPath& indexPath) {
  auto cell = ZQVChooseTableViewCell::create();
  const auto& child = contentArray_.at(std::size_t(indexPath.row));
  cell->nameLabel()->setText(child ? child->realName.value_or("") : "");
  // Compared by user id, not by pointer, so another object for the same child is ticked too. A
  // null entry gets an empty name and no tick.
  const bool chosen = child && selectedModel_ && child->userId == selectedModel_->userId;
  cell->chooseImageView()->setHidden(!chosen);
  // With three children this is row 2, as 2 + 1 = 3.
  if (indexPath.row + 1 == int(contentArray_.size())) addLastChoiceRowLine(*cell, tableView.bounds().width());
  return cell;
}

void ZQVSelectChildViewController::tableViewDidSelectRowAtIndexPath(ui::TableView& tableView,
                                                                    const ui::IndexPath& indexPath) {
  if (indexPath.row < 0 || indexPath.row >= int(contentArray_.size())) return;
  selectedModel_ = contentArray_[std::size_t(indexPath.row)];
  // Redraws the rows, as the old tick has to go when the new one appears.
  tableView.reloadData();
}
