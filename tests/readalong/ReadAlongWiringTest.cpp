/*
 * Launches the whole app with a signed-in parent and follows the way back out of a reading twice,
 * once with the spoken homework's details in the navigation stack and once without. The details
 * screen is made through the hook, which is checked after the launch and before it is used.
 */
#include <gtest/gtest.h>

#include <memory>

#include "accounts/ZQVLoginUserInfoModel.h"
#include "app/ZQVRootNaviController.h"
#include "app/ZQVTabBarCtrl.h"
#include "homework/HomeworkHooks.h"
#include "readalong/ZQVExtendSentenceLinkReadViewController.h"
#include "readalong/ZQVSentenceLinkReadViewController.h"
#include "readalong/ZQVWordLinkReadVewController.h"
#include "server/ZQVUserDefaults.h"
#include "support/app/AppEnvironment.h"
#include "ui/Window.h"

// The launched app tells the reading screens which screen is the spoken homework's details: a
// reading goes back to it past the screens between, and one screen back without it.
TEST(ReadAlongWiring, AReadingGoesBackToTheSpokenHomeworkDetails) {
  test::AppEnvironment app;
  app.storeSignIn(test::AppEnvironment::parent());
  ZQVUserDefaults::setIsLogin(true);
  app.launch();
  app.advance(0.1);
  app.runUntilIdle();
  app.advance(3.0);
  app.runUntilIdle();
  // The cast gives null if another kind of controller is at the root, and the test then stops
  // before using it.
  auto navigation = std::dynamic_pointer_cast<ZQVRootNaviController>(app.window().rootViewController());
  ASSERT_TRUE(navigation);
  ASSERT_TRUE(homeworkHooks().spokenHomeworkDetails);

  auto details = homeworkHooks().spokenHomeworkDetails(
      0, ZQVChildUpHomeWorkModel::initWithDictionary({{"homeworkId", "102"}, {"homeworkType", "2"}}), nullptr, nullptr);
  navigation->pushViewController(details, false);
  auto words = std::make_shared<ZQVWordLinkReadVewController>();
  auto sentences = std::make_shared<ZQVSentenceLinkReadViewController>();
  navigation->pushViewController(words, false);
  navigation->pushViewController(sentences, false);
  app.runUntilIdle();
  // Two screens lie above details here, so going back one step would end on words and fail the
  // check.
  sentences->leftBackNavBar();
  app.advance(1);
  app.runUntilIdle();
  EXPECT_EQ(navigation->topViewController(), details);

  navigation->popViewControllerAnimated(false);
  auto alone = std::make_shared<ZQVExtendSentenceLinkReadViewController>();
  // Noted before the push, with details already gone, so this is the screen one step back has to
  // reach.
  auto below = navigation->topViewController();
  navigation->pushViewController(alone, false);
  app.runUntilIdle();
  alone->popViewController();
  app.advance(1);
  app.runUntilIdle();
  EXPECT_EQ(navigation->topViewController(), below);
}
