#include <filesystem>
#include <string>
#include <vector>

#include "PickerTurns.h"
#include "ShellFixture.h"
#include "accounts/screens/ZQVRegisterFinishViewController.h"
#include "children/screens/ZQVAddChildSucessPageVIew.h"
#include "children/screens/ZQVAddChildViewController.h"
#include "children/screens/ZQVChildInformationViewController.h"
#include "children/screens/ZQVCreationChildViewController.h"
#include "children/screens/ZQVSelectAddChildViewController.h"
#include "classes/ZQVProvincePickerView.h"
#include "children/ZQVSexPickerView.h"
#include "children/ZQVRelationPickerView.h"
#include "ui/AlertView.h"
#include "groups/screens/ZQVGroupListViewController.h"
#include "children/screens/ZQVMyChildViewController.h"
#include "children/screens/ZQVRegisterKinshipListViewController.h"
#include "accounts/AccountsHooks.h"
#include "accounts/screens/ZQVSettingUserNameViewController.h"
#include "classes/screens/ZQVAddClassViewController.h"
#include "classes/screens/ZQVNoClassChildViewController.h"
#include "children/screens/ChildrenHooks.h"
#include "app/ZQVTabBarCtrl.h"
#include "foundation/ZQVTitleAndContentView.h"
#include "server/ZQVUserDefaults.h"
#include "settings/ZQVSettingTableViewController.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/DatePicker.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/TableView.h"

namespace {

using sys::Json;

// The children roads as the launched app wires them: the drawer's "我的孩子", the bind screen's
// hand-over to joining a class, and the success page and finish page going back to the list.
class ChildrenRoads : public ShellFixture {
 protected:
  // "添加孩子" has no opener in the app: pushed over the children list, its "孩子没有帐号" opens the form.
  std::shared_ptr<ZQVCreationChildViewController> openChildForm(ZQVMyChildViewController& list) {
    auto choice = std::make_shared<ZQVSelectAddChildViewController>();
    list.navigationController()->pushViewController(choice, false);
    settleOneSecond();
    app.tap(*choice->noAccountButton());
    settleOneSecond();
    return topAs<ZQVCreationChildViewController>();
  }
  // The service's answers the child form's sheets are filled from: one province, city, area, school,
  // grade and class.
  void replyToTheChildFormsSheets() {
    app.service.reply("/00/8/0", Json{{"result", 1}, {"msg", ""},
                                      {"data", {{"北京市", Json::array({{{"北京市", Json::array({{{"110105", "朝阳区"}}})}}})}}}});
    app.service.reply("/001/03/7", Json{{"result", 1}, {"msg", ""}, {"data", {{"501", "朝阳实验小学"}}}});
    app.service.reply("/05/8", Json{{"result", 1}, {"msg", ""}, {"data", {{"1", "一年级"}, {"7", "初一"}}}});
    app.service.reply("/001/03/7/0", Json{{"result", 1}, {"msg", ""}, {"data", {{"7001", "3班"}}}});
  }
  // Names the child "李小华" and confirms each sheet of the form as it opens; false when one does
  // not open.
  bool fillChildForm(ZQVCreationChildViewController& form) {
    form.settingUserName("李小华");
    auto confirm = [&](auto sheetType) {
      using Sheet = typename decltype(sheetType)::element_type;
      settleOneSecond();
      auto sheet = ZQVPickerSheet::shownIn<Sheet>(*form.view());
      if (!sheet) return false;
      app.tap(*sheet->confirmButton());
      settleOneSecond();
      return true;
    };
    form.provinceClick();
    if (!confirm(std::shared_ptr<ZQVProvincePickerView>())) return false;
    form.cityClick();
    if (!confirm(std::shared_ptr<ZQVCityPickerView>())) return false;
    form.schoolClick();
    if (!confirm(std::shared_ptr<ZQVSchoolPickerView>())) return false;
    form.gradeClick();
    if (!confirm(std::shared_ptr<ZQVGradePickerView>())) return false;
    form.classClick();
    if (!confirm(std::shared_ptr<ZQVClassPickerView>())) return false;
    form.relativeClick();
    return confirm(std::shared_ptr<ZQVRelationPickerView>());
  }
  // The service finds class 100200 and takes a join; its code typed on `join` and sent.
  void joinTheClass(ZQVAddClassViewController& join) {
    app.service.reply("/001/04/3", Json{{"result", 1}, {"msg", ""},
                                        {"data", {{"classCode", "100200"}, {"className", "一年级1班"}, {"schoolName", "实验小学"}}}});
    app.service.reply("/001/04/4/0", Json{{"result", 1}, {"msg", ""}});
    join.classIdView()->contentField()->setText("100200");
    app.tap(*join.classIdView()->button());
    settleOneSecond();
  }
  // The app launched with `record` signed in (and served when it is read again).
  void launchSignedInWith(const Json& record) {
    app.service.reply("/04/2", Json{{"result", 1}, {"msg", ""}, {"data", record}});
    app.storeSignIn(record);
    ZQVUserDefaults::setIsLogin(true);
    launchAndWait();
  }
  // The first parent signed in afresh, on 我的孩子 from the drawer.
  std::shared_ptr<ZQVMyChildViewController> firstParentsChildren() {
    signInAs(test::AppEnvironment::parent());
    return childrenFromDrawer();
  }
  // 我的孩子详情 of the first child, from the drawer's 我的孩子; null when it does not open.
  std::shared_ptr<ZQVChildInformationViewController> firstChildsInformation() {
    auto list = childrenFromDrawer();
    if (!list) return nullptr;
    app.tap(*list->tableview()->cellForRowAtIndexPath({0, 0}));
    settleOneSecond();
    return topAs<ZQVChildInformationViewController>();
  }
  // The ids of the signed-in parent's children, in the record's order.
  static std::vector<std::string> childIds() {
    std::vector<std::string> ids;
    if (auto user = ZQVUserInformation::loginUser())
      for (const auto& child : user->genearChilds) ids.push_back(str(child->userId));
    return ids;
  }
  // A registration's road presented over `presenter` (joining a class), ended by the success page.
  std::shared_ptr<ZQVAddChildSucessPageVIew> presentedRoadsEnd(const std::shared_ptr<ui::ViewController>& presenter) {
    auto join = std::make_shared<ZQVAddClassViewController>();
    join->setPageType(1);
    presenter->presentViewController(std::make_shared<ui::NavigationController>(join), false);
    settleOneSecond();
    auto page = ZQVAddChildSucessPageVIew::init();
    page->setPageType(1);
    page->setChildName("小新");
    page->setControll(join);
    page->showView();
    settleOneSecond();
    return page;
  }
  void shot(const std::string& name) {
    const auto path = std::filesystem::current_path() / "screenshots" / "children-roads" / (name + ".png");
    std::filesystem::create_directories(path.parent_path());
    EXPECT_TRUE(app.screenshot(path));
  }
};

TEST_F(ChildrenRoads, TheDrawerOpensTheChildrenListAndABoundChildJoinsAClass) {
  Json parent = test::AppEnvironment::parent();
  app.service.reply("/04/2", Json{{"result", 1}, {"msg", ""}, {"data", parent}});
  ASSERT_TRUE(mainScreen());
  auto list = childrenFromDrawer();
  ASSERT_TRUE(list) << "the drawer's row pushes the children list";
  EXPECT_EQ(list->dataSource().size(), 1u);
  shot("children");

  auto bind = filledBindForm(*list);
  ASSERT_TRUE(bind);
  EXPECT_EQ(bind->pageType(), 0);
  app.service.reply("/03/6", Json{{"result", 1}, {"msg", ""},
                                  {"data", {{"userId", "777"}, {"realName", "小新"}, {"classes", Json::array()}}}});
  app.tap(*bind->submitButton());
  settleOneSecond();
  auto join = topAs<ZQVAddClassViewController>();
  ASSERT_TRUE(join) << "a child in no class goes on to joining one, through the app's opener";
  EXPECT_EQ(str(join->childModel()->userId), "777");

  joinTheClass(*join);
  auto pages = app.findAllOf<ZQVAddChildSucessPageVIew>();
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_TRUE(app.findByText("加入班级成功"));
  shot("success");
  const auto picture = app.snapshot();
  const ui::Point centre = test::UiEnvironment::centerInWindow(*pages[0]->goClassButton());
  EXPECT_TRUE(test::near(test::UiEnvironment::colorAt(picture, {centre.x - 110, centre.y}),
                         ui::Color::rgb256(99, 163, 9), 0.05))
      << "the green group button is drawn";
  EXPECT_FALSE(pages[0]->accountLabel()) << "a joined child shows no account";
  app.tap(*pages[0]->closeButton());
  settleOneSecond();
  EXPECT_TRUE(app.findAllOf<ZQVAddChildSucessPageVIew>().empty());
  EXPECT_EQ(topAs<ZQVMyChildViewController>(), list) << "closing returns to the children list";
}

// Whatever the success page's kind, a road begun inside the main screen ends on the children list
// when it passed there.
TEST_F(ChildrenRoads, AClassJoinedFromTheChildrenListEndsBackThere) {
  ASSERT_TRUE(mainScreen());
  auto list = childrenFromDrawer();
  ASSERT_TRUE(list);
  auto navigation = list->navigationController();
  for (const auto& [type, pageType] : {std::pair{3, 0}, std::pair{0, 0}, std::pair{3, 2}, std::pair{0, 3}}) {
    SCOPED_TRACE(testing::Message() << "type " << type << ", pageType " << pageType);
    navigation->pushViewController(std::make_shared<ZQVAddClassViewController>(), false);
    auto finish = std::make_shared<ZQVRegisterFinishViewController>();
    finish->setType(type);
    finish->setPageType(pageType);
    navigation->pushViewController(finish, false);
    settleOneSecond();
    app.tap(*finish->mainButton());
    settleOneSecond();
    EXPECT_EQ(topAs<ZQVMyChildViewController>(), list);
  }
}

TEST_F(ChildrenRoads, AChildsInformationUnbindsItAndTheGroupButtonOpensTheGroups) {
  ASSERT_TRUE(mainScreen());
  auto list = childrenFromDrawer();
  ASSERT_TRUE(list);
  ASSERT_EQ(list->dataSource().size(), 1u);
  app.tap(*list->tableview()->cellForRowAtIndexPath({0, 0}));
  settleOneSecond();
  auto information = topAs<ZQVChildInformationViewController>();
  ASSERT_TRUE(information) << "a row opens the child's information";
  EXPECT_TRUE(app.findByText("我的孩子详情"));
  shot("child-information");

  auto page = ZQVAddChildSucessPageVIew::init();
  page->setPageType(0);
  page->setChildName("小新");
  page->setControll(information);
  page->showView();
  settleOneSecond();
  app.tap(*page->goClassButton());
  settleOneSecond();
  EXPECT_TRUE(topAs<ZQVGroupListViewController>()) << "the app's group list opens from the page";
  information->navigationController()->popViewControllerAnimated(false);
  settleOneSecond();

  app.service.reply("/03/10", Json{{"result", 1}, {"msg", ""}});
  information->submitClick();
  settleOneSecond();
  app.tap(*app.findByText("确定"));
  settleOneSecond();
  EXPECT_EQ(app.requestsTo("/03/10").size(), 1u);
  EXPECT_EQ(topAs<ZQVMyChildViewController>(), list);
  EXPECT_TRUE(list->dataSource().empty()) << "the list is rebuilt without the child";
}

// 我的孩子详情 is open on 李小明, in no class, when the app reads the parent's record again (back in
// front) and the record has him renamed 李小刚 and in a class: the screen shows him as the record
// has him now, and hands that child on (to the name screen); read again with him out of the class,
// 加入班级 comes back and hands the join screen the same child.
TEST_F(ChildrenRoads, AChildsInformationShowsTheChildAsTheRecordReadAgainHasIt) {
  Json record = test::AppEnvironment::parent();
  record["genearChilds"][0]["classes"] = Json::array();
  record["genearChilds"][0]["isAuth"] = "0";
  launchSignedInWith(record);
  auto information = firstChildsInformation();
  ASSERT_TRUE(information);
  EXPECT_EQ(information->nameLabel()->text(), "李小明");
  EXPECT_EQ(information->classLabel()->text(), "");
  EXPECT_FALSE(information->addClassBgView()->isHidden());

  auto readAgain = [&](const Json& changed) {
    app.service.reply("/04/2", Json{{"result", 1}, {"msg", ""}, {"data", changed}});
    ui::Application::shared()->enterBackground();
    ui::Application::shared()->enterForeground();
    settleOneSecond();
  };
  Json joined = record;
  joined["genearChilds"][0]["realName"] = "李小刚";
  joined["genearChilds"][0]["classes"] =
      Json::array({{{"classId", "7001"}, {"className", "3班"}, {"schoolName", "朝阳实验小学"}}});
  readAgain(joined);
  ASSERT_EQ(topAs<ZQVChildInformationViewController>(), information);
  EXPECT_EQ(information->nameLabel()->text(), "李小刚");
  EXPECT_EQ(information->zorviTitleLabel()->text(), "李小刚的账号");
  EXPECT_EQ(information->classLabel()->text(), "3班");
  EXPECT_EQ(information->schoolLabel()->text(), "朝阳实验小学");
  EXPECT_TRUE(information->addClassBgView()->isHidden()) << "no 加入班级 for a child in a class";
  information->nameClick();
  settleOneSecond();
  auto nameScreen = topAs<ZQVSettingUserNameViewController>();
  ASSERT_TRUE(nameScreen);
  EXPECT_EQ(nameScreen->nameField()->text(), "李小刚");
  information->navigationController()->popViewControllerAnimated(false);
  settleOneSecond();

  Json left = joined;
  left["genearChilds"][0]["classes"] = Json::array();
  readAgain(left);
  EXPECT_EQ(information->classLabel()->text(), "");
  ASSERT_FALSE(information->addClassBgView()->isHidden());
  // The row's own action: on this phone the last row may lie below the window.
  information->addClassClick();
  settleOneSecond();
  auto join = topAs<ZQVAddClassViewController>();
  ASSERT_TRUE(join);
  ASSERT_TRUE(join->childModel());
  EXPECT_EQ(str(join->childModel()->realName), "李小刚");
}

// 我的孩子详情 of 李小明, in no class → 加入班级 → a class code: while its class is looked up, the
// record is read again without him (let go on another phone). The join screen leaves as on a
// sign-out, and the class found sends no join for a child the parent no longer has.
TEST_F(ChildrenRoads, AClassFoundAfterTheChildWasLetGoSendsNoJoin) {
  Json record = test::AppEnvironment::parent();
  record["genearChilds"][0]["classes"] = Json::array();
  launchSignedInWith(record);
  auto information = firstChildsInformation();
  ASSERT_TRUE(information);
  information->addClassClick();
  settleOneSecond();
  auto join = topAs<ZQVAddClassViewController>();
  ASSERT_TRUE(join);

  Json without = record;
  without["genearChilds"] = Json::array();
  app.service.reply("/04/2", Json{{"result", 1}, {"msg", ""}, {"data", without}});
  app.service.handle("/001/04/3", [&](const fake::Request&) {
    EXPECT_TRUE(onTheMainLoopBeforeTheReply([&] {
      ZQVUserInformation::userInformationSucceed({{"result", 1}, {"msg", ""}, {"data", without}});
    })) << "the step ran on the main loop before the reply";
    return fake::Reply::result(1, "", {{"classCode", "100200"}, {"className", "一年级1班"}, {"schoolName", "实验小学"}});
  });
  app.service.reply("/001/04/4/0", Json{{"result", 1}, {"msg", ""}});
  join->classIdView()->contentField()->setText("100200");
  app.tap(*join->classIdView()->button());
  settleOneSecond();
  ASSERT_EQ(app.requestsTo("/001/04/3").size(), 1u);
  EXPECT_TRUE(app.requestsTo("/001/04/4/0").empty()) << "no join for a child the parent no longer has";
  EXPECT_FALSE(topAs<ZQVAddClassViewController>());
  EXPECT_FALSE(topAs<ZQVChildInformationViewController>()) << "his page left too";
  EXPECT_FALSE(join->hud());
}

// 请选择孩子, reached from 加入班级 with no child given, lists the parent's children in no class.
// The record read again (a child let go on another phone, one put into a class there, one taken out
// of one, one bound there) lists them as it has them now; the ticked child stays ticked while listed,
// and with none ticked 绑定 sends nothing.
TEST_F(ChildrenRoads, TheChildrenToChooseAreTheRecordsChildrenInNoClass) {
  const auto child = [](const std::string& id, const std::string& name, bool inClass) {
    Json c = test::AppEnvironment::student(id);
    c["realName"] = name;
    if (!inClass) c["classes"] = Json::array();
    return c;
  };
  const auto parentWith = [](const Json& children) {
    Json p = test::AppEnvironment::parent();
    p["genearChilds"] = children;
    return p;
  };
  const auto readAgain = [&](const Json& record) {
    app.service.reply("/04/2", Json{{"result", 1}, {"msg", ""}, {"data", record}});
    ui::Application::shared()->enterBackground();
    ui::Application::shared()->enterForeground();
    settleOneSecond();
  };
  Json record = parentWith(Json::array({child("31", "小明", false), child("32", "小红", false), child("33", "小刚", true)}));
  launchSignedInWith(record);
  auto tabBar = ZQVTabBarCtrl::synchronizationTabBar();
  ASSERT_TRUE(tabBar);
  auto join = std::dynamic_pointer_cast<ZQVAddClassViewController>(childrenHooks().addClassScreen(1, nullptr));
  ASSERT_TRUE(join);
  tabBar->navigationController()->pushViewController(join, false);
  settleOneSecond();
  joinTheClass(*join);
  auto list = topAs<ZQVNoClassChildViewController>();
  ASSERT_TRUE(list);
  const auto listed = [&] {
    std::vector<std::string> names;
    for (const auto& c : list->dataSource()) names.push_back(str(c->realName));
    return names;
  };
  const auto ticked = [&] {
    std::vector<std::string> ids;
    for (const auto& c : list->selectedArray()) ids.push_back(str(c->userId));
    return ids;
  };
  EXPECT_EQ(listed(), (std::vector<std::string>{"小明", "小红"}));
  app.tap(*list->tableview()->cellForRowAtIndexPath({0, 1}));
  ASSERT_EQ(ticked(), std::vector<std::string>{"32"});

  readAgain(parentWith(Json::array({child("32", "小红", false), child("33", "小刚", false), child("34", "小新", false)})));
  EXPECT_EQ(listed(), (std::vector<std::string>{"小红", "小刚", "小新"}));
  EXPECT_EQ(list->tableview()->numberOfRowsInSection(0), 3);
  EXPECT_EQ(ticked(), std::vector<std::string>{"32"}) << "小红 stays ticked";

  readAgain(parentWith(Json::array({child("32", "小红", true), child("33", "小刚", false)})));
  EXPECT_EQ(listed(), std::vector<std::string>{"小刚"});
  EXPECT_TRUE(ticked().empty()) << "小红 is in a class now";
  app.tap(*list->addClassButton());
  settleOneSecond();
  EXPECT_TRUE(app.requestsTo("/001/04/4/0").empty()) << "nobody ticked, nothing sent";
}

// A child taken off (解除绑定 on 我的孩子详情, 删除 on the child's edit form) and answered only after
// the parent went back, or after the parent signed out and the child's other parent signed in: the
// answer takes the child off the record of the parent who asked, never off the next parent's.
TEST_F(ChildrenRoads, AChildTakenOffLeavesTheRecordOfTheParentWhoAsked) {
  const struct {
    const char* name;
    const char* path;
    bool editForm;
    bool anotherParent;
    std::vector<std::string> childrenAfter;  // of the parent signed in when the answer comes
  } cases[] = {
      {"解除绑定, went back", "/03/10", false, false, {}},
      {"解除绑定, signed out, the other parent signed in", "/03/10", false, true, {"320001"}},
      {"删除, went back", "/03/16", true, false, {}},
      {"删除, signed out, the other parent signed in", "/03/16", true, true, {"320001"}},
  };
  // The first child's other parent.
  Json otherParent = test::AppEnvironment::parent("20002");
  otherParent["genearChilds"] = Json::array({test::AppEnvironment::student("320001")});
  ASSERT_TRUE(mainScreen());
  app.service.reply("/04/2", fake::Reply::withStatus(500));  // keeps the record as the answers leave it
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto list = firstParentsChildren();
    ASSERT_TRUE(list);
    ASSERT_EQ(list->dataSource().size(), 1u);
    auto navigation = list->navigationController();
    std::shared_ptr<ui::ViewController> screen;
    if (c.editForm) {
      auto edit = std::make_shared<ZQVCreationChildViewController>();
      edit->setPageType(1);
      edit->setUserModel(list->dataSource().front());
      navigation->pushViewController(edit, false);
      screen = edit;
    } else {
      app.tap(*list->tableview()->cellForRowAtIndexPath({0, 0}));
      screen = topAs<ZQVChildInformationViewController>();
    }
    settleOneSecond();
    ASSERT_TRUE(screen);
    ASSERT_EQ(navigation->topViewController(), screen);

    std::weak_ptr<ui::ViewController> left = screen;
    bool meanwhile = false;
    bool goneAtTheAnswer = false;
    app.service.handle(c.path, [&](const fake::Request&) {
      EXPECT_TRUE(onTheMainLoopBeforeTheReply([&] {
        navigation->popToRootViewControllerAnimated(false);
        if (c.anotherParent) {
          app.delegate->logOutMethod();
          signInAs(otherParent);
        }
        goneAtTheAnswer = left.expired();
        meanwhile = true;
      })) << "the step ran on the main loop before the reply";
      return fake::Reply::result(1, "");
    });
    // The test keeps no hold on the screens while the request is out.
    std::shared_ptr<ui::View> send;
    if (auto edit = std::dynamic_pointer_cast<ZQVCreationChildViewController>(screen)) {
      send = edit->submitButton();
    } else {
      std::dynamic_pointer_cast<ZQVChildInformationViewController>(screen)->submitClick();
      settleOneSecond();
      send = app.findByText("确定");
    }
    screen.reset();
    list.reset();
    ASSERT_TRUE(send);
    app.tap(*send);
    send.reset();
    settleOneSecond();
    ASSERT_TRUE(meanwhile);
    EXPECT_TRUE(goneAtTheAnswer) << "the screen was gone when the answer came";
    ASSERT_EQ(app.requestsTo(c.path).size(), 1u);
    EXPECT_EQ(childIds(), c.childrenAfter);
    app.service.clearLog();
  }
}

// A child made (添加孩子's form) or bound (绑定孩子, and the relation list that ends a registration
// from a child's account) and answered only after the parent went back, or after the parent signed
// out and another parent signed in: the child joins the children of the parent who asked, whose
// 我的孩子 lists it, and never the next parent's.
TEST_F(ChildrenRoads, AChildMadeOrBoundJoinsTheRecordOfTheParentWhoAsked) {
  enum class Road { Form, Bind, RegistrationRelations };
  const struct {
    const char* name;
    Road road;
    bool anotherParent;
  } cases[] = {
      {"添加孩子, went back", Road::Form, false},
      {"添加孩子, signed out, another parent signed in", Road::Form, true},
      {"绑定孩子, went back", Road::Bind, false},
      {"绑定孩子, signed out, another parent signed in", Road::Bind, true},
      {"选择关系 after a registration, went back", Road::RegistrationRelations, false},
      {"选择关系 after a registration, signed out, another parent signed in", Road::RegistrationRelations, true},
  };
  const Json made = {{"userId", "888"}, {"realName", "李小华"}, {"classes", Json::array()}};
  const Json bound = {{"userId", "777"},
                      {"realName", "小新"},
                      {"classes", Json::array({{{"classId", "7002"}, {"className", "4班"}}})}};
  ASSERT_TRUE(mainScreen());
  replyToTheChildFormsSheets();
  app.service.reply("/04/2", fake::Reply::withStatus(500));  // keeps the record as the answers leave it
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto list = firstParentsChildren();
    ASSERT_TRUE(list);
    ASSERT_EQ(childIds(), std::vector<std::string>{"320001"});
    auto navigation = list->navigationController();
    const char* path = c.road == Road::Form ? "/03/14/0" : "/03/6";
    const Json child = c.road == Road::Form ? made : bound;
    // 返回 before the answer, and another parent signed in meanwhile when the case says so.
    std::weak_ptr<ui::ViewController> left;
    bool goneBeforeTheAnswer = false;
    app.service.handle(path, [&, child](const fake::Request&) {
      EXPECT_TRUE(onTheMainLoopBeforeTheReply([&] {
        navigation->popToRootViewControllerAnimated(false);
        if (c.anotherParent) {
          app.delegate->logOutMethod();
          signInAs(test::AppEnvironment::parent("20002"));
        }
        goneBeforeTheAnswer = left.expired();
      })) << "the step ran on the main loop before the reply";
      return fake::Reply::result(1, "", child);
    });
    // The control that sends, on a screen only the navigation holds.
    auto send = [&]() -> std::shared_ptr<ui::View> {
      if (c.road == Road::Form) {
        auto form = openChildForm(*list);
        if (!form || !fillChildForm(*form)) return nullptr;
        left = form;
        return form->submitButton();
      }
      if (c.road == Road::Bind) {
        auto bind = filledBindForm(*list);
        if (!bind) return nullptr;
        left = bind;
        return bind->submitButton();
      }
      const auto& open = accountsHooks().registerKinshipScreen;
      auto relations = std::dynamic_pointer_cast<ZQVRegisterKinshipListViewController>(open ? open("s2001", "pw") : nullptr);
      if (!relations) return nullptr;
      navigation->pushViewController(relations, false);
      settleOneSecond();
      left = relations;
      return relations->tableview()->cellForRowAtIndexPath({0, 1});
    }();
    ASSERT_TRUE(send);
    list.reset();
    app.tap(*send);
    settleOneSecond();
    EXPECT_TRUE(goneBeforeTheAnswer) << "the screen had gone before the answer";
    ASSERT_EQ(app.requestsTo(path).size(), 1u);

    list = childrenFromDrawer();
    ASSERT_TRUE(list);
    std::vector<std::string> listed;
    for (const auto& one : list->dataSource()) listed.push_back(str(one->userId));
    if (c.anotherParent) EXPECT_EQ(listed, std::vector<std::string>{"320002"}) << "the next parent's 我的孩子";
    else EXPECT_EQ(listed, (std::vector<std::string>{"320001", child.value("userId", "")})) << "the first parent's 我的孩子";
    list->navigationController()->popToRootViewControllerAnimated(false);
    settleOneSecond();
    app.service.clearLog();
  }
}

// The relation sheets of 绑定孩子 ("+" on the children list) and of the child's "我是孩子的" turn under
// a drag, a tap and the mouse wheel, and the relation turned to is the one sent.
TEST_F(ChildrenRoads, TheRelationTurnedOnTheSheetIsTheOneSent) {
  ASSERT_TRUE(mainScreen());
  auto list = childrenFromDrawer();
  ASSERT_TRUE(list);
  struct Turn {
    TurnBy by;
    int rows;
    const char* name;
    const char* id;
  };
  // The sheet keeps its wheel where it was left; it first shows 爸爸.
  const Turn turns[] = {{TurnBy::Drag, 2, "爷爷", "3"}, {TurnBy::Wheel, -1, "妈妈", "2"}, {TurnBy::Tap, 2, "奶奶", "4"}};
  auto turnAndConfirm = [&](const std::shared_ptr<ZQVRelationPickerView>& sheet, const Turn& turn) {
    ASSERT_TRUE(sheet && sheet->superview());
    turnPicker(app, *sheet->pickerView(), turn.by, turn.rows);
    ASSERT_TRUE(sheet->superview()) << "the sheet stays up while it is turned";
    app.tap(*sheet->confirmBut());
    settleOneSecond();
  };

  list->rightItemAction();
  settleOneSecond();
  auto bind = topAs<ZQVAddChildViewController>();
  ASSERT_TRUE(bind);
  bind->accountView()->contentField()->setText("s2001");
  bind->passwordView()->contentField()->setText("pw");
  for (const Turn& turn : turns) {
    SCOPED_TRACE(turn.name);
    app.tap(*bind->kinshipView());
    settleOneSecond();
    turnAndConfirm(bind->relationPickerView(), turn);
    EXPECT_EQ(bind->kinshipView()->contentField()->text(), turn.name);
  }
  app.service.reply("/03/6", Json{{"result", 1}, {"msg", ""},
                                  {"data", {{"userId", "777"}, {"realName", "小新"}, {"classes", Json::array()}}}});
  app.tap(*bind->submitButton());
  settleOneSecond();
  ASSERT_EQ(app.requestsTo("/03/6").size(), 1u);
  EXPECT_EQ(app.requestsTo("/03/6")[0].params.value("relation", ""), "4");
  list->navigationController()->popToViewController(list, false);
  settleOneSecond();

  app.tap(*list->tableview()->cellForRowAtIndexPath({0, 0}));
  settleOneSecond();
  auto information = topAs<ZQVChildInformationViewController>();
  ASSERT_TRUE(information);
  EXPECT_EQ(information->relativeLabel()->text(), "妈妈");
  app.service.reply("/03/9", Json{{"result", 1}, {"msg", ""}});
  for (const Turn& turn : turns) {
    SCOPED_TRACE(turn.name);
    const std::size_t sent = app.requestsTo("/03/9").size();
    app.tap(*app.findByText("我是孩子的"));
    settleOneSecond();
    turnAndConfirm(ZQVPickerSheet::shownIn<ZQVRelationPickerView>(*information->view()), turn);
    ASSERT_EQ(app.requestsTo("/03/9").size(), sent + 1);
    EXPECT_EQ(app.requestsTo("/03/9").back().params.value("relation", ""), turn.id);
    EXPECT_EQ(information->relativeLabel()->text(), turn.name);
  }
}

// "生日" on the child's page opens the date sheet with a wheel for the year, the month and the day;
// drags over the wheels and "确定" send the birthday chosen and show it.
TEST_F(ChildrenRoads, TheBirthdayIsTurnedOnTheDateSheetsWheelsAndSent) {
  ASSERT_TRUE(mainScreen());
  auto information = firstChildsInformation();
  ASSERT_TRUE(information);
  app.tap(*app.findByText("生日"));
  settleOneSecond();
  ASSERT_TRUE(information->datePickerView() && information->datePickerView()->superview());
  shot("birthday-sheet");
  // Today (2026-03-02) is the latest day a birthday can be.
  const double row = ui::DatePicker::kRowHeight;
  const std::pair<const char*, double> drags[] = {{"2日", row}, {"2026年", 8 * row}, {"1日", -3 * row}};
  for (const auto& [over, down] : drags) {
    auto wheel = app.findByText(over);
    ASSERT_TRUE(wheel) << over;
    const ui::Point at = test::UiEnvironment::centerInWindow(*wheel);
    app.swipe(at, {at.x, at.y + down});
  }
  EXPECT_TRUE(app.findByText("2018年")) << "the year's wheel shows the year chosen";
  app.service.reply("/03/20", Json{{"result", 1}, {"msg", ""}});
  app.tap(*information->datePickerView()->confirmBut());
  settleOneSecond();
  ASSERT_EQ(app.requestsTo("/03/20").size(), 1u);
  EXPECT_EQ(app.requestsTo("/03/20")[0].params["birthday"], "2018-03-04");
  EXPECT_EQ(information->birthdayLabel()->text(), "2018年03月04日");
}

// "添加孩子" has no opener in the app: the test pushes it over the drawer's children list. The form's
// sheets read the app's own reference tables, filled from the service.
TEST_F(ChildrenRoads, AChildMadeOnTheFormJoinsTheListAndItsEditFormDeletesIt) {
  ASSERT_TRUE(mainScreen());
  auto list = childrenFromDrawer();
  ASSERT_TRUE(list);
  replyToTheChildFormsSheets();
  app.service.reply("/03/14/0", Json{{"result", 1}, {"msg", ""},
                                     {"data", {{"userId", "888"}, {"realName", "李小华"}, {"classes", Json::array()}}}});
  app.service.reply("/03/16", Json{{"result", 1}, {"msg", ""}});

  auto form = openChildForm(*list);
  ASSERT_TRUE(form);
  ASSERT_TRUE(fillChildForm(*form));
  EXPECT_EQ(form->cityLabel()->text(), "北京市 朝阳区");
  EXPECT_EQ(form->gradeLabel()->text(), "一年级");
  shot("child-form");
  app.tap(*form->submitButton());
  settleOneSecond();
  ASSERT_EQ(app.requestsTo("/03/14/0").size(), 1u);
  EXPECT_EQ(app.requestsTo("/03/14/0")[0].params["className"], "7001");
  EXPECT_EQ(app.requestsTo("/03/14/0")[0].params["schoolId"], "501");
  EXPECT_EQ(topAs<ZQVMyChildViewController>(), list) << "back on the children list";
  list->viewWillAppear(false);
  ASSERT_EQ(list->dataSource().size(), 2u);
  EXPECT_TRUE(app.findByText("李小华"));

  auto edit = std::make_shared<ZQVCreationChildViewController>();
  edit->setPageType(1);
  edit->setUserModel(list->dataSource().back());
  list->navigationController()->pushViewController(edit, false);
  settleOneSecond();
  app.tap(*edit->submitButton());
  settleOneSecond();
  ASSERT_EQ(app.requestsTo("/03/16").size(), 1u);
  EXPECT_EQ(app.requestsTo("/03/16")[0].params, (Json{{"childId", "888"}}));
  EXPECT_EQ(topAs<ZQVMyChildViewController>(), list);
  list->viewWillAppear(false);
  EXPECT_EQ(list->dataSource().size(), 1u);
}

// Every sheet of the child form turns under a drag over its wheel, and the form shows the row turned
// to once it is confirmed.
TEST_F(ChildrenRoads, EverySheetOfTheChildFormTurnsToTheRowDraggedTo) {
  ASSERT_TRUE(mainScreen());
  auto list = childrenFromDrawer();
  ASSERT_TRUE(list);
  const Json areas = Json::array({Json{{"110105", "朝阳区"}}, Json{{"110108", "海淀区"}}});
  app.service.reply("/00/8/0", Json{{"result", 1}, {"msg", ""},
                                    {"data", {{"北京市", Json::array({{{"北京市", areas}}})},
                                              {"天津市", Json::array({{{"天津市", areas}}})}}}});
  app.service.reply("/001/03/7", Json{{"result", 1}, {"msg", ""}, {"data", {{"501", "朝阳实验小学"}, {"502", "第二小学"}}}});
  app.service.reply("/05/8", Json{{"result", 1}, {"msg", ""}, {"data", {{"1", "一年级"}, {"2", "二年级"}}}});
  app.service.reply("/001/03/7/0", Json{{"result", 1}, {"msg", ""}, {"data", {{"7001", "3班"}, {"7002", "4班"}}}});
  auto form = openChildForm(*list);
  ASSERT_TRUE(form);
  // Opens a sheet of the form, turns wheel `component` one row down by a drag and confirms.
  auto turn = [&](auto sheetType, void (ZQVCreationChildViewController::*open)(), int component, const ui::Label& shows) {
    using Sheet = typename decltype(sheetType)::element_type;
    ((*form).*open)();
    settleOneSecond();
    auto sheet = ZQVPickerSheet::shownIn<Sheet>(*form->view());
    ASSERT_TRUE(sheet) << typeid(Sheet).name();
    auto& picker = *sheet->pickerView();
    ASSERT_GE(picker.numberOfRowsInComponent(component), 2) << sheet->className();
    const std::string second = sheet->pickerViewTitleForRow(picker, 1, component).value_or("?");
    turnPicker(app, picker, TurnBy::Drag, 1, component);
    EXPECT_EQ(picker.selectedRowInComponent(component), 1) << sheet->className();
    app.tap(*sheet->confirmButton());
    settleOneSecond();
    EXPECT_NE(shows.text().find(second), std::string::npos) << sheet->className() << " shows " << shows.text();
  };
  turn(std::shared_ptr<ZQVProvincePickerView>(), &ZQVCreationChildViewController::provinceClick, 0, *form->provinceLabel());
  turn(std::shared_ptr<ZQVCityPickerView>(), &ZQVCreationChildViewController::cityClick, 1, *form->cityLabel());
  turn(std::shared_ptr<ZQVSchoolPickerView>(), &ZQVCreationChildViewController::schoolClick, 0, *form->schoolLabel());
  turn(std::shared_ptr<ZQVGradePickerView>(), &ZQVCreationChildViewController::gradeClick, 0, *form->gradeLabel());
  turn(std::shared_ptr<ZQVClassPickerView>(), &ZQVCreationChildViewController::classClick, 0, *form->classLabel());
  turn(std::shared_ptr<ZQVRelationPickerView>(), &ZQVCreationChildViewController::relativeClick, 0, *form->relativeLabel());
  turn(std::shared_ptr<ZQVSexPickerView>(), &ZQVCreationChildViewController::sexClick, 0, *form->sexLabel());
  EXPECT_EQ(form->relativeLabel()->text(), "妈妈");
  EXPECT_EQ(form->sexLabel()->text(), "女");
}

// In a registration the road runs in screens presented over the sign-in: both buttons close that
// presentation and leave the parent on the main screen, made when it is missing.
class PresentedRoad : public ChildrenRoads {
 protected:
  void endBy(bool goClass) {
    launchAndWait();
    ZQVUserInformation::userInformationSucceed({{"result", 1}, {"msg", ""}, {"data", test::AppEnvironment::parent()}});
    auto page = presentedRoadsEnd(app.window().rootViewController());
    if (goClass) app.tap(*page->goClassButton());
    else app.tap(*page->closeButton());
    settleOneSecond();
    EXPECT_FALSE(app.window().rootViewController()->presentedViewController()) << "the presented road is closed";
    EXPECT_TRUE(ZQVTabBarCtrl::synchronizationTabBar()) << "the main screen is made";
    EXPECT_TRUE(app.findAllOf<ZQVAddChildSucessPageVIew>().empty());
  }
};

TEST_F(PresentedRoad, CloseEndsOnTheMainScreen) { endBy(false); }
TEST_F(PresentedRoad, TheGroupButtonEndsOnTheMainScreen) { endBy(true); }

// "进入班级群" at the end of a road presented over the main screen shows the home-school tab,
// whichever tab was chosen before, with the group list on top of it.
TEST_F(ChildrenRoads, TheGroupButtonOfAPresentedRoadSelectsTheHomeSchoolTab) {
  auto tabBar = mainScreen();
  ASSERT_TRUE(tabBar);
  tabBar->selectLearningGardenViewCtrl();
  settleOneSecond();
  ASSERT_NE(tabBar->selectedViewController(), tabBar->homeSchoolViewCtrl());
  auto page = presentedRoadsEnd(tabBar);
  app.tap(*page->goClassButton());
  settleOneSecond();
  EXPECT_EQ(tabBar->selectedViewController(), tabBar->homeSchoolViewCtrl());
  EXPECT_FALSE(tabBar->presentedViewController());
  EXPECT_TRUE(topAs<ZQVGroupListViewController>());
  auto navigation = topAs<ZQVGroupListViewController>() ? topAs<ZQVGroupListViewController>()->navigationController() : nullptr;
  ASSERT_TRUE(navigation);
  navigation->popViewControllerAnimated(false);
  settleOneSecond();
  EXPECT_EQ(top(), tabBar);
  EXPECT_TRUE(tabBar->homeSchoolViewCtrl()->isVisible()) << "back on the home-school tab";
}

TEST_F(ChildrenRoads, SignedOutTheDrawerAsksForASignIn) {
  launchAndWait();
  ZQVSettingTableViewController::addSettingTableVIewController();
  settleOneSecond();
  auto drawer = ZQVSettingTableViewController::instance();
  ASSERT_TRUE(drawer);
  app.tap(*drawer->tableview()->cellForRowAtIndexPath({0, 0}));
  app.advance(0.7);
  EXPECT_TRUE(app.findByText("请先登录"));
  EXPECT_FALSE(topAs<ZQVMyChildViewController>());
}

}  // namespace
