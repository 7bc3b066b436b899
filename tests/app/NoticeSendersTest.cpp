// A class notice and a group bulletin published in the app while the parent signs out, or signs
// out and another parent signs in, before the publish is done: the author's copy is filed under
// the author, never under whoever is signed in when the reply comes.

#include "ShellFixture.h"
#include "support/core/Patience.h"
#include "accounts/ZQVClassInfoModel.h"
#include "app/ZQVTabBarCtrl.h"
#include "groups/ZQVChatGroupModel.h"
#include "groups/ZQVChatManager.h"
#include "kits/ChatHub.h"
#include "notices/NoticeUser.h"
#include "notices/ZQVGroupNoticeModel.h"
#include "notices/ZQVNotificationModel.h"
#include "notices/ZQVOperationGroupNotice.h"
#include "notices/ZQVOperationNotificatio.h"
#include "notices/screens/ZQVHomeSchoolViewController.h"
#include "notices/screens/ZQVSendGroupNoticeViewController.h"
#include "notices/screens/ZQVSendNotificationViewController.h"
#include "server/ServerHooks.h"
#include "sys/Json.h"
#include "ui/NavigationController.h"
#include "ui/TextField.h"
#include "ui/TextView.h"

namespace {

using sys::Json;

struct UserChange {
  const char* name;
  bool anotherParent;
};
const UserChange kUserChanges[] = {{"signed out", false}, {"another parent signed in", true}};

class NoticeSenders : public ShellFixture {
 protected:
  void SetUp() override {
    tabBar = settledMainScreen(navigation);
    ASSERT_TRUE(tabBar);
    ASSERT_TRUE(navigation);
  }
  // The parent signs out through the app; then, when told, another parent's sign-in succeeds.
  void changeUser(const UserChange& change) {
    app.delegate->logOutMethod();
    if (change.anotherParent) {
      app.storeSignIn(test::AppEnvironment::parent("20002"));
      ZQVUserInformation::userInformationSucceed({{"result", 1}, {"msg", ""}, {"data", test::AppEnvironment::parent("20002")}});
    }
  }
  std::shared_ptr<ZQVTabBarCtrl> tabBar;
  std::shared_ptr<ui::NavigationController> navigation;
};

TEST_F(NoticeSenders, AClassNoticeAcceptedAfterTheUserChangedIsTheAuthors) {
  for (const auto& change : kUserChanges) {
    SCOPED_TRACE(change.name);
    if (!signedInUserId() || *signedInUserId() != "20001") {
      app.delegate->logOutMethod();
      ZQVUserInformation::userInformationSucceed({{"result", 1}, {"msg", ""}, {"data", test::AppEnvironment::parent()}});
    }
    app.service.reply("/02/1/0", fake::Reply::result(1, ""));
    auto composer = std::make_shared<ZQVSendNotificationViewController>();
    navigation->pushViewController(composer, false);
    app.advance(0.5);
    composer->view();  // loaded also when the sign-out took the navigation off the screen
    auto chosen = std::make_shared<ZQVClassInfoModel>();
    chosen->classId = "7001";
    chosen->className = "3班";
    composer->chooseClass({chosen});
    composer->noftTitleField()->setText("家长会");
    composer->tv()->setText(change.name);
    composer->rightItemAction();
    ASSERT_TRUE(composer->isSend());

    changeUser(change);  // before the reply is taken
    app.runUntilIdle();
    app.advance(1.0);
    EXPECT_FALSE(composer->isSend());
    EXPECT_TRUE(ZQVOperationNotificatio::getSendArrayStartItem(0).empty()) << "nothing for the user signed in now";
    NoticeUser::Scope author("20001");
    const auto rows = ZQVOperationNotificatio::getSendArrayStartItem(0);
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows[0]->content, change.name);
    EXPECT_EQ(rows[0]->status, "1") << "accepted";
  }
}

TEST_F(NoticeSenders, AGroupBulletinSentWhileTheUserChangesIsKeptForItsAuthor) {
  app.hub->putGroup({"g1", "三年级二班", "20001", {"20001", "20009"}, true});
  app.advance(0.1);
  auto group = std::make_shared<ZQVChatGroupModel>(ZQVChatGroupModel{"三年级二班", "g1", "101"});
  group->isMaster = true;
  for (const auto& change : kUserChanges) {
    SCOPED_TRACE(change.name);
    if (!signedInUserId() || *signedInUserId() != "20001") {
      app.delegate->logOutMethod();
      ZQVUserInformation::userInformationSucceed({{"result", 1}, {"msg", ""}, {"data", test::AppEnvironment::parent()}});
      app.delegate->imKitLogin();
      app.advance(5.0);
      app.runUntilIdle();
    }
    ZQVChatManager::sharedInstance()->setGroupInfo({group});
    auto composer = std::make_shared<ZQVSendGroupNoticeViewController>();
    navigation->pushViewController(composer, false);
    app.advance(0.5);
    composer->view();  // loaded also when the sign-out took the navigation off the screen
    composer->chooseGroupObjects({group});
    composer->noftTitleField()->setText("家长会");
    composer->tv()->setText(change.name);

    // The command waits at the messaging service until the user has changed.
    app.hub->setSendPolicy(kits::ChatHub::SendPolicy::Hold);
    composer->rightItemAction();
    test::waitFor([&] { return !app.hub->pendingSends().empty(); });
    ASSERT_EQ(app.hub->pendingSends().size(), 1u);
    changeUser(change);
    app.hub->settleAllSends();
    app.hub->setSendPolicy(kits::ChatHub::SendPolicy::Deliver);
    app.runUntilIdle();
    app.advance(1.0);

    EXPECT_TRUE(ZQVOperationGroupNotice::getReceiveNotificatioDBItem(0).empty()) << "nothing for the user signed in now";
    NoticeUser::Scope author("20001");
    const auto kept = ZQVOperationGroupNotice::getReceiveNotificatioDBItem(0);
    ASSERT_FALSE(kept.empty());
    EXPECT_EQ(kept[0]->content, change.name);
    EXPECT_EQ(kept[0]->groupNames, "三年级二班");
  }
}

}  // namespace
