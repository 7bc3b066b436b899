/*
 * Loads the subjects a teacher can pick, lets several be ticked and hands the picks to a delegate.
 * viewDidLoad shows the wait overlay and sends the request; queSucceed fills contentArray_ and
 * queFail only closes the overlay. Taps change selectedArray_, from which the rows take their
 * marks, and rightItemAction passes that array on and leaves.
 */
#include "classes/ZQVChoiceSubjectViewController.h"

#include <algorithm>

#include "accounts/ReferenceTable.h"
#include "accounts/requests/ZQVClassInitRequest.h"
#include "classes/ChoiceRows.h"
#include "classes/ZQVNoticeSendObjectTableViewCell.h"
#include "sys/Device.h"
#include "sys/Json.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"

void ZQVChoiceSubjectViewController::viewDidLoad() {
  BaseTableViewController::viewDidLoad();
  view()->setBackgroundColor(ui::Color::rgb256(241, 241, 241));
  tableviewShow();
  tableview()->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  showWaitWithMessage("加载中...");
  closeWaitViewOnSignOut(self<BaseViewController>());
  // A request already set is kept; otherwise one is made here.
  if (!subjectListQue_) subjectListQue_ = ZQVSubjectListRequest::subjectListRequestNetWork();
  std::weak_ptr<ZQVChoiceSubjectViewController> weak = self<ZQVChoiceSubjectViewController>();
  // Passed twice below, as the first and the third callback, so both are handled alike.
  auto succeeded = [weak](const sys::Json& reply) {
    if (auto screen = weak.lock()) screen->queSucceed(reply);
  };
  subjectListQue_->subjectListAction(
      succeeded,
      [weak](const sys::Error& error) {
        if (auto screen = weak.lock()) screen->queFail(error);
      },
      succeeded, nullptr);
}

void ZQVChoiceSubjectViewController::viewWillAppear(bool animated) {
  BaseTableViewController::viewWillAppear(animated);
  setNavBarWithTitle("任课");
  setNavBarBackItem();
  setNavBarRightItemWithTitle("完成");
}

void ZQVChoiceSubjectViewController::queSucceed(const sys::Json& reply) {
  closeWaitView();
  std::vector<ZQVTeacherSubjectModel> subjects;
  const sys::Json data = reply.value("data", sys::Json());
  // A missing "data" becomes null, which is no object, so the list ends up empty.
  if (data.is_object()) {
    for (const auto& [id, name] : data.items()) subjects.push_back({id, KnownText(jsonText(name))});
  }
  // The list is replaced, not added to, so a second reply leaves no duplicates. selectedArray_ is
  // untouched.
  contentArray_ = std::move(subjects);
  tableview()->reloadData();
}

void ZQVChoiceSubjectViewController::queFail(const sys::Error&) { closeWaitView(); }

void ZQVChoiceSubjectViewController::rightItemAction() {
  // The array may be empty; it goes out before the screen is popped.
  if (auto d = chooseClassDelegate()) d->chooseSubject(selectedArray_);
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

bool ZQVChoiceSubjectViewController::isChosen(const std::string& subjectId) const {
  // Only the id counts; a pick whose name differs still matches.
  return std::any_of(selectedArray_.begin(), selectedArray_.end(),
                     [&](const auto& subject) { return subject.subjectId == subjectId; });
}

int ZQVChoiceSubjectViewController::tableViewNumberOfRowsInSection(ui::TableView&, int) {
  return int(contentArray_.size());
}

std::optional<double> ZQVChoiceSubjectViewController::tableViewHeightForRowAtIndexPath(ui::TableView&,
                                                                                     const ui::IndexPath&) {
  return kChoiceRowHeight;
}

ui::TableViewCellPtr ZQVChoiceSubjectViewController::tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                                   const ui::IndexPath& indexPath) {
  const auto& subject = contentArray_.at(std::size_t(indexPath.row));
  // Every row shows its mark: ticked or empty.
  auto cell = recipientChoiceRow(subject.subjectName, isChosen(subject.subjectId), kChoiceRowHeight);
  if (indexPath.row + 1 == int(contentArray_.size())) addLastChoiceRowLine(*cell, tableView.bounds().width());
  return cell;
}

void ZQVChoiceSubjectViewController::tableViewDidSelectRowAtIndexPath(ui::TableView& tableView,
                                                                     const ui::IndexPath& indexPath) {
  // The cast turns a negative row into a huge number, so it is refused as well.
  if (std::size_t(indexPath.row) >= contentArray_.size()) return;
  const auto& subject = contentArray_[std::size_t(indexPath.row)];
  if (isChosen(subject.subjectId)) {
    // subject refers into contentArray_, so erasing from selectedArray_ does not disturb it. Every
    // pick with this id goes, duplicates included.
    selectedArray_.erase(std::remove_if(selectedArray_.begin(), selectedArray_.end(),
                                        [&](const auto& chosen) { return chosen.subjectId == subject.subjectId; }),
                         selectedArray_.end());
  } else {
    // Adds a copy at the end: from an empty start, tapping A, B and then A again leaves just B.
    selectedArray_.push_back(subject);
  }
  tableView.reloadData();
}
