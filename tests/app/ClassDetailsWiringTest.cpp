#include <gtest/gtest.h>

#include "app/ZQVSocial.h"
#include "classes/ClassesHooks.h"
#include "classes/ZQVClassDetailsViewController.h"
#include "kits/ShareKit.h"
#include "support/app/AppEnvironment.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"

namespace {

// The launch tells the class screens who is signed in and hands them the app's share wrapper: a
// class code shared from the class details reaches the share kit with the parent's name.
TEST(ClassDetailsWiring, ASignedInParentSharesAClassCodeThroughTheAppsShareWrapper) {
  test::AppEnvironment app;
  auto shareKit = std::make_shared<kits::LocalShareKit>();
  kits::ShareKit::setShared(shareKit);
  app.storeSignIn(test::AppEnvironment::parent());
  app.launch();
  app.advance(0.1);
  app.runUntilIdle();
  EXPECT_EQ(classesLoginUserId(), "20001");
  EXPECT_EQ(classesLoginRealName(), "王芳");
  ASSERT_TRUE(classesHooks().webLink);
  EXPECT_EQ(classesHooks().webLink(), ZQVSocial::serverLink());

  ZQVClassInfoModel info;
  info.classId = "c7";
  info.className = "一年级2班";
  info.classCode = "K100";
  auto screen = std::make_shared<ZQVClassDetailsViewController>();
  screen->setClassInfoModel(info);
  auto navigation = std::make_shared<ui::NavigationController>(screen);
  app.show(navigation);
  app.runUntilIdle();
  ASSERT_TRUE(screen->social());
  screen->partScialClick("qq");
  app.runUntilIdle();
  const auto posts = shareKit->log().callsNamed("postSNS");
  ASSERT_EQ(posts.size(), 1u);
  // Target, then text, title and link.
  const auto& arguments = posts[0].arguments;
  ASSERT_GE(arguments.size(), 4u);
  EXPECT_EQ(arguments[0], "qq");
  EXPECT_EQ(arguments[1], "一年级2班\n班级编号：K100");
  EXPECT_EQ(arguments[2], "王芳邀请你加入班级");
  EXPECT_EQ(arguments[3], ZQVSocial::serverLink() + "/home/share/shareClass?classCode=K100&userId=20001");
  kits::ShareKit::setShared(nullptr);
}

}  // namespace
