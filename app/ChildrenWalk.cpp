/*
 * Drives a parent's child screens in one pass over the live navigation stack, mostly by calling
 * the screens' own handlers and setting their fields, and has a picture taken at the stops. One
 * list controller stays on the stack for the whole pass: createAndEditWalk and unbindWalk receive
 * the same object, take their child from its data source and tell that a step is done by seeing it
 * on top again. Steps that open a screen or wait for data poll through walk_steps up to a limit.
 * The first step that fails returns false at once and leaves the stack as it stood.
 */
#include "app/ChildrenWalk.h"

#include <fstream>
#include <vector>

#include "accounts/ZQVRelationInfoDB.h"
#include "app/WalkSteps.h"
#include "app/ZQVAppDelegate.h"
#include "app/ZQVRootNaviController.h"
#include "children/screens/ZQVAddChildSucessPageVIew.h"
#include "children/screens/ZQVAddChildViewController.h"
#include "children/screens/ZQVChildInformationViewController.h"
#include "children/screens/ZQVCreationChildViewController.h"
#include "children/screens/ZQVMyChildViewController.h"
#include "children/screens/ZQVSelectAddChildViewController.h"
#include "children/screens/ZQVVerificationPhoneViewController.h"
#include "classes/screens/ZQVAddClassViewController.h"
#include "classes/screens/ZQVClassCreationChildViewController.h"
#include "kits/ImagePicker.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/NavigationController.h"
#include "ui/TextField.h"
#include "ui/Window.h"

namespace children_walk_detail {

std::shared_ptr<ui::ViewController> top(ui::NavigationController& navigation) { return navigation.topViewController(); }

// The success page is looked for in the key window, not on the navigation stack, and only among
// the window's direct subviews. Null while no page is up, so the waits in childrenWalk can poll
// it.
std::shared_ptr<ZQVAddChildSucessPageVIew> shownPage() {
  auto window = ui::Window::keyWindow();
  if (!window) return nullptr;
  for (const auto& view : window->subviews()) {
    if (auto page = std::dynamic_pointer_cast<ZQVAddChildSucessPageVIew>(view)) return page;
  }
  return nullptr;
}

// A picture the walk "chooses" in the album.
std::filesystem::path walkPicture() {
  // The name is fixed, so the second call in a walk writes over the first call's file and one
  // picture at most is left in the temporary directory.
  const auto path = std::filesystem::temp_directory_path() / "vavo-walk-child-photo.png";
  const auto bytes = ui::Image::withColor(ui::Color::rgb256(120, 180, 90), {96, 96})->pngData();
  // The stream is a temporary: it is flushed and closed at the end of this statement, so the file
  // is complete before its path goes to the picker. Binary mode keeps the PNG bytes from newline
  // translation.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return path;
}

// Confirms the sheet of class `Sheet` that is up in `screen`.
template <class Sheet>
bool confirmSheet(ui::ViewController& screen) {
  // False while no such sheet is up, which lets this function serve as a wait condition: it is
  // polled until the sheet appears and confirms it in the same call. The walk picks no row, so the
  // sheet is confirmed with whatever it holds.
  auto sheet = ZQVPickerSheet::shownIn<Sheet>(*screen.view());
  if (!sheet) return false;
  sheet->onConfirmClick();
  return true;
}

// Taps the button titled `title` of the last alert.
bool answerAlert(const std::string& title) {
  auto alerts = ui::AlertView::visibleAlerts();
  if (alerts.empty()) return false;
  // Searches the alert's view tree with a stack of its own, since the button may sit at any depth.
  // Views pushed last are looked at first, and the first button whose title matches exactly is
  // taken.
  std::vector<std::shared_ptr<ui::View>> views{alerts.back()};
  while (!views.empty()) {
    auto view = views.back();
    views.pop_back();
    if (auto button = std::dynamic_pointer_cast<ui::Button>(view); button && button->currentTitle() == title) {
      // Sending the control event runs what the button has registered for a tap, so the alert is
      // answered by its own road.
      button->sendActionsForControlEvents(ui::ControlEvent::TouchUpInside);
      return true;
    }
    for (const auto& sub : view->subviews()) views.push_back(sub);
  }
  return false;
}

using Shoot = std::function<bool(const std::filesystem::path&)>;
using RunFor = std::function<void(double)>;

// "添加孩子" → "孩子资料": every sheet in turn, the child made, then edited and deleted.
bool createAndEditWalk(ui::NavigationController& navigation, const std::shared_ptr<ZQVMyChildViewController>& list,
                       const std::filesystem::path& screenshots, const Shoot& shoot, const RunFor& runFor) {
  auto choice = std::make_shared<ZQVSelectAddChildViewController>();
  navigation.pushViewController(choice, false);
  runFor(1.0);
  if (!shoot(screenshots / "add-child.png")) return false;
  choice->noAccountClick();
  auto form = walk_steps::screenOnTop<ZQVCreationChildViewController>(runFor, navigation, "the form for a child without an account");
  if (!form) return false;
  if (!shoot(screenshots / "child-form.png")) return false;
  // The name is set straight on the form; the fields after it go through their sheets one by one,
  // from the province down to the class, then relation and sex.
  form->settingUserName("李小华");
  form->provinceClick();
  // This sheet is to be shot, so the wait only looks whether it is up. Confirming it is left to
  // the next wait, after the picture; using confirmSheet here would close the sheet too early.
  if (!walk_steps::waitFor(runFor, "the sheet shot in child-form-province.png", [&] { return bool(ZQVPickerSheet::shownIn<ZQVProvincePickerView>(*form->view())); },
                           walk_steps::kStepLimit))
    return false;
  runFor(0.5);
  if (!shoot(screenshots / "child-form-province.png")) return false;
  if (!walk_steps::waitFor(runFor, "the province sheet", [&] { return confirmSheet<ZQVProvincePickerView>(*form); }, walk_steps::kStepLimit)) return false;
  runFor(0.5);
  form->cityClick();
  runFor(0.5);
  if (!walk_steps::waitFor(runFor, "the city sheet", [&] { return confirmSheet<ZQVCityPickerView>(*form); }, walk_steps::kStepLimit)) return false;
  runFor(0.5);
  form->schoolClick();
  // School, grade and class get two seconds of the main loop before the first look, against half a
  // second for the city. A sheet that takes longer is still caught by the wait that follows.
  runFor(2.0);
  if (!walk_steps::waitFor(runFor, "the school sheet", [&] { return confirmSheet<ZQVSchoolPickerView>(*form); }, walk_steps::kStepLimit)) return false;
  runFor(0.5);
  form->gradeClick();
  runFor(2.0);
  if (!walk_steps::waitFor(runFor, "the grade sheet", [&] { return confirmSheet<ZQVGradePickerView>(*form); }, walk_steps::kStepLimit)) return false;
  runFor(0.5);
  form->classClick();
  runFor(2.0);
  if (!walk_steps::waitFor(runFor, "the class sheet", [&] { return confirmSheet<ZQVClassPickerView>(*form); }, walk_steps::kStepLimit)) return false;
  runFor(0.5);
  form->relativeClick();
  runFor(0.5);
  if (!walk_steps::waitFor(runFor, "the relation sheet", [&] { return confirmSheet<ZQVRelationPickerView>(*form); }, walk_steps::kStepLimit)) return false;
  runFor(0.5);
  form->sexClick();
  if (!walk_steps::waitFor(runFor, "the sheet shot in child-form-sex.png", [&] { return bool(ZQVPickerSheet::shownIn<ZQVSexPickerView>(*form->view())); },
                           walk_steps::kStepLimit))
    return false;
  runFor(0.5);
  if (!shoot(screenshots / "child-form-sex.png")) return false;
  if (!walk_steps::waitFor(runFor, "the sex sheet", [&] { return confirmSheet<ZQVSexPickerView>(*form); }, walk_steps::kStepLimit)) return false;
  // Only the local picker can be told its choice beforehand. With another picker the cast gives
  // null, the photo is left out and the form is sent without one. The choice is set before the
  // action sheet's button is pressed, so the file is there when the picker is asked.
  if (auto local = std::dynamic_pointer_cast<kits::LocalImagePicker>(kits::ImagePicker::shared())) {
    local->setChoices({walkPicture()});
    form->actionSheetClickedButtonAtIndex(0);
  }
  runFor(1.0);
  if (!shoot(screenshots / "child-form-filled.png")) return false;
  // Counted before the submit, because the wait below compares against it: with 2 children now, it
  // ends only at 3 or more and with the list on top again. Counting afterwards could already
  // include the new child, and the wait would then run to its limit.
  const auto childrenBefore = list->dataSource().size();
  form->submitClick();
  if (!walk_steps::waitFor(runFor, "the new child in the children list", [&] {
        return top(navigation) == list && list->dataSource().size() > childrenBefore;
      }, walk_steps::kStepLimit))
    return false;
  if (!shoot(screenshots / "children-with-new-child.png")) return false;

  // The same form edits the new child: a field saved at once, then the child deleted (no question
  // first: the delete is sent at once and the form goes back to the list).
  auto edit = std::make_shared<ZQVCreationChildViewController>();
  // Page type and child are both set before the push, so the form has them by the time its view is
  // shown.
  edit->setPageType(1);
  // The last entry is taken for the child just made. The wait above ended with the list larger
  // than before, so it has at least one entry and back() is valid.
  edit->setUserModel(list->dataSource().back());
  navigation.pushViewController(edit, false);
  runFor(1.0);
  // Hands the form the value as the sex sheet would report it, without opening the sheet.
  edit->sexPickerPickerViewNotice("男");
  runFor(1.0);
  if (!shoot(screenshots / "child-edit.png")) return false;
  // The handler that created the child on the first form sends the delete on this one. Success
  // here means that the list is on top again.
  edit->submitClick();
  return walk_steps::waitFor(runFor, "back to the children list after the delete", [&] { return top(navigation) == list; },
                             walk_steps::kStepLimit);
}

// A child's information → "解除绑定" → confirmed: the list without the child.
bool unbindWalk(ui::NavigationController& navigation, const std::shared_ptr<ZQVMyChildViewController>& list,
                const std::filesystem::path& screenshots, const Shoot& shoot, const RunFor& runFor) {
  // With no child left there is nothing to unbind, which counts as success. The check also guards
  // back() below, which must not be called on an empty list.
  if (list->dataSource().empty()) return true;
  auto information = std::make_shared<ZQVChildInformationViewController>();
  information->setUserModel(list->dataSource().back());
  navigation.pushViewController(information, false);
  runFor(1.0);
  // Unlike the delete in createAndEditWalk, this one asks first: the alert has to be up for the
  // picture and is answered only after it. Without the answer the screen would not go back to the
  // list and the wait below would fail.
  information->submitClick();
  runFor(0.5);
  if (!shoot(screenshots / "child-unbind.png")) return false;
  if (!answerAlert("确定")) return false;
  if (!walk_steps::waitFor(runFor, "back to the children list after the unbinding", [&] { return top(navigation) == list; },
                           walk_steps::kStepLimit))
    return false;
  return shoot(screenshots / "children-after-unbind.png");
}

}  // namespace children_walk_detail

using namespace children_walk_detail;

// A missing app delegate or root navigation returns true: there is nothing to walk, and that is no
// failure.
bool childrenWalk(const std::filesystem::path& screenshots, const std::function<bool(const std::filesystem::path&)>& shoot,
                  const std::function<void(double)>& runFor) {
  auto delegate = ZQVAppDelegate::shared();
  auto navigation = delegate ? delegate->rootNaviController() : nullptr;
  if (!navigation) return true;
  // The screen on top before the walk, kept so that the last line can drop everything pushed since
  // in one pop.
  auto root = top(*navigation);

  // The children list, as the drawer opens it.
  auto list = std::make_shared<ZQVMyChildViewController>();
  navigation->pushViewController(list, false);
  runFor(1.0);
  if (!shoot(screenshots / "children.png")) return false;

  // One child's information: photo from the album, sex, birthday, relation, the password shown,
  // the join screen, then back to the list.
  if (!list->dataSource().empty()) {
    // Uses the first child, while createAndEditWalk and unbindWalk work on the last one.
    auto information = std::make_shared<ZQVChildInformationViewController>();
    information->setUserModel(list->dataSource().front());
    navigation->pushViewController(information, false);
    runFor(1.0);
    if (!shoot(screenshots / "child-information.png")) return false;
    if (auto local = std::dynamic_pointer_cast<kits::LocalImagePicker>(kits::ImagePicker::shared())) {
      local->setChoices({walkPicture()});
      information->actionSheetClickedButtonAtIndex(0, 0);
      runFor(2.0);
    }
    // Sex, birthday and relation are given to the screen as their pickers would report them, so no
    // sheet opens. Each change gets a second of the main loop before the next one is made.
    information->sexListModel("2");
    runFor(1.0);
    information->datePickerPickerViewNotice("2015-12-28");
    runFor(1.0);
    information->relationPickerPickerViewNotice(ZQVRelationInfoDB::getItem("2"));
    runFor(1.0);
    information->hidePasswordClick();
    runFor(0.5);
    if (!shoot(screenshots / "child-information-changed.png")) return false;
    information->addClassClick();
    if (!walk_steps::screenOnTop<ZQVAddClassViewController>(runFor, *navigation, "the class to join")) return false;
    // The join screen lies above the information screen, so popping to `list` removes both at
    // once.
    navigation->popToViewController(list, false);
    runFor(0.5);
  }

  // Binding a child's account: the demo child has no class, so joining one follows.
  list->rightItemAction();
  auto bind = walk_steps::screenOnTop<ZQVAddChildViewController>(runFor, navigation, "the binding of a child's account");
  if (!bind) return false;
  bind->accountView()->contentField()->setText("xiaogang01");
  bind->passwordView()->contentField()->setText("123456");
  bind->kinshipModel(ZQVRelationInfoDB::getItem("2"));
  // Shot before the submit, while the filled form is still on top.
  if (!shoot(screenshots / "bind-child.png")) return false;
  bind->submitClick();
  auto join = walk_steps::screenOnTop<ZQVAddClassViewController>(runFor, navigation, "the class to join");
  if (!join) return false;
  join->classIdView()->contentField()->setText("C7001");
  if (!shoot(screenshots / "join-class.png")) return false;
  join->queClassInfo();
  std::shared_ptr<ZQVAddChildSucessPageVIew> page;
  // The assignment inside the condition is meant: each poll stores what shownPage() finds and
  // tests it, so `page` holds the page to close once the wait succeeds.
  if (!walk_steps::waitFor(runFor, "the page of the child who joined", [&] { return bool(page = shownPage()); }, walk_steps::kStepLimit))
    return false;
  runFor(0.5);
  if (!shoot(screenshots / "child-joined.png")) return false;
  // The page lies on the window, over the navigation stack, so pushing or popping screens would
  // not take it away. It has to be closed before the next screens are shot.
  page->onClickClose();
  runFor(1.0);

  // A child without an account is created in the class; the service knows a parent's phone.
  auto create = std::make_shared<ZQVAddClassViewController>();
  navigation->pushViewController(create, false);
  runFor(1.0);
  create->classIdView()->contentField()->setText("C7001");
  // The same class number and the same query as in the joining above, but on a join screen opened
  // by itself they lead to the form for a new child instead of the success page.
  create->queClassInfo();
  auto creation = walk_steps::screenOnTop<ZQVClassCreationChildViewController>(runFor, navigation, "the class's form for a new child");
  if (!creation) return false;
  creation->nameView()->contentField()->setText("李小兰");
  if (!shoot(screenshots / "create-child.png")) return false;
  // This submit leads to the phone check first; the success page comes only after the check's own
  // submit.
  creation->submitClick();
  auto check = walk_steps::screenOnTop<ZQVVerificationPhoneViewController>(runFor, navigation, "the parent's phone check");
  if (!check) return false;
  check->phoneView()->contentField()->setText("13900139000");
  if (!shoot(screenshots / "phone-check.png")) return false;
  check->submitClick();
  // Lets go of the page closed above before the wait looks for the new one.
  page = nullptr;
  if (!walk_steps::waitFor(runFor, "the page of the child created", [&] { return bool(page = shownPage()); }, walk_steps::kStepLimit))
    return false;
  runFor(0.5);
  if (!shoot(screenshots / "child-created.png")) return false;
  page->onClickClose();
  runFor(1.0);
  if (!createAndEditWalk(*navigation, list, screenshots, shoot, runFor)) return false;
  // Comes after createAndEditWalk, which has deleted the child it made, so the last entry of the
  // list as it then stands is the one unbound.
  if (!unbindWalk(*navigation, list, screenshots, shoot, runFor)) return false;
  navigation->popToViewController(root, false);
  return true;
}
