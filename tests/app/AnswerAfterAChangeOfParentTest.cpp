// A change a parent saves is answered only after that parent went back, signed out, and another
// parent signed in on the phone: the answer belongs to the parent who asked, and nothing of it goes
// into the data of the parent signed in when it comes.
#include <memory>
#include <string>

#include "ShellFixture.h"
#include "accounts/screens/ZQVUserInformationViewController.h"
#include "classes/ZQVSettingPhaseOfStudyingViewController.h"
#include "app/ZQVTabBarCtrl.h"
#include "groups/ZQVChatAddFriendDB.h"
#include "groups/ZQVChatGroupListDB.h"
#include "groups/ZQVChatGroupMemberDB.h"
#include "groups/ZQVChatGroupMembersModel.h"
#include "groups/ZQVChatGroupModel.h"
#include "groups/ZQVChatManager.h"
#include "groups/screens/ZQVChatGroupDetailViewController.h"
#include "groups/screens/ZQVModifyGroupNameViewController.h"
#include "messaging/ChatViewController.h"
#include "notices/screens/ZQVHomeSchoolViewController.h"
#include "server/ServerHooks.h"
#include "server/ZQVUserDefaults.h"
#include "settings/ZQVSettingTableViewController.h"
#include "sys/Json.h"
#include "ui/NavigationController.h"
#include "ui/TableView.h"
#include "ui/TextField.h"

namespace {

using sys::Json;

const Json kFamilyGroup = {{"groupId", "3002"}, {"imGroupId", "90002"}, {"groupName", "王家群"}, {"groupType", "9"},
                           {"userCount", "3"},  {"isMaster", "0"},      {"managers", {"20001"}}};

class AnswerAfterAChangeOfParent : public ShellFixture {
 protected:
  void SetUp() override {
    tabBar = settledMainScreen(navigation);
    ASSERT_TRUE(tabBar);
    ASSERT_TRUE(navigation);
  }
  void settle() {
    app.advance(1.0);
    app.runUntilIdle();
  }
  // The signed-in parent's tables hold the family group, the parent a manager of it.
  static void storeTheFamilyGroup() {
    ZQVChatGroupListDB::insertOrUpdateGroups({ZQVChatGroupModel::initNSDictionary(kFamilyGroup)});
    auto own = std::make_shared<ZQVChatGroupMember>();
    own->userId = signedInUserId().value_or("");
    own->groupId = "3002";
    own->groupNickName = "王芳";
    own->isManager = own->userId == "20001";
    ZQVChatGroupMemberDB::insertOrUpdateGroupMembers({own}, "3002");
    ZQVChatManager::sharedInstance()->setGroupInfo(ZQVChatGroupListDB::loadAllGroups());
  }
  // Back to the first screen, signed out through the app, and the other parent signed in, whose
  // tables hold the family group too.
  void changeParent() {
    navigation->popToRootViewControllerAnimated(false);
    app.delegate->logOutMethod();
    app.storeSignIn(test::AppEnvironment::parent("20002"));
    ZQVUserInformation::userInformationSucceed({{"result", 1}, {"msg", ""}, {"data", test::AppEnvironment::parent("20002")}});
    ZQVUserDefaults::setIsLogin(true);
    storeTheFamilyGroup();
  }
  // The family group's chat, then its details from the chat's right item.
  std::shared_ptr<ZQVChatGroupDetailViewController> openTheGroupsDetails() {
    app.service.reply("/05/1", Json{{"result", "1"}, {"msg", ""}, {"data", Json::array({kFamilyGroup})}});
    app.service.reply("/05/14", Json{{"result", "1"},
                                     {"msg", ""},
                                     {"data", {{"userId", "20001"}, {"groupNickName", "王芳"}, {"isManager", "1"}}}});
    auto chat = ChatViewController::initWithChatter("90002", true, "王家群");
    navigation->pushViewController(chat, false);
    settle();
    chat->showRoomContactWithGroup();
    settle();
    return std::dynamic_pointer_cast<ZQVChatGroupDetailViewController>(navigation->topViewController());
  }

  std::shared_ptr<ZQVTabBarCtrl> tabBar;
  std::shared_ptr<ui::NavigationController> navigation;
};

// 群资料 → 群名称 → 保存: the new name is the first parent's; the second parent's group keeps its
// name.
TEST_F(AnswerAfterAChangeOfParent, AGroupsNewNameStaysOutOfTheNextParentsGroups) {
  storeTheFamilyGroup();
  auto details = openTheGroupsDetails();
  ASSERT_TRUE(details);
  details->tableViewDidSelectRowAtIndexPath(*details->tableview(), {0, 0});
  settle();
  auto editor = std::dynamic_pointer_cast<ZQVModifyGroupNameViewController>(navigation->topViewController());
  ASSERT_TRUE(editor);
  details.reset();
  bool changed = false;
  app.service.handle("/05/16", [&](const fake::Request&) {
    EXPECT_TRUE(onTheMainLoopBeforeTheReply([&] {
      changeParent();
      changed = true;
    })) << "the step ran on the main loop before the reply";
    return fake::Reply::result(1, "");
  });
  editor->nameField()->setText("小芳妈妈");
  editor->rightItemAction();
  editor.reset();
  settle();
  ASSERT_TRUE(changed);
  ASSERT_EQ(app.requestsTo("/05/16").size(), 1u);
  EXPECT_EQ(app.requestsTo("/05/16")[0].params["userId"], "20001");
  ASSERT_EQ(signedInUserId(), "20002");
  auto group = ZQVChatGroupListDB::loadGroupWithGroupID("3002");
  ASSERT_TRUE(group);
  EXPECT_EQ(group->groupName, "王家群");
  ASSERT_TRUE(ZQVChatManager::sharedInstance()->getGroupWithGroupID("3002"));
  EXPECT_EQ(ZQVChatManager::sharedInstance()->getGroupWithGroupID("3002")->groupName, "王家群");
}

// 我的资料 (from the drawer) → 学段, a teacher's new stage picked; the service answers after that
// teacher signed out and another teacher signed in: the stage is the first teacher's, and the
// second keeps theirs.
TEST_F(AnswerAfterAChangeOfParent, ANewSchoolStageStaysOutOfTheNextParentsRecord) {
  auto teacher = [](const std::string& id) {
    Json user = test::AppEnvironment::parent(id);
    user["userType"] = "T";
    user["schoolStage"] = "1";
    return user;
  };
  ZQVUserInformation::userInformationSucceed({{"result", 1}, {"msg", ""}, {"data", teacher("20001")}});
  app.service.reply("/03/13", Json{{"result", "1"}, {"msg", ""}, {"data", {{"1", "小学"}, {"2", "初中"}, {"3", "高中"}}}});
  ZQVSettingTableViewController::addSettingTableVIewController();
  settle();
  auto drawer = ZQVSettingTableViewController::instance();
  ASSERT_TRUE(drawer);
  drawer->userViewClick();
  settle();
  auto profile = std::dynamic_pointer_cast<ZQVUserInformationViewController>(navigation->topViewController());
  ASSERT_TRUE(profile);
  ASSERT_EQ(profile->dataSource().size(), 3u);
  profile->tableview()->tapRowAtIndexPath({0, 2});
  settle();
  auto chooser = std::dynamic_pointer_cast<ZQVSettingPhaseOfStudyingViewController>(navigation->topViewController());
  ASSERT_TRUE(chooser);
  ASSERT_EQ(chooser->dataSource().size(), 3u);
  profile.reset();

  bool changed = false;
  app.service.handle("/03/12", [&](const fake::Request&) {
    EXPECT_TRUE(onTheMainLoopBeforeTheReply([&] {
      app.delegate->logOutMethod();
      app.storeSignIn(teacher("20002"));
      ZQVUserInformation::userInformationSucceed({{"result", 1}, {"msg", ""}, {"data", teacher("20002")}});
      ZQVUserDefaults::setIsLogin(true);
      changed = true;
    })) << "the step ran on the main loop before the reply";
    return fake::Reply::result(1, "");
  });
  chooser->tableview()->tapRowAtIndexPath({0, 2});
  chooser.reset();
  settle();
  ASSERT_TRUE(changed);
  ASSERT_EQ(app.requestsTo("/03/12").size(), 1u);
  EXPECT_EQ(app.requestsTo("/03/12")[0].params, (Json{{"userId", "20001"}, {"schoolStage", "3"}}));
  ASSERT_EQ(signedInUserId(), "20002");
  EXPECT_EQ(str(ZQVUserInformation::loginUser()->schoolStage), "1");
}

// A friend request reaches the first parent's kit, and the requester's record ("/04/1") comes after
// that parent signed out and another signed in, who had swiped 新朋友 off: the request is the first
// parent's, and stays out of the second's new friends, whose row stays off. Signed in again, the
// first parent finds her own row as she left it.
TEST_F(AnswerAfterAChangeOfParent, AFriendRequestStaysOutOfTheNextParentsNewFriends) {
  ZQVUserDefaults::setAddFriendChatListHide(true);  // the first parent's row swiped off too
  app.hub->registerAccount("20015", "pw-20015");
  bool changed = false;
  app.service.handle("/04/1", [&](const fake::Request& request) {
    EXPECT_TRUE(onTheMainLoopBeforeTheReply([&] {
      if (changed) return;
      changeParent();
      ZQVUserDefaults::setAddFriendChatListHide(true);
      changed = true;
    })) << "the step ran on the main loop before the reply";
    return fake::Reply::result(1, "", {{"userId", request.params.value("userId", "")}, {"realName", "赵爸爸"},
                                       {"userType", "G"}, {"isImUser", "1"}});
  });
  EXPECT_FALSE(app.hub->requestBuddy("20015", "20001", "我是赵爸爸"));
  settle();
  settle();
  ASSERT_TRUE(changed);
  ASSERT_EQ(signedInUserId(), "20002");
  EXPECT_FALSE(ZQVChatAddFriendDB::loadGroupWithPersonID("20015")) << "not the second parent's request";
  EXPECT_TRUE(ZQVUserDefaults::getAddFriendChatListHide()) << "her row stays off";

  app.delegate->logOutMethod();
  app.storeSignIn(test::AppEnvironment::parent("20001"));
  ZQVUserInformation::userInformationSucceed({{"result", 1}, {"msg", ""}, {"data", test::AppEnvironment::parent("20001")}});
  ZQVUserDefaults::setIsLogin(true);
  ASSERT_EQ(signedInUserId(), "20001");
  EXPECT_TRUE(ZQVUserDefaults::getAddFriendChatListHide()) << "the first parent's own flag, as she left it";
}

}  // namespace
