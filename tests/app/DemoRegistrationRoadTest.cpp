#include <gmock/gmock.h>

#include <filesystem>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "accounts/ZQVClassInfoModel.h"
#include "accounts/ZQVLoginUserInfoModel.h"
#include "accounts/ZQVTimer.h"
#include "accounts/ZQVUserInformation.h"
#include "accounts/screens/ZQVGetAccountSecrectViewController.h"
#include "accounts/screens/ZQVGetAccountWithImageViewController.h"
#include "accounts/screens/ZQVParentLogViewController.h"
#include "accounts/screens/ZQVPatriarchAccountListLoginWarnView.h"
#include "accounts/screens/ZQVPatriarchAccountListViewController.h"
#include "accounts/screens/ZQVPatriarchAccountTableViewCell.h"
#include "accounts/screens/ZQVRegisterAccountExistingViewController.h"
#include "accounts/screens/ZQVRegisterFinishViewController.h"
#include "accounts/screens/ZQVSettingUserNameViewController.h"
#include "accounts/screens/ZQVUserInformationViewController.h"
#include "accounts/screens/ZQVValidationPasswordView.h"
#include "children/screens/ZQVAddChildSucessPageVIew.h"
#include "children/screens/ZQVAddChildViewController.h"
#include "children/screens/ZQVMyChildViewController.h"
#include "children/screens/ZQVRegisterKinshipListViewController.h"
#include "classes/screens/ZQVAddClassViewController.h"
#include "classes/screens/ZQVClassCreationChildViewController.h"
#include "groups/ZQVChatAddFriendDB.h"
#include "groups/ZQVChatContactDB.h"
#include "groups/ZQVChatGroupModel.h"
#include "groups/ZQVChatPersonModel.h"
#include "groups/ZQVChatManager.h"
#include "groups/screens/ZQVChatGroupDetailViewController.h"
#include "groups/screens/ZQVCreationGroupViewController.h"
#include "groups/screens/ZQVGroupListViewController.h"
#include "kits/LocalChatClient.h"
#include "messaging/ChatListCell.h"
#include "messaging/ChatListViewController.h"
#include "messaging/ChatSendHelper.h"
#include "notices/NoticesHooks.h"
#include "studyfeed/parentschool/NewsDetailViewCtrl.h"
#include "studyfeed/parentschool/StoreViewCtrl.h"
#include "studyfeed/parentschool/ZQVNewsModel.h"
#include "ui/AlertView.h"
#include "ui/Application.h"
#include "ui/TableView.h"
#include "app/AppHooks.h"
#include "app/ZQVTabBarCtrl.h"
#include "app/ZQVWelComeViewController.h"
#include "foundation/ZQVTitleAndContentView.h"
#include "server/ZQVUserDefaults.h"
#include "settings/ZQVSettingTableViewController.h"
#include "DemoServiceRoad.h"
#include "PickerTurns.h"
#include "net/HttpEngine.h"
#include "sys/Config.h"
#include "sys/Text.h"
#include "tools/service/DemoAccounts.h"
#include "ui/Button.h"
#include "ui/TextField.h"

namespace {

using sys::Json;

// The registration roads against the demo service.
class DemoRegistrationRoad : public DemoServiceRoad {
 protected:
  // A child's account and the demo password typed at the sign-in screen: "选择家长" as it opens;
  // null when another screen shows.
  std::shared_ptr<ZQVPatriarchAccountListViewController> parentsOf(const std::string& account) {
    auto signIn = signInFromWelcome();
    if (!signIn) return nullptr;
    signIn->tf_Account()->setText(account);
    signIn->tf_Secrect()->setText("123456");
    app.tap(*signIn->logBtn());
    settle();
    return topAs<ZQVPatriarchAccountListViewController>();
  }
  std::shared_ptr<ZQVPatriarchAccountTableViewCell> parentRow(ZQVPatriarchAccountListViewController& parents, int row) {
    return std::dynamic_pointer_cast<ZQVPatriarchAccountTableViewCell>(
        parents.tableview()->cellForRowAtIndexPath(ui::IndexPath::forRow(row, 0)));
  }
  // The notice that the chosen parent's account can be typed, if one shows.
  std::shared_ptr<ZQVPatriarchAccountListLoginWarnView> accountNotice() {
    auto notices = app.findAllOf<ZQVPatriarchAccountListLoginWarnView>();
    return notices.size() == 1 ? notices[0] : nullptr;
  }
};

TEST_F(DemoRegistrationRoad, ANewNumberRegistersIsItselfAndSignsInAgainWithItsPassword) {
  auto success = registerNewNumber();
  ASSERT_TRUE(success) << "a new user without children";
  EXPECT_EQ(success->type(), 1);
  const auto account = accounts->account(kNewNumber);
  ASSERT_TRUE(account);
  const std::string userId = account->value("userId", "");

  // "先随便看看 >>" into the main screen, as the new parent and nobody else.
  auto tabBar = intoMainScreen(*success);
  ASSERT_TRUE(tabBar);
  EXPECT_EQ(top(), tabBar);
  ASSERT_TRUE(user()) << "still signed in after the record's refresh";
  EXPECT_EQ(str(user()->userId), userId);
  EXPECT_NE(userId, "20009");
  EXPECT_EQ(str(user()->mobile), kNewNumber);
  EXPECT_EQ(str(user()->account), kNewNumber);
  EXPECT_EQ(str(user()->realName), "");
  EXPECT_TRUE(user()->genearChilds.empty());
  for (const auto& refresh : demo->requestsTo("/04/2")) EXPECT_EQ(refresh.params.value("userId", ""), userId);
  auto drawer = openDrawer();
  ASSERT_TRUE(drawer);
  EXPECT_EQ(drawer->nameLabel()->text(), "请设置姓名") << "its own name, which it has not set yet";

  // Signed out, then in again from the drawer: a wrong password is refused, its own is taken.
  auto again = signOutToSignIn(tabBar);
  ASSERT_TRUE(again);
  again->tf_Account()->setText(kNewNumber);
  again->tf_Secrect()->setText("abc124");
  app.tap(*again->logBtn());
  settle();
  EXPECT_FALSE(user());
  EXPECT_TRUE(app.findByText("帐号或密码错误"));
  app.advance(3.0);
  signInAsNewNumber(*again, kNewPassword);
  ASSERT_TRUE(user());
  EXPECT_EQ(str(user()->userId), userId);
  EXPECT_EQ(str(user()->realName), "");
  EXPECT_EQ(ZQVUserDefaults::passWord().value_or(""), sys::md5Hex(kNewPassword));
}

}  // namespace

namespace demo_registration_road_test {

// The names a list of user records holds.
template <class People>
std::vector<std::string> namesOf(const People& people) {
  std::vector<std::string> names;
  for (const auto& person : people) names.push_back(str(person->realName));
  return names;
}

}  // namespace demo_registration_road_test

// The registration road to its end: a new parent binds a child, who joins a class, sets their own
// name, keeps and drops a favourite, and finds all of it, and nothing of the demo parent's, after
// signing out and in again.
TEST_F(DemoRegistrationRoad, WhatANewParentAddsIsTheirsAcrossASignIn) {
  using demo_registration_road_test::namesOf;
  auto success = registerNewNumber();
  ASSERT_TRUE(success);
  const std::string userId = accounts->account(kNewNumber).value_or(Json())["userId"];

  // "立即加入班级": no child yet, so the demo's child account is bound first, then its class code.
  app.tap(*success->mainButton());
  settle();
  auto bind = topAs<ZQVAddChildViewController>();
  ASSERT_TRUE(bind);
  typeInto(*bind->accountView()->contentField(), "xiaogang01");
  typeInto(*bind->passwordView()->contentField(), "123456");
  bind->kinshipView()->tap();
  settle();
  app.tap(*app.findByText("确定"));
  settle();
  app.tap(*bind->submitButton());
  settle();
  auto join = topAs<ZQVAddClassViewController>();
  ASSERT_TRUE(join) << "the bound child is in no class";
  typeInto(*join->classIdView()->contentField(), "C7001");
  app.tap(*join->classIdView()->button());
  settle();
  auto pages = app.findAllOf<ZQVAddChildSucessPageVIew>();
  ASSERT_EQ(pages.size(), 1u);
  app.tap(*pages[0]->closeButton());
  settle();
  app.advance(5.0);
  app.runUntilIdle();
  auto tabBar = ZQVTabBarCtrl::synchronizationTabBar();
  ASSERT_TRUE(tabBar);
  EXPECT_EQ(top(), tabBar) << "the road ends on the main screen";

  // 我的资料 → 姓名: the name is saved on the service.
  auto drawer = openDrawer();
  ASSERT_TRUE(drawer);
  app.tap(*drawer->nameImageIcon());
  settle();
  auto profile = topAs<ZQVUserInformationViewController>();
  ASSERT_TRUE(profile);
  int nameRow = -1;
  for (std::size_t i = 0; i < profile->dataSource().size(); ++i)
    if (profile->dataSource()[i].cellId == ZQVUserInformationViewController::kNameRow) nameRow = int(i);
  ASSERT_GE(nameRow, 0);
  app.tap(*profile->tableview()->cellForRowAtIndexPath({0, nameRow}));
  settle();
  auto nameScreen = topAs<ZQVSettingUserNameViewController>();
  ASSERT_TRUE(nameScreen);
  typeInto(*nameScreen->nameField(), "赵小燕");
  nameScreen->rightItemAction();
  settle();
  EXPECT_FALSE(app.findByText("网络异常稍后重试"));
  EXPECT_EQ(topAs<ZQVUserInformationViewController>(), profile) << "saved, the name screen closes";
  EXPECT_EQ(str(user()->realName), "赵小燕");
  profile->navigationController()->popToRootViewControllerAnimated(false);
  settle();

  // A pushed article kept as a favourite and taken off again, each time with 我的收藏's 同步.
  auto favourites = [&]() -> std::vector<std::string> {
    auto menu = openDrawer();
    if (!menu) return {"(no drawer)"};
    app.tap(*menu->tableview()->cellForRowAtIndexPath({0, 2}));
    settle();
    auto store = topAs<StoreViewCtrl>();
    if (!store) return {"(no favourites screen)"};
    store->requestWithCancelConnectionIdToServer();
    settle();
    std::vector<std::string> ids;
    if (store->datasource())
      for (const auto& article : *store->datasource()) ids.push_back(str(article->contentId));
    // Back from the favourites the drawer shows again; the parent closes it.
    store->navigationController()->popToRootViewControllerAnimated(false);
    settle();
    ZQVSettingTableViewController::popSettingTableVIewController();
    settle();
    return ids;
  };
  // The article a notification brings (the app in the background), its star tapped.
  auto starPushedArticle = [&] {
    ui::Application::shared()->enterBackground();
    app.delegate->notificationToPage({{"noticeType", 3}, {"contentId", 109}});
    app.advance(1.0);
    app.runUntilIdle();
    ui::Application::shared()->enterForeground();
    settle();
    auto opened = topAs<NewsDetailViewCtrl>();
    if (!opened || !opened->favariteButton()) return false;
    app.tap(*opened->favariteButton());
    settle();
    opened->navigationController()->popToRootViewControllerAnimated(false);
    settle();
    return true;
  };
  EXPECT_EQ(favourites(), std::vector<std::string>{}) << "none of the demo parent's";
  ASSERT_TRUE(starPushedArticle());
  EXPECT_EQ(favourites(), std::vector<std::string>{"109"});
  ASSERT_TRUE(starPushedArticle());
  EXPECT_EQ(favourites(), std::vector<std::string>{});

  // Signed out and in again: the service gives back the name, the child and its class.
  auto again = signOutToSignIn(tabBar);
  ASSERT_TRUE(again);
  signInAsNewNumber(*again, kNewPassword);
  ASSERT_TRUE(user());
  EXPECT_EQ(str(user()->userId), userId);
  EXPECT_EQ(str(user()->realName), "赵小燕");
  EXPECT_EQ(namesOf(user()->genearChilds), std::vector<std::string>{"李小刚"});
  ASSERT_EQ(user()->genearChilds.size(), 1u);
  ASSERT_EQ(user()->genearChilds[0]->classes.size(), 1u);
  EXPECT_EQ(str(user()->genearChilds[0]->classes[0]->classCode), "C7001");
  drawer = openDrawer();
  ASSERT_TRUE(drawer);
  EXPECT_EQ(drawer->nameLabel()->text(), "赵小燕");
  EXPECT_TRUE(app.findByText("1个")) << "one child in the drawer's row";
  app.tap(*drawer->tableview()->cellForRowAtIndexPath({0, 0}));
  settle();
  auto children = topAs<ZQVMyChildViewController>();
  ASSERT_TRUE(children);
  EXPECT_EQ(namesOf(children->dataSource()), std::vector<std::string>{"李小刚"});
  EXPECT_TRUE(app.findByText("李小刚"));
  EXPECT_TRUE(app.findByText("朝阳实验小学 3班")) << "with the class it joined";
  EXPECT_FALSE(app.findByText("李小明")) << "nothing of the demo parent's";
  children->navigationController()->popToRootViewControllerAnimated(false);
  settle();
  EXPECT_EQ(favourites(), std::vector<std::string>{});
  EXPECT_EQ(accounts->account("demo").value_or(Json())["realName"], "王芳");
}

// The demo parent's phone registered again: "已注册" tells the password that signs in to her
// account, as the service sent it, and "立即登录" signs her in with it.
TEST_F(DemoRegistrationRoad, ARegisteredPhoneIsToldItsPasswordAndSignsIn) {
  ASSERT_TRUE(registerNumber("13800138000"));
  auto existing = topAs<ZQVRegisterAccountExistingViewController>();
  ASSERT_TRUE(existing);
  EXPECT_EQ(existing->accountLabel()->text(), "demo");
  EXPECT_EQ(existing->passWordLable()->text(), "123456");
  EXPECT_TRUE(app.findByText("123456"));
  app.tap(*existing->loginButton());
  settle();
  ASSERT_TRUE(user());
  EXPECT_EQ(str(user()->userId), "20001");
  EXPECT_EQ(accounts->account("demo").value_or(Json())["password"], sys::md5Hex("123456")) << "nothing changed";
}

// The teacher's messages in the class group go out under her own nickname there, never under the
// parent's.
TEST_F(DemoRegistrationRoad, TheTeacherSignsTheClassGroupWithHerOwnNickname) {
  ASSERT_TRUE(signInFromWelcomeAs("lilaoshi", "123456"));
  EXPECT_EQ(str(user()->userId), "20009");
  ASSERT_FALSE(demo->requestsTo("/05/0").empty()) << "the sign-in fetched the group list";
  auto group = ZQVChatManager::sharedInstance()->getGroupWithIMGroupID("demo-class-group");
  ASSERT_TRUE(group);
  EXPECT_EQ(group->groupNickName, "李老师");
  ChatSendTarget target;
  target.toUsername = target.chatter = "demo-class-group";
  target.isChatGroup = true;
  EXPECT_EQ(ChatSendHelper::extInfoWithGroup(target)["fromConversavtionName"], "李老师");
}

// The class group's details, opened from its chat, are the class group's, with the card and the
// rights of whoever opens them ("/05/1" answered per account).
namespace {

struct GroupDetailsCase {
  const char* account;
  const char* card;
  const char* button;  // 退出该群 for a member, 解散该群 for its master
};
void PrintTo(const GroupDetailsCase& c, std::ostream* os) { *os << c.account; }

class DemoClassGroupDetails : public DemoRegistrationRoad, public ::testing::WithParamInterface<GroupDetailsCase> {};

TEST_P(DemoClassGroupDetails, AreTheClassGroupsOwnWithTheOpenersCard) {
  ASSERT_TRUE(signInFromWelcomeAs(GetParam().account, "123456"));
  auto details = openClassGroupDetails();
  ASSERT_TRUE(details);
  ASSERT_TRUE(details->zqvGroup());
  EXPECT_EQ(details->zqvGroup()->groupId, "3004");
  EXPECT_TRUE(app.findByText("三年二班家长群"));
  EXPECT_TRUE(app.findByText("3004"));
  EXPECT_FALSE(app.findByText("王家亲友")) << "another group's details";
  std::vector<std::string> fields;
  for (const auto& field : app.findAllOf<ui::TextField>()) fields.push_back(field->text());
  EXPECT_THAT(fields, ::testing::Contains(GetParam().card)) << "the card field";
  EXPECT_TRUE(app.findByText(GetParam().button));
}

INSTANTIATE_TEST_SUITE_P(Accounts, DemoClassGroupDetails,
                         ::testing::Values(GroupDetailsCase{"demo", "王芳", "退出该群"},
                                           GroupDetailsCase{"lilaoshi", "李老师", "解散该群"}),
                         [](const auto& info) { return std::string(info.param.account); });

}  // namespace

// "创建群组": a new parent may create five groups, and the group created is in the list fetched
// after it.
TEST_F(DemoRegistrationRoad, AGroupTheNewParentCreatesShowsInTheirGroupList) {
  using demo_registration_road_test::namesOf;
  auto success = registerNewNumber();
  ASSERT_TRUE(success);
  ASSERT_TRUE(intoMainScreen(*success));
  auto list = std::dynamic_pointer_cast<ZQVGroupListViewController>(noticesHooks().makeGroupList());
  ASSERT_TRUE(list);
  auto navigation = std::dynamic_pointer_cast<ZQVRootNaviController>(app.window().rootViewController());
  ASSERT_TRUE(navigation);
  navigation->pushViewController(list, false);
  settle();
  EXPECT_TRUE(list->dataSource().empty()) << "none of the demo parent's";
  list->goCreateGroup();
  settle();
  auto create = topAs<ZQVCreationGroupViewController>();
  ASSERT_TRUE(create);
  EXPECT_EQ(create->groupCountLabel()->text(), "你还可以创建5个群");
  typeInto(*create->groupCodeField(), "周末读书会");
  typeInto(*create->nickNameField(), "小燕妈妈");
  app.tap(*create->creationButton());
  settle();
  // The new group is empty: the offer to invite friends into it is declined.
  ASSERT_EQ(app.findAllOf<ui::AlertView>().size(), 1u);
  EXPECT_TRUE(app.findByText("是否邀请好友进群"));
  app.tap(*app.findByText("取消"));
  settle();
  app.advance(2.0);
  app.runUntilIdle();
  EXPECT_EQ(top(), list) << "back to the group list";
  std::vector<std::string> names;
  for (const auto& group : list->dataSource()) names.push_back(group->groupName);
  EXPECT_EQ(names, std::vector<std::string>{"周末读书会"});
  ASSERT_EQ(list->dataSource().size(), 1u);
  EXPECT_EQ(list->dataSource()[0]->groupNickName, "小燕妈妈");
}

// The child account made inside a class ("创建孩子帐号") signs in with the account and password on
// its card; the student's sign-in lists the parent who made it, and choosing that parent signs the
// parent in.
TEST_F(DemoRegistrationRoad, AChildMadeInAClassSignsInAndChoosesItsParent) {
  auto success = registerNewNumber();
  ASSERT_TRUE(success);
  const std::string userId = accounts->account(kNewNumber).value_or(Json())["userId"];
  auto tabBar = intoMainScreen(*success);
  ASSERT_TRUE(tabBar);
  auto navigation = std::dynamic_pointer_cast<ZQVRootNaviController>(app.window().rootViewController());
  ASSERT_TRUE(navigation);
  auto joined = std::make_shared<ZQVClassInfoModel>();
  joined->classCode = "C7001";
  auto create = std::make_shared<ZQVClassCreationChildViewController>();
  create->setClassModel(joined);
  navigation->pushViewController(create, false);
  settle();
  typeInto(*create->nameView()->contentField(), "赵小雨");
  app.tap(*create->submitButton());
  settle();
  auto cards = app.findAllOf<ZQVAddChildSucessPageVIew>();
  ASSERT_EQ(cards.size(), 1u);
  const std::string account = cards[0]->childUserName();
  const std::string password = cards[0]->childPassWord();
  EXPECT_FALSE(account.empty());
  EXPECT_EQ(password, "123456");
  navigation->popToRootViewControllerAnimated(false);
  settle();

  auto again = signOutToSignIn(tabBar);
  ASSERT_TRUE(again);
  again->tf_Account()->setText(account);
  again->tf_Secrect()->setText(password);
  app.tap(*again->logBtn());
  settle();
  ASSERT_TRUE(again->navigationController());
  auto parents = std::dynamic_pointer_cast<ZQVPatriarchAccountListViewController>(
      again->navigationController()->topViewController());
  ASSERT_TRUE(parents) << "the student's sign-in leads to its parent accounts";
  ASSERT_EQ(parents->dataSource().size(), 1u);
  EXPECT_EQ(str(parents->dataSource()[0]->account), kNewNumber);
  parents->log(parents->dataSource()[0]);
  settle();
  ASSERT_TRUE(user());
  EXPECT_EQ(str(user()->userId), userId) << "the parent chosen is signed in";
  EXPECT_EQ(ZQVUserDefaults::passWord().value_or(""), sys::md5Hex(kNewPassword));
}

// The demo parent's own children, as her sign-in and her record list them, sign in with their
// accounts and the demo password: "选择家长" lists her, and choosing her signs her in, past the
// notice that her account can be typed, into the main screen.
class DemoChildAccount : public DemoRegistrationRoad, public testing::WithParamInterface<const char*> {};

TEST_P(DemoChildAccount, SignsInToChooseTheDemoParent) {
  auto parents = parentsOf(GetParam());
  ASSERT_TRUE(user()) << "the service refused the child's account";
  EXPECT_EQ(str(user()->userType), "S");
  ASSERT_TRUE(parents) << "the student's sign-in leads to its parent accounts";
  EXPECT_EQ(parents->navTitle(), "选择家长");
  ASSERT_EQ(parents->tableview()->numberOfRowsInSection(0), 1);
  auto row = parentRow(*parents, 0);
  ASSERT_TRUE(row);
  EXPECT_EQ(row->userNameLabel()->text(), "妈妈");
  EXPECT_EQ(row->userAccountLabel()->text(), "帐号:demo");

  app.tap(*row);
  settle();
  ASSERT_TRUE(user());
  EXPECT_EQ(str(user()->userId), "20001") << "the parent chosen is signed in";
  EXPECT_EQ(ZQVUserDefaults::passWord().value_or(""), sys::md5Hex("123456"));
  auto notice = accountNotice();
  ASSERT_TRUE(notice);
  EXPECT_EQ(notice->account, "demo");
  app.tap(*notice->button());
  settle();
  EXPECT_TRUE(topAs<ZQVTabBarCtrl>()) << "her children are in classes: into the main screen";
}

INSTANTIATE_TEST_SUITE_P(Accounts, DemoChildAccount, testing::Values("xiaoming01", "xiaohong01", "xiaolan02"));

// The demo parent's child signs in, and on "选择家长" makes a parent account of its own (创建新的家长帐号):
// a new number, the picture's code, the SMS code and a password register it, and the relation
// chosen on "选择关系" binds the child with the account and password it signed in with. A child in
// a class ends on the success page that names it, one in none on the class-joining screen; either
// way the new parent's children list it.
class DemoChildsNewParent : public DemoRegistrationRoad,
                            public testing::WithParamInterface<std::tuple<const char*, const char*, bool>> {};

TEST_P(DemoChildsNewParent, BindsTheChildWithTheRelationChosen) {
  const auto [account, name, inClass] = GetParam();
  auto parents = parentsOf(account);
  ASSERT_TRUE(parents) << "the student's sign-in leads to its parent accounts";
  ASSERT_TRUE(parents->addButton());
  EXPECT_EQ(parents->addButton()->currentTitle(), "创建新的家长帐号");
  auto road = parents->navigationController();
  ASSERT_TRUE(road);
  app.tap(*parents->addButton());
  settle();
  auto lookUp = std::dynamic_pointer_cast<ZQVGetAccountWithImageViewController>(road->topViewController());
  ASSERT_TRUE(lookUp);
  typeInto(*lookUp->accountTF()->contentField(), kNewNumber);
  typeInto(*lookUp->validationTF()->contentField(), "7K3p");
  app.tap(*lookUp->goNext());
  settle();
  auto step = std::dynamic_pointer_cast<ZQVGetAccountSecrectViewController>(road->topViewController());
  ASSERT_TRUE(step && step->passwordView());
  app.advance(3.0);
  typeInto(*step->codeTF(), "123456");
  typeInto(*step->passwordView()->passwordTF(), kNewPassword);
  app.tap(*step->nextBtn());
  settle();
  auto relations = std::dynamic_pointer_cast<ZQVRegisterKinshipListViewController>(road->topViewController());
  ASSERT_TRUE(relations) << "registered: on to the relation";
  ASSERT_TRUE(user());
  EXPECT_EQ(str(user()->account), kNewNumber) << "the new parent is signed in";
  ASSERT_GE(relations->tableview()->numberOfRowsInSection(0), 2);
  auto second = relations->tableview()->cellForRowAtIndexPath(ui::IndexPath::forRow(1, 0));
  ASSERT_TRUE(second);
  app.tap(*second);
  settle();
  app.advance(2.0);
  app.runUntilIdle();

  const auto binds = demo->requestsTo("/03/6");
  ASSERT_EQ(binds.size(), 1u);
  EXPECT_EQ(binds[0].params.value("account", ""), account);
  EXPECT_FALSE(app.findByText("帐号或密码错误"));
  if (inClass) {
    auto cards = app.findAllOf<ZQVAddChildSucessPageVIew>();
    ASSERT_EQ(cards.size(), 1u) << "the success page";
    EXPECT_EQ(cards[0]->childName(), name);
    EXPECT_EQ(cards[0]->childUserName(), account);
  } else {
    EXPECT_TRUE(std::dynamic_pointer_cast<ZQVAddClassViewController>(road->topViewController()))
        << "no class yet: on to joining one";
  }
  const Json parent = accounts->account(kNewNumber).value_or(Json());
  std::vector<std::string> children;
  for (const auto& child : parent.value("genearChilds", Json::array())) children.push_back(child.value("account", ""));
  ASSERT_EQ(children, std::vector<std::string>{account}) << "the new parent's child";
  EXPECT_EQ(parent["genearChilds"][0].value("relation", "(none)"), binds[0].params.value("relation", ""));
}

INSTANTIATE_TEST_SUITE_P(Accounts, DemoChildsNewParent,
                         testing::Values(std::make_tuple("xiaoming01", "李小明", true),
                                         std::make_tuple("xiaohong01", "李小红", true),
                                         std::make_tuple("xiaolan02", "李小兰", false)));

// The messaging login follows a sign-in by five seconds, and the main screen comes only when the
// parent has read the notice after "选择家长": the friend request that waited on the service for
// her, which comes with that login, still shows as 新朋友 once the main screen is there, and so do
// the answers to her own requests that came meanwhile, and a friend made on another phone, whom
// the login's buddy list names, is among her contacts.
TEST_F(DemoRegistrationRoad, FriendEventsThatCameBeforeTheMainScreenShowInIt) {
  withDemoChat();
  app.hub->seedFriendship("20001", "20045");
  auto parents = parentsOf("xiaoming01");
  ASSERT_TRUE(parents);
  auto row = parentRow(*parents, 0);
  ASSERT_TRUE(row);
  app.tap(*row);
  settle();
  auto notice = accountNotice();
  ASSERT_TRUE(notice);
  app.advance(10.0);
  app.runUntilIdle();
  ASSERT_TRUE(app.chat->isLoggedIn()) << "logged in while the notice is read";
  ASSERT_FALSE(ZQVTabBarCtrl::synchronizationTabBar());
  // Two parents she asked answer on kits of their own: 王丽 agrees, 赵敏 refuses.
  for (const auto& [userId, agrees] : {std::pair<const char*, bool>{"20012", true}, {"20042", false}}) {
    ASSERT_FALSE(app.chat->addBuddy(userId, "我是王芳")) << userId;
    auto other = kits::LocalChatClient::create(app.hub);
    other->registerSDKWithAppKey("vavo#parents", "dev", Json::object());
    other->asyncLogin(userId, std::string("im-demo-parent-") + userId, [](const auto&, const auto&) {});
    app.runUntilIdle();
    ASSERT_TRUE(other->isLoggedIn()) << userId;
    EXPECT_FALSE(agrees ? other->acceptBuddyRequest("20001") : other->rejectBuddyRequest("20001", "")) << userId;
    other->asyncLogoff(false);
    app.runUntilIdle();
  }
  ASSERT_FALSE(ZQVTabBarCtrl::synchronizationTabBar());
  app.tap(*notice->button());
  settle();
  app.advance(2.0);
  app.runUntilIdle();
  ASSERT_TRUE(ZQVTabBarCtrl::synchronizationTabBar());
  auto list = homeSchoolChatList();
  ASSERT_TRUE(list);
  std::shared_ptr<ZQVChatListModel> newFriends;
  for (const auto& shown : list->dataSource()) {
    const auto* model = std::get_if<std::shared_ptr<ZQVChatListModel>>(&shown);
    if (model && (*model)->msgType() == ZQVChatListModel::kNewFriend) newFriends = *model;
  }
  ASSERT_TRUE(newFriends) << "a 新朋友 row";
  EXPECT_EQ(newFriends->unreadMessagesCount(), "3");
  const std::map<std::string, std::string> states = {{"20015", "4"}, {"20012", "5"}, {"20042", "6"}};
  std::map<std::string, std::string> stored;
  for (const auto& request : ZQVChatAddFriendDB::loadAllPersons()) stored[request->userId] = request->addStatus;
  EXPECT_EQ(stored, states) << "a request waiting, an agreement and a refusal";
  ASSERT_TRUE(ZQVChatAddFriendDB::loadGroupWithPersonID("20015"));
  EXPECT_EQ(ZQVChatAddFriendDB::loadGroupWithPersonID("20015")->reason, "我是周妈妈");
  EXPECT_TRUE(ZQVChatContactDB::personIsMyFriendWithUserID("20045", true)) << "the friend the buddy list named";
}

// 创建孩子帐号 starts on 爸爸. The relation sheet turned one row by a drag, a notch of the mouse wheel
// or a tap on the row below its band, and confirmed, makes the child with 妈妈.
class DemoCreatedChildsRelation : public DemoRegistrationRoad, public testing::WithParamInterface<TurnBy> {};

TEST_P(DemoCreatedChildsRelation, IsTheOneTurnedOnTheSheet) {
  auto success = registerNewNumber();
  ASSERT_TRUE(success);
  auto create = openClassCreationChild(*success);
  ASSERT_TRUE(create);
  EXPECT_EQ(create->kinshipView()->contentField()->text(), "爸爸");
  app.tap(*create->kinshipView());
  settle();
  auto sheet = create->relationPickerView();
  ASSERT_TRUE(sheet && sheet->superview());
  EXPECT_EQ(sheet->pickerView()->selectedRowInComponent(0), 0);
  turnPicker(app, *sheet->pickerView(), GetParam(), 1);
  ASSERT_TRUE(sheet->superview()) << "the sheet stays up while it is turned";
  EXPECT_EQ(sheet->pickerView()->selectedRowInComponent(0), 1);
  app.tap(*sheet->confirmBut());
  settle();
  EXPECT_EQ(create->kinshipView()->contentField()->text(), "妈妈");
  typeInto(*create->nameView()->contentField(), "赵小雨");
  app.tap(*create->submitButton());
  settle();
  const auto sent = demo->requestsTo("/001/04/4");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].params.value("relation", ""), "2");
  EXPECT_EQ(sent[0].params.value("studentName", ""), "赵小雨");
  EXPECT_EQ(app.findAllOf<ZQVAddChildSucessPageVIew>().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Accounts, DemoCreatedChildsRelation, testing::Values(TurnBy::Drag, TurnBy::Wheel, TurnBy::Tap),
                         [](const testing::TestParamInfo<TurnBy>& info) {
                           return info.param == TurnBy::Drag ? "Drag" : info.param == TurnBy::Wheel ? "Wheel" : "Tap";
                         });

// A new parent registered after another account signed out, in one run, joins a class by making
// the child's account there, enters the class group's list and comes back: the conversation list
// is shown with its rows, and the drawer left open at the sign-out is closed.
TEST_F(DemoRegistrationRoad, AfterMakingAChildInAClassTheConversationListShowsItsRows) {
  ASSERT_TRUE(signInFromWelcomeAs("demo", "123456"));
  auto tabBar = ZQVTabBarCtrl::synchronizationTabBar();
  ASSERT_TRUE(tabBar);
  auto signIn = signOutToSignIn(tabBar);
  ASSERT_TRUE(signIn);
  auto road = signIn->navigationController();
  ASSERT_TRUE(road);
  auto topOfRoad = [&] { return road->topViewController(); };
  ASSERT_TRUE(registerFrom(*signIn, kNewNumber));
  auto success = std::dynamic_pointer_cast<ZQVRegisterFinishViewController>(topOfRoad());
  ASSERT_TRUE(success);

  // 立即加入班级 → 孩子没有帐号？去加入班级 → C7001 → 立即加入 → a name → 创建.
  app.tap(*success->mainButton());
  settle();
  auto bind = std::dynamic_pointer_cast<ZQVAddChildViewController>(topOfRoad());
  ASSERT_TRUE(bind);
  auto card = makeChildInTheDemoClass(*road, *bind, "赵小雨");
  ASSERT_TRUE(card);

  // 进入班级群 → 我的群组 → 返回.
  auto groups = enterClassGroup(*card);
  ASSERT_TRUE(groups);
  groups->navigationController()->popViewControllerAnimated(true);
  settle();
  app.advance(6.0);
  app.runUntilIdle();
  ASSERT_EQ(ZQVTabBarCtrl::synchronizationTabBar(), tabBar);
  EXPECT_EQ(top(), tabBar);
  EXPECT_FALSE(ZQVSettingTableViewController::isShown());
  auto home = tabBar->homeSchoolViewCtrl();
  ASSERT_TRUE(home);
  auto list = std::dynamic_pointer_cast<ChatListViewController>(home->messageViewCtrl());
  ASSERT_TRUE(list);
  EXPECT_FALSE(list->view()->isHidden()) << "the list stays hidden from the sign-out";
  ASSERT_FALSE(list->dataSource().empty());
  EXPECT_EQ(list->tableview()->visibleCells().size(), list->dataSource().size());
  EXPECT_TRUE(home->tabBarItem()->badgeValue().has_value());
  EXPECT_TRUE(app.screenshot(std::filesystem::current_path() / "screenshots" / "app" / "vavo-after-class-group.png"));
}
