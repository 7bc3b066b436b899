/*
 * Holds two separate walks over the address book screens, each starting from the shared delegate
 * and signed-in user and ending back at the bottom of the navigation stack. contactsWalk follows a
 * teacher's or a parent's road, depending on which controller the address book holds;
 * phoneContactsWalk goes through the phone's contacts and then the members of one class. Rows are
 * mostly found by their content, polled until the lists have been filled, and then tapped through
 * the table's selection handler. Whether a tap worked is read from the controller on top of the
 * stack.
 */
#include "app/ContactsWalk.h"

#include <cstdio>
#include <optional>

#include "app/WalkSteps.h"

#include "accounts/ZQVClassInfoModel.h"
#include "accounts/ZQVLoginUserInfoModel.h"
#include "accounts/ZQVUserInformation.h"
#include "app/ZQVAppDelegate.h"
#include "app/ZQVRootNaviController.h"
#include "contacts/screens/ContactsPeople.h"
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

using walk_steps::opened;

namespace contacts_walk_detail {

// Always false, so that a caller can give the reason on stderr and fail in one statement.
bool contactsWalkFailed(const char* what) {
  std::fprintf(stderr, "vavo: %s\n", what);
  return false;
}

// The first row of a member list's sections (each an object of one key, the index letter, with
// the rows under it) that `wanted` picks.
template <typename Wanted>
std::optional<ui::IndexPath> firstRow(const sys::Json& sections, Wanted wanted) {
  // Sections are searched in order and the rows of each from the top, so the first match in
  // display order wins. A match in the third row of the second section gives forRow(2, 1). Empty
  // sections are passed over, and no match gives nullopt, which the waits take as "not yet".
  for (std::size_t s = 0; s < sections.size(); ++s) {
    const auto& rows = contacts_people::sectionRows(sections[s]);
    for (std::size_t r = 0; r < rows.size(); ++r)
      if (wanted(rows[r])) return ui::IndexPath::forRow(int(r), int(s));
  }
  return std::nullopt;
}

// A teacher's row with a phone number: it opens the teacher's card at once, with a way to reach them.
bool reachableTeacher(const sys::Json& row) {
  // The text "(null)" counts as no number, like an empty one: a row of type "T" with mobile
  // "(null)" is refused.
  const std::string mobile = contacts_people::entryText(row, "mobile");
  return contacts_people::entryText(row, "userType") == "T" && !mobile.empty() && mobile != "(null)";
}

}  // namespace contacts_walk_detail

using contacts_walk_detail::firstRow;
using contacts_walk_detail::reachableTeacher;

bool contactsWalk(const std::function<void(double)>& runFor, const std::function<bool(const std::string&)>& shoot) {
  using contacts_walk_detail::contactsWalkFailed;
  auto delegate = ZQVAppDelegate::shared();
  auto user = ZQVUserInformation::loginUser();
  // The address book is made through a hook. If none is set, or nobody is signed in, there is
  // nothing to walk and the result is true.
  if (!delegate || !user || !noticesHooks().makeAddressBook) return true;
  auto navigation = delegate->rootNaviController();
  if (!navigation) return contactsWalkFailed("the root navigation is not there");
  // The bottom of the stack, kept for the pop at the end, which clears all screens above it
  // however deep the walk went.
  auto root = navigation->viewControllers().front();
  auto book = std::dynamic_pointer_cast<ZQVCommunicationViewController>(noticesHooks().makeAddressBook());
  if (!book) return contactsWalkFailed("the class address book did not open");
  navigation->pushViewController(book, false);
  runFor(0.5);

  // A book with a communication list takes the teacher's road, one with a class list the other
  // road. With neither, the walk goes straight to the final pop and takes no picture.
  if (auto home = book->communicationListCtrl()) {
    if (!walk_steps::waitFor(runFor, "the teacher's address book", [&] { return !home->dataSource().empty(); }, walk_steps::kStepLimit))
      return contactsWalkFailed("the teacher's address book lists nothing");
    if (!shoot("contacts-home.png")) return false;
    // The colleagues are visited only when their section comes first; otherwise the walk goes on
    // to the classes.
    if (!home->dataSource().empty() && home->dataSource().front().kind == ZQVCommunicationDataSourceType::MyColleagues) {
      home->tableViewDidSelectRowAtIndexPath(*home->tableview(), ui::IndexPath::forRow(0, 0));
      auto colleagues = walk_steps::screenOnTop<ZQVMyColleaguesListViewController>(runFor, navigation, "the colleagues");
      if (!colleagues) return contactsWalkFailed("the colleagues did not open");
      // The first colleague other than the teacher who has classes to show, once listed.
      std::optional<ui::IndexPath> colleague;
      // The wait's result is not used here: `colleague` itself says whether the row was found. The
      // list is shot either way, so a failed walk still leaves a picture of what was listed.
      walk_steps::waitFor(runFor, "the colleague 20010 in the list", [&] {
        const auto& sections = colleagues->dataSource();
        for (std::size_t s = 0; s < sections.size(); ++s) {
          // Each section is an object with a single key, so its first value is the array of rows.
          const auto& rows = sections[s].begin().value();
          for (std::size_t r = 0; r < rows.size(); ++r)
            if (rows[r].value("userId", "") == "20010") colleague = ui::IndexPath::forRow(int(r), int(s));
        }
        return colleague.has_value();
      }, walk_steps::kStepLimit);
      if (!shoot("colleagues.png")) return false;
      if (colleague) colleagues->tableViewDidSelectRowAtIndexPath(*colleagues->tableview(), *colleague);
      // Without a colleague the test stops at once and does not wait for a card. The card's class
      // is not checked: any screen other than the list on top counts as opened.
      if (!colleague || !walk_steps::waitFor(runFor, "the card of the colleague 20010",
                                             [&] { return navigation->topViewController() != colleagues; }, walk_steps::kStepLimit))
        return false;
      runFor(0.5);
      if (!shoot("colleague.png")) return false;
      // Goes back only as far as the book, because its `home` list is used again for the classes.
      navigation->popToViewController(book, false);
      runFor(1.0);
    }
    // The classes are taken from the last section: index 1 of two sections, or 0 when there is
    // just one. The wait above made sure that there is at least one section, so the index is not
    // -1.
    const int classSection = int(home->dataSource().size()) - 1;
    home->tableViewDidSelectRowAtIndexPath(*home->tableview(), ui::IndexPath::forRow(0, classSection));
    if (!walk_steps::screenOnTop<ZQVMyClassesListViewController>(runFor, navigation, "the teacher's class list")) return false;
    runFor(0.5);
    if (!shoot("class-page.png")) return false;
  } else if (auto books = book->classesListCtrl()) {
    std::shared_ptr<ZQVMyClassesListDetailViewController> page;
    std::optional<ui::IndexPath> row;
    // The class page is asked for anew on each poll, as it may still be null, and `row` is
    // searched in that same page so that the two belong together. Whether a row was found is
    // tested after the picture.
    walk_steps::waitFor(runFor, "a teacher with a phone number on the class page", [&] {
      page = books->classPage();
      row = page ? firstRow(page->dataSource(), reachableTeacher) : std::nullopt;
      return row.has_value();
    }, walk_steps::kStepLimit);
    if (!shoot("contacts-book.png")) return false;
    if (!row) return contactsWalkFailed("the class page lists no teacher with a phone number");
    // `page` cannot be null here: `row` is only filled from a page that exists.
    page->tableViewDidSelectRowAtIndexPath(*page->tableview(), *row);
    // Compared with `book` and not with `page`, since the book is the controller that was pushed
    // on the stack and the class page is shown inside it.
    if (!walk_steps::waitFor(runFor, "the card of a teacher with a phone number", [&] { return navigation->topViewController() != book; },
                             walk_steps::kStepLimit))
      return false;
    runFor(0.5);
    if (!shoot("contacts-member.png")) return false;
  }
  navigation->popToViewController(root, false);
  runFor(0.5);
  return true;
}

// Needs no address book hook, unlike contactsWalk: it pushes the contacts screen itself. Without a
// delegate or signed-in user it returns true.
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
  // Comes after the consent is stored, so the answer is already there when the contacts screen
  // opens. The key is made from the user's id, so the consent counts for this user alone.
  contacts->rightItemAction();
  if (!walk_steps::screenOnTop<ZQVChatContactFromMobileViewController>(runFor, navigation, "the phone's contacts"))
    return contactsWalkFailed("the phone's contacts did not open");
  runFor(1.0);  // the matches among them come (the wait ends once they have)
  if (!shoot("phone-contacts.png")) return false;
  navigation->popToViewController(contacts, false);

  // The class of the demo's first child: its members include a pupil with two parents.
  std::shared_ptr<ZQVClassInfoModel> classInfo;
  for (const auto& c : user->genearChildClassList())
    if (c && c->classId == "7001") classInfo = c;
  if (!classInfo) return contactsWalkFailed("the parent's children are in no class 7001");
  // The member list is made for this one class, which is why the walk fails above when the class
  // is not found.
  auto members = ZQVClassAddressMemberListViewController::initWithClassInfo(*classInfo);
  navigation->pushViewController(members, false);
  std::optional<ui::IndexPath> teacher;
  // The search result is stored and tested in one step. As in contactsWalk, the picture comes
  // before the check, so it shows the list even when no teacher was found.
  walk_steps::waitFor(runFor, "a teacher with a phone number among the class's members", [&] {
    return (teacher = firstRow(members->dataSource(), reachableTeacher)).has_value();
  }, walk_steps::kStepLimit);
  runFor(0.5);
  if (!shoot("class-members.png")) return false;
  // A reference into `members`, valid while that controller lives. Both taps below, on the teacher
  // and on the pupil, use it.
  auto& table = *members->tableview();
  if (!teacher) return contactsWalkFailed("the class lists no teacher with a phone number");
  members->tableViewDidSelectRowAtIndexPath(table, *teacher);
  if (!walk_steps::screenOnTop<ZQVClassCardViewController>(runFor, navigation, "the card of a teacher with a phone number"))
    return false;
  runFor(0.5);
  if (!shoot("card-teacher.png")) return false;
  // Back to the member list and not to the root, because the pupil is picked from the same list.
  navigation->popToViewController(members, false);
  runFor(0.5);
  // A pupil with several parents: the chooser of whom to reach.
  const auto pupil =
      firstRow(members->dataSource(), [](const sys::Json& row) { return contacts_people::entryText(row, "name") == "周小雨"; });
  // No wait is needed for the pupil: finding the teacher has already shown that the members are
  // listed.
  if (!pupil) return contactsWalkFailed("the class lists no pupil 周小雨");
  members->tableViewDidSelectRowAtIndexPath(table, *pupil);
  // The same tap that opened a card for the teacher must open the chooser for this pupil; another
  // screen on top does not count.
  if (!walk_steps::screenOnTop<ZQVClassAddressChooseMemberListViewController>(runFor, navigation, "the chooser of 周小雨's parents"))
    return false;
  runFor(0.5);
  if (!shoot("chooser.png")) return false;
  // One pop clears the chooser, the member list and the contacts screen.
  navigation->popToViewController(root, false);
  runFor(0.5);
  return true;
}
