/*
 * Checks the settings page as a user meets it: its rows, lines and badge, where rows lead, signing
 * out, and what clearing the cache removes or spares. SettingsPage pushes the page onto the
 * navigation stack of an app that signedIn() or signedOut() has already launched, and select()
 * taps a row there. CacheClearing adds files on disk, written before the clearing row is tapped
 * and looked for afterwards. Delayed effects are reached by advancing the app's clock, so the
 * order of advance() and the checks matters.
 */
#include <filesystem>
#include <fstream>

#include "SettingsFixture.h"
#include "accounts/ZQVLoginUserInfoModel.h"
#include "accounts/ZQVUserInformation.h"
#include "accounts/screens/ZQVAccountManageViewController.h"
#include "server/WQKeyChain.h"
#include "server/ZQVCacheBase.h"
#include "server/ZQVHeldFiles.h"
#include "settings/ZQVSettingTableViewCell.h"
#include "settings/screens/ZQVAboutLanzoTableViewController.h"
#include "settings/screens/ZQVSettingMessageRemindViewController.h"
#include "settings/screens/ZQVSettingPageViewController.h"
#include "spoken/ZQVDownLoadVoice.h"
#include "spoken/ZQVDownLoadVoiceDB.h"
#include "sys/Device.h"
#include "sys/UserDefaults.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/ViewController.h"
#include "ui/NavigationController.h"
#include "ui/TableView.h"

namespace {

namespace fs = std::filesystem;
using sys::Json;

// A user record alone is not enough: one with an empty userId counts as signed out.
bool signedInNow() {
  auto user = ZQVUserInformation::loginUser();
  return user && !str(user->userId).empty();
}

class SettingsPage : public SettingsFixture {
 protected:
  // The push is not animated, so the page can be used as soon as idle work is done. navigation()
  // is not checked for null, so the app must have been launched first.
  std::shared_ptr<ZQVSettingPageViewController> open() {
    auto page = std::make_shared<ZQVSettingPageViewController>();
    navigation()->pushViewController(page, false);
    app.runUntilIdle();
    return page;
  }
  // Gives null when the list has no cell there or the cell is of another class; select() and the
  // tests assert on that.
  std::shared_ptr<ZQVSettingTableViewCell> cell(ZQVSettingPageViewController& page, int section, int row) {
    return std::dynamic_pointer_cast<ZQVSettingTableViewCell>(page.tableview()->cellForRowAtIndexPath({section, row}));
  }
  // The button in the list's footer. The stand-in list's hit testing does not reach into its footer
  // view, so the button is pressed as its tap would.
  static void signOutButton(ZQVSettingPageViewController& page) {
    page.outLoginButton()->sendActionsForControlEvents(ui::ControlEvent::TouchUpInside);
  }
  void select(ZQVSettingPageViewController& page, int section, int row) {
    auto c = cell(page, section, row);
    // A failed ASSERT returns from this helper only, and the calling test goes on, so checks after
    // select() still run.
    ASSERT_TRUE(c);
    app.tap(*c);
    app.runUntilIdle();
  }
};

TEST_F(SettingsPage, ListsItsRowsWithTheVersionAndNoArrowThere) {
  // Registered before the launch, which is when the version is asked for. The empty data object
  // stands for no newer version, so the badge must stay away below.
  app.service.reply("/01/1", Json{{"result", 1}, {"msg", ""}, {"data", Json::object()}});
  ASSERT_TRUE(signedIn());
  auto page = open();
  EXPECT_TRUE(shows("设置"));
  struct Row {
    int section, row;
    const char* id;
    const char* title;
  };
  const Row rows[] = {{0, 0, "1016", "账户与安全"},
                      {1, 0, "1013", "消息与提醒"},
                      {1, 1, "1015", "清理缓存"},
                      {2, 0, "1011", "关于我们"},
                      {2, 1, "1014", "版本"}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.title);
    auto c = cell(*page, r.section, r.row);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->nameLabel()->text(), r.title);
    EXPECT_EQ(c->frame().height(), 49);
    // Both sides are booleans: for 1014 the arrow must be hidden, and for the other four ids it
    // must be showing.
    EXPECT_EQ(c->arrowImageView()->isHidden(), std::string(r.id) == "1014");
  }
  // The expected number is read from the same device information at run time, so a new app version
  // does not break the test.
  EXPECT_EQ(cell(*page, 2, 1)->specifierLabel()->text(), "岚舟网家长版 " + sys::Device::appInfo().shortVersion);
  EXPECT_FALSE(shows("NEW")) << "no newer version was found at start-up";
  ASSERT_TRUE(page->tableview()->tableFooterView());
  EXPECT_TRUE(shows("退出登录"));

  select(*page, 2, 1);  // the version row does nothing
  EXPECT_EQ(top(), page);
  screenshot("settings-page");
}

TEST_F(SettingsPage, TheGroupsAreRuledByTheirHeadersAndFirstRows) {
  ASSERT_TRUE(signedIn());
  auto page = open();
  auto& table = *page->tableview();
  const double width = table.frame().width();
  const auto grey = ui::Color::rgb256(204, 204, 204);
  // Section 0: a clear gap; section 1: a gap with a line above and below; section 2: no view.
  auto first = table.headerViewForSection(0);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->frame().size, (ui::Size{width, 10}));
  EXPECT_EQ(first->backgroundColor(), ui::Color::clear());
  EXPECT_TRUE(first->subviews().empty());
  auto second = table.headerViewForSection(1);
  ASSERT_TRUE(second);
  EXPECT_EQ(second->frame().size, (ui::Size{width, 10}));
  ASSERT_EQ(second->subviews().size(), 2u);
  // This line starts half a point above the header's top edge, so it lies over the end of the
  // group before it.
  EXPECT_EQ(second->subviews()[0]->frame(), ui::Rect(0, -0.5, width, 0.5));
  // The lower line ends exactly at the header's bottom edge: 9.5 + 0.5 = 10.
  EXPECT_EQ(second->subviews()[1]->frame(), ui::Rect(0, 9.5, width, 0.5));
  for (const auto& line : second->subviews()) EXPECT_EQ(line->backgroundColor(), grey);
  EXPECT_FALSE(table.headerViewForSection(2));

  struct Row {
    int section, row;
    bool topLine, closingLine;
  };
  // No line may be drawn twice or left out. Row 1.0 has no top line because its header draws one,
  // while row 2.0 draws its own because section 2 has no header view. The last row of each group
  // closes it.
  const Row rows[] = {{0, 0, true, true}, {1, 0, false, false}, {1, 1, false, true}, {2, 0, true, false},
                      {2, 1, false, true}};
  for (const auto& r : rows) {
    SCOPED_TRACE(testing::Message() << r.section << "." << r.row);
    auto c = cell(*page, r.section, r.row);
    ASSERT_TRUE(c);
    EXPECT_EQ(!c->topLine()->isHidden(), r.topLine);
    EXPECT_EQ(!c->closingLine()->isHidden(), r.closingLine);
    EXPECT_TRUE(c->line()->isHidden());
  }
  // The line over the second group is drawn: the header's, where no row has one.
  const auto shot = app.snapshot();
  // Below the 64 points above the list come the first header (10), its one row (49) and the second
  // header (10), which makes 133. Taking off the line's own half point gives 132.5, the top of
  // that header's lower line.
  const double underFirst = 64 + 10 + 49 + 10 - 0.5;
  // Cell flags and frames cannot show that a row covers the line, so the drawn pixels are counted.
  // The bound is a minimum, not an exact count.
  EXPECT_GT(test::UiEnvironment::pixelsNear(shot, ui::Rect(0, underFirst, width, 0.5), grey), 300);
  screenshot("settings-page-groups");
}

TEST_F(SettingsPage, ANewerVersionFoundAtStartUpGetsTheBadge) {
  // Unlike the empty object in the first test, this data carries an update, and it is not a forced
  // one.
  app.service.reply("/01/1", Json{{"result", 1}, {"msg", ""}, {"data", {{"isForcedUpdate", "0"}, {"appUrl", "https://vavo.example/d"}}}});
  ASSERT_TRUE(signedIn());
  // Alerts left from the launch are closed first, so the page is looked at without one over it.
  for (auto& a : ui::AlertView::visibleAlerts()) a->dismissWithClickedButtonIndex(0, false);
  auto page = open();
  auto badge = std::dynamic_pointer_cast<ui::Label>(app.findByText("NEW"));
  ASSERT_TRUE(badge);
  EXPECT_EQ(badge->frame(), ui::Rect(85, 17, 30, 15));
  const auto shot = app.snapshot();
  // The badge measures 30 by 15, so its centre is at 15, 7.5 and the sampled point at 4, 12.5.
  // That is still inside the badge but near its lower left corner, away from the middle of the
  // text.
  auto centre = test::UiEnvironment::centerInWindow(*badge);
  EXPECT_TRUE(test::near(test::UiEnvironment::colorAt(shot, {centre.x - 11, centre.y + 5}), ui::Color::rgb256(250, 58, 48), 0.1));
}

TEST_F(SettingsPage, RowsOpenTheirPages) {
  ASSERT_TRUE(signedIn());
  auto page = open();
  select(*page, 0, 0);
  EXPECT_TRUE(topAs<ZQVAccountManageViewController>());
  app.advance(ui::ViewController::kTransitionDuration);  // the page slides in before a person goes back
  // Back to the settings page, since the next select() taps a cell of its list and needs it on
  // top.
  navigation()->popToViewController(page, false);
  select(*page, 1, 0);
  EXPECT_TRUE(topAs<ZQVSettingMessageRemindViewController>());
  app.advance(ui::ViewController::kTransitionDuration);
  navigation()->popToViewController(page, false);
  app.advance(3.0);  // the notice of the account page's unanswered request holds the window's touches while it shows
  select(*page, 2, 0);
  EXPECT_TRUE(topAs<ZQVAboutLanzoTableViewController>());
}

TEST_F(SettingsPage, SignedOutThereIsNoSignOutAndAccountAsksToSignIn) {
  ASSERT_TRUE(signedOut());
  auto page = open();
  // The list's footer is compared with the page's own footer view and not with null, so the list
  // may carry some other view there.
  EXPECT_NE(page->tableview()->tableFooterView(), page->tableFooterView());
  EXPECT_FALSE(shows("退出登录"));
  select(*page, 0, 0);
  EXPECT_EQ(top(), page);
  // The notice is looked for 0.7 seconds after the tap, not at once.
  app.advance(0.7);
  EXPECT_TRUE(shows("请先登录"));
  app.advance(3.0);  // the notice holds the window's touches while it shows
  select(*page, 1, 0);
  EXPECT_TRUE(topAs<ZQVSettingMessageRemindViewController>()) << "the other rows work";
}

TEST_F(SettingsPage, SigningOutAsksAndHappensAFractionOfASecondLater) {
  ASSERT_TRUE(signedIn());
  auto page = open();
  signOutButton(*page);
  ASSERT_TRUE(alert());
  EXPECT_EQ(alert()->title(), "确定要退出吗?");
  app.tap(*app.findByText("取消"));
  // One second is well over the 0.35 seconds in which a confirmed sign-out must happen below, so a
  // delayed sign-out after cancelling would be caught here.
  app.advance(1.0);
  EXPECT_TRUE(signedInNow());

  signOutButton(*page);
  app.tap(*app.findByText("确定"));
  app.advance(0.2);
  EXPECT_TRUE(signedInNow()) << "not at once";
  // 0.2 + 0.15 = 0.35: the user must still be signed in at 0.2 seconds and signed out by 0.35. A
  // change to the app's delay has to stay between the two or move both steps.
  app.advance(0.15);
  app.runUntilIdle();
  EXPECT_FALSE(signedInNow());
}

// A device with downloads, recordings, cached replies and the user's databases.
class CacheClearing : public SettingsPage {
 protected:
  // Missing folders are made and an existing file is overwritten. The stream is a temporary, so
  // the file is closed and complete when this returns.
  static void write(const fs::path& path, const std::string& bytes = "x") {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
  }
};

TEST_F(CacheClearing, ContinuingEmptiesDownloadsAndRepliesButKeepsDatabasesAndSettings) {
  ASSERT_TRUE(signedIn());
  const fs::path downloads = ZQVDownLoadVoice::voiceAmrPath();
  const fs::path recordings = ZQVDownLoadVoice::voiceWavPath();
  const fs::path cache = ZQVCacheBase::cachePath();
  write(downloads / "a1.amr");
  write(downloads / "p1.png");
  write(recordings / "r1.wav");
  write(cache / "reply1");
  // This database lies in the same folder as reply1, so emptying the whole folder would fail the
  // test.
  write(cache / "20001_cache.db");
  ZQVDownLoadVoiceDB::create();
  ZQVRecordingVoiceModel record;
  // The address ends in a1.amr like the downloaded file above. The record has to go with the file,
  // or a lookup would still find a download that is no longer there.
  record.url = "http://media.example/a1.amr";
  ZQVDownLoadVoiceDB::addItem(record);
  // A setting unrelated to the cache shows that the clearing leaves user defaults alone.
  sys::UserDefaults::standard().setObject("kept", "settings_probe");

  auto page = open();
  select(*page, 1, 1);
  ASSERT_TRUE(alert());
  EXPECT_EQ(alert()->title(), "将会清除本地数据，是否继续?");
  app.tap(*app.findByText("取消"));
  app.runUntilIdle();
  EXPECT_TRUE(fs::exists(downloads / "a1.amr")) << "cancelling changes nothing";

  select(*page, 1, 1);
  app.tap(*app.findByText("继续"));
  app.runUntilIdle();
  for (const auto& gone : {downloads / "a1.amr", downloads / "p1.png", recordings / "r1.wav", cache / "reply1"})
    EXPECT_FALSE(fs::exists(gone)) << gone;
  EXPECT_TRUE(fs::exists(cache / "20001_cache.db"));
  EXPECT_FALSE(ZQVDownLoadVoiceDB::getOneItem1("http://media.example/a1.amr"));
  EXPECT_EQ(sys::UserDefaults::standard().stringForKey("settings_probe"), "kept");
  EXPECT_TRUE(signedInNow());
}

// What a user still needs survives the sweep: a recording waiting to be sent, a database in the
// middle of a write, another user's database, the keychain.
TEST_F(CacheClearing, ContinuingSparesHeldRecordingsJournalsAndOtherUsersData) {
  ASSERT_TRUE(signedIn());
  const fs::path recordings = ZQVDownLoadVoice::voiceWavPath();
  const fs::path cache = ZQVCacheBase::cachePath();
  write(recordings / "answer.wav");
  write(recordings / "old.wav");
  // SQLite keeps unfinished or not yet merged writes in the -journal and -wal files beside a
  // database, with -shm as the index of the latter. Losing them in the middle of a write can lose
  // data or damage the database.
  const std::vector<fs::path> kept = {cache / "20001_cache.db",     cache / "20001_cache.db-journal",
                                      cache / "20001_cache.db-wal", cache / "20001_cache.db-shm",
                                      cache / "20002_cache.db",     recordings / "answer.wav"};
  // This writes answer.wav a second time, which changes nothing. The files hold a single byte, so
  // only their presence is tested.
  for (const auto& path : kept) write(path);
  write(cache / "reply2");
  ASSERT_TRUE(WQKeyChain::save("settings_probe", Json{{"kept", true}}));
  // The hold lasts as long as this handle, so it is taken before the clearing and kept in a
  // variable. old.wav in the same folder has none and must go.
  auto held = ZQVHeldFiles::hold((recordings / "answer.wav").string());

  auto page = open();
  select(*page, 1, 1);
  app.tap(*app.findByText("继续"));
  app.runUntilIdle();
  for (const auto& path : kept) EXPECT_TRUE(fs::exists(path)) << path;
  EXPECT_FALSE(fs::exists(recordings / "old.wav"));
  EXPECT_FALSE(fs::exists(cache / "reply2"));
  EXPECT_EQ(WQKeyChain::load("settings_probe"), (Json{{"kept", true}}));

  // Sent: the next clearing takes it.
  held.reset();
  // The same page is used again, which also shows that the row works more than once.
  select(*page, 1, 1);
  app.tap(*app.findByText("继续"));
  app.runUntilIdle();
  EXPECT_FALSE(fs::exists(recordings / "answer.wav"));
  EXPECT_TRUE(signedInNow());
}

}  // namespace
