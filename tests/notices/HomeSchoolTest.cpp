#include <gtest/gtest.h>

#include <filesystem>

#include "NoticeFixture.h"
#include "accounts/ZQVLoginUserInfoModel.h"
#include "accounts/ZQVUserInformation.h"
#include "accounts/screens/ZQVPromptLoginView.h"
#include "accounts/screens/ZQVScanQrcodeViewController.h"
#include "foundation/FoundationHooks.h"
#include "notices/NoticesHooks.h"
#include "notices/ZQVGRoupNoticeSessionDB.h"
#include "notices/ZQVGroupNoticeModel.h"
#include "notices/ZQVOperationGroupNotice.h"
#include "notices/screens/ZQVHomeSchoolHeadSegView.h"
#include "notices/screens/ZQVHomeSchoolUpDownView.h"
#include "notices/screens/ZQVHomeSchoolViewController.h"
#include "studyfeed/products/ZQVNumbrookViewController.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/NavigationController.h"
#include "ui/TabBarController.h"
#include "ui/TableView.h"
#include "ui/Window.h"

using Screen = ZQVHomeSchoolViewController;

namespace {

// The conversation list as the home-school screen sees it, counting what it is told.
class CountingChatList : public ZQVHomeSchoolChatList {
 public:
  std::shared_ptr<ui::View> listView() override { return view; }
  void registerNotifications() override { ++registrations; }
  void setParentNav(const std::shared_ptr<ui::NavigationController>& navigation) override { parentNav = navigation; }
  void listWillAppear(bool) override { ++appearances; }
  std::shared_ptr<ui::View> view = std::make_shared<ui::View>(ui::Rect(0, 0, 375, 554));
  int registrations = 0;
  int appearances = 0;
  std::weak_ptr<ui::NavigationController> parentNav;
};

class CountedScreen : public BaseViewController {
 public:
  int reloads = 0;
};

}  // namespace

class HomeSchool : public NoticeFixture {
 protected:
  HomeSchool() {
    NoticesHooks hooks;
    hooks.makeChatList = [this] {
      ++listsMade;
      return chatList;
    };
    hooks.makeGroupList = [this]() -> std::shared_ptr<ui::ViewController> {
      ++groupListsMade;
      return std::make_shared<CountedScreen>();
    };
    hooks.reloadGroupList = [](const std::shared_ptr<ui::ViewController>& screen) {
      std::static_pointer_cast<CountedScreen>(screen)->reloads++;
    };
    hooks.makeAddressBook = []() -> std::shared_ptr<ui::ViewController> { return std::make_shared<CountedScreen>(); };
    setNoticesHooks(std::move(hooks));
    FoundationHooks foundation = savedFoundation;
    foundation.analyticsEvent = [this](const std::string& event) { events.push_back(event); };
    setFoundationHooks(std::move(foundation));
    signIn("20001");
  }
  ~HomeSchool() override {
    setNoticesHooks({});
    setFoundationHooks(savedFoundation);
    ZQVUserInformation::resetShared();
  }
  void signIn(const std::optional<std::string>& userId) {
    user = userId;
    auto parent = std::make_shared<ZQVLoginUserInfoModel>();
    if (userId) parent->userId = *userId;
    ZQVUserInformation::synchronousInfo()->setLoginUserInfo(parent);
  }
  // The screen as the first of two tabs inside the root navigation.
  void openInTabs() {
    tabs = std::make_shared<ui::TabBarController>();
    other = std::make_shared<CountedScreen>();
    tabs->setViewControllers({screen, other});
    navigation = std::make_shared<ui::NavigationController>(tabs);
    env.show(navigation);
    env.advance(0.2);
  }
  bool covered() const { return screen->promptLoginView() && screen->promptLoginView()->superview() == screen->view(); }
  void shot(const std::string& name) {
    const auto path = std::filesystem::current_path() / "screenshots" / "notices" / (name + ".png");
    std::filesystem::create_directories(path.parent_path());
    EXPECT_TRUE(env.screenshot(path));
  }

  FoundationHooks savedFoundation = foundationHooks();
  std::shared_ptr<CountingChatList> chatList = std::make_shared<CountingChatList>();
  int listsMade = 0;
  int groupListsMade = 0;
  std::vector<std::string> events;
  std::shared_ptr<Screen> screen = std::make_shared<Screen>();
  std::shared_ptr<ui::TabBarController> tabs;
  std::shared_ptr<CountedScreen> other;
  std::shared_ptr<ui::NavigationController> navigation;
};

TEST_F(HomeSchool, EmbedsOneListAndFillsTheBar) {
  openInTabs();
  EXPECT_EQ(listsMade, 1);
  EXPECT_EQ(chatList->view->superview(), screen->view());
  EXPECT_GE(chatList->registrations, 1);
  EXPECT_EQ(chatList->parentNav.lock(), navigation);
  EXPECT_EQ(chatList->appearances, 1);
  EXPECT_FALSE(covered());
  EXPECT_TRUE(env.findByText(Screen::kTitle));
  ASSERT_TRUE(screen->nRightButton());
  EXPECT_TRUE(test::UiEnvironment::isShown(*screen->nRightButton())) << "the \"+\" item";
  shot("home-school");

  // Signed out, the prompt covers the body and the "+" item is gone; pressing a stale one says why.
  signIn(std::nullopt);
  sys::NotificationCenter::defaultCenter().post(Screen::kLoginComplete);
  EXPECT_TRUE(covered());
  EXPECT_TRUE(chatList->view->isHidden());
  EXPECT_TRUE(env.findByText("你还没有登录"));
  EXPECT_FALSE(test::UiEnvironment::isShown(*screen->nRightButton()));
  screen->rightItemAction();
  env.advance(1.0);
  EXPECT_TRUE(env.findByText(Screen::kNotSignedIn));
  EXPECT_FALSE(screen->upDownView());
  EXPECT_EQ(listsMade, 1);
}

// Signed out from the start: loading the screen lays no prompt yet; the first appearance still
// passes on to the list, then covers the body with the prompt.
TEST_F(HomeSchool, SignedOutFirstAppearanceReachesTheListThenThePromptCovers) {
  signIn(std::nullopt);
  screen->view();
  EXPECT_FALSE(screen->promptLoginView()) << "no prompt while loading";
  openInTabs();
  EXPECT_EQ(chatList->appearances, 1);
  EXPECT_TRUE(covered());
  EXPECT_TRUE(env.findByText("你还没有登录"));
}

TEST_F(HomeSchool, MenuOpensAndEachIdActs) {
  openInTabs();
  screen->rightItemAction();
  auto menu = screen->upDownView();
  ASSERT_TRUE(menu);
  EXPECT_EQ(menu->textArr(), (std::vector<std::string>{"班通讯录", "群聊天", "扫一扫"}));
  EXPECT_EQ(menu->idArr(), (std::vector<std::string>{"2", "0", "1"}));
  env.advance(0.35);
  EXPECT_EQ(menu->window(), env.windowPtr());
  EXPECT_DOUBLE_EQ(screen->blackView()->alpha(), 0.6);
  EXPECT_EQ(screen->blackView()->frame(), env.window().bounds()) << "the dimming layer covers the bars too";
  EXPECT_EQ(screen->blackView()->superview(), env.windowPtr());
  EXPECT_DOUBLE_EQ(menu->frame().y(), 64);
  EXPECT_DOUBLE_EQ(menu->frame().height(), 3 * 42 + 13 + 4);
  EXPECT_DOUBLE_EQ(menu->panel()->frame().x(), 375 - 138 - 8);
  EXPECT_DOUBLE_EQ(menu->tableview()->frame().height(), 3 * 42);
  EXPECT_TRUE(env.findByText("群聊天"));
  shot("home-school-menu");

  struct Case {
    const char* name;
    int row;  // -1: a touch beside the panel
    std::function<bool()> opened;
  } const cases[] = {
      {"beside the panel", -1, [&] { return navigation->topViewController() == tabs; }},
      {"address book", 0, [&] { return std::dynamic_pointer_cast<CountedScreen>(navigation->topViewController()) != nullptr; }},
      {"group chat", 1, [&] { return navigation->topViewController() == screen->groupController(); }},
      {"scanner", 2, [&] { return std::dynamic_pointer_cast<ZQVScanQrcodeViewController>(navigation->topViewController()) != nullptr; }},
  };
  for (const auto& c : cases) {
    navigation->popToRootViewControllerAnimated(false);
    env.advance(0.3);
    screen->rightItemAction();
    env.advance(0.35);
    ASSERT_TRUE(screen->upDownView()) << c.name;
    auto opened = screen->upDownView();
    if (c.row < 0) {
      env.tapAt({20, 64 + 30});
    } else {
      opened->tableViewDidSelectRowAtIndexPath(*opened->tableview(), ui::IndexPath::forRow(c.row, 0));
    }
    EXPECT_FALSE(screen->upDownView()) << c.name << ": closed at once";
    EXPECT_FALSE(opened->superview()) << c.name;
    env.advance(0.5);
    EXPECT_TRUE(c.opened()) << c.name;
  }
  EXPECT_EQ(events, (std::vector<std::string>{"GroupChat"}));

  // The scanner opens on page type 0 with no identifiers.
  auto scanner = std::dynamic_pointer_cast<ZQVScanQrcodeViewController>(navigation->topViewController());
  ASSERT_TRUE(scanner);
  EXPECT_EQ(scanner->pageType(), 0);
  EXPECT_FALSE(scanner->studentUserId());
}

TEST_F(HomeSchool, GroupChatTwiceReusesTheListAndTheDimmingTapCloses) {
  openInTabs();
  std::shared_ptr<ui::ViewController> first;
  for (int round = 0; round < 2; ++round) {
    navigation->popToRootViewControllerAnimated(false);
    env.advance(0.3);
    screen->rightItemAction();
    env.advance(0.35);
    screen->isUpDownClickItem(Screen::kGroupChatId);
    env.advance(0.5);
    if (round == 0) first = screen->groupController();
  }
  EXPECT_EQ(groupListsMade, 1);
  EXPECT_EQ(screen->groupController(), first);
  EXPECT_EQ(std::static_pointer_cast<CountedScreen>(first)->reloads, 1);
  EXPECT_EQ(std::static_pointer_cast<BaseViewController>(first)->backTitle(), "vavo");

  // A tap on the dimming layer below the panel closes the menu over 0.3 s.
  navigation->popToRootViewControllerAnimated(false);
  env.advance(0.3);
  screen->rightItemAction();
  env.advance(0.35);
  auto menu = screen->upDownView();
  env.tapAt({100, 500});
  env.advance(0.1);
  EXPECT_TRUE(menu->superview()) << "still closing";
  env.advance(0.3);
  EXPECT_FALSE(menu->superview());
  EXPECT_FALSE(screen->upDownView());
  EXPECT_FALSE(screen->blackView());

  // Leaving the screen drops an open menu at once.
  screen->rightItemAction();
  menu = screen->upDownView();
  screen->viewWillDisappear(false);
  EXPECT_FALSE(menu->superview());
}

TEST_F(HomeSchool, SignInChangesRefreshOnTheTabsReturn) {
  openInTabs();
  navigation->pushViewController(std::make_shared<CountedScreen>(), false);
  env.advance(0.3);
  tabs->setSelectedViewController(other);
  // One unread bulletin counted and cached; then read behind the cache's back (as another phone
  // session of the same parent would leave the table).
  ZQVGroupNoticeModel bulletin;
  bulletin.noticeid = "b1";
  bulletin.groupid = "g1";
  bulletin.groupName = "一班家长群";
  bulletin.unreadCount = "1";
  ZQVOperationGroupNotice::addReceiveModelToDB(bulletin);
  ASSERT_EQ(ZQVOperationGroupNotice::countReceiveSession(), 1);
  auto session = ZQVGRoupNoticeSessionDB::getItem("g1");
  ASSERT_TRUE(session);
  session->unreadCount = "0";
  ASSERT_TRUE(ZQVGRoupNoticeSessionDB::updateItem(session));
  ASSERT_EQ(ZQVOperationGroupNotice::countReceiveSession(), 1) << "still the cached sum";

  // Signed out while another tab is selected: nothing moves yet, but the screen drops the cached
  // sums, so the parent signing in again reads them from the table.
  signIn(std::nullopt);
  sys::NotificationCenter::defaultCenter().post(Screen::kLoginComplete);
  EXPECT_TRUE(screen->isReLogin());
  EXPECT_EQ(navigation->viewControllers().size(), 2u);
  signIn("20001");
  EXPECT_EQ(ZQVOperationGroupNotice::countReceiveSession(), 0);
  signIn(std::nullopt);

  tabs->setSelectedViewController(screen);
  screen->viewWillAppear(false);
  EXPECT_FALSE(screen->isReLogin());
  EXPECT_EQ(navigation->viewControllers().size(), 1u) << "popped to the root";
  EXPECT_TRUE(chatList->view->isHidden());
  EXPECT_TRUE(covered());

  // Signed in again while the tab is selected: at once, list shown.
  navigation->pushViewController(std::make_shared<CountedScreen>(), false);
  env.advance(0.3);
  signIn("20001");
  sys::NotificationCenter::defaultCenter().post(Screen::kLoginComplete);
  EXPECT_EQ(navigation->viewControllers().size(), 1u);
  EXPECT_FALSE(chatList->view->isHidden());
  EXPECT_FALSE(covered());
  EXPECT_EQ(listsMade, 1);
}

TEST_F(HomeSchool, NewAvatarRebuildsTheMeItemAndTheHiddenScannerRoad) {
  openInTabs();
  auto before = screen->nLeftView();
  ASSERT_TRUE(before);
  sys::NotificationCenter::defaultCenter().post(Screen::kTransformHeadPortrait);
  EXPECT_FALSE(screen->nLeftView());
  screen->viewWillAppear(false);
  ASSERT_TRUE(screen->nLeftView());
  EXPECT_NE(screen->nLeftView(), before);

  screen->scanQrcodeClick();
  env.advance(0.5);
  auto page = std::dynamic_pointer_cast<ZQVNumbrookViewController>(navigation->topViewController());
  ASSERT_TRUE(page);
  EXPECT_TRUE(page->moduleType().empty()) << "opened bare, the page asks without a module";
  EXPECT_TRUE(env.findByText(ZQVNumbrookViewController::kTitle));
}

TEST_F(HomeSchool, HeadSegmentView) {
  struct Listener : ZQVHomeSchoolHeadSegViewDelegate {
    void isHeadClickItem(long item) override { items.push_back(item); }
    std::vector<long> items;
  };
  auto listener = std::make_shared<Listener>();
  auto head = ZQVHomeSchoolHeadSegView::initWithFrame({});
  head->setDelegate(listener);
  EXPECT_EQ(head->frame(), ui::Rect((375 - 121) / 2.0, 7, 121, 30));
  EXPECT_TRUE(head->leftPointView()->isHidden());
  EXPECT_TRUE(head->rightPointView()->isHidden());
  head->redPointLeft(false, true);
  EXPECT_FALSE(head->leftPointView()->isHidden());

  const auto green = ui::Color::rgb256(99, 163, 9);
  struct Case {
    const char* name;
    std::function<void()> act;
    long item;
    bool told;
  } const cases[] = {
      {"right part", [&] { head->rightClick(); }, 1, true},
      {"focus moved quietly", [&] { head->modificationFocusShow(0); }, 0, false},
      {"focus moved quietly to the right", [&] { head->modificationFocusShow(1); }, 1, false},
      {"the sign-out notice", [] { sys::NotificationCenter::defaultCenter().post(ZQVHomeSchoolHeadSegView::kLeftClickWithLogout); }, 0, true},
  };
  for (const auto& c : cases) {
    const auto told = listener->items.size();
    c.act();
    EXPECT_EQ(head->item(), c.item) << c.name;
    EXPECT_EQ(listener->items.size(), told + (c.told ? 1 : 0)) << c.name;
    EXPECT_EQ(head->leftButton()->titleColorForState(0), c.item == 0 ? green : ui::Color::white()) << c.name;
    EXPECT_EQ(head->headImageView()->image(),
              ui::Image::named(c.item == 0 ? "top_home_school_head_1_image" : "top_home_school_head_2_image"))
        << c.name;
  }
}

TEST_F(HomeSchool, GroupBulletinUnreadSum) {
  ZQVGroupNoticeModel bulletin;
  bulletin.groupid = "g1";
  for (const char* id : {"1", "2"}) {
    bulletin.noticeid = id;
    bulletin.unreadCount = "1";
    ZQVOperationGroupNotice::addReceiveModelToDB(bulletin);
  }
  EXPECT_EQ(ZQVOperationGroupNotice::countReceiveSession(), 2);
  user = "20002";
  EXPECT_EQ(ZQVOperationGroupNotice::countReceiveSession(), 0);
  user = std::nullopt;
  EXPECT_EQ(ZQVOperationGroupNotice::countReceiveSession(), 0);
}
