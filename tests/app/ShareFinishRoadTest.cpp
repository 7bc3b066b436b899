// Every screen with a share button, reached as a parent reaches it: a share finished on the app's
// share panel ends on that screen with "分享成功", and an article's share is reported to the service
// with the article, the parent and the platform; one that finishes after its screen went shows
// nothing over the screen now on top.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ParentSchoolService.h"
#include "ShellFixture.h"
#include "app/ZQVSocialView.h"
#include "kits/ShareKit.h"
#include "messaging/ChatListCell.h"
#include "messaging/MessagingHooks.h"
#include "notices/screens/ZQVActivityNotificationDetailViewController.h"
#include "settings/screens/ZQVClientHelpDetailsViewController.h"
#include "settings/screens/ZQVClientHelpListViewController.h"
#include "studyfeed/cards/ZQVBottomButtonView.h"
#include "studyfeed/cards/ZQVStudyDynamicIndeCompoTableViewCell.h"
#include "studyfeed/parentschool/NewsDetailViewCtrl.h"
#include "studyfeed/parentschool/ZQVDiscoverDetailsViewController.h"
#include "studyfeed/parentschool/ZQVNewsListViewController.h"
#include "sys/Json.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/NavigationController.h"
#include "ui/TableView.h"
#include "ui/ViewController.h"
#include "ui/WebView.h"

namespace {

using sys::Json;

template <class Screen>
bool isA(const ui::ViewController& screen) {
  return dynamic_cast<const Screen*>(&screen) != nullptr;
}

// The app's share kit whose shares finish when the test says: the parent is away in WeChat, and
// comes back to the app later.
class LateFinishes final : public kits::ShareKit {
 public:
  explicit LateFinishes(std::shared_ptr<kits::LocalShareKit> kit) : kit_(std::move(kit)) {}
  // The held shares finish, made.
  void finish() {
    for (auto& [target, completion] : std::exchange(held_, {})) completion(kits::ShareResponse{200, target});
  }
  std::size_t held() const { return held_.size(); }

  bool isAppInstalled(const std::string& app) override { return kit_->isAppInstalled(app); }
  void setAppKey(const std::string& key) override { kit_->setAppKey(key); }
  void openSSOWithRedirectURL(const std::string& url) override { kit_->openSSOWithRedirectURL(url); }
  void setWXAppId(const std::string& id, const std::string& secret, const std::string& url) override {
    kit_->setWXAppId(id, secret, url);
  }
  void setQQWithAppId(const std::string& id, const std::string& key, const std::string& url) override {
    kit_->setQQWithAppId(id, key, url);
  }
  void setSupportWebView(bool support) override { kit_->setSupportWebView(support); }
  void postSNS(const std::vector<std::string>& targets, const kits::ShareContent&, ResponseHandler completion) override {
    held_.emplace_back(targets.empty() ? "" : targets.front(), std::move(completion));
  }
  void presentShareEditor(const std::string& target, const kits::ShareContent&, ResponseHandler completion) override {
    held_.emplace_back(target, std::move(completion));
  }
  void login(const std::string& platform, ResponseHandler completion) override { kit_->login(platform, std::move(completion)); }
  std::optional<kits::SocialAccount> socialAccount(const std::string& platform) override { return kit_->socialAccount(platform); }
  bool handleOpenURL(const std::string& url) override { return kit_->handleOpenURL(url); }

 private:
  std::shared_ptr<kits::LocalShareKit> kit_;
  std::vector<std::pair<std::string, ResponseHandler>> held_;
};

class ShareFinishRoad : public ShellFixture {
 protected:
  ShareFinishRoad() {
    parent_school_service::serve(app.service);
    // The article 70 as a push opens it.
    app.service.reply("/001/02/7", fake::Reply::result(1, "", {{"contentId", 70}, {"title", "原生文章"},
                                                               {"content", "<p>正文</p>"}, {"source", "家长网"},
                                                               {"contentDate", "2026-03-01 10:00:00"}}));
    parent_school_service::serveOwnComposition(app.service);
    // An activity that may be shared, as a push names it.
    app.service.reply("/001/07/2", fake::Reply::result(1, "", Json{{"activityId", "a3"}, {"name", "新活动"},
                                                                   {"url", "http://127.0.0.1/a3"}, {"isShare", "1"}}));
    // One help question.
    app.service.reply("/08/1", fake::Reply::result(1, "", Json::array({{{"feedbackQuestionId", "101"},
                                                                         {"content", "怎样把孩子加到我的账号下?"}}})));
  }
  void SetUp() override {
    kit->setInstalled("wechat", true);
    kit->setShareResponseCode(200);
    kits::ShareKit::setShared(kit);
    tabBar = mainScreen();
    ASSERT_TRUE(tabBar);
    settle();
  }
  void TearDown() override {
    kits::ShareKit::setShared(nullptr);
    ui::WebEngine::shared().reset();
  }
  void settle() {
    app.runUntilIdle();
    app.advance(1.0);
    app.runUntilIdle();
  }
  std::shared_ptr<ui::NavigationController> navigation() { return tabBar->navigationController(); }
  std::shared_ptr<ui::ViewController> topScreen() { return navigation()->topViewController(); }

  // --- How a parent reaches each sharing screen ---
  // The parents' school tab, its first article.
  std::shared_ptr<ui::ViewController> articleFromTheTab() {
    tabBar->selectZazariRchoolViewCtrl();
    settle();
    auto tab = tabBar->parentschoolViewCtrl();
    if (!tab || tab->pageListArr().empty()) return nullptr;
    auto row = tab->pageListArr()[0]->tableview()->cellForRowAtIndexPath({0, 0});
    if (!row) return nullptr;
    app.tap(*row);
    settle();
    return topScreen();
  }
  // The study feed from the home-school list's row, the composition card's button.
  std::shared_ptr<ui::ViewController> compositionFromTheFeed() {
    tabBar->selectHomeSchoolViewCtrl();
    auto feed = messagingHooks().listScreen(ZQVChatListModel::kStudyFeed);
    if (!feed) return nullptr;
    navigation()->pushViewController(feed, false);
    settle();
    auto cards = app.findAllOf<ZQVStudyDynamicIndeCompoTableViewCell>();
    if (cards.empty()) return nullptr;
    // The card's button at its foot, scrolled into sight.
    auto card = cards.front();
    for (auto v = card->superview(); v; v = v->superview()) {
      auto table = std::dynamic_pointer_cast<ui::TableView>(v);
      if (!table) continue;
      if (auto at = table->indexPathForCell(*card)) table->scrollToRowAtIndexPath(*at, ui::TableViewScrollPosition::Bottom, false);
      break;
    }
    settle();
    app.tap(*cards.front()->buttonView()->button());
    settle();
    return topScreen();
  }
  // A push opened from the notification centre while the app was away.
  std::shared_ptr<ui::ViewController> fromAPush(int noticeType, const std::string& contentId) {
    ui::Application::shared()->enterBackground();
    app.runUntilIdle();
    app.delegate->notificationToPage(Json{{"noticeType", noticeType}, {"contentId", contentId}});
    ui::Application::shared()->enterForeground();
    settle();
    return topScreen();
  }
  // The drawer's help button, the first question.
  std::shared_ptr<ui::ViewController> helpAnswerFromTheDrawer() {
    ZQVSettingTableViewController::addSettingTableVIewController();
    settle();
    auto drawer = ZQVSettingTableViewController::instance();
    if (!drawer || !drawer->helpButton()) return nullptr;
    app.tap(*drawer->helpButton());
    if (!settleUntil([&] {
          auto list = std::dynamic_pointer_cast<ZQVClientHelpListViewController>(topScreen());
          return list && !list->dataSource().empty();
        }))
      return nullptr;
    settle();
    auto list = std::dynamic_pointer_cast<ZQVClientHelpListViewController>(topScreen());
    auto row = list->tableview()->cellForRowAtIndexPath({0, 0});
    if (!row) return nullptr;
    app.tap(*row);
    settle();
    return topScreen();
  }

  // The screen's share button in the bar, then WeChat on the share panel. False when either is
  // not there.
  bool shareToWeChat() {
    const auto picture = ui::Image::named("news_detail_share");
    auto shares = app.findAll([&](const ui::View& v) {
      const auto* button = dynamic_cast<const ui::Button*>(&v);
      return button && picture && button->currentImage() == picture && test::UiEnvironment::isShown(v);
    });
    if (shares.size() != 1u) return false;
    app.tap(*shares.front());
    app.runUntilIdle();
    auto panels = app.findAllOf<ZQVSocialView>();
    if (panels.size() != 1u) return false;
    const auto& names = panels[0]->snsNames();
    for (std::size_t i = 0; i < names.size(); ++i) {
      if (names[i] != "wxsession") continue;
      app.tap(*panels[0]->buttons()[i]);
      app.runUntilIdle();
      app.advance(0.1);
      return true;
    }
    return false;
  }

  // The screen's 返回 in the bar, as a parent taps it. False when it is not there.
  bool leaveByTheBackItem() {
    auto bar = navigation()->navigationBar();
    auto backs = app.findAll([&](const ui::View& v) {
      return dynamic_cast<const ui::Button*>(&v) && v.isDescendantOf(bar.get()) && test::UiEnvironment::isShown(v) &&
             test::UiEnvironment::frameInWindow(v).minX() < 60;
    });
    if (backs.empty()) return false;
    app.tap(*backs.front());
    settle();
    return true;
  }

  // Every screen with a share button, by the road a parent takes to it.
  struct SharingScreen {
    const char* name;
    std::function<std::shared_ptr<ui::ViewController>()> open;
    bool (*isTheScreen)(const ui::ViewController& screen);
    const char* reportedContent;  // the article of the share report, or null for none
  };
  std::vector<SharingScreen> sharingScreens() {
    return {
        {"the parents' school article", [this] { return articleFromTheTab(); }, &isA<ZQVDiscoverDetailsViewController>,
         "60"},
        {"a composition", [this] { return compositionFromTheFeed(); }, &isA<ZQVCompositionDetailsViewController>,
         nullptr},
        {"an article from a push", [this] { return fromAPush(3, "70"); }, &isA<NewsDetailViewCtrl>, "70"},
        {"an activity from a push", [this] { return fromAPush(6, "a3"); },
         &isA<ZQVActivityNotificationDetailViewController>, nullptr},
        {"a help answer", [this] { return helpAnswerFromTheDrawer(); }, &isA<ZQVClientHelpDetailsViewController>,
         nullptr},
    };
  }
  // The screen opened from the main screen by its road; null when the road ends elsewhere.
  std::shared_ptr<ui::ViewController> openFromTheMainScreen(const SharingScreen& sharing) {
    navigation()->popToRootViewControllerAnimated(false);
    settle();
    auto screen = sharing.open();
    return screen && sharing.isTheScreen(*screen) ? screen : nullptr;
  }

  std::shared_ptr<kits::LocalShareKit> kit = std::make_shared<kits::LocalShareKit>();
  std::shared_ptr<ZQVTabBarCtrl> tabBar;
};

// The parent shares from a screen, goes back before the share finishes (away in WeChat, the app
// shows the screen beneath on return), and then the finish comes: nothing of the gone screen shows
// over the one now on top, and what the app reports of the share names the article, the parent
// and the platform.
TEST_F(ShareFinishRoad, AShareThatFinishesAfterItsScreenWentShowsNothingOverTheNextOne) {
  auto late = std::make_shared<LateFinishes>(kit);
  kits::ShareKit::setShared(late);
  for (const auto& c : sharingScreens()) {
    SCOPED_TRACE(c.name);
    auto screen = openFromTheMainScreen(c);
    ASSERT_TRUE(screen);
    const std::size_t reportsBefore = app.requestsTo("/001/02/6").size();
    ASSERT_TRUE(shareToWeChat());
    ASSERT_EQ(late->held(), 1u) << "the share waits for WeChat";
    ASSERT_TRUE(leaveByTheBackItem());
    const auto beneath = topScreen();
    ASSERT_NE(beneath, screen) << "the sharing screen went";
    screen.reset();
    late->finish();
    app.runUntilIdle();
    app.advance(0.1);
    EXPECT_EQ(topScreen(), beneath);
    EXPECT_FALSE(app.findByText("分享成功")) << "the gone screen's notice shows over the one now on top";
    app.advance(3.0);
    app.runUntilIdle();
    const auto reports = app.requestsTo("/001/02/6");
    if (!c.reportedContent) EXPECT_EQ(reports.size(), reportsBefore);
    for (std::size_t i = reportsBefore; i < reports.size(); ++i)
      EXPECT_EQ(reports[i].params, (Json{{"userId", "20001"}, {"contentId", c.reportedContent ? c.reportedContent : ""},
                                         {"shareType", "2"}}));
  }
}

TEST_F(ShareFinishRoad, EverySharingScreenShowsTheFinishedShareAndAnArticleReportsIt) {
  for (const auto& c : sharingScreens()) {
    SCOPED_TRACE(c.name);
    auto screen = openFromTheMainScreen(c);
    ASSERT_TRUE(screen);
    const std::size_t reportsBefore = app.requestsTo("/001/02/6").size();
    ASSERT_TRUE(shareToWeChat());
    EXPECT_TRUE(app.findByText("分享成功"));
    EXPECT_EQ(topScreen(), screen) << "the screen stays";
    app.advance(3.0);  // the notice goes before the next case
    app.runUntilIdle();
    const auto reports = app.requestsTo("/001/02/6");
    if (!c.reportedContent) {
      EXPECT_EQ(reports.size(), reportsBefore);
      continue;
    }
    EXPECT_EQ(reports.size(), reportsBefore + 1);
    if (reports.size() > reportsBefore)
      EXPECT_EQ(reports.back().params,
                (Json{{"userId", "20001"}, {"contentId", c.reportedContent}, {"shareType", "2"}}));
  }
}

}  // namespace
