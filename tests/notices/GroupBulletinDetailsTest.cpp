/*
 * Drives the screen that shows one group bulletin at a time from a list handed to it, and checks
 * the screen, the stored bulletins and the group's unread count together. Bulletins go into the
 * store first, the same models then form the list, and the fixture pushes the screen on a fresh
 * navigation controller. The tests call the screen's actions directly and advance the
 * environment's clock so that transitions finish before results are read. Rendered pages are read
 * from the shared web engine, which the fixture resets after each test.
 */
#include <gtest/gtest.h>

#include "NoticeFixture.h"
#include "notices/ZQVGRoupNoticeSessionDB.h"
#include "notices/ZQVGroupNoticeModel.h"
#include "notices/ZQVOperationGroupNotice.h"
#include "notices/screens/ZQVGroupNoificationView.h"
#include "notices/screens/ZQVGroupNoticeDeatilsViewController.h"
#include "notices/screens/ZQVNotificationDetailsView.h"
#include "notices/screens/ZQVSendGroupNoticeViewController.h"
#include "sys/Device.h"
#include "sys/Text.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/WebView.h"

namespace {

// Writes a bulletin to the store and returns the same model for use in a screen's list, so both
// start out equal. Storing an id again in g1 replaces the earlier row, which lets loops call this
// repeatedly.
std::shared_ptr<ZQVGroupNoticeModel> storedBulletin(const std::string& id, const std::string& unread = "1",
                                                    const std::string& title = "") {
  auto b = std::make_shared<ZQVGroupNoticeModel>();
  b->noticeid = id;
  b->groupid = "g1";
  b->groupName = "三班家长群";
  // The id is also the day, so it must be a single digit from 1 to 9: "3" gives 2026-03-03.
  b->sendTime = "2026-03-0" + id + " 10:00:00";
  b->unreadCount = unread;
  b->title = title.empty() ? "标题" + id : title;
  b->content = "内容" + id;
  b->sendName = "李老师";
  ZQVOperationGroupNotice::addReceiveModelToDB(*b);
  return b;
}

}  // namespace

class GroupBulletinDetails : public NoticeFixture {
 protected:
  ~GroupBulletinDetails() override { ui::WebEngine::shared().reset(); }
  // Takes the list by value, so the move empties this copy and leaves the caller's vector whole;
  // the models themselves are still shared with it.
  std::shared_ptr<ZQVGroupNoticeDeatilsViewController> open(ZQVGroupNoticeDeatilsViewController::Notices list, long item) {
    root = std::make_shared<ui::ViewController>();
    navigation = std::make_shared<ui::NavigationController>(root);
    navigation->navigationBar()->setTranslucent(false);
    env.show(navigation);
    auto screen = std::make_shared<ZQVGroupNoticeDeatilsViewController>();
    // List and starting index are set before the push, so the first bulletin shown is already the
    // wanted one.
    screen->setDataSource(std::move(list));
    screen->setItem(item);
    navigation->pushViewController(screen, false);
    env.runUntilIdle();
    return screen;
  }
  static std::string shownTitle(ZQVGroupNoticeDeatilsViewController& screen) {
    return screen.detailsView() ? screen.detailsView()->body()->titleLabel()->text() : "(none)";
  }
  // Looks through the page at offset 0, which holds the ten newest bulletins. A test with more
  // than ten could get "(gone)" for one that is still stored.
  static std::string unreadOf(const std::string& id) {
    for (const auto& n : ZQVOperationGroupNotice::getReceiveNotificatioDBItem(0))
      if (n->noticeid == id) return n->unreadCount;
    return "(gone)";
  }

  std::shared_ptr<ui::ViewController> root;
  std::shared_ptr<ui::NavigationController> navigation;
};

TEST_F(GroupBulletinDetails, ArrowsFollowThePlaceInTheList) {
  const struct {
    const char* name;
    int count;
    long item;
    bool up, down;
  } cases[] = {
      {"only one", 1, 0, false, false},
      {"first of three", 3, 0, false, true},
      {"middle", 3, 1, true, true},
      {"last", 3, 2, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ZQVGroupNoticeDeatilsViewController::Notices list;
    // Stored as read, so that opening them changes no counts and the arrows are all that varies.
    for (int i = 1; i <= c.count; ++i) list.push_back(storedBulletin(std::to_string(i), "0"));
    auto screen = open(list, c.item);
    EXPECT_EQ(screen->upButton()->isEnabled(), c.up);
    EXPECT_EQ(screen->downButton()->isEnabled(), c.down);
    EXPECT_EQ(shownTitle(*screen), "标题" + std::to_string(c.item + 1));
  }
}

TEST_F(GroupBulletinDetails, EachShownBulletinIsMarkedReadAndArrowsStep) {
  ZQVGroupNoticeDeatilsViewController::Notices list = {storedBulletin("1"), storedBulletin("2"), storedBulletin("3", "0")};
  // Two of the three are unread. Opening the first takes the group to 1 and stepping to the second
  // takes it to 0.
  EXPECT_EQ(ZQVGRoupNoticeSessionDB::getItem("g1")->unreadCount, "2");
  auto screen = open(list, 0);
  EXPECT_EQ(unreadOf("1"), "0") << "opened: read at once";
  EXPECT_EQ(unreadOf("2"), "1");
  EXPECT_EQ(ZQVGRoupNoticeSessionDB::getItem("g1")->unreadCount, "1");
  screen->upAction();
  EXPECT_EQ(screen->item(), 0) << "no step before the first";
  screen->downAction();
  // The step is animated, so the clock has to move on before the title and the view's frame are
  // checked.
  env.advance(0.5);
  EXPECT_EQ(screen->item(), 1);
  EXPECT_EQ(shownTitle(*screen), "标题2");
  EXPECT_EQ(unreadOf("2"), "0");
  EXPECT_EQ(ZQVGRoupNoticeSessionDB::getItem("g1")->unreadCount, "0");
  EXPECT_EQ(screen->detailsView()->frame().y(), 0);
  screen->downAction();
  env.advance(0.5);
  screen->downAction();
  EXPECT_EQ(screen->item(), 2) << "no step after the last";
  EXPECT_FALSE(screen->downButton()->isEnabled());
  screen->upAction();
  env.advance(0.5);
  EXPECT_EQ(shownTitle(*screen), "标题2");
}

// After a deletion the index stays where it is if it still fits: removing 2 from 1, 2, 3 leaves 3
// at index 1. Removing the last entry moves the index back by one, to 2.
TEST_F(GroupBulletinDetails, DeletingShowsTheNextOrThePreviousAndTheLastCloses) {
  const struct {
    const char* name;
    long item;
    const char* shownAfter;
  } cases[] = {
      {"middle shows the one that followed", 1, "标题3"},
      {"last shows the new last", 2, "标题2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ZQVGroupNoticeDeatilsViewController::Notices list = {storedBulletin("1", "0"), storedBulletin("2", "0"),
                                                         storedBulletin("3", "0")};
    auto screen = open(list, c.item);
    // The id is taken before the deletion, from the opener's own list, which the screen does not
    // shorten.
    const std::string deleted = list[std::size_t(c.item)]->noticeid;
    screen->isClickNotificationLowDelete();
    env.advance(0.5);
    EXPECT_EQ(unreadOf(deleted), "(gone)");
    EXPECT_EQ(screen->dataSource().size(), 2u);
    EXPECT_EQ(shownTitle(*screen), c.shownAfter);
    EXPECT_EQ(list.size(), 3u) << "the opener's list is left alone";
    // Puts the deleted bulletin back. After the final case the store therefore holds 1 to 3 again,
    // so the closing checked below comes from the screen's own list running empty, not from an
    // empty store.
    for (const auto& n : list) storedBulletin(n->noticeid, "0");
  }
  auto only = open({storedBulletin("4", "0")}, 0);
  only->isClickNotificationLowDelete();
  env.advance(0.5);
  EXPECT_EQ(navigation->topViewController(), root) << "the last one closes the screen";
  EXPECT_EQ(unreadOf("4"), "(gone)");
}

// The header scrolls away as the text scrolls; moving the outer page itself is left as it is.
TEST_F(GroupBulletinDetails, TheHeaderIsChainedToTheTextsScrollingOnly) {
  auto screen = open({storedBulletin("1", "0")}, 0);
  auto body = screen->detailsView()->body();
  auto outer = body->scroollView();
  auto text = body->webView()->scrollView();
  const bool textBounces = text->bounces();
  // Moving the outer page by itself must neither be undone nor change whether the text bounces.
  outer->setContentOffset(ui::Point{0, 3});
  EXPECT_EQ(outer->contentOffset().y, 3) << "not pulled back to the top";
  EXPECT_EQ(text->bounces(), textBounces);
  // The text's 20 points are passed on to the outer page, 3 + 20 = 23, and the text goes back to
  // 0.
  text->setContentOffset(ui::Point{0, 20});
  EXPECT_EQ(outer->contentOffset().y, 23) << "the header goes first";
  EXPECT_EQ(text->contentOffset().y, 0);
}

TEST_F(GroupBulletinDetails, TheHeaderGrowsForTwoLinesAndMarkupIsText) {
  auto longTitle = storedBulletin("1", "0", "这是一条非常非常长的群公告标题，需要两行才能放得下，真的很长");
  auto markup = storedBulletin("2", "0");
  // Changed after storing, so just the model in the list carries the markup; the screen has to
  // show the model it was given.
  markup->content = "<script>alert(1)</script><b>粗</b>";
  markup->groupNames = "一班家长群,足球队";
  auto screen = open({longTitle, markup}, 0);
  // Fetches the body on each call, so the second measurement is of the view shown after the step.
  auto header = [&] {
    auto body = screen->detailsView()->body();
    return body->oneView()->frame().height() + body->twoView()->frame().height();
  };
  // Two lines grow the header (148 where two lines fit the 50-point title; more for taller fonts,
  // by what the two lines need beyond 50), and both lines are drawn.
  auto body = screen->detailsView()->body();
  // For example, a title 56 points high is 6 beyond, and the header must then be 148 + 6 = 154. A
  // one-line title leaves it at 128.
  const double beyond = body->titleLabel()->frame().height() - 50;
  EXPECT_GE(beyond, 0);
  EXPECT_DOUBLE_EQ(header(), 148 + beyond);
  EXPECT_GE(body->classNames()->frame().y(), body->titleLabel()->frame().maxY()) << "the groups under the title";
  EXPECT_EQ(drawnLines(env.snapshot(), env.frameInWindow(*body->titleLabel()), ui::Color::rgb256(19, 19, 19)), 2);
  screen->downAction();
  env.advance(0.5);
  EXPECT_EQ(header(), 128);
  EXPECT_EQ(screen->detailsView()->body()->classNames()->text(), "一班家长群,足球队");
  // The newest load is the page of the bulletin just stepped to. The list is checked for being
  // empty first, because back() needs an element.
  const auto loads = ui::WebEngine::shared().loads();
  ASSERT_FALSE(loads.empty());
  ASSERT_TRUE(loads.back().html);
  EXPECT_EQ(loads.back().html->find("<script>"), std::string::npos);
  // The tag has to arrive escaped, so that it is shown as text and never run as a script.
  EXPECT_NE(loads.back().html->find("&lt;script&gt;"), std::string::npos);
  // A bulletin's page is one plain column as wide as the screen less 20.
  const std::string column = "<div style=\"word-wrap:break-word; width:" +
                             sys::formatF(sys::Device::screenWidth() - 20) + "px;\">";
  EXPECT_EQ(loads.back().html->substr(0, column.size()), column);
  EXPECT_EQ(loads.back().html->find("align"), std::string::npos);
  EXPECT_EQ(loads.back().html->substr(loads.back().html->size() - 6), "</div>");
  // The first closing tag found is also the final six characters, so there can be no other before
  // it.
  EXPECT_EQ(loads.back().html->find("</div>"), loads.back().html->size() - 6) << "one div";
  screen->isClickNotificationLowNewSend();
  env.advance(1.0);
  EXPECT_TRUE(std::dynamic_pointer_cast<ZQVSendGroupNoticeViewController>(navigation->topViewController()));
}
