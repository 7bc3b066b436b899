#include <gtest/gtest.h>

#include <algorithm>

#include "VerboDataFixture.h"
#include "VerboTestParts.h"
#include "english/VerboPracticeOpeners.h"
#include "english/VerboStyle.h"
#include "english/ZQVVerboIntensifyPracticeViewController.h"
#include "foundation/ZQVTabsView.h"
#include "support/core/Patience.h"
#include "support/service/HeldReply.h"
#include "sys/Json.h"
#include "sys/MainLoop.h"
#include "sys/NotificationCenter.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/TableView.h"

using sys::Json;
using namespace verbo_test;

namespace verbo_intensify_test {

// Ids count from 0 and carry the bank's type, while names count from 1: groups("1", 5) runs from
// "s1-0" named 组1 to "s1-4" named 组5. A row's id thus tells which bank it came from.
Json groups(const std::string& type, int count, const std::string& score = "") {
  Json list = Json::array();
  for (int i = 0; i < count; ++i)
    list.push_back({{"strengthenId", "s" + type + "-" + std::to_string(i)}, {"name", "组" + std::to_string(i + 1)},
                    {"wordCount", "10"}, {"avgScore", score}});
  return list;
}

}  // namespace verbo_intensify_test

using namespace verbo_intensify_test;

class VerboIntensifyPractice : public VerboDataFixture {
 protected:
  VerboIntensifyPractice() {
    // The default banks are in place before a test calls open(), which loads the first bank at
    // once. A test changes later answers by calling serveBanks again.
    serveBanks();
    VerboPracticeOpeners openers;
    openers.practiceScreen = [this](const VerboPracticeOpeners::Request& request) {
      opened.push_back(request);
      return std::make_shared<ui::ViewController>();
    };
    setVerboPracticeOpeners(openers);
  }
  // The openers are registered outside the fixture and their lambda holds this, so they are
  // cleared before the recorded requests are destroyed.
  ~VerboIntensifyPractice() override { setVerboPracticeOpeners({}); }

  // Answers the word banks with `replies` by type, else twelve groups; the `heldType` bank answers
  // once `held` lets it. The handler runs on the service's threads, so it keeps copies of its own.
  void serveBanks(std::map<std::string, fake::Reply> replies = {}, std::string heldType = "",
                  std::function<void()> held = {}) {
    service.handle("/001/16/5", [replies = std::move(replies), heldType = std::move(heldType),
                                 held = std::move(held)](const fake::Request& request) {
      const std::string type = request.params.value("type", "");
      auto it = replies.find(type);
      fake::Reply reply = it != replies.end() ? it->second
                                              : fake::Reply::result(1, "", {{"allWordCount", 1200}, {"learnedCount", 3},
                                                                            {"classList", groups(type, 12)}});
      // Waiting here blocks only the thread that serves this request. Another bank can be answered
      // meanwhile, which lets a test turn the order of two answers around.
      if (type == heldType && held) held();
      return reply;
    });
  }
  // The banks asked for, in order, as the service received them.
  std::vector<std::string> types() const {
    std::vector<std::string> sent;
    for (const auto& request : service.requestsTo("/001/16/5")) sent.push_back(request.params.value("type", ""));
    return sent;
  }

  std::shared_ptr<ZQVVerboIntensifyPracticeViewController> open() {
    root = std::make_shared<ui::ViewController>();
    box = std::make_shared<ui::ViewController>();
    nav = std::make_shared<ui::NavigationController>(root);
    env.show(nav);
    nav->pushViewController(box, false);
    auto page = std::make_shared<ZQVVerboIntensifyPracticeViewController>();
    page->student = child("3001");
    // The page is added as a bare view and not pushed, so it has to be handed the navigation
    // controller it opens screens on.
    page->boxNavigationController = nav;
    // The frame is set before the view goes into the box, 49 points short of the screen's height.
    // The list's expected frame depends on that height.
    page->view()->setFrame({0, 0, verbo::screenWidth(), verbo::screenHeight() - 49});
    box->view()->addSubview(page->view());
    env.runUntilIdle();
    return page;
  }

  std::vector<VerboPracticeOpeners::Request> opened;
  std::shared_ptr<ui::ViewController> root, box;
  std::shared_ptr<ui::NavigationController> nav;
};

TEST_F(VerboIntensifyPractice, LoadsTheFirstBankOnceAndTheOtherOnItsSegment) {
  auto page = open();
  // Opening the page asks for the first bank alone; the second waits until its segment is chosen.
  EXPECT_EQ(types(), std::vector<std::string>{"1"});
  EXPECT_EQ(page->topWordsArrayLabel()->text(), "分类单词12组");
  EXPECT_EQ(page->topWordsNumLabel()->attributedText()->string(), "共 1200个 词汇，已学 3组");
  EXPECT_EQ(*page->topWordsNumLabel()->attributedText()->runs[1].color, verbo::blue());
  EXPECT_EQ(page->dataSource().size(), 12u);
  // On a screen of 375 by 667 points this is 10, 128, 355 by 500.
  EXPECT_EQ(page->tableviewBgView()->frame(), (ui::Rect{10, 128, verbo::screenWidth() - 20, verbo::screenHeight() - 167}));

  page->segmentedControl()->setSelectedIndex(0);
  env.runUntilIdle();
  EXPECT_EQ(types().size(), 1u) << "the chosen bank again sends nothing";
  page->segmentedControl()->setSelectedIndex(1);
  env.runUntilIdle();
  EXPECT_EQ(types(), (std::vector<std::string>{"1", "2"}));
  EXPECT_EQ(page->topWordsArrayLabel()->text(), "小升初词库12组");
  // Comparing the whole dump also proves that nothing beyond the student and the type is sent.
  EXPECT_EQ(service.requestsTo("/001/16/5").back().params.dump(), R"({"studentUserId":"3001","type":"2"})");
}

TEST_F(VerboIntensifyPractice, FailuresAndAnEmptyBankKeepTheRows) {
  auto page = open();
  // The notice must be absent after a good load, or finding it later would prove nothing.
  ASSERT_FALSE(env.findByText("网络请求超时"));
  // A bank that answers with no groups: the notice, although the request succeeded.
  serveBanks({{"1", fake::Reply::result(1, "", {{"classList", Json::array()}})}});  // no counts, no groups
  page->reloadData();
  env.runUntilIdle();
  env.advance(1.0);
  EXPECT_EQ(page->dataSource().size(), 12u);
  EXPECT_EQ(page->topWordsArrayLabel()->text(), "分类单词12组");
  EXPECT_TRUE(env.findByText("网络请求超时"));
  EXPECT_EQ(page->topWordsNumLabel()->attributedText()->string(), "共 1200个 词汇，已学 3组") << "kept without counts";
  // One second is enough for the notice to appear and four more for it to go. It has to be gone
  // before the next failure, or the old notice would pass for a new one.
  env.advance(4.0);
  ASSERT_FALSE(env.findByText("网络请求超时"));
  // "data" that is no dictionary: the notice, and the rows stay.
  serveBanks({{"1", fake::Reply::result(1, "", Json::array({1, 2}))}});
  page->reloadData();
  env.runUntilIdle();
  env.advance(1.0);
  EXPECT_EQ(page->dataSource().size(), 12u);
  EXPECT_TRUE(env.findByText("网络请求超时"));
  env.advance(4.0);
  serveBanks({{"1", fake::Reply::withStatus(500)}});
  page->reloadData();
  env.runUntilIdle();
  env.advance(1.0);
  EXPECT_EQ(page->dataSource().size(), 12u);
  EXPECT_TRUE(env.findByText("网络请求超时"));
}

TEST_F(VerboIntensifyPractice, AnAnswerForTheBankLeftBehindIsDropped) {
  auto page = open();
  ASSERT_EQ(page->dataSource().size(), 12u);
  // The bank chosen last answers five groups, and first; the one left behind answers only then.
  test::HeldReply late;
  // Only bank "1" is overridden. Bank "2" falls back to the default twelve groups, held at the
  // gate, so 5 rows and 12 rows tell the two answers apart.
  serveBanks({{"1", fake::Reply::result(1, "", {{"allWordCount", 1200}, {"learnedCount", 3}, {"classList", groups("1", 5)}})}},
             "2", late.gate());
  // Nothing runs the loop between the two choices, so the second is made before an answer to the
  // first can be handled.
  page->segmentedControl()->setSelectedIndex(1);
  page->segmentedControl()->setSelectedIndex(0);
  // The loop is turned by hand until five rows appear, because one answer is still being held back
  // on purpose.
  ASSERT_TRUE(test::waitFor([&] { return page->dataSource().size() == 5u; }, [] { sys::MainLoop::shared().runDue(); }))
      << "the bank chosen last was shown";
  late.release();
  env.runUntilIdle();
  // This guards the test itself: had bank "2" not been asked for, no late answer would have come
  // and the checks below would pass for nothing.
  const auto asked = types();
  EXPECT_EQ(std::count(asked.begin(), asked.end(), "2"), 1) << "the bank left behind was asked for";
  EXPECT_EQ(page->topWordsArrayLabel()->text(), "分类单词5组");
  EXPECT_EQ(page->dataSource()[0].strengthenId, "s1-0");
}

TEST_F(VerboIntensifyPractice, AGroupOpensItsReadingAndAFinishedReadingReloadsTheBank) {
  service.reply("/001/14/1", fake::Reply::result(1, "", {{"wordList", Json::array({{{"audioPath", "http://x/1.mp3"}}})}}));
  auto page = open();
  // Row 2 is the third group, whose id is "s1-2", and the request below must carry that id.
  page->tableViewDidSelectRowAtIndexPath(*page->tableview(), ui::IndexPath::forRow(2, 0));
  env.runUntilIdle();
  EXPECT_EQ(service.requestsTo("/001/14/1").back().params.dump(),
            R"({"appType":"3","strengthenId":"s1-2","studentUserId":"3001"})");
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].screen, "ZQVVerboReadWordViewController");
  EXPECT_EQ(opened[0].appType, "3");
  EXPECT_EQ(opened[0].type, "5");

  // The same tap with a word that has no audio path leads to the other reading screen, so the
  // reply's content decides which one opens.
  service.reply("/001/14/1", fake::Reply::result(1, "", {{"wordList", Json::array({{{"audioPath", ""}}})}}));
  page->tableViewDidSelectRowAtIndexPath(*page->tableview(), ui::IndexPath::forRow(0, 0));
  env.runUntilIdle();
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened[1].screen, "ZQVVerboWordLinkReadViewController");

  sys::NotificationCenter::defaultCenter().post(ZQVVerboIntensifyPracticeViewController::kHaveDoneRead);
  env.runUntilIdle();
  EXPECT_EQ(types().size(), 2u);

  // Once the page is gone the notice reaches nothing.
  std::weak_ptr<ZQVVerboIntensifyPracticeViewController> gone = page;
  // The box's view and the test's pointer are let go in turn. If the page's observer or a finished
  // request still held it, the weak pointer would lock.
  page->view()->removeFromSuperview();
  page.reset();
  EXPECT_FALSE(gone.lock()) << "nothing keeps the page alive";
  sys::NotificationCenter::defaultCenter().post(ZQVVerboIntensifyPracticeViewController::kHaveDoneRead);
  env.runUntilIdle();
  EXPECT_EQ(types().size(), 2u);
}
