/*
 * Lists the parents bound to one pupil and opens the one tapped. The screen that pushes this one
 * sets the pupil's name and the parent list beforehand; the table methods read both and change
 * neither. A tap goes through goClassCardViewControllerWithMember, which separates the signed-in
 * user's own entry from other parents. sendMsg falls back on that same method for a parent who
 * cannot be chatted with.
 */
#include "contacts/screens/ZQVClassAddressChooseMemberListViewController.h"

#include "accounts/ZQVLoginUserInfoModel.h"
#include "accounts/ZQVUserInformation.h"
#include "accounts/screens/ZQVUserInformationViewController.h"
#include "contacts/screens/ContactsPeople.h"
#include "contacts/screens/ZQVClassCardViewController.h"
#include "contacts/screens/ZQVContactClassChooseMemberListTableViewCell.h"
#include "groups/ZQVClassMemberModel.h"
#include "groups/screens/ChatOpener.h"
#include "sys/Text.h"
#include "ui/NavigationController.h"
#include "ui/TableView.h"

void ZQVClassAddressChooseMemberListViewController::viewDidLoad() {
  BaseTableViewController::viewDidLoad();
  view()->setBackgroundColor(ui::Color::rgb256(241, 241, 241));
  tableviewShow();
  // The table is looked up only after tableviewShow, and the style is skipped when there is none.
  if (auto table = tableview()) table->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
}

void ZQVClassAddressChooseMemberListViewController::viewWillAppear(bool animated) {
  BaseTableViewController::viewWillAppear(animated);
  setNavBarWithTitle("孩子关系");
  setNavBarBackItem();
  // Rows are redrawn on each appearance, so a list or name set since the last one is shown.
  if (auto table = tableview()) table->reloadData();
}

int ZQVClassAddressChooseMemberListViewController::tableViewNumberOfRowsInSection(ui::TableView&, int) {
  return int(dataSource_.size());
}

ui::TableViewCellPtr ZQVClassAddressChooseMemberListViewController::tableViewCellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<ZQVContactClassChooseMemberListTableViewCell>(
      tableView.dequeueReusableCellWithIdentifier(ZQVContactClassChooseMemberListTableViewCell::kIdentifier));
  if (!cell)
    cell = std::make_shared<ZQVContactClassChooseMemberListTableViewCell>(
        ui::TableViewCellStyle::Default, ZQVContactClassChooseMemberListTableViewCell::kIdentifier);
  // A dequeued cell may have served another row, so the name and the row's data are both handed
  // over on each call.
  cell->setRealName(realName_);
  cell->showCellWithDataSource(dataSource_, indexPath);
  return cell;
}

std::optional<double> ZQVClassAddressChooseMemberListViewController::tableViewHeightForRowAtIndexPath(
    ui::TableView&, const ui::IndexPath& indexPath) {
  return ZQVContactClassChooseMemberListTableViewCell::heightForRowAtIndexPath(indexPath);
}

void ZQVClassAddressChooseMemberListViewController::tableViewDidSelectRowAtIndexPath(ui::TableView&,
                                                                                    const ui::IndexPath& indexPath) {
  // A row outside the list or a null entry is ignored, because the next line dereferences the
  // pointer.
  if (indexPath.row < 0 || indexPath.row >= int(dataSource_.size()) || !dataSource_[std::size_t(indexPath.row)]) return;
  goClassCardViewControllerWithMember(*dataSource_[std::size_t(indexPath.row)], realName_);
}

void ZQVClassAddressChooseMemberListViewController::goClassCardViewControllerWithMember(const ZQVClassMember& parent,
                                                                                       const std::string& realName) {
  // Without a navigation controller nothing can be pushed, so no screen is built.
  auto navigation = navigationController();
  if (!navigation) return;
  auto me = ZQVUserInformation::loginUser();
  // An empty parent id never counts as one's own, even if the signed-in id were empty too. The ids
  // are compared as text, hence the str conversion.
  if (me && !parent.userID.empty() && str(me->userId) == parent.userID) {
    auto profile = std::make_shared<ZQVUserInformationViewController>();
    profile->setBackTitle(navTitle());
    navigation->pushViewController(profile, true);
    profile->setStatusWithUIStatusBarStyleLightContent();
    return;
  }
  auto card = ZQVClassCardViewController::initWithClassMember(parent);
  card->setRealName(realName);
  navigation->pushViewController(card, true);
}

void ZQVClassAddressChooseMemberListViewController::sendMsg(const ZQVClassMember& parent) {
  // The flag is converted by sys::boolValue. A parent not on chat gets the card under the parent's
  // own name, whereas a tapped row passes the pupil's name.
  if (!sys::boolValue(parent.isImUser)) {
    goClassCardViewControllerWithMember(parent, parent.realName);
    return;
  }
  pushChatToOpen(plainChatWithPerson(parent.userID, parent.realName, parent.avatar), navigationController());
}

void ZQVClassAddressChooseMemberListViewController::sendSMS(const ZQVClassMember& parent) {
  contacts_people::inviteBySMS(self<ZQVClassAddressChooseMemberListViewController>(), parent.mobile, parent.userType,
                               true);
}
