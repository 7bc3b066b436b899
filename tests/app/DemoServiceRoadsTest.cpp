// The demo service's answers as a parent meets them in the app: a child bound or a class joined only
// with what the service knows, a child's name set on its page, one's own head picture in a chat,
// an application to the family group accepted, and each learning product's progress page.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "DemoServiceRoad.h"
#include "app/AppHooks.h"
#include "accounts/ZQVClassInfoModel.h"
#include "accounts/screens/ZQVAccountManageViewController.h"
#include "accounts/screens/ZQVBindingPhonePromptViewController.h"
#include "accounts/screens/ZQVGetAccountSecrectViewController.h"
#include "accounts/screens/ZQVGetAccountWithImageViewController.h"
#include "accounts/screens/ZQVPatriarchAccountListViewController.h"
#include "accounts/screens/ZQVRegisterAccountExistingViewController.h"
#include "accounts/screens/ZQVSettingUserNameViewController.h"
#include "accounts/screens/ZQVUserInformationViewController.h"
#include "children/screens/ZQVAddChildSucessPageVIew.h"
#include "children/screens/ZQVAddChildViewController.h"
#include "children/screens/ZQVChildInformationViewController.h"
#include "children/screens/ZQVMyChildViewController.h"
#include "classes/screens/ZQVAddClassViewController.h"
#include "groups/ZQVChatAddFriendDB.h"
#include "groups/ZQVChatAddGroupDB.h"
#include "groups/ZQVChatAsyncBlockRequest.h"
#include "groups/ZQVChatGroupListDB.h"
#include "groups/ZQVChatGroupMembersModel.h"
#include "groups/ZQVChatGroupModel.h"
#include "groups/ZQVChatRecords.h"
#include "groups/ZQVChatPersonModel.h"
#include "groups/screens/ZQVAddFriendCell.h"
#include "groups/screens/ZQVAddFriendViewController.h"
#include "groups/screens/ZQVApplyGroupDetailViewController.h"
#include "groups/screens/ZQVApplyGroupViewController.h"
#include "groups/screens/ZQVChatGroupCardViewController.h"
#include "groups/screens/ZQVChatPersonCardViewController.h"
#include "groups/screens/ZQVContactCardViewController.h"
#include "groups/screens/ZQVGroupListViewController.h"
#include "groups/screens/ZQVModifyGroupNameViewController.h"
#include "homework/screens/ZQVFinishedHomeWorkViewController.h"
#include "homework/screens/ZQVHomeworkDetailsHeadView.h"
#include "homework/screens/ZQVHomeworkDetailsViewController.h"
#include "homework/screens/ZQVHistoryHomeworkListTableViewCell.h"
#include "homework/screens/ZQVHistoryHomeworkViewController.h"
#include "homework/screens/ZQVLearningGardenViewController.h"
#include "homework/screens/ZQVLineDownHomeWorkDetailsViewController.h"
#include "homework/screens/ZQVLineDownStudentDetailsTableViewCell.h"
#include "homework/screens/ZQVOutTimeUpHomeWorkViewController.h"
#include "foundation/ZQVThumbnailViews.h"
#include "foundation/photobrowser/ZQVImageBrowserViewController.h"
#include "kits/ImagePicker.h"
#include "kits/ChatConversation.h"
#include "kits/LocalChatClient.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "foundation/ZQVCustomExtra.h"
#include "foundation/ZQVTabsView.h"
#include "messaging/ChatListCell.h"
#include "messaging/ChatListViewController.h"
#include "messaging/ChatSendHelper.h"
#include "messaging/ChatViewController.h"
#include "messaging/IMChatViewBaseCell.h"
#include "ui/NavigationBar.h"
#include "messaging/MessageModelManager.h"
#include "messaging/MessagingHooks.h"
#include "notices/ZQVNotificationModel.h"
#include "notices/screens/ZQVNoificationReceiveTableViewCell.h"
#include "notices/screens/ZQVNotificationListViewController.h"
#include "net/HttpEngine.h"
#include "net/HttpResponse.h"
#include "spoken/ZQVPlayVoiceView.h"
#include "spoken/ZQVRecordingVoiceModel.h"
#include "spoken/ZQVRecordingVoiceView.h"
#include "spoken/screens/ZQVSpokenHomeworkDetailsViewController.h"
#include "studyfeed/feed/ZQVStudyDynamicViewController.h"
#include "studyfeed/products/ZQVStudyBannerTableViewCell.h"
#include "studyfeed/products/ZQVStudyBannerViewController.h"
#include "support/media/MediaEnvironment.h"
#include "support/net/NetTest.h"
#include "sys/Text.h"
#include "ui/AlertController.h"
#include "ui/Application.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableView.h"

namespace {

class DemoServiceRoads : public DemoServiceRoad {
 protected:
  void shot(const std::string& name) {
    const auto path = std::filesystem::current_path() / "screenshots" / "demo-service" / (name + ".png");
    std::filesystem::create_directories(path.parent_path());
    EXPECT_TRUE(app.screenshot(path));
  }
  std::shared_ptr<ui::NavigationController> navigation() {
    return std::dynamic_pointer_cast<ui::NavigationController>(app.window().rootViewController());
  }
  // Whatever `field` holds replaced by `text`, typed.
  void retype(ui::TextField& field, const std::string& text) {
    field.setText("");
    typeInto(field, text);
  }
  // A new number registered, then "立即加入班级" on its success page: the bind form; null when a step
  // does not show.
  std::shared_ptr<ZQVAddChildViewController> bindFormOfANewParent() {
    auto success = registerNewNumber();
    if (!success) return nullptr;
    app.tap(*success->mainButton());
    settle();
    return topAs<ZQVAddChildViewController>();
  }
  // The same with a relation chosen on its sheet.
  std::shared_ptr<ZQVAddChildViewController> bindFormWithARelation() {
    auto bind = bindFormOfANewParent();
    if (!bind) return nullptr;
    bind->kinshipView()->tap();
    settle();
    app.tap(*app.findByText("确定"));
    settle();
    return bind;
  }
  // The demo's child account and password on the bind form, sent: the class code step that follows.
  std::shared_ptr<ZQVAddClassViewController> bindTheDemoChild(ZQVAddChildViewController& bind) {
    bindChild(bind, "xiaogang01");
    return topAs<ZQVAddClassViewController>();
  }
  // A child's account and the demo password on the bind form, sent.
  void bindChild(ZQVAddChildViewController& bind, const std::string& account) {
    retype(*bind.accountView()->contentField(), account);
    retype(*bind.passwordView()->contentField(), "123456");
    app.tap(*bind.submitButton());
    settle();
  }
  // The demo's class code on the class code step, sent: the success card; null unless one shows.
  std::shared_ptr<ZQVAddChildSucessPageVIew> joinTheDemoClass(ZQVAddClassViewController& join) {
    retype(*join.classIdView()->contentField(), "C7001");
    app.tap(*join.classIdView()->button());
    settle();
    auto pages = app.findAllOf<ZQVAddChildSucessPageVIew>();
    return pages.size() == 1 ? pages[0] : nullptr;
  }
  // The demo's class joined and its success card closed; false when the card does not show.
  bool joinTheDemoClassAndClose(ZQVAddClassViewController& join) {
    auto card = joinTheDemoClass(join);
    if (!card) return false;
    closeCard(*card);
    return true;
  }
  // The success page's close button, and the road's end on the main screen waited out.
  void closeCard(ZQVAddChildSucessPageVIew& card) {
    app.tap(*card.closeButton());
    settle();
    app.advance(5.0);
    app.runUntilIdle();
  }
  // `button` tapped and its question answered 确定; false when no question shows.
  bool tapAndConfirm(ui::Button& button) {
    app.tap(button);
    app.runUntilIdle();
    auto yes = app.findByText("确定");
    if (!yes) return false;
    app.tap(*yes);
    settle();
    return true;
  }
  // The wait for a notice of the screen to go before the next one shows.
  void noticeGone() {
    app.advance(3.0);
    app.runUntilIdle();
  }

  // The drawer's 我的孩子 → the child of that name: the child's page (我的孩子详情); null when a
  // step does not show.
  std::shared_ptr<ZQVChildInformationViewController> childsPage(const std::string& name) {
    auto drawer = openDrawer();
    if (!drawer) return nullptr;
    app.tap(*drawer->tableview()->cellForRowAtIndexPath({0, 0}));
    settle();
    auto children = topAs<ZQVMyChildViewController>();
    if (!children) return nullptr;
    int row = -1;
    for (std::size_t i = 0; i < children->dataSource().size(); ++i)
      if (str(children->dataSource()[i]->realName) == name) row = int(i);
    if (row < 0) return nullptr;
    app.tap(*children->tableview()->cellForRowAtIndexPath({0, row}));
    settle();
    return topAs<ZQVChildInformationViewController>();
  }

  // Back from a child's page to 我的孩子, and its + : the bind form; null when a step does not show.
  std::shared_ptr<ZQVAddChildViewController> bindFormFromTheChildrenList(ZQVChildInformationViewController& page) {
    page.navigationController()->popViewControllerAnimated(false);
    settle();
    auto children = topAs<ZQVMyChildViewController>();
    if (!children) return nullptr;
    children->rightItemAction();
    settle();
    return topAs<ZQVAddChildViewController>();
  }

  // The app goes to the background and comes back: it reads the parent's record again.
  void readTheRecordAgain() {
    ui::Application::shared()->enterBackground();
    ui::Application::shared()->enterForeground();
    settle();
  }
  // The signed-in parent on another phone lets their child of `childId` go, as that phone's app
  // asks the service; the service's result.
  std::string letGoOnAnotherPhone(const std::string& childId) {
    const std::string parentId = str(user()->userId);
    const sys::Json params = {{"userId", parentId}, {"childUserId", childId}};
    const std::string moJson =
        test::sentText(test::signedEnvelope("/03/16", params, demo->salt(), "67890", "another-phone", parentId));
    net::HttpEngine engine(demo->host());
    std::optional<net::HttpResponse> response;
    auto operation = engine.operationWithURL(demo->url() + "/03/16", {{"moJson", moJson}}, "POST");
    operation->onCompletion = [&](const net::HttpResponse& r) { response = r; };
    engine.enqueue(operation);
    app.runUntilIdle();
    if (!response) return "no answer";
    const auto reply = sys::Json::parse(response->body, nullptr, false);
    return reply.is_object() && reply.contains("result") ? sys::describe(reply["result"]) : "no result";
  }
  // The id of the signed-in parent's child of that name; empty when the record has none.
  std::string childIdNamed(const std::string& name) {
    if (user())
      for (const auto& child : user()->genearChilds)
        if (str(child->realName) == name) return str(child->userId);
    return {};
  }
  static bool onItsNavigation(const std::shared_ptr<ui::ViewController>& screen) {
    auto navigation = screen->navigationController();
    if (!navigation) return false;
    const auto& stack = navigation->viewControllers();
    return std::find(stack.begin(), stack.end(), screen) != stack.end();
  }

  // The drawer's 我的孩子 → the child of that name → 姓名: the name screen opens, and the name saved
  // there shows on the child's page and in the signed-in user's children.
  void nameChildOnItsPage(const std::string& name, const std::string& newName) {
    auto page = childsPage(name);
    ASSERT_TRUE(page) << name << "'s page from the drawer's 我的孩子";
    auto nameRow = app.findByText("姓名");
    ASSERT_TRUE(nameRow);
    app.tap(*nameRow);
    settle();
    auto nameScreen = topAs<ZQVSettingUserNameViewController>();
    ASSERT_TRUE(nameScreen) << "the name row of " << name << " opens the name screen";
    retype(*nameScreen->nameField(), newName);
    nameScreen->rightItemAction();
    settle();
    EXPECT_FALSE(app.findByText("网络异常稍后重试"));
    EXPECT_EQ(topAs<ZQVChildInformationViewController>(), page) << "saved, the name screen closes";
    EXPECT_EQ(page->nameLabel()->text(), newName);
    std::vector<std::string> names;
    for (const auto& child : user()->genearChilds) names.push_back(str(child->realName));
    EXPECT_NE(std::find(names.begin(), names.end(), newName), names.end());
    page->navigationController()->popToRootViewControllerAnimated(false);
    settle();
  }
};

// "立即加入班级" from a new parent's success page: the bind form refuses a wrong password (also for a
// child's account the demo knows) and a parent's account with the service's text and keeps what
// was typed; the class code step
// refuses codes of no class; the demo's child account and class code go through, and the bound
// child's name is then the parent's to set.
TEST_F(DemoServiceRoads, ABindAndAClassCodeTheServiceDoesNotKnowAreRefused) {
  auto bind = bindFormWithARelation();
  ASSERT_TRUE(bind);
  const struct {
    const char* what;
    const char* account;
    const char* password;
  } refusedBinds[] = {{"a wrong password", "xiaogang01", "654321"},
                      {"a wrong password for the demo parent's child", "xiaoming01", "654321"},
                      {"a parent's account", "demo", "123456"}};
  for (const auto& r : refusedBinds) {
    SCOPED_TRACE(r.what);
    retype(*bind->accountView()->contentField(), r.account);
    retype(*bind->passwordView()->contentField(), r.password);
    app.tap(*bind->submitButton());
    settle();
    EXPECT_TRUE(app.findByText("帐号或密码错误"));
    if (r.what == refusedBinds[0].what) shot("bind-refused");
    EXPECT_EQ(top(), bind) << "the form stays";
    EXPECT_EQ(bind->accountView()->contentField()->text(), r.account) << "with what was typed";
    noticeGone();
  }
  auto join = bindTheDemoChild(*bind);
  ASSERT_TRUE(join) << "the bound child is in no class";

  for (const char* code : {"C7002", "c7001"}) {
    SCOPED_TRACE(code);
    retype(*join->classIdView()->contentField(), code);
    app.tap(*join->classIdView()->button());
    settle();
    EXPECT_TRUE(app.findByText("班级不存在"));
    if (std::string(code) == "C7002") shot("class-code-refused");
    EXPECT_EQ(top(), join);
    EXPECT_TRUE(app.findAllOf<ZQVAddChildSucessPageVIew>().empty());
    noticeGone();
  }
  auto card = joinTheDemoClass(*join);
  ASSERT_TRUE(card);
  closeCard(*card);
  ASSERT_TRUE(user());
  ASSERT_EQ(user()->genearChilds.size(), 1u);
  EXPECT_EQ(str(user()->genearChilds[0]->realName), "李小刚");

  nameChildOnItsPage("李小刚", "李刚");
}

// A child made inside a class ("孩子没有帐号？去加入班级"): its page's 姓名 opens the name screen, and
// the name saved is the service's too.
TEST_F(DemoServiceRoads, AChildMadeInAClassIsNamedOnItsPage) {
  auto bind = bindFormOfANewParent();
  ASSERT_TRUE(bind);
  auto card = makeChildInTheDemoClass(*bind->navigationController(), *bind, "赵小雨");
  ASSERT_TRUE(card);
  closeCard(*card);
  ASSERT_TRUE(user());

  nameChildOnItsPage("赵小雨", "赵小溪");
  const auto record = accounts->account(kNewNumber);
  ASSERT_TRUE(record);
  ASSERT_EQ((*record)["genearChilds"].size(), 1u);
  EXPECT_EQ((*record)["genearChilds"][0]["realName"], "赵小溪") << "the service keeps the name";
}

// 王家亲友 → 群资料 → 群名称 "王家亲友B" → 保存: the name is the service's, so the next 群资料 and
// the next sign-in's group list still give it.
TEST_F(DemoServiceRoads, ARenamedGroupKeepsItsNameOnTheNextVisitAndSignIn) {
  withDemoChat();
  ASSERT_TRUE(signInFromWelcomeAs("demo", "123456"));
  auto details = openGroupDetails("90002", "王家亲友");
  ASSERT_TRUE(details);
  ASSERT_TRUE(details->zqvGroup());
  EXPECT_EQ(details->zqvGroup()->groupId, "3002");
  details->tableViewDidSelectRowAtIndexPath(*details->tableview(), {0, 0});
  settle();
  auto editor = topAs<ZQVModifyGroupNameViewController>();
  ASSERT_TRUE(editor) << "she manages the group";
  retype(*editor->nameField(), "王家亲友B");
  editor->rightItemAction();
  settle();
  EXPECT_FALSE(app.findByText("网络异常稍后重试"));
  ASSERT_EQ(top(), details) << "saved, the editor closes";
  ASSERT_EQ(demo->requestsTo("/05/16").size(), 1u);

  // Back to the chat, its bar naming the group anew, and 群资料 again.
  navigation()->popViewControllerAnimated(false);
  settle();
  auto chat = topAs<ChatViewController>();
  ASSERT_TRUE(chat);
  ASSERT_TRUE(chat->nTitle());
  EXPECT_EQ(chat->nTitle()->text(), "王家亲友B") << "the chat's bar";
  bool onBar = false;
  for (const auto& view : navigation()->navigationBar()->subviews()) onBar = onBar || view == chat->nTitle();
  EXPECT_TRUE(onBar);
  auto again = openGroupDetails("90002", "王家亲友");
  ASSERT_TRUE(again);
  ASSERT_TRUE(again->zqvGroup());
  EXPECT_EQ(again->zqvGroup()->groupName, "王家亲友B");
  EXPECT_TRUE(app.findByText("王家亲友B"));
  shot("group-renamed");
  navigation()->popToRootViewControllerAnimated(false);
  settle();

  // Signed out and in again: the group list the sign-in fetches names it so.
  auto signIn = signOutToSignIn(ZQVTabBarCtrl::synchronizationTabBar());
  ASSERT_TRUE(signIn);
  const auto listsBefore = demo->requestsTo("/05/0").size();
  signIn->tf_Account()->setText("demo");
  signIn->tf_Secrect()->setText("123456");
  app.tap(*signIn->logBtn());
  settle();
  app.advance(10.0);
  app.runUntilIdle();
  ASSERT_TRUE(user());
  EXPECT_GT(demo->requestsTo("/05/0").size(), listsBefore) << "the sign-in asks for the groups";
  auto family = ZQVChatGroupListDB::loadGroupWithGroupID("3002");
  ASSERT_TRUE(family);
  EXPECT_EQ(family->groupName, "王家亲友B");
}

// A new parent binds the demo parent's 李小兰, who is in no class, and puts her into 3班: her page
// shows the password she signs in with, and binding her again from 我的孩子 finds her in her class
// (the success card), not on the class code step.
TEST_F(DemoServiceRoads, ABoundChildsPasswordAndClassAreHerOwn) {
  auto bind = bindFormWithARelation();
  ASSERT_TRUE(bind);
  bindChild(*bind, "xiaolan02");
  auto join = topAs<ZQVAddClassViewController>();
  ASSERT_TRUE(join) << "she is in no class yet";
  ASSERT_TRUE(joinTheDemoClassAndClose(*join));
  auto page = childsPage("李小兰");
  ASSERT_TRUE(page);
  EXPECT_EQ(page->passWordLabel()->text(), "123456") << "the password that signs her in";

  auto again = bindFormFromTheChildrenList(*page);
  ASSERT_TRUE(again);
  again->kinshipView()->tap();
  settle();
  app.tap(*app.findByText("确定"));
  settle();
  bindChild(*again, "xiaolan02");
  EXPECT_FALSE(topAs<ZQVAddClassViewController>()) << "not the class code step again";
  auto cards = app.findAllOf<ZQVAddChildSucessPageVIew>();
  ASSERT_EQ(cards.size(), 1u) << "she is in 3班";
  EXPECT_EQ(cards[0]->childName(), "李小兰");
  ASSERT_EQ(user()->genearChilds.size(), 1u);
  ASSERT_EQ(user()->genearChilds[0]->classes.size(), 1u);
  EXPECT_EQ(str(user()->genearChilds[0]->classes[0]->classCode), "C7001");
}

// 我的孩子 → the child → 密码's 显示 shows the password the child's account signs in with, for every
// kind of child: one a new parent bound (李小明, in 3班 already), one he made in 3班, and the demo
// parent's own two.
TEST_F(DemoServiceRoads, EveryChildsPageRevealsThePasswordItSignsInWith) {
  auto bind = bindFormWithARelation();
  ASSERT_TRUE(bind);
  bindChild(*bind, "xiaoming01");
  auto cards = app.findAllOf<ZQVAddChildSucessPageVIew>();
  ASSERT_EQ(cards.size(), 1u) << "he is in 3班";
  closeCard(*cards[0]);
  auto page = childsPage("李小明");
  ASSERT_TRUE(page);
  auto again = bindFormFromTheChildrenList(*page);
  ASSERT_TRUE(again);
  auto card = makeChildInTheDemoClass(*again->navigationController(), *again, "赵小雨");
  ASSERT_TRUE(card);
  closeCard(*card);

  auto revealed = [&](const std::string& name) -> std::string {
    auto opened = childsPage(name);
    if (!opened) return "(no page for " + name + ")";
    opened->hidePasswordClick();
    settle();
    const std::string shown = opened->passWordLabel()->isHidden() ? "(hidden)" : opened->passWordLabel()->text();
    opened->navigationController()->popToRootViewControllerAnimated(false);
    settle();
    return shown;
  };
  for (const char* name : {"李小明", "赵小雨"}) EXPECT_EQ(revealed(name), "123456") << name << ", the new parent's";

  auto signIn = signOutToSignIn(ZQVTabBarCtrl::synchronizationTabBar());
  ASSERT_TRUE(signIn);
  signIn->tf_Account()->setText("demo");
  signIn->tf_Secrect()->setText("123456");
  app.tap(*signIn->logBtn());
  settle();
  app.advance(10.0);
  app.runUntilIdle();
  ASSERT_TRUE(user());
  for (const char* name : {"李小明", "李小红"}) EXPECT_EQ(revealed(name), "123456") << name << ", the demo parent's";
}

// A new parent's 设置 → 账户与安全 → 手机号/账号 → 更换手机号, a new number with its codes: 账户与安全
// shows the new number, and the next sign-in with it is his; the old number then signs nobody in,
// and registering it makes a new account.
TEST_F(DemoServiceRoads, AChangedPhoneShowsOnAccountSecurityAndSignsIn) {
  auto success = registerNewNumber();
  ASSERT_TRUE(success);
  ASSERT_TRUE(intoMainScreen(*success));
  const std::string me = str(user()->userId);
  auto tapText = [&](const std::string& text) {
    auto view = app.findByText(text);
    if (view) app.tap(*view);
    settle();
    return view != nullptr;
  };
  ASSERT_TRUE(openDrawer());
  ASSERT_TRUE(tapText("设置"));
  ASSERT_TRUE(tapText("账户与安全"));
  auto security = topAs<ZQVAccountManageViewController>();
  ASSERT_TRUE(security);
  ASSERT_TRUE(tapText("手机号/账号"));
  auto page = topAs<ZQVBindingPhonePromptViewController>();
  ASSERT_TRUE(page) << "the bound phone's page";
  app.tap(*page->bindingBut());
  settle();
  auto lookUp = topAs<ZQVGetAccountWithImageViewController>();
  ASSERT_TRUE(lookUp) << "更换手机号 opens the look-up";
  const std::string newNumber = "13912345678";
  typeInto(*lookUp->accountTF()->contentField(), newNumber);
  typeInto(*lookUp->validationTF()->contentField(), "7K3p");
  app.tap(*lookUp->goNext());
  settle();
  auto step = topAs<ZQVGetAccountSecrectViewController>();
  ASSERT_TRUE(step);
  app.advance(3.0);
  typeInto(*step->codeTF(), "123456");
  app.tap(*step->nextBtn());
  settle();
  app.advance(3.0);
  app.runUntilIdle();
  EXPECT_EQ(topAs<ZQVAccountManageViewController>(), security) << "back on 账户与安全";
  EXPECT_TRUE(app.findByText(newNumber)) << "it shows the new number";
  EXPECT_EQ(str(user()->mobile), newNumber);

  auto signIn = signOutToSignIn(ZQVTabBarCtrl::synchronizationTabBar());
  ASSERT_TRUE(signIn);
  signInWith(*signIn, newNumber, kNewPassword);
  ASSERT_TRUE(user()) << "the new number signs in";
  EXPECT_EQ(str(user()->userId), me);
  EXPECT_EQ(str(user()->mobile), newNumber);

  // The old number is nobody's: it signs nobody in, and whoever registers it makes an account of
  // their own, told no password.
  auto next = signOutToSignIn(ZQVTabBarCtrl::synchronizationTabBar());
  ASSERT_TRUE(next);
  signInWith(*next, kNewNumber, kNewPassword);
  EXPECT_FALSE(user()) << "the old number signs nobody in";
  ASSERT_TRUE(registerFrom(*next, kNewNumber));
  app.advance(2.0);
  app.runUntilIdle();
  auto shown = next->navigationController()->topViewController();
  EXPECT_FALSE(std::dynamic_pointer_cast<ZQVRegisterAccountExistingViewController>(shown)) << "not 已注册";
  ASSERT_TRUE(std::dynamic_pointer_cast<ZQVRegisterFinishViewController>(shown)) << "a new account's success page";
  ASSERT_TRUE(user());
  EXPECT_NE(str(user()->userId), me);
  EXPECT_TRUE(user()->genearChilds.empty());
}

// A new parent binds xiaogang01 and joins class C7001 with him: 进入班级群 lists the class's group.
TEST_F(DemoServiceRoads, AJoinedClassesGroupIsInTheNewParentsGroups) {
  auto bind = bindFormWithARelation();
  ASSERT_TRUE(bind);
  auto join = bindTheDemoChild(*bind);
  ASSERT_TRUE(join);
  auto card = joinTheDemoClass(*join);
  ASSERT_TRUE(card);

  auto groups = enterClassGroup(*card);
  ASSERT_TRUE(groups);
  std::vector<std::string> names;
  for (const auto& group : groups->dataSource()) names.push_back(group->groupName);
  EXPECT_EQ(names, std::vector<std::string>{"三年级3班家长群"});
  EXPECT_FALSE(groups->noContentTitleImageView()) << "no 你还没有加入任何群组";
  shot("joined-class-group");
}

// The demo parent's own children, as her files list them, are hers to name on their pages.
TEST_F(DemoServiceRoads, TheDemoParentsChildIsNamedOnItsPage) {
  ASSERT_TRUE(signInFromWelcomeAs("demo", "123456"));
  nameChildOnItsPage("李小明", "李明明");
  ZQVUserInformation::requestInformation();
  settle();
  std::vector<std::string> names;
  for (const auto& child : user()->genearChilds) names.push_back(str(child->realName));
  EXPECT_EQ(names.front(), "李明明") << "as the service's record gives it back";
}

// The demo parent's 李小兰 is in no class: the last row of her page, 加入班级, is brought into the
// window by dragging the page up, stays there once the page has settled, and its tap opens the class
// code step for her.
TEST_F(DemoServiceRoads, TheLastRowOfAChildsPageIsWithinReach) {
  ASSERT_TRUE(signInFromWelcomeAs("demo", "123456"));
  auto page = childsPage("李小兰");
  ASSERT_TRUE(page) << "李小兰's page from the drawer's 我的孩子";
  const auto& join = page->addClassBgView();
  ASSERT_TRUE(join);
  ASSERT_TRUE(test::UiEnvironment::isShown(*join)) << "a child in no class is offered 加入班级";
  const ui::Rect window = app.window().bounds();
  for (int i = 0; i < 2; ++i) {
    app.swipe({window.midX(), window.maxY() - 100}, {window.midX(), 150}, 0.4, 8);
    app.advance(3.0);
    app.runUntilIdle();
  }
  const ui::Rect row = test::UiEnvironment::frameInWindow(*join);
  EXPECT_LE(row.maxY(), window.maxY()) << "加入班级 lies " << row.maxY() - window.maxY() << " pt below the window";
  shot("child-page-at-its-end");
  app.tapAt({row.midX(), row.midY()});
  settle();
  auto joining = topAs<ZQVAddClassViewController>();
  ASSERT_TRUE(joining) << "加入班级 opens the class code step";
  ASSERT_TRUE(joining->childModel());
  EXPECT_EQ(str(joining->childModel()->realName), "李小兰");
}

// A new parent's 李小刚 (bound, in 朝阳实验小学 3班) has his page, 我的孩子详情, open on this phone
// when the same parent lets him go on another phone; this phone reads the record again: the page
// leaves as on a sign-out, with nothing left to change for a child the parent no longer has.
TEST_F(DemoServiceRoads, AChildsPageLeavesOnceAnotherPhoneLetHimGo) {
  auto bind = bindFormWithARelation();
  ASSERT_TRUE(bind);
  auto join = bindTheDemoChild(*bind);
  ASSERT_TRUE(join);
  ASSERT_TRUE(joinTheDemoClassAndClose(*join));
  auto page = childsPage("李小刚");
  ASSERT_TRUE(page) << "李小刚's page from the drawer's 我的孩子";
  const std::string childId = childIdNamed("李小刚");
  ASSERT_FALSE(childId.empty());

  readTheRecordAgain();
  EXPECT_EQ(top(), page) << "while the record holds him, his page stays";
  ASSERT_EQ(letGoOnAnotherPhone(childId), "1");
  EXPECT_EQ(top(), page) << "until this phone learns of it";
  readTheRecordAgain();
  EXPECT_TRUE(childIdNamed("李小刚").empty()) << "the record read again";
  EXPECT_FALSE(onItsNavigation(page)) << "his page has left";
  EXPECT_FALSE(topAs<ZQVMyChildViewController>()) << "back to the root, as on a sign-out";
  EXPECT_FALSE(page->hud());
}

// A new parent binds xiaogang01, in no class: the class code step opens for him before the record
// holds him, and stays once the record read again does. The same parent lets him go on another
// phone; read again, the record no longer holds him: the step leaves, with its class code typed,
// before a join for him is sent.
TEST_F(DemoServiceRoads, TheClassCodeStepLeavesOnceAnotherPhoneLetTheChildGo) {
  auto bind = bindFormWithARelation();
  ASSERT_TRUE(bind);
  auto join = bindTheDemoChild(*bind);
  ASSERT_TRUE(join) << "the bound child is in no class";
  ASSERT_TRUE(join->childModel());
  const std::string childId = str(join->childModel()->userId);
  EXPECT_TRUE(childIdNamed("李小刚").empty()) << "a child in no class is not yet in the app's record";
  readTheRecordAgain();
  ASSERT_EQ(childIdNamed("李小刚"), childId) << "the record read again holds him";
  EXPECT_EQ(top(), join);

  retype(*join->classIdView()->contentField(), "C7001");
  ASSERT_EQ(letGoOnAnotherPhone(childId), "1");
  readTheRecordAgain();
  EXPECT_FALSE(onItsNavigation(join)) << "the class code step has left";
  EXPECT_FALSE(join->hud());
  EXPECT_TRUE(demo->requestsTo("/001/04/4/0").empty());
}

// The demo parent in her chat with the teacher: her own head picture opens her own profile, the
// teacher's opens the teacher's card.
TEST_F(DemoServiceRoads, OnesOwnHeadPictureInAChatOpensOnesProfile) {
  withDemoChat();
  ASSERT_TRUE(signInFromWelcomeAs("demo", "123456"));
  ASSERT_TRUE(app.chat->isLoggedIn());
  auto chat = ChatViewController::initWithChatter("20009", false, "李华");
  navigation()->pushViewController(chat, false);
  settle();
  chat->sendTextMessage("收到，谢谢李老师");
  settle();
  // The head picture of the lowest message shown of one side.
  auto headOf = [&](bool mine) -> std::shared_ptr<ui::ImageView> {
    std::shared_ptr<ui::ImageView> head;
    for (const auto& cell : chat->tableview()->visibleCells()) {
      auto row = std::dynamic_pointer_cast<IMChatViewBaseCell>(cell);
      if (row && row->messageModel() && row->messageModel()->isSender == mine) head = row->headImageView();
    }
    return head;
  };
  auto mine = headOf(true);
  ASSERT_TRUE(mine) << "the message sent shows";
  app.tap(*mine);
  settle();
  EXPECT_FALSE(app.findByText("网络异常稍后重试"));
  auto profile = topAs<ZQVUserInformationViewController>();
  ASSERT_TRUE(profile) << "her own head picture opens her profile";
  shot("own-head-picture");
  navigation()->popToViewController(chat, false);
  settle();

  auto theirs = headOf(false);
  ASSERT_TRUE(theirs);
  app.tap(*theirs);
  settle();
  auto card = topAs<ZQVContactCardViewController>();
  ASSERT_TRUE(card) << "the teacher's card";
  EXPECT_EQ(card->nameLabel()->text(), "李华");
}

// 王丽's application to join 王家亲友 waits on the messaging service: on the demo parent's
// application page her head picture opens her card, and "同意" is carried out.
TEST_F(DemoServiceRoads, WangLisApplicationToTheFamilyGroupIsAccepted) {
  ZQVChatAddGroupDB::deleteAllRecords();
  withDemoChat();
  ASSERT_TRUE(signInFromWelcomeAs("demo", "123456"));
  ASSERT_TRUE(messagingHooks().listScreen);
  auto list = std::dynamic_pointer_cast<ZQVApplyGroupViewController>(
      messagingHooks().listScreen(ZQVChatListModel::kAddGroup));
  ASSERT_TRUE(list);
  navigation()->pushViewController(list, false);
  settle();
  ASSERT_EQ(list->dataSource().size(), 1u);
  EXPECT_EQ(list->dataSource()[0]->userID, "20012");
  list->tableViewDidSelectRowAtIndexPath(*list->tableview(), {0, 0});
  settle();
  auto detail = topAs<ZQVApplyGroupDetailViewController>();
  ASSERT_TRUE(detail);

  app.tap(*detail->userBtn());
  settle();
  EXPECT_FALSE(app.findByText("网络异常稍后重试"));
  ASSERT_TRUE(topAs<ZQVChatGroupCardViewController>()) << "her card";
  EXPECT_TRUE(app.findByText("王丽"));
  navigation()->popToViewController(detail, false);
  settle();

  app.tap(*detail->agreeBtn());
  app.runUntilIdle();
  app.advance(0.5);
  app.runUntilIdle();
  EXPECT_FALSE(app.findByText("该用户不存在"));
  EXPECT_TRUE(app.findByText("已处理"));
  shot("application-accepted");
  EXPECT_EQ(demo->requestsTo("/001/03/11").size(), 1u);
  const auto records = ZQVChatAddGroupDB::loadAllRecord();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0]->actionID, "11") << "accepted";
  app.advance(3.0);
  app.runUntilIdle();
  EXPECT_EQ(top(), list);

  // She is one of 王家亲友 now, and the group counts her.
  std::vector<std::string> members;
  std::string count;
  ZQVChatAsyncBlockRequest::sharedInstance()->asyncFetchGroupsListWithGroupID(
      "3002", [&](const std::shared_ptr<ZQVChatGroupModel>& group, const std::optional<sys::Error>&) {
        if (!group) return;
        count = group->userCount;
        for (const auto& member : group->users) members.push_back(member->groupNickName);
      });
  app.advance(1.0);
  app.runUntilIdle();
  EXPECT_EQ(members, (std::vector<std::string>{"王芳", "大哥", "刘梅", "王丽"}));
  ZQVChatAsyncBlockRequest::sharedInstance()->asyncFetchMyGroupsList();
  app.advance(1.0);
  app.runUntilIdle();
  auto family = ZQVChatGroupListDB::loadGroupWithGroupID("3002");
  ASSERT_TRUE(family);
  EXPECT_EQ(family->userCount, "4");
}

// A friend request reaches the demo parent's conversation list as "新朋友", which opens the
// new-friends list where she agrees to it; leaving the list takes the row's count away, and the row
// then reads her answer as the list does. First the
// demo's waiting request (20015's, delivered at her messaging login), then one that another parent
// (赵敏, 20042) sends from a messaging kit of her own while the demo parent is signed in.
TEST_F(DemoServiceRoads, AFriendRequestShowsAsNewFriendsAndIsAnsweredThere) {
  withDemoChat();
  ASSERT_TRUE(signInFromWelcomeAs("demo", "123456"));
  auto list = homeSchoolChatList();
  ASSERT_TRUE(list && list->tableview());
  auto newFriendsRow = [&]() -> int {
    for (std::size_t i = 0; i < list->dataSource().size(); ++i)
      if (ChatListViewController::dataSourceTypeWithDataSource(list->dataSource()[i]) == ZQVChatListModel::kNewFriend)
        return static_cast<int>(i);
    return -1;
  };
  auto rowCell = [&](int row) {
    list->tableview()->scrollToRowAtIndexPath(ui::IndexPath::forRow(row, 0), ui::TableViewScrollPosition::None, false);
    app.window().layoutIfNeeded();
    return std::dynamic_pointer_cast<ChatListBaseCell>(list->tableview()->cellForRowAtIndexPath(ui::IndexPath::forRow(row, 0)));
  };
  // The row as it shows, the new-friends list it opens, 同意 on the request of `userId` there, and
  // 返回: the row's line and count after it.
  auto answerFromTheRow = [&](const std::string& text, const std::string& userId, const std::string& name,
                              const std::string& answeredLine) {
    SCOPED_TRACE(name);
    const int row = newFriendsRow();
    ASSERT_GE(row, 0) << "a 新朋友 row";
    auto cell = rowCell(row);
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->titleLabel()->text(), "新朋友");
    EXPECT_EQ(cell->detailLabel()->text(), text);
    EXPECT_FALSE(cell->unreadLabel()->isHidden());
    EXPECT_EQ(cell->unreadLabel()->text(), "1");
    app.tap(*cell);
    settle();
    auto friends = topAs<ZQVAddFriendViewController>();
    ASSERT_TRUE(friends) << "the row opens the new-friends list";
    EXPECT_EQ(friends->navTitle(), "新朋友");
    ASSERT_FALSE(friends->dataSource().empty());
    EXPECT_EQ(friends->dataSource()[0]->userId, userId) << "the newest first";
    auto request = std::dynamic_pointer_cast<ZQVAddFriendCell>(friends->tableview()->cellForRowAtIndexPath({0, 0}));
    ASSERT_TRUE(request);
    EXPECT_EQ(request->nameLabel()->text(), name);
    ASSERT_FALSE(request->addPersonBtn()->isHidden());
    app.tap(*request->addPersonBtn());
    app.runUntilIdle();
    EXPECT_TRUE(app.findByText("已处理"));
    auto answered = ZQVChatAddFriendDB::loadGroupWithPersonID(userId);
    ASSERT_TRUE(answered);
    EXPECT_EQ(answered->addStatus, "2") << "agreed";
    const auto buddies = app.chat->buddyList();
    EXPECT_NE(std::find(buddies.begin(), buddies.end(), userId), buddies.end()) << "friends in the messaging service";
    settle();
    auto back = app.findByTag(BaseViewController::kLeftTag);
    ASSERT_TRUE(back);
    app.tap(*back);
    settle();
    EXPECT_EQ(top(), list->parentNav()->viewControllers().front()) << "back on the conversation list";
    const int again = newFriendsRow();
    ASSERT_GE(again, 0) << "the row stays while the table holds a request";
    auto shown = rowCell(again);
    ASSERT_TRUE(shown);
    EXPECT_TRUE(shown->unreadLabel()->isHidden()) << "its count went";
    EXPECT_EQ(shown->detailLabel()->text(), answeredLine) << "the newest line of the new-friends list";
    EXPECT_EQ(std::get<std::shared_ptr<ZQVChatListModel>>(list->dataSource()[again])->unreadMessagesCount(), "0");
  };
  answerFromTheRow("赵爸爸想加你为好友", "20015", "赵爸爸", "我已同意赵爸爸加我为好友");

  auto other = kits::LocalChatClient::create(app.hub);
  other->registerSDKWithAppKey("vavo#parents", "dev", sys::Json::object());
  other->asyncLogin("20042", "im-demo-parent-20042", [](const auto&, const auto&) {});
  app.runUntilIdle();
  ASSERT_TRUE(other->isLoggedIn());
  EXPECT_FALSE(other->addBuddy("20001", "我是小军妈妈"));
  settle();
  answerFromTheRow("赵敏想加你为好友", "20042", "赵敏", "我已同意赵敏加我为好友");
  const auto theirs = other->buddyList();
  EXPECT_NE(std::find(theirs.begin(), theirs.end(), "20001"), theirs.end()) << "she hears of the agreement";
  other->asyncLogoff(false);
  app.runUntilIdle();
}

// The demo parent asks 王丽 (20012) to be her friend, and 王丽 agrees on a messaging kit of her own:
// the 新朋友 row comes up with the agreement as its line, unread, as the new-friends list words it.
TEST_F(DemoServiceRoads, AnAgreementToHerOwnRequestShowsOnTheNewFriendsRow) {
  withDemoChat();
  ASSERT_TRUE(signInFromWelcomeAs("demo", "123456"));
  app.advance(10.0);
  app.runUntilIdle();
  ASSERT_TRUE(app.chat->isLoggedIn());
  auto list = homeSchoolChatList();
  ASSERT_TRUE(list && list->tableview());
  EXPECT_TRUE(ChatSendHelper::addFriendWithUserID("20012", ""));
  settle();

  auto other = kits::LocalChatClient::create(app.hub);
  other->registerSDKWithAppKey("vavo#parents", "dev", sys::Json::object());
  other->asyncLogin("20012", "im-demo-parent-20012", [](const auto&, const auto&) {});
  app.runUntilIdle();
  ASSERT_TRUE(other->isLoggedIn());
  EXPECT_FALSE(other->acceptBuddyRequest("20001"));
  settle();
  app.advance(2.0);
  app.runUntilIdle();

  std::shared_ptr<ZQVChatListModel> row;
  int at = -1;
  for (std::size_t i = 0; i < list->dataSource().size(); ++i) {
    const auto* model = std::get_if<std::shared_ptr<ZQVChatListModel>>(&list->dataSource()[i]);
    if (model && (*model)->msgType() == ZQVChatListModel::kNewFriend) {
      row = *model;
      at = static_cast<int>(i);
    }
  }
  ASSERT_TRUE(row) << "a 新朋友 row";
  EXPECT_EQ(row->subTitle(), "王丽已同意我的好友申请");
  list->tableview()->scrollToRowAtIndexPath(ui::IndexPath::forRow(at, 0), ui::TableViewScrollPosition::None, false);
  app.window().layoutIfNeeded();
  auto cell = std::dynamic_pointer_cast<ChatListBaseCell>(list->tableview()->cellForRowAtIndexPath(ui::IndexPath::forRow(at, 0)));
  ASSERT_TRUE(cell);
  EXPECT_EQ(cell->detailLabel()->text(), "王丽已同意我的好友申请") << "its second line is not empty";
  EXPECT_FALSE(cell->unreadLabel()->isHidden());
  other->asyncLogoff(false);
  app.runUntilIdle();
}

// What the demo parent does to the demo's data stays done when the app starts again on the same
// data folder with the service still running: 王家亲友, which she dissolved (群资料 → 解散该群), is in
// no list of hers, and the teacher's chat she cleared (聊天设置 → 清空聊天记录) stays empty, with
// nothing unread.
TEST_F(DemoServiceRoads, ADissolvedGroupAndAClearedChatStaySoAfterARelaunch) {
  withDemoChat();
  ASSERT_TRUE(signInFromWelcomeAs("demo", "123456"));
  ASSERT_TRUE(ZQVChatGroupListDB::loadGroupWithGroupID("3002"));
  auto details = openGroupDetails("90002", "王家亲友");
  ASSERT_TRUE(details && details->dissolveButton());
  ASSERT_TRUE(tapAndConfirm(*details->dissolveButton()));
  app.advance(2.0);
  app.runUntilIdle();
  EXPECT_FALSE(ZQVChatGroupListDB::loadGroupWithGroupID("3002")) << "gone from her list";
  navigation()->popToRootViewControllerAnimated(false);
  settle();

  auto teacher = [&] { return app.chat->conversationForChatter("20009", kits::ChatType::Chat); };
  ASSERT_TRUE(teacher());
  ASSERT_EQ(teacher()->loadNumbersOfMessages(100, INT64_MAX).size(), 4u);
  auto chat = ChatViewController::initWithChatter("20009", false, "李华");
  navigation()->pushViewController(chat, false);
  settle();
  chat->showRoomContactWithPerson();
  settle();
  auto card = topAs<ZQVChatPersonCardViewController>();
  ASSERT_TRUE(card && card->clearButton());
  ASSERT_TRUE(tapAndConfirm(*card->clearButton()));
  ASSERT_TRUE(teacher());
  EXPECT_TRUE(teacher()->loadNumbersOfMessages(100, INT64_MAX).empty()) << "cleared";
  navigation()->popToRootViewControllerAnimated(false);
  settle();

  // A new process on the same data, which seeds its messaging service again as the program does;
  // the parent is signed in as she left.
  launchAgain([&] { withDemoChat(); });
  app.advance(10.0);
  app.runUntilIdle();
  ASSERT_TRUE(user());
  ASSERT_TRUE(app.chat->isLoggedIn());
  EXPECT_TRUE(ZQVChatGroupListDB::loadGroupWithGroupID("3001")) << "her other groups came with the list";
  EXPECT_FALSE(ZQVChatGroupListDB::loadGroupWithGroupID("3002")) << "the dissolved group is not listed again";
  if (auto again = teacher()) {
    EXPECT_TRUE(again->loadNumbersOfMessages(100, INT64_MAX).empty()) << "the cleared chat stays empty";
    EXPECT_EQ(again->unreadMessagesCount(), 0);
  }
  auto list = homeSchoolChatList();
  ASSERT_TRUE(list);
  list->refreshDataSource();
  app.runUntilIdle();
  for (const auto& row : list->dataSource()) {
    const auto* conversation = std::get_if<std::shared_ptr<kits::ChatConversation>>(&row);
    if (!conversation || !*conversation) continue;
    EXPECT_NE((*conversation)->chatter(), "20009") << "no row for the cleared chat";
    EXPECT_NE((*conversation)->chatter(), "90002") << "no row for the dissolved group";
  }
}

// The demo parent leaves 三年二班家长群 (群资料 → 退出该群), which the teacher manages: it is not in her
// group list when the list is fetched again, nor after the app starts again on the same data.
TEST_F(DemoServiceRoads, AGroupSheLeftStaysLeftAtTheNextFetchAndRelaunch) {
  withDemoChat();
  ASSERT_TRUE(signInFromWelcomeAs("demo", "123456"));
  ASSERT_TRUE(ZQVChatGroupListDB::loadGroupWithGroupID("3004"));
  auto details = openClassGroupDetails();
  ASSERT_TRUE(details && details->exitButton());
  ASSERT_EQ(details->exitButton()->currentTitle(), "退出该群");
  ASSERT_TRUE(tapAndConfirm(*details->exitButton()));
  app.advance(2.0);
  app.runUntilIdle();
  EXPECT_FALSE(ZQVChatGroupListDB::loadGroupWithGroupID("3004")) << "gone from her list";
  navigation()->popToRootViewControllerAnimated(false);
  settle();

  const auto fetches = demo->requestsTo("/05/0").size();
  ZQVChatAsyncBlockRequest::sharedInstance()->asyncFetchMyGroupsList();
  settle();
  ASSERT_GT(demo->requestsTo("/05/0").size(), fetches);
  EXPECT_TRUE(ZQVChatGroupListDB::loadGroupWithGroupID("3001")) << "her other groups come with the list";
  EXPECT_FALSE(ZQVChatGroupListDB::loadGroupWithGroupID("3004")) << "not listed again";

  launchAgain([&] { withDemoChat(); });
  app.advance(10.0);
  app.runUntilIdle();
  ASSERT_TRUE(user());
  EXPECT_TRUE(ZQVChatGroupListDB::loadGroupWithGroupID("3001"));
  EXPECT_FALSE(ZQVChatGroupListDB::loadGroupWithGroupID("3004")) << "not listed after a relaunch";
}

// The study feed's report of 李小明's week: each product's "查看详情" opens that product's progress
// page, which lists what the child did in that product.
TEST_F(DemoServiceRoads, EachProductsProgressPageListsItsOwnActivities) {
  ASSERT_TRUE(signInFromWelcomeAs("demo", "123456"));
  auto feed = std::dynamic_pointer_cast<ZQVStudyDynamicViewController>(
      messagingHooks().listScreen(ZQVChatListModel::kStudyFeed));
  ASSERT_TRUE(feed);
  navigation()->pushViewController(feed, false);
  settle();
  const struct {
    int clickType;
    const char* product;
    const char* first;  // its first activity
  } pages[] = {
      {90, "星桥讲堂", "看完了微课“分数的初步认识”"},
      {91, "我是词骁", "跟读了Unit 3 “My friends”的12个句子"},
      {92, "数溪", "完成了“两位数乘法”闯关"},
      {93, "探微坊", "完成了虚拟实验“种子的发芽”"},
      {94, "绘话Gala", "和Gala完成了对话“At the zoo”"},
  };
  for (const auto& p : pages) {
    SCOPED_TRACE(p.product);
    feed->goDetailsClickType(p.clickType, "30001");
    settle();
    auto page = topAs<ZQVStudyBannerViewController>();
    ASSERT_TRUE(page);
    EXPECT_TRUE(app.findByText(p.product)) << "the page's title";
    ASSERT_FALSE(page->dataSource().empty());
    EXPECT_EQ(page->dataSource()[0].text, p.first);
    auto row = std::dynamic_pointer_cast<ZQVStudyBannerTableViewCell>(page->tableview()->cellForRowAtIndexPath({0, 0}));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->contentLabel()->effectiveText().string().rfind(p.first, 0), 0u) << "the first row shows it";
    if (p.clickType == 91) shot("verbo-progress");
    navigation()->popToViewController(feed, false);
    settle();
  }
}

}  // namespace

namespace {

// The demo parent on the learning tab: its homework rows loaded.
class DemoHomeworkRoad : public DemoServiceRoads {
 protected:
  std::shared_ptr<ZQVLearningGardenViewController> learningTab() {
    auto tabBar = ZQVTabBarCtrl::synchronizationTabBar();
    if (!tabBar) return nullptr;
    tabBar->selectLearningGardenViewCtrl();
    settle();
    app.advance(2.0);
    app.runUntilIdle();
    return tabBar->getLearningGardenViewController();
  }
  // The tab's row of that homework, tapped: whatever it opens is on top.
  bool openFromTab(ZQVLearningGardenViewController& tab, const std::string& homeworkId) {
    const auto& rows = tab.dataSource();
    for (std::size_t i = 0; i < rows.size(); ++i) {
      auto* homework = std::get_if<HomeWorkPtr>(&rows[i]);
      if (!homework || (*homework)->homeworkId != homeworkId) continue;
      tab.tableViewDidSelectRowAtIndexPath(*tab.tableview(), ui::IndexPath::forRow(static_cast<int>(i), 0));
      settle();
      app.advance(1.0);
      app.runUntilIdle();
      return true;
    }
    return false;
  }
  // The row of a homework list that holds the homework of that id; -1 when none does.
  template <typename Rows>
  static int rowOf(const Rows& rows, const std::string& homeworkId) {
    for (std::size_t i = 0; i < rows.size(); ++i)
      if (auto* homework = std::get_if<HomeWorkPtr>(&rows[i]); homework && (*homework)->homeworkId == homeworkId)
        return int(i);
    return -1;
  }
  // Back to the tab, then its 历史作业: the history screen once its finished list has come.
  std::shared_ptr<ZQVHistoryHomeworkViewController> historyFrom(ZQVLearningGardenViewController& tab) {
    navigation()->popToRootViewControllerAnimated(false);
    settle();
    tab.rightItemAction();
    settle();
    app.advance(2.0);
    app.runUntilIdle();
    return topAs<ZQVHistoryHomeworkViewController>();
  }
  ~DemoHomeworkRoad() override { kits::ImagePicker::setShared(nullptr); }

  // The album holds pictures of those sizes, all of them chosen at its next opening.
  void albumWith(const std::vector<ui::Size>& sizes) {
    auto album = std::make_shared<kits::LocalImagePicker>();
    kits::ImagePicker::setShared(album);
    const auto folder = kits::LocalImagePicker::albumFolder();
    std::filesystem::create_directories(folder);
    std::vector<std::filesystem::path> pictures;
    for (const ui::Size size : sizes) {
      pictures.push_back(folder / ("answer-" + std::to_string(int(size.width)) + ".png"));
      test::writeBytes(pictures.back(), ui::Image::withColor(ui::Color::rgb255(80, 140, 220), size)->pngData());
    }
    album->setMultiSelection(pictures);
  }
  // The row of an offline homework's details that holds the child's answer; null without one.
  std::shared_ptr<ZQVLineDownStudentDetailsTableViewCell> answerRowOf(ZQVLineDownHomeWorkDetailsViewController& details) {
    std::shared_ptr<ZQVLineDownStudentDetailsTableViewCell> answerRow;
    for (int i = 0; i < details.tableview()->numberOfRowsInSection(0) && !answerRow; ++i)
      answerRow = std::dynamic_pointer_cast<ZQVLineDownStudentDetailsTableViewCell>(
          details.tableview()->cellForRowAtIndexPath(ui::IndexPath::forRow(i, 0)));
    return answerRow;
  }
  // 拍下练习册第12页的答案 opened from the tab, the album's pictures added to its answer: its details;
  // null when a step does not show.
  std::shared_ptr<ZQVLineDownHomeWorkDetailsViewController> picturesOn103(ZQVLearningGardenViewController& tab) {
    if (!openFromTab(tab, "103")) return nullptr;
    auto offline = topAs<ZQVLineDownHomeWorkDetailsViewController>();
    auto answerRow = offline ? answerRowOf(*offline) : nullptr;
    if (!answerRow || !answerRow->thumbnailViews() || !answerRow->thumbnailViews()->addThumbnailViewTile()) return nullptr;
    app.tap(*answerRow->thumbnailViews()->addThumbnailViewTile()->imageButton());
    settle();
    return answerAlert("相册") ? offline : nullptr;
  }

  // The alert over the root navigation answered with `title`.
  bool answerAlert(const std::string& title) {
    auto alert = std::dynamic_pointer_cast<ui::AlertController>(navigation()->presentedViewController());
    if (!alert) return false;
    for (std::size_t i = 0; i < alert->actions().size(); ++i) {
      if (alert->actions()[i].title != title) continue;
      alert->tapAction(i);
      settle();
      app.advance(2.0);
      app.runUntilIdle();
      return true;
    }
    return false;
  }
};

// The demo parent hands in 李小明's spoken homework (read through before: the service answers it
// graded), then an offline one that asks only for a confirmation. The history's finished list starts
// with the offline one, then the spoken one, under today's day row, and counts both.
TEST_F(DemoHomeworkRoad, HomeworkHandedInLeadsTheFinishedListNewestFirst) {
  // Every item of 102 read and graded, as the spoken road leaves it.
  demo->handle("/001/14/1", [this](const fake::Request& request) {
    auto graded = demo->demoJson("/001/14/1", {{"homeworkId", "306"}});
    if (!graded) return fake::Reply::result(0, "作业不存在");
    (*graded)["data"]["homeworkId"] = request.params.value("homeworkId", "");
    return fake::Reply::json(*graded);
  });
  ASSERT_TRUE(signInFromWelcomeAs("demo", "123456"));
  auto tab = learningTab();
  ASSERT_TRUE(tab);

  ASSERT_TRUE(openFromTab(*tab, "102"));
  auto spoken = topAs<ZQVSpokenHomeworkDetailsViewController>();
  ASSERT_TRUE(spoken);
  ASSERT_TRUE(spoken->bottomButton());
  ASSERT_EQ(spoken->bottomButton()->currentTitle(), "提交作业");
  app.tap(*spoken->bottomButton());
  app.advance(1.0);
  ASSERT_TRUE(answerAlert("提交"));
  ASSERT_EQ(demo->requestsTo("/001/14/4").size(), 1u);
  noticeGone();

  ASSERT_TRUE(openFromTab(*tab, "107"));
  auto offline = topAs<ZQVLineDownHomeWorkDetailsViewController>();
  ASSERT_TRUE(offline);
  ASSERT_TRUE(offline->doneChildButton());
  app.tap(*offline->doneChildButton());
  app.advance(0.5);
  ASSERT_TRUE(answerAlert("完成"));
  ASSERT_EQ(demo->requestsTo("/001/13/4").size(), 1u);

  auto history = historyFrom(*tab);
  ASSERT_TRUE(history);
  const auto& rows = history->finishedCrtl()->dataSource();
  ASSERT_FALSE(rows.empty());
  const auto* today = std::get_if<std::string>(&rows[0]);
  ASSERT_TRUE(today) << "a day row first";
  std::vector<std::string> first;
  for (const auto& row : rows)
    if (auto* homework = std::get_if<HomeWorkPtr>(&row); homework && first.size() < 3) {
      first.push_back((*homework)->homeworkId);
      if (first.size() < 3) EXPECT_EQ(ZQVChildUpHomeWorkModel::dayOf((*homework)->completeTime), *today);
    }
  EXPECT_EQ(first, (std::vector<std::string>{"107", "102", "300"})) << "the last handed in first";
  std::vector<std::string> counts;
  for (const auto& label : history->tabsView()->labelArr()) counts.push_back(label->text());
  EXPECT_NE(std::find(counts.begin(), counts.end(), "已完成作业(14)"), counts.end()) << "12 of the demo's and the two";
  EXPECT_TRUE(app.findByText(ZQVHistoryHomeworkListTableViewCell::dayRowText(*today)));
  shot("finished-newest-first");
}

// A new parent binds the demo parent's 李小明 with his account (绑定孩子): 作业 lists his homework, as
// it does for her, and his own sign-in's 选择家长 lists both his parents, her first.
TEST_F(DemoHomeworkRoad, ANewParentWhoBindsAChildSeesHisHomeworkAndIsAmongHisParents) {
  auto bind = bindFormWithARelation();
  ASSERT_TRUE(bind);
  bindChild(*bind, "xiaoming01");
  auto cards = app.findAllOf<ZQVAddChildSucessPageVIew>();
  ASSERT_EQ(cards.size(), 1u) << "he is in a class";
  closeCard(*cards[0]);
  auto tab = learningTab();
  ASSERT_TRUE(tab);
  std::set<std::string> listed, his;
  for (const auto& row : tab->dataSource())
    if (auto* homework = std::get_if<HomeWorkPtr>(&row)) listed.insert((*homework)->homeworkId);
  const sys::Json file = demo->demoJson("/001/12/1", {{"studentUserId", "30001"}}).value_or(sys::Json::object());
  for (const auto& homework : file.value("data", sys::Json::array())) his.insert(homework.value("homeworkId", ""));
  ASSERT_FALSE(his.empty());
  EXPECT_EQ(listed, his);
  shot("new-parent-homework");

  auto signIn = signOutToSignIn(ZQVTabBarCtrl::synchronizationTabBar());
  ASSERT_TRUE(signIn);
  signIn->tf_Account()->setText("xiaoming01");
  signIn->tf_Secrect()->setText("123456");
  app.tap(*signIn->logBtn());
  settle();
  ASSERT_TRUE(signIn->navigationController());
  auto parents = std::dynamic_pointer_cast<ZQVPatriarchAccountListViewController>(
      signIn->navigationController()->topViewController());
  ASSERT_TRUE(parents) << "选择家长";
  std::vector<std::string> listedParents;
  for (const auto& parent : parents->dataSource()) listedParents.push_back(str(parent->account));
  EXPECT_EQ(listedParents, (std::vector<std::string>{"demo", kNewNumber}));
  EXPECT_EQ(parents->tableview()->numberOfRowsInSection(0), 2);
}

// The demo parent records 李小明's offline homework (背诵乘法口诀并录音) and hands it in, then opens
// it from 历史作业: its details show it handed in, at the time the finished list gives, with the
// recording she sent, which the service serves.
TEST_F(DemoHomeworkRoad, AnOfflineHomeworkHandedInShowsItsAnswerOnItsDetails) {
  test::MediaState media;
  media.useToneInput(440);
  ASSERT_TRUE(signInFromWelcomeAs("demo", "123456"));
  auto tab = learningTab();
  ASSERT_TRUE(tab);
  ASSERT_TRUE(openFromTab(*tab, "106"));
  auto offline = topAs<ZQVLineDownHomeWorkDetailsViewController>();
  ASSERT_TRUE(offline);
  offline->rightItemAction();
  app.advance(0.5);
  auto panel = offline->recordingVoiceView();
  ASSERT_TRUE(panel);
  app.tap(*panel->button());
  app.advance(3.0);
  app.tap(*panel->button());
  app.runUntilIdle();
  app.tap(*panel->saveButton());
  app.runUntilIdle();
  app.advance(1.0);
  ASSERT_EQ(offline->doneChildButton()->currentTitle(), "提交作业");
  app.tap(*offline->doneChildButton());
  app.advance(0.5);
  ASSERT_TRUE(answerAlert("完成"));
  ASSERT_EQ(demo->requestsTo("/001/13/4").size(), 1u);
  const std::string sent = demo->requestsTo("/001/13/4")[0].params["addAttachments"]["audio"][0].value("url", "");
  ASSERT_FALSE(sent.empty());

  auto history = historyFrom(*tab);
  ASSERT_TRUE(history);
  auto finished = history->finishedCrtl();
  const auto& rows = finished->dataSource();
  const int row = rowOf(rows, "106");
  ASSERT_GE(row, 0) << "among the finished";
  const std::string listed = std::get<HomeWorkPtr>(rows[static_cast<std::size_t>(row)])->completeTime;
  finished->tableViewDidSelectRowAtIndexPath(*finished->tableview(), ui::IndexPath::forRow(row, 0));
  settle();
  app.advance(2.0);
  app.runUntilIdle();
  auto details = topAs<ZQVLineDownHomeWorkDetailsViewController>();
  ASSERT_TRUE(details);
  ASSERT_NE(details, offline);
  EXPECT_EQ(details->homeModel()->completeTime, listed) << "finished when it was handed in";
  std::shared_ptr<ZQVLineDownStudentDetailsTableViewCell> answerRow;
  for (int i = 0; i < details->tableview()->numberOfRowsInSection(0) && !answerRow; ++i)
    answerRow = std::dynamic_pointer_cast<ZQVLineDownStudentDetailsTableViewCell>(
        details->tableview()->cellForRowAtIndexPath(ui::IndexPath::forRow(i, 0)));
  ASSERT_TRUE(answerRow) << "the child's answer";
  ASSERT_TRUE(answerRow->playVoiceView());
  EXPECT_FALSE(answerRow->playVoiceView()->isHidden()) << "the recording, not the button to record one";
  ASSERT_TRUE(answerRow->playVoiceView()->recordingVoiceModel());
  EXPECT_EQ(answerRow->playVoiceView()->recordingVoiceModel()->url, sent);
  shot("offline-handed-in-details");

  // What she sent is what the service serves there.
  const auto uploads = demo->requestsTo("/001/13/2");
  ASSERT_EQ(uploads.size(), 1u);
  ASSERT_TRUE(uploads[0].file("file"));
  std::optional<net::HttpResponse> served;
  net::HttpEngine engine;
  auto fetch = engine.operationWithURL(sent);
  fetch->onCompletion = [&](const net::HttpResponse& r) { served = r; };
  engine.enqueue(fetch);
  app.runUntilIdle();
  ASSERT_TRUE(served);
  EXPECT_EQ(served->status, 200);
  EXPECT_EQ(served->body, uploads[0].file("file")->bytes);
}

// 李小明's 同步练习 (101) is due two hours after the demo service started: its details show the time
// left. The app stays open three hours; she pulls 作业's list down, and it no longer lists the
// homework: 历史作业's 过期未完成 does, and its details there show its deadline passed, as the
// service's time has passed it.
TEST_F(DemoHomeworkRoad, AHomeworksDeadlinePassesWhileTheAppRuns) {
  ASSERT_TRUE(signInFromWelcomeAs("demo", "123456"));
  auto tab = learningTab();
  ASSERT_TRUE(tab);
  // The status of 101's details, opened from the tab and closed again.
  auto status = [&]() -> std::string {
    if (!openFromTab(*tab, "101")) return "(no row of 101)";
    auto details = topAs<ZQVHomeworkDetailsViewController>();
    const bool shown = details && details->headView() && details->headView()->statusLabel();
    const std::string text = shown ? details->headView()->statusLabel()->text() : "(no details)";
    navigation()->popToRootViewControllerAnimated(false);
    settle();
    return text;
  };
  const std::string before = status();
  EXPECT_EQ(before.rfind("剩余", 0), 0u) << before;
  app.advance(3 * 3600.0);
  const std::size_t asked = demo->requestsTo("/001/12/1").size();
  pullDown(*tab->tableview());
  app.advance(1.0);
  app.runUntilIdle();
  ASSERT_GT(demo->requestsTo("/001/12/1").size(), asked) << "the pull asks for the list again";
  EXPECT_EQ(rowOf(tab->dataSource(), "101"), -1) << "no longer among today's unfinished";
  auto history = historyFrom(*tab);
  ASSERT_TRUE(history);
  history->isClickItem(1, "");
  settle();
  app.advance(1.0);
  app.runUntilIdle();
  auto expired = history->outTimeCrtl();
  ASSERT_TRUE(expired);
  const int row = rowOf(expired->dataSource(), "101");
  ASSERT_GE(row, 0) << "among the out of time";
  expired->tableViewDidSelectRowAtIndexPath(*expired->tableview(), ui::IndexPath::forRow(row, 0));
  settle();
  app.advance(1.0);
  app.runUntilIdle();
  auto details = topAs<ZQVHomeworkDetailsViewController>();
  ASSERT_TRUE(details && details->headView() && details->headView()->statusLabel());
  EXPECT_EQ(details->headView()->statusLabel()->text(), "已结束");
}

// The demo parent hands in 拍下练习册第12页的答案 with two album pictures: its row in 历史作业 shows the
// first of them, as the demo's own finished picture homework shows its picture.
TEST_F(DemoHomeworkRoad, APictureHomeworkHandedInShowsItsPictureInTheHistory) {
  albumWith({ui::Size{750, 1334}, ui::Size{200, 150}});
  ASSERT_TRUE(signInFromWelcomeAs("demo", "123456"));
  auto tab = learningTab();
  ASSERT_TRUE(tab);
  auto offline = picturesOn103(*tab);
  ASSERT_TRUE(offline);
  ASSERT_EQ(offline->doneChildButton()->currentTitle(), "提交作业");
  app.tap(*offline->doneChildButton());
  app.advance(0.5);
  ASSERT_TRUE(answerAlert("完成"));
  const auto handIns = demo->requestsTo("/001/13/4");
  ASSERT_EQ(handIns.size(), 1u);
  const sys::Json sent = handIns[0].params["addAttachments"].value("imageArray", sys::Json::array());
  ASSERT_EQ(sent.size(), 2u);

  auto history = historyFrom(*tab);
  ASSERT_TRUE(history);
  auto finished = history->finishedCrtl();
  const auto& rows = finished->dataSource();
  const int row = rowOf(rows, "103");
  ASSERT_GE(row, 0) << "among the finished";
  auto cell = std::dynamic_pointer_cast<ZQVHistoryHomeworkListTableViewCell>(
      finished->tableview()->cellForRowAtIndexPath(ui::IndexPath::forRow(row, 0)));
  ASSERT_TRUE(cell);
  EXPECT_FALSE(cell->studentAttIconImageView()->isHidden()) << "its picture";
  const auto& homework = std::get<HomeWorkPtr>(rows[static_cast<std::size_t>(row)]);
  ASSERT_TRUE(homework->studentAttach && homework->studentAttach->image && !homework->studentAttach->image->empty());
  EXPECT_EQ(homework->studentAttach->image->front()->urlThumb, sent[0].get<std::string>()) << "the first sent";
  shot("history-handed-in-picture");
}

// The demo parent adds three album pictures of different sizes to 拍下练习册第12页的答案 and opens the
// first: a swipe past half a page turns one page each way, from the first to the last and back,
// the title naming the page, and each picture rests fitted to its page, whole and centred.
TEST_F(DemoHomeworkRoad, AnswerPicturesPageOneSwipeAtATime) {
  albumWith({ui::Size{750, 1334}, ui::Size{1200, 800}, ui::Size{200, 150}});
  ASSERT_TRUE(signInFromWelcomeAs("demo", "123456"));
  auto tab = learningTab();
  ASSERT_TRUE(tab);
  auto offline = picturesOn103(*tab);
  ASSERT_TRUE(offline);
  const auto& tiles = answerRowOf(*offline)->thumbnailViews()->thumbnailViews();
  ASSERT_EQ(tiles.size(), 3u);
  app.tap(*tiles[0]->imageButton());
  settle();
  auto browser = topAs<ZQVImageBrowserViewController>();
  ASSERT_TRUE(browser && browser->nTitle());
  EXPECT_EQ(browser->nTitle()->text(), "1/3");

  auto pages = browser->imagesView()->imagesScrollView();
  const ui::Rect on = test::UiEnvironment::frameInWindow(*browser->imagesView());
  const double from = on.minX() + on.width() * 0.8, to = on.minX() + on.width() * 0.2;
  struct Swipe {
    bool back;
    double seconds;  // slow or quick
    const char* title;
  };
  const Swipe swipes[] = {{false, 0.6, "2/3"}, {false, 0.15, "3/3"}, {true, 0.6, "2/3"}, {true, 0.15, "1/3"}};
  for (const auto& swipe : swipes) {
    SCOPED_TRACE(std::string("to ") + swipe.title);
    app.swipe({swipe.back ? to : from, on.midY()}, {swipe.back ? from : to, on.midY()}, swipe.seconds, 8);
    app.advance(2.0);
    app.runUntilIdle();
    EXPECT_EQ(browser->nTitle()->text(), swipe.title);
    const long item = browser->imagesView()->item();
    EXPECT_EQ(pages->contentOffset(), (ui::Point{double(item) * pages->bounds().width(), 0}));
    auto page = browser->imagesView()->currentPage();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->zoomScale(), page->zScale());
    EXPECT_EQ(page->contentOffset(), (ui::Point{0, 0}));
    const ui::Rect shown = page->showImage()->frame();
    EXPECT_LE(shown.width(), page->bounds().width()) << "the whole picture";
    EXPECT_LE(shown.height(), page->bounds().height());
    EXPECT_NEAR(shown.midX(), page->bounds().width() / 2, 1) << "centred";
    EXPECT_NEAR(shown.midY(), page->bounds().height() / 2, 1);
  }

  // Zoomed in by a double tap, the first picture pans to its side under a long swipe; the next
  // swipe that way turns the page, and the picture is fitted again once it is a neighbour.
  auto first = browser->imagesView()->currentPage();
  app.doubleTapAt({on.midX(), on.midY()});
  settle();
  ASSERT_GT(first->zoomScale(), first->zScale());
  const auto longSwipe = [&] {
    app.swipe({on.minX() + on.width() * 0.95, on.midY()}, {on.minX() + on.width() * 0.05, on.midY()}, 0.6, 10);
    app.advance(2.0);
    app.runUntilIdle();
  };
  longSwipe();
  EXPECT_EQ(browser->nTitle()->text(), "1/3") << "the picture pans";
  EXPECT_EQ(first->contentOffset().x, first->maximumContentOffset().x) << "to its right side";
  longSwipe();
  EXPECT_EQ(browser->nTitle()->text(), "2/3") << "then the page turns";
  EXPECT_EQ(first->zoomScale(), first->zScale());
  EXPECT_EQ(first->contentOffset(), (ui::Point{0, 0}));

  // Zoomed in, the second picture flicked towards its side rests there at once, so a flick that
  // way half a second later turns the page instead of nudging the picture its last few points.
  auto second = browser->imagesView()->currentPage();
  app.doubleTapAt({on.midX(), on.midY()});
  settle();
  ASSERT_GT(second->zoomScale(), second->zScale());
  const auto flick = [&] {
    app.swipe({on.minX() + on.width() * 0.6, on.midY()}, {on.minX() + on.width() * 0.3, on.midY()}, 0.1, 5);
    app.advance(0.5);
  };
  flick();
  EXPECT_EQ(browser->nTitle()->text(), "2/3") << "the picture pans";
  EXPECT_EQ(second->contentOffset().x, second->maximumContentOffset().x) << "to its right side";
  flick();
  app.advance(1.5);
  app.runUntilIdle();
  EXPECT_EQ(browser->nTitle()->text(), "3/3") << "then the page turns";
}

// 班级通知 and the other notice lists: a tap on the head picture of each who sent a notice (张老师,
// 赵老师, 校办老师, an applicant) opens their card under the name the notice gives them, never
// 网络异常稍后重试.
TEST_F(DemoServiceRoads, ANoticeSendersHeadPictureOpensTheirCard) {
  ASSERT_TRUE(signInFromWelcomeAs("demo", "123456"));
  auto tabBar = ZQVTabBarCtrl::synchronizationTabBar();
  ASSERT_TRUE(tabBar);
  tabBar->selectHomeSchoolViewCtrl();
  settle();
  auto chats = homeSchoolChatList();
  ASSERT_TRUE(chats);
  std::vector<std::string> senders;
  // The lists of notices with their senders' head pictures.
  for (const int kind : {ZQVChatListModel::kClassNotice, ZQVChatListModel::kAllSchool, ZQVChatListModel::kSystemNotice,
                         ZQVChatListModel::kApplyClass}) {
    SCOPED_TRACE(kind);
    int listRow = -1;
    for (std::size_t i = 0; i < chats->dataSource().size(); ++i)
      if (ChatListViewController::dataSourceTypeWithDataSource(chats->dataSource()[i]) == kind) listRow = static_cast<int>(i);
    if (listRow < 0) continue;
    chats->tableViewDidSelectRowAtIndexPath(*chats->tableview(), ui::IndexPath::forRow(listRow, 0));
    settle();
    app.advance(2.0);
    app.runUntilIdle();
    auto notices = topAs<ZQVNotificationListViewController>();
    for (std::size_t i = 0; notices && i < notices->dataSource().size(); ++i) {
      const auto notice = notices->dataSource()[i];
      if (std::find(senders.begin(), senders.end(), notice->sendUserId) != senders.end()) continue;
      senders.push_back(notice->sendUserId);
      SCOPED_TRACE(notice->sendUserId + " " + notice->sendRealName);
      const auto path = ui::IndexPath::forRow(static_cast<int>(i), 0);
      notices->tableview()->scrollToRowAtIndexPath(path, ui::TableViewScrollPosition::Middle, false);
      settle();
      auto row = std::dynamic_pointer_cast<ZQVNoificationReceiveTableViewCell>(notices->tableview()->cellForRowAtIndexPath(path));
      ASSERT_TRUE(row);
      app.tap(*row->avatarButton());
      settle();
      EXPECT_FALSE(app.findByText("网络异常稍后重试"));
      auto card = topAs<ZQVContactCardViewController>();
      ASSERT_TRUE(card) << "the sender's card";
      // Named as the notice names them: 张老师 is a 张.
      EXPECT_EQ(card->personModel()->realName.substr(0, 3), notice->sendRealName.substr(0, 3));
      if (notice->sendUserId == "10001") shot("notice-sender-card");
      navigation()->popToViewController(notices, false);
      settle();
      noticeGone();
    }
    navigation()->popToRootViewControllerAnimated(false);
    settle();
  }
  for (const char* sender : {"10001", "10002", "10009"})
    EXPECT_NE(std::find(senders.begin(), senders.end(), sender), senders.end()) << sender << "'s notice is listed";
}

}  // namespace
