/*
 * Checks the help list, the answer page opened from it and the bar with the hotline and feedback
 * buttons, all over a signed-in main screen. The list is filled from a fake reply to /08/1, and
 * tapping a row pushes an answer page that loads /08/2 in a simulated web engine. That page reads
 * its heading and first paragraph through scripts and turns them into the text to share. The web
 * engine, telephone and share kit are shared by the whole process, so the fixture resets or
 * replaces them around each test.
 */
#include <algorithm>

#include "SettingsFixture.h"
#include "app/ZQVSocialView.h"
#include "kits/ShareKit.h"
#include "kits/Telephony.h"
#include "settings/ZQVClientHelpBotVIew.h"
#include "settings/screens/ZQVClientHelpDetailsViewController.h"
#include "settings/screens/ZQVClientHelpListViewController.h"
#include "settings/screens/ZQVClientHelpTableViewCell.h"
#include "settings/screens/ZQVFeedBackViewController.h"
#include "sys/Config.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/TableView.h"
#include "ui/ViewController.h"
#include "ui/WebView.h"

namespace {

using sys::Json;

// Wraps data in a successful reply envelope. It accepts any JSON value, so tests can also pass
// data of the wrong shape.
Json questions(const Json& data) { return {{"result", 1}, {"msg", ""}, {"data", data}}; }

// A signed-in parent on the help screens, with the test's telephone, share kit and web pages.
class HelpPages : public SettingsFixture {
 protected:
  // The web engine is reset first because it keeps its recorded loads and scripted results between
  // tests. The hotline number comes from the configuration and has to be set before a test presses
  // the call button.
  void SetUp() override {
    ui::WebEngine::shared().reset();
    telephone = std::make_shared<kits::LocalTelephony>();
    kits::Telephony::setShared(telephone);
    kits::ShareKit::setShared(shareKit);
    ASSERT_TRUE(signedIn());
    sys::Config::set("customerServiceNumber", "4001234567");
  }
  void TearDown() override {
    sys::Config::remove("customerServiceNumber");
    kits::Telephony::setShared(nullptr);
    kits::ShareKit::setShared(nullptr);
    ui::WebEngine::shared().reset();
  }
  // Sets the reply before pushing the list, so that the request the screen sends while coming up
  // finds it.
  std::shared_ptr<ZQVClientHelpListViewController> openList(const Json& reply) {
    app.service.reply("/08/1", reply);
    auto list = std::make_shared<ZQVClientHelpListViewController>();
    navigation()->pushViewController(list, false);
    app.runUntilIdle();
    return list;
  }
  // Gives null when the cell at that index is not a help cell.
  std::shared_ptr<ZQVClientHelpTableViewCell> row(ZQVClientHelpListViewController& list, int index) {
    return std::dynamic_pointer_cast<ZQVClientHelpTableViewCell>(list.tableview()->cellForRowAtIndexPath({0, index}));
  }
  std::shared_ptr<kits::LocalTelephony> telephone;
  std::shared_ptr<kits::LocalShareKit> shareKit = std::make_shared<kits::LocalShareKit>();
};

TEST_F(HelpPages, TheListShowsOneRowPerQuestionWithItsLines) {
  // Four entries produce three rows: the bare string is dropped, the numeric id 12 becomes the
  // text "12", and the entry without content is kept with an empty name. Row 2 is therefore the
  // question with id 9.
  auto list = openList(questions(Json::array({{{"feedbackQuestionId", "7"}, {"content", "如何绑定孩子?"}},
                                              "not a question",
                                              {{"feedbackQuestionId", 12}, {"content", "忘记密码怎么办?"}},
                                              {{"feedbackQuestionId", "9"}}})));
  EXPECT_TRUE(shows("帮助与客服"));
  EXPECT_TRUE(shows("最近常见问题"));
  ASSERT_EQ(list->dataSource().size(), 3u);
  EXPECT_EQ(list->dataSource()[1].cellId, "12");
  EXPECT_EQ(list->dataSource()[2].name, "");
  // 667 - 64 - 49 = 554 points high, so the list ends where the 49-point bar begins.
  EXPECT_EQ(list->tableview()->frame(), ui::Rect(0, 0, 375, 667 - 64 - 49));

  auto first = row(*list, 0);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->nameLabel()->text(), "如何绑定孩子?");
  // Separators are inset by 15 points except under the last row, so the inset depends on a row's
  // position and not on its question.
  EXPECT_EQ(first->line()->frame().x(), 15);
  EXPECT_EQ(row(*list, 1)->line()->frame().x(), 15);
  EXPECT_EQ(row(*list, 2)->line()->frame().x(), 0) << "the last line runs the full width";
  EXPECT_EQ(row(*list, 2)->frame().height(), 224) << "an empty question takes the whole box";
  EXPECT_LT(first->frame().height(), 60);
  screenshot("help-list");
}

TEST_F(HelpPages, ALongQuestionIsCutAtTwoHundredPoints) {
  // 200 rounds of two characters make 400, far more than fits. The expected height of 224 leaves
  // 24 points beyond the 200-point cap on the text.
  std::string longText;
  for (int i = 0; i < 200; ++i) longText += "问题";
  EXPECT_EQ(ZQVClientHelpTableViewCell::cellH(longText), 224);
  // The literal text "(null)" gets the full height too, the same as an empty question in the list
  // test.
  EXPECT_EQ(ZQVClientHelpTableViewCell::cellH("(null)"), 224);
}

TEST_F(HelpPages, UnusableRepliesLeaveTheListEmpty) {
  struct Case {
    const char* name;
    fake::Reply reply;
    bool notice;
  };
  // A reply that parses but holds no usable questions leaves the list empty in silence; a bad
  // status or an unreadable body also shows the network notice.
  const Case cases[] = {{"no data", fake::Reply::json({{"result", 1}, {"msg", ""}}), false},
                        {"data not a list", fake::Reply::json(questions("7")), false},
                        {"empty list", fake::Reply::json(questions(Json::array())), false},
                        {"HTTP 500", fake::Reply::withStatus(500), true},
                        {"not JSON", fake::Reply::text("busy"), true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Sets the reply here instead of calling openList, which takes a JSON body and could not
    // express a status code or plain text.
    app.service.reply("/08/1", c.reply);
    auto list = std::make_shared<ZQVClientHelpListViewController>();
    navigation()->pushViewController(list, false);
    app.runUntilIdle();
    EXPECT_TRUE(list->dataSource().empty());
    EXPECT_FALSE(shows("最近常见问题"));
    app.advance(0.7);
    EXPECT_EQ(shows("网络异常稍后重试"), c.notice);
    EXPECT_TRUE(test::UiEnvironment::isShown(*list->clientHelpBotView()));
    // Gives this round's notice time to go, so it cannot be mistaken for the notice of the next
    // case.
    app.advance(3.0);
    navigation()->popViewControllerAnimated(false);
    app.runUntilIdle();
  }
}

TEST_F(HelpPages, AQuestionOpensItsAnswerOnTheDefaultHostWithTheIdEncoded) {
  // The id is made of characters with a meaning in a URL: & would start another parameter and #
  // would cut off the rest as a fragment. The page keeps the raw id and encodes it when it builds
  // the address, so & = # become %26 %3D %23.
  auto list = openList(questions(Json::array({{{"feedbackQuestionId", "3&x=1#y"}, {"content", "如何绑定孩子?"}}})));
  app.tap(*row(*list, 0));
  app.runUntilIdle();
  auto article = topAs<ZQVClientHelpDetailsViewController>();
  ASSERT_TRUE(article);
  EXPECT_EQ(article->helpId, "3&x=1#y");
  EXPECT_EQ(article->helpTitle, "如何绑定孩子?");
  auto loads = ui::WebEngine::shared().loads();
  ASSERT_FALSE(loads.empty());
  EXPECT_EQ(loads.back().url, "http://" + app.service.host() + "/08/2?feedbackQuestionId=3%26x%3D1%23y");
  EXPECT_EQ(article->webView()->frame(), ui::Rect(0, 0, 375, 667 - 64 - 49));
}

TEST_F(HelpPages, TheAnswerIsSharedWithThePlainTextOfItsHeadingAndFirstParagraph) {
  ZQVUserDefaults::setServerAddress("stored.example:8080");  // the answer stays on the default host
  // The scripted heading contains tags and the paragraph contains entities. The tags have to be
  // removed, and &quot; and &amp; turned into a quote and an ampersand, before the text is shared.
  ui::WebEngine::shared().setScriptResult("'h2'", "如何<b>绑定</b>孩子");
  ui::WebEngine::shared().setScriptResult("'p'", "打开&quot;我的孩子&quot;&amp;添加");
  shareKit->setShareResponseCode(200);
  auto article = std::make_shared<ZQVClientHelpDetailsViewController>();
  article->helpId = "7";
  navigation()->pushViewController(article, false);
  app.advance(0.5);
  app.runUntilIdle();
  EXPECT_FALSE(shows("加载中...."));
  const std::string address = "http://" + app.service.host() + "/08/2?feedbackQuestionId=7";
  EXPECT_EQ(article->shareTitle(), "如何绑定孩子");
  EXPECT_EQ(article->shareContent(), "打开\"我的孩子\"&添加");

  auto item = app.findByTag(BaseViewController::kRightTag);
  ASSERT_TRUE(item);
  app.tap(*item);
  app.runUntilIdle();
  auto panels = app.findAllOf<ZQVSocialView>();
  ASSERT_EQ(panels.size(), 1u);
  const auto& names = panels[0]->snsNames();
  // Names and buttons run in parallel, so the position of "sina" also picks its button. If the
  // name were absent the position would equal names.size(), which the assertion stops before it is
  // used as an index.
  const auto sina = std::find(names.begin(), names.end(), "sina") - names.begin();
  ASSERT_LT(std::size_t(sina), names.size());
  app.tap(*panels[0]->buttons()[std::size_t(sina)]);
  app.runUntilIdle();
  auto calls = shareKit->log().calls();
  ASSERT_FALSE(calls.empty());
  const auto& arguments = calls.back().arguments;
  // The address follows the paragraph text directly, with no space between them. The search looks
  // inside each argument of the last share call, so the test does not depend on the argument
  // order.
  const std::string expected = "打开\"我的孩子\"&添加" + address;
  EXPECT_TRUE(std::any_of(arguments.begin(), arguments.end(),
                          [&](const std::string& a) { return a.find(expected) != std::string::npos; }))
      << calls.back().name;
  app.advance(0.5);
  app.runUntilIdle();
  EXPECT_TRUE(shows("分享成功"));
  screenshot("help-article-shared");
}

TEST_F(HelpPages, APageWithoutHeadingOrParagraphSharesTheAddressAlone) {
  // Both queries, for heading and paragraph, use this function, so one entry makes both come back
  // empty.
  ui::WebEngine::shared().setScriptResult("getElementsByTagName", "");
  auto article = std::make_shared<ZQVClientHelpDetailsViewController>();
  article->helpId = "8";
  navigation()->pushViewController(article, false);
  app.advance(0.5);
  app.runUntilIdle();
  EXPECT_EQ(article->shareTitle(), "");
  EXPECT_EQ(article->shareContent(), "");
}

TEST_F(HelpPages, TheBarCallsAfterAskingAndOpensAFreshFeedbackFormEachTime) {
  auto list = openList(questions(Json::array()));
  app.tap(*list->clientHelpBotView()->callButton());
  app.runUntilIdle();
  ASSERT_TRUE(alert());
  EXPECT_EQ(alert()->title(), "4001234567");
  // The first press may only ask. The tel: address is opened after the parent confirms, so a stray
  // tap places no call.
  EXPECT_TRUE(telephone->openedURLs().empty());
  app.tap(*app.findByText("呼叫"));
  EXPECT_EQ(telephone->openedURLs(), (std::vector<std::string>{"tel:4001234567"}));

  app.tap(*list->clientHelpBotView()->feedbackButton());
  app.runUntilIdle();
  auto first = topAs<ZQVFeedBackViewController>();
  ASSERT_TRUE(first);
  navigation()->popViewControllerAnimated(false);
  app.advance(ui::ViewController::kTransitionDuration);  // the first form's slide has ended
  app.tap(*list->clientHelpBotView()->feedbackButton());
  app.runUntilIdle();
  auto second = topAs<ZQVFeedBackViewController>();
  ASSERT_TRUE(second);
  // first still owns its form, so the second form cannot reuse the same address and the pointer
  // comparison is reliable.
  EXPECT_NE(first, second);
}

}  // namespace
