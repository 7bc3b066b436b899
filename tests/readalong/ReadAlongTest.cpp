/*
 * Checks the reading screens from three sides: the picture prompts laid over the window, the type,
 * title and flags a newly made screen carries, and the way back out of a reading. The prompts need
 * only the bare UI environment in the fixture. The way back needs the whole app signed in and
 * launched, because the hook and the navigation controller it uses are looked up after the launch.
 * That test moves the clock and runs idle work by hand before it reads the stack.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "accounts/ZQVLoginUserInfoModel.h"
#include "app/ZQVRootNaviController.h"
#include "app/ZQVTabBarCtrl.h"
#include "foundation/ZQVImageAlertView.h"
#include "homework/HomeworkHooks.h"
#include "readalong/ZQVImageAlertViewUtensil.h"
#include "readalong/ZQVLinkReadViewController.h"
#include "server/ZQVUserDefaults.h"
#include "support/app/AppEnvironment.h"
#include "ui/Button.h"
#include "ui/Window.h"

namespace {

// A null content or button means the prompt has none. The test turns a null content into an empty
// string and ends the case early when the button is null.
struct PromptCase {
  const char* what;
  std::shared_ptr<ZQVImageAlertView> (*make)(ZQVImageAlertViewUtensil::Block);
  const char* title;
  const char* content;
  const char* button;
};

// Gives a maker without a callback the signature the table needs. The block is dropped, so this
// case can report no taps.
std::shared_ptr<ZQVImageAlertView> downLoading(ZQVImageAlertViewUtensil::Block) {
  return ZQVImageAlertViewUtensil::spokenDownLoading();
}

}  // namespace

class ReadAlongPrompts : public ::testing::Test {
 protected:
  test::UiEnvironment env;
};

TEST_F(ReadAlongPrompts, EachPromptItsTextsButtonAndClose) {
  const PromptCase cases[] = {
      {"downloading", downLoading, "原音下载中", nullptr, nullptr},
      {"download failed", ZQVImageAlertViewUtensil::spokenDownLoadErrorBlock, "下载失败", "由于网络原因下载失败\n请稍后重试",
       "重新下载"},
      {"request failed", ZQVImageAlertViewUtensil::spokenNetWorkErrorBlock, "网络请求失败",
       "请确保在良好的网络环境\n下朗读", "重试"},
      {"request failed, English skin", ZQVImageAlertViewUtensil::verBoNetWorkErrorBlock, "网络请求失败",
       "请确保在良好的网络环境\n下朗读", "重试"},
  };
  for (const auto& c : cases) {
    std::vector<long> taps;
    // The callback holds taps by reference and both belong to one pass of the loop, so a prompt
    // has to be gone from the window before the pass ends.
    auto prompt = c.make([&](long index) { taps.push_back(index); });
    ASSERT_EQ(prompt->superview().get(), &env.window()) << c.what;
    ASSERT_TRUE(prompt->titleAtts) << c.what;
    EXPECT_EQ(prompt->titleAtts->string(), c.title) << c.what;
    EXPECT_EQ(prompt->contentAtts ? prompt->contentAtts->string() : "", c.content ? c.content : "") << c.what;
    if (!c.button) {
      EXPECT_TRUE(prompt->buttons.empty()) << c.what;
      EXPECT_TRUE(prompt->closeButton()->isHidden()) << "nothing to press while downloading";
      // With no button and a hidden close button nothing can dismiss this prompt, so it is taken
      // down by hand before the next case puts up its own.
      prompt->removeFromSuperview();
      continue;
    }
    ASSERT_EQ(prompt->buttons.size(), 1u) << c.what;
    EXPECT_EQ(prompt->buttons[0]->currentTitle(), c.button) << c.what;
    EXPECT_FALSE(prompt->closeButton()->isHidden()) << c.what;
    env.tap(*prompt->buttons[0]);
    EXPECT_EQ(prompt->superview().get(), &env.window()) << "the button leaves the prompt to its caller";
    env.tap(*prompt->closeButton());
    // The action button reports 1 and the close button 0, so {1, 0} proves both the indexes and
    // that each tap was reported once.
    EXPECT_EQ(taps, (std::vector<long>{1, 0})) << c.what;
    EXPECT_EQ(prompt->superview(), nullptr) << c.what;
  }
}

TEST(ReadAlongScreens, EachScreenStartsWithItsKind) {
  struct Case {
    std::shared_ptr<ZQVLinkReadViewController> screen;
    const char* type;
    const char* title;
  } cases[] = {
      {std::make_shared<ZQVWordLinkReadVewController>(), "1", "读单词"},
      {std::make_shared<ZQVSentenceLinkReadViewController>(), "2", "读句子"},
      {std::make_shared<ZQVDialogueLinkReadViewController>(), "3", "读对话"},
      {std::make_shared<ZQVExtendSentenceLinkReadViewController>(), "4", "扩展阅读"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.screen->type, c.type);
    EXPECT_EQ(c.screen->appType, "2");
    EXPECT_FALSE(c.screen->isRereadType);
    EXPECT_EQ(c.screen->titleWithType(), c.title);
  }
  EXPECT_EQ(std::make_shared<ZQVDialogueLinkReadViewController>()->environment, 0);
  EXPECT_EQ(std::make_shared<ZQVSpokenHomeworkDialogBrowseViewController>()->homeworkType, 0);
}

// The launched app tells the reading screens which screen is the spoken homework's details: a
// reading goes back to it past the screens between, and one screen back without it.
TEST(ReadAlongWiring, AReadingGoesBackToTheSpokenHomeworkDetails) {
  test::AppEnvironment app;
  app.storeSignIn(test::AppEnvironment::parent());
  ZQVUserDefaults::setIsLogin(true);
  app.launch();
  // Idle work is run after each of the two time steps, so what the first 0.1 seconds sets off is
  // done before the next three seconds pass.
  app.advance(0.1);
  app.runUntilIdle();
  app.advance(3.0);
  app.runUntilIdle();
  auto navigation = std::dynamic_pointer_cast<ZQVRootNaviController>(app.window().rootViewController());
  ASSERT_TRUE(navigation);
  ASSERT_TRUE(homeworkHooks().spokenHomeworkDetails);

  auto details = homeworkHooks().spokenHomeworkDetails(
      0, ZQVChildUpHomeWorkModel::initWithDictionary({{"homeworkId", "102"}, {"homeworkType", "2"}}), nullptr, nullptr);
  navigation->pushViewController(details, false);
  auto words = std::make_shared<ZQVWordLinkReadVewController>();
  auto sentences = std::make_shared<ZQVSentenceLinkReadViewController>();
  // The stack now ends in details, words, sentences. Leaving sentences has to drop two screens at
  // once; a plain step back would stop at words.
  navigation->pushViewController(words, false);
  navigation->pushViewController(sentences, false);
  app.runUntilIdle();
  sentences->leftBackNavBar();
  app.advance(1);
  app.runUntilIdle();
  EXPECT_EQ(navigation->topViewController(), details);

  // Takes details off the stack, so the next reading has no such screen beneath it. The screen
  // below is noted before the push, to compare with after the way back.
  navigation->popViewControllerAnimated(false);
  auto alone = std::make_shared<ZQVExtendSentenceLinkReadViewController>();
  auto below = navigation->topViewController();
  navigation->pushViewController(alone, false);
  app.runUntilIdle();
  alone->popViewController();
  app.advance(1);
  app.runUntilIdle();
  EXPECT_EQ(navigation->topViewController(), below);
}
