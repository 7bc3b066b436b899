#include "app/ContactsWalk.h"

#include <cstdio>

#include "accounts/ZQVClassInfoModel.h"
#include "accounts/ZQVLoginUserInfoModel.h"
#include "accounts/ZQVUserInformation.h"
#include "app/ZQVAppDelegate.h"
#include "app/ZQVRootNaviController.h"
#include "contacts/screens/ZQVChatContactFromMobileViewController.h"
#include "contacts/screens/ZQVClassAddressChooseMemberListViewController.h"
#include "contacts/screens/ZQVClassAddressMemberListViewController.h"
#include "contacts/screens/ZQVClassCardViewController.h"
#include "contacts/screens/ZQVCommunicationListViewController.h"
#include "contacts/screens/ZQVCommunicationViewController.h"
#include "contacts/screens/ZQVMyClassesListDetailViewController.h"
#include "contacts/screens/ZQVMyClassesListViewController.h"
#include "contacts/screens/ZQVMyColleaguesListViewController.h"
#include "groups/screens/ZQVChatContactViewController.h"
#include "notices/NoticesHooks.h"
#include "sys/UserDefaults.h"
#include "ui/TableView.h"

namespace contacts_walk_detail {

bool contactsWalkFailed(const char* what) {
  std::fprintf(stderr, "vavo: %s\n", what);
  return false;
}

}  // namespace contacts_walk_detail

bool contactsWalk(const std::function<void(double)>& runFor, const std::function<bool(const std::string&)>& shoot) {
  using contacts_walk_detail::contactsWalkFailed;
  auto delegate = ZQVAppDelegate::shared();
  auto user = ZQVUserInformation::loginUser();
  if (!delegate || !user || !noticesHooks().makeAddressBook) return true;
  auto navigation = delegate->rootNaviController();
  if (!navigation) return contactsWalkFailed("the root navigation is not there");
  auto root = navigation->viewControllers().front();
  auto book = std::dynamic_pointer_cast<ZQVCommunicationViewController>(noticesHooks().makeAddressBook());
  if (!book) return contactsWalkFailed("the class address book did not open");
  navigation->pushViewController(book, false);
  runFor(2.0);

  if (auto home = book->communicationListCtrl()) {
    if (!shoot("contacts-home.png")) return false;
    if (!home->dataSource().empty() && home->dataSource().front().kind == ZQVCommunicationDataSourceType::MyColleagues) {
      home->tableViewDidSelectRowAtIndexPath(*home->tableview(), ui::IndexPath::forRow(0, 0));
      runFor(2.5);
      auto colleagues = std::dynamic_pointer_cast<ZQVMyColleaguesListViewController>(navigation->topViewController());
      if (!colleagues) return contactsWalkFailed("the colleagues did not open");
      if (!shoot("colleagues.png")) return false;
      // The first colleague other than the teacher who has classes to show.
      const auto& sections = colleagues->dataSource();
      for (std::size_t s = 0; s < sections.size() && navigation->topViewController() == colleagues; ++s) {
        const auto& rows = sections[s].begin().value();
        for (std::size_t r = 0; r < rows.size(); ++r) {
          if (rows[r].value("userId", "") != "20010") continue;
          colleagues->tableViewDidSelectRowAtIndexPath(*colleagues->tableview(), ui::IndexPath::forRow(int(r), int(s)));
          runFor(1.5);
          break;
        }
      }
      if (navigation->topViewController() != colleagues && !shoot("colleague.png")) return false;
      navigation->popToViewController(book, false);
      runFor(1.0);
    }
    const int classSection = int(home->dataSource().size()) - 1;
    home->tableViewDidSelectRowAtIndexPath(*home->tableview(), ui::IndexPath::forRow(0, classSection));
    runFor(2.5);
    if (std::dynamic_pointer_cast<ZQVMyClassesListViewController>(navigation->topViewController()) &&
        !shoot("class-page.png")) {
      return false;
    }
  } else if (auto books = book->classesListCtrl()) {
    if (!shoot("contacts-book.png")) return false;
    auto page = books->classPage();
    if (page && !page->dataSource().empty()) {
      page->tableViewDidSelectRowAtIndexPath(*page->tableview(), ui::IndexPath::forRow(0, 0));
      runFor(1.5);
      if (navigation->topViewController() != book && !shoot("contacts-member.png")) return false;
    }
  }
  navigation->popToViewController(root, false);
  runFor(0.5);
  return true;
}

bool phoneContactsWalk(const std::function<void(double)>& runFor, const std::function<bool(const std::string&)>& shoot) {
  using contacts_walk_detail::contactsWalkFailed;
  auto delegate = ZQVAppDelegate::shared();
  auto user = ZQVUserInformation::loginUser();
  if (!delegate || !user) return true;
  auto navigation = delegate->rootNaviController();
  if (!navigation) return contactsWalkFailed("the root navigation is not there");
  auto root = navigation->viewControllers().front();
  auto contacts = std::make_shared<ZQVChatContactViewController>();
  navigation->pushViewController(contacts, false);
  runFor(1.0);
  // The walk answers the consent question in the parent's place, as a tap on "确定" would.
  sys::UserDefaults::standard().setBool(true, ZQVChatContactFromMobileViewController::consentKeyForUser(str(user->userId)));
  contacts->rightItemAction();
  runFor(3.0);
  if (!std::dynamic_pointer_cast<ZQVChatContactFromMobileViewController>(navigation->topViewController()))
    return contactsWalkFailed("the phone's contacts did not open");
  if (!shoot("phone-contacts.png")) return false;
  navigation->popToViewController(contacts, false);

  const auto classes = user->genearChildClassList();
  if (classes.empty() || !classes.front()) {
    navigation->popToViewController(root, false);
    return true;
  }
  auto members = ZQVClassAddressMemberListViewController::initWithClassInfo(*classes.front());
  navigation->pushViewController(members, false);
  runFor(3.0);
  if (!shoot("class-members.png")) return false;
  auto& table = *members->tableview();
  if (!members->dataSource().empty()) {
    members->tableViewDidSelectRowAtIndexPath(table, ui::IndexPath::forRow(0, 0));
    runFor(1.5);
    if (std::dynamic_pointer_cast<ZQVClassCardViewController>(navigation->topViewController()) && !shoot("card-teacher.png"))
      return false;
    navigation->popToViewController(members, false);
    runFor(0.5);
  }
  // The first pupil with several parents.
  const auto& sections = members->dataSource();
  for (std::size_t s = 0; s < sections.size(); ++s) {
    const auto& rows = sections[s].begin().value();
    for (std::size_t r = 0; r < rows.size(); ++r) {
      if (rows[r].value("name", "") != "周小雨") continue;
      members->tableViewDidSelectRowAtIndexPath(table, ui::IndexPath::forRow(int(r), int(s)));
      runFor(2.0);
      if (std::dynamic_pointer_cast<ZQVClassAddressChooseMemberListViewController>(navigation->topViewController()) &&
          !shoot("chooser.png"))
        return false;
    }
  }
  navigation->popToViewController(root, false);
  runFor(0.5);
  return true;
}
