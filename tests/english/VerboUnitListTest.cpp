/*
 * Exercises the unit page of the English course: how it finds its textbook, builds unit cards
 * while scrolling, claims gift boxes, takes in new scores and handles late or failed replies.
 * Replies for units are scripted per textbook through the fixture, which reinstalls its handler
 * after a change because the handler works on copies. A test stores a textbook for the child first
 * and then opens the page, since the page looks for the stored one as it loads. The page's view
 * sits inside a box controller on the navigation stack, so tests that check clean-up let go of the
 * page, the stack entry and the box.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <QColor>
#include <QImage>
#include <QString>

#include "VerboDataFixture.h"
#include "VerboTestParts.h"
#include "english/VerboStyle.h"
#include "english/ZQVLexigoUnitCardView.h"
#include "english/ZQVVerboIndexViewController.h"
#include "english/ZQVVerboLearningContentViewController.h"
#include "english/ZQVVerboTreasureBoxAlertView.h"
#include "foundation/ZQVImageAlertView.h"
#include "server/ZQVUserDefaults.h"
#include "support/core/Patience.h"
#include "support/service/HeldReply.h"
#include "sys/Json.h"
#include "sys/MainLoop.h"
#include "sys/NotificationCenter.h"
#include "ui/AlertView.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

using sys::Json;
using namespace verbo_test;

namespace verbo_unit_list_test {

// Ids count from 0 and names from 1: units("b", 2) gives b-u0 "Unit 1" and b-u1 "Unit 2". The flag
// and score are the same throughout; a test that needs a mix overwrites one entry afterwards.
Json units(const std::string& book, int count, const std::string& giftFlag = "1", const std::string& score = "") {
  Json list = Json::array();
  for (int i = 0; i < count; ++i)
    list.push_back({{"unitId", book + "-u" + std::to_string(i)}, {"unitName", "Unit " + std::to_string(i + 1)},
                    {"displayName", "第" + std::to_string(i + 1) + "单元"}, {"giftFlag", giftFlag},
                    {"avgScore", score}});
  return list;
}

// Walks the tree depth first, a view before its subviews, and copies the texts. Hidden labels are
// included, and a later change on screen needs a new call.
std::vector<std::string> labelsIn(const ui::View& view) {
  std::vector<std::string> texts;
  // A std::function rather than a plain lambda, because the body has to call itself by name; the
  // reference it captures is valid as long as it is called within this function.
  std::function<void(const ui::View&)> walk = [&](const ui::View& v) {
    if (auto* label = dynamic_cast<const ui::Label*>(&v)) texts.push_back(label->text());
    for (const auto& child : v.subviews()) walk(*child);
  };
  walk(view);
  return texts;
}

}  // namespace verbo_unit_list_test

using namespace verbo_unit_list_test;

class VerboUnitList : public VerboDataFixture {
 protected:
  VerboUnitList() {
    // Gift boxes stay hidden while this switch is off, so it is turned on before each test,
    // including after the one that turns it off.
    ZQVUserDefaults::setInspectoff(true);
    serveUnits();
  }

  // Answers a textbook's units with its reply in `unitReplies`, else five units; `heldBook` answers
  // once `held` lets it. The handler runs on the service's threads, so it keeps copies of its own.
  void serveUnits() {
    // The captures are a snapshot. Changing `unitReplies`, `heldBook` or `held` later has no
    // effect on the installed handler until serveUnits runs again, which is why the two helpers
    // below end with it.
    service.handle("/001/16/4", [replies = unitReplies, heldBook = heldBook, held = held](const fake::Request& request) {
      const std::string book = request.params.value("bookId", "");
      auto it = replies.find(book);
      // The reply is picked before the wait, so holding a textbook delays its answer without
      // changing it.
      fake::Reply reply = it == replies.end() ? fake::Reply::result(1, "", units(book, 5)) : it->second;
      if (book == heldBook && held) held();
      return reply;
    });
  }
  // Adds to the replies already set and replaces one for the same textbook; a textbook held back
  // stays held under the new handler.
  void answerUnits(const std::string& book, fake::Reply reply) {
    unitReplies[book] = std::move(reply);
    serveUnits();
  }
  // Holds one textbook at a time: a second call replaces the first. The reply is decided
  // separately, by answerUnits or the default of five units.
  void answerWhenReleased(const std::string& book, const test::HeldReply& reply) {
    heldBook = book;
    held = reply.gate();
    serveUnits();
  }

  // The page inside a stand-in for the entry box, on a navigation controller above a root screen.
  std::shared_ptr<ZQVVerboIndexViewController> open(const std::string& studentId = "3001") {
    root = std::make_shared<ui::ViewController>();
    box = std::make_shared<ui::ViewController>();
    nav = std::make_shared<ui::NavigationController>(root);
    env.show(nav);
    nav->pushViewController(box, false);
    auto page = std::make_shared<ZQVVerboIndexViewController>();
    // The student and the navigation controller are set before view() is first asked for, so they
    // are there when the page loads.
    page->student = child(studentId, "3");
    page->boxNavigationController = nav;
    page->view()->setFrame({0, 0, verbo::screenWidth(), verbo::screenHeight() - 49});
    // Only the page's view is handed to the box here, not the page itself, so the caller has to
    // keep the returned pointer for as long as it needs the page.
    box->view()->addSubview(page->view());
    env.runUntilIdle();
    return page;
  }

  std::map<std::string, fake::Reply> unitReplies;
  std::string heldBook;
  std::function<void()> held;
  std::shared_ptr<ui::ViewController> root, box;
  std::shared_ptr<ui::NavigationController> nav;
};

TEST_F(VerboUnitList, AStoredTextbookLoadsItsUnitsWithoutAskingForTheTextbook) {
  ZQVUserDefaults::setVerboSelectTeachingMaterial(textbookJson("b3", 3, 1), "3001");
  auto page = open();
  EXPECT_TRUE(service.requestsTo("/001/16/3").empty());
  ASSERT_EQ(service.requestsTo("/001/16/4").size(), 1u);
  // Comparing the dumped text pins the parameters' names, values and order, and shows that no
  // others are sent.
  EXPECT_EQ(service.requestsTo("/001/16/4")[0].params.dump(), R"({"studentUserId":"3001","bookId":"b3"})");
  EXPECT_EQ(page->graeTitleLabel()->text(), "三年级(上)");
  EXPECT_EQ(page->topTitleLabel()->effectiveText().string(), "我是词骁  ");
  ASSERT_TRUE(page->unitCardView());
  // The default reply has five units, yet two cards exist before any scrolling.
  EXPECT_EQ(page->unitCardView()->cardsArray().size(), 2u);
  // The leave button stands at the right end of the top bar, and whole within it: a view takes
  // clicks only within its frame, so a part hanging below the bar would show but take none.
  EXPECT_EQ(page->topLeftButton()->frame().maxX(), verbo::screenWidth());
  EXPECT_LE(page->topLeftButton()->frame().maxY(), page->topView()->bounds().height());
}

TEST_F(VerboUnitList, WithoutAStoredTextbookTheServersIsStoredOrTheEntryRemoved) {
  // No textbook is stored for 3001 at this point, so the page has to ask. Grade 4 and term 2 in
  // the reply become "四年级(下)", and the textbook is stored for the next visit.
  service.reply("/001/16/3", fake::Reply::result(1, "", Json::array({textbookJson("b4", 4, 2, "1")})));
  auto page = open();
  auto stored = ZQVUserDefaults::getVerboSelectTeachingMaterial("3001");
  ASSERT_TRUE(stored);
  EXPECT_EQ((*stored)["bookId"], "b4");
  EXPECT_EQ(page->graeTitleLabel()->text(), "四年级(下)");
  EXPECT_EQ(service.requestsTo("/001/16/4").size(), 1u);

  service.reply("/001/16/3", fake::Reply::result(1, "", Json::array()));
  // Storing std::nullopt makes sure nothing is kept for this child, so the page must ask and gets
  // the empty list.
  ZQVUserDefaults::setVerboSelectTeachingMaterial(std::nullopt, "3002");
  auto other = open("3002");
  EXPECT_EQ(other->graeTitleLabel()->text(), "");
  // The log covers both pages, so a count that is still 1 means the second page sent no request
  // for units.
  EXPECT_EQ(service.requestsTo("/001/16/4").size(), 1u) << "no textbook, no units";
  EXPECT_FALSE(ZQVUserDefaults::getVerboSelectTeachingMaterial("3002"));
}

TEST_F(VerboUnitList, CardsAreBuiltAsTheStripScrollsTowardsThem) {
  struct Case {
    int units;
    // Cards built before any scrolling: one per unit, but no more than two.
    std::size_t atOnce;
  } const cases[] = {{1, 1}, {2, 2}, {5, 2}};
  for (const auto& c : cases) {
    answerUnits("b" + std::to_string(c.units), fake::Reply::result(1, "", units("b", c.units, "1", "4")));
    ZQVUserDefaults::setVerboSelectTeachingMaterial(textbookJson("b" + std::to_string(c.units), 3, 1), "3001");
    auto page = open();
    ASSERT_TRUE(page->unitCardView());
    EXPECT_EQ(page->unitCardView()->cardsArray().size(), c.atOnce) << c.units;
  }
  // Five units: the third card comes once the offset passes one card less 37 points.
  auto page = open();
  auto& cards = *page->unitCardView();
  const double width = cards.cardWidth();
  // With a threshold of width - 37, an offset of width - 38 falls one point short and width - 36
  // is one point past it. The next card follows the same rule one width further on, at 2 * width -
  // 36.
  cards.scrollView()->setContentOffset({width - 38, 0});
  EXPECT_EQ(cards.cardsArray().size(), 2u);
  cards.scrollView()->setContentOffset({width - 36, 0});
  EXPECT_EQ(cards.cardsArray().size(), 3u);
  cards.scrollView()->setContentOffset({2 * width - 36, 0});
  EXPECT_EQ(cards.cardsArray().size(), 4u);
  // The card in the middle of the page fills it; halfway between two cards both are half inset.
  cards.scrollView()->setContentOffset({width, 0});
  EXPECT_EQ(cards.cardsArray()[1]->subviews().front()->frame(), (ui::Rect{0, 0, width, cards.cardHeight()}));
  // At one and a half widths, cards 1 and 2 are equally far from the middle, so both must have the
  // same inset. The frame checked is that of the card's first subview; the card itself is the slot
  // around it.
  cards.scrollView()->setContentOffset({width * 1.5, 0});
  EXPECT_DOUBLE_EQ(cards.cardsArray()[1]->subviews().front()->frame().x(), 6.25);
  EXPECT_DOUBLE_EQ(cards.cardsArray()[2]->subviews().front()->frame().x(), 6.25);
  auto texts = labelsIn(*cards.cardsArray()[0]);
  // The units were served with score "4"; a unit without a score would read "未学习" here instead.
  EXPECT_NE(std::find(texts.begin(), texts.end(), "本月得分"), texts.end());
  EXPECT_NE(std::find(texts.begin(), texts.end(), "第1单元"), texts.end());
}

TEST_F(VerboUnitList, TheBoxShowsByFlagAndSwitch) {
  // Flag "2" shows the box and "3" hides it, so cards 0 and 1 differ in nothing but the flag.
  Json list = units("b", 3, "2");
  list[1]["giftFlag"] = "3";
  answerUnits("b", fake::Reply::result(1, "", list));
  ZQVUserDefaults::setVerboSelectTeachingMaterial(textbookJson("b", 3, 1), "3001");
  // Returns the first button in the card's header, or null when there is none; the checks below
  // dereference the result directly, so they rely on the button being there even when hidden.
  auto boxOf = [](const ZQVLexigoUnitCardView& strip, std::size_t i) {
    auto header = strip.cardsArray()[i]->subviews().front()->viewWithTag(ZQVLexigoUnitCardView::kHeaderTag);
    for (const auto& view : header->subviews())
      if (auto button = std::dynamic_pointer_cast<ui::Button>(view)) return button;
    return std::shared_ptr<ui::Button>();
  };
  auto page = open();
  EXPECT_FALSE(boxOf(*page->unitCardView(), 0)->isHidden());
  EXPECT_TRUE(boxOf(*page->unitCardView(), 1)->isHidden());
  // The switch is changed before a second page is opened, so the check is made on cards built with
  // it off. Card 0 still has flag "2", which shows that the switch overrides the flag.
  ZQVUserDefaults::setInspectoff(false);
  auto hidden = open();
  EXPECT_TRUE(boxOf(*hidden->unitCardView(), 0)->isHidden());
}

TEST_F(VerboUnitList, ClaimingABox) {
  // Unit 0 has flag "2", a box ready to claim; unit 1 has flag "1", a box not earned yet.
  Json list = units("b", 2, "2");
  list[1]["giftFlag"] = "1";
  answerUnits("b", fake::Reply::result(1, "", list));
  ZQVUserDefaults::setVerboSelectTeachingMaterial(textbookJson("b", 3, 1), "3001");
  struct Case {
    const char* name;
    fake::Reply reply;
    bool opens;
    std::string points;
  } const cases[] = {
      {"claimed", fake::Reply::result(1, "", {{"point", 20}}), true, "20"},
      {"claimed, no data", fake::Reply::result(1, ""), true, ""},
      {"refused", fake::Reply::result(0, "未达成"), false, ""},
      {"no answer", fake::Reply::dropped(), false, ""},
  };
  for (const auto& c : cases) {
    service.reply("/001/16/6", c.reply);
    auto page = open();
    // Calls the page's handler with the card's own button, the second subview of the header. The
    // cast is unchecked, so a change in the header's order of subviews would break this line.
    page->giftBagClickButton(*std::static_pointer_cast<ui::Button>(
        page->unitCardView()->cardsArray()[0]->subviews().front()->viewWithTag(ZQVLexigoUnitCardView::kHeaderTag)
            ->subviews()[1]));
    env.runUntilIdle();
    // The unit is worked out from the button passed in, so b-u0 shows that the right card was
    // matched. The request goes out in all four cases, whatever the answer.
    EXPECT_EQ(service.requestsTo("/001/16/6").back().params.dump(), R"({"studentUserId":"3001","unitId":"b-u0"})");
    auto alerts = env.findAllOf<ZQVVerboTreasureBoxAlertView>();
    ASSERT_EQ(alerts.size(), c.opens ? 1u : 0u) << c.name;
    if (c.opens) {
      EXPECT_EQ(alerts[0]->giftScore, c.points) << c.name;
      // The box opens by itself after a second, so the clock has to move before isOpened() can
      // hold.
      env.advance(1.0);
      EXPECT_TRUE(alerts[0]->isOpened());
    }
    if (std::string(c.name) == "no answer") {
      env.advance(1.0);
      EXPECT_TRUE(env.findByText("网络异常稍后重试")) << c.name;
    }
    // The overlay leaves with the page.
    page.reset();
    // The test's pointer, the stack entry and the fixture's box each keep part of the page in
    // place, so all three are given up before checking that the overlay has gone.
    nav->popToRootViewControllerAnimated(false);
    box.reset();
    env.runUntilIdle();
    EXPECT_TRUE(env.findAllOf<ZQVVerboTreasureBoxAlertView>().empty()) << c.name;
  }
  // A box not earned yet: the refusal prompt, and no request.
  const auto claims = service.requestsTo("/001/16/6").size();
  auto page = open();
  page->giftBagClickButton(*std::static_pointer_cast<ui::Button>(
      page->unitCardView()->cardsArray()[1]->subviews().front()->viewWithTag(ZQVLexigoUnitCardView::kHeaderTag)
          ->subviews()[1]));
  env.runUntilIdle();
  EXPECT_EQ(service.requestsTo("/001/16/6").size(), claims);
  ASSERT_TRUE(page->moneyBoxFailView());
  EXPECT_TRUE(env.findByText("我知道了"));
  // A weak pointer, so that the test does not itself keep the prompt alive. The last check passes
  // if the prompt is destroyed or merely out of its superview.
  std::weak_ptr<ZQVImageAlertView> prompt = page->moneyBoxFailView();
  page.reset();
  nav->popToRootViewControllerAnimated(false);
  box.reset();
  env.runUntilIdle();
  EXPECT_FALSE(prompt.lock() && prompt.lock()->superview()) << "the prompt leaves with the page";
}

TEST_F(VerboUnitList, AFreshGradeShowsOnABuiltCard) {
  answerUnits("b", fake::Reply::result(1, "", units("b", 3)));
  ZQVUserDefaults::setVerboSelectTeachingMaterial(textbookJson("b", 3, 1), "3001");
  auto page = open();
  // Of the three units two have cards at first, so index 1 is a card already built when the score
  // arrives.
  auto texts = labelsIn(*page->unitCardView()->cardsArray()[1]);
  EXPECT_NE(std::find(texts.begin(), texts.end(), "未学习"), texts.end());
  // The notification carries a unit id, b-u1, and the card at index 1 changes without a new
  // request being needed. Score "3" goes with the b picture.
  sys::NotificationCenter::defaultCenter().post(ZQVVerboIndexViewController::kRefreshScore, nullptr,
                                                Json{{"score", "3"}, {"unitId", "b-u1"}});
  texts = labelsIn(*page->unitCardView()->cardsArray()[1]);
  EXPECT_NE(std::find(texts.begin(), texts.end(), "本月得分"), texts.end());
  auto scoreView = page->unitCardView()->cardsArray()[1]->subviews().front()->viewWithTag(ZQVLexigoUnitCardView::kScoreTag);
  EXPECT_EQ(pictureOf(*std::static_pointer_cast<ui::ImageView>(scoreView->subviews()[0])), "verbo_prompt_b_image_1");
}

// "本月得分" and "未学习" are written across the lower part of the grade picture: the letter or
// sign of every grade picture stays above that caption.
TEST_F(VerboUnitList, TheCaptionClearsTheGradeInEveryPicture) {
  ZQVUserDefaults::setVerboSelectTeachingMaterial(textbookJson("b", 3, 1), "3001");
  auto page = open();
  // Just the frames of the picture and caption are taken from this card; the pictures for the five
  // scores are read from disk below. The empty score stands for a unit not yet learned.
  auto scoreView = page->unitCardView()->cardsArray()[0]->subviews().front()->viewWithTag(ZQVLexigoUnitCardView::kScoreTag);
  ASSERT_TRUE(scoreView);
  std::shared_ptr<ui::View> picture, caption;
  for (const auto& element : scoreView->subviews()) {
    if (std::dynamic_pointer_cast<ui::ImageView>(element)) picture = element;
    if (std::dynamic_pointer_cast<ui::Label>(element)) caption = element;
  }
  ASSERT_TRUE(picture && caption);
  const ui::Rect band = caption->frame();
  for (const char* score : {"4", "3", "2", "1", ""}) {
    const std::string name = ZQVLexigoUnitCardView::unitScoreImageWithScore(score);
    SCOPED_TRACE(name);
    const QImage image(QString::fromStdString(
        (test::Environment::sourceDir() / "resources" / "images" / (name + "@2x.png")).string()));
    ASSERT_FALSE(image.isNull());
    // The caption's band, in the picture's pixels (the picture fills its view).
    const double sx = image.width() / picture->frame().width(), sy = image.height() / picture->frame().height();
    int glyph = 0;
    for (int y = int(band.y() * sy); y < int(band.maxY() * sy) && y < image.height(); ++y)
      for (int x = int(band.x() * sx); x < int(band.maxX() * sx) && x < image.width(); ++x)
        if (QColor(image.pixel(x, y)).lightness() > 245 && qAlpha(image.pixel(x, y)) > 200) ++glyph;
    EXPECT_EQ(glyph, 0) << "the grade's drawing runs into the caption";
  }
}

TEST_F(VerboUnitList, TheTextbookChosenLastWinsAndAFailedOrEmptyReplyKeepsTheCards) {
  ZQVUserDefaults::setVerboSelectTeachingMaterial(textbookJson("a", 3, 1), "3001");
  auto page = open();
  ASSERT_EQ(page->unitList().front().unitId, "a-u0");

  // "b" answers only after "c", chosen after it, was shown: c's units stay.
  test::HeldReply late;
  answerWhenReleased("b", late);
  // The two choices follow each other without running the loop, so b's request is still open when
  // c is chosen.
  page->userSelectTeachingMaterialModel(ZQVVerboTeachingMaterialModel::initWithDictionary(textbookJson("b", 4, 1)));
  page->userSelectTeachingMaterialModel(ZQVVerboTeachingMaterialModel::initWithDictionary(textbookJson("c", 5, 1)));
  // Waiting for idle would hang on b's held answer, so the loop's due work is run by hand until
  // c's units appear.
  ASSERT_TRUE(test::waitFor([&] { return !page->unitList().empty() && page->unitList().front().unitId == "c-u0"; },
                            [] { sys::MainLoop::shared().runDue(); }))
      << "c's units were shown";
  late.release();
  env.runUntilIdle();
  const auto asked = service.requestsTo("/001/16/4");
  // Confirms that b's request was sent, so the check on c's units really covers a late answer.
  EXPECT_EQ(std::count_if(asked.begin(), asked.end(), [](const auto& r) { return r.params["bookId"] == "b"; }), 1)
      << "b was asked for";
  EXPECT_EQ(page->unitList().front().unitId, "c-u0");
  EXPECT_EQ(page->graeTitleLabel()->text(), "五年级(上)");

  // A failure keeps the cards shown.
  answerUnits("c", fake::Reply::withStatus(500));
  page->loadingUnitList();
  env.runUntilIdle();
  env.advance(1.0);
  EXPECT_TRUE(page->unitCardView());
  EXPECT_TRUE(env.findByText("加载失败，请重试"));
  // Lets the notice disappear. The first case below expects the same text, and a leftover notice
  // would make it pass wrongly.
  env.advance(4.0);

  // After a change of textbook an empty reply or a refusal leaves the earlier textbook's cards
  // under the new grade text.
  struct Case {
    std::string book;
    int grade, term;
    fake::Reply reply;
    std::string notice, gradeText;
  } const cases[] = {
      {"d", 6, 2, fake::Reply::result(1, "", Json::array()), "加载失败，请重试", "六年级(下)"},
      {"e", 2, 1, fake::Reply::result(0, "教材已下线"), "教材已下线", "二年级(上)"},
  };
  for (const auto& c : cases) {
    // Keeps the strip itself for comparison: the check is that the same object stays in place, not
    // that an equal one was rebuilt.
    auto cards = page->unitCardView();
    answerUnits(c.book, c.reply);
    page->userSelectTeachingMaterialModel(
        ZQVVerboTeachingMaterialModel::initWithDictionary(textbookJson(c.book, c.grade, c.term)));
    env.runUntilIdle();
    env.advance(1.0);
    EXPECT_EQ(page->unitCardView(), cards) << c.book;
    ASSERT_TRUE(cards);
    EXPECT_TRUE(cards->superview()) << c.book;
    EXPECT_EQ(page->unitList().front().unitId, "c-u0") << c.book;
    // The title follows the textbook just chosen while the list still holds c's units. A refusal
    // shows the service's own message, and an empty list shows the general one.
    EXPECT_EQ(page->graeTitleLabel()->text(), c.gradeText);
    EXPECT_TRUE(env.findByText(c.notice)) << c.book;
    env.advance(4.0);
  }
}

TEST_F(VerboUnitList, StartOpensTheUnitAndLeavingAsksFirst) {
  ZQVUserDefaults::setVerboSelectTeachingMaterial(textbookJson("b", 3, 1), "3001");
  // Gives the content page a word list to load once the unit is opened.
  service.reply("/001/14/1", fake::Reply::result(1, "", {{"wordList", Json::array({{{"contentListId", "w"}}})}}));
  auto page = open();
  // buttonTitled returns the first match in drawing order, which is the first card's button, hence
  // unit b-u0 below.
  env.tap(*buttonTitled(env, "开始学习"));
  env.runUntilIdle();
  auto content = std::dynamic_pointer_cast<ZQVVerboLearningContentViewController>(nav->topViewController());
  ASSERT_TRUE(content);
  EXPECT_EQ(content->unit.unitId, "b-u0");
  nav->popViewControllerAnimated(false);
  env.advance(ui::ViewController::kTransitionDuration);  // the unit's slide has ended

  page->leftBackNavBar();
  auto alerts = ui::AlertView::visibleAlerts();
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0]->title(), "确定退出《我是词骁》吗?");
  env.tap(*buttonTitled(env, "取消"));
  // Cancelling leaves the box on top, so the second call has to ask again before the page can be
  // left.
  EXPECT_EQ(nav->topViewController(), box);
  page->leftBackNavBar();
  env.tap(*buttonTitled(env, "确定"));
  // Gives the way back time to finish before the stack is checked.
  env.advance(1.0);
  EXPECT_EQ(nav->topViewController(), root);
}
