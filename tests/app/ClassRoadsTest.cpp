#include <cmath>
#include <filesystem>

#include "ShellFixture.h"
#include "accounts/ZQVClassInfoModel.h"
#include "accounts/ZQVUserInfoModel.h"
#include "app/ZQVSocial.h"
#include "classes/ZQVClassDetailsViewController.h"
#include "classes/apply/ZQVApplyClassInfoViewController.h"
#include "classes/apply/ZQVApplyClassListViewController.h"
#include "foundation/ZQVCustomExtra.h"
#include "groups/ZQVChatGroupModel.h"
#include "groups/ZQVChatManager.h"
#include "messaging/MessageTimes.h"
#include "notices/ZQVNotificationModel.h"
#include "notices/ZQVOperationNotificatio.h"
#include "server/ZQVCacheTime.h"
#include "sys/Json.h"
#include "sys/MainLoop.h"
#include "ui/Pasteboard.h"
#include "ui/TableView.h"

namespace {

using sys::Json;
using Op = ZQVOperationNotificatio;

// The demo parent's two roads into the class screens: the class applications of the home-school
// tab, and a class group's details.
class ClassRoads : public ShellFixture {
 protected:
  static Json application(const std::string& id, const std::string& name, double minutesAgo) {
    return {{"noticeId", id},
            {"noticeType", "7"},
            {"sendUserId", "t" + id},
            {"sendRealName", name},
            {"sendAvatar", ""},
            {"content", "申请加入3班"},
            {"sendTime", ZQVCustomExtra::getFirstRunTimeDate(sys::now() - minutesAgo * 60)},
            {"classes", Json::array({{{"classId", "7001"}, {"className", "3班"}}})}};
  }
  void shot(const std::string& name) {
    const auto path = std::filesystem::current_path() / "screenshots" / "app" / (name + ".png");
    std::filesystem::create_directories(path.parent_path());
    EXPECT_TRUE(app.screenshot(path));
  }
};

// The pull of the launch stores three applications; the list shows them newest first and marks
// them read; a row opens "班级审核" with the time as the conversation list writes it; going back
// tells the conversation list, and the home-school count has dropped by three.
TEST_F(ClassRoads, ClassApplicationsAreListedOpenedAndCountedDown) {
  app.service.reply("/02/5/0", fake::Reply::result(1, "", Json::array({application("801", "陈", 30),
                                                                         application("802", "刘", 20),
                                                                         application("803", "赵", 10)})));
  auto tabBar = mainScreen();
  ASSERT_TRUE(tabBar);
  ASSERT_EQ(Op::countApplyClassReceiveSession(), 3);
  const int before = ZQVTabBarCtrl::noticeUnreadCount();
  tabBar->selectHomeSchoolViewCtrl();
  app.runUntilIdle();

  // What the conversation list's class-application row does.
  auto list = std::make_shared<ZQVApplyClassListViewController>();
  list->setBackTitle("vavo");
  app.delegate->rootNaviController()->pushViewController(list, true);
  app.advance(0.5);
  ASSERT_EQ(top(), list);
  EXPECT_TRUE(app.findByText("审核通知"));
  ASSERT_EQ(list->dataSource().size(), 3u);
  EXPECT_EQ(list->dataSource().front()->notieId, "803");
  for (const char* name : {"陈老师", "刘老师", "赵老师"}) EXPECT_TRUE(app.findByText(name)) << name;
  EXPECT_EQ(app.findAllByText("同意").size(), 3u) << "undecided: every row offers the button";
  EXPECT_EQ(Op::countApplyClassReceiveSession(), 0);
  shot("class_applications");

  auto row = list->tableview()->cellForRowAtIndexPath(ui::IndexPath::forRow(0, 0));
  ASSERT_TRUE(row);
  app.tap(*std::dynamic_pointer_cast<ZQVApplyClassTableViewCell>(row)->nameLabel());
  app.advance(0.5);
  auto info = topAs<ZQVApplyClassInfoViewController>();
  ASSERT_TRUE(info);
  EXPECT_TRUE(app.findByText("班级审核"));
  const auto sent = ZQVCacheTime::dateFromString(info->notificationModel()->sendTime);
  ASSERT_TRUE(sent);
  EXPECT_EQ(info->timeLabel()->text(),
            formattedListTimeFromTimeInterval(static_cast<std::int64_t>(std::llround(*sent * 1000))));
  EXPECT_FALSE(info->timeLabel()->text().empty());
  shot("class_application");

  info->leftBackNavBar();
  app.advance(0.5);
  ASSERT_EQ(top(), list);
  app.clearPosted();
  list->leftBackNavBar();
  app.advance(0.5);
  EXPECT_EQ(top(), tabBar);
  EXPECT_EQ(app.postedMatching("RefreshWithChatListExchanged").size(), 1u);
  EXPECT_EQ(ZQVTabBarCtrl::noticeUnreadCount(), before - 3);
}

// The launch fetches the parent's groups; a class group leads to its class's details (the chat's
// group item) with its code and group rows; an ordinary group has no class.
TEST_F(ClassRoads, AClassGroupOpensItsClassDetails) {
  app.service.reply("/05/0", fake::Reply::result(1, "", Json::array({
      {{"groupId", "3001"}, {"imGroupId", "90001"}, {"classId", "7001"}, {"groupName", "3班家长群"},
       {"groupType", "1"}, {"userCount", "5"}},
      {{"groupId", "3002"}, {"imGroupId", "90002"}, {"groupName", "王家亲友群"}, {"groupType", "9"}}})));
  // The child's class as the sign-in reply gives it.
  Json parent = test::AppEnvironment::parent();
  auto& classRecord = parent["genearChilds"][0]["classes"][0];
  classRecord["classCode"] = "C7001";
  classRecord["imGroupId"] = "90001";
  classRecord["classStuCount"] = "42";
  classRecord["clsAppInstalledCount"] = "35";
  app.storeSignIn(parent);
  ZQVUserDefaults::setIsLogin(true);
  launchAndWait();
  ASSERT_TRUE(ZQVTabBarCtrl::synchronizationTabBar());
  ASSERT_FALSE(app.requestsTo("/05/0").empty());
  auto group = ZQVChatManager::sharedInstance()->getGroupWithIMGroupID("90001");
  ASSERT_TRUE(group);
  EXPECT_EQ(group->groupType, "1");
  auto ordinary = ZQVChatManager::sharedInstance()->getGroupWithIMGroupID("90002");
  ASSERT_TRUE(ordinary);
  EXPECT_TRUE(ordinary->classId.empty()) << "no class: no details item";

  // What the chat's group item does.
  auto user = ZQVUserInformation::loginUser();
  ASSERT_TRUE(user);
  auto classInfo = user->genearClassOfClassID(group->classId);
  ASSERT_TRUE(classInfo);
  auto details = std::make_shared<ZQVClassDetailsViewController>();
  details->setBackTitle(group->groupName);
  details->setClassInfoModel(*classInfo);
  app.delegate->rootNaviController()->pushViewController(details, true);
  app.advance(0.5);
  ASSERT_EQ(top(), details);
  for (const char* text : {"班级详情", "3班", "分享班级编号", "清空班级群聊记录", "班级群消息免打扰"}) {
    EXPECT_TRUE(app.findByText(text)) << text;
  }
  EXPECT_EQ(details->shareLink(), ZQVSocial::serverLink() + "/home/share/shareClass?classCode=C7001&userId=20001");
  shot("class_details");

  app.tap(*app.findByText("分享班级编号"));
  app.runUntilIdle();
  ASSERT_TRUE(app.findByText("复制编号"));
  shot("class_share");
  app.tap(*app.findByText("复制编号"));
  EXPECT_EQ(ui::Pasteboard::generalPasteboard().string(), std::optional<std::string>("C7001"));
}

}  // namespace
