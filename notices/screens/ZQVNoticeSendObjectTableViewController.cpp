/*
 * Offers the signed-in user's classes as a tick list and hands the ticked ones to a delegate. The
 * offered list is filled on load; row taps and the header button change only selectedArray_ and
 * then reload the table, so ticks and header wording are worked out again from the two lists. The
 * choice leaves the screen through the right item alone.
 */
#include "notices/screens/ZQVNoticeSendObjectTableViewController.h"

#include <algorithm>

#include "accounts/ZQVClassInfoModel.h"
#include "accounts/ZQVLoginUserInfoModel.h"
#include "accounts/ZQVUserInformation.h"
#include "classes/ZQVNoticeSendObjectTableViewCell.h"
#include "foundation/ZQVCustomExtra.h"
#include "sys/Device.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"

void ZQVNoticeSendObjectTableViewController::viewDidLoad() {
  BaseTableViewController::viewDidLoad();
  view()->setBackgroundColor(ui::Color::rgb256(241, 241, 241));
  auto user = ZQVUserInformation::loginUser();
  // The list is copied, but its entries are the same shared class objects the user holds. Without
  // a signed-in user it is empty, which ends in the placeholder text below.
  contentArray_ = user ? user->classes : Classes{};
  tableviewShow();
  tableview()->setFrame(ui::Rect(0, 0, sys::Device::screenWidth(), sys::Device::screenHeight() - 64));
  tableview()->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  if (contentArray_.empty()) addNoContentView("暂无任课班级");
}

void ZQVNoticeSendObjectTableViewController::viewWillAppear(bool animated) {
  BaseTableViewController::viewWillAppear(animated);
  setNavBarWithTitle("通知发送对象");
  setNavBarLeftItemWithTitle("取消");
  setNavBarRightItemWithTitle("确定");
}

void ZQVNoticeSendObjectTableViewController::leftItemAction() {
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

// The delegate is held weakly: when it is gone, the screen just closes. An empty choice is handed
// over too, so a receiver must accept an empty list.
void ZQVNoticeSendObjectTableViewController::rightItemAction() {
  if (auto delegate = chooseClassDelegate()) delegate->chooseClass(selectedArray_);
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

// Compares ids, not pointers, since setSelectedArray may bring in other objects for the same
// classes. Null entries never match.
bool ZQVNoticeSendObjectTableViewController::isChosen(const std::string& classId) const {
  return std::any_of(selectedArray_.begin(), selectedArray_.end(),
                     [&](const auto& chosen) { return chosen && chosen->classId == classId; });
}

void ZQVNoticeSendObjectTableViewController::reloadChoice() {
  if (tableview()) tableview()->reloadData();
}

void ZQVNoticeSendObjectTableViewController::chooseAll() {
  // Only the sizes are compared. With 3 classes offered and 1 chosen, the choice becomes all 3 in
  // the offered order; the next tap finds 3 and 3 and empties it.
  if (selectedArray_.size() != contentArray_.size()) {
    selectedArray_ = contentArray_;
  } else {
    selectedArray_.clear();
  }
  reloadChoice();
}

int ZQVNoticeSendObjectTableViewController::tableViewNumberOfRowsInSection(ui::TableView&, int) {
  return static_cast<int>(contentArray_.size());
}

std::optional<double> ZQVNoticeSendObjectTableViewController::tableViewHeightForRowAtIndexPath(ui::TableView&,
                                                                                              const ui::IndexPath&) {
  return ZQVNoticeSendObjectTableViewCell::noticeSendObjectTableCellH();
}

ui::TableViewCellPtr ZQVNoticeSendObjectTableViewController::tableViewCellForRowAtIndexPath(
    ui::TableView&, const ui::IndexPath& indexPath) {
  auto cell = std::make_shared<ZQVNoticeSendObjectTableViewCell>();
  const auto row = static_cast<std::size_t>(indexPath.row);
  // A negative row turns into a huge size_t, so this one check covers both ends. A null entry
  // keeps its row but shows an unfilled cell.
  if (row >= contentArray_.size() || !contentArray_[row]) return cell;
  const auto& offered = *contentArray_[row];
  // The last two arguments mark the first and the last row; a lone class gets true for both.
  cell->showClass(offered.className, isChosen(offered.classId), row == 0, row + 1 == contentArray_.size());
  return cell;
}

void ZQVNoticeSendObjectTableViewController::tableViewDidSelectRowAtIndexPath(ui::TableView&,
                                                                             const ui::IndexPath& indexPath) {
  const auto row = static_cast<std::size_t>(indexPath.row);
  if (row >= contentArray_.size() || !contentArray_[row]) return;
  const auto offered = contentArray_[row];
  if (isChosen(offered->classId)) {
    // Drops every entry with this id, so a class held twice goes in one tap. The others keep their
    // order, and a class ticked again goes to the end.
    selectedArray_.erase(std::remove_if(selectedArray_.begin(), selectedArray_.end(),
                                        [&](const auto& chosen) { return chosen && chosen->classId == offered->classId; }),
                         selectedArray_.end());
  } else {
    selectedArray_.push_back(offered);
  }
  reloadChoice();
}

std::optional<double> ZQVNoticeSendObjectTableViewController::tableViewHeightForHeaderInSection(ui::TableView&, int) {
  return kHeaderHeight;
}

ui::ViewPtr ZQVNoticeSendObjectTableViewController::tableViewViewForHeaderInSection(ui::TableView& tableView, int) {
  // Built on the first request and reused afterwards. The button is added after the label and
  // covers the whole header, so a tap on the text reaches chooseAll.
  if (!chooseBgView_) {
    const double w = tableView.frame().width();
    chooseBgView_ = std::make_shared<ui::View>(ui::Rect(0, 0, w, kHeaderHeight));
    chooseBgView_->setBackgroundColor(view()->backgroundColor());
    chooseLabel_ = std::make_shared<ui::Label>(ui::Rect(15, 0, w - 30, kHeaderHeight));
    chooseLabel_->setFont(ui::Font::systemFont(ZQVCustomExtra::layoutiphone6plus(17, 17, 16, 16)));
    chooseLabel_->setTextColor(ui::Color::rgb256(99, 163, 9));
    chooseLabel_->setBackgroundColor(ui::Color::clear());
    chooseBgView_->addSubview(chooseLabel_);
    chooseButton_ = std::make_shared<ui::Button>(ui::Rect(0, 0, w, kHeaderHeight));
    chooseButton_->addTarget(self<ZQVNoticeSendObjectTableViewController>(),
                             &ZQVNoticeSendObjectTableViewController::chooseAll, ui::ControlEvent::TouchUpInside);
    chooseBgView_->addSubview(chooseButton_);
  }
  // Set on each request with the same size test as chooseAll, so the text names what a tap will
  // do: 2 of 3 chosen gives "选择", 3 of 3 gives "取消".
  chooseLabel_->setText(selectedArray_.size() == contentArray_.size() ? "取消 全部任教班级" : "选择 全部任教班级");
  return chooseBgView_;
}
