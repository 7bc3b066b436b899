#include "app/ChildrenWalk.h"

#include "app/ZQVAppDelegate.h"
#include "app/ZQVRootNaviController.h"
#include "children/ZQVRelationInfoDB.h"
#include "children/screens/ZQVAddChildSucessPageVIew.h"
#include "children/screens/ZQVAddChildViewController.h"
#include "children/screens/ZQVChildInformationViewController.h"
#include "children/screens/ZQVMyChildViewController.h"
#include "children/screens/ZQVVerificationPhoneViewController.h"
#include "classes/screens/ZQVAddClassViewController.h"
#include "classes/screens/ZQVClassCreationChildViewController.h"
#include "ui/Button.h"
#include "ui/NavigationController.h"
#include "ui/TextField.h"
#include "ui/Window.h"

namespace children_walk_detail {

std::shared_ptr<ui::ViewController> top(ui::NavigationController& navigation) { return navigation.topViewController(); }

std::shared_ptr<ZQVAddChildSucessPageVIew> shownPage() {
  auto window = ui::Window::keyWindow();
  if (!window) return nullptr;
  for (const auto& view : window->subviews()) {
    if (auto page = std::dynamic_pointer_cast<ZQVAddChildSucessPageVIew>(view)) return page;
  }
  return nullptr;
}

}  // namespace children_walk_detail

using namespace children_walk_detail;

bool childrenWalk(const std::filesystem::path& screenshots, const std::function<bool(const std::filesystem::path&)>& shoot,
                  const std::function<void(double)>& runFor) {
  auto delegate = ZQVAppDelegate::shared();
  auto navigation = delegate ? delegate->rootNaviController() : nullptr;
  if (!navigation) return true;
  auto root = top(*navigation);

  // The children list, as the drawer opens it.
  auto list = std::make_shared<ZQVMyChildViewController>();
  navigation->pushViewController(list, false);
  runFor(1.0);
  if (!shoot(screenshots / "children.png")) return false;

  // One child's information, then back to the list.
  if (!list->dataSource().empty()) {
    auto information = std::make_shared<ZQVChildInformationViewController>();
    information->setUserModel(list->dataSource().front());
    navigation->pushViewController(information, false);
    runFor(1.0);
    if (!shoot(screenshots / "child-information.png")) return false;
    navigation->popViewControllerAnimated(false);
    runFor(0.5);
  }

  // Binding a child's account: the demo child has no class, so joining one follows.
  list->rightItemAction();
  runFor(1.0);
  auto bind = std::dynamic_pointer_cast<ZQVAddChildViewController>(top(*navigation));
  if (!bind) return false;
  bind->accountView()->contentField()->setText("xiaogang01");
  bind->passwordView()->contentField()->setText("123456");
  bind->kinshipModel(ZQVRelationInfoDB::getItem("2"));
  if (!shoot(screenshots / "bind-child.png")) return false;
  bind->submitClick();
  runFor(2.0);
  auto join = std::dynamic_pointer_cast<ZQVAddClassViewController>(top(*navigation));
  if (!join) return false;
  join->classIdView()->contentField()->setText("C7001");
  if (!shoot(screenshots / "join-class.png")) return false;
  join->queClassInfo();
  runFor(2.0);
  auto page = shownPage();
  if (!page || !shoot(screenshots / "child-joined.png")) return false;
  page->onClickClose();
  runFor(1.0);

  // A child without an account is created in the class; the service knows a parent's phone.
  auto create = std::make_shared<ZQVAddClassViewController>();
  navigation->pushViewController(create, false);
  runFor(1.0);
  create->classIdView()->contentField()->setText("C7001");
  create->queClassInfo();
  runFor(2.0);
  auto creation = std::dynamic_pointer_cast<ZQVClassCreationChildViewController>(top(*navigation));
  if (!creation) return false;
  creation->nameView()->contentField()->setText("李小兰");
  if (!shoot(screenshots / "create-child.png")) return false;
  creation->submitClick();
  runFor(2.0);
  auto check = std::dynamic_pointer_cast<ZQVVerificationPhoneViewController>(top(*navigation));
  if (!check) return false;
  check->phoneView()->contentField()->setText("13900139000");
  if (!shoot(screenshots / "phone-check.png")) return false;
  check->submitClick();
  runFor(2.0);
  page = shownPage();
  if (!page || !shoot(screenshots / "child-created.png")) return false;
  page->onClickClose();
  runFor(1.0);
  navigation->popToViewController(root, false);
  return true;
}
