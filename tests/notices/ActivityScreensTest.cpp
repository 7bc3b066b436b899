/*
 * Drives the activity detail page and the activity list in a test environment, with a scripted web
 * engine, a scripted service and replaceable share hooks around them. For the screen tests an
 * activity is built from a dictionary, handed to a page or stored in the database, and shown in a
 * navigation controller. The results are read back from the engine's load list, the share hook's
 * arguments, the posted notifications and the texts on screen. The web engine and the hooks are
 * shared between tests, so the fixture clears both when a test ends.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "NoticeFixture.h"
#include "notices/NoticesHooks.h"
#include "notices/ZQVActivityNotificationDB.h"
#include "notices/ZQVActivityNotificationModel.h"
#include "notices/screens/ZQVActivityNotificationDetailViewController.h"
#include "notices/screens/ZQVActivityNotificationListTableViewCell.h"
#include "notices/screens/ZQVActivityNotificationListViewController.h"
#include "server/ZQVUserDefaults.h"
#include "sys/Json.h"
#include "sys/Sandbox.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/TableView.h"
#include "ui/WebView.h"

using sys::Json;

namespace {

// The id also becomes the second digit of the start day, so it has to be a single digit from 1 to
// 9: "3" gives a start of 2026-03-03 09:00:00 and an address ending in /3. A higher id therefore
// starts later, which the order check of the list test relies on.
std::shared_ptr<ZQVActivityNotificationModel> activityModel(const std::string& id, const std::string& keyword = "") {
  auto a = ZQVActivityNotificationModel::initDictionary(
      Json{{"activityId", id}, {"name", "亲子阅读" + id}, {"keyword", keyword}, {"count", "35"},
           {"startTime", "2026-03-0" + id + " 09:00:00"}, {"endTime", "2026-03-31 18:00:00"},
           {"url", "http://act.example/" + id}});
  return a;
}

}  // namespace

class ActivityScreens : public NoticeFixture {
 protected:
  ActivityScreens() { ui::WebEngine::shared().reset(); }
  ~ActivityScreens() override {
    // Hooks set by a test capture locals of its body by reference, and those are gone by the time
    // the fixture is destroyed. Emptying the hooks keeps a later test from calling into them.
    setNoticesHooks({});
    ui::WebEngine::shared().reset();
  }
  // Makes the screen the root of a new navigation controller and gives it half a second to appear
  // and start its work. The controller is returned so that a test can ask later which screen is on
  // top.
  std::shared_ptr<ui::NavigationController> showInNavigation(const std::shared_ptr<ui::ViewController>& screen) {
    auto navigation = std::make_shared<ui::NavigationController>(screen);
    env.show(navigation);
    env.advance(0.5);
    return navigation;
  }
};

TEST_F(ActivityScreens, PageAddressCarriesTheEncipheredUser) {
  using Page = ZQVActivityNotificationDetailViewController;
  // The lengths follow from cipher text in whole 8-byte blocks, written as two hex digits a byte.
  // "1024" gives 14 bytes, padded to 16, so 32 digits. "123456" gives exactly 16 and still grows
  // to 24, so 48 digits, because text that already fills its blocks gets one more block of
  // padding.
  const std::string a = Page::pageAddress("http://act.example/a", "1024");
  ASSERT_EQ(a.rfind("http://act.example/a?zorvi=", 0), 0u) << a;
  EXPECT_EQ(a.size() - std::string("http://act.example/a?zorvi=").size(), 32u) << "14 bytes pad to 16";
  const std::string b = Page::pageAddress("http://act.example/a", "123456");
  EXPECT_EQ(b.size() - std::string("http://act.example/a?zorvi=").size(), 48u) << "16 bytes pad to 24";
  const std::string c = Page::pageAddress("http://act.example/a?from=app", "1024");
  EXPECT_EQ(c.rfind("http://act.example/a?from=app?zorvi=", 0), 0u) << "appended as it stands: " << c;
  // The scan starts after the first equals sign, which in this address is the one before the
  // cipher text. Digits must be lower case: "3f" passes, "3F" does not.
  for (char ch : a.substr(a.find('=') + 1)) EXPECT_TRUE(std::isxdigit(static_cast<unsigned char>(ch)) && !std::isupper(ch));
}

TEST_F(ActivityScreens, ThePageLoadsAndSharesThePlainAddress) {
  std::vector<std::vector<std::string>> shared;
  NoticesHooks hooks;
  // Keeps the three texts for comparison and returns a non-null pointer, since page->social() is
  // expected to be set once sharing has begun.
  hooks.showShareList = [&shared](const std::string& text, const std::string& title, const std::string& url,
                                  const std::shared_ptr<ZQVShareFinishReceiver>&) -> std::shared_ptr<void> {
    shared.push_back({text, title, url});
    return std::make_shared<int>(1);
  };
  setNoticesHooks(hooks);
  auto page = std::make_shared<ZQVActivityNotificationDetailViewController>();
  page->setActivityModel(activityModel("1", "春季"));
  showInNavigation(page);
  const auto loads = ui::WebEngine::shared().loads();
  ASSERT_EQ(loads.size(), 1u);
  // The loaded address carries the enciphered id of user 20001, while the share below gets the
  // address as the model holds it, so the user's parameter stays out of what is passed on.
  EXPECT_EQ(loads[0].url, ZQVActivityNotificationDetailViewController::pageAddress("http://act.example/1", "20001"));
  EXPECT_TRUE(env.findByText("亲子阅读1")) << "the activity's name is the title";

  page->rightItemAction();
  ASSERT_EQ(shared.size(), 1u);
  // The title is the keyword in square brackets followed by the name, and the text is that title
  // with the address joined on without a space.
  EXPECT_EQ(shared[0], (std::vector<std::string>{"[春季]亲子阅读1http://act.example/1", "[春季]亲子阅读1",
                                                 "http://act.example/1"}));
  EXPECT_TRUE(page->social());
  // The result of a share comes back through this call; "2" has to bring the success message.
  page->socialFinish("2");
  env.advance(0.1);
  EXPECT_TRUE(env.findByText("分享成功"));
  EXPECT_EQ(page->navigationController()->topViewController(), page) << "the page stays";
}

// The share button is on the bar only for an activity that may be shared; a tap on it shares.
TEST_F(ActivityScreens, TheShareButtonFollowsIsShare) {
  for (const std::string isShare : {"1", "0"}) {
    SCOPED_TRACE("isShare " + isShare);
    int shares = 0;
    NoticesHooks hooks;
    hooks.showShareList = [&shares](const std::string&, const std::string&, const std::string&,
                                    const std::shared_ptr<ZQVShareFinishReceiver>&) -> std::shared_ptr<void> {
      ++shares;
      return std::make_shared<int>(1);
    };
    setNoticesHooks(hooks);
    auto page = std::make_shared<ZQVActivityNotificationDetailViewController>();
    auto model = activityModel("3");
    model->isShare = isShare;
    page->setActivityModel(model);
    auto navigation = showInNavigation(page);
    auto button = page->nRightButton();
    // The button may be missing, be off the bar or be hidden, and each counts as not shown. The
    // null check comes first because the other two dereference the button.
    const bool shown = button && button->window() && test::UiEnvironment::isShown(*button);
    EXPECT_EQ(shown, isShare == "1");
    if (shown) {
      EXPECT_EQ(button->currentImage(), ui::Image::named("news_detail_share"));
      env.tap(*button);
      env.advance(0.5);
    }
    // Nothing is tapped when the button is not shown, so the zero for "0" also proves that opening
    // the page does not share by itself.
    EXPECT_EQ(shares, isShare == "1" ? 1 : 0);
    // Takes the page off the screen before this round's counter goes out of scope; the hook still
    // refers to that counter until the next round or the fixture replaces it.
    env.show(std::make_shared<ui::ViewController>());
  }
}

TEST_F(ActivityScreens, EveryAddressLoadsAfterTheCacheIsEmptiedAndAFailureIsNotTold) {
  ui::WebLoadOutcome down;
  down.succeeds = false;
  for (const std::string url : {"file:///etc/passwd", "https://act.example/down"}) {
    // Empties the load list, so the single load expected below belongs to this round's address.
    ui::WebEngine::shared().reset();
    ui::WebEngine::shared().setOutcome(url, down);
    // A web page's picture kept from before is fetched anew afterwards; the app's own pictures
    // (avatars, feed pictures) stay.
    const auto cached = sys::Sandbox::caches() / "URLCache" / "picture";
    const auto avatar = sys::Sandbox::caches() / "ImageCache" / "avatar";
    // Both files are written in each round, as the page of the round before has removed the first.
    // A file stream does not create folders, so they are made beforehand, and the unnamed stream
    // closes at the end of its statement, which puts the bytes on disk before the page opens.
    for (const auto& file : {cached, avatar}) {
      std::filesystem::create_directories(file.parent_path());
      std::ofstream(file) << "bytes";
    }
    auto page = std::make_shared<ZQVActivityNotificationDetailViewController>();
    auto model = activityModel("2");
    model->url = url;
    model->isShare = "0";
    page->setActivityModel(model);
    showInNavigation(page);
    // One more second after the half in showInNavigation, so that a failure message would have had
    // time to appear and the wait overlay time to close.
    env.advance(1.0);
    EXPECT_FALSE(std::filesystem::exists(cached)) << url;
    EXPECT_TRUE(std::filesystem::exists(avatar)) << url;
    EXPECT_EQ(ui::WebEngine::shared().loads().size(), 1u) << url;
    EXPECT_FALSE(env.findByText("网络异常稍后重试")) << url << ": no message";
    EXPECT_FALSE(env.findByText("加载中....")) << url << ": the wait closed";
  }
}

TEST_F(ActivityScreens, TheListShowsEveryActivityAndMarksThemSeen) {
  // Stored as 1, 3, 2 on purpose: insertion order would put 1 first and its reverse 2, so only
  // sorting by start time brings 3 to the top.
  for (const char* id : {"1", "3", "2"}) ZQVActivityNotificationDB::addItem(activityModel(id));
  ZQVUserDefaults::setActivityNotificationCount(3);
  auto list = std::make_shared<ZQVActivityNotificationListViewController>();
  auto navigation = showInNavigation(list);
  ASSERT_EQ(list->dataSource().size(), 3u);
  EXPECT_EQ(list->dataSource()[0]->activityId, "3") << "latest start first";
  EXPECT_EQ(ZQVUserDefaults::getActivityNotificationCount(), 0);
  EXPECT_EQ(postedCount("RefreshWithChatListExchanged"), 1);
  EXPECT_TRUE(env.findByText("活动通知"));
  EXPECT_TRUE(env.findByText("亲子阅读3"));
  EXPECT_TRUE(env.findByText("2026.03.03~2026.03.31"));
  EXPECT_TRUE(test::near(ui::Color::rgb256(241, 241, 241), test::UiEnvironment::colorAt(env.snapshot(), {5, 70})))
      << "the grey around the cards";
  const auto shot = std::filesystem::current_path() / "screenshots" / "notices" / "activities.png";
  std::filesystem::create_directories(shot.parent_path());
  EXPECT_TRUE(env.screenshot(shot));

  // The app's own fetch ending refreshes the list from the service.
  service.reply("/001/07/1", fake::Reply::result(1, "", Json::array({Json{{"activityId", "9"}, {"name", "新活动"},
                                                                         {"url", "http://act.example/9"}}})));
  // The reply has to be in place before this post, which sets off the fetch. The answer replaces
  // the rows instead of joining them: three become one.
  sys::NotificationCenter::defaultCenter().post("ACTIVITYNOTIFICATIONLISTSHOWVIEW");
  env.runUntilIdle();
  ASSERT_EQ(list->dataSource().size(), 1u);
  EXPECT_EQ(list->dataSource()[0]->name, "新活动");

  list->tableViewDidSelectRowAtIndexPath(*list->tableview(), ui::IndexPath{0, 0});
  env.advance(0.5);
  // The cast gives null when another screen is on top, and the assertion below stops the test
  // before the page is used.
  auto page = std::dynamic_pointer_cast<ZQVActivityNotificationDetailViewController>(navigation->topViewController());
  ASSERT_TRUE(page);
  EXPECT_EQ(page->activityModel()->activityId, "9");
}

TEST_F(ActivityScreens, RowTexts) {
  auto a = activityModel("1");
  EXPECT_EQ(ZQVActivityNotificationListTableViewCell::periodText(*a), "2026.03.01~2026.03.31");
  // A missing start leaves its side of the tilde empty; the tilde and the end date stay.
  a->startTime = "";
  EXPECT_EQ(ZQVActivityNotificationListTableViewCell::periodText(*a), "~2026.03.31");
  ZQVActivityNotificationListTableViewCell cell;
  cell.showCellContent(*a);
  EXPECT_EQ(cell.titleLabel()->text(), "亲子阅读1");
  EXPECT_EQ(cell.otherLabel()->attributedText()->string(), "已有35人参加");
  // This cell was made outside a table, so its height comes from its own layout and has to match
  // the height the class announces for a row.
  EXPECT_DOUBLE_EQ(cell.frame().height(), ZQVActivityNotificationListTableViewCell::activityNoifcationListTableviewH());
  EXPECT_NEAR(cell.otherLabel()->frame().maxX(), 375 - 25, 0.01) << "ends 25 from the right edge";
}
