/*
 * Tests the bulletin list screen from the store up to the drawn pixels: paging, rereading after a
 * notification or a return from the details, searching, and the layout of a row. Bulletins are
 * built by day number and stored before the list opens, or stored later to see what makes the list
 * notice them. The fixture pushes the list on a fresh navigation controller, and its helpers read
 * titles, build rows and scroll to the end, which is what asks for a further page. Taps are made
 * by calling the list's delegate methods, after which the clock is advanced past the transition.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "NoticeFixture.h"
#include "foundation/IMSearchBar.h"
#include "foundation/IMSearchDisplayController.h"
#include "notices/ZQVGroupNoticeModel.h"
#include "notices/ZQVOperationGroupNotice.h"
#include "notices/screens/ZQVGroupNoticeDeatilsViewController.h"
#include "notices/screens/ZQVGroupNoticeGroupListViewController.h"
#include "notices/screens/ZQVGroupNoticeTableViewCell.h"
#include "notices/screens/ZQVSendGroupNoticeViewController.h"
#include "sys/Device.h"
#include "sys/NotificationCenter.h"
#include "ui/Label.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/TableView.h"
#include "ui/WebView.h"

using BulletinList = ZQVGroupNoticeGroupListViewController;

namespace {

// Bulletin `n` of a group, sent on day n (so higher numbers are newer).
ZQVGroupNoticeModel bulletin(int n, const std::string& group = "g1", const std::string& groupName = "三班家长群",
                             const std::string& unread = "1") {
  ZQVGroupNoticeModel b;
  b.noticeid = "n" + std::to_string(n);
  b.groupid = group;
  b.groupName = groupName;
  char day[32];
  // Two digits keep the order of the texts equal to the order of the days: 5 gives "2026-03-05
  // 10:00:00", before "2026-03-10 10:00:00". Use 1 to 31 for a real date.
  std::snprintf(day, sizeof day, "2026-03-%02d 10:00:00", n);
  b.sendTime = day;
  b.unreadCount = unread;
  b.title = "标题" + std::to_string(n);
  b.content = "内容" + std::to_string(n);
  b.sendName = "李老师";
  return b;
}

}  // namespace

// Holds the navigation controller for the length of a test, so the pushed list and details screens
// stay alive while they are inspected.
class GroupBulletinList : public NoticeFixture {
 protected:
  // The web engine is shared by the whole process, and opening details loads pages into it;
  // without the reset these would reach the next test.
  ~GroupBulletinList() override { ui::WebEngine::shared().reset(); }
  std::shared_ptr<BulletinList> open() {
    navigation = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
    navigation->navigationBar()->setTranslucent(false);
    env.show(navigation);
    auto list = std::make_shared<BulletinList>();
    navigation->pushViewController(list, false);
    env.runUntilIdle();
    return list;
  }
  // Reduces bulletins to their titles in list order, so one comparison covers both which bulletins
  // are present and how they are sorted.
  static std::vector<std::string> titles(const BulletinList::Notices& notices) {
    std::vector<std::string> out;
    for (const auto& n : notices) out.push_back(n->title);
    return out;
  }
  // Asks the list for the cell directly rather than finding it on screen, so the row need not be
  // scrolled into view. The result is null if the cell is of another type.
  std::shared_ptr<ZQVGroupNoticeTableViewCell> row(BulletinList& list, int index) {
    return std::dynamic_pointer_cast<ZQVGroupNoticeTableViewCell>(
        list.tableViewCellForRowAtIndexPath(*list.tableview(), ui::IndexPath::forRow(index, 0)));
  }
  void scrollToEnd(BulletinList& list) {
    auto table = list.tableview();
    // The content height is only right after layout, and the offset is worked out from it.
    table->layoutIfNeeded();
    // Content shorter than the table would give a negative offset, so the end is then 0.
    const double end = std::max(0.0, table->contentSize().height - table->frame().height());
    table->setContentOffset({0, end}, false);
    env.runUntilIdle();
  }

  std::shared_ptr<ui::NavigationController> navigation;
};

// Fifteen bulletins make pages of ten, five and none. The first holds 15 down to 6, the second
// adds 5 down to 1, and the third, being empty, ends the paging.
TEST_F(GroupBulletinList, PagesByTenNewestFirstUntilAPageComesBackEmpty) {
  for (int n = 1; n <= 15; ++n) ZQVOperationGroupNotice::addReceiveModelToDB(bulletin(n));
  auto list = open();
  ASSERT_EQ(list->dataSource().size(), 10u);
  EXPECT_EQ(list->dataSource().front()->title, "标题15");
  EXPECT_EQ(list->dataSource().back()->title, "标题6");
  // The table begins under the search bar, whose 44 points are also part of the 108 taken off the
  // height.
  EXPECT_EQ(list->tableview()->frame(), ui::Rect(0, 44, sys::Device::screenWidth(), sys::Device::screenHeight() - 108));
  EXPECT_EQ(list->searchBar()->frame().height(), 44);
  EXPECT_EQ(list->searchBar()->placeholder(), "搜索");

  scrollToEnd(*list);
  ASSERT_EQ(list->dataSource().size(), 15u);
  EXPECT_EQ(list->dataSource().back()->title, "标题1");
  // A short page of five does not count as the end; it takes one more request that brings nothing.
  EXPECT_FALSE(list->allLoad());
  scrollToEnd(*list);
  EXPECT_TRUE(list->allLoad()) << "an empty page ends the paging";
  EXPECT_EQ(list->dataSource().size(), 15u);
  // A bulletin stored now is not appended by scrolling; only a reread brings it.
  ZQVOperationGroupNotice::addReceiveModelToDB(bulletin(20, "g2", "足球队"));
  // With paging ended, reaching the end again leaves the list alone, even though the store has
  // grown to sixteen.
  scrollToEnd(*list);
  EXPECT_EQ(list->dataSource().size(), 15u);
}

TEST_F(GroupBulletinList, AnEmptyStoreOrNoUserShowsAnEmptyListAndNoPaging) {
  // Stored while there still is a user. Dropping the user afterwards must hide it, since bulletins
  // are kept per user.
  ZQVOperationGroupNotice::addReceiveModelToDB(bulletin(1));
  user.reset();
  auto list = open();
  EXPECT_TRUE(list->dataSource().empty());
  // Paging depends on having rows: with none shown, the scroll makes no request, so the flag that
  // an empty page would set stays false.
  scrollToEnd(*list);
  EXPECT_FALSE(list->allLoad()) << "an empty list asks for no further page";
  EXPECT_EQ(list->tableview()->numberOfRowsInSection(0), 0);
}

TEST_F(GroupBulletinList, AReceivedBulletinShowsAtTheTopWithItsDot) {
  ZQVOperationGroupNotice::addReceiveModelToDB(bulletin(1, "g1", "三班家长群", "0"));
  auto list = open();
  ASSERT_EQ(list->dataSource().size(), 1u);
  // The older bulletin is read and this newer one is not, so the two rows differ in both place and
  // dot.
  ZQVOperationGroupNotice::addReceiveModelToDB(bulletin(2));
  // The notification is what makes an open list read the store again, and the new bulletin then
  // sorts to the top.
  sys::NotificationCenter::defaultCenter().post(BulletinList::kReloadNotification);
  env.runUntilIdle();
  ASSERT_EQ(titles(list->dataSource()), (std::vector<std::string>{"标题2", "标题1"}));
  EXPECT_FALSE(row(*list, 0)->readIocnView()->isHidden());
  EXPECT_TRUE(row(*list, 1)->readIocnView()->isHidden());

  // On screen: the new title is drawn with a red dot after it; the read one has none.
  const auto shot = env.snapshot();
  // Keyed by title so that the checks do not depend on the order in which cells are found; cells
  // that are not shown are left out.
  std::map<std::string, std::shared_ptr<ZQVGroupNoticeTableViewCell>> shown;
  for (const auto& cell : env.findAllOf<ZQVGroupNoticeTableViewCell>()) {
    if (test::UiEnvironment::isShown(*cell)) shown[cell->titleLabel()->text()] = cell;
  }
  ASSERT_TRUE(shown.count("标题2") && shown.count("标题1"));
  // Gives the middle of the dot in window coordinates, to match the snapshot. A hidden dot still
  // has a frame, so the same spot can be sampled in the read row, where red must be absent.
  const auto dotAt = [](const ZQVGroupNoticeTableViewCell& cell) {
    const auto frame = test::UiEnvironment::frameInWindow(*cell.readIocnView());
    return ui::Point{frame.x() + frame.width() / 2, frame.y() + frame.height() / 2};
  };
  EXPECT_TRUE(test::near(ui::Color::rgb256(250, 58, 48), test::UiEnvironment::colorAt(shot, dotAt(*shown["标题2"]))));
  EXPECT_FALSE(test::near(ui::Color::rgb256(250, 58, 48), test::UiEnvironment::colorAt(shot, dotAt(*shown["标题1"]))));
  EXPECT_TRUE(env.findByText("内容2"));
  const auto path = std::filesystem::current_path() / "screenshots" / "notices" / "bulletins.png";
  // Does nothing when the folder is already there, so repeated runs work.
  std::filesystem::create_directories(path.parent_path());
  EXPECT_TRUE(env.screenshot(path));
}

TEST_F(GroupBulletinList, ReturningFromDetailsShowsReadAndDeletedBulletins) {
  for (int n = 1; n <= 3; ++n) ZQVOperationGroupNotice::addReceiveModelToDB(bulletin(n));
  auto list = open();
  // Newest first puts bulletin 3 in row 0 and bulletin 2 in row 1, so this opens bulletin 2.
  list->tableViewDidSelectRowAtIndexPath(*list->tableview(), ui::IndexPath::forRow(1, 0));
  env.advance(0.6);
  auto details = std::dynamic_pointer_cast<ZQVGroupNoticeDeatilsViewController>(navigation->topViewController());
  ASSERT_TRUE(details);
  EXPECT_EQ(details->item(), 1);
  EXPECT_EQ(details->dataSource().size(), 3u);
  // Coming back makes the list read again. Opening marked bulletin 2 as read in the store, and the
  // row must now show that without any notification.
  navigation->popViewControllerAnimated(false);
  env.runUntilIdle();
  EXPECT_EQ(list->dataSource()[1]->unreadCount, "0");
  EXPECT_TRUE(row(*list, 1)->readIocnView()->isHidden()) << "read in the details";
  EXPECT_FALSE(row(*list, 0)->readIocnView()->isHidden());

  // Bulletin 3 is opened and deleted. Two others remain, so the details screen stays open on the
  // next one and has to be left explicitly.
  list->tableViewDidSelectRowAtIndexPath(*list->tableview(), ui::IndexPath::forRow(0, 0));
  env.advance(0.6);
  details = std::dynamic_pointer_cast<ZQVGroupNoticeDeatilsViewController>(navigation->topViewController());
  ASSERT_TRUE(details);
  details->isClickNotificationLowDelete();
  env.advance(0.6);
  navigation->popToViewController(list, false);
  env.runUntilIdle();
  EXPECT_EQ(titles(list->dataSource()), (std::vector<std::string>{"标题2", "标题1"}));
}

TEST_F(GroupBulletinList, SearchFindsByGroupNameOrTitleAndCancelRestores) {
  ZQVOperationGroupNotice::addReceiveModelToDB(bulletin(1, "g1", "三班家长群"));
  ZQVOperationGroupNotice::addReceiveModelToDB(bulletin(2, "g2", "足球队"));
  ZQVOperationGroupNotice::addReceiveModelToDB(bulletin(3, "g1", "三班家长群"));
  auto list = open();
  auto bar = list->searchBar();
  // Bulletins 1 and 3 match by group name, bulletin 2 by group name or by title. The last two
  // texts occur in no title or group name and must give an empty result, not the full list.
  const struct {
    const char* text;
    std::vector<std::string> found;
  } cases[] = {
      {"家长", {"标题3", "标题1"}},
      {"足球", {"标题2"}},
      {"标题2", {"标题2"}},
      {"100%", {}},
      {"游泳", {}},
  };
  list->searchBarTextDidBeginEditing(*bar);
  EXPECT_EQ(list->preferredStatusBarStyle(), ui::StatusBarStyle::Default);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    bar->setText(c.text);
    // The delegate method is called by hand with the same text the bar holds, as typing would do.
    list->searchBarTextDidChange(*bar, c.text);
    EXPECT_EQ(titles(list->searchResults()), c.found);
    // The row count has to follow the current results, including 0 when nothing is found.
    EXPECT_EQ(list->searchController()->tableViewNumberOfRowsInSection(*list->tableview(), 0),
              static_cast<int>(c.found.size()));
  }
  bar->setText("足球");
  list->searchBarTextDidChange(*bar, "足球");
  auto results = list->searchController()->searchResultsTableView();
  ASSERT_TRUE(results);
  // The tap goes to the search controller, whose rows are the results. Row 0 is bulletin 2 here,
  // while row 0 of the full list is bulletin 3.
  list->searchController()->tableViewDidSelectRowAtIndexPath(*results, ui::IndexPath::forRow(0, 0));
  env.advance(0.6);
  auto details = std::dynamic_pointer_cast<ZQVGroupNoticeDeatilsViewController>(navigation->topViewController());
  ASSERT_TRUE(details);
  ASSERT_EQ(details->dataSource().size(), 1u) << "the details page over the results";
  EXPECT_EQ(details->dataSource()[0]->title, "标题2");
  navigation->popViewControllerAnimated(false);
  env.runUntilIdle();

  // Cancelling clears the text and brings back the light status bar that the start of editing had
  // changed; the full list of three is still there.
  list->searchBarCancelButtonClicked(*bar);
  EXPECT_EQ(bar->text(), "");
  EXPECT_EQ(list->preferredStatusBarStyle(), ui::StatusBarStyle::LightContent);
  EXPECT_EQ(list->dataSource().size(), 3u);
}

TEST_F(GroupBulletinList, TheTitleIsCutToTheRowLessNinetyFiveAndTheDotFollowsIt) {
  const double width = sys::Device::screenWidth();
  const struct {
    const char* name;
    std::string title;
    const char* unread;
    bool cut;
    bool dot;
  } cases[] = {
      {"short and unread", "运动会", "1", false, true},
      {"long", std::string(60, 'W'), "1", true, true},
      {"read", "运动会", "0", false, false},
  };
  // The cell is used without a table, so its layout must be complete once cellShowModel returns
  // and must take its width from the screen.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ZQVGroupNoticeTableViewCell cell;
    auto model = bulletin(5, "g1", "三班家长群", c.unread);
    model.title = c.title;
    cell.cellShowModel(model);
    const auto title = cell.titleLabel()->frame();
    if (c.cut) {
      // The title may fill the row up to the inset and must come within 40 points of that limit.
      // On a 320-point screen with an inset of 95 that means more than 185 and at most 225.
      EXPECT_LE(title.width(), width - ZQVGroupNoticeTableViewCell::kTitleInset);
      EXPECT_GT(title.width(), width - ZQVGroupNoticeTableViewCell::kTitleInset - 40);
    } else {
      EXPECT_LT(title.width(), 100);
      EXPECT_GT(title.width(), 0);
    }
    EXPECT_EQ(title.height(), 21);
    EXPECT_EQ(cell.readIocnView()->isHidden(), !c.dot);
    // The dot is placed 2 points after the title even when it is hidden, so the position is
    // checked for the read case too.
    EXPECT_DOUBLE_EQ(cell.readIocnView()->frame().x(), title.maxX() + 2);
    EXPECT_EQ(cell.readIocnView()->backgroundColor(), ui::Color::rgb256(250, 58, 48));
    EXPECT_EQ(cell.contentLabel()->text(), "内容5");
    EXPECT_EQ(cell.contentLabel()->numberOfLines(), 2);
  }
}

// The write item has to open the composer for a new bulletin, which is the editor type 0.
TEST_F(GroupBulletinList, TheWriteItemOpensANewBulletinAndTheTitleIsShown) {
  auto list = open();
  EXPECT_TRUE(env.findByText(BulletinList::kTitle));
  list->rightItemAction();
  env.advance(0.6);
  auto composer = std::dynamic_pointer_cast<ZQVSendGroupNoticeViewController>(navigation->topViewController());
  ASSERT_TRUE(composer);
  EXPECT_EQ(composer->editorType, 0);
}
