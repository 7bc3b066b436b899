/*
 * Shows the notice screens in a simulated UI and checks what they store, request, load and draw.
 * Notices go into the receive table or an in-memory list, a screen is shown, and the test then
 * advances the clock or runs the environment until idle, so that animations and replies have
 * happened before the checks. Service replies are registered by path and must be in place before
 * the screen that asks for them appears. The web engine is one shared object, so its record of
 * loaded pages is reset around each test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "NoticeFixture.h"
#include "foundation/ZQVCustomExtraUI.h"
#include "notices/ZQVNotificationReceiveDB.h"
#include "notices/screens/ZQVNoificationListTableViewCell.h"
#include "notices/screens/ZQVNotificationDetailViewController.h"
#include "notices/screens/ZQVNotificationDetailsView.h"
#include "notices/screens/ZQVNotificationLowBarView.h"
#include "notices/screens/ZQVSysInNotificationViewController.h"
#include "sys/Json.h"
#include "sys/NotificationCenter.h"
#include "ui/AlertController.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/TableView.h"
#include "ui/WebView.h"
#include "ui/Window.h"

using sys::Json;
using Op = ZQVOperationNotificatio;

class NoticeScreens : public NoticeFixture {
 protected:
  // Gives the three paths an empty successful reply, so a test states a reply only where its
  // content matters, by calling service.reply again for that path. The engine is reset here
  // because a test reads its last load, which must not come from an earlier test.
  NoticeScreens() {
    ui::WebEngine::shared().reset();
    service.reply("/02/2", fake::Reply::result(1, ""));
    service.reply("/02/10", fake::Reply::result(1, ""));
    service.reply("/02/3", fake::Reply::result(1, ""));
  }
  ~NoticeScreens() override { ui::WebEngine::shared().reset(); }
  std::shared_ptr<ui::NavigationController> showInNavigation(const std::shared_ptr<ui::ViewController>& screen) {
    auto navigation = std::make_shared<ui::NavigationController>(screen);
    // The short advance gets the screen up; callers that depend on replies or page loads still
    // have to run until idle. The navigation controller is returned for tests that go on to push,
    // pop or present.
    env.show(navigation);
    env.advance(0.2);
    return navigation;
  }
  void shot(const std::string& name) {
    const auto path = std::filesystem::current_path() / "screenshots" / "notices" / (name + ".png");
    // Missing folders are created before saving; folders that already exist are no error, so each
    // shot can repeat this.
    std::filesystem::create_directories(path.parent_path());
    EXPECT_TRUE(env.screenshot(path));
  }
  // The returned object is the one handed to the table, with its content and picture address set
  // before it is stored. A larger daysAgo makes an older notice, and fractions of a day are
  // allowed.
  std::shared_ptr<ZQVNotificationModel> systemNotice(const std::string& id, double daysAgo, bool picture) {
    auto n = notice(id, "2", daysAgo);
    n->content = "<p>系统&nbsp;通知" + id + "</p>";
    if (picture) n->imageUrl = "http://pic.example/" + id + ".png";
    Op::addReceiveModelToDB(n);
    return n;
  }
};

TEST_F(NoticeScreens, DetailsMarkReadOnceAndTakeTheServiceText) {
  auto n = systemNotice("7", 1, true);
  auto list = std::make_shared<ZQVNotificationDetailViewController::Notices>(
      ZQVNotificationDetailViewController::Notices{n});
  // The text differs from the stored one and has a script element in its middle, so the checks
  // below can tell both whose text was loaded and what was removed from it.
  service.reply("/02/3", fake::Reply::result(1, "", Json{{"noticeId", "7"}, {"noticeType", "2"},
                                                         {"sendTime", "2026-03-01 12:00:00"},
                                                         {"content", "<p>完整<script>steal()</script>内容</p>"}}));
  auto details = std::make_shared<ZQVNotificationDetailViewController>();
  // The screen finds its notice by position in the list it is given, so both index and list are
  // set before it is shown.
  details->setItem(0);
  details->setDataSource(list);
  showInNavigation(details);
  env.runUntilIdle();
  EXPECT_EQ(n->status, "4") << "the opener's own notice";
  EXPECT_EQ(n->unreadCount, "0");
  // The table's row is read back separately from the opener's object: status becomes "4" in both,
  // but the unread count drops to "0" in the opener's object alone.
  auto stored = ZQVNotificationReceiveDB::getItem("7", "");
  EXPECT_EQ(stored->status, "4");
  EXPECT_EQ(stored->unreadCount, "1") << "the table keeps its unread state";
  ASSERT_EQ(service.requestsTo("/02/2").size(), 1u);
  EXPECT_EQ(service.requestsTo("/02/2")[0].params, (Json{{"noticeId", "7"}, {"status", "4"}}));
  EXPECT_EQ(service.requestsTo("/02/3")[0].params, (Json{{"noticeId", "7"}}));
  EXPECT_EQ(details->showModel()->sendTime, "2026-03-01 12:00:00");
  EXPECT_EQ(details->detailsView()->timeLabel()->text(), "2026-03-01 12:00:00");
  const auto loads = ui::WebEngine::shared().loads();
  ASSERT_FALSE(loads.empty());
  ASSERT_TRUE(loads.back().html);
  // The two halves are joined only if the script element went together with its body; removing
  // just the tags would leave its text between them.
  EXPECT_NE(loads.back().html->find("完整内容"), std::string::npos);
  EXPECT_EQ(loads.back().html->find("script"), std::string::npos) << "the content is cleaned";
  shot("notice-detail");

  // Opened again: read already, so no second mark.
  auto again = std::make_shared<ZQVNotificationDetailViewController>();
  again->setItem(0);
  // The same list is passed on purpose: its notice already has status "4" from the first opening,
  // and that is what holds back a second request to "/02/2".
  again->setDataSource(list);
  showInNavigation(again);
  env.runUntilIdle();
  EXPECT_EQ(service.requestsTo("/02/2").size(), 1u);
}

TEST_F(NoticeScreens, DetailsIgnoreAReplyForAnotherNoticeOrAFailure) {
  struct Case {
    const char* name;
    fake::Reply reply;
  };
  // None of these replies may change the shown notice: the first names id 8 while 7 is open, the
  // second has no id at all, and the third reports failure with result 0.
  const Case cases[] = {{"another id", fake::Reply::result(1, "", Json{{"noticeId", "8"}, {"content", "别的"}})},
                        {"empty data", fake::Reply::result(1, "", Json::object())},
                        {"a failure", fake::Reply::result(0, "失败")}};
  auto n = systemNotice("7", 1, false);
  for (const auto& c : cases) {
    service.reply("/02/3", c.reply);
    auto details = std::make_shared<ZQVNotificationDetailViewController>();
    details->setItem(0);
    details->setDataSource(std::make_shared<ZQVNotificationDetailViewController::Notices>(
        ZQVNotificationDetailViewController::Notices{n}));
    showInNavigation(details);
    env.runUntilIdle();
    // The time label stands for the whole notice here: it must still show the local send time
    // after the reply was handled.
    EXPECT_EQ(details->detailsView()->timeLabel()->text(), n->sendTime) << c.name;
    EXPECT_FALSE(env.findByText("加载中...")) << c.name << ": the wait closes";
  }
  auto outside = std::make_shared<ZQVNotificationDetailViewController>();
  // Index 3 in an empty list: the screen must come up without building a details view instead of
  // reading past the end.
  outside->setItem(3);
  outside->setDataSource(std::make_shared<ZQVNotificationDetailViewController::Notices>());
  showInNavigation(outside);
  EXPECT_FALSE(outside->detailsView()) << "an index outside the list shows nothing";
}

TEST_F(NoticeScreens, DetailsViewBlocks) {
  const double w = 375;
  const std::string longTitle = "关于本学期期末考试安排以及寒假放假时间和返校注意事项的通知，请各位家长仔细阅读并按时回复";
  // Here grows means that the title block gets taller than its basic 64 points, recipients that
  // the class names are visible, and titleLines is the number of lines expected in the picture.
  struct Case {
    const char* name;
    std::string kind, title;
    bool grows, recipients;
    int titleLines;
  };
  const Case cases[] = {
      {"short class title", "1", "春游", false, true, 1},
      {"long class title", "1", longTitle, true, true, 2},
      {"system notice", "2", longTitle, false, false, 2},
  };
  auto host = std::make_shared<ui::ViewController>();
  env.show(host);
  for (const auto& c : cases) {
    auto n = notice("1", c.kind);
    n->title = c.title;
    n->className = "3班";
    auto view = ZQVNotificationDetailsView::initWithFrame(ui::Rect(0, 0, w, 603), n);
    host->view()->addSubview(view);
    const double block = view->oneView()->frame().height();
    if (c.grows) {
      EXPECT_GE(block, 84) << c.name;
      EXPECT_GE(view->classNames()->frame().y(), view->titleLabel()->frame().maxY()) << c.name << ": recipients below";
      // The recipients start at 56 in a block of 84, and a taller title moves both by the same
      // amount. A block of 100, for instance, puts them at 72.
      EXPECT_DOUBLE_EQ(view->classNames()->frame().y() - 56, block - 84) << c.name;
    } else {
      // A system notice stays at 64 even with a two-line title, because it has no recipients row
      // to make room for.
      EXPECT_EQ(block, 64) << c.name;
    }
    EXPECT_LE(view->titleLabel()->frame().maxY(), block) << c.name;
    EXPECT_EQ(!view->classNames()->isHidden(), c.recipients) << c.name;
    EXPECT_DOUBLE_EQ(view->twoView()->frame().y(), block) << c.name;
    // The second block is 64 high, so with a title block of 64 the page starts at 128.
    EXPECT_DOUBLE_EQ(view->webView()->frame().y(), block + 64) << c.name;
    // Until its page is loaded and measured, the page takes the view's whole height under the header.
    const double header = block + 64;
    EXPECT_DOUBLE_EQ(view->webView()->frame().height(), 603) << c.name;
    // With a title block of 64 the header is 128, so the scrolled content is 603 + 128 = 731 high.
    // After the page is measured, its height becomes 603 - 128 = 475.
    EXPECT_DOUBLE_EQ(view->scroollView()->contentSize().height, 603 + header) << c.name;
    // The title as drawn: both lines of a long one, in the title's colour.
    const QImage shot = env.snapshot();
    EXPECT_EQ(drawnLines(shot, env.frameInWindow(*view->titleLabel()), ui::Color::rgb256(19, 19, 19)), c.titleLines)
        << c.name;
    // Counted after the first showing, so that the second showing below proves it reuses the
    // subviews.
    const auto subviews = view->oneView()->subviews().size();
    env.runUntilIdle();
    EXPECT_DOUBLE_EQ(view->webView()->frame().height(), 603 - header) << c.name << ": short content fills the rest";
    view->showNotificationDetailsView(n, true);
    EXPECT_EQ(view->oneView()->subviews().size(), subviews) << c.name << ": shown again, nothing added";
    EXPECT_DOUBLE_EQ(view->webView()->frame().height(), 603) << c.name << ": every showing starts whole";
    EXPECT_DOUBLE_EQ(view->scroollView()->contentSize().height, 603 + header) << c.name;
    env.runUntilIdle();
    EXPECT_DOUBLE_EQ(view->webView()->frame().height(), 603 - header) << c.name;
    // Takes the view off the shared host, so the next case's snapshot holds only its own title.
    view->removeFromSuperview();
  }
  EXPECT_NE(ZQVNotificationDetailsView::contentPage("<p onclick=\"x()\">a</p>").find("<p>a</p>"), std::string::npos);
}

TEST_F(NoticeScreens, LowBarButtons) {
  // The count picks a set of buttons, not simply a number of them: 2 leaves out the middle one,
  // and 7, which has no set of its own, gives delete alone.
  struct Case {
    int count;
    std::vector<std::string> titles;
  } const cases[] = {{3, {"新建", "转发", "删除"}}, {2, {"新建", "删除"}}, {1, {"删除"}}, {7, {"删除"}}};
  struct Recorder : ZQVNotificationLowBarViewDelegate {
    std::vector<std::string> calls;
    void isClickNotificationLowTransmit() override { calls.push_back("transmit"); }
    void isClickNotificationLowDelete() override { calls.push_back("delete"); }
    void isClickNotificationLowNewSend() override { calls.push_back("new"); }
  };
  auto recorder = std::make_shared<Recorder>();
  for (const auto& c : cases) {
    auto bar = std::make_shared<ZQVNotificationLowBarView>(ui::Rect(0, 0, 300, 49));
    bar->setButtonCount(c.count);
    bar->setDelegate(recorder);
    // The count is set before this call, and the buttons are read after it.
    bar->showNotificationLowBarView();
    ASSERT_EQ(bar->buttons().size(), c.titles.size()) << c.count;
    for (std::size_t i = 0; i < c.titles.size(); ++i) {
      EXPECT_EQ(bar->buttons()[i]->titleLabel()->text(), c.titles[i]) << c.count;
      // The buttons share the width equally: 100 points each for three, 150 for two and 300 for
      // one.
      EXPECT_DOUBLE_EQ(bar->buttons()[i]->frame().width(), 300.0 / c.titles.size()) << c.count;
    }
    for (const auto& b : bar->buttons()) b->sendActionsForControlEvents(ui::ControlEvent::TouchUpInside);
  }
  // One recorder serves all four bars, pressed left to right: three calls from the first, two from
  // the second and one from each of the others, seven in all.
  EXPECT_EQ(recorder->calls, (std::vector<std::string>{"new", "transmit", "delete", "new", "delete", "delete", "delete"}));
}

TEST_F(NoticeScreens, TheBarsTitlesAreDrawnWhole) {
  const ui::Color green = ui::Color::rgb256(99, 163, 9);
  for (const int count : {3, 2}) {
    // Clear of the status bar, which tints what lies under it.
    auto bar = std::make_shared<ZQVNotificationLowBarView>(ui::Rect(0, 300, 375, 49));
    bar->setButtonCount(count);
    bar->showNotificationLowBarView();
    env.window().addSubview(bar);
    // Each title's ink right of its picture, whatever rectangle the title was given.
    auto titleInks = [&] {
      // Layout and pending work are finished before the snapshot; otherwise the second measurement
      // could still show the buttons with their old insets.
      env.window().layoutIfNeeded();
      env.runUntilIdle();
      const QImage shot = env.snapshot();
      std::vector<int> inks;
      for (const auto& button : bar->buttons()) {
        const ui::Rect frame = test::UiEnvironment::frameInWindow(*button);
        // The image rectangle is relative to its button, so the button's window position is added.
        // The half point cut off on the next lines keeps the picture's edge and the button's right
        // edge out of the count.
        const double pictureEnd = frame.x() + button->imageRect().maxX();
        inks.push_back(test::UiEnvironment::pixelsNear(
            shot, {pictureEnd + 0.5, frame.y(), frame.maxX() - pictureEnd - 0.5, frame.height()}, green));
      }
      return inks;
    };
    // Measured before the loop below clears the insets, since this is the drawing under test.
    const auto drawn = titleInks();
    for (const auto& button : bar->buttons()) {
      // The title keeps its measured width; the insets leave 2 points between picture and title.
      EXPECT_NEAR(button->titleRect().x() - button->imageRect().maxX(), 2, 1e-9) << button->currentTitle();
      button->setTitleEdgeInsets({});
      button->setImageEdgeInsets({});
    }
    // Without the insets every title is whole: with them, it has as much ink.
    const auto whole = titleInks();
    for (std::size_t i = 0; i < drawn.size(); ++i) {
      const std::string text = bar->buttons()[i]->currentTitle();
      // The floor makes sure there is a real title to compare with. The limits are whole-number
      // arithmetic: a reference of 500 accepts 451 to 549.
      ASSERT_GT(whole[i], 300) << text;
      EXPECT_GT(drawn[i], whole[i] * 9 / 10) << count << " " << text;
      EXPECT_LT(drawn[i], whole[i] * 11 / 10) << count << " " << text;
    }
    // The next bar has the same frame, so this one must go before its ink is counted.
    bar->removeFromSuperview();
  }
}

TEST_F(NoticeScreens, NoticeRowsAndHeights) {
  auto text = notice("1", "2");
  text->content = "<p>放假&nbsp;通知</p>";
  auto picture = notice("2", "2");
  picture->imageUrl = "http://pic.example/2.png";
  // Tags are dropped and the non-breaking space disappears without leaving an ordinary space.
  EXPECT_EQ(ZQVNoificationListTableViewCell::plainText(text->content), "放假通知");
  ZQVNoificationListTableViewCell textRow;
  textRow.showCellContent(*text);
  EXPECT_TRUE(textRow.moreButton()->isHidden());
  EXPECT_EQ(textRow.notficationLabel()->text(), "放假通知");
  // The height worked out from the notice alone must match that of a filled row, or rows would
  // overlap or leave gaps.
  EXPECT_DOUBLE_EQ(textRow.frame().height(), ZQVNoificationListTableViewCell::noifcationListTableviewH(*text));
  ZQVNoificationListTableViewCell pictureRow(ZQVNoificationListTableViewCell::kPictureIdentifier);
  pictureRow.showCellContent(*picture);
  EXPECT_FALSE(pictureRow.moreButton()->isHidden());
  EXPECT_NEAR(pictureRow.moreButton()->frame().maxX(), 375 - 30, 0.01);
  // The picture is 315 points wide and keeps a 643 to 261 shape, which makes it about 127.9 high.
  EXPECT_DOUBLE_EQ(pictureRow.notficationImageView()->frame().height(), (375 - 60) * 261.0 / 643);
  EXPECT_GT(ZQVNoificationListTableViewCell::noifcationListTableviewH(*picture),
            ZQVNoificationListTableViewCell::noifcationListTableviewH(*text));

  auto longText = notice("3", "2");
  longText->content = std::string(3000, 'x');
  const double h = ZQVNoificationListTableViewCell::noifcationListTableviewH(*longText);
  // The terms after 600 are the fixed parts around the text, so the whole row may reach 707 points
  // at most.
  EXPECT_LE(h, 600 + 21 + 25 + 15 + 15 + 15 + 1 + 15) << "text stops at 600 points";
}

TEST_F(NoticeScreens, SystemListPagesMarksReadAndOpensPictures) {
  // Ids rise as age falls: 100 is 25 days old, and 124, one day old, is the newest and the only
  // one with a picture.
  for (int i = 0; i < 25; ++i) systemNotice(std::to_string(100 + i), 25 - i, i == 24);
  auto list = std::make_shared<ZQVSysInNotificationViewController>();
  auto navigation = showInNavigation(list);
  env.advance(1.0);
  env.runUntilIdle();
  EXPECT_EQ(Op::countSysinReceiveSession(), 0);
  // Notice 100 is the oldest and not on the first page, so marking as read covers the whole table
  // and not just the rows loaded.
  EXPECT_EQ(ZQVNotificationReceiveDB::getItem("100", "")->unreadCount, "0");
  ASSERT_EQ(service.requestsTo("/02/10").size(), 1u);
  EXPECT_EQ(service.requestsTo("/02/10")[0].params["noticeTypes"], Json{"2"});
  EXPECT_EQ(list->dataSource()->size(), 20u) << "the first page, then the next through the bottom rule";
  // A page holds the 20 newest, listed from old to new: 105 comes first and 124 last.
  EXPECT_EQ(list->dataSource()->front()->notieId, "105");
  EXPECT_EQ(list->dataSource()->back()->notieId, "124");
  EXPECT_TRUE(env.findByText(ZQVSysInNotificationViewController::kTitle));
  shot("system-notices");

  list->refreshLoad();
  env.advance(1.1);
  EXPECT_EQ(list->dataSource()->size(), 25u);
  // The second page brought just five notices, yet the end is not declared; that takes a further
  // load that finds nothing.
  EXPECT_FALSE(list->loadAll());
  list->refreshLoad();
  env.advance(1.1);
  EXPECT_TRUE(list->loadAll());

  // A pulled notice is appended once.
  systemNotice("200", 0, false);
  // Called twice for one new notice: the first call appends 200 as row 25, and the second must
  // find nothing to add.
  list->reLoadNotification();
  list->reLoadNotification();
  EXPECT_EQ(list->dataSource()->size(), 26u);

  // A row without a picture opens nothing; one with opens the details.
  list->tableViewDidSelectRowAtIndexPath(*list->tableview(), ui::IndexPath::forRow(25, 0));
  env.advance(0.5);
  EXPECT_EQ(navigation->topViewController(), list);
  list->tableViewDidSelectRowAtIndexPath(*list->tableview(), ui::IndexPath::forRow(24, 0));
  env.advance(0.5);
  auto details = std::dynamic_pointer_cast<ZQVNotificationDetailViewController>(navigation->topViewController());
  ASSERT_TRUE(details);
  EXPECT_EQ(details->dataSource(), list->dataSource()) << "the same list object";

  // Forgets earlier posts, so the count covers only the way back out through both screens.
  posted.clear();
  details->leftBackNavBar();
  env.advance(0.5);
  list->leftBackNavBar();
  EXPECT_EQ(postedCount("RefreshWithChatListExchanged"), 1);
}

// The system-notice list takes a pulled notice when "MSG_NOTIFICATIONLISTSHOWVIEW" comes while it is
// on screen, an alert over it included; under another screen it waits for the next one after its
// return.
TEST_F(NoticeScreens, TheSystemListFollowsThePullWhileOnScreen) {
  systemNotice("300", 2, false);
  auto list = std::make_shared<ZQVSysInNotificationViewController>();
  auto navigation = showInNavigation(list);
  env.advance(1.0);
  env.runUntilIdle();
  ASSERT_EQ(list->dataSource()->size(), 1u);
  double daysAgo = 1;
  const auto pulled = [&](const std::string& id) {
    // Halving gives 0.5, 0.25, 0.125 and 0.0625 days, so each notice is newer than the last and
    // none lies in the future.
    daysAgo /= 2;  // each newer than the last
    // Stored before the post, because the message carries no notice and the list has to find it in
    // the table.
    systemNotice(id, daysAgo, false);
    sys::NotificationCenter::defaultCenter().post("MSG_NOTIFICATIONLISTSHOWVIEW");
    env.runUntilIdle();
  };
  pulled("301");
  EXPECT_EQ(list->dataSource()->back()->notieId, "301");
  // The table view is asked as well as the data source, since new data without a reload would
  // leave the row out.
  EXPECT_EQ(list->tableview()->numberOfRowsInSection(0), 2);

  auto alert = std::make_shared<ui::AlertController>("提示", "", ui::AlertControllerStyle::Alert);
  alert->addAction({"确定", ui::AlertActionStyle::Cancel, nullptr});
  navigation->presentViewController(alert, true);
  env.advance(0.5);
  pulled("302");
  EXPECT_EQ(list->dataSource()->back()->notieId, "302") << "an alert over the list";
  // The alert is closed first, so that the pushed screen alone covers the list in the next step.
  alert->tapAction(0);
  env.advance(0.5);

  navigation->pushViewController(std::make_shared<ui::ViewController>(), false);
  env.advance(0.5);
  pulled("303");
  EXPECT_EQ(list->dataSource()->size(), 3u) << "under another screen";
  navigation->popViewControllerAnimated(false);
  env.advance(0.5);
  pulled("304");
  EXPECT_EQ(list->dataSource()->back()->notieId, "304");
  // Five notices are stored by now but there are four rows: the pull after the return adds 304,
  // and 303, which came while the list was covered, is not caught up on.
  EXPECT_EQ(list->tableview()->numberOfRowsInSection(0), 4);
}
